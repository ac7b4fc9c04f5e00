// The chronology's event records: the EVENTS text of a date holds its events separated by
// TAB, fields by '|' (date, row, number, stagger, alternate icon, themes, label, then the
// link, which may itself hold '|'). Each record becomes one event fragment, which hands
// the layout two runs: its icon and its label.
#pragma once

#include <cstdint>

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "document/lines/gfrag.h"
#include "document/lines/grun.h"
#include "document/model/gparser.h"

class AFontObject;
class APictureObject;
class ADisplayComponent;
class ARenderer;

class AChronoEventFrag : public AFragment
{
public:
    enum : uint16_t { kSelected = 0x1, kHovered = 0x2 };

    AChronoEventFrag(ASegment* segment, AFragment* previous, const ARange& label, uint16_t flags,
                     const ARange& link, uint16_t linkKind, const ARect& box);

    // The icon, then the label; an event without a label has no runs.
    ADataRun* nextRun(ADataRun* previous, bool justified) override;

    int16_t iconKind() const { return fIconKind; }
    uint16_t colorKind() const { return fColorKind; }
    int16_t isInTheme(int32_t theme) const { return fThemes.seek(theme) != 0; }
    // Every item of a comma-separated list, an empty one too, read as a number.
    void setThemes(const char* text);
    AString labelText();
    // Greyed: a theme is chosen and the event is not in it.
    bool isGreyed(ARenderer* renderer) const;

    ALongMap fThemes{reinterpret_cast<void*>(intptr_t{-1})};
    ARect fHitBox;
    int16_t fRow = 0;
    int32_t fNumber = 0;
    int32_t fStagger = 0;
    int16_t fIconKind = 0;
    uint16_t fStyle = 0;
    uint16_t fColorKind = 0;
    uint16_t fRunStep = 0;
    uint16_t fAltIcon = 0;
};

class AChronoFragParser : public AFragParser
{
public:
    explicit AChronoFragParser(char delimiter) : AFragParser(delimiter) {}

    // No leading paragraph: the first event is the segment's first fragment.
    void startParagraph(AFragContext&, const char*) override {}
    const char* parseData(AFragContext& c, const char* from, const char* to) override
    {
        return parseRange(c, from, to);
    }
    const char* parseRange(AFragContext& c, const char* begin, const char* end);
    const char* parseRecord(AFragContext& c, const char* begin, const char* end);
    // Up to the next '|' of the record; empty when there is none.
    static AString fieldText(const char* position, const char* end);
};

class AChronoIconRun : public ADataRun
{
public:
    explicit AChronoIconRun(AChronoEventFrag* fragment);
    ~AChronoIconRun() override;

    AFragment* fragment() override { return fFragment; }
    void measure(ALineBuilder& builder) override;
    void draw(ARunDrawContext& context) override;
    // The pointer over the icon lights its label.
    int16_t pointerEnter() override { return fNext ? fNext->pointerEnter() : 0; }
    int16_t pointerLeave() override { return fNext ? fNext->pointerLeave() : 0; }
    int16_t getHitKind(int32_t) override { return 8; }

    AChronoEventFrag* fFragment;
    APictureObject* fPicture = nullptr;
};

class AChronoLabelRun : public ADataRun
{
public:
    explicit AChronoLabelRun(AChronoEventFrag* fragment);
    ~AChronoLabelRun() override;

    AFragment* fragment() override { return fFragment; }
    void prepare(ARenderer* renderer);
    void measure(ALineBuilder& builder) override;
    void draw(ARunDrawContext& context) override;
    int16_t pointerEnter() override;
    int16_t pointerLeave() override;

    const char* fText;
    int32_t fLength;
    AChronoEventFrag* fFragment;
    AFontObject* fFont = nullptr;
    AFontObject* fHoverFont = nullptr;
    uint32_t fColor = 0xFE000000;
    uint32_t fTextColor = 0;
    uint32_t fHoverColor = 0;
    int32_t fTextAscent = 0;
    ADisplayComponent* fView = nullptr;

private:
    void hover(bool on);
};

// The theme the reader chose (renderer property 1191); 0 or less is none.
int32_t chronoSelectedTheme(ARenderer* renderer);
