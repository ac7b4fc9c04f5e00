/*
 * Splits a source into segments and turns the markup of one segment into a chain of fragments for
 * layout. The paragraph parsers cut the segments; makeFragments then walks one segment's text with
 * an AFragContext, which carries the current style, link, highlight range and word-match state
 * through all the steps. parseData hands groups to parseGroup, which recurses into parseData for
 * labels, and hands plain stretches through parseLines, parseRun and parseAnnotatedRun down to
 * scanText, which calls parseCode at a delimiter. The parsing steps take pointers into the
 * segment's text and answer where to resume, so that text must not change while a context lives.
 */
#include "document/model/gparser.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/errors/trace.h"
#include "document/lines/gexpand.h"
#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/greader.h"
#include "document/views/gtext.h"
#include "search/filters/rkfilter.h"

namespace {

// Deeper nesting of groups in labels than this is not markup any writer makes; the rest
// of such a run is dropped rather than recursing without bound.
constexpr int32_t kMaxGroupDepth = 64;

bool isLineEnd(int32_t c)
{
    return c == 13 || c == 10;
}

// The run-time library's atoi over [p, to), as a signed 16-bit value.
int16_t numberAt(const char* p, const char* to)
{
    // Skips blanks and the control characters 9 to 13 (tab to carriage return), as atoi does.
    while (p < to && (*p == ' ' || (*p >= 9 && *p <= 13)))
        ++p;
    bool negative = false;
    if (p < to && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    int64_t value = 0;
    while (p < to && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        // Clamping after each digit keeps the 64-bit value from overflowing however long the
        // number is. The cast below still keeps just the low 16 bits, so "70000" gives 4464.
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF;
    }
    return static_cast<int16_t>(negative ? -value : value);
}

// One count for all contexts, so a segment parsed while another is still in progress adds to the
// same depth.
int32_t gFragDepth = 0;

// Counts one level for the lifetime of a parseGroup call. The destructor takes it off on each of
// that method's returns and also when an exception passes through, so a failed parse leaves the
// count as it found it.
class ADepthGuard
{
public:
    ADepthGuard() { ++gFragDepth; }
    ~ADepthGuard() { --gFragDepth; }
    ADepthGuard(const ADepthGuard&) = delete;
    ADepthGuard& operator=(const ADepthGuard&) = delete;
};

} // namespace

// ----------------------------------------------------------------------- paragraph parsers

ATextParser::ATextParser(AReader* reader) : fReader(reader) {}

ATextParser::~ATextParser() = default;

int32_t ATextParser::textLength()
{
    if (!fReader)
        assertFailed("gparser", 165);
    return fReader->fLength;
}

// Cuts the paragraph that starts at position, or with backUp the one that contains it, up to and
// including its line end character. In "ab", 13, 10, "cd", position 0 gives [0, 3), position 3
// gives [3, 4), the line feed alone, and position 5 with backUp gives [4, 6). A position outside
// the text gives null.
ASegment* ATextParser::parse(ADocModelBase* model, int32_t position, int16_t backUp)
{
    if (!fReader)
        assertFailed("gparser", 144);
    // Held until the return, so the length and the characters are read under one lock.
    AReaderLock lock(fReader.get(), 0);
    const int32_t length = textLength();
    if (position < 0 || position >= length)
        return nullptr;
    int32_t start = position;
    if (position > 0 && backUp) {
        start = 0;
        // The search begins one character before position: a position just after a line end is
        // already a start and stays where it is, and a position on a line end belongs to the
        // paragraph that this character closes.
        for (int32_t i = position - 1; i >= 0; --i) {
            if (isLineEnd(fReader->getChar(i))) {
                start = i + 1;
                break;
            }
        }
    }
    int32_t end = length;
    for (int32_t i = start; i < length; ++i) {
        if (isLineEnd(fReader->getChar(i))) {
            end = i + 1;
            break;
        }
    }
    const AString text = fReader->getText(start, end - start);
    return new ASegment(model, ARange{start, end}, text);
}

ALineSourceParser::ALineSourceParser(ALineSource* source) : fSource(source), fCount(0)
{
    ARefCounted::addRef(fSource);
    // The count is taken once here. Rows the source gains later are not reached by parse, and with
    // a null source the count is 0, so parse answers null.
    if (fSource)
        fCount = fSource->lineCount();
}

ALineSourceParser::~ALineSourceParser()
{
    ARefCounted::release(fSource);
}

ASegment* ALineSourceParser::parse(ADocModelBase* model, int32_t index, int16_t)
{
    if (index < 0 || index > fCount - 1)
        return nullptr;
    if (!fSource)
        assertFailed("gparser", 382);
    // The selection is asked when the row is parsed, and the text obtained for it is fixed in the
    // segment. A row must be parsed again to take up a changed selection.
    const int16_t selected = model && model->isItemSelected(index) ? 1 : 0;
    AString text;
    fSource->lineText(text, index, selected);
    // A row takes exactly one key whatever the length of its text, so keys here are row indexes
    // and not character offsets.
    return new ARowSegment(model, ARange{index, index + 1}, text);
}

// ----------------------------------------------------------------------- AParserError

int16_t AParserError::sActive = 0;

namespace {
// Holds the error while it is reported and raised, so that what the handlers receive does not
// depend on the lifetime of the object raise was called on. A later raise overwrites it.
AParserError gRaisedParserError;
}

void AParserError::print(ATraceStream& stream) const
{
    if (stream.isNull())
        return;
    stream << fMessage.text() << "\n";
}

// Does not return to its caller. A non-zero answer from reportError skips raiseError, and if
// raiseError comes back the throw at the end still leaves the method.
void AParserError::raise() const
{
    gRaisedParserError.fMessage = fMessage;
    gRaisedParserError.fFile = fFile;
    gRaisedParserError.fLine = fLine;
    if (reportError(gRaisedParserError) == 0)
        raiseError(gRaisedParserError);
    throw AError(fFile, fLine);
}

void AParserError::setActive()
{
    // Set before the base class is told and cleared after it in clearActive, so the flag covers
    // the whole time in which the base counts the error as active.
    sActive = 1;
    AThrowableError::setActive();
}

void AParserError::clearActive()
{
    AThrowableError::clearActive();
    sActive = 0;
}

// ----------------------------------------------------------------------- builders, makers

AFragBuilder::~AFragBuilder()
{
    ARefCounted::release(fMaker);
}

void AFragBuilder::setFragmentMaker(AFragMaker* maker)
{
    if (maker == fMaker)
        return;
    // The new maker is referenced before the old one is released, in case the old one holds the
    // last other reference to it.
    ARefCounted::addRef(maker);
    ARefCounted::release(fMaker);
    fMaker = maker;
}

// Passes the chain's last fragment as predecessor but does not move fLast. The caller has to hand
// the result to appendFragment, as parseInlineTag does.
AFragment* AFragMaker::makeFragment(AFragContext& context, const char* bodyStart, const char* bodyEnd)
{
    return create(context.fSegment, context.fLast, ARange{context.offset(bodyStart), context.offset(bodyEnd)},
                  0, context.link(), context.fLinkKind);
}

// ----------------------------------------------------------------------- AFragContext

AFragContext::AFragContext(ASegment* segment) : fSegment(segment)
{
    if (!segment)
        assertFailed("gparser", 423);
    fTextStart = segment->fText.text();
    fTextEnd = fTextStart + segment->textLength();
    // A limit on the characters all searches in this segment may look at together, so that nested
    // unclosed codes cannot make the work grow with the square of the length. A segment of 100
    // bytes gets 7296. Once it is used up, find answers null and codes are treated as unclosed.
    fSearchBudget = 32 * static_cast<int64_t>(segment->textLength()) + 4096;
    // The context holds its own references to the highlights and notes until its destructor, so a
    // change of the set during the parse does not take them away.
    if (AHiliteSet* set = segment->hiliteSet()) {
        fRangeHilite = set->fRangeHilite;
        ARefCounted::addRef(fRangeHilite);
        fWordHilite = set->fWordHilite;
        ARefCounted::addRef(fWordHilite);
    }
    fAnnotations = segment->annotations();
    ARefCounted::addRef(fAnnotations);
    // Gives fRangeStart and fRangeEnd their first values, which parseRun compares with before it
    // would advance them itself.
    advanceHighlightRange();
}

AFragContext::~AFragContext()
{
    ARefCounted::release(fWordHilite);
    ARefCounted::release(fRangeHilite);
    ARefCounted::release(fAnnotations);
}

// Does no linking: a fragment was already given fLast as predecessor when it was built. This moves
// the ends of the chain on, so it has to run before the next fragment is built. The variant is
// stamped here, so a variant code acts on fragments appended after it.
void AFragContext::appendFragment(AFragment* fragment)
{
    if (!fragment)
        return;
    if (!fFirst)
        fFirst = fragment;
    fLast = fragment;
    fragment->fVariant = fVariant;
}

void AFragContext::appendParagraph(AParagraphFragment* paragraph)
{
    if (!paragraph)
        return;
    if (!fFirst)
        fFirst = paragraph;
    fLast = paragraph;
    // From here on the paragraph codes write their flags, letter and number into this fragment.
    fParagraph = paragraph;
}

// Moves to the next highlight range, as pointers into the text. Without range highlighting or a
// model the whole text is one range, which lets word highlighting work everywhere in it.
void AFragContext::advanceHighlightRange()
{
    if (!fRangeHilite || !fSegment->fModel) {
        fRangeStart = fTextStart;
        fRangeEnd = fTextEnd;
        return;
    }
    if (fRangeEnd == fTextEnd)
        return;
    const std::vector<ARange>& pairs = fRangeHilite->fRanges;
    if (fRangeIndex == -1) {
        // The first call looks up the first range that ends above the segment's first key; later
        // calls just step on. With ranges [10, 20) and [40, 50) and a segment starting at key 20,
        // the first is passed over, because its end is exclusive, and index 1 is chosen.
        const int32_t key = fSegment->sourceOffset(fRangeEnd ? offset(fRangeEnd) : 0);
        fRangeIndex =
            static_cast<int32_t>(std::upper_bound(pairs.begin(), pairs.end(), key,
                                                  [](int32_t k, const ARange& r) { return k < r.end; }) -
                                 pairs.begin());
    } else {
        ++fRangeIndex;
    }
    if (fRangeIndex >= static_cast<int32_t>(pairs.size())) {
        // An empty range at the end of the text: the remaining text lies before it and so counts
        // as outside, and parseRun has no reason to advance again.
        fRangeStart = fRangeEnd = fTextEnd;
        return;
    }
    // Clamps a source key to this segment, so a range that begins in an earlier paragraph starts
    // at the text start and one that runs on into a later paragraph stops at the text end.
    auto map = [&](int32_t key) {
        if (key < fSegment->fStart)
            return fTextStart;
        if (key >= fSegment->fEnd)
            return fTextEnd;
        const int32_t index = fSegment->indexOfSourceOffset(key);
        return index < 0 ? fTextStart : fTextStart + std::min<int32_t>(index, offset(fTextEnd));
    };
    fRangeStart = map(pairs[fRangeIndex].start);
    fRangeEnd = map(pairs[fRangeIndex].end);
    if (fRangeEnd < fRangeStart)
        fRangeEnd = fRangeStart;
}

// Searches within the remaining budget and charges for the characters looked at, up to and
// including the hit. Null therefore means either that the character is absent or that the budget
// ran out, and callers treat both alike.
const char* AFragContext::find(const char* from, const char* to, char ch, bool atDepth0)
{
    if (from >= to || fSearchBudget <= 0)
        return nullptr;
    if (to - from > fSearchBudget)
        to = from + fSearchBudget;
    const char* found = atDepth0 ? AFragParser::findUnescapedAtDepth0(from, to, ch)
                                 : AFragParser::findUnescaped(from, to, ch);
    fSearchBudget -= (found ? found + 1 : to) - from;
    return found;
}

bool AFragContext::spend(int64_t bytes)
{
    // The budget may go below zero here; find then refuses at once.
    fSearchBudget -= bytes;
    return fSearchBudget >= 0;
}

// Finds the first note in [from, to) and leaves the list's cursor on it, which emitAnnotations and
// nextEntry in the callers rely on.
const char* AFragContext::nextAnnotationPointer(const char* from, const char* to)
{
    if (!fAnnotations || fAnnotations->isEmpty())
        return nullptr;
    // Notes behind the next group opening are left alone: they are found when the text of that
    // group, or the text after it, is scanned.
    const char* cut = find(from, to, '{', false);
    if (!cut)
        cut = to;
    const int32_t base = fSegment->fStart;
    if (!fAnnotations->gotoFirstInRange(ARange{base + offset(from), base + offset(cut)}))
        return nullptr;
    const int32_t key = fAnnotations->currentOffset();
    if (key < fSegment->fStart || key >= fSegment->fEnd)
        return nullptr;
    const int32_t index = fSegment->indexOfSourceOffset(key);
    return index >= 0 && index <= offset(fTextEnd) ? fTextStart + index : nullptr;
}

// ----------------------------------------------------------------------- searches

const char* AFragParser::findUnescaped(const char* from, const char* to, char c)
{
    for (const char* p = from; p < to; ++p) {
        if (isMarkupEscapeLead(static_cast<unsigned char>(*p))) {
            // The byte after an escape lead is passed over together with it, so an escaped
            // delimiter or brace is not taken for a real one.
            ++p;
            continue;
        }
        if (*p == c)
            return p;
    }
    return nullptr;
}

const char* AFragParser::findUnescapedAtDepth0(const char* from, const char* to, char c)
{
    int32_t depth = 0;
    for (const char* p = from; p < to; ++p) {
        if (isMarkupEscapeLead(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        // Tested before the depth changes, so a search for '}' finds the brace that closes the
        // current level. A search for '#' in "a{b#c}d#e" skips the one inside the group and
        // answers index 7.
        if (*p == c && depth == 0)
            return p;
        if (*p == '{')
            ++depth;
        else if (*p == '}')
            --depth;
    }
    return nullptr;
}

// ----------------------------------------------------------------------- the fragment parser

AFragment* AFragParser::makeFragments(ASegment* segment)
{
    if (!segment)
        assertFailed("gparser", 792);
    AFragContext c(segment);
    try {
        // The first paragraph exists before any code is read, so paragraph codes have a target. An
        // empty segment also gives a chain of one paragraph fragment.
        startParagraph(c, c.fTextStart);
        parseData(c, c.fTextStart, c.fTextEnd);
    } catch (...) {
        // No chain leaves a failed parse: what was made goes with it.
        if (c.fFirst) {
            AFragment::truncateAfter(c.fFirst);
            delete c.fFirst;
        }
        throw;
    }
    return c.fFirst;
}

// Walks mixed text and groups up to a limit. A '}' met here shows nothing; it may be the end of an
// expandable button, since parseGroup resumes right after the '#' of such a button and leaves its
// content and brace to this loop.
const char* AFragParser::parseData(AFragContext& c, const char* from, const char* to)
{
    while (from < to) {
        const char* next;
        if (*from == '{')
            next = parseGroup(c, from + 1, to);
        else if (*from == '}')
            next = from + 1;
        else
            next = parseLines(c, from, to);
        // Goes on by at least one byte even when a step consumed nothing, so the loop ends on any
        // markup, and does not pass the limit of the enclosing group.
        from = next > from ? std::min(next, to) : from + 1;
    }
    return from;
}

const char* AFragParser::parseLines(AFragContext& c, const char* from, const char* to)
{
    while (from < to && *from != '{' && *from != '}') {
        if (isLineEnd(static_cast<unsigned char>(*from))) {
            ++from;
            // The line end itself gets no fragment. When it is the last byte of the text,
            // startParagraph declines, so "ab" with its line end gives one paragraph and not an
            // empty second one.
            startParagraph(c, from);
            continue;
        }
        const char* next = parseRun(c, from, to);
        from = next > from ? std::min(next, to) : from + 1;
    }
    return from;
}

const char* AFragParser::parseRun(AFragContext& c, const char* from, const char* to)
{
    // Several ranges may lie behind the read position, for instance when a group's hidden part was
    // jumped over. The loop ends because advancing past the last range sets the end to the end of
    // the text.
    while (from >= c.fRangeEnd && c.fRangeEnd != c.fTextEnd)
        c.advanceHighlightRange();
    // The run is cut at the next range edge, so that one flag holds for all of it. With a range at
    // offsets 5 to 9, a run from 2 to 20 is scanned as [2, 5) outside, [5, 9) inside and then the
    // rest, through repeated calls from parseLines.
    const int16_t inRange = c.fRangeStart <= from && from < c.fRangeEnd ? 1 : 0;
    if (from < c.fRangeStart)
        to = std::min(to, c.fRangeStart);
    else if (from < c.fRangeEnd)
        to = std::min(to, c.fRangeEnd);
    return parseAnnotatedRun(c, from, to, inRange);
}

const char* AFragParser::parseAnnotatedRun(AFragContext& c, const char* from, const char* to, int16_t inRange)
{
    if (!c.fSegment->hasTable() && c.fAnnotations) {
        const char* m = c.nextAnnotationPointer(from, to);
        // Text up to a note is scanned first, then the note's fragments are appended, which puts
        // them at their place in the chain. The loop also stops when the next note lies before the
        // read position or at the end of the run.
        while (m && from <= m && m < to) {
            from = scanText(c, from, m, inRange);
            emitAnnotations(c, c.offset(from));
            const int32_t key = c.fAnnotations->nextEntry();
            if (key < 0)
                m = nullptr;
            else if (key >= c.fSegment->fStart && key < c.fSegment->fEnd)
                m = c.fTextStart + c.fSegment->indexOfSourceOffset(key);
            else
                m = c.fTextEnd;
        }
    }
    return scanText(c, from, to, inRange);
}

// Appends one note fragment for each id of the entry under the list's cursor, all at the same
// position. With a comma as separator, "12,15" and "12,,15" both give two fragments, as empty
// pieces are skipped.
void AFragParser::emitAnnotations(AFragContext& c, int32_t position)
{
    AString text("");
    AString separators("");
    if (c.fAnnotations) {
        text = c.fAnnotations->currentIdText();
        separators = c.fAnnotations->idSeparators();
    }
    const char* p = text.text();
    const char* end = p + text.length();
    while (p < end) {
        size_t n = std::strcspn(p, separators.text());
        if (p + n > end)
            n = static_cast<size_t>(end - p);
        if (n > 0) {
            auto* note =
                new ANoteFragment(c.fSegment, c.fLast, position, AString(p, static_cast<uint32_t>(n)));
            c.appendFragment(note);
        }
        p += n + 1;
    }
}

// Scans a run, stopping early at a brace or line end. The text from r to p has been read but not
// yet written, and is flushed wherever a code, an escape or a match cuts it. With word
// highlighting, words are collected in folded form in fWords and matched at separators and at the
// end; a failed phrase can send both pointers back.
const char* AFragParser::scanText(AFragContext& c, const char* from, const char* to, int16_t inRange)
{
    AWordHilite* words = c.fWordHilite;
    // With word highlighting on, the run is written plain and closeHighlight marks the matched
    // pieces.
    const int16_t highlighted = inRange && c.fRangeHilite && !words ? 1 : 0;
    if (words)
        prepareRun(c, from, to);
    const char* r = from;
    const char* p = from;
    bool escaped = false;
    unsigned char lead = 0;
    for (;;) {
        while (p < to) {
            const unsigned char b = static_cast<unsigned char>(*p);
            if (!escaped && b == static_cast<unsigned char>(fDelimiter)) {
                // Written before the code is carried out, so the text in front of it keeps the old
                // style and link.
                emitText(c, r, p, highlighted);
                bool newParagraph = false;
                p = parseCode(c, p + 1, to, &newParagraph);
                if (p > to)
                    p = to;
                r = p;
                if (newParagraph && words) {
                    // A paragraph code ends the open word.
                    if (!c.fBetweenWords && c.fWordMayMatch && matchWord(c, r, p, true)) {
                        closeHighlight(c, r, p);
                        // closeHighlight marks every fragment that follows the start of the match,
                        // and the new paragraph is among them; the mark is taken off again.
                        if (c.fParagraph)
                            c.fParagraph->setFlag1(0);
                        r = c.fRestartRunStart;
                        p = c.fRestartPosition;
                    }
                    c.fBetweenWords = c.fWordMayMatch = 1;
                }
            } else if (!escaped && b == '\\') {
                emitText(c, r, p, highlighted);
                escaped = true;
                ++p;
                // The backslash is left out of the text and the next byte is taken literally:
                // "a\{b" is written as "a" and "{b".
                r = p;
            } else if (!escaped && b >= 14 && b <= 31) {
                // Unlike a backslash, the lead byte stays in the text, as r does not move. The
                // byte after it is character data even if it looks like a brace, a line end or the
                // delimiter.
                lead = b;
                escaped = true;
                ++p;
            } else if (!escaped && (b == '{' || b == '}' || isLineEnd(b))) {
                break;
            } else {
                escaped = false;
                if (!words) {
                    ++p;
                } else {
                    int32_t folded = b;
                    if (lead) {
                        // A two-byte character folds through the filter's second-level tables.
                        if (CharFilter* filter = words->fFilter.compiledFilter())
                            folded = filterLookupCode(b, lead, filter);
                    } else if (words->fFilterTable) {
                        // Unsigned: a pair of characters may begin with a byte above 0x7F.
                        const uint16_t mapped = static_cast<uint16_t>(words->fFilterTable[b]);
                        // A character mapped to -1 adds nothing to the word and does not end it,
                        // unless it is itself among the separators.
                        folded = mapped == 0xFFFF ? -1 : mapped;
                    }
                    const unsigned char low = static_cast<unsigned char>(folded & 0xFF);
                    const char* separators = words->fSeparators;
                    // Both the folded and the original byte are tried against the separators, and
                    // a zero byte counts as one too.
                    const bool separator = low == 0 || std::strchr(separators, low) != nullptr ||
                                           std::strchr(separators, b) != nullptr;
                    if (separator) {
                        if (!c.fBetweenWords && c.fWordMayMatch && matchWord(c, r, p, false)) {
                            closeHighlight(c, r, p);
                            // Scanning goes on from where closeHighlight decided, which may be an
                            // earlier separator than this one. Either way p stands on a separator,
                            // which the increment below steps over.
                            p = c.fRestartPosition;
                            r = c.fRestartRunStart;
                        }
                        c.fBetweenWords = c.fWordMayMatch = 1;
                        ++p;
                    } else {
                        if (c.fWordMayMatch && inRange) {
                            if (c.fBetweenWords) {
                                c.fBetweenWords = 0;
                                // While a phrase is pending, the collected words and the start of
                                // the match stay those of its first word.
                                if (c.fPending.empty()) {
                                    c.fWords.clear();
                                    c.fMatchStart = lead ? p - 1 : p;
                                }
                            }
                            if (folded != -1) {
                                // Tried on the first byte of a first word. If no sought word
                                // begins with it, fWordMayMatch turns off the collecting until the
                                // next separator turns it on again.
                                if (c.fPending.empty() && c.fWords.empty())
                                    c.fWordMayMatch =
                                        words->mayStartWith(folded > 0xFF ? (folded >> 8) & 0xFF : folded);
                                // A folded code above 0xFF is stored high byte first: 0x1234 adds
                                // 0x12 and then 0x34.
                                if (folded > 0xFF)
                                    c.fWords += static_cast<char>((folded >> 8) & 0xFF);
                                c.fWords += static_cast<char>(folded & 0xFF);
                            }
                        }
                        ++p;
                    }
                }
                lead = 0;
            }
        }
        // The end of the run also ends its last word. After a rewind the scan repeats from the
        // restart position, but with the old stop as its limit, since that stop may be a brace or
        // line end the caller has to handle.
        if (words && matchWord(c, r, p, true)) {
            const char* stop = p;
            closeHighlight(c, r, p);
            r = c.fRestartRunStart;
            p = c.fRestartPosition;
            if (p && p < stop) {
                to = stop;
                c.fBetweenWords = c.fWordMayMatch = 1;
                continue;
            }
            return stop;
        }
        break;
    }
    emitText(c, r, p, highlighted);
    return p;
}

// Resets the word state for a run. Nothing is carried over from the previous run, so a word
// divided by a note, a group or a range edge is matched as separate words.
void AFragParser::prepareRun(AFragContext& c, const char* from, const char* to)
{
    if (from > to)
        assertFailed("gparser", 1575);
    c.fWords.clear();
    // Room for two folded bytes for each character byte, so the word buffer need not grow during
    // the run.
    c.fWords.reserve(static_cast<size_t>(2 * (to - from) + 1));
    c.fWordMayMatch = 1;
    c.fBetweenWords = 1;
    c.fMatchStart = c.fMatchEnd = nullptr;
    c.fMatchFragment = nullptr;
    // Every run hands its match records on before the next one starts.
    if (!c.fPending.empty())
        assertFailed("gparser", 480);
    if (!c.fCompleted.empty())
        assertFailed("gparser", 481);
}

// Tests the words collected so far; on true, fMatchEnd and the completed records tell
// closeHighlight what to mark and where to resume. If "red" and "red car wash" are sought, "red
// car door" first stores "red" (complete) and "red car" (incomplete). When "door" fails, the
// records are popped from the back as far as "red", which becomes the match.
bool AFragParser::matchWord(AFragContext& c, const char* from, const char* to, bool final)
{
    c.fMatchEnd = to;
    if (!c.fWordHilite)
        return false;
    int16_t whole = 0;
    int16_t partial = 0;
    // At the end of a run no word can follow, so partial matches are not asked for and a pending
    // phrase is settled now.
    if (!c.fBetweenWords && c.fWordMayMatch)
        whole = c.fWordHilite->matchWord(c.fWords.data(), static_cast<uint32_t>(c.fWords.size()),
                                         final ? nullptr : &partial);
    if (partial) {
        // Joins the words of a phrase with one space whatever separator stood in the text. The
        // record keeps the style and link of this place, in case the scan has to come back to it.
        c.fWords += ' ';
        c.fPending.push_back(AWordMatchRecord{to, c.fWords.size(), whole, c.fStyle, c.fSubStyle, c.fVariant,
                                              c.fLinkKind, c.fLinkStart, c.fLinkEnd, c.fLast});
        return false;
    }
    if (whole) {
        c.fPending.clear();
        return true;
    }
    bool answer = false;
    while (!c.fPending.empty()) {
        const AWordMatchRecord record = c.fPending.back();
        c.fPending.pop_back();
        c.fCompleted.push_back(record);
        if (record.complete) {
            c.fMatchEnd = record.position;
            answer = true;
            break;
        }
    }
    c.fPending.clear();
    c.fRestartRunStart = answer ? c.fMatchEnd : from;
    if (!c.fCompleted.empty() && !answer) {
        // No stored phrase was complete. An empty match is reported so that the scan resumes after
        // the phrase's first word: seeking "red car" in "red red car", the second "red" then gets
        // its turn as a beginning.
        c.fMatchEnd = c.fMatchStart;
        answer = true;
    }
    return answer;
}

// Writes the pending text with the matched part highlighted, then lets finishMatch set the restart
// position.
void AFragParser::closeHighlight(AFragContext& c, const char* from, const char*)
{
    if (!c.fMatchStart || !c.fMatchEnd) {
        // Nothing to show highlighted: only the rewinding is left.
        finishMatch(c);
        return;
    }
    if (c.fMatchStart < c.fMatchEnd) {
        c.fSegment->markHit(c.offset(c.fMatchStart));
        // The match began in text that is already written, as when a style code stands inside a
        // word. The fragment holding the start is split there, everything after it is marked, and
        // the unwritten remainder follows highlighted.
        if (c.fMatchStart < from && c.fMatchFragment) {
            const bool wasLast = c.fMatchFragment == c.fLast;
            AFragment* piece = c.fMatchFragment->split(c.offset(c.fMatchStart));
            for (AFragment* f = piece; f; f = f->fNext) {
                f->setFlag1(1);
                // If the split fragment ended the chain, its new piece does now, and the next
                // fragment has to be linked behind that.
                if (wasLast)
                    c.fLast = f;
            }
            emitText(c, from, c.fMatchEnd, 1);
        } else {
            emitText(c, from, std::max(from, c.fMatchStart), 0);
            emitText(c, std::max(from, c.fMatchStart), c.fMatchEnd, 1);
        }
    }
    finishMatch(c);
}

void AFragParser::finishMatch(AFragContext& c)
{
    if (c.fCompleted.empty()) {
        // A match without phrase records ends where the scan stands, so nothing has to be read
        // again.
        c.fRestartRunStart = c.fRestartPosition = c.fMatchEnd;
        return;
    }
    const AWordMatchRecord record = c.fCompleted.back();
    // Codes read since the record was made will be read again, so style, variant and link go back
    // to their values at that point.
    c.fStyle = record.style;
    c.fSubStyle = record.subStyle;
    c.fVariant = record.variant;
    c.fLinkKind = record.linkKind;
    c.fLinkStart = record.linkStart;
    c.fLinkEnd = record.linkEnd;
    c.fBetweenWords = c.fWordMayMatch = 1;
    c.fMatchStart = c.fMatchEnd = nullptr;
    c.fRestartPosition = record.position;
    // Fragments made past the restart position are made again by the rescan.
    const int32_t at = c.offset(record.position);
    // Begins at the fragment that was last when the record was made, because the restart position
    // had not been written by then and cannot lie in an earlier one.
    for (AFragment* f = record.last; f; f = f->fNext) {
        if (f->fStart <= at && at < f->fEnd) {
            AFragment* tail = f->split(at);
            c.fLast = tail;
            // The paragraph and match fragments may go with the cut tail.
            bool paragraphCut = false;
            for (AFragment* g = tail->fNext; g; g = g->fNext) {
                paragraphCut = paragraphCut || g == c.fParagraph;
                if (g == c.fMatchFragment)
                    c.fMatchFragment = nullptr;
            }
            AFragment::truncateAfter(tail);
            if (paragraphCut) {
                // The last paragraph fragment still in the chain becomes the current one again, so
                // that paragraph codes met in the rescan do not write into a deleted fragment.
                c.fParagraph = nullptr;
                for (AFragment* g = c.fFirst; g; g = g->fNext)
                    if (auto* paragraph = dynamic_cast<AParagraphFragment*>(g))
                        c.fParagraph = paragraph;
            }
            break;
        }
    }
    c.fCompleted.clear();
}

void AFragParser::setParagraphFlags(AFragContext& c, uint16_t flags)
{
    if (c.fParagraph)
        c.fParagraph->fTextStyle.fFlags |= flags;
}

// Carries out the code whose character stands at p, just after the delimiter, and answers the
// first byte behind it. Style codes act on fragments made later; paragraph codes act on the whole
// current paragraph, wherever in it they stand. An unknown character is swallowed without effect.
const char* AFragParser::parseCode(AFragContext& c, const char* p, const char* to, bool* newParagraph)
{
    if (p >= to)
        return to; // a delimiter at the end of the run: nothing follows it
    const unsigned char ch = static_cast<unsigned char>(*p);
    switch (classifyCode(ch)) {
    case 1:
        c.fStyle = upperValue(ch);
        return p + 1;
    case 2:
        c.fSubStyle = digitValue(ch);
        return p + 1;
    case 3:
        setParagraphFlags(c, flagOfChar(ch));
        return p + 1;
    case 6:
        if (c.fParagraph)
            c.fParagraph->fTextStyle.fLetter = lowerValue(ch);
        return p + 1;
    case 7:
        return parseAtCode(c, p + 1, to);
    case 4:
        setParagraphFlags(c, 0x0200);
        return p + 1;
    case 5:
        return parsePicture(c, p + 1, to, '!', fDelimiter);
    case 8:
        startParagraph(c, p);
        *newParagraph = true;
        return p + 1;
    case 9:
        return parseInlineTag(c, p + 1, to);
    case 10:
        setParagraphFlags(c, 0x1000);
        return p + 1;
    case 11:
        setParagraphFlags(c, 0x4000);
        return p + 1;
    case 12:
        setParagraphFlags(c, 0x2000);
        return p + 1;
    case 13:
        if (p + 1 >= to)
            return to;
        c.fVariant = static_cast<int16_t>(static_cast<unsigned char>(p[1]) - '0');
        return p + 2;
    case 14: {
        if (p + 1 >= to)
            return to;
        const int32_t first = static_cast<unsigned char>(p[1]) - '0';
        int16_t number = static_cast<int16_t>(first);
        const char* next = p + 2;
        // The number has one or two digits: 12 is taken whole, while in "1a" the number is 1 and
        // the "a" remains text.
        if (p + 2 < to && p[2] >= '0' && p[2] <= '9') {
            number = static_cast<int16_t>(10 * first + (p[2] - '0'));
            next = p + 3;
        }
        if (c.fParagraph)
            c.fParagraph->fTextStyle.fNumber = number;
        return next;
    }
    default:
        return p + 1;
    }
}

// Reads the long form of a code: a letter, a number and the closing delimiter. X and F are taken
// out first because what follows them is not a plain number.
const char* AFragParser::parseAtCode(AFragContext& c, const char* p, const char* to)
{
    if (p >= to)
        return to;
    const unsigned char letter = static_cast<unsigned char>(*p);
    if (letter == 'X')
        return parseButtonCode(c, p + 1, to);
    if (letter == 'F')
        return parseFolderCode(c, p + 1, to);
    const int16_t number = numberAt(p + 1, to);
    switch (classifyAtCode(letter)) {
    case 1:
        c.fStyle = number;
        break;
    case 2:
        c.fSubStyle = number;
        break;
    case 3:
        // A positive number sets flag bits and a negative one clears them: 16 sets 0x0010 and -16
        // clears it. Zero changes nothing.
        if (number > 0)
            setParagraphFlags(c, static_cast<uint16_t>(number));
        else if (c.fParagraph)
            c.fParagraph->fTextStyle.fFlags &= static_cast<uint16_t>(~static_cast<uint16_t>(-number));
        break;
    case 6:
        if (c.fParagraph)
            c.fParagraph->fTextStyle.fLetter = number;
        break;
    case 13:
        c.fVariant = number;
        break;
    default:
        break;
    }
    // An unclosed code ends with its run.
    const char* close = c.find(p + 1, to, fDelimiter, false);
    return close ? close + 1 : to;
}

// Answers 2 for an expanded outline item and 1 otherwise.
int16_t AFragParser::itemState(AFragContext& c, const char* content, bool enclosing)
{
    ADocModelBase* model = c.fSegment->fModel;
    AExpandItem* item = nullptr;
    if (model) {
        // The X code of a nested text shows the item that holds the whole text; a group
        // button names the item at its own place, in the segment's model.
        ADocModelBase* parent = enclosing ? model->parentModel() : nullptr;
        if (parent)
            item = parent->itemAt(model->baseOffset() + 1);
        else
            item = model->itemAt(c.fSegment->sourceOffset(c.offset(content) - 1) + 1);
    }
    // A button with no outline item behind it (a plain text) shows as closed.
    return item && item->fExpanded ? 2 : 1;
}

const char* AFragParser::parseButtonCode(AFragContext& c, const char* p, const char* to)
{
    if (p >= to)
        return to;
    // Picture 1 stands for expanded and 2 for collapsed. The fragment covers the byte at p, and
    // the rest of the code up to its delimiter is not shown.
    emitPicture(c, p, p + 1, itemState(c, p, true) == 2 ? 1 : 2, 0);
    const char* close = c.find(p, to, fDelimiter, false);
    return close ? close + 1 : to;
}

const char* AFragParser::parseFolderCode(AFragContext& c, const char* p, const char* to)
{
    if (p >= to)
        return to;
    const bool selected = (c.fSegment->fFlags & ASegment::kSelectedItem) != 0;
    const char* close = c.find(p, to, '@', false);
    const char* b = c.find(p, to, '!', false);
    if (b) {
        const char* spec = b;
        // The first picture is for the selected row and the second, behind a delimiter, for other
        // rows. With '|' as delimiter, "!5!a|!6!b|@" gives picture 5 named "a" when selected and 6
        // named "b" otherwise. If there is no second one, the first serves both.
        if (!selected) {
            const char* d = c.find(b + 1, to, fDelimiter, false);
            if (d && d + 1 < to)
                spec = d + 1;
        }
        parsePicture(c, spec + 1, to, '!', fDelimiter);
    } else {
        emitPicture(c, p, p + 1, selected ? 5 : 6, 0);
    }
    return close ? close + 1 : to;
}

const char* AFragParser::parseInlineTag(AFragContext& c, const char* p, const char* to)
{
    const char* close = nullptr;
    // The stretch is paid for in full before it is scanned, and is shortened when the budget does
    // not cover it.
    if (c.fSearchBudget < to - p)
        to = p + std::max<int64_t>(c.fSearchBudget, 0);
    c.spend(to - p);
    for (const char* q = p; q < to; ++q) {
        const unsigned char b = static_cast<unsigned char>(*q);
        // A '#' protects the byte after it just as an escape lead does, so "#&" does not close the
        // tag.
        if (isMarkupEscapeLead(b) || b == '#') {
            ++q;
            continue;
        }
        if (b == '&') {
            close = q;
            break;
        }
    }
    // The first unprotected '&' decides: unless the delimiter follows it, the tag counts as
    // unclosed, is reported, and the scan resumes one byte further on, so the rest appears as
    // text. The maker's body includes the closing '&'.
    if (close && close + 1 < to && close[1] == fDelimiter) {
        // Without a maker the tag shows nothing rather than failing the paragraph.
        if (fMaker)
            c.appendFragment(fMaker->makeFragment(c, p, close + 1));
        return close + 2;
    }
    errorStream(1) << "#Error :"
                   << "JqTab error:"
                   << "Missing &/ at :" << AString(p, static_cast<uint32_t>(to > p ? to - p : 0)).text()
                   << "\n";
    return p + 1 <= to ? p + 1 : to;
}

void AFragParser::startParagraph(AFragContext& c, const char* p)
{
    // No paragraph begins behind the last character, except in an empty text, whose start is also
    // its end.
    if (p != c.fTextStart && p >= c.fTextEnd)
        return;
    auto* paragraph = new AParagraphFragment(c.fSegment, c.fLast, c.offset(p), c.link(), c.fLinkKind);
    c.appendParagraph(paragraph);
    // An empty paragraph is a lone line end and gives parseAnnotatedRun no run to work on, so its
    // notes are emitted here. nextEntry then moves the cursor past them.
    if (c.fTextEnd - c.fTextStart == 1 && c.fAnnotations) {
        if (c.nextAnnotationPointer(p, c.fTextStart + 1)) {
            emitAnnotations(c, c.offset(p));
            c.fAnnotations->nextEntry();
        }
    }
}

void AFragParser::clearLink(AFragContext& c)
{
    c.fLinkKind = 0;
    c.fLinkStart = 0;
    c.fLinkEnd = 0;
}

// Reads a number, optional flags after a comma, the separator s1, a name and the separator s2. In
// "{B12,<#abc}" parseGroup passes '#' and '}', which gives number 12, flags 0x0002 and a fragment
// over "abc".
const char* AFragParser::parsePicture(AFragContext& c, const char* p, const char* to, char s1, char s2)
{
    // A picture code without its separators shows nothing and ends with its run.
    const char* a = c.find(p, to, s1, false);
    if (!a)
        return to;
    const char* b = c.find(a + 1, to, s2, false);
    if (!b)
        return to;
    const int16_t number = numberAt(p, a);
    uint16_t flags = 0;
    if (const char* comma = c.find(p, a, ',', false)) {
        const char* f = comma + 1;
        flags = flagOfChar(static_cast<unsigned char>(*f));
        setParagraphFlags(c, flags);
        // Up to three flag characters are read, stopping at the separator. The first also goes to
        // the paragraph; the others go to the picture alone.
        for (int i = 1; i < 3 && *f != s1 && f + 1 < to; ++i) {
            ++f;
            flags |= flagOfChar(static_cast<unsigned char>(*f));
        }
    }
    if (a + 1 < b)
        emitPicture(c, a + 1, b, number, flags);
    else
        emitPicture(c, a, b, number, flags);
    return b + 1;
}

// Parses a group from just after its '{', either a letter, label, '#' and target, or '@', letter,
// name and '@' in front of the label. Answers where the enclosing text goes on. Malformed groups
// set style -1 with substyle 255 and resume close to their start, so their text is shown in that
// style.
const char* AFragParser::parseGroup(AFragContext& c, const char* p, const char* to)
{
    if (p >= to)
        return to;
    // Checked before the guard counts this level, so a refused group leaves the depth unchanged.
    if (gFragDepth >= kMaxGroupDepth)
        return to;
    ADepthGuard depth;
    const char* const end = to;
    char letter = *p++;
    const char* name = nullptr;
    if (letter == '@') {
        if (p >= to)
            return to;
        letter = *p;
        name = p + 1;
        const char* at = c.find(name, to, '@', false);
        if (!at) {
            c.fStyle = -1;
            c.fSubStyle = 255;
            return std::min(name + 1, end);
        }
        p = at + 1;
    }
    // An upper-case letter asks for a picture in front of the label, a lower-case one for the link
    // alone; both then go through the same code as upper case.
    const bool upper = letter >= 'A' && letter <= 'Z';
    if (!upper)
        letter = static_cast<char>(letter - 32);
    if (letter == 'B')
        return parsePicture(c, p, to, '#', '}');
    // Looked for outside nested groups, as a label may hold groups with a '#' of their own.
    const char* h = c.find(p, to, '#', true);
    if (!h) {
        c.fStyle = -1;
        c.fSubStyle = 255;
        if (const char* cut = c.find(p, to, '}', true))
            to = cut;
        const char* last = nullptr;
        if (!c.spend(to - p))
            to = p;
        for (const char* q = p + 1; q < to; ++q)
            if (*q == '#' && isMarkupEscapeLead(static_cast<unsigned char>(q[-1])))
                last = q;
        return std::min(last ? last + 1 : p + 1, end);
    }
    // The link is put back at the end, so that text following this group inside an outer label
    // belongs to the outer link again.
    const uint16_t savedKind = c.fLinkKind;
    const int32_t savedStart = c.fLinkStart;
    const int32_t savedEnd = c.fLinkEnd;
    // The first character of the name decides what happens to the style after the group: '0' keeps
    // what the label left, the digits 1 to 9 except 3 restore the style from before, and anything
    // else, or no name, resets it to zero.
    enum { kKeep, kRestore, kZero } handling = kZero;
    const char first = name && name < end ? *name : 0;
    if (first == '0')
        handling = kKeep;
    else if (first >= '1' && first <= '9' && first != '3')
        handling = kRestore;
    const int16_t savedStyle = c.fStyle;
    const int16_t savedSubStyle = c.fSubStyle;
    const int16_t savedVariant = c.fVariant;
    // The byte just before the label, which is the closing '@' or the letter itself. It ends the
    // name and gives a default picture a place in the text.
    const char* nameEnd = upper ? p - 1 : nullptr;
    const char* resume;
    // An expandable button has its label before the '#' and its content after it. The content is
    // ordinary text for the caller's loop, so no closing brace is looked for here.
    if (letter == 'X' || letter == 'C') {
        beginButton(c, h + 1, nameEnd, name);
        parseData(c, p, h);
        resume = h + 1;
    } else {
        // The target between '#' and '}' is not shown; its offsets go into the link and parsing
        // resumes behind the brace.
        const char* close = c.find(h + 1, to, '}', false);
        if (!close) {
            c.fStyle = -1;
            c.fSubStyle = 255;
            return h + 1;
        }
        beginGroupLink(c, letter, h + 1, close, nameEnd, name);
        if (p == h)
            emitEmptyText(c, p);
        else
            parseData(c, p, h);
        resume = close + 1;
    }
    if (handling == kRestore) {
        c.fStyle = savedStyle;
        c.fSubStyle = savedSubStyle;
        c.fVariant = savedVariant;
    } else if (handling == kZero) {
        c.fStyle = 0;
        c.fSubStyle = 0;
        c.fVariant = 0;
    }
    c.fLinkKind = savedKind;
    c.fLinkStart = savedStart;
    c.fLinkEnd = savedEnd;
    return resume;
}

// Sets link and style for an expandable button's label and emits its picture. The low bits of the
// link kind hold the state and 0x8000 says that a picture goes with it, so an expanded button with
// a picture has 0x8002. Link start and end are both the content's offset, as there is no target
// text.
void AFragParser::beginButton(AFragContext& c, const char* content, const char* nameEnd, const char* name)
{
    const int16_t state = itemState(c, content, false);
    if (!name || (*name != '0' && *name != '1')) {
        c.fStyle = 1;
        c.fSubStyle = 0;
    }
    const int32_t at = c.offset(content);
    const char* b = name && nameEnd ? c.find(name, nameEnd, '!', false) : nullptr;
    if (b) {
        // A name may carry two pictures, the first for expanded and the second, behind a
        // delimiter, for collapsed. If the second is missing the first is used for both.
        if (state == 1) {
            const char* d = c.find(b + 1, nameEnd, fDelimiter, false);
            if (d && d + 1 < nameEnd)
                b = d + 1;
        }
        // The link is set before the picture is made, because the fragment takes the link over
        // when it is built.
        c.fLinkKind = static_cast<uint16_t>(state | 0x8000);
        c.fLinkStart = c.fLinkEnd = at;
        parsePicture(c, b + 1, nameEnd, '!', fDelimiter);
    } else if (nameEnd) {
        c.fLinkKind = static_cast<uint16_t>(state | 0x8000);
        c.fLinkStart = c.fLinkEnd = at;
        emitPicture(c, nameEnd, nameEnd + 1, state == 2 ? 1 : 2, 0);
    } else {
        c.fLinkKind = static_cast<uint16_t>(state);
        c.fLinkStart = c.fLinkEnd = at;
    }
}

void AFragParser::beginGroupLink(AFragContext& c, char letter, const char* content, const char* close,
                                 const char* nameEnd, const char* name)
{
    const uint16_t kind = letter == 'H' ? 5 : letter == 'A' ? 6 : 3;
    // A name beginning with '0' or '1' leaves the current style in force for the label; otherwise
    // it becomes style 1, substyle 0.
    if (!name || (*name != '0' && *name != '1')) {
        c.fStyle = 1;
        c.fSubStyle = 0;
    }
    // Offsets within the segment's text, not source keys.
    c.fLinkStart = c.offset(content);
    c.fLinkEnd = c.offset(close);
    const char* b = name && nameEnd ? c.find(name, nameEnd, '!', false) : nullptr;
    if (b) {
        c.fLinkKind = static_cast<uint16_t>(kind | 0x8000);
        parsePicture(c, b + 1, nameEnd, '!', fDelimiter);
    } else if (nameEnd) {
        c.fLinkKind = static_cast<uint16_t>(kind | 0x8000);
        // Letters from S on choose a default picture by their distance from N: S gives 5 and Z
        // gives 12. Earlier letters give 0.
        const int16_t number = letter > 'R' && letter <= 'Z' ? static_cast<int16_t>(letter - 'N') : 0;
        emitPicture(c, nameEnd, nameEnd + 1, number, 0);
    } else {
        c.fLinkKind = kind;
    }
}

void AFragParser::emitText(AFragContext& c, const char* from, const char* to, int16_t highlighted)
{
    // Lets callers flush their pending text without first checking that there is some.
    if (from >= to)
        return;
    auto* f = new ATextFragment(c.fSegment, c.fLast, ARange{c.offset(from), c.offset(to)},
                                highlighted ? 1 : 0, c.link(), c.fLinkKind, c.fStyle, c.fSubStyle);
    c.appendFragment(f);
    // The fragment in which a word match began, for a match that ends in a later one.
    if (c.fMatchStart && from <= c.fMatchStart && c.fMatchStart < to)
        c.fMatchFragment = f;
}

void AFragParser::emitPicture(AFragContext& c, const char* from, const char* to, int16_t number,
                              uint16_t flags)
{
    auto* f = new APictureFragment(c.fSegment, c.fLast, ARange{c.offset(from), c.offset(to)}, c.link(),
                                   c.fLinkKind, number, flags);
    c.appendFragment(f);
}

// Exists because emitText drops empty ranges.
void AFragParser::emitEmptyText(AFragContext& c, const char* p)
{
    auto* f = new ATextFragment(c.fSegment, c.fLast, ARange{c.offset(p), c.offset(p)}, 0, c.link(),
                                c.fLinkKind, c.fStyle, c.fSubStyle);
    c.appendFragment(f);
}

// The answers are the case labels of parseCode, so the two must be changed together.
int16_t AFragParser::classifyCode(unsigned char ch) const
{
    if (ch >= 'A' && ch <= 'Z')
        return 1;
    if (ch >= '0' && ch <= '9')
        return 2;
    // strchr also finds the terminating zero of its string, hence the separate test for a zero
    // byte.
    if (ch != 0 && std::strchr("<|>=^+_*", ch))
        return 3;
    if (ch == 0)
        return 3; // the terminating zero: a flag character of flag 0
    if (ch >= 'a' && ch <= 'z')
        return 6;
    switch (ch) {
    case '@':
        return 7;
    case '/':
        return 4;
    case '!':
        return 5;
    case '$':
        return 8;
    case '&':
        return 9;
    case '.':
        return 10;
    case '~':
        return 11;
    case ',':
        return 12;
    case '-':
        return 13;
    case '"':
        return 14;
    default:
        return 0;
    }
}

// Uses the same numbers as classifyCode for the same effects; H and '-' both set the variant.
int16_t AFragParser::classifyAtCode(unsigned char ch) const
{
    switch (ch) {
    case 'S':
        return 1;
    case 'C':
        return 2;
    case 'J':
        return 3;
    case 'T':
        return 6;
    case 'H':
    case '-':
        return 13;
    default:
        return 0;
    }
}

// Gives the bit for a flag character, or 0 for others, which changes nothing when combined. S, W
// and R mean the same bits as the codes '.', ',' and '~'; they count only in a picture's flags,
// because parseCode takes a capital letter as a style.
uint16_t AFragParser::flagOfChar(unsigned char ch) const
{
    switch (ch) {
    case '|':
        return 0x0001;
    case '<':
        return 0x0002;
    case '>':
        return 0x0004;
    case '=':
        return 0x0008;
    case '+':
        return 0x0010;
    case '^':
        return 0x0020;
    case '_':
        return 0x0040;
    case '*':
        return 0x0080;
    case 'S':
        return 0x1000;
    case 'W':
        return 0x2000;
    case 'R':
        return 0x4000;
    default:
        return 0;
    }
}
