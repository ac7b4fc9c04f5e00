#include "app/frame/statefields.h"

#include "base/containers/clongdic.h"
#include "base/errors/trace.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"

#include <cstring>
#include <strings.h>

namespace {

// The next non-empty line and the position of its start; false at the end of the file.
bool nextLine(AFile& file, AString& line, int32_t& position)
{
    short end = 0;
    int32_t last = -1;
    position = file.file()->fOps->tell(file.file());
    line = file.readLine(&end);
    while (line.length() == 0 && position > last) {
        last = position;
        position = file.file()->fOps->tell(file.file());
        line = file.readLine(&end);
    }
    return position != last;
}

// The value after the key, or false (line given back and traced) when the line does not
// begin with it.
bool valueOf(AFile& file, const char* key, const char* reader, AString& value)
{
    AString line;
    int32_t position = 0;
    if (!nextLine(file, line, position))
        return false;
    if (!key || !*key) {
        value = line;
        return true;
    }
    const size_t n = static_cast<uint16_t>(std::strlen(key));
    if (line.length() < n || strncasecmp(line.text(), key, n) != 0) {
        if (position >= 0)
            file.file()->fOps->seek(file.file(), position, 0);
        errorStream(5) << reader << key << ") not found in history\n";
        return false;
    }
    value = AString(line.text() + n);
    return true;
}

} // namespace

void writeIntField(AFile& file, const char* label, int32_t value)
{
    AString line(label);
    line.append(AString(static_cast<long>(value), "%ld"));
    JQF_PutLine(line.text(), file.file());
}

void writeStringField(AFile& file, const char* label, const char* text)
{
    AString line(label);
    line.append(text ? text : "");
    JQF_PutLine(line.text(), file.file());
}

int32_t loadFlagLong(AFile& file, const char* key)
{
    AString value;
    if (!valueOf(file, key, "TheApp::loadFlagLong(", value))
        return 0;
    return atol32(value.text());
}

AString loadFlagString(AFile& file, const char* key)
{
    AString value;
    if (!valueOf(file, key, "TheApp::loadFlagString(", value))
        return AString();
    return value;
}

void writeFlagMap(AFile& file, const char* label, const ALongMap& map)
{
    writeStringField(file, label, "");
    writeIntField(file, "<!--diclength-->", map.count());
    for (Pix p = map.first(); p; map.next(p)) {
        writeIntField(file, "<!--key-->", map.key(p));
        writeIntField(file, "<!--val-->", static_cast<int32_t>(reinterpret_cast<intptr_t>(map.contents(p))));
    }
}

bool atEndOfFile(AFile& file)
{
    AString line;
    int32_t position = 0;
    const int32_t start = file.file()->fOps->tell(file.file());
    const bool more = nextLine(file, line, position);
    file.file()->fOps->seek(file.file(), start, 0);
    return !more;
}

void loadFlagMap(AFile& file, const char* label, ALongMap& map)
{
    map.clear();
    loadFlagString(file, label);
    const int32_t count = loadFlagLong(file, "<!--diclength-->");
    for (int32_t i = 0; i < count && !atEndOfFile(file); ++i) {
        const int32_t key = loadFlagLong(file, "<!--key-->");
        const int32_t value = loadFlagLong(file, "<!--val-->");
        map[key] = reinterpret_cast<void*>(static_cast<intptr_t>(value));
    }
}
