#include "app/lists/sfeeders.h"

ALineFormatter::ALineFormatter() : fTable(0), fNoMark(0), fWidthPercent(0), fWidth("100%") {}

ALineFormatter::~ALineFormatter() = default;

AString& ALineFormatter::textToLine(AString& out, const char* text)
{
    out = text;
    return out;
}

AString& ALineFormatter::format(AString& out, int32_t, const char* line, int16_t, int16_t)
{
    out = line;
    return out;
}
