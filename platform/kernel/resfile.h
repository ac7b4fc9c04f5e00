// The resource container: the program's own resources (linked into it) and resource
// libraries (files of the same form) hold their resources in it. The resource compiler
// (tools/vqrc) writes it; the resource functions read it.
//
// All numbers are little-endian.
//   0   "VQRS"
//   4   u32 format version, 1
//   8   u32 entry count n
//   12  u32 size of the whole container in bytes
//   16  n entries of 24 bytes:
//         u32 type number   (meaningful when the type name offset is 0)
//         u32 type name offset (a zero-terminated upper-case name; 0: by number)
//         u32 name number   (meaningful when the name offset is 0)
//         u32 name offset
//         u32 data offset   (a multiple of 8)
//         u32 data size
//   then the names and the data.
// Names are Windows-1252 and match without regard to case; type numbers are 1 to 65535,
// name numbers 0 to 65535.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/windef.h"

constexpr char kVqResMagic[4] = {'V', 'Q', 'R', 'S'};
constexpr uint32_t kVqResVersion = 1;
constexpr size_t kVqResHeaderSize = 16;
constexpr size_t kVqResEntrySize = 24;
constexpr size_t kVqResDataAlign = 8;

struct VqResourceEntry
{
    uint16_t typeId = 0;
    std::string typeName; // empty: by number
    uint16_t nameId = 0;
    std::string name; // empty: by number
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// An index over container bytes that stay where they are while it is used.
class VqResourceTable
{
public:
    // Checks every offset and size against the bytes; false (with a reason) when they
    // are not a container or do not hold together.
    bool parse(const uint8_t* bytes, size_t size, std::string* error);
    // type and name as FindResourceA takes them: a number in disguise (MAKEINTRESOURCE),
    // "#123", or a name.
    const VqResourceEntry* find(LPCSTR type, LPCSTR name) const;
    const std::vector<VqResourceEntry>& entries() const { return fEntries; }
    bool owns(const VqResourceEntry* e) const
    {
        return !fEntries.empty() && e >= fEntries.data() && e < fEntries.data() + fEntries.size();
    }

private:
    std::vector<VqResourceEntry> fEntries;
    // Each type and name, case folded, to the first entry that has them: every picture and
    // string the program loads looks one up.
    std::unordered_map<std::string, size_t> fIndex;
};

// True when the bytes begin like a container.
bool VqLooksLikeResourceFile(const uint8_t* bytes, size_t size);
