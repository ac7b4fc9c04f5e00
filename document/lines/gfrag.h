// Fragments: the pieces a segment's markup is cut into (paragraph starts, text runs,
// pictures, note marks, zones), each knowing the text it shows, its link and how to turn
// itself into the data runs of the line layout. Also the paragraph text style.
#pragma once

#include <cstdint>

#include "base/core/bref.h"
#include "base/strings/bstring.h"

class ASegment;
class ADataRun;
class ADocModelBase;
class AExportWriter;
struct AExportContext;

// The paragraph attributes that the markup sets: alignment and marks in the low byte,
// single switches above; a letter and a number.
class ATextStyle
{
public:
    ATextStyle() = default;
    ATextStyle(uint16_t flags, int16_t letter) : fFlags(flags), fLetter(letter) {}

    // Fills in what this style leaves unset from the other.
    void mergeFrom(const ATextStyle& other);

    uint16_t fFlags = 0;
    int16_t fLetter = 0;
    int16_t fNumber = 0;
};

// ORs the bits in when the low 16 bits of on are not 0, else clears them.
void setFlagBits(uint16_t& flags, uint16_t bits, int32_t on);

// A style code of the markup text: a lead byte that carries the byte after it.
inline bool isStyleCode(unsigned char c)
{
    return c >= 14 && c <= 31;
}

class AFragment
{
public:
    AFragment(ASegment* segment, AFragment* previous, const ARange& display, uint16_t flags,
              const ARange& link, uint16_t linkKind);
    virtual ~AFragment() = default;
    AFragment(const AFragment&) = delete;
    AFragment& operator=(const AFragment&) = delete;

    // The run after the previous one (null: the first), or null when there is no more;
    // justified, blanks become runs of their own.
    virtual ADataRun* nextRun(ADataRun* previous, bool justified);
    virtual class AFragmentStyle* makeStyle();
    virtual AFragment* split(int32_t position);
    virtual void wordRange(ARange& out, int32_t position, ADocModelBase* model);
    // The stretch around offset that holds no style code, within [fStart, fEnd): empty at
    // the offset when a code or the byte it carries is there, or outside the fragment.
    // scan, at or before the offset, is a character's start the walk begins from, and the
    // stretch then begins no earlier (one past the offset: the walk begins at fStart); it
    // is left at the stretch's end, so that a walk along the fragment reads each byte once.
    virtual void runRange(ARange& out, int32_t offset, int32_t& scan);
    virtual int32_t nextOffset(int32_t offset) { return offset + 1; }
    virtual int32_t previousOffset(int32_t offset) { return offset - 1; }
    int32_t nextPosition(int32_t position) { return nextOffset(position); }
    int32_t previousPosition(int32_t position) { return previousOffset(position); }
    virtual void text(AString& out, const ARange& range);
    virtual bool isObject() const { return false; }
    virtual int32_t query() { return 0; }
    // Only a table fragment is a table.
    virtual bool isTable() const { return false; }
    virtual void exportTo(AExportWriter& writer, const ARange& range, const AExportContext& context);
    // The segment's text of [fStart, fEnd).
    virtual void ownText(AString& out);
    virtual void linkText(AString& out);
    virtual void extentText(AString& out);

    void displayText(AString& out) { ownText(out); }

    int16_t setFlag1(int16_t on);
    int16_t setFlag2(int16_t on);
    // Gives the part from position on to fragment, linked after this one; answers the old
    // next.
    AFragment* linkAfter(AFragment* fragment, int32_t position);
    // Deletes every fragment after the given one.
    static void truncateAfter(AFragment* fragment);

    uint16_t linkKind() const { return static_cast<uint16_t>(fLinkKind & 0x0FFF); }

