// Saved results' files held in memory: a search's fixed cost was the creation and deletion
// of its files, each a journal write, on the path to its first answer.
#include "search/results/lo_held.h"

#include "base/core/bbytes.h"
#include "search/results/lo.h"

#include "platform/kernel/kernel_file.h"
#include "platform/kernel/kernel_process.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct HeldFile
{
    std::string path;
    std::string key; // the path as compared: capitals, backslashes
    AByteRun bytes;
    bool made = false;    // a file of the path was written by us
    bool current = false; // and it holds these bytes
    bool removed = false;
    int32_t opens = 0;
};

std::vector<std::unique_ptr<HeldFile>> gHeld;
void (*gHeldWriter)() = nullptr;
bool gHeldAsked = false;
uint32_t gHeldSequence = 0;

// A path as the file system reads it: either slash, small letters as capitals; a table,
// since every name a search looks up is folded byte by byte.
constexpr std::array<char, 256> heldKeyTable()
{
    std::array<char, 256> fold{};
    for (int b = 0; b < 256; ++b)
        fold[size_t(b)] = char(b == '/' ? '\\' : b >= 'a' && b <= 'z' ? b - 32 : b);
    return fold;
}
constexpr std::array<char, 256> kHeldKeyBytes = heldKeyTable();

char heldKeyByte(char c)
{
    return kHeldKeyBytes[static_cast<unsigned char>(c)];
}

void heldSetPath(HeldFile& f, const std::string& path)
{
    f.path = path;
    f.key.resize(path.size());
    std::transform(path.begin(), path.end(), f.key.begin(), heldKeyByte);
}

// Each search looks its files up by name a dozen times: the name is folded once, and
// compared whole against each held file's folded name.
int32_t heldIndexOf(const char* path)
{
    if (!path)
        return -1;
    const size_t n = std::strlen(path);
    char folded[512];
    std::string longer;
    char* key = folded;
    if (n > sizeof folded) {
        longer.resize(n);
        key = longer.data();
    }
    std::transform(path, path + n, key, heldKeyByte);
    for (size_t i = 0; i < gHeld.size(); ++i) {
        const HeldFile* f = gHeld[i].get();
        if (f && !f->removed && f->key.size() == n && std::memcmp(f->key.data(), key, n) == 0)
            return int32_t(i);
    }
    return -1;
}

int32_t heldHandleOf(size_t index)
{
    return int32_t(index << 2) | 1;
}

HeldFile* heldFileOf(int32_t handle)
{
    if (handle <= 0 || (handle & 3) != 1)
        return nullptr;
    size_t index = size_t(handle) >> 2;
    return index < gHeld.size() ? gHeld[index].get() : nullptr;
}

void heldDropIfDone(size_t index)
{
    if (gHeld[index] && gHeld[index]->removed && gHeld[index]->opens <= 0)
        gHeld[index].reset();
}

size_t heldNewSlot()
{
    for (size_t i = 0; i < gHeld.size(); ++i)
        if (!gHeld[i]) {
            gHeld[i] = std::make_unique<HeldFile>();
            return i;
        }
    gHeld.push_back(std::make_unique<HeldFile>());
    return gHeld.size() - 1;
}

// A held file waits to be written: the writer is asked once until the next write-out.
void heldWaiting()
{
    if (gHeldAsked)
        return;
    gHeldAsked = true;
    if (gHeldWriter) {
        gHeldWriter();
        return;
    }
    LoWriteHeldFiles(nullptr, nullptr);
}

// The file as the package writes its own: made empty (replacing one), then its bytes.
bool heldWriteOut(HeldFile& f, uint32_t* error)
{
    HFILE h = loCreateEmpty(f.path.c_str());
    if (h == HFILE_ERROR) {
        *error = GetLastError();
        return false;
    }
    f.made = true;
    bool ok = true;
    for (size_t at = 0; ok && at < f.bytes.size();) {
        const UINT n = UINT(std::min<size_t>(f.bytes.size() - at, size_t(1) << 20));
        ok = _lwrite(h, reinterpret_cast<const char*>(f.bytes.data() + at), n) == n;
        at += n;
    }
    if (!ok)
        *error = GetLastError();
    _lclose(h);
    if (!ok) {
        // A part of a file is read by nobody: the bytes stay here for the next write-out.
        DeleteFileA(f.path.c_str());
        f.made = false;
        return false;
    }
    f.current = true;
    return true;
}

// Upper-case hexadecimal digits of value, at least width of them, at out; answers the end.
char* heldHexDigits(char* out, uint32_t value, int width)
{
    char digits[8];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[value & 15];
        value >>= 4;
    } while (value != 0 || n < width);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

} // namespace

