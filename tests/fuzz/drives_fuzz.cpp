// The drive table as a person's "drives.ini" and the VQ_DRIVES variable give it: every
// drive a letter of its own, Z: the Linux root, each root an absolute folder without a
// doubled or trailing slash, each volume name one the file names can carry, and the
// variable overriding the file letter by letter and leaving the file's other letters as
// they were.
#include "fuzz_support.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/paths.h"

#include <map>
#include <string>
#include <vector>

namespace {

std::map<char, VqDriveMapping> byLetter(const std::vector<VqDriveMapping>& table)
{
    std::map<char, VqDriveMapping> drives;
    char last = 0;
    for (const VqDriveMapping& d : table) {
        // In letter order, each letter once.
        if (d.letter <= last || d.letter < 'A' || d.letter > 'Z')
            __builtin_trap();
        last = d.letter;
        const std::string& root = d.linuxRoot;
        if (root.empty() || root[0] != '/' || root.find("//") != std::string::npos ||
            (root.size() > 1 && root.back() == '/'))
            __builtin_trap();
        if (d.type != DRIVE_FIXED && d.type != DRIVE_CDROM && d.type != DRIVE_REMOVABLE &&
            d.type != DRIVE_REMOTE)
            __builtin_trap();
        std::string back;
        if (!VqUtf8ToCp1252Exact(VqCp1252ToUtf8(d.volumeName), &back) || back != d.volumeName)
            __builtin_trap();
        drives[d.letter] = d;
    }
    const auto z = drives.find('Z');
    if (z == drives.end() || z->second.linuxRoot != "/" || z->second.type != DRIVE_FIXED)
        __builtin_trap();
    return drives;
}

bool same(const VqDriveMapping& a, const VqDriveMapping& b)
{
    return a.letter == b.letter && a.linuxRoot == b.linuxRoot && a.volumeName == b.volumeName &&
           a.type == b.type;
}

} // namespace

// The file's text, then after a NUL the variable's value (none without it).
VQ_FUZZ_HARNESS(drives)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    const std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 0);
    const std::string& file = parts[0];
    const char* variable = parts.size() > 1 ? parts[1].c_str() : nullptr;

    const auto fromFile = byLetter(VqDriveTableOf(file, nullptr));
    const auto both = byLetter(VqDriveTableOf(file, variable));
    if (!variable) {
        if (both.size() != fromFile.size())
            __builtin_trap();
        return 0;
    }
    const auto fromVariable = byLetter(VqDriveTableOf("", variable));
    // The variable's letters are its own whatever the file says; the file keeps the others.
    for (const auto& [letter, drive] : both) {
        const auto own = fromVariable.find(letter);
        const auto& expected = letter != 'Z' && own != fromVariable.end() ? fromVariable : fromFile;
        const auto it = expected.find(letter);
        if (it == expected.end() || !same(it->second, drive))
            __builtin_trap();
    }
    for (const auto& table : {fromFile, fromVariable})
        for (const auto& entry : table)
            if (!both.count(entry.first))
                __builtin_trap();
    // The same text read again gives the same table.
    const auto again = byLetter(VqDriveTableOf(file, variable));
    if (again.size() != both.size())
        __builtin_trap();
    for (const auto& [letter, drive] : again)
        if (!same(both.at(letter), drive))
            __builtin_trap();
    return 0;
}