    int32_t fLinkStart;
    int32_t fLinkEnd;
    AString fText;
    ASegment* fSegment;
    AFragment* fNext = nullptr;
    AFragment* fPrevious;
    int32_t fStart;
    int32_t fEnd;
    uint16_t fLinkKind;
    uint16_t fFlags;
    int16_t fVariant = 0;
    // The colour number of the runs' background; 0 for none.
    int16_t fBackStyle = 0;
};

class ATextFragment : public AFragment
{
public:
    ATextFragment(ASegment* segment, AFragment* previous, const ARange& display, uint16_t flags,
                  const ARange& link, uint16_t linkKind, int16_t style, int16_t subStyle);

    ADataRun* nextRun(ADataRun* previous, bool justified) override;
    // Once the characters are laid out: one run over the model's substitute text for them,
    // or null.
    ADataRun* substituteRun();
    AFragment* split(int32_t position) override;
    void wordRange(ARange& out, int32_t position, ADocModelBase* model) override;
    void text(AString& out, const ARange& range) override;
    void exportTo(AExportWriter& writer, const ARange& range, const AExportContext& context) override;

    int16_t fStyle;
    int16_t fSubStyle;
    // The characters the model's substitute text is keyed by: the fragment as parsed, whose
    // last piece shows the substitute once a highlight splits it.
    int32_t fKeyStart;
    int32_t fKeyEnd;
    // The model's substitute text for the characters, kept while runs point into it.
    AString fSubstitute;
};

class AParagraphFragment : public AFragment
{
public:
    AParagraphFragment(ASegment* segment, AFragment* previous, int32_t position, const ARange& link,
                       uint16_t linkKind);

    AFragmentStyle* makeStyle() override;
    void text(AString& out, const ARange& range) override;
    void exportTo(AExportWriter& writer, const ARange& range, const AExportContext& context) override;

    ATextStyle fTextStyle;
};

class APictureFragment : public AFragment
{
public:
    APictureFragment(ASegment* segment, AFragment* previous, const ARange& display, const ARange& link,
                     uint16_t linkKind, int16_t number, uint16_t pictureFlags);

    ADataRun* nextRun(ADataRun* previous, bool justified) override;
    bool isObject() const override { return true; }
    void exportTo(AExportWriter& writer, const ARange& range, const AExportContext& context) override;

    int16_t fPicture;
    uint16_t fPictureFlags;
};

class ANoteFragment : public APictureFragment
{
public:
    ANoteFragment(ASegment* segment, AFragment* previous, int32_t position, const AString& note);

    void ownText(AString& out) override { out = ""; }
    void linkText(AString& out) override { out = fNote; }
    void extentText(AString& out) override { out = fNote; }
    void exportTo(AExportWriter& writer, const ARange& range, const AExportContext& context) override;

    AString fNote;
};

class AZoneFragment : public AFragment
{
public:
    AZoneFragment(ASegment* segment, AFragment* previous, const ARange& display, const ARange& link,
                  uint16_t linkKind, int32_t left, int32_t top, int32_t right, int32_t bottom);

    int32_t fLeft, fTop, fRight, fBottom;
};

// A paragraph's style handed to the line layout, with the fragment it came from (its
// segment held).
class AFragmentStyle : public ARefCounted
{
public:
    AFragmentStyle(const ATextStyle& style, AFragment* fragment);
    ~AFragmentStyle() override;

    ATextStyle fStyle;
    AFragment* fFragment;
};

// Holds a fragment and keeps its segment alive.
class AFragmentRef
{
public:
    AFragmentRef() = default;
    explicit AFragmentRef(AFragment* fragment) { set(fragment); }
    AFragmentRef(const AFragmentRef& other) { set(other.fFragment); }
    AFragmentRef& operator=(const AFragmentRef& other)
    {
        if (this != &other)
            set(other.fFragment);
        return *this;
    }
    ~AFragmentRef() { clear(); }

    void set(AFragment* fragment);
    void clear();
    AFragment* get() const { return fFragment; }

private:
    AFragment* fFragment = nullptr;
};