std::string LoHeldNewName(const char* folder, const char* prefix)
{
    // One string for the folder and every name tried, made at its length at once: a search
    // asks for a name each time.
    const size_t folderLength = folder ? std::strlen(folder) : 0;
    std::string path;
    path.reserve(folderLength + 24);
    path.append(folder ? folder : "", folderLength);
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    const size_t dir = path.size();
    const char* const lead = prefix ? prefix : "JQ";
    const size_t leadLength = strnlen(lead, 2);
    // The process's number in the name keeps two readers of one folder apart without a file
    // made to reserve it; the file layer's names have at most four digits.
    const auto pid = static_cast<uint32_t>(GetCurrentProcessId());
    for (uint32_t tries = 0; tries < 0x10000; ++tries) {
        char name[32];
        char* end = name;
        std::memcpy(end, lead, leadLength);
        end = heldHexDigits(end + leadLength, pid, 1);
        end = heldHexDigits(end, ++gHeldSequence & 0xFFFF, 4);
        std::memcpy(end, ".TMP", 4);
        end += 4;
        path.resize(dir);
        path.append(name, size_t(end - name));
        if (path.size() >= 260)
            return "";
        if (heldIndexOf(path.c_str()) >= 0)
            continue;
        HeldFile& f = *gHeld[heldNewSlot()];
        heldSetPath(f, path);
        heldWaiting();
        return path;
    }
    return "";
}

bool LoIsHeldPath(const char* path)
{
    return heldIndexOf(path) >= 0;
}

bool LoHeldAdd(const char* path)
{
    if (!path || !*path)
        return false;
    int32_t at = heldIndexOf(path);
    HeldFile& f = *gHeld[at >= 0 ? size_t(at) : heldNewSlot()];
    heldSetPath(f, path);
    f.bytes.clear();
    f.current = false;
    return true;
}

bool LoIsHeldHandle(int32_t handle)
{
    return heldFileOf(handle) != nullptr;
}

int32_t LoHeldOpen(const char* path, bool truncate)
{
    int32_t at = heldIndexOf(path);
    if (at < 0)
        return 0;
    HeldFile& f = *gHeld[size_t(at)];
    ++f.opens;
    if (truncate) {
        f.bytes.clear();
        f.current = false;
    }
    return heldHandleOf(size_t(at));
}

void LoHeldClose(int32_t handle)
{
    HeldFile* f = heldFileOf(handle);
    if (!f)
        return;
    if (--f->opens <= 0) {
        f->opens = 0;
        if (!f->removed && !f->current)
            heldWaiting();
    }
    heldDropIfDone(size_t(handle) >> 2);
}

int32_t LoHeldRead(int32_t handle, int32_t offset, void* data, int32_t n)
{
    HeldFile* f = heldFileOf(handle);
    if (!f || offset < 0 || n < 0)
        return -1;
    size_t size = f->bytes.size();
    size_t got = size_t(offset) >= size ? 0 : std::min(size - size_t(offset), size_t(n));
    if (got)
        std::memcpy(data, f->bytes.data() + offset, got);
    return int32_t(got);
}

int32_t LoHeldWrite(int32_t handle, int32_t offset, const void* data, int32_t n)
{
    HeldFile* f = heldFileOf(handle);
    if (!f || offset < 0 || n < 0)
        return -1;
    f->bytes.write(size_t(offset), data, size_t(n));
    f->current = false;
    return n;
}

int32_t LoHeldRemove(const char* path)
{
    int32_t at = heldIndexOf(path);
    if (at < 0)
        return -1;
    HeldFile& f = *gHeld[size_t(at)];
    f.removed = true;
    f.bytes.clear();
    int32_t result = 1;
    if (f.made && !DeleteFileA(f.path.c_str()))
        result = 0;
    heldDropIfDone(size_t(at));
    return result;
}

int32_t LoWriteHeldFiles(std::string* failedPath, uint32_t* systemError)
{
    gHeldAsked = false;
    int32_t failed = 0;
    for (auto& held : gHeld) {
        // An open file is written as it stands: at an idle turn it is open for reading.
        if (!held || held->removed || held->current)
            continue;
        uint32_t error = 0;
        if (heldWriteOut(*held, &error))
            continue;
        if (failed++ == 0) {
            if (failedPath)
                *failedPath = held->path;
            if (systemError)
                *systemError = error;
        }
    }
    return failed;
}

bool LoHeldPending()
{
    return std::any_of(gHeld.begin(), gHeld.end(),
                       [](const auto& f) { return f && !f->removed && !f->current; });
}

void LoSetHeldWriter(void (*whenPending)())
{
    gHeldWriter = whenPending;
    gHeldAsked = false;
}
