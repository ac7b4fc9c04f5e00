// The field lines of the saved-state text as operations of the application object: the
// state records write and read their fields through them. Texts are kept on one line: a
// line break in a text is written as a mark that reads back as the break.
#include "app/application/object/app.h"
#include "app/frame/statefields.h"
#include "framework/files/fextras.h"

void TheApp::writeIntField(AFile& file, const char* label, int32_t value)
{
    ::writeIntField(file, label, value);
}

void TheApp::writeStringField(AFile& file, const char* label, const char* text)
{
    ::writeStringField(file, label, encodeLine(text).text());
}

int32_t TheApp::loadFlagLong(AFile& file, const char* key)
{
    return ::loadFlagLong(file, key);
}

AString TheApp::loadFlagString(AFile& file, const char* key)
{
    return decodeLine(::loadFlagString(file, key));
}

void TheApp::writeFlagMap(AFile& file, const char* label, const ALongMap& map)
{
    ::writeFlagMap(file, label, map);
}

void TheApp::loadFlagMap(AFile& file, const char* label, ALongMap& map)
{
    ::loadFlagMap(file, label, map);
}
