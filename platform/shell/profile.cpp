/*
 * Reads and changes key=value files by parsing the whole file into a list of Line records and
 * working on that list. Nothing is kept between calls: a lookup resolves the file name, reads,
 * parses and copies the answer out, and a write goes the same way, edits the list, serializes it
 * and replaces the file. Since a Line holds its own text, comments and lines that could not be
 * understood survive a rewrite in their place.
 */
#include "platform/shell/profile.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/kernel_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Other covers blank lines, comments and lines without '='. Lookups skip them, but they stay in
// the list so that a rewrite keeps them.
enum class Kind { Section, Entry, Other };

// Only text is written back; name and value serve the lookups. Code that changes an entry must
// therefore set text as well.
struct Line
{
    Kind kind;
    std::string text; // as in the file, without its line end
    std::string name; // section or key name, trimmed
    std::string value;
};

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Splits at '\n' and also takes a last line that has no line end. A '\r' before the '\n' is
// dropped here because serialize adds its own.
std::vector<Line> parseProfile(const std::string& bytes)
{
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        std::string text = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? bytes.size() : end + 1;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        Line l{Kind::Other, text, "", ""};
        std::string t = trim(text);
        if (!t.empty() && t[0] == '[') {
            size_t close = t.find(']');
            l.kind = Kind::Section;
            // For "[ab]" the bracket is found at 3, so two characters from position 1 give "ab".
            // Without a closing bracket the rest of the line is the name.
            l.name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        } else if (!t.empty() && t[0] != ';') {
            // The first '=' splits the line, so a value may hold more of them: "a = b=c" gives the
            // name "a" and the value "b=c".
            size_t eq = t.find('=');
            if (eq != std::string::npos) {
                l.kind = Kind::Entry;
                l.name = trim(t.substr(0, eq));
                l.value = trim(t.substr(eq + 1));
            }
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

// Each line ends in "\r\n" whatever the file had before, so a rewrite also turns bare '\n' line
// ends into that form.
std::string serialize(const std::vector<Line>& lines)
{
    std::string out;
    for (const Line& l : lines)
        out += l.text + "\r\n";
    return out;
}

bool resolveFile(LPCSTR fileName, std::string* linuxPath)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string name = fileName;
    // A separator or a drive colon anywhere means the caller chose the place; only a bare name
    // such as "a.ini" is put into the Windows folder.
    if (name.find_first_of("\\/:") == std::string::npos) {
        char win[MAX_PATH];
        UINT n = GetWindowsDirectoryA(win, sizeof win);
        // A result as large as the buffer or larger means the folder name did not fit, so win must
        // not be used.
        if (n == 0 || n >= sizeof win)
            return false;
        name = std::string(win) + "\\" + name;
    }
    return VqLinuxPathOf(name.c_str(), linuxPath);
}

// The first section of that name: [begin, end) of its lines after the header, or false.
bool findSection(const std::vector<Line>& lines, const std::string& section, size_t* header, size_t* end)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Kind::Section || !VqAnsiEqualNoCase(lines[i].name, section))
            continue;
        size_t j = i + 1;
        while (j < lines.size() && lines[j].kind != Kind::Section)
            ++j;
        *header = i;
        *end = j;
        return true;
    }
    // The outputs are left untouched here, so callers set them to 0 first and test the result
    // before using the range.
    return false;
}

