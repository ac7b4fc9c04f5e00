/*
 * Measures, breaks and draws the runs of a line that show characters. Measuring comes first: it
 * takes font and colour from the style sheet and sets the metrics that breaking and drawing rely
 * on. Breaking a text run leaves the front in place and moves the rest to a new run with the same
 * font. The runs do not copy their characters, and they hold the fragment's segment while they
 * live. For colours, 0xFF000000 means that none is set or that the selection must decide.
 */
#include <algorithm>

#include "base/errors/berror.h"
#include "document/lines/gbuild.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "document/views/gtextres.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fgrdisp.h"

namespace {

constexpr char kEllipsisText[] = "\x85";

_AFont* bodyOf(AFontObject* font)
{
    return font ? font->fFont.body() : nullptr;
}

// A text fragment's style number, which the title cells of tables replace for style 0.
int16_t styleNumberOf(AFragment* fragment, ARenderer* renderer)
{
    // Other than a text fragment counts as style 0. With an fBaseStyle of 3, style 0 becomes 3 and
    // style 2 stays 2; a negative fBaseStyle replaces nothing.
    auto* text = dynamic_cast<ATextFragment*>(fragment);
    const int16_t number = text ? text->fStyle : 0;
    auto* layout = dynamic_cast<ALineLayout*>(renderer);
    return number == 0 && layout && layout->fBaseStyle >= 0 ? layout->fBaseStyle : number;
}

// A fragment's colour number: links take colour 1, other text colour 0 (or the one a
// table's title cells give their text).
int16_t colorNumberOf(AFragment* fragment, ARenderer* renderer)
{
    if (fragment->linkKind())
        return 1;
    auto* layout = dynamic_cast<ALineLayout*>(renderer);
    return layout && layout->fBaseColor >= 0 ? layout->fBaseColor : 0;
}

// The colour a run's whole text is drawn in when the selection does not decide it piece
// by piece; 0xFF000000 when it does.
uint32_t wholeTextColor(const ARunDrawContext& context, ARenderer* renderer, uint32_t own,
                        bool keepWhenPrinting)
{
    // Tested before the highlight, so a printout in colour 0 shows no selection. Bit 0x8000 of the
    // settings or keepWhenPrinting lets the run's colours through.
    if (!keepWhenPrinting && context.fPrinting && !(renderer->fSettings & 0x8000))
        return 0;
    if (context.fMarkHighlighted) {
        const bool highlighted = context.fSegment && (context.fSegment->fFlags & 0x0002);
        return context.fSelectionTextColor != 0xFF000000 && highlighted ? context.fSelectionTextColor : own;
    }
    return 0xFF000000;
}

} // namespace

bool isBreakCharacter(unsigned char c)
{
    // The parameter must be unsigned: 0xAD in a signed char is negative and would not match.
    return c == 0x20 || c == 0x2D || c == 0xAD;
}

// ----------------------------------------------------------------------- AStyledRun

AStyledRun::AStyledRun(AFragment* fragment, const ARange& indexes) : ADataRun(indexes), fFragment(fragment)
{
    if (!fragment)
        assertFailed(kGdatarunUnit, 779);
    holdSegment(fragment->fSegment, kRetain);
}

// Makes the rear part of a split run. The font is shared, so setFont() must not run again on it,
// as it asserts that no font is set. Both parts release segment and font when destroyed, so this
// one takes its own references.
AStyledRun::AStyledRun(AStyledRun& source, int16_t offset)
    : ADataRun(source, offset), fFragment(source.fFragment), fFont(source.fFont),
      fTextColor(source.fTextColor)
{
    if (!fFragment)
        assertFailed(kGdatarunUnit, 788);
    holdSegment(fFragment->fSegment, kRetain);
    ARefCounted::addRef(fFont);
}

AStyledRun::~AStyledRun()
{
    holdSegment(fFragment->fSegment, kRelease);
    fFragment = nullptr;
    ARefCounted::release(fFont);
}

// Later choices override earlier ones: the renderer's fSelected styles for flagged fragments, or
// the normal numbers where those are -1; then the sub-style's own colour, unless the fragment is
// flagged; last the resolver's colour for substituted text. Without a style sheet fFont stays
// null, which measuring asserts against.
void AStyledRun::setFont(ARenderer* renderer, int16_t subStyle)
{
    if (fFont)
        assertFailed(kGdatarunUnit, 810);
    int32_t colorStyle = -1;
    int32_t fontStyle = -1;
    if (fFragment->fFlags & 0x0001) {
        colorStyle = renderer->fSelectedColorStyle;
        fontStyle = renderer->fSelectedFontStyle;
    }
    if (fontStyle == -1)
        fontStyle = styleNumberOf(fFragment, renderer);
    if (colorStyle == -1)
        colorStyle = colorNumberOf(fFragment, renderer);
    AStyleSheet* sheet = renderer->fStyleSheet;
    fFont = sheet ? sheet->getFont(fontStyle, subStyle) : nullptr;
    ARefCounted::addRef(fFont);
    if (sheet)
        fTextColor = sheet->getColor(colorStyle);
    uint32_t own = 0;
    if (sheet && subStyle != 0 && !(fFragment->fFlags & 0x0001) && sheet->subStyleColor(subStyle, own))
        fTextColor = own;
    ADocModelBase* model = fFragment->fSegment ? fFragment->fSegment->fModel : nullptr;
    if (ATextResolver* resolver = fSubstituteText && model ? model->textResolver() : nullptr)
        fTextColor = resolver->substituteColor();
}

