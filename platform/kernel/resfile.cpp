/*
 * Reads a resource container in place: parse checks the header and each entry against the byte
 * count, then builds a list of entries and an index from case-folded type and name keys to
 * positions in that list. find turns its two arguments into the same kind of key, so both sides
 * must build it with appendKeyPart. The entries point into the caller's bytes, which must stay
 * where they are while the table is used. A failed check leaves the table empty.
 */
#include "platform/kernel/resfile.h"

#include <cstring>

#include "platform/kernel/codepage.h"

namespace {

uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A zero-terminated name inside the bytes.
bool readName(const uint8_t* bytes, size_t size, uint32_t offset, std::string& out)
{
    if (offset < kVqResHeaderSize || offset >= size)
        return false;
    const void* end = std::memchr(bytes + offset, 0, size - offset);
    // An empty name is refused, because an empty string in an entry means that it goes by number.
    if (!end || end == bytes + offset)
        return false;
    out.assign(reinterpret_cast<const char*>(bytes + offset),
               static_cast<const uint8_t*>(end) - (bytes + offset));
    return true;
}

// A lookup key: a number (a MAKEINTRESOURCE value or "#123") or a name.
struct ResourceKey
{
    bool byNumber = false;
    uint16_t number = 0;
    std::string name;
};

bool makeKey(LPCSTR s, ResourceKey& k)
{
    // This test comes first: such a value is no address, and reading s[0] through it would crash.
    if (IS_INTRESOURCE(s)) {
        k.byNumber = true;
        // Number 0 is a real name (MAKEINTRESOURCEA(0) is a null pointer); no type has it.
        k.number = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(s));
        return true;
    }
    if (s[0] == '#') {
        unsigned long v = 0;
        size_t i = 1;
        // The loop stops once v passes 65535, so a long run of digits cannot overflow it. "#123"
        // gives the number 123; "#65536", "#" and "#12x" stay names.
        for (; s[i] >= '0' && s[i] <= '9' && v <= 0xFFFF; ++i)
            v = v * 10 + static_cast<unsigned long>(s[i] - '0');
        if (i > 1 && s[i] == 0 && v <= 0xFFFF) {
            k.byNumber = true;
            k.number = static_cast<uint16_t>(v);
            return true;
        }
    }
    k.name = s;
    return !k.name.empty();
}

// One part of an index key: a number and a name never give the same bytes.
void appendKeyPart(std::string& key, bool byNumber, uint16_t number, const std::string& name)
{
    // A number takes two bytes, low one first, so a zero among them is not mistaken for the end:
    // 258 gives 01 02 01 00.
    if (byNumber) {
        key += '\x01';
        key += static_cast<char>(number & 0xFF);
        key += static_cast<char>(number >> 8);
    } else {
        key += '\x02';
        for (char c : name)
            key += static_cast<char>(VqAnsiFoldCase(static_cast<unsigned char>(c)));
    }
    key += '\0';
}

std::string indexKey(const ResourceKey& type, const ResourceKey& name)
{
    std::string key;
    appendKeyPart(key, type.byNumber, type.number, type.name);
    appendKeyPart(key, name.byNumber, name.number, name.name);
    return key;
}

} // namespace

bool VqLooksLikeResourceFile(const uint8_t* bytes, size_t size)
{
    // Only four bytes are read once the size passes. loadLibrary relies on this when it hands over
    // just the magic with the full header size.
    return size >= kVqResHeaderSize && std::memcmp(bytes, kVqResMagic, 4) == 0;
}

bool VqResourceTable::parse(const uint8_t* bytes, size_t size, std::string* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        fEntries.clear();
        fIndex.clear();
        return false;
    };
    fEntries.clear();
    fIndex.clear();
    if (!bytes || !VqLooksLikeResourceFile(bytes, size))
        return fail("not a resource container");
    if (get32(bytes + 4) != kVqResVersion)
        return fail("unknown container version");
    uint32_t count = get32(bytes + 8);
    if (get32(bytes + 12) != size)
        return fail("container size does not match");
    // Dividing keeps a huge count from overflowing a product. Of 64 bytes, 48 follow the header:
    // room for 2 entries.
    if (count > (size - kVqResHeaderSize) / kVqResEntrySize)
        return fail("entry table runs past the end");
    fEntries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes + kVqResHeaderSize + size_t(i) * kVqResEntrySize;
        VqResourceEntry r;
        uint32_t typeId = get32(e), typeName = get32(e + 4), nameId = get32(e + 8), nameOff = get32(e + 12);
        uint32_t data = get32(e + 16), length = get32(e + 20);
        // A non-zero name offset wins, and the number beside it is then ignored.
        if (typeName ? !readName(bytes, size, typeName, r.typeName) : (typeId == 0 || typeId > 0xFFFF))
            return fail("bad resource type");
        if (nameOff ? !readName(bytes, size, nameOff, r.name) : nameId > 0xFFFF)
            return fail("bad resource name");
        // data is tested first, so that size - data cannot wrap around.
        if (data > size || length > size - data)
            return fail("resource data runs past the end");
        // Resources are read in place as the structures they hold.
        if (data % kVqResDataAlign != 0)
            return fail("resource data off its boundary");
        r.typeId = static_cast<uint16_t>(typeName ? 0 : typeId);
        r.nameId = static_cast<uint16_t>(nameOff ? 0 : nameId);
        r.data = bytes + data;
        r.size = length;
        std::string key;
        appendKeyPart(key, r.typeName.empty(), r.typeId, r.typeName);
        appendKeyPart(key, r.name.empty(), r.nameId, r.name);
        // The first of two entries with one type and name is the one found.
        fIndex.emplace(std::move(key), fEntries.size());
        fEntries.push_back(std::move(r));
    }
    return true;
}

const VqResourceEntry* VqResourceTable::find(LPCSTR type, LPCSTR name) const
{
    ResourceKey t, n;
    if (!makeKey(type, t) || !makeKey(name, n) || (t.byNumber && t.number == 0))
        return nullptr;
    const auto found = fIndex.find(indexKey(t, n));
    // The pointer goes into fEntries, so the next parse makes it invalid.
    return found == fIndex.end() ? nullptr : &fEntries[found->second];
}
