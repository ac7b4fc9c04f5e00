// Paragraph parsers (a text cut at line ends, or numbered lines) and the fragment parser
// of the inline markup: style codes after a delimiter, groups in braces for links,
// buttons and pictures, escapes, two-byte characters and inline tags handed to a maker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/core/bref.h"
#include "base/core/brefhold.h"
#include "base/errors/berror.h"
#include "base/strings/bstring.h"

class ADocModelBase;
class ASegment;
class AFragment;
class AParagraphFragment;
class AReader;
class ALineSource;
class AHiliteSet;
class ARangeHilite;
class AAnnotationList;
class AWordHilite;
class ATraceStream;

class AParser : public ARefCounted
{
public:
    virtual ASegment* parse(ADocModelBase* model, int32_t key, int16_t backUp) = 0;
    virtual int32_t textLength() = 0;
};

class ATextParser : public AParser
{
public:
    explicit ATextParser(AReader* reader);
    ~ATextParser() override;
    ASegment* parse(ADocModelBase* model, int32_t key, int16_t backUp) override;
    int32_t textLength() override;

    ARef<AReader> fReader; // retained for the parser's life
};

class ALineSourceParser : public AParser
{
public:
    explicit ALineSourceParser(ALineSource* source);
    ~ALineSourceParser() override;
    ASegment* parse(ADocModelBase* model, int32_t index, int16_t backUp) override;
    int32_t textLength() override { return fCount; }

    ALineSource* fSource;
    int32_t fCount;
};

// The panes' name for the parser over a feeder's rows.
using AFeederParser = ALineSourceParser;

class AParserError : public AThrowableError
{
public:
    AParserError() = default;
    explicit AParserError(const char* message) : fMessage(message) {}
    void print(ATraceStream& stream) const override;
    [[noreturn]] void raise() const override;
    const char* className() const override { return "AParserError"; }
    void setActive() override;
    void clearActive() override;

    AString fMessage;
    static int16_t sActive;
};

// One partial match of a multi-word expression: where the words matched so far end, and
// the style and link in force there.
struct AWordMatchRecord
{
    const char* position;
    size_t cursor;
    int16_t complete;
    int16_t style, subStyle, variant;
    uint16_t linkKind;
    int32_t linkStart, linkEnd;
    AFragment* last;
};

class AFragContext;

class AFragMaker : public ARefCounted
{
public:
    // The fragment of the inline element whose text is [bodyStart, bodyEnd) of the text
    // being parsed: this maker's create with the offsets and the context's link.
    virtual AFragment* makeFragment(AFragContext& context, const char* bodyStart, const char* bodyEnd);
    AFragment* makeFromTag(AFragContext& context, const char* bodyStart, const char* bodyEnd)
    {
        return makeFragment(context, bodyStart, bodyEnd);
    }
    virtual AFragment* create(ASegment* segment, AFragment* previous, const ARange& body, int32_t zero,
                              const ARange& link, uint16_t linkKind) = 0;
};

class AFragBuilder : public ARefCounted
{
public:
    ~AFragBuilder() override;
    virtual AFragment* makeFragments(ASegment* segment) = 0;
    void setFragmentMaker(AFragMaker* maker);

    AFragMaker* fMaker = nullptr;
};

// The state of one makeFragments call.
class AFragContext
{
public:
    explicit AFragContext(ASegment* segment);
    ~AFragContext();
    AFragContext(const AFragContext&) = delete;
    AFragContext& operator=(const AFragContext&) = delete;

    void appendFragment(AFragment* fragment);
    void appendParagraph(AParagraphFragment* paragraph);
    void advanceHighlightRange();
    // The text pointer of the next note inside [from, to), or null.
    const char* nextAnnotationPointer(const char* from, const char* to);
    // The unescaped searches of the markup, sharing one budget per parse: a multiple of
    // the text's length, so that markup which sends every byte on a search over the rest
    // of its paragraph finds nothing more instead of taking quadratic time.
    const char* find(const char* from, const char* to, char ch, bool atDepth0);
    bool spend(int64_t bytes);
    int32_t offset(const char* p) const { return static_cast<int32_t>(p - fTextStart); }
    ARange link() const { return ARange{fLinkStart, fLinkEnd}; }

    ASegment* fSegment;
    const char* fTextStart;
    const char* fTextEnd;
    AFragment* fFirst = nullptr;
    AFragment* fLast = nullptr;
    AParagraphFragment* fParagraph = nullptr;
    int16_t fStyle = 0;
    int16_t fSubStyle = 0;
    int16_t fVariant = 0;
    uint16_t fLinkKind = 0;
    int32_t fLinkStart = 0;
    int32_t fLinkEnd = 0;
    AWordHilite* fWordHilite = nullptr;
    const char* fMatchStart = nullptr;
    const char* fMatchEnd = nullptr;
    AFragment* fMatchFragment = nullptr;
    std::string fWords;
    int16_t fBetweenWords = 1;
    int16_t fWordMayMatch = 1;
    std::vector<AWordMatchRecord> fPending;   // oldest first
    std::vector<AWordMatchRecord> fCompleted; // the head (moved last) at the back
    ARangeHilite* fRangeHilite = nullptr;
    const char* fRangeStart = nullptr;
    const char* fRangeEnd = nullptr;
    int32_t fRangeIndex = -1;
    AAnnotationList* fAnnotations = nullptr;
    int64_t fSearchBudget = 0;
    const char* fRestartRunStart = nullptr;
    const char* fRestartPosition = nullptr;
};

