// The reader's settings file in its folder of the user ("infov13.ini"), whatever an earlier
// version, another program or the person left in it, as the start and the quit set their
// marks in it. Setting a key gives that key its value, as the reader then reads it, and
// leaves every other key the file gives as it read before (in a file without NULs, which
// hide lines from the reader); a refused setting leaves the file byte for byte. A file the
// readers would take in part as lines ended by CR (a long line holding a CR) is left out.
//
// Input: a byte (below 3: one of the program's keys; else the key is the first text), the
// key when the input gives it and the value, each ended by a NUL, then the file.
#include "fuzz_support.h"

#include "app/install/installsettings.h"
#include "platform/kernel/paths.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

AInstallSettings& settings()
{
    static AInstallSettings* made = [] {
        auto* s = new AInstallSettings("vqfuzz.ini", "VastoriaFuzz", "13.0", 1, 0, "", "", "");
        s->fSettingsFileName = "infofuzz.ini";
        return s;
    }();
    return *made;
}

std::string trimmed(const std::string& text)
{
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

// The names the file's lines give a value to. A file with line feeds has its lines end at
// them; one without, at CR. A line of the first kind holding a CR of its own is left out:
// the readers cut the file's last line at such a CR, and no longer once a line follows it.
std::vector<std::string> namesIn(const std::string& file)
{
    const char lineEnd = file.find('\n') == std::string::npos ? '\r' : '\n';
    std::vector<std::string> names;
    size_t begin = 0;
    while (begin < file.size() && names.size() < 40) {
        size_t end = file.find(lineEnd, begin);
        end = end == std::string::npos ? file.size() : end;
        std::string line = file.substr(begin, end - begin);
        begin = end + 1;
        if (lineEnd == '\n' && !line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos || line[0] == '#' ||
            (lineEnd == '\n' && line.find('\r') != std::string::npos))
            continue;
        const std::string name = trimmed(line.substr(0, eq));
        if (!name.empty() && name.find('\0') == std::string::npos)
            names.push_back(name);
    }
    return names;
}

// Whether the key readers would take part of a file of line feeds as lines ended by CR: they
// read 299 bytes at a time, and a piece of a longer line that holds a CR and no line feed
// turns them to CR lines for the rest of the file.
bool readAsCrLines(const std::string& file)
{
    if (file.find('\n') == std::string::npos)
        return false;
    for (size_t begin = 0; begin < file.size();) {
        size_t end = file.find('\n', begin);
        end = end == std::string::npos ? file.size() : end;
        const std::string line = file.substr(begin, end - begin);
        if (line.size() >= 299 && line.find('\r') < line.size() - 1)
            return true;
        begin = end + 1;
    }
    return false;
}

bool sameKey(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

} // namespace

VQ_FUZZ_HARNESS(installsettings)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 8192)
        return 0;
    static const char* const kKeys[] = {"ValidQuit", "ValidHistoQuit", "ValidFullHistoQuit"};
    std::vector<std::string> texts = vqfuzz::splitAtNul(data, size, 1);
    const bool given = data[0] >= 3;
    if (texts.size() < (given ? 3u : 2u))
        return 0;
    const std::string key = given ? texts[0] : kKeys[data[0]];
    const std::string value = texts[given ? 1 : 0];
    // The rest is the file, its NULs given back.
    size_t at = 1;
    for (size_t i = 0; i < (given ? 2u : 1u); ++i)
        at += texts[i].size() + 1;
    const std::string file(reinterpret_cast<const char*>(data) + at, size - at);
    // The program's keys are names and its values numbers: a key with blanks around it or
    // a line break in either is none of the file's cases.
    if (key.empty() || key != trimmed(key) || key[0] == '#' ||
        key.find_first_of("\r\n=") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
        return 0;

    if (readAsCrLines(file))
        return 0;

    AInstallSettings& s = settings();
    const APath folder = s.getAppFolder(1);
    std::string linuxFolder;
    if (!VqLinuxPathOf(folder.text(), &linuxFolder))
        std::abort();
    const std::string linuxFile = linuxFolder + "/infofuzz.ini";
    if (!VqReplaceFileAtomically(linuxFile, file, 0600))
        std::abort();
    std::vector<std::pair<std::string, std::string>> before;
    vqfuzz::guarded([&] {
        for (const std::string& name : namesIn(file))
            if (!sameKey(name, key))
                before.emplace_back(name, s.readSetting(name.c_str()).text());
    });
    int16_t written = 0;
    vqfuzz::guarded([&] { written = s.writeSetting(key.c_str(), value.c_str()); });
    if (!written) {
        if (vqfuzz::fileBytes(linuxFile) != file)
            std::abort(); // a refused setting changed the file
        return 0;
    }
    vqfuzz::guarded([&] {
        if (std::string(s.readSetting(key.c_str()).text()) != trimmed(value))
            std::abort(); // the key set does not read as its value
        // A NUL is no text of the file: the setting drops it, and the lines it hid read again.
        if (file.find('\0') != std::string::npos)
            return;
        for (const auto& [name, old] : before)
            if (std::string(s.readSetting(name.c_str()).text()) != old)
                std::abort(); // another key's value changed
    });
    return 0;
}
