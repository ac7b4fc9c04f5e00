// The fragment parsers of one-line records: list rows with a target, marked rows and the
// zones of an image.
#include <cstring>

#include "base/errors/trace.h"
#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gparser.h"

namespace {

const char* lineEndFrom(const char* from, const char* to)
{
    for (const char* p = from; p < to; ++p)
        if (*p == '\r' || *p == '\n')
            return p;
    return to;
}

void setTarget(AFragContext& c, const char* separator, const char* to, uint16_t kind)
{
    c.fLinkKind = kind;
    c.fLinkStart = c.offset(separator + 1);
    c.fLinkEnd = c.offset(lineEndFrom(separator, to));
}

// atoi over a bounded text, kept to 16 bits as the zone fields are.
int16_t boundedAtoi(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    uint32_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = value * 10 + static_cast<uint32_t>(*p - '0'); // wraps: only the low 16 bits count
    return static_cast<int16_t>(static_cast<uint16_t>(negative ? 0u - value : value));
}

} // namespace

const char* ALineFragParser::parseData(AFragContext& c, const char* from, const char* to)
{
    if (const char* h = findUnescaped(from, to, '#')) {
        setTarget(c, h, to, 3);
        c.fStyle = 1;
        to = h;
    }
    if (parseLines(c, from, to) != to)
        errorStream(1) << "Parsing warning q!= end in ALineFragParser::parseData"
                       << "\n";
    return to;
}

const char* AMarkFragParser::parseData(AFragContext& c, const char* from, const char* to)
{
    const char* mark = nullptr;
    const char* hash = nullptr;
    for (const char* p = to - 1; p > from && !(mark && hash); --p) {
        if (p[-1] == '\\')
            continue;
        if (!mark && (*p == '<' || *p == '>'))
            mark = p;
        else if (!hash && *p == '#')
            hash = p;
    }
    if (mark && hash && hash > mark)
        mark = nullptr;
    if (mark) {
        setTarget(c, mark, to, 2);
        to = mark;
    } else {
        // A backslash does not protect the '#' of a marked row.
        const char* h = nullptr;
        for (const char* p = to - 1; p >= from && !h; --p)
            if (*p == '#')
                h = p;
        if (h) {
            setTarget(c, h, to, 3);
            c.fStyle = 1;
            to = h;
        }
    }
    // A brace that cuts the row short loses the rest of its text, as in a plain row;
    // the row comes from outside and must not stop the reader.
    if (parseLines(c, from, to) != to)
        errorStream(1) << "Parsing warning q!= end in AMarkFragParser::parseData"
                       << "\n";
    return to;
}

uint16_t AZoneFragParser::zoneLinkKind(int16_t number)
{
    switch (number) {
    case 0:
        return 0;
    case 2:
        return 2;
    case 3:
        return 1;
    default:
        return 3;
    }
}

const char* AZoneFragParser::parseData(AFragContext& c, const char* from, const char* to)
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t kind = 3;
    const char* h = findUnescaped(from, to, '#');
    const char* limit = h ? h : to;
    const char* q = from;
    for (int32_t i = 0; q < limit; ++i) {
        const int16_t v = boundedAtoi(q, c.fTextEnd);
        switch (i) {
        case 0:
            left = v;
            break;
        case 1:
            top = v;
            break;
        case 2:
            right = left + v;
            break;
        case 3:
            bottom = top + v;
            break;
        case 4:
            kind = zoneLinkKind(v);
            break;
        default:
            break;
        }
        // The comma is looked for up to the end of the text, whatever precedes it.
        const void* comma = std::memchr(q, ',', static_cast<size_t>(c.fTextEnd - q));
        if (!comma)
            break;
        q = static_cast<const char*>(comma) + 1;
    }
    ARange link{0, 0};
    uint16_t linkKind = 0;
    if (h) {
        linkKind = kind;
        link = ARange{c.offset(h + 1), c.offset(lineEndFrom(h, to))};
    }
    c.appendFragment(new AZoneFragment(c.fSegment, c.fLast, ARange{c.offset(from), c.offset(limit)}, link,
                                       linkKind, left, top, right, bottom));
    return to;
}
