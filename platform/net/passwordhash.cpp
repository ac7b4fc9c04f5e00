/*
 * Turns a password into one self-describing text line and later tests a password against such a
 * line. Making a line draws a new salt, derives the hash and writes count, salt and hash in hex.
 * Checking parses the line first, then repeats the derivation with the salt and count found there
 * and compares the two hashes. Random bytes and the derivation both come from the network module,
 * so without it no line is made and no password matches.
 */
#include "platform/net/passwordhash.h"

#include "platform/net/net_module.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kPrefix = "pbkdf2-sha256$";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// A stored count above this is taken for a damaged line rather than hashed for minutes.
constexpr uint32_t kMaxCount = 10000000;

std::string toHex(const unsigned char* bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Takes lower-case digits only, as toHex writes them: "3f" gives 3 * 16 + 15 = 63. On failure out
// may hold the bytes read so far.
bool fromHex(const std::string& text, std::vector<unsigned char>& out)
{
    if (text.empty() || text.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char c = text[k];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

bool derive(const char* password, const std::vector<unsigned char>& salt, uint32_t count, unsigned char* out)
{
    const VqNetModule* net = VqNetModuleOf();
    if (!net)
        return false;
    const size_t length = std::strlen(password);
    // GnuTLS refuses an empty key; a single zero byte stands for the empty password.
    static const unsigned char zero = 0;
    return net->pbkdf2Sha256(length > 0 ? reinterpret_cast<const unsigned char*>(password) : &zero,
                             length > 0 ? length : 1, salt.data(), salt.size(), count, out, kHashBytes);
}

struct Parsed
{
    uint32_t count = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

bool parse(const char* line, Parsed& parsed)
{
    if (!line || std::strncmp(line, kPrefix, std::strlen(kPrefix)) != 0)
        return false;
    const std::string rest(line + std::strlen(kPrefix));
    const size_t first = rest.find('$');
    const size_t second = first == std::string::npos ? first : rest.find('$', first + 1);
    // At most eight digits may stand before the second '$', so the sum below stays within 99999999
    // and cannot overflow before it is held against kMaxCount.
    if (second == std::string::npos || first == 0 || first > 8)
        return false;
    uint32_t count = 0;
    for (size_t i = 0; i < first; ++i) {
        if (rest[i] < '0' || rest[i] > '9')
            return false;
        count = count * 10 + static_cast<uint32_t>(rest[i] - '0');
    }
    if (count == 0 || count > kMaxCount)
        return false;
    parsed.count = count;
    // An empty salt fails in fromHex, and so does a further '$' in the hash part. The size test
    // lets VqCheckPassword index all kHashBytes.
    return fromHex(rest.substr(first + 1, second - first - 1), parsed.salt) &&
           fromHex(rest.substr(second + 1), parsed.hash) && parsed.hash.size() == kHashBytes;
}

} // namespace

std::string VqHashPassword(const char* password, uint32_t count)
{
    if (!password || count == 0 || count > kMaxCount)
        return std::string();
    std::vector<unsigned char> salt(kSaltBytes);
    const VqNetModule* net = VqNetModuleOf();
    if (!net || !net->randomBytes(salt.data(), salt.size()))
        return std::string();
    unsigned char hash[kHashBytes];
    if (!derive(password, salt, count, hash))
        return std::string();
    // With the default count the line has 14 + 6 + 1 + 32 + 1 + 64 = 118 characters.
    return kPrefix + std::to_string(count) + "$" + toHex(salt.data(), salt.size()) + "$" +
           toHex(hash, kHashBytes);
}

bool VqIsPasswordHash(const char* text)
{
    Parsed parsed;
    return parse(text, parsed);
}

// A missing module or a failed derivation answers false, just as a wrong password does.
bool VqCheckPassword(const char* password, const char* hashLine)
{
    Parsed parsed;
    if (!password || !parse(hashLine, parsed))
        return false;
    unsigned char hash[kHashBytes];
    if (!derive(password, parsed.salt, parsed.count, hash))
        return false;
    // Compared in constant time: the stored hash is not to be found byte by byte.
    unsigned char diff = 0;
    for (size_t i = 0; i < kHashBytes; ++i)
        diff |= static_cast<unsigned char>(hash[i] ^ parsed.hash[i]);
    return diff == 0;
}