class AFragParser : public AFragBuilder
{
public:
    explicit AFragParser(char delimiter) : fDelimiter(delimiter) {}

    AFragment* makeFragments(ASegment* segment) override;
    virtual const char* parseData(AFragContext& c, const char* from, const char* to);
    virtual const char* parseGroup(AFragContext& c, const char* p, const char* to);
    virtual const char* parsePicture(AFragContext& c, const char* p, const char* to, char s1, char s2);
    virtual const char* parseLines(AFragContext& c, const char* from, const char* to);
    virtual const char* parseRun(AFragContext& c, const char* from, const char* to);
    virtual const char* parseButtonCode(AFragContext& c, const char* p, const char* to);
    virtual const char* parseFolderCode(AFragContext& c, const char* p, const char* to);
    virtual const char* parseAnnotatedRun(AFragContext& c, const char* from, const char* to, int16_t inRange);
    virtual void emitAnnotations(AFragContext& c, int32_t position);
    virtual const char* scanText(AFragContext& c, const char* from, const char* to, int16_t inRange);
    virtual const char* parseCode(AFragContext& c, const char* p, const char* to, bool* newParagraph);
    virtual const char* parseAtCode(AFragContext& c, const char* p, const char* to);
    virtual const char* parseInlineTag(AFragContext& c, const char* p, const char* to);
    virtual void startParagraph(AFragContext& c, const char* p);
    virtual void clearLink(AFragContext& c);
    virtual void beginButton(AFragContext& c, const char* content, const char* nameEnd, const char* name);
    virtual void beginGroupLink(AFragContext& c, char letter, const char* content, const char* close,
                                const char* nameEnd, const char* name);
    virtual void emitText(AFragContext& c, const char* from, const char* to, int16_t highlighted);
    virtual void emitPicture(AFragContext& c, const char* from, const char* to, int16_t number,
                             uint16_t flags);
    virtual void emitEmptyText(AFragContext& c, const char* p);
    virtual void prepareRun(AFragContext& c, const char* from, const char* to);
    virtual void closeHighlight(AFragContext& c, const char* from, const char* to);
    virtual int16_t classifyCode(unsigned char c) const;
    virtual int16_t classifyAtCode(unsigned char c) const;
    // The numbers of the style, sub-style and letter codes.
    virtual int16_t digitValue(unsigned char c) const { return static_cast<int16_t>(c - '0'); }
    virtual int16_t upperValue(unsigned char c) const { return static_cast<int16_t>(c - 'A'); }
    virtual int16_t lowerValue(unsigned char c) const { return static_cast<int16_t>(c - 'a'); }
    virtual uint16_t flagOfChar(unsigned char c) const;

    // The searches of the markup, bounded by to; null when nothing matches.
    static bool isMarkupEscapeLead(unsigned char c) { return c == '\\' || (c >= 14 && c <= 31); }
    static const char* findUnescaped(const char* from, const char* to, char c);
    static const char* findUnescapedAtDepth0(const char* from, const char* to, char c);

    char fDelimiter;

    bool matchWord(AFragContext& c, const char* from, const char* to, bool final);
    void finishMatch(AFragContext& c);

private:
    int16_t itemState(AFragContext& c, const char* content, bool enclosing);
    void setParagraphFlags(AFragContext& c, uint16_t flags);
};

// List rows: a display text, '#' and a target that is linked but not shown.
class ALineFragParser : public AFragParser
{
public:
    explicit ALineFragParser(char delimiter) : AFragParser(delimiter) {}
    const char* parseData(AFragContext& c, const char* from, const char* to) override;
};

// List rows whose target may follow a '<' or '>' mark instead of '#'.
class AMarkFragParser : public AFragParser
{
public:
    explicit AMarkFragParser(char delimiter) : AFragParser(delimiter) {}
    const char* parseData(AFragContext& c, const char* from, const char* to) override;
};

// Clickable zones of an image: "left,top,width,height[,kind]#target", one zone a segment.
class AZoneFragParser : public AFragParser
{
public:
    explicit AZoneFragParser(char delimiter) : AFragParser(delimiter) {}
    const char* parseData(AFragContext& c, const char* from, const char* to) override;
    void startParagraph(AFragContext&, const char*) override {}
    virtual uint16_t zoneLinkKind(int16_t number);
};
