/*
 * Turns the text of a date's events into fragments and draws each as an icon and a label. The
 * parser cuts a segment's text at tabs and fills one fragment per record; the fragment then hands
 * out its runs, which are measured and drawn. Measuring picks the picture, fonts and colours, so
 * it has to come before drawing. Both runs read the flags of the fragment they share, which is
 * where hovering leaves its mark. They retain the segment while they live, because the label draws
 * straight from the segment's text.
 */
#include "panes/chrono/chrono_frags.h"
#include "panes/chrono/chrono_scale.h"

#include "panes/chrono/chrono_slices.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/lines/gbuild.h"
#include "document/lines/gsegment.h"
#include "document/model/gstyles.h"
#include "document/views/grender.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"

namespace {

// Null when c does not occur, as in an empty stretch. from must not lie past to, since the length
// is taken as unsigned.
const char* findIn(const char* from, const char* to, char c)
{
    const void* p = std::memchr(from, c, static_cast<size_t>(to - from));
    return static_cast<const char*>(p);
}

// A number as the C library reads one at the start of a field.
int32_t numberAt(const char* from, const char* to)
{
    // strtol needs a terminated string, and a stretch inside the segment's text is not one, so the
    // rest of the record is copied. Reading stops where the number ends: "12|7|0" gives 12, and an
    // empty field gives 0.
    const std::string field(from, static_cast<size_t>(to - from));
    return static_cast<int32_t>(std::strtol(field.c_str(), nullptr, 10));
}

int16_t cellCount(APictureObject* picture)
{
    // A dimension below 1 counts as 1, so a picture without a grid has one cell; 2 rows by 3
    // columns give 6.
    const APictureSpec spec = picture->fPicture.getSpec();
    return static_cast<int16_t>(std::max<int16_t>(spec.rows(), 1) * std::max<int16_t>(spec.columns(), 1));
}

} // namespace

// ----------------------------------------------------------------------- AChronoEventFrag

AChronoEventFrag::AChronoEventFrag(ASegment* segment, AFragment* previous, const ARange& label,
                                   uint16_t flags, const ARange& link, uint16_t linkKind, const ARect& box)
    : AFragment(segment, previous, label, flags, link, linkKind), fHitBox(box)
{
}

// The map serves as a set: a theme's number is the key and the non-null value marks it present for
// isInTheme. A 0 in the list has no effect on greying, because isGreyed looks up positive themes
// only.
void AChronoEventFrag::setThemes(const char* text)
{
    ASplitString items(text ? text : "", ',', 0, "\n");
    for (int16_t i = 0; i < items.count(); ++i)
        fThemes[atol32(items.item(i))] = reinterpret_cast<void*>(intptr_t{1});
}

AString AChronoEventFrag::labelText()
{
    AString text;
    displayText(text);
    return text;
}

bool AChronoEventFrag::isGreyed(ARenderer* renderer) const
{
    const int32_t theme = chronoSelectedTheme(renderer);
    return theme > 0 && !isInTheme(theme);
}

// fRunStep remembers which run was handed out last. A null previous starts over with the icon, the
// next call gives the label, and the one after that ends the sequence, so a caller must begin with
// null and go through in order.
ADataRun* AChronoEventFrag::nextRun(ADataRun* previous, bool)
{
    if (fStart == fEnd)
        return nullptr;
    if (!previous) {
        fRunStep = 0;
        return checkAlloc(new AChronoIconRun(this), kChronoUnit, 889);
    }
    if (fRunStep == 0) {
        fRunStep = 1;
        return checkAlloc(new AChronoLabelRun(this), kChronoUnit, 897);
    }
    return nullptr;
}

// ----------------------------------------------------------------------- AChronoFragParser

const char* AChronoFragParser::parseRange(AFragContext& c, const char* begin, const char* end)
{
    // A row's line end is no part of its last record.
    while (end > begin && (end[-1] == '\n' || end[-1] == '\r'))
        --end;
    // A tab closes a record and the rest after the last tab is one more, so "a", tab, "b" makes
    // two fragments. An empty range or a trailing tab still yields a fragment, but one with no
    // label and therefore no runs.
    const char* p = begin;
    while (const char* tab = findIn(p, end, '\t')) {
        parseRecord(c, p, tab);
        p = tab + 1;
    }
    parseRecord(c, p, end);
    return end;
}

