#include "app/frame/statefields.h"

#include "base/containers/clongdic.h"
#include "base/errors/trace.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"

#include <algorithm>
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

// The number after the key; false (value 0) when the next line does not hold the key.
bool readLong(AFile& file, const char* key, int32_t& value)
{
    AString text;
    const bool found = valueOf(file, key, "TheApp::loadFlagLong(", text);
    value = found ? atol32(text.text()) : 0;
    return found;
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
    int32_t value = 0;
    readLong(file, key, value);
    return value;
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
    // The reader takes the count in 16 bits: a page never holds more entries than that
    // says, or the lines past it would be read as the fields that follow the page.
    const uint16_t count = static_cast<uint16_t>(std::min<int32_t>(map.count(), kMaxFlagMapEntries));
    writeIntField(file, "<!--diclength-->", count);
    int32_t written = 0;
    for (Pix p = map.first(); p && written < count; map.next(p), ++written) {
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
    const auto count = static_cast<uint16_t>(loadFlagLong(file, "<!--diclength-->"));
    for (int32_t i = 0; i < count && !atEndOfFile(file); ++i) {
        int32_t key = 0;
        int32_t value = 0;
        const bool hasKey = readLong(file, "<!--key-->", key);
        // Neither line: the page ended before its count said; what follows is the next
        // field's, not an entry.
        if (!readLong(file, "<!--val-->", value) && !hasKey)
            break;
        map[key] = reinterpret_cast<void*>(static_cast<intptr_t>(value));
    }
}
