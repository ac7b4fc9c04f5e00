/*
 * Parses tab-separated lines into a map from key to substitute text, which lookups then search by
 * a fragment's exact characters.
 */
#include "document/views/gtextres.h"

#include <vector>

#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"

bool ATableTextResolver::addLine(const char* line, int32_t length)
{
    std::string text(line, static_cast<size_t>(length));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    const size_t tab = text.find('\t');
    // A key without a text would show nothing; an empty key matches no fragment.
    if (text.empty() || text[0] == ';' || tab == std::string::npos || tab == 0 || tab + 1 == text.size())
        return false;
    // The first tab splits the line, so "a TAB b TAB c" stores "b TAB c" under "a"; a repeated key
    // replaces the earlier text.
    fTexts[text.substr(0, tab)] = text.substr(tab + 1);
    return true;
}

bool ATableTextResolver::load(const APath& file)
{
    if (file.isEmpty() || !file.exists())
        return false;
    // Lines are gathered before any is added, so a read error midway leaves the table as it was.
    std::vector<AString> lines;
    try {
        AFile in(AFileSpec(GetJQFileManager(), file, 1, nullptr, 0), "rb");
        for (short end = 0; !end;) {
            AString line = in.readLine(&end);
            if (line.length() > 0)
                lines.push_back(line);
        }
        in.close();
    } catch (const AError&) {
        return false;
    }
    for (const AString& line : lines)
        addLine(line.text(), line.length());
    return true;
}

bool ATableTextResolver::substituteText(const char* key, int32_t length, AString& out)
{
    if (!key || length <= 0)
        return false;
    // The match is on exact bytes, case and spaces included; on a miss, out is left untouched.
    const auto found = fTexts.find(std::string(key, static_cast<size_t>(length)));
    if (found == fTexts.end())
        return false;
    out = AString(found->second.c_str());
    return true;
}