AString AChronoFragParser::fieldText(const char* position, const char* end)
{
    const char* bar = findIn(position, end, '|');
    return bar ? AString(position, static_cast<int32_t>(bar - position)) : AString();
}

// Walks the record from bar to bar; a missing bar ends the walk and leaves the remaining fields at
// their defaults. In "1850|2|7|0|1|3,5|x:Fair|ref" the date is skipped, the numbers become 2, 7, 0
// and 1, the themes "3,5", the label "Fair" and the link "ref".
const char* AChronoFragParser::parseRecord(AFragContext& c, const char* rb, const char* re)
{
    int32_t numbers[4] = {0, 0, 0, 0}; // row, number, stagger, alternate icon
    AString themes;
    ARange label{0, 0};
    ARange link{0, 0};
    uint16_t kind = 0;
    const char* bar = findIn(rb, re, '|');
    // bar stands before the field about to be read, so after four rounds it is the one that opens
    // the themes.
    for (int i = 0; bar && i < 4; ++i) {
        const char* field = bar + 1;
        numbers[i] = numberAt(field, re);
        bar = findIn(field, re, '|');
    }
    if (bar) {
        const char* field = bar + 1;
        themes = fieldText(field, re);
        bar = findIn(field, re, '|');
    }
    if (bar) {
        const char* field = bar + 1;
        const char* seventh = findIn(field, re, '|');
        // The label counts only when a bar closes it; without one it stays empty and the event
        // shows nothing.
        if (seventh) {
            // Text up to the first colon of the label field is a prefix that is not displayed. The
            // search ends at the closing bar, so a colon in the link does not matter.
            const char* colon = findIn(field, seventh, ':');
            label = ARange{c.offset(colon ? colon + 1 : field), c.offset(seventh)};
            // The link takes all that remains, further bars included. A record ending right at the
            // label's bar keeps kind 0 and an empty link.
            if (seventh + 1 < re) {
                link = ARange{c.offset(seventh + 1), c.offset(re)};
                kind = 3;
            }
        }
    }
    auto* fragment =
        checkAlloc(new AChronoEventFrag(c.fSegment, c.fLast, label, 0, link, kind, ARect(0, 0, 0, 0)),
                   kChronoUnit, 1023);
    fragment->fRow = static_cast<int16_t>(numbers[0]);
    fragment->fNumber = numbers[1];
    fragment->fStagger = static_cast<int16_t>(numbers[2]);
    fragment->fAltIcon = static_cast<uint16_t>(numbers[3]);
    fragment->setThemes(themes.text());
    // The row number also selects the icon: measure uses it as the bitmap's number in the style
    // sheet, or takes -1 as a sign to resolve the label text instead.
    fragment->fIconKind = fragment->fRow;
    fragment->fStyle = 0;
    fragment->fColorKind = 0;
    c.appendFragment(fragment);
    return re;
}

// ----------------------------------------------------------------------- AChronoIconRun

AChronoIconRun::AChronoIconRun(AChronoEventFrag* fragment)
    : ADataRun(fragment ? ARange{fragment->fStart, fragment->fEnd} : ARange{0, 0}), fFragment(fragment)
{
    // The initializer list tolerates a null fragment just so that this check is reached.
    if (!fragment)
        assertFailed(kChronoUnit, 1066);
    // Paired with the release in the destructor, which goes through fFragment; the fragment must
    // therefore still exist when the run is destroyed.
    holdSegment(fragment->fSegment, kRetain);
}

AChronoIconRun::~AChronoIconRun()
{
    holdSegment(fFragment->fSegment, kRelease);
    APictureObject* picture = fPicture;
    fPicture = nullptr;
    ARefCounted::release(picture);
}

