// What fragments call on the export writers (tagged text, plain text, RTF). The writers
// themselves live with printing and export; this is the interface they implement.
#pragma once

#include <cstdint>

class AFragment;

// The look of one exported piece of text.
struct AExportStyle
{
    int16_t fLead;
    int16_t fStyle;
    int16_t fSubStyle;
    int16_t fVariant;
};

class AExportWriter
{
public:
    enum : uint16_t { kWantsObjects = 0x1, kWantsStyles = 0x2 };

    virtual ~AExportWriter() = default;
    virtual void write(const char* bytes, int32_t length) = 0;
    virtual void style(const AExportStyle& style, void* context) = 0;
    virtual void endStyle(void* context) = 0;
    virtual bool wantsEscape() = 0;
    virtual void newParagraph() = 0;
    virtual void object(AFragment* fragment, void* context) = 0;

    uint16_t fFlags = 0;
};