// Needs size of at least 1, as size - 1 would wrap at 0. With size 4, "hello" becomes "hel" and 3
// is returned.
DWORD copyValue(const std::string& value, LPSTR buffer, DWORD size)
{
    size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

DWORD copyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    std::string list;
    for (const std::string& n : names) {
        list += n;
        list += '\0';
    }
    // The names "ab" and "c" make 5 bytes and need a buffer of 6. With 5, the cut below copies
    // "ab" and its NUL, adds two NULs and returns 3.
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<DWORD>(list.size());
    }
    // With one byte there is no room for both closing NULs, and size - 2 would wrap.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    std::string lp, bytes;
    std::vector<Line> lines;
    // When the name cannot be resolved or the file cannot be read, the list stays empty and the
    // call goes on, ending in an empty list or the default.
    if (resolveFile(fileName, &lp) && VqReadWholeFile(lp, &bytes))
        lines = parseProfile(bytes);
    if (!section) {
        std::vector<std::string> names;
        for (const Line& l : lines)
            if (l.kind == Kind::Section)
                names.push_back(l.name);
        return copyList(names, buffer, size);
    }
    size_t header = 0, end = 0;
    bool found = findSection(lines, section, &header, &end);
    if (!key) {
        std::vector<std::string> names;
        // When the section is missing, header is still 0, which could be a real line; the test of
        // found keeps the loop from running.
        for (size_t i = header + 1; found && i < end; ++i)
            if (lines[i].kind == Kind::Entry)
                names.push_back(lines[i].name);
        return copyList(names, buffer, size);
    }
    for (size_t i = header + 1; found && i < end; ++i) {
        if (lines[i].kind != Kind::Entry || !VqAnsiEqualNoCase(lines[i].name, key))
            continue;
        std::string v = lines[i].value;
        // A value written between matching quotes is given without them.
        if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
            v = v.substr(1, v.size() - 2);
        // A key that is present with an empty value ends here with length 0; the default is only
        // for a key that was not found.
        return copyValue(v, buffer, size);
    }
    std::string def = defaultValue ? defaultValue : "";
    while (!def.empty() && def.back() == ' ')
        def.pop_back();
    return copyValue(def, buffer, size);
}

// Length 0 stands for both a missing key and an empty value, and both give the default. Text is
// read up to its first non-digit: "12ab" gives 12, and "ab" gives 0 rather than the default.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    char buf[64];
    if (GetPrivateProfileStringA(section, key, "", buf, sizeof buf, fileName) == 0)
        return static_cast<UINT>(defaultValue);
    return static_cast<UINT>(std::strtol(buf, nullptr, 10));
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string lp, bytes;
    if (!resolveFile(fileName, &lp))
        return FALSE;
    std::vector<Line> lines;
    // The branch after this one tests the errno of the failed read, so no other call may come
    // between them. A missing file is no error: the list starts empty and the file is made.
    if (VqReadWholeFile(lp, &bytes)) {
        lines = parseProfile(bytes);
    } else if (errno != ENOENT) {
        // A file that is there but cannot be read (a failing disk) is not rewritten from
        // the one line asked: every other line of it would be lost.
        SetLastError(VqErrorFromErrno(errno));
        return FALSE;
    }
    size_t header = 0, end = 0;
    bool found = findSection(lines, section, &header, &end);
    if (!key) {
        // Removing what is not there succeeds without rewriting the file.
        if (!found)
            return TRUE;
        // The range runs from the header to the next header, so comments and blank lines inside
        // the section go with it.
        lines.erase(lines.begin() + static_cast<long>(header), lines.begin() + static_cast<long>(end));
    } else {
        size_t at = std::string::npos;
        for (size_t i = header + 1; found && i < end; ++i)
            if (lines[i].kind == Kind::Entry && VqAnsiEqualNoCase(lines[i].name, key)) {
                at = i;
                break;
            }
        if (!value) {
            if (at == std::string::npos)
                return TRUE;
            lines.erase(lines.begin() + static_cast<long>(at));
        } else {
            Line entry{Kind::Entry, std::string(key) + "=" + value, key, value};
            if (at != std::string::npos) {
                lines[at] = entry;
            } else if (found) {
                // The new entry goes after the section's last entry, ahead of any blank lines or
                // comments that close the section. With the header at 0, an entry at 1 and a blank
                // line at 2, it is inserted at 2; with no entries it follows the header.
                size_t last = header;
                for (size_t i = header + 1; i < end; ++i)
                    if (lines[i].kind == Kind::Entry)
                        last = i;
                lines.insert(lines.begin() + static_cast<long>(last + 1), entry);
            } else {
                // A blank line sets the new section off, unless the file is empty or already ends
                // in one.
                if (!lines.empty() && !trim(lines.back().text).empty())
                    lines.push_back(Line{Kind::Other, "", "", ""});
                std::string header(1, '[');
                header.append(section).push_back(']');
                lines.push_back(Line{Kind::Section, header, section, ""});
                lines.push_back(entry);
            }
        }
    }
    std::string conf = VqConfigFolder();
    // Files inside the configuration folder are readable by their owner only; files elsewhere get
    // the usual 0644.
    unsigned mode = !conf.empty() && VqIsInsideFolder(lp, conf) ? 0600 : 0644;
    if (!VqReplaceFileAtomically(lp, serialize(lines), mode)) {
        SetLastError(VqErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