void AChronoIconRun::measure(ALineBuilder& builder)
{
    // A run is measured once: a second pass would overwrite the picture reference that the
    // destructor gives back.
    if (fPicture)
        assertFailed(kChronoUnit, 1084);
    int16_t kind = fFragment->iconKind();
    ARenderer* renderer = builder.fOwner;
    if (!renderer)
        assertFailed(kChronoUnit, 1109);
    // The theme is consulted here and not in draw, so a run keeps the icon chosen when it was
    // measured. Order matters: greying replaces the kind first and the alternate icon then adds 5,
    // so a greyed event with an alternate icon uses 9.
    if (fFragment->isGreyed(renderer))
        kind = 4;
    if (fFragment->fAltIcon != 0)
        kind = static_cast<int16_t>(kind + 5);
    // Reached with -1 only for an event that is neither greyed nor given an alternate icon, since
    // both steps above change the kind. The label text is then the reference the resolver turns
    // into a picture.
    if (kind == -1) {
        if (!renderer->fPictureResolver)
            assertFailed(kChronoUnit, 1113);
        APictureSpec spec;
        AString reference = fFragment->labelText();
        renderer->fPictureResolver->resolve(reinterpret_cast<intptr_t>(reference.text()), spec);
        fPicture = checkAlloc(new APictureObject(spec), kChronoUnit, 1115);
    } else {
        fPicture = renderer->fStyleSheet ? renderer->fStyleSheet->getBitmap(kind) : nullptr;
    }
    if (!fPicture)
        assertFailed(kChronoUnit, 1121);
    // Taken for a new picture and for one of the style sheet's alike, so that the destructor can
    // release either without knowing its origin.
    ARefCounted::addRef(fPicture);
    const APoint size = chronoCellSize(fPicture);
    fMetrics.width = size.h;
    fMetrics.height = size.v;
    fMetrics.ascent = 0;
    fMetrics.y = 0;
    // The icon starts left of the builder's position: at fX 100 it stands at 97, or at 72 with an
    // alternate icon, while the label starts at 110.
    fMetrics.x = builder.fX - (fFragment->fAltIcon != 0 ? 28 : 3);
}

void AChronoIconRun::draw(ARunDrawContext& context)
{
    ARect box(context.fOrigin.h + fMetrics.x, context.fOrigin.v + fMetrics.y - fMetrics.ascent, 0, 0);
    box.right = box.left + fMetrics.width;
    box.bottom = box.top + fMetrics.height;
    ARenderer* renderer = context.fOwner;
    // A chooser's cell overrides the hover cell below; -1 means no choice was made and falls back
    // to cell 0.
    const int16_t cell = renderer->fCellChooser ? renderer->fCellChooser->cellFor(fFragment) : -1;
    int16_t n = cell == -1 ? 0 : cell;
    if (!fPicture)
        assertFailed(kChronoUnit, 1158);
    if (fMetrics.width <= 0 || fMetrics.height <= 0)
        return;
    _APicture* picture = fPicture->fPicture.body();
    if (context.fMarkHighlighted && ((renderer->fSettings & 0x0001) || renderer->fBackground)) {
        picture->drawCell(box, nullptr, n, 1);
        return;
    }
    // The hover look is the second cell, so it needs a picture with more than one.
    if (cell == -1 && (fFragment->fFlags & AChronoEventFrag::kHovered) && cellCount(fPicture) > 1)
        n = 1;
    picture->drawCell(box, nullptr, n, 1);
}

// ----------------------------------------------------------------------- AChronoLabelRun

AChronoLabelRun::AChronoLabelRun(AChronoEventFrag* fragment)
    : ADataRun(ARange{0, 0}), fText(nullptr), fLength(0), fFragment(fragment)
{
    if (!fragment)
        assertFailed(kChronoUnit, 1212);
    holdSegment(fragment->fSegment, kRetain);
    // Points into the segment's text without copying it, which is why the segment is retained
    // first. The text is not terminated at the label's end; fLength bounds it.
    fText = fragment->fSegment->fText.text() + fragment->fStart;
    fLength = fragment->fEnd - fragment->fStart;
}

AChronoLabelRun::~AChronoLabelRun()
{
    holdSegment(fFragment->fSegment, kRelease);
    ARefCounted::release(fFont);
    ARefCounted::release(fHoverFont);
}

// Fetches fonts and colours for draw. It may run once per run, as a second call would drop font
// references without releasing them. Greying overrides the fragment's own colour kind here, so the
// colour too stays as it was at measuring.
void AChronoLabelRun::prepare(ARenderer* renderer)
{
    if (fFont)
        assertFailed(kChronoUnit, 1232);
    AStyleSheet* sheet = renderer->fStyleSheet;
    if (!sheet)
        assertFailed(kChronoUnit, 1271);
    uint16_t colorKind = fFragment->colorKind();
    if (fFragment->isGreyed(renderer))
        colorKind = 6;
    fFont = sheet->getFont(fFragment->fStyle, 0);
    if (fFont)
        ARefCounted::addRef(fFont);
    fHoverFont = sheet->getFont(1, 0);
    if (fHoverFont)
        ARefCounted::addRef(fHoverFont);
    fTextColor = sheet->getColor(colorKind);
    fColor = fTextColor;
    fHoverColor = sheet->getColor(4);
    // Kept so that hover can ask for a redraw; until the run is measured this is null and hovering
    // changes just the flag.
    fView = renderer->fComponent;
}

