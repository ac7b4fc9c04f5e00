/*
 * Keeps the fonts, colours, pictures and tab stops of a text's styles by number and fills them
 * from an XML description. JqStyles runs the XML input, whose handlers go down from the document
 * to the sheets and images; attribute values are turned into specs and stored through the setters
 * of AStyleSheet. A sheet answers a request from its maps and, when a number is absent, makes a
 * default and stores it, so that the next request gets the same object. Maps of pointers own one
 * reference for each object they hold, and handed-out pointers stay the sheet's.
 */
#include "document/model/gstyles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"
#include "framework/application/fappli.h"
#include "framework/xml/xmlfile.h"
#include "platform/win32/win32.h"

// ----------------------------------------------------------------------- tab stops

namespace {

// Sums of stop positions wrap in 32 bits: a text of huge numbers gives odd stops, never an
// overflow.
int32_t wrapAdd(int32_t a, int32_t b)
{
    // The sum is made unsigned because signed overflow is undefined in C++, while unsigned
    // arithmetic wraps.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace

int32_t mulDivRound(int32_t value, int32_t numerator, int32_t denominator)
{
    return MulDiv(value, numerator, denominator);
}

// Changes the resolved position and leaves fValue as parsed. A resolve() after scaling would
// therefore rebuild the positions from the unscaled values.
void ATabStop::scale(int32_t numerator, int32_t denominator)
{
    fPosition = mulDivRound(fPosition, numerator, denominator);
}

// Makes a list without explicit stops: stopAt() then derives each position from the default stop,
// so a width of 32 gives 32, 64, 96.
ATabStops::ATabStops(int32_t tabWidth, int16_t alignment, int16_t truncate, int32_t refWidth)
    : fTruncate(truncate)
{
    setUniform(tabWidth, alignment, refWidth);
}

// The default stop of width 32 must be there before parsing, since parse() sets the explicit stops
// alone and stopAt() needs a width for indexes past them.
ATabStops::ATabStops(const char* text, int16_t summed, int16_t truncate, int32_t refWidth)
    : fDefaultStop(32, 0, 0, 0), fTruncate(truncate)
{
    parse(text, summed, refWidth);
}

// The copy starts with a reference count of its own. An equal numerator and denominator mean a
// plain copy, which skips the rounding of every stop. The reference width is taken over unscaled
// in either case.
ATabStops::ATabStops(const ATabStops& other, int32_t numerator, int32_t denominator)
    : ARefCounted(), fStops(other.fStops), fDefaultStop(other.fDefaultStop), fTruncate(other.fTruncate),
      fRefWidth(other.fRefWidth)
{
    if (numerator != denominator)
        scale(numerator, denominator);
}

// Drops the explicit stops and makes the width the distance between implied ones. Zero is
// accepted: nextStopIndex() tests for it before it divides.
void ATabStops::setUniform(int32_t tabWidth, int16_t alignment, int32_t refWidth)
{
    if (tabWidth < 0)
        assertFailed("gstyles", 60);
    fRefWidth = refWidth;
    fStops.clear();
    fDefaultStop = ATabStop(tabWidth, alignment, 0, 0);
}

// Reads items separated by blanks, commas, semicolons or colons, each with an optional sign,
// alignment mark and percent mark, in that order, before its number. "10 +20 |50" gives positions
// 10, 30 and 50, the last with alignment 1. Null or empty text leaves a list without explicit
// stops; the default stop and the truncate flag are untouched either way.
void ATabStops::parse(const char* text, int16_t summed, int32_t refWidth)
{
    fRefWidth = refWidth;
    fStops.clear();
    if (!text || !*text)
        return;
    const char* p = text;
    int32_t sum = 0;
    for (;;) {
        const char* end = p + std::strcspn(p, " ,;:");
        int16_t relation = 0;
        int16_t alignment = 0;
        int16_t percent = 0;
        const char* q = p;
        // The sign goes into the relation and is not part of the number: "-20" is stored as value
        // 20 with relation -1, and resolve() does the subtraction.
        if (q < end && (*q == '+' || *q == '-'))
            relation = *q++ == '+' ? 1 : -1;
        if (q < end) {
            switch (*q) {
            case '|':
                alignment = 1, ++q;
                break;
            case '(':
                alignment = 2, ++q;
                break;
            case ')':
                alignment = 4, ++q;
                break;
            case '=':
                alignment = 8, ++q;
                break;
            default:
                break;
            }
        }
        if (q < end && *q == '%')
            percent = 1, ++q;
        int32_t number = 0;
        // The item is cut out of the text so that the conversion sees this item alone. An item of
        // marks without digits keeps the number 0.
        if (q < end) {
            const AString item(q, static_cast<uint32_t>(end - q));
            number = atol32(item.text());
        }
        // With summed set the numbers are column widths, not positions: "10 20 30" gives stops at
        // 10, 30 and 60.
        sum = wrapAdd(sum, number);
        fStops.append(ATabStop(summed ? sum : number, alignment, relation, percent));
        // A run of separators counts as one, and separators at the end add no stop. One at the
        // very start does: the first item is then empty and becomes a stop at 0.
        p = end + std::strspn(end, " ,;:");
        if (!*p)
            break;
    }
    resolve();
}

// Turns values into positions in two passes, because a '+' stop depends on what stands before it
// and a '-' stop on what follows. For "100 -30 200" the first pass sets 100 and 200 and skips the
// middle stop; the second, coming from the right, sets it to 200 - 30 = 170.
void ATabStops::resolve()
{
    int32_t running = 0;
    const int32_t n = fStops.count();
    for (int32_t i = 0; i < n; ++i) {
        ATabStop& s = fStops[i];
        if (s.fRelation == 0)
            running = s.fPosition = s.fValue;
        else if (s.fRelation == 1)
            running = s.fPosition = wrapAdd(running, s.fValue);
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        ATabStop& s = fStops[i];
        if (s.fRelation == 0)
            running = s.fPosition;
        else if (s.fRelation == -1)
            running = s.fPosition = wrapSub(running, s.fValue);
    }
}

// Past the explicit stops the list goes on in steps of the default width. With stops 10 and 30 and
// width 32, index 2 gives 30 + 1 * 32 = 62 and index 3 gives 94. An empty list counts from 0, so
// index 0 is one width. The result is a copy, since implied stops are not stored.
ATabStop ATabStops::stopAt(int32_t index) const
{
    const int32_t n = fStops.count();
    if (index < n)
        return fStops[index];
    // The product is taken in 64 bits, as a large index times the width can exceed 32.
    const int64_t position =
        static_cast<int64_t>(lastPosition()) + (static_cast<int64_t>(index) - n + 1) * fDefaultStop.fPosition;
    return ATabStop(static_cast<int32_t>(position), fDefaultStop.fAlignment, 0, 0);
}

// Finds the stop a tab at this position leads to, given the index of the stop used last. The
// result is at least index + 1, so a line never goes back to a stop it has passed. With truncate
// set the position is ignored and each tab takes the next stop, even one the text has already run
// over.
int32_t ATabStops::nextStopIndex(int32_t position, int32_t index) const
{
    if (fTruncate)
        return index + 1;
    const int32_t n = fStops.count();
    int32_t i = n;
    // Binary search for the first stop strictly beyond the position, so text ending exactly on a
    // stop moves on to the following one. It relies on ascending positions after index. With stops
    // 10, 30, 50, position 40 and index 0, it tests 50, then 30, and ends on index 2.
    if (index + 1 < n) {
        int32_t lo = index + 1;
        int32_t hi = n;
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (fStops[mid].fPosition > position)
                hi = mid;
            else
                lo = mid + 1;
        }
        i = lo;
    }
    const int32_t w = fDefaultStop.fPosition;
    // No explicit stop is left, so the index is computed from the default width; a width of 0 must
    // stay out of the division. With stops 10, 30, 50, width 32 and position 120 the result is 3 +
    // 70 / 32 = 5, which stopAt() places at 146, while index 4 would lie at 114.
    if (i == n && w != 0) {
        const int64_t implied = n + (static_cast<int64_t>(position) - lastPosition()) / w;
        i = static_cast<int32_t>(std::clamp<int64_t>(implied, INT32_MIN, INT32_MAX));
    }
    return index + 1 > i ? index + 1 : i;
}

void ATabStops::scale(int32_t numerator, int32_t denominator)
{
    fDefaultStop.scale(numerator, denominator);
    for (ATabStop& s : fStops)
        s.scale(numerator, denominator);
}

// ----------------------------------------------------------------------- style sheets

AStyleSheet::AStyleSheet() = default;

// Fonts and pictures are shared with the other sheet by taking a reference. That works because the
// setters and changeSizes() put a new object in the map instead of altering the old one.
AStyleSheet::AStyleSheet(const AStyleSheet& other)
    : ARefCounted(), XML::Readable(), fSubStyles(other.fSubStyles), fSubStyleColors(other.fSubStyleColors),
      fColors(other.fColors), fTrueType(other.fTrueType), fTextBitmapKind(other.fTextBitmapKind),
      fListBitmapKind(other.fListBitmapKind)
{
    for (const auto& [key, font] : other.fFonts) {
        ARefCounted::addRef(font);
        fFonts[key] = font;
    }
    for (const auto& [key, bitmap] : other.fBitmaps) {
        ARefCounted::addRef(bitmap);
        fBitmaps[key] = bitmap;
    }
    for (const auto& [key, stops] : other.fTabStops) {
        // Tab stops are copied, not shared: getTabStops() hands out the live list and
        // readTabStops() parses into it, which would otherwise change both sheets. The ratio 1 to
        // 1 copies without scaling.
        auto* copy = new ATabStops(*stops, 1, 1);
        ARefCounted::addRef(copy);
        fTabStops[key] = copy;
    }
    ++fChangeCount;
}

// Gives back the one reference that each map entry holds; an object someone else still references
// lives on.
AStyleSheet::~AStyleSheet()
{
    for (auto& [key, font] : fFonts)
        ARefCounted::release(font);
    for (auto& [key, bitmap] : fBitmaps)
        ARefCounted::release(bitmap);
    for (auto& [key, stops] : fTabStops)
        ARefCounted::release(stops);
}

namespace {

// The third argument uses the bits readStyle() collects: 1 bold, 2 italic, 4 underlined. Style 2
// is thus bold italic, and a number outside 0 to 6 gets the underlined Courier.
AFontSpec builtInFont(int32_t style)
{
    switch (style) {
    case 0:
        return AFontSpec("Times", 12, 0, 0);
    case 1:
        return AFontSpec("Times", 12, 1, 0);
    case 2:
        return AFontSpec("Times", 12, 3, 0);
    case 3:
        return AFontSpec("Courier New", 10, 0, 0);
    case 4:
        return AFontSpec("Times", 12, 2, 0);
    case 5:
        return AFontSpec("Times", 10, 0, 0);
    case 6:
        return AFontSpec("Arial", 11, 1, 0);
    default:
        return AFontSpec("Courier", 12, 4, 0);
    }
}

template <class T> void storeReferenced(std::map<int32_t, T*>& map, int32_t key, T* object)
{
    // The new reference is taken before the old one is released, so that storing the object
    // already in the map cannot destroy it. The entry is also changed before the release and never
    // points to a freed object.
    ARefCounted::addRef(object);
    auto it = map.find(key);
    if (it != map.end()) {
        T* old = it->second;
        it->second = object;
        ARefCounted::release(old);
    } else {
        map[key] = object;
    }
}

} // namespace

// A plain style is made from the built-in table; a sub-style is its plain style's font with
// changes laid over it. The key joins both numbers: style 3 with sub-style 2 is 3 + 2 * 65536 =
// 131075. The result is kept, so a sub-style has to be set before the first request that uses it.
// A caller holding the font beyond a change of the sheet needs its own reference.
AFontObject* AStyleSheet::getFont(int32_t style, int16_t subStyle)
{
    const int32_t key = fontKey(style, subStyle);
    auto it = fFonts.find(key);
    if (it != fFonts.end())
        return it->second;
    AFontObject* font;
    if (subStyle == 0) {
        font = new AFontObject(builtInFont(style));
    } else {
        AFontObject* base = getFont(style, 0);
        auto sub = fSubStyles.find(subStyle);
        // An unknown sub-style is entered as one that changes nothing. The text shows in the plain
        // style's look, and the number appears in collectSubStyleKeys() from then on.
        if (sub == fSubStyles.end())
            sub = fSubStyles.emplace(subStyle, AFontSpec("", 0, 0, 0)).first;
        AFontSpec spec = base->fFont.getSpec();
        const AFontSpec& change = sub->second;
        // An empty face and a size of 0 mean that the plain style's value stays. Style bits are
        // added and never removed, so bold 1 with italic 2 gives 3; bit 0x8000 in the change keeps
        // the plain style's bits as they are.
        if (change.face.length() > 0)
            spec.face = change.face;
        if (!(change.style & 0x8000))
            spec.style = static_cast<uint16_t>(spec.style | change.style);
        if (change.size > 0)
            spec.size = change.size;
        font = new AFontObject(spec);
        // The derived font takes over the size limits, so that changeSizes() holds it within the
        // same bounds as its plain style.
        font->fRange = base->fRange;
    }
    storeReferenced(fFonts, key, font);
    return font;
}

APictureObject* AStyleSheet::getBitmap(int32_t number)
{
    auto it = fBitmaps.find(number);
    if (it != fBitmaps.end())
        return it->second;
    static const char* const kNames[] = {"bmp_ref", "bmp_open", "bmp_close", "BITMAP_4", "BITMAP_5"};
    static const int16_t kCells[] = {2, 2, 2, 1, 1};
    // A number outside the table gets the first picture, stored under the number asked for.
    const int32_t i = number >= 0 && number < 5 ? number : 0;
    auto* bitmap = new APictureObject(APictureSpec(kNames[i], kCells[i], 0));
    storeReferenced(fBitmaps, number, bitmap);
    return bitmap;
}

// The value 0xFF000000 marks a colour not yet chosen. It is inserted for an absent number and then
// replaced from the table, or by 0 outside it. Red is the lowest byte, so entry 1, 0x00FF0000, is
// blue and entry 2 is red.
uint32_t AStyleSheet::getColor(int32_t number)
{
    auto [it, inserted] = fColors.emplace(number, 0xFF000000u);
    if (it->second != 0xFF000000u)
        return it->second;
    static const uint32_t kColors[] = {0x00000000, 0x00FF0000, 0x000000FF, 0x0000FF00, 0x00FFFFFF};
    it->second = number >= 0 && number < 5 ? kColors[number] : 0;
    return it->second;
}

// Makes a uniform list of width 32 when the style has none. The caller gets the sheet's own list
// and may change it in place, which does not raise the change count.
ATabStops* AStyleSheet::getTabStops(int32_t style)
{
    auto it = fTabStops.find(style);
    if (it != fTabStops.end() && it->second)
        return it->second;
    auto* stops = new ATabStops(32, 0, 0, 0);
    storeReferenced(fTabStops, style, stops);
    return stops;
}

// The key is one made by fontKey(); a bare style number is the key of that style with sub-style 0.
// Replacing drops the sheet's reference to the previous font, which may end it.
void AStyleSheet::setFont(int32_t key, const AFontSpec& spec)
{
    storeReferenced(fFonts, key, new AFontObject(spec));
    ++fChangeCount;
}

void AStyleSheet::setFont(int32_t key, const AFontSpec& spec, const AFontSizeRange& range)
{
    auto* font = new AFontObject(spec);
    font->fRange = range;
    storeReferenced(fFonts, key, font);
    ++fChangeCount;
}

void AStyleSheet::setSubStyle(int16_t number, const AFontSpec& spec)
{
    // Erasing first is needed because emplace() leaves an existing entry alone.
    fSubStyles.erase(number);
    fSubStyles.emplace(number, spec);
    ++fChangeCount;
}

void AStyleSheet::setSubStyleColor(int16_t number, uint32_t color)
{
    fSubStyleColors[number] = color;
    ++fChangeCount;
}

bool AStyleSheet::subStyleColor(int16_t number, uint32_t& color) const
{
    auto found = fSubStyleColors.find(number);
    if (found == fSubStyleColors.end())
        return false;
    color = found->second;
    return true;
}

void AStyleSheet::setBitmap(int32_t number, const APictureSpec& spec)
{
    storeReferenced(fBitmaps, number, new APictureObject(spec));
    ++fChangeCount;
}

void AStyleSheet::setColor(int32_t number, uint32_t color)
{
    fColors[number] = color;
    ++fChangeCount;
}

// Puts a new list in place of the old one, so a pointer obtained earlier from getTabStops() does
// not follow the change and may be dead.
void AStyleSheet::setTabStops(int32_t style, int32_t tabWidth, int16_t alignment, int16_t truncate,
                              int32_t refWidth)
{
    auto it = fTabStops.find(style);
    if (it != fTabStops.end()) {
        ATabStops* old = it->second;
        fTabStops.erase(it);
        ARefCounted::release(old);
    }
    auto* stops = new ATabStops(tabWidth, alignment, truncate, refWidth);
    storeReferenced(fTabStops, style, stops);
    ++fChangeCount;
}

void AStyleSheet::setTabStops(int32_t style, const char* text, int16_t summed, int16_t truncate,
                              int32_t refWidth)
{
    auto* stops = new ATabStops(text, summed, truncate, refWidth);
    storeReferenced(fTabStops, style, stops);
    ++fChangeCount;
}

// A step other than 0 moves each size and holds it within the font's limits: 62 plus 4 with a
// maximum of 64 gives 64. Step 0 returns to the base size.
void AStyleSheet::changeSizes(int16_t step)
{
    for (auto& [key, font] : fFonts) {
        AFontSpec spec = font->fFont.getSpec();
        const AFontSizeRange range = font->fRange;
        // Computed in 32 bits so that size plus step cannot overflow before it is limited.
        int32_t size = spec.size;
        if (step != 0) {
            size += step;
            if (size < range.minSize)
                size = range.minSize;
            if (size > range.maxSize)
                size = range.maxSize;
        } else {
            size = range.baseSize;
        }
        spec.size = static_cast<int16_t>(size);
        // The font is replaced, not altered, since a copied sheet may share it. The loop variable
        // refers to the map's value, so assigning it updates the entry without disturbing the
        // walk.
        auto* stepped = new AFontObject(spec);
        stepped->fRange = range;
        ARefCounted::addRef(stepped);
        AFontObject* old = font;
        font = stepped;
        ARefCounted::release(old);
    }
}

// The map serves as an ordered set whose values are 0. Styles 0 to 6 are added because getFont()
// has a font for them even when none was made yet; stored keys can include those of sub-styles.
void AStyleSheet::collectFontKeys(std::map<int32_t, int32_t>& keys) const
{
    for (const auto& [key, font] : fFonts)
        keys[key] = 0;
    for (int32_t i = 0; i <= 6; ++i)
        keys[i] = 0;
}

void AStyleSheet::collectSubStyleKeys(std::map<int32_t, int32_t>& keys) const
{
    for (const auto& [key, spec] : fSubStyles)
        keys[key] = 0;
}

// Adds 0 to 4, the numbers getColor() has a built-in value for, to those already stored.
void AStyleSheet::collectColorKeys(std::map<int32_t, int32_t>& keys) const
{
    for (const auto& [key, color] : fColors)
        keys[key] = 0;
    for (int32_t i = 0; i <= 4; ++i)
        keys[i] = 0;
}

// ----------------------------------------------------------------------- the description

namespace {

// The style file may come from the user's folder: a value it cannot hold is damaged data,
// an error the caller handles, not a broken invariant.
[[noreturn]] void refuseDamagedStyles(int32_t line)
{
    formatErrorMessage("%s", "Damaged style file");
    ALocalError error;
    // Each caller passes a different number, so the error tells which check refused the data.
    error.fFile = "gstyles";
    error.fLine = line;
    throwError(error);
}

// A path the file names, in a folder and with an extension when given. One that is no
// path is damaged data, refused before it would become a file error.
APath stylePath(const APath* folder, const char* name, const char* extension)
{
    // Starts empty because it is freed on the failing way too, whatever the calls have filled in.
    JQF_PathSpec spec{nullptr, 0};
    int32_t rc = folder ? JQF_ConcatPathSpec(&folder->spec(), name, &spec) : JQF_MakePathSpec(name, &spec);
    if (rc == 0 && extension)
        rc = JQF_SetExtension(extension, &spec.fPath, false);
    // The refusal throws and does not come back, so the spec has to be freed before it.
    if (rc != 0) {
        JQF_FreePathSpec(&spec);
        refuseDamagedStyles(560);
    }
    APath path(spec);
    JQF_FreePathSpec(&spec);
    return path;
}

int32_t number(const char* text)
{
    return atol32(text);
}

// Keeps the low 16 bits of the number: 70000 becomes 4464.
int16_t number16(const char* text)
{
    return static_cast<int16_t>(number(text));
}

// Exactly one letter Y in either case counts as yes; "Yes", "1" and null are no.
bool yFlag(const char* text)
{
    return text && (text[0] == 'Y' || text[0] == 'y') && text[1] == 0;
}

// Reads two hexadecimal digits, with small letters raised first: "1f" is 1 * 16 + 15 = 31. The
// letter O, in either case, and an early end of the text are refused.
int32_t hexPair(const char* p)
{
    int32_t value = 0;
    for (int i = 0; i < 2; ++i) {
        char c = p[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        if (c == 0 || c == 'O')
            refuseDamagedStyles(640);
        value = value * 16 + (c >= 'A' ? c - 55 : c - 48);
        if (p[i] == 0)
            break;
    }
    return value;
}

// Accepts "#RRGGBB" or decimal "r,g,b" and packs red into the lowest byte: "#FF8000" gives
// 0x020080FF. The top byte is 2, so the result never equals the mark for an unset colour in
// getColor().
uint32_t colourValue(const char* text)
{
    int32_t rgb[3] = {0, 0, 0};
    if (text[0] == '#') {
        for (int i = 0; i < 3; ++i) {
            const char* pair = text + 1 + 2 * i;
            // A value that ends early must not be read past its end.
            if (std::strlen(text + 1) < static_cast<size_t>(2 * i + 2))
                refuseDamagedStyles(655);
            rgb[i] = hexPair(pair);
        }
    } else {
        // Missing parts stay 0, so "255,128" has no blue. Of larger numbers the low byte counts:
        // 256 becomes 0.
        const char* p = text;
        for (int i = 0; i < 3 && p; ++i) {
            rgb[i] = number(p);
            p = std::strchr(p, ',');
            if (p)
                ++p;
        }
    }
    return 0x02000000u + static_cast<uint32_t>(rgb[2] & 0xFF) * 65536u +
           static_cast<uint32_t>(rgb[1] & 0xFF) * 256u + static_cast<uint32_t>(rgb[0] & 0xFF);
}

// The values match the marks of ATabStops::parse(): 1 for '|', 2 for '(', 4 for ')' and 8 for '='.
// Case is ignored, and an unknown name counts as Default.
int16_t alignmentOf(const char* text)
{
    static const char* const kNames[] = {"Default", "Center", "Left", "Right", "Full"};
    static const int16_t kValues[] = {0, 1, 2, 4, 8};
    for (int i = 0; i < 5; ++i)
        if (strcasecmp(text, kNames[i]) == 0)
            return kValues[i];
    return 0;
}

// Makes one font spec and stores it either as a sub-style or for each style of a range. The
// sheet's TrueType, size and adjustment fields must be set before this runs, as they go into the
// spec.
void readStyle(XML::Element& e, AStyleSheet* sheet)
{
    const char* prefix = e.getAttribute("Prefix", nullptr);
    if (!prefix)
        return; // the format requires it: an element without one sets nothing
    uint16_t bits = 0;
    if (number(e.getAttribute("Bold", "0")))
        bits |= 0x0001;
    if (number(e.getAttribute("Ital", "0")))
        bits |= 0x0002;
    if (number(e.getAttribute("Ul", "0")))
        bits |= 0x0004;
    if (number(e.getAttribute("Exp", "0")))
        bits |= 0x0100;
    if (number(e.getAttribute("Sub", "0")))
        bits |= 0x0200;
    if (sheet->fTrueType)
        bits |= 0x0080;
    int16_t size = number16(e.getAttribute("Size", "0"));
    const bool adjusted = !sheet->fNoAdjust && sheet->fSizeAdjust != 0;
    if (adjusted)
        size = steppedFontSize(size, sheet->fSizeAdjust);
    const AFontSpec spec(e.getAttribute("Font", "Arial"), size, bits,
                         static_cast<uint16_t>(number16(e.getAttribute("Charset", "0"))));
    AFontSizeRange range(spec, number16(e.getAttribute("Min", "2")), number16(e.getAttribute("Max", "64")));
    if (adjusted)
        range.shift(sheet->fSizeAdjust);
    // After '#' come two hexadecimal digits naming a sub-style: "#0A" is 10. A sub-style has no
    // size limits of its own, so the range made above is not used here.
    if (prefix[0] == '#') {
        if (std::strlen(prefix + 1) < 2)
            refuseDamagedStyles(700);
        const int32_t sub = hexPair(prefix + 1);
        // Sub-style 0 is refused because getFont() takes 0 for the plain style and would never
        // look it up.
        if (sub <= 0)
            refuseDamagedStyles(703);
        sheet->setSubStyle(static_cast<int16_t>(sub), spec);
        if (const char* rgb = e.getAttribute("Rgb", nullptr))
            sheet->setSubStyleColor(static_cast<int16_t>(sub), colourValue(rgb));
        return;
    }
    int32_t first = 0;
    int32_t last = 0;
    // A digit in front makes the prefix one decimal style number; otherwise capital letters count
    // from 'A', so "A-C" sets styles 0 to 2.
    parsePrefixRange(prefix, prefix[0] >= '0' && prefix[0] <= '9' ? '0' : 'A', first, last);
    // A number prefix may name the highest style there is: the walk ends on it, never
    // stepping past it.
    for (int64_t style = first; style <= last; ++style)
        sheet->setFont(static_cast<int32_t>(style), spec, range);
}

void readColor(XML::Element& e, AStyleSheet* sheet)
{
    const char* prefix = e.getAttribute("Prefix", nullptr);
    if (!prefix)
        return;
    sheet->setColor(number(prefix), colourValue(e.getAttribute("Rgb", "#000000")));
}

void readBitmap(XML::Element& e, AStyleSheet* sheet)
{
    const int32_t id = number(e.getAttribute("Id", "0"));
    const int16_t cells = number16(e.getAttribute("NbSub", "1"));
    const char* resId = e.getAttribute("ResId", "");
    const char* appId = e.getAttribute("AppId", "");
    const bool noStretch = yFlag(e.getAttribute("NoStretch", "0"));
    // The first form that fits wins: an AppId, then "#" with a resource number, then "$" with a
    // file path, and last a plain resource name. "#120" becomes resource 120.
    if (appId[0]) {
        sheet->setBitmap(id, APictureSpec(appId, cells, 4));
    } else if (resId[0] == '#') {
        sheet->setBitmap(id, APictureSpec(number16(resId + 1), cells, false, 4));
    } else if (resId[0] == '$') {
        // A file picture has to be registered with the application, so without one the element
        // sets nothing.
        if (!gApp)
            return;
        const char* name = resId + 1;
        // The path doubles as the picture's name. A name already defined keeps its first
        // definition.
        if (!gApp->findPicture(name))
            gApp->definePicture(name, APictureSpec(stylePath(nullptr, name, nullptr), kWholeFileRange,
                                                   static_cast<uint16_t>(noStretch ? 0 : 4), cells));
        sheet->setBitmap(id, APictureSpec(name, cells, 4));
    } else {
        sheet->setBitmap(id, APictureSpec(resId, cells, 4));
    }
}

void readTabStops(XML::Element& e, AStyleSheet* sheet)
{
    // Made for this element and gone with it, also when a bad value stops the reading.
    auto reader = std::make_unique<ATabStopsReader>();
    reader->read(e);
    const char* prefix = e.getAttribute("Prefix", nullptr);
    if (prefix) {
        int32_t first = 0;
        int32_t last = 0;
        // Tab stop prefixes count from the small 'a', unlike those of styles: "a-c" is 0 to 2.
        parsePrefixRange(prefix, 'a', first, last);
        const int32_t width = number(e.getAttribute("TabWidth", "30"));
        // Without a list text the width is not used, so only a list that takes it is refused.
        if (width < 0 && reader->fText[0])
            refuseDamagedStyles(60);
        const int16_t alignment = alignmentOf(e.getAttribute("Justif", ""));
        const int16_t truncate = number16(e.getAttribute("Truncate", "0"));
        const int32_t refWidth = number(e.getAttribute("RefWidth", "0"));
        // The uniform list must come first, since it replaces the whole object; parse() then adds
        // the explicit stops and keeps the width for what follows them. TabWidth 40 with "20 60"
        // gives 20, 60, 100, 140.
        if (reader->fText[0])
            for (int32_t style = first; style <= last; ++style)
                sheet->setTabStops(style, width, alignment, truncate, refWidth);
        // With an empty text this clears the explicit stops and sets the reference width, while
        // the default stop stays as it was.
        for (int32_t style = first; style <= last; ++style)
            sheet->getTabStops(style)->parse(reader->fText, 0, refWidth);
    }
}

void sheetChild(XML::Element& e, void* value)
{
    auto* sheet = static_cast<AStyleSheet*>(value);
    const char* name = e.getName();
    if (std::strcmp(name, "Style") == 0)
        readStyle(e, sheet);
    else if (std::strcmp(name, "Color") == 0)
        readColor(e, sheet);
    else if (std::strcmp(name, "Bitmap") == 0)
        readBitmap(e, sheet);
    else if (std::strcmp(name, "TabStops") == 0)
        readTabStops(e, sheet);
}

void readStyleSheet(XML::Element& e, void* value)
{
    auto* table = static_cast<JqStyles*>(value);
    const int32_t id = number(e.getAttribute("Id", "default"));
    auto* sheet = new AStyleSheet;
    // This reference is the one the table takes over in addStyleSheet(), which adds none. If
    // anything throws before the sheet is stored, also for a number used twice, the handler below
    // gives it back.
    ARefCounted::addRef(sheet);
    try {
        // Has to precede the reading of the children, because readStyle() adjusts each size as it
        // meets it. The same holds for the two flags below.
        sheet->fSizeAdjust = table->fSizeAdjust;
        const char* name = e.getAttribute("Name", "default");
        if (std::strcmp(name, "default") == 0)
            sheet->fName = AString(static_cast<long>(id), "Style %ld");
        else
            sheet->fName = name;
        if (number(e.getAttribute("TrueType", "0")))
            sheet->fTrueType = 1;
        if (number(e.getAttribute("NoAdjust", "0")))
            sheet->fNoAdjust = 1;
        sheet->read(e);
        table->addStyleSheet(id, sheet);
    } catch (...) {
        ARefCounted::release(sheet);
        throw;
    }
}

void readImage(XML::Element& e, void* value)
{
    auto* table = static_cast<JqStyles*>(value);
    const char* id = e.getAttribute("Id", "Foo");
    const char* type = e.getAttribute("Type", "Bmp");
    const char* filename = e.getAttribute("Filename", "Foo");
    const bool noStretch = yFlag(e.getAttribute("NoStretch", "0"));
    const int16_t cells = number16(e.getAttribute("NbSub", "1"));
    if (!gApp)
        return;
    // The path is built before the lookup, so a bad one is refused even when the picture is
    // already defined. A type may be written with or without its dot: ".jpg" and "jpg" give the
    // same extension.
    const APath file = stylePath(&table->fResourceFolder, filename, type[0] == '.' ? type + 1 : type);
    uint16_t options = strcasecmp(type[0] == '.' ? type + 1 : type, "jpg") == 0 ? 8 : 0;
    if (!noStretch)
        options |= 4;
    if (!gApp->findPicture(id))
        gApp->definePicture(id, APictureSpec(file, kWholeFileRange, options, cells));
}

void readStyleSheets(XML::Element& e, void* value)
{
    static const XML::Handler kHandlers[] = {XML::Handler("StyleSheet", &readStyleSheet), XML::endHandler()};
    e.process(kHandlers, value);
}

void readResources(XML::Element& e, void* value)
{
    auto* table = static_cast<JqStyles*>(value);
    // The folder must be set before the children are processed, since readImage() builds its paths
    // from it.
    table->setResourceFolder(stylePath(nullptr, e.getAttribute("Path", ""), nullptr));
    static const XML::Handler kHandlers[] = {XML::Handler("Image", &readImage), XML::endHandler()};
    e.process(kHandlers, value);
}

void readDocument(XML::Element& e, void* value)
{
    static_cast<JqStyles*>(value)->read(e);
}

} // namespace

// With a letter base, "B-D" and 'A' give 1 and 3. The range form needs exactly three characters,
// and the middle one is not looked at; another length names the first letter alone.
void parsePrefixRange(const char* text, char base, int32_t& first, int32_t& last)
{
    if (base == '0') {
        first = last = number(text);
        return;
    }
    first = static_cast<int8_t>(text[0] - base);
    last = std::strlen(text) == 3 ? static_cast<int8_t>(text[2] - base) : first;
}

void AStyleSheet::read(XML::Element& element)
{
    static const XML::Handler kHandlers[] = {
        XML::Handler("Style", &sheetChild), XML::Handler("Color", &sheetChild),
        XML::Handler("Bitmap", &sheetChild), XML::Handler("TabStops", &sheetChild), XML::endHandler()};
    // The sheet travels as an untyped pointer that sheetChild() casts back to AStyleSheet. With
    // two base classes, a pointer to one of the bases passed here could be a different address.
    element.process(kHandlers, this);
}

void ATabStopsReader::read(XML::Element& element)
{
    char buffer[40];
    // The count is held to 0 to 39 before it serves as an index, which leaves room for the closing
    // zero. A negative result counts as empty text.
    int32_t n = element.getText(buffer, 40);
    if (n < 0)
        n = 0;
    if (n > 39)
        n = 39;
    buffer[n] = 0;
    std::memcpy(fText, buffer, static_cast<size_t>(n) + 1);
}

// ----------------------------------------------------------------------- the table

AStyleSheetTable::~AStyleSheetTable() = default;

JqStyles::JqStyles(const APath& path, int16_t sizeAdjust) : fPath(path), fSizeAdjust(sizeAdjust)
{
    try {
        read(APath(path), sizeAdjust);
    } catch (...) {
        releaseStyleSheets(); // no destructor runs for a table that was not made
        throw;
    }
}

JqStyles::~JqStyles()
{
    releaseStyleSheets();
}

void JqStyles::read(const APath& path, int16_t sizeAdjust)
{
    fSizeAdjust = sizeAdjust;
    fCutShort = false;
    // The old sheets go before the new ones are read, so a caller that wants to keep one across a
    // reading needs its own reference. Their numbers stay in the map with null, which
    // addStyleSheet() accepts as free.
    releaseStyleSheets();
    if (!path.exists())
        assertFailed("gparser", 2372);
    ++fReadCount;
    XML::FileInputStream stream(path.path().text());
    XML::Input input(stream);
    static const XML::Handler kHandlers[] = {XML::Handler("Document", &readDocument), XML::endHandler()};
    // XML faults end here and set the flag. Damaged values raise a different error, which passes
    // on to the caller.
    try {
        input.process(kHandlers, this);
        // A file cut between two elements reads without an error, its last sheets gone.
        if (input.endedInsideAnElement())
            throw XML::ParseException(3, input.line(), input.column(), input.position());
    } catch (const XML::ParseException& error) {
        std::fprintf(stderr, "ERROR: %s (line %d, column %d)\n", error.message(),
                     static_cast<int>(error.line()), static_cast<int>(error.column()));
        // What was read stays; the caller may prefer another file to a part of this one.
        fCutShort = true;
    }
}

void JqStyles::read(XML::Element& element)
{
    static const XML::Handler kHandlers[] = {XML::Handler("StyleSheets", &readStyleSheets),
                                             XML::Handler("Resources", &readResources), XML::endHandler()};
    element.process(kHandlers, this);
}

// An unknown number causes one new reading, which releases the sheets held so far. The result may
// be null.
AStyleSheet* JqStyles::getStyleSheet(int32_t number)
{
    auto it = fSheets.find(number);
    if (it != fSheets.end())
        return it->second;
    // A number the file may have gained: read it again, with the adjustment the table was
    // made with, so that the sheets handed out from now on keep their sizes.
    read(APath(fPath), fSizeAdjust);
    // If the number is still absent, this enters null for it, and the next request finds that
    // entry and does not read the file again.
    return fSheets[number];
}

// Takes over the caller's reference. A number that already has a sheet is refused, and the sheet
// then stays with the caller.
void JqStyles::addStyleSheet(int32_t number, AStyleSheet* sheet)
{
    auto it = fSheets.find(number);
    if (it != fSheets.end() && it->second)
        refuseDamagedStyles(940);
    fSheets[number] = sheet;
}

void JqStyles::releaseStyleSheets()
{
    for (auto& [number, sheet] : fSheets) {
        // The entry is cleared before the release, so the map never shows a sheet that is being
        // destroyed, and a second call has no old pointer to release again.
        AStyleSheet* s = sheet;
        sheet = nullptr;
        ARefCounted::release(s);
    }
}

APath JqStyles::descriptionPath()
{
    try {
        APath user(ALocalAppDataFolder("Vastoria", 0), "vqstyles.xml");
        if (user.exists())
            return user;
    } catch (const AError&) {
        // no configuration folder: the installation's file is the one
    }
    return installationPath();
}

APath JqStyles::installationPath()
{
    // The folder of the program itself: the base library's install folder is the current
    // one, which anybody can plant a file in.
    char program[MAX_PATH] = {};
    std::string folder(program, GetModuleFileNameA(nullptr, program, MAX_PATH));
    // Cuts at the last separator of either kind: "C:\App\prog.exe" leaves "C:\App", to which the
    // file name is added.
    const size_t cut = folder.find_last_of("\\/");
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
    return APath((folder + "\\vqstyles.xml").c_str());
}
