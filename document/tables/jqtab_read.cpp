// The table markup reader: "TABLE:" header, then a bracketed tree of rows and cells. The
// markup is outside input: every search stops at the end of the tag, and anything
// malformed refuses the table with ATableMarkupError.
#include <cctype>
#include <climits>
#include <cstring>

#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/tables/jqtab.h"

namespace {

// Parses a table's header into the fragment's fields, then its body by recursive descent: readNode
// takes an item, readList splits a bracketed group into children, and readCell splits a cell at
// its bar between readCellSpec and setText. The header fields have to be set first, because the
// cells take their width mode, frame kind and default colours from them. Each cell's text becomes
// a document model of its own, tied to the enclosing document where source positions allow. A
// refusal inside the body is thrown through the recursion to readMarkup, which tears the partial
// tree down.
[[noreturn]] void refuse(int32_t line, const char* message = "")
{
    throw ATableMarkupError(line, message);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One colour byte: up to two hex digits, read as far as they go.
int32_t readHexPair(const char* p, const char* end)
{
    int32_t value = 0;
    for (int i = 0; i < 2 && p + i < end; ++i) {
        const char c = p[i];
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            break;
        // Setting bit 0x20 folds upper case to lower, so 'F' and 'f' both give 15.
        value = value * 16 + (isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return value;
}

// Clamps instead of wrapping: 40000 becomes 32767, not a negative span.
int16_t toShort(int32_t value)
{
    return static_cast<int16_t>(value < SHRT_MIN ? SHRT_MIN : value > SHRT_MAX ? SHRT_MAX : value);
}

} // namespace

// Returns end, not null, when c is missing; callers test for that. A backslash hides the character
// after it, and one standing last ends the search.
const char* tableFindUnescaped(const char* p, const char* end, char c)
{
    while (p < end) {
        if (*p == '\\') {
            if (end - p < 2)
                return end;
            p += 2;
            continue;
        }
        if (*p == c)
            return p;
        ++p;
    }
    return end;
}

// A null text gives null, but a missing character gives the address of the terminating zero.
const char* findUnescaped(const char* text, char c)
{
    return text ? tableFindUnescaped(text, text + std::strlen(text), c) : nullptr;
}

// Unlike tableFindUnescaped, this returns null when nothing is found. Square and curly brackets
// share one counter.
const char* findAtDepthZero(const char* p, char c, const char* end)
{
    int32_t depth = 0;
    while (p < end) {
        if (*p == '\\') {
            if (end - p < 2)
                return nullptr;
            p += 2;
            continue;
        }
        // The depth changes before the comparison, so a search for ']' that starts on a '[' finds
        // its partner: in "[a,[b]]" the depth is back to 0 only at the last character.
        if (*p == '[' || *p == '{')
            ++depth;
        else if (*p == ']' || *p == '}')
            --depth;
        if (*p == c && depth == 0)
            return p;
        ++p;
    }
    return nullptr;
}

// A decimal number the way atol reads it, held within 32 bits.
int32_t tableReadNumber(const char* p, const char* end)
{
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    int64_t value = 0;
    // Digits stop being added once the value passes INT32_MAX, so the 64-bit value cannot overflow
    // however long the number is; the last line then clamps it. No digits at all give 0.
    for (; p < end && isDigit(*p); ++p)
        if (value <= INT32_MAX)
            value = value * 10 + (*p - '0');
    if (negative)
        value = -value;
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

void readColourValue(const char* p, const char* end, int32_t& value)
{
    if (end - p >= 3 && std::strncmp(p, "RGB", 3) == 0) {
        // The length test comes first so that p[4] is read only inside the range. An 'x' there
        // means two characters stand between "RGB" and the digits.
        const char* hex = end - p > 4 && p[4] == 'x' ? p + 5 : p + 3;
        const auto pair = [&](int i) { return hex + 2 * i < end ? readHexPair(hex + 2 * i, end) : 0; };
        // The first pair is the lowest byte: "RGB0x112233" gives 0xFF332211. Pairs cut off by the
        // end count as 0, so "RGB12" gives 0xFF000012.
        const uint32_t rgb = 0xFF000000u | static_cast<uint32_t>(pair(2)) << 16 |
                             static_cast<uint32_t>(pair(1)) << 8 | static_cast<uint32_t>(pair(0));
        value = static_cast<int32_t>(rgb);
        return;
    }
    value = tableReadNumber(p, end);
}

void readColourValue(const char* text, int32_t& value)
{
    // A null text leaves value as the caller set it.
    if (text)
        readColourValue(text, text + std::strlen(text), value);
}

const char* ATableFragment::textBase() const
{
    return fSegment ? fSegment->fText.text() : nullptr;
}

ATableCellSpec* ATableFragment::readMarkup()
{
    const char* base = textBase();
    // The last character of the fragment's range is left out of the markup, so the range has to
    // hold at least that one.
    if (!base || fStart < 0 || fEnd > static_cast<int32_t>(fSegment->textLength()) || fEnd - 1 < fStart)
        refuse(456, "Not an table");
    return readMarkup(base + fStart, base + fEnd - 1);
}

ATableCellSpec* ATableFragment::readMarkup(const char* text, const char* end)
{
    if (end - text < 6 || std::strncmp(text, "TABLE:", 6) != 0)
        refuse(456, "Not an table");
    const char* c1 = text + 5;
    if (c1 + 1 >= end)
        refuse(462);
    const char* c2 = tableFindUnescaped(c1 + 1, end, ':');
    if (c2 >= end)
        refuse(466);
    const int32_t width = tableReadNumber(c1 + 1, c2);
    // c2[-1] is at worst the colon of "TABLE:", so it stays inside the text. "TABLE:50%:" gives
    // mode 3, "TABLE:300:" mode 2 and "TABLE:0:" mode 1.
    const int16_t mode = c2[-1] == '%' ? 3 : width == 0 ? 1 : 2;
    const char* c3 = tableFindUnescaped(c2 + 1, end, ':');
    if (c3 >= end)
        refuse(478);

    const char* p = c2 + 1;
    int16_t kind = 0;
    int32_t sides = 0;
    // With c3 found, p is at most c3, so this read is inside the markup; an empty field shows the
    // colon and takes the default.
    switch (*p) {
    case 'N':
        kind = -1;
        ++p;
        break;
    case 'B':
        kind = 1;
        ++p;
        break;
    case 'D':
        kind = 2;
        ++p;
        break;
    case 'S':
        kind = -2;
        ++p;
        // "S5S10" gives sides 5 and padding 10. The digits are skipped without a sign or blank, so
        // "S-5S" is refused although the number reader would accept it.
        sides = tableReadNumber(p, c3);
        while (p < c3 && isDigit(*p))
            ++p;
        if (p >= c3 || *p != 'S')
            refuse(494);
        ++p;
        break;
    default:
        break;
    }
    const int32_t padding = tableReadNumber(p, c3);

    // Header colours: each value ends at the first '[' or ':'.
    const auto valueEnd = [end](const char* from) {
        const char* q = from;
        while (q < end && *q != '[' && *q != ':')
            ++q;
        if (q >= end)
            refuse(480);
        return q;
    };
    fBorderColour = 0;
    const char* v = c3 + 1;
    const char* body = valueEnd(v);
    if (body != v) {
        readColourValue(v, body, fBorderColour);
        if (*body == ':') {
            const char* v2 = body + 1;
            const char* e2 = valueEnd(v2);
            if (e2 != v2)
                readColourValue(v2, e2, fDefaultColour);
            body = e2;
        }
    }

    // These are set before the body is read, since readCellSpec consults the width mode and the
    // frame kind.
    fPaddingX = fPaddingY = padding;
    fWidthMode = mode;
    fWidth = width;
    fFrameKind = kind;
    fFrameSides = toShort(sides);

    // The root is created outside the try block; from there on the catch owns it. On success it
    // passes to the caller.
    ATableCellSpec* root = checkAlloc(new ("jqtab", 551) ATableCellSpec(this), "jqtab", 551);
    try {
        readNode(root, body, end, 0);
        buildGrid(root);
        if (static_cast<int32_t>(fRowCount) * fColCount > kMaxTableCells)
            refuse(809, "Table too large");
    } catch (...) {
        // Nothing of a refused table stays: the tree and whatever reached the grid.
        releaseGroups(root);
        releaseCells();
        // The grid is emptied before the tree is deleted, so it keeps no pointers to dead cells.
        fGrid.clear();
        fRowCount = fColCount = 0;
        delete root;
        throw;
    }
    releaseGroups(root);
    return root;
}

// Reads one item into node (the root) or into a new child of parent.
ATableCellSpec* ATableFragment::readNode(ATableCellSpec* node, const char* start, const char* end,
                                         int32_t depth)
{
    // Groups and cells alike start with the header's border colour; a cell's own colour replaces
    // it later in readCellSpec.
    node->fBorderColor = fBorderColour;
    if (start < end && *start == '[') {
        // The depth counts the brackets already open, which bounds the recursion between readNode
        // and readList.
        if (depth >= kMaxTableDepth)
            refuse(557, "Table nested too deep");
        const char* close = findAtDepthZero(start, ']', end);
        if (!close)
            refuse(557);
        readList(node, start + 1, close, depth + 1);
    } else {
        readCell(node, start, end);
    }
    return node;
}

// With ';' as separator, "x;[y;z];w" makes three children, as the inner separator lies at depth 1.
// A trailing separator adds no child and "[]" has none, but an empty item between two separators
// reaches readCell and is refused for want of a bar.
void ATableFragment::readList(ATableCellSpec* node, const char* start, const char* close, int32_t depth)
{
    // Children join the tree before they are read, so a refusal finds them to free.
    const auto item = [&](const char* from, const char* to) {
        auto* child = checkAlloc(new ("jqtab", 551) ATableCellSpec(this), "jqtab", 551);
        node->appendChild(child);
        readNode(child, from, to, depth);
    };
    for (const char* q = findAtDepthZero(start, static_cast<char>(fSeparator), close); q;
         q = findAtDepthZero(start, static_cast<char>(fSeparator), close)) {
        item(start, q);
        start = q + 1;
    }
    if (start != close)
        item(start, close);
}

void ATableFragment::readCell(ATableCellSpec* node, const char* start, const char* end)
{
    // Only the first unescaped bar divides the cell; later ones belong to its text.
    const char* bar = tableFindUnescaped(start, end, '|');
    if (bar >= end)
        refuse(730);
    readCellSpec(node, start, bar);
    node->setText(bar + 1, end);
}

namespace {

// The picture element after 'B': flag character, "/!", number or "-1!" and reference.
const char* readCellPicture(const char* p, const char* bar, ATableCellSpec* node)
{
    if (p >= bar)
        return bar;
    // The flag position is skipped whatever it holds; only 'S' has an effect.
    if (*p == 'S')
        node->fStretch = 1;
    ++p;
    if (bar - p < 2 || p[0] != '/' || p[1] != '!')
        return p;
    p += 2;
    const int32_t number = tableReadNumber(p, bar);
    const char* run = p;
    // "-1!7:4!" stores "7:4" and sets fPictureByName. The reference's colon is consumed here, so
    // readCellSpec, which goes on from the returned position, does not take it for the start of
    // the borders.
    if (number == -1) {
        node->fPictureByName = 1;
        while (p < bar && (isDigit(*p) || *p == '-'))
            ++p;
        if (p < bar && *p == '!') {
            ++p;
            run = p;
            while (p < bar && (isDigit(*p) || *p == '-' || *p == ':'))
                ++p;
            node->fPicture = AString(run, static_cast<uint32_t>(p - run));
        }
    } else {
        while (p < bar && isDigit(*p))
            ++p;
        node->fPicture = AString(run, static_cast<uint32_t>(p - run));
    }
    if (p < bar && *p == '!')
        ++p;
    return p;
}

} // namespace

// In "120:40,1,2,0,255:15:0:3" the width is 120, the height 40, the row span 1, the column span 2,
// the vertical alignment 0, the fill 255, the borders 15, the border colour 0 and the border width
// 3. The four commas are required; what follows the fill may be left out.
void ATableFragment::readCellSpec(ATableCellSpec* node, const char* start, const char* bar)
{
    int32_t height = 0;
    int32_t fill = 0;
    // -1 stands for "not given", so that 0 remains usable as a border colour.
    int32_t borderColour = -1;
    int32_t borderWidth = 1;
    int32_t borders;

    const int32_t width = tableReadNumber(start, bar);
    const char* p = start;
    if (p < bar && *p == 'T') {
        node->fTitle = 1;
        ++p;
    }
    while (p < bar && (isDigit(*p) || *p == '-'))
        ++p;
    if (p < bar && *p == ':') {
        ++p;
        height = tableReadNumber(p, bar);
    }
    const auto comma = [bar](const char* from, int32_t line) {
        const char* k = tableFindUnescaped(from, bar, ',');
        if (k >= bar)
            refuse(line);
        return k;
    };
    const char* k1 = comma(p, 619);
    const int32_t rowSpan = tableReadNumber(k1 + 1, bar);
    const char* k2 = comma(k1 + 1, 624);
    const int32_t colSpan = tableReadNumber(k2 + 1, bar);
    const char* k3 = comma(k2 + 1, 629);
    const int32_t vAlign = tableReadNumber(k3 + 1, bar);
    const char* k4 = comma(k3 + 1, 634);
    const char* f = k4 + 1;
    if (f < bar && *f == 'B')
        f = readCellPicture(f + 1, bar, node);
    else
        readColourValue(f, bar, fill);

    const char* g1 = tableFindUnescaped(f, bar, ':');
    if (g1 >= bar) {
        borders = fFrameKind == -1 ? 0 : 15;
    } else {
        borders = tableReadNumber(g1 + 1, bar);
        const char* g2 = tableFindUnescaped(g1 + 1, bar, ':');
        if (g2 < bar) {
            readColourValue(g2 + 1, bar, borderColour);
            const char* g3 = tableFindUnescaped(g2 + 1, bar, ':');
            if (g3 < bar)
                borderWidth = tableReadNumber(g3 + 1, bar);
        }
    }

    node->fHeightSpec = height;
    // In mode 1 only a negative width survives: -30 stays, 120 becomes 0. A cell over several
    // columns drops its width in any mode.
    node->fWidthSpec = fWidthMode == 1 ? (width < 0 ? width : 0) : width;
    if (colSpan > 1)
        node->fWidthSpec = 0;
    node->fRowSpan = toShort(rowSpan);
    node->fColSpan = toShort(colSpan);
    node->fVAlign = vAlign;
    node->fBorders = static_cast<uint16_t>(borders);
    if (borderColour != -1)
        node->fBorderColor = borderColour;
    node->fBorderWidth = borderWidth;
    // A fill of 0 counts as none and yields to the header's default, unless that is -1.
    node->fBackColor = fill == 0 && fDefaultColour != -1 ? fDefaultColour : fill;
}

// When the segment has text, begin and end have to point into it, because fStart and fEnd are
// distances from its base.
void ATableCellSpec::setText(const char* begin, const char* end)
{
    if (fModel) {
        ADocModelBase* old = fModel;
        // The field is cleared first, so nothing reached by the release sees the old model.
        fModel = nullptr;
        ARefCounted::release(old);
    }
    const char* base = fTable->textBase();
    AString copy;
    if (begin && end) {
        if (end < begin)
            assertFailed("jqtab", 1197);
        const uint32_t n = static_cast<uint32_t>(end - begin);
        char* buffer = checkAlloc(new ("jqtab", 1198) char[n + 1], "jqtab", 1199);
        for (uint32_t i = 0; i < n; ++i) {
            // "\n" written in the markup is a line break: a blank and a line feed.
            if (begin[i] == '\\' && i + 1 < n && begin[i + 1] == 'n' && (i == 0 || begin[i - 1] != '\\')) {
                buffer[i] = ' ';
                buffer[i + 1] = '\n';
                ++i;
            } else {
                buffer[i] = begin[i];
            }
        }
        buffer[n] = 0;
        copy = AString(buffer, n);
        delete[] buffer;
        fStart = base ? static_cast<int32_t>(begin - base) : 0;
        fEnd = base ? static_cast<int32_t>(end - base) : 0;
    } else {
        fStart = fEnd = 0;
    }
    auto* reader = checkAlloc(
        new ("jqtab", 1225) AStringReader(copy.text(), static_cast<int32_t>(copy.length())), "jqtab", 1225);
    auto* parser = checkAlloc(new ("jqtab", 1226) ATextParser(reader), "jqtab", 1226);
    auto* fragments = checkAlloc(new ("jqtab", 1227) AFragParser('/'), "jqtab", 1227);
    // With a limit of 3, tables at nesting 0 and 1 give their cells a maker, and one at 2 does
    // not.
    if (fTable->fNesting + 1 < kMaxTableNesting) {
        auto* maker = new ATableFragMaker(static_cast<char>(fTable->fSeparator), fTable->fNesting + 1);
        fragments->setFragmentMaker(maker);
    }
    auto* model = checkAlloc(new ("jqtab", 1228) ADocModel(parser, fragments, nullptr), "jqtab", 1228);
    ASegment* segment = fTable->fSegment;
    ADocModelBase* enclosing = segment ? segment->fModel : nullptr;
    if (enclosing)
        model->setTextFilter(enclosing->fTextFilter);
    // This reference belongs to fModel and is given back when setText runs again. The cell keeps
    // its model even if the returns below leave it outside the document.
    ARefCounted::addRef(model);
    fModel = model;
    if (!begin || !end || !enclosing)
        return;
    // The cell's text is part of the document: positions map to and from it, and it shows
    // the document's search hits and annotations.
    const int32_t last = segment->sourceOffset(fEnd);
    const int32_t first = segment->sourceOffset(fStart);
    // A segment whose source is one unit for a whole line (a row of a list source) has no
    // source positions inside it: the cells of two rows would claim the same ones.
    if (first < segment->fStart || last > segment->fEnd)
        return;
    enclosing->addChild(model, ARange{first, last});
    if (model->hiliteSet() || model->annotations()) {
        // Hits inside the cell join the document's hit list as soon as the table is read.
        ASegmentRef cell(model->segmentAt(0, true));
        while (cell.get()) {
            cell->fragment();
            ASegment* next = model->nextSegment(cell.get());
            // The walk ends unless the next segment starts further on, so it cannot loop on one
            // that does not advance.
            cell.reset(next && next->fStart > cell->fStart ? next : nullptr);
        }
    }
}