void AChronoLabelRun::measure(ALineBuilder& builder)
{
    if (!builder.fOwner)
        assertFailed(kChronoUnit, 1109);
    prepare(builder.fOwner);
    const bool lit = (fFragment->fFlags & (AChronoEventFrag::kSelected | AChronoEventFrag::kHovered)) != 0;
    AFontObject* font = lit ? fHoverFont : fFont;
    if (!font)
        assertFailed(kChronoUnit, 1271);
    const ATextExtent extent = font->fFont->measureText(fText, fLength);
    fMetrics.width = extent.width;
    fMetrics.height = extent.height;
    fMetrics.y = 0;
    fMetrics.x = builder.fX + 10;
    // The distance from the top of the box to the baseline, used by draw. It is separate from
    // fMetrics.ascent, which places the box: with an origin at 100 and fMetrics.y 0, the box
    // starts at 92, and a text ascent of 12 puts the baseline at 104.
    fTextAscent = extent.metrics.ascent + extent.metrics.leading;
    fMetrics.ascent = 8;
}

void AChronoLabelRun::draw(ARunDrawContext& context)
{
    ARect box(context.fOrigin.h + fMetrics.x, context.fOrigin.v + fMetrics.y - fMetrics.ascent, 0, 0);
    box.right = box.left + fMetrics.width;
    box.bottom = box.top + fMetrics.height;
    APoint point(box.left, box.top + fTextAscent);
    const bool lit = (fFragment->fFlags & (AChronoEventFrag::kSelected | AChronoEventFrag::kHovered)) != 0;
    AFontObject* font = lit ? fHoverFont : fFont;
    if (!font)
        assertFailed(kChronoUnit, 1286);
    const uint32_t plain = lit ? fHoverColor : fTextColor;
    ARenderer* renderer = context.fOwner;
    // Printing uses colour 0 and leaves out selection and hover box, unless the renderer's setting
    // 0x8000 asks for the screen's look.
    if (context.fPrinting && !(renderer->fSettings & 0x8000)) {
        font->fFont->drawString(point, fText, fLength, 0);
        return;
    }
    const uint32_t selection = context.fSelectionTextColor;
    if (context.fMarkHighlighted) {
        // 0xFF000000 stands for no selection colour, here and in the test further down.
        const bool marked =
            selection != 0xFF000000 && context.fSegment && (context.fSegment->fFlags & 0x0002);
        font->fFont->drawString(point, fText, fLength, marked ? selection : plain);
        return;
    }
    const int32_t s = context.fSelectionStart;
    const int32_t e = context.fSelectionEnd;
    if (selection != 0xFF000000 && s < fEndIndex && e > fFirstIndex && selection != plain) {
        // The selection is cut to the label and the text drawn in up to three pieces, each moving
        // the pen by its width. With fFirstIndex 0, length 10 and a selection from 3 to 6, a is 3
        // and z is 6: plain 0 to 3, selected 3 to 6, plain 6 to 10.
        const int32_t a = std::max(s - fFirstIndex, 0);
        const int32_t z = std::min(fLength, e - fFirstIndex);
        if (a > 0)
            point.h += font->fFont->drawString(point, fText, a, plain);
        if (z > a)
            point.h += font->fFont->drawString(point, fText + a, z - a, selection);
        if (z < fLength)
            font->fFont->drawString(point, fText + z, fLength - z, plain);
        return;
    }
    // Filled and framed before the text, which would otherwise be covered.
    if (lit && renderer->fStyleSheet) {
        context.fContext->fillRect(box, renderer->fStyleSheet->getColor(5));
        context.fContext->frameRect(box, 1);
    }
    font->fFont->drawString(point, fText, fLength, plain);
}

// The bit goes into the fragment, not the run, so the icon's draw sees it as well. The icon run
// forwards its pointer events to its next run and so ends up here too.
void AChronoLabelRun::hover(bool on)
{
    setFlagBits(fFragment->fFlags, AChronoEventFrag::kHovered, on ? 1 : 0);
    if (fView)
        fView->invalidateRect(chronoRunBox(*this));
}

int16_t AChronoLabelRun::pointerEnter()
{
    hover(true);
    return 1;
}

int16_t AChronoLabelRun::pointerLeave()
{
    hover(false);
    return 1;
}
