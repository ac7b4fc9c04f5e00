// What fragments call on the export writers (tagged text, plain text, RTF). The writers
// themselves live with printing and export; this is the interface they implement.
#pragma once

#include <cstdint>

#include "base/bref.h"
#include "base/bstring.h"
#include "platform/win32/windef.h"

class AFragment;
class AStyleSheet;
class ADocModel;
class ARenderer;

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
    // The end of a segment's text: a paragraph end unless the format says otherwise.
    virtual void endSegment() { newParagraph(); }
    // After the last segment.
    virtual void endDocument() {}
    // Around the pieces of a link to a target text.
    virtual void beginLink(const char*, int32_t) {}
    virtual void endLink(const char*, int32_t) {}

    uint16_t fFlags = 0;
};

// Export modes: the system's tagged text, plain text, RTF.
enum : int32_t { kExportTagged = 0, kExportPlain = 1, kExportRtf = 9999 };

// Makes the writer of an export mode over a text output, or null for a mode that writes
// nothing. The export writers install it; until then every export is empty.
using AExportWriterMaker = AExportWriter* (*)(int32_t mode, class AString& output);
extern AExportWriterMaker gExportWriterMaker;

// What an export source describes: the style sheet, the body and title models (one
// reference held on each) and the kind of document.
class AExportDocument
{
public:
    AExportDocument() = default;
    AExportDocument(const AExportDocument& other) { *this = other; }
    AExportDocument& operator=(const AExportDocument& other);
    ~AExportDocument();

    void setBody(ADocModel* model);
    void setTitle(ADocModel* model);

    AStyleSheet* fStyle = nullptr;
    ADocModel* fBody = nullptr;
    ADocModel* fTitle = nullptr;
    AString fKind;
};

// A shared source the exporters read.
class AExportSource : public ARefCounted
{
public:
    virtual AExportDocument describe() { return AExportDocument(); }
    virtual HGLOBAL clipboardData(uint32_t, int16_t, ARenderer*) { return nullptr; }
    // A new model (one reference, the caller's) parsed from the markup; null when empty.
    static ADocModel* makeModel(const AString& text);
};