// ----------------------------------------------------------------------- ATextRun

ATextRun::ATextRun(AFragment* fragment, const ARange& indexes)
    : AStyledRun(fragment, indexes), fText(fragment->fSegment->fText.text() + indexes.start),
      fLength(indexes.end - indexes.start)
{
}

// The text is neither copied nor owned, so the caller's buffer must outlive the run. Its length is
// not checked against the index range.
ATextRun::ATextRun(AFragment* fragment, const ARange& indexes, const char* text, int16_t length)
    : AStyledRun(fragment, indexes), fText(text), fLength(length)
{
    fSubstituteText = 1;
}

// Takes the characters from offset on and cuts the source down to those before it: 10 characters
// split at 4 leave 4 there and 6 here. The widths are not updated here; splitOff() remeasures both
// parts.
ATextRun::ATextRun(ATextRun& source, int16_t offset)
    : AStyledRun(source, offset), fText(source.fText), fLength(source.fLength)
{
    if (!source.fText)
        assertFailed(kGdatarunUnit, 858);
    fText = source.fText + offset;
    fLength = source.fLength - offset;
    source.fLength = offset;
}

void ATextRun::measure(ALineBuilder& builder)
{
    // A text fragment's characters take the fragment's own sub-style.
    auto* text = dynamic_cast<ATextFragment*>(fFragment);
    setFont(builder.fOwner, text ? text->fSubStyle : 0);
    if (!fFont)
        assertFailed(kGdatarunUnit, 875);
    const ATextExtent extent = bodyOf(fFont)->measureText(fText, fLength);
    fMetrics = ARunMetrics(extent.metrics, extent.width, extent.height, builder.fX);
    place(builder);
}

void ATextRun::remeasure()
{
    fMetrics.width = fLength > 0 ? bodyOf(fFont)->measureWidth(fText, fLength, nullptr) : 0;
}

// Drops blanks, but not hyphens, from the end of the shown text. fEndIndex stays as it is, so the
// dropped blanks still belong to the run's index range.
void ATextRun::trimTrailingSpaces(int16_t force)
{
    int32_t n = fLength;
    while (n > 0 && fText[n - 1] == ' ')
        --n;
    if (n < fLength || force) {
        fLength = n;
        remeasure();
    }
}

void ATextRun::splitOff(int16_t offset)
{
    auto* tail = checkAlloc(new ATextRun(*this, offset), kGdatarunUnit, 946);
    tail->remeasure();
    // Forced, because making the tail has cut fLength and the width is stale even if no blank
    // goes.
    trimTrailingSpaces(1);
}

// Breaks after the last break character at or before x. In "one two three" with x on the t at
// offset 8, the scan goes back to the blank at 7, j stops at 8, and this run keeps "one two" while
// "three" moves on. Returns 0 if the break must come earlier in the line, and 1 without a split if
// nothing follows the break.
int16_t ATextRun::breakAt(int32_t x)
{
    if (x < fMetrics.x)
        return 0;
    const int32_t index = x < right() ? indexAtX(x - fMetrics.x, nullptr) : fEndIndex;
    int32_t k = static_cast<int16_t>(index - fFirstIndex);
    // Now k counts the character under x as well, so a blank lying on x can be the break.
    if (k < fLength)
        ++k;
    int32_t at = k - 1;
    while (at >= 0 && !isBreakCharacter(static_cast<unsigned char>(fText[at])))
        --at;
    if (at < 0)
        return 0;
    int32_t j = at;
    while (j < fLength && isBreakCharacter(static_cast<unsigned char>(fText[j])))
        ++j;
    if (j < fLength)
        splitOff(static_cast<int16_t>(j));
    else
        trimTrailingSpaces(0);
    return 1;
}

// Cuts without regard to break characters: the character under x starts the new run. One character
// must stay on either side, so with x on the first character the run is left whole.
int16_t ATextRun::forceBreakAt(int32_t x)
{
    if (!(fMetrics.x < x && x < right()))
        return 0;
    const int16_t k = static_cast<int16_t>(indexAtX(x - fMetrics.x, nullptr) - fFirstIndex);
    if (k >= 1 && k <= fLength - 1) {
        splitOff(k);
        return 1;
    }
    return 0;
}

