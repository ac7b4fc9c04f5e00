// Style sheets: fonts, colours, bitmaps and tab stops by number, made on first request
// from built-in defaults when the description leaves them out; tab-stop lists; and the
// application's table of sheets read from the style description file "vqstyles.xml".
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/core/bref.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "framework/components/fsorted.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/xml/xmlinput.h"

struct ATabStop
{
    ATabStop() = default;
    ATabStop(int32_t position, int16_t alignment, int16_t relation, int16_t percent)
        : fPosition(position), fAlignment(alignment), fValue(position), fPercent(percent), fRelation(relation)
    {
    }
    void scale(int32_t numerator, int32_t denominator);

    int32_t fPosition = 0;
    int16_t fAlignment = 0;
    int32_t fValue = 0;
    int16_t fPercent = 0;
    int16_t fRelation = 0;
};

class ATabStops : public ARefCounted
{
public:
    ATabStops(int32_t tabWidth, int16_t alignment, int16_t truncate, int32_t refWidth);
    ATabStops(const char* text, int16_t summed, int16_t truncate, int32_t refWidth);
    ATabStops(const ATabStops& other, int32_t numerator, int32_t denominator);

    void setUniform(int32_t tabWidth, int16_t alignment, int32_t refWidth);
    void parse(const char* text, int16_t summed, int32_t refWidth);
    void resolve();
    ATabStop stopAt(int32_t index) const;
    int32_t nextStopIndex(int32_t position, int32_t index) const;
    void scale(int32_t numerator, int32_t denominator);
    int16_t truncate() const { return fTruncate; }
    int32_t count() const { return fStops.count(); }

    ASortedArray<ATabStop> fStops;
    ATabStop fDefaultStop;
    int16_t fTruncate = 0;
    int32_t fRefWidth = 0;

private:
    int32_t lastPosition() const { return fStops.count() ? fStops[fStops.count() - 1].fPosition : 0; }
};

// MulDiv: the product in 64 bits, rounded to nearest; -1 for a zero denominator or a
// result that does not fit in 32 bits.
int32_t mulDivRound(int32_t value, int32_t numerator, int32_t denominator);

class AStyleSheet : public ARefCounted, public XML::Readable
{
public:
    AStyleSheet();
    AStyleSheet(const AStyleSheet& other);
    ~AStyleSheet() override;
    AStyleSheet& operator=(const AStyleSheet&) = delete;

    const char* elementName() const override { return "StyleSheet"; }
    void read(XML::Element& element) override;

    AFontObject* getFont(int32_t style, int16_t subStyle);
    APictureObject* getBitmap(int32_t number);
    // The bitmap numbers of the default marker picture in line lists and elsewhere; -1
    // stands for 4.
    int16_t fListMarker = -1;
    int16_t fOtherMarker = -1;
    uint32_t getColor(int32_t number);
    ATabStops* getTabStops(int32_t style);
    void setFont(int32_t key, const AFontSpec& spec);
    void setFont(int32_t key, const AFontSpec& spec, const AFontSizeRange& range);
    void setSubStyle(int16_t number, const AFontSpec& spec);
    // A sub-style may also colour its text over the colour of the text's kind (a menu's
    // greyed entries); false when it gives no colour.
    void setSubStyleColor(int16_t number, uint32_t color);
    bool subStyleColor(int16_t number, uint32_t& color) const;
    void setBitmap(int32_t number, const APictureSpec& spec);
    void setColor(int32_t number, uint32_t color);
    void setTabStops(int32_t style, int32_t tabWidth, int16_t alignment, int16_t truncate, int32_t refWidth);
    void setTabStops(int32_t style, const char* text, int16_t summed, int16_t truncate, int32_t refWidth);
    void changeSizes(int16_t step);
    void collectFontKeys(std::map<int32_t, int32_t>& keys) const;
    void collectSubStyleKeys(std::map<int32_t, int32_t>& keys) const;
    void collectColorKeys(std::map<int32_t, int32_t>& keys) const;
    int32_t changeCount() const { return fChangeCount; }

    // Wraps around in 32 bits: a text's codes and a style file may name styles and sub-styles
    // at the ends of their ranges.
    static int32_t fontKey(int32_t style, int16_t subStyle)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(style) + static_cast<uint32_t>(subStyle) * 65536u);
    }

    AString fName;
    std::map<int32_t, AFontObject*> fFonts;
    std::map<int32_t, AFontSpec> fSubStyles;
    std::map<int32_t, uint32_t> fSubStyleColors;
    std::map<int32_t, APictureObject*> fBitmaps;
    std::map<int32_t, uint32_t> fColors;
    std::map<int32_t, ATabStops*> fTabStops;
    int32_t fChangeCount = 0;
    int16_t fTrueType = 0;
    int16_t fSizeAdjust = 0;
    int16_t fNoAdjust = 0;
    int16_t fTextBitmapKind = -1;
    int16_t fListBitmapKind = -1;
};

class AStyleSheetTable
{
public:
    virtual ~AStyleSheetTable();
    virtual AStyleSheet* getStyleSheet(int32_t number) = 0;

    std::map<int32_t, AStyleSheet*> fSheets;
};

class JqStyles : public XML::Readable, public AStyleSheetTable
{
public:
    JqStyles(const APath& path, int16_t sizeAdjust);
    ~JqStyles() override;

    const char* elementName() const override { return "JqStyles"; }
    void read(XML::Element& element) override;
    AStyleSheet* getStyleSheet(int32_t number) override;

    void read(const APath& path, int16_t sizeAdjust);
    void addStyleSheet(int32_t number, AStyleSheet* sheet);
    void releaseStyleSheets();
    APath resourceFolder() const { return fResourceFolder; }
    void setResourceFolder(const APath& folder) { fResourceFolder = folder; }

    // Where the application finds "vqstyles.xml": the user's configuration folder when it
    // holds one, else the program's installation; never the current folder.
    static APath descriptionPath();
    // The installation's own "vqstyles.xml", beside the program.
    static APath installationPath();

    APath fPath;
    APath fResourceFolder;
    // The last reading stopped at a fault of the XML (a file cut short, or none at all).
    bool fCutShort = false;
    int16_t fSizeAdjust = 0;
    // Readings done, for callers that check the re-reading rule.
    int32_t fReadCount = 0;
};

class ATabStopsReader : public XML::Readable
{
public:
    const char* elementName() const override { return "TabStops"; }
    void read(XML::Element& element) override;

    char fText[128] = {};
};

// The number range of a "Prefix": base '0' one decimal number; a letter base the first
// and, for a three-character text, the third character.
void parsePrefixRange(const char* text, char base, int32_t& first, int32_t& last);
