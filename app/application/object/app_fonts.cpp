// The font-size step of the screen the reader runs on: the description gives one step per
// class of screen width.
#include "app/application/object/app.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"

#include <cstdlib>

int32_t TheApp::getFontAdjustment()
{
    const int32_t width = getScreenSize().h;
    const char* widthClass = width <= 800    ? "800"
                             : width <= 1024 ? "1024"
                             : width <= 1152 ? "1152"
                             : width <= 1280 ? "1280"
                                             : "MORE";
    AString key("FONT_ADJUST_");
    key += "WIN_";
    key += widthClass;
    AString value;
    if (gDocBase)
        gDocBase->lookupUserString(value, key.text());
    return atol32(value.text());
}