int16_t ATextRun::canBreak()
{
    for (int32_t i = 0; i < fLength; ++i)
        if (isBreakCharacter(static_cast<unsigned char>(fText[i])))
            return 1;
    return 0;
}

// Has two answers. With leading given, it returns the boundary the font found and its flag;
// otherwise the index of the character under the offset. For an offset inside character 1 that the
// font answers with boundary 2 and flag 0, these are fFirstIndex + 2 and fFirstIndex + 1.
int32_t ATextRun::indexAtX(int32_t offset, int16_t* leading)
{
    int16_t left = 0;
    int32_t n =
        fFont && fLength > 0 ? bodyOf(fFont)->indexAtOffset(fText, fLength, offset, &left, nullptr) : 0;
    if (fLength <= 0)
        left = 1;
    if (leading) {
        *leading = left;
        return fFirstIndex + n;
    }
    // The character under the offset: the one ending at a boundary the offset only
    // touches lies before it.
    if (!left && n > 0 && !(n < fLength && bodyOf(fFont)->measureWidth(fText, n, nullptr) == offset))
        --n;
    return fFirstIndex + n;
}

int32_t ATextRun::xOfIndex(int32_t index)
{
    if (fFirstIndex <= index && index <= fEndIndex - 1) {
        const int32_t k = index - fFirstIndex;
        // Trimming can leave fewer characters than indexes: with 10 indexes and 8 characters, the
        // tenth index gives the full width.
        if (k < fLength)
            return k > 0 ? bodyOf(fFont)->measureWidth(fText, k, nullptr) : 0;
        return fMetrics.width;
    }
    return index > fFirstIndex ? fMetrics.width : 0;
}

// With a model, a word delimiter or an index outside the segment's text gives 6. So does the run's
// first index if it is 0 or starts a word; the rest give 5. A substituted text plays no part, as
// the segment's text is read.
int16_t ATextRun::getHitKind(int32_t index)
{
    ASegment* segment = fFragment->fSegment;
    if (ADocModelBase* model = segment ? segment->fModel : nullptr) {
        const unsigned char c = index >= 0 && index < segment->textLength()
                                    ? static_cast<unsigned char>(segment->fText.text()[index])
                                    : 0;
        if (c == 0 || std::strchr(model->fWordDelimiters.text(), c))
            return 6;
    }
    if (index != fFirstIndex)
        return 5;
    if (index == 0)
        return 6;
    // A run can begin in mid-word, for example after forceBreakAt(), so the fragment is asked.
    ARange word{0, 0};
    fFragment->wordRange(word, index, segment ? segment->fModel : nullptr);
    return word.start == index ? 6 : 5;
}

void ATextRun::draw(ARunDrawContext& context)
{
    if (!fFont)
        assertFailed(kGdatarunUnit, 899);
    _AFont* font = bodyOf(fFont);
    APoint at(context.fOrigin.h + fMetrics.x, context.fOrigin.v);
    const uint32_t selected = context.fSelectionTextColor;
    uint32_t whole = wholeTextColor(context, context.fOwner, fTextColor, false);
    // The text is drawn in pieces only if the selection overlaps the run and has a colour that
    // differs from the run's own.
    if (whole == 0xFF000000 && (selected == 0xFF000000 || context.fSelectionEnd <= fFirstIndex ||
                                context.fSelectionStart >= fEndIndex || selected == fTextColor))
        whole = fTextColor;
    if (whole != 0xFF000000) {
        font->drawString(at, fText, fLength, whole);
        return;
    }
    const ARange span = context.selectedSpan(*this, fLength);
    // Moves at.h on by what drawString returns, so the pieces must go from left to right. A span
    // of 3 to 6 in 10 characters gives 0-3, 3-6 and 6-10.
    auto piece = [&](int32_t from, int32_t to, uint32_t color) {
        at.h += font->drawString(at, fText + from, to - from, color);
    };
    if (span.start != 0)
        piece(0, span.start, fTextColor);
    if (span.end != span.start)
        piece(span.start, span.end, selected);
    if (fLength > span.end)
        piece(span.end, fLength, fTextColor);
}

// ----------------------------------------------------------------------- ASymbolRun

ASymbolRun::ASymbolRun(AFragment* fragment, const ARange& indexes, int16_t subStyle)
    : AStyledRun(fragment, indexes), fText(fragment->fSegment->fText.text() + indexes.start + 1),
      fSubStyle(subStyle)
{
}

