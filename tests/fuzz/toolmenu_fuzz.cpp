// The tool bar pop-ups' texts as the data set gives them: the frame's check keeps a text
// exactly when every line the pop-up makes of it is a label of no control byte but the tab,
// alone or followed by "#" and an empty key or two numbers joined by ":". A text it keeps
// shows only such lines; a sound one is never named damaged.
#include "fuzz_support.h"

#include "app/frame/frame1_toolmenu.h"
#include "panes/lists/popups/upopup_source.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool numbers(const std::string& key)
{
    const size_t colon = key.find(':');
    const auto digits = [](const std::string& part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    };
    return colon != std::string::npos && digits(key.substr(0, colon)) && digits(key.substr(colon + 1));
}

bool wellFormed(const APopupTreeEntry& entry)
{
    const std::string label(entry.fLabel.text()), key(entry.fKey.text()), line(entry.fLine.text());
    for (const char c : label)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return false;
    return line == label || line == label + "#" || (line == label + "#" + key && numbers(key));
}

} // namespace

VQ_FUZZ_HARNESS(toolmenu)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    // The data set's field is a C string.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* field = text.c_str();
    const bool kept = isToolMenuText(field);
    APopupTreeSource source(nullptr);
    std::unique_ptr<APopupTreeEntryMap> entries(source.parseText(field, 0));
    bool sound = true;
    for (int16_t i = 0; entries && i < entries->entryCount(); ++i) {
        const APopupTreeEntry* entry = entries->entryAt(i);
        if (!entry)
            std::abort();
        sound = sound && wellFormed(*entry);
    }
    if (kept != sound)
        std::abort();
    return 0;
}