// The run's indexes cover the control code and its character, but fText points past the code, so
// one character is measured, not two.
void ASymbolRun::measure(ALineBuilder& builder)
{
    setFont(builder.fOwner, fSubStyle);
    if (!fFont)
        assertFailed(kGdatarunUnit, 1062);
    // A control code at the very end of the text has no character after it.
    const int32_t count = fEndIndex - fFirstIndex > 1 ? 1 : 0;
    const ATextExtent extent = bodyOf(fFont)->measureText(fText, count);
    fMetrics = ARunMetrics(extent.metrics, extent.width, extent.height, builder.fX);
    place(builder);
}

void ASymbolRun::draw(ARunDrawContext& context)
{
    if (!fFont)
        assertFailed(kGdatarunUnit, 1071);
    if (fEndIndex - fFirstIndex < 2)
        return;
    const APoint at(context.fOrigin.h + fMetrics.x, context.fOrigin.v);
    const uint32_t selected = context.fSelectionTextColor;
    // Passing true keeps a symbol's own colour in print, where text and ellipsis may turn to
    // colour 0.
    uint32_t color = wholeTextColor(context, context.fOwner, fTextColor, true);
    if (color == 0xFF000000) {
        const ARange span = context.selectedSpan(*this, 1);
        const bool inside = selected != 0xFF000000 && context.fSelectionEnd > fFirstIndex &&
                            context.fSelectionStart < fEndIndex && span.end > span.start;
        color = inside ? selected : fTextColor;
    }
    bodyOf(fFont)->drawString(at, fText, 1, color);
}

// ----------------------------------------------------------------------- ASpaceRun

ASpaceRun::ASpaceRun(AFragment* fragment, const ARange& indexes) : AStyledRun(fragment, indexes)
{
    if (indexes.end - indexes.start != 1)
        assertFailed(kGdatarunUnit, 1235);
}

void ASpaceRun::measure(ALineBuilder& builder)
{
    setFont(builder.fOwner, 0);
    if (!fFont)
        assertFailed(kGdatarunUnit, 1248);
    const ATextExtent extent = bodyOf(fFont)->measureText(" ", 1);
    fMetrics = ARunMetrics(extent.metrics, extent.width, extent.height, builder.fX);
    place(builder);
}

int16_t ASpaceRun::breakAt(int32_t x)
{
    if (x < fMetrics.x)
        return 0;
    fMetrics.width = 0;
    return 1;
}

// Replaces the earlier stretch instead of adding to it: a blank 4 wide becomes 7 with 3, then 9
// with 5, not 12.
void ASpaceRun::setStretch(int32_t extra)
{
    fMetrics.width += extra - fStretch;
    fStretch = extra;
}

// ----------------------------------------------------------------------- AEllipsisRun

AEllipsisRun::AEllipsisRun(AFragment* fragment, const ARange& indexes)
    : ADataRun(indexes), fFragment(fragment), fText(kEllipsisText)
{
    if (!fragment)
        assertFailed(kGdatarunUnit, 702);
    holdSegment(fragment->fSegment, kRetain);
}

AEllipsisRun::~AEllipsisRun()
{
    holdSegment(fFragment->fSegment, kRelease);
    ARefCounted::release(fFont);
}

void AEllipsisRun::measure(ALineBuilder& builder)
{
    ARenderer* renderer = builder.fOwner;
    AStyleSheet* sheet = renderer->fStyleSheet;
    fFont = sheet ? sheet->getFont(renderer->fEllipsisFontStyle, 0) : nullptr;
    ARefCounted::addRef(fFont);
    if (sheet)
        fTextColor = sheet->getColor(renderer->fEllipsisColorStyle);
    if (!fFont)
        assertFailed(kGdatarunUnit, 727);
    const ATextExtent extent = bodyOf(fFont)->measureText(fText, fLength);
    // draw() starts at the left edge, so the extra 5 leave a gap behind the ellipsis.
    fMetrics = ARunMetrics(extent.metrics, extent.width + 5, extent.height, builder.fX);
}

int16_t AEllipsisRun::breakAt(int32_t x)
{
    if (x < fMetrics.x)
        return 0;
    fMetrics.width = 0;
    return 1;
}

void AEllipsisRun::draw(ARunDrawContext& context)
{
    if (!fFont)
        assertFailed(kGdatarunUnit, 737);
    const APoint at(context.fOrigin.h + fMetrics.x, context.fOrigin.v);
    const uint32_t selected = context.fSelectionTextColor;
    uint32_t color = wholeTextColor(context, context.fOwner, fTextColor, false);
    // The ellipsis is not drawn in pieces: any overlap with the selection colours it whole.
    if (color == 0xFF000000)
        color = selected != 0xFF000000 && context.fSelectionEnd > fFirstIndex &&
                        context.fSelectionStart < fEndIndex
                    ? selected
                    : fTextColor;
    bodyOf(fFont)->drawString(at, fText, fLength, color);
}
