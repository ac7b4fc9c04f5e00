#include "tools/swfwriter/swfwriter.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace swfwriter {

namespace {

constexpr int32_t kTwips = 20;
// A signed field holds at most 31 bits: the farthest coordinate a movie holds, in twips.
constexpr int64_t kMostTwips = (int64_t(1) << 30) - 1;

// A length in pixels as twips; refused where no field of the file could hold it.
int32_t twips(int64_t pixels)
{
    if (pixels > kMostTwips / kTwips || pixels < -kMostTwips / kTwips)
        throw std::invalid_argument("a movie's lengths are within 53,687,091 pixels");
    return static_cast<int32_t>(pixels * kTwips);
}

// A length in pixels, refused as twips() refuses it.
int32_t pixels(int64_t value)
{
    return twips(value) / kTwips;
}

// Tag codes of the file format.
enum : uint16_t {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kSetBackgroundColor = 9,
    kDoAction = 12,
    kPlaceObject2 = 26,
    kDefineButton2 = 34,
    kFrameLabel = 43,
};

// Action codes.
enum : uint8_t {
    kActionStop = 0x07,
    kActionStringEquals = 0x13,
    kActionGetVariable = 0x1C,
    kActionTypeOf = 0x44,
    kActionAdd2 = 0x47,
    kActionToNumber = 0x4A,
    kActionGetUrl = 0x83,
    kActionPush = 0x96,
    kActionIf = 0x9D,
    kActionGotoFrame2 = 0x9F,
};

// Fields packed most significant bit first, padded to a byte at the end.
class Bits
{
public:
    void put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (fUsed == 0)
                fBytes.push_back(0);
            if ((value >> i) & 1u)
                fBytes.back() |= static_cast<uint8_t>(0x80u >> fUsed);
            fUsed = (fUsed + 1) % 8;
        }
    }
    void putSigned(int32_t value, int count)
    {
        put(static_cast<uint32_t>(value) & ((1u << count) - 1u), count);
    }
    std::vector<uint8_t> bytes() const { return fBytes; }

private:
    std::vector<uint8_t> fBytes;
    int fUsed = 0;
};

// Bits a signed field needs to hold every value.
int signedBits(std::initializer_list<int32_t> values)
{
    int bits = 1;
    for (int32_t v : values) {
        int n = 1;
        while (v < -(1 << (n - 1)) || v > (1 << (n - 1)) - 1)
            ++n;
        if (n > bits)
            bits = n;
    }
    return bits;
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

void put16(std::vector<uint8_t>& to, uint32_t value)
{
    to.push_back(static_cast<uint8_t>(value));
    to.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& to, uint32_t value)
{
    put16(to, value & 0xFFFF);
    put16(to, value >> 16);
}

void putText(std::vector<uint8_t>& to, const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        throw std::invalid_argument("a movie's text holds no NUL byte");
    to.insert(to.end(), text.begin(), text.end());
    to.push_back(0);
}

std::vector<uint8_t> rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax)
{
    Bits bits;
    const int n = signedBits({xMin, xMax, yMin, yMax});
    bits.put(static_cast<uint32_t>(n), 5);
    for (int32_t v : {xMin, xMax, yMin, yMax})
        bits.putSigned(v, n);
    return bits.bytes();
}

// A translation-only matrix.
std::vector<uint8_t> matrix()
{
    Bits bits;
    bits.put(0, 1); // no scale
    bits.put(0, 1); // no rotation
    bits.put(0, 5); // no translation bits
    return bits.bytes();
}

} // namespace

std::string fsCommandUrl(const std::string& command)
{
    return "FSCommand:" + command;
}

Movie::Movie(int32_t width, int32_t height, uint8_t frameRate, Rgb background)
    : fWidth(width), fHeight(height), fFrameRate(frameRate)
{
    if (width <= 0 || height <= 0 || width > 8191 || height > 8191)
        throw std::invalid_argument("a movie's stage is 1 to 8191 pixels each way");
    tag(kSetBackgroundColor, {background.r, background.g, background.b});
}

void Movie::tag(uint16_t code, const std::vector<uint8_t>& body)
{
    if (code != kSetBackgroundColor && code != kEnd)
        fFrameOpen = true;
    if (body.size() < 0x3F) {
        put16(fTags, static_cast<uint32_t>(code << 6) | static_cast<uint32_t>(body.size()));
    } else {
        put16(fTags, static_cast<uint32_t>(code << 6) | 0x3Fu);
        put32(fTags, static_cast<uint32_t>(body.size()));
    }
    append(fTags, body);
}

std::vector<uint8_t> Movie::shapeRecord(uint16_t id, const std::vector<Box>& boxes, Rgb colour) const
{
    if (boxes.empty())
        throw std::invalid_argument("a shape has a rectangle");
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& box = boxes[i];
        if (box.width <= 0 || box.height <= 0)
            throw std::invalid_argument("a rectangle has a size");
        const int32_t x = twips(box.left), y = twips(box.top);
        const int32_t right = twips(int64_t(box.left) + box.width),
                      bottom = twips(int64_t(box.top) + box.height);
        xMin = i == 0 ? x : std::min(xMin, x);
        yMin = i == 0 ? y : std::min(yMin, y);
        xMax = i == 0 ? right : std::max(xMax, right);
        yMax = i == 0 ? bottom : std::max(yMax, bottom);
    }
    std::vector<uint8_t> body;
    put16(body, id);
    append(body, rect(xMin, xMax, yMin, yMax));
    body.push_back(1);    // one fill style
    body.push_back(0x00); // solid
    body.insert(body.end(), {colour.r, colour.g, colour.b});
    body.push_back(0);    // no line style
    body.push_back(0x10); // one fill bit, no line bits
    Bits bits;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Each within the fields' reach, as the bounds above were checked.
        const int32_t x = twips(boxes[i].left), y = twips(boxes[i].top);
        const int32_t w = twips(boxes[i].width), h = twips(boxes[i].height);
        // Move to the top left corner; the first move also takes fill style 1 on the
        // right of the edges, which the later rectangles keep.
        bits.put(0, 1);
        bits.put(i == 0 ? 0b00011 : 0b00001, 5);
        const int moveBits = signedBits({x, y});
        bits.put(static_cast<uint32_t>(moveBits), 5);
        bits.putSigned(x, moveBits);
        bits.putSigned(y, moveBits);
        if (i == 0)
            bits.put(1, 1); // fill style 1
        // Four sides, each vertical or horizontal; an edge's field holds at most 17 bits,
        // so a long side is drawn in several edges.
        constexpr int32_t kLongestEdge = 65535;
        const int32_t sides[4][2] = {{w, 0}, {0, h}, {-w, 0}, {0, -h}};
        for (const auto& side : sides) {
            const bool vertical = side[0] == 0;
            for (int32_t left = vertical ? side[1] : side[0]; left != 0;) {
                const int32_t delta = std::clamp(left, -kLongestEdge, kLongestEdge);
                const int n = std::max(2, signedBits({delta}));
                bits.put(1, 1); // edge
                bits.put(1, 1); // straight
                bits.put(static_cast<uint32_t>(n - 2), 4);
                bits.put(0, 1); // not general
                bits.put(vertical ? 1 : 0, 1);
                bits.putSigned(delta, n);
                left -= delta;
            }
        }
    }
    bits.put(0, 6); // end of shape
    append(body, bits.bytes());
    return body;
}

void Movie::place(uint16_t id, uint16_t depth)
{
    std::vector<uint8_t> body;
    body.push_back(0x06); // has character, has matrix
    put16(body, depth);
    put16(body, id);
    append(body, matrix());
    tag(kPlaceObject2, body);
}

uint16_t Movie::addRectangle(const Box& box, Rgb colour, uint16_t depth)
{
    const uint16_t id = fNextId++;
    tag(kDefineShape, shapeRecord(id, {box}, colour));
    place(id, depth);
    return id;
}

uint16_t Movie::addFsCommandButton(const Box& box, Rgb colour, uint16_t depth, const std::string& command,
                                   const std::string& arguments)
{
    const uint16_t shape = fNextId++;
    tag(kDefineShape, shapeRecord(shape, {box}, colour));
    const uint16_t id = fNextId++;
    std::vector<uint8_t> body;
    put16(body, id);
    body.push_back(0); // not a menu button
    std::vector<uint8_t> records;
    records.push_back(0x0F); // hit, down, over and up states
    put16(records, shape);
    put16(records, 1);
    append(records, matrix());
    records.push_back(0x00);                                // no colour transform
    records.push_back(0x00);                                // end of the characters
    put16(body, static_cast<uint32_t>(records.size() + 2)); // from this field to the actions
    append(body, records);
    std::vector<uint8_t> url;
    putText(url, fsCommandUrl(command));
    putText(url, arguments);
    if (url.size() > 0xFFFF)
        throw std::invalid_argument("an FSCommand is shorter than 64 KB");
    put16(body, 0);       // the last condition
    body.push_back(0x08); // over and down to over and up: the release
    body.push_back(0x00);
    body.push_back(kActionGetUrl);
    put16(body, static_cast<uint32_t>(url.size()));
    append(body, url);
    body.push_back(0); // end of the actions
    tag(kDefineButton2, body);
    place(id, depth);
    return id;
}

namespace {

// The dot font: seven rows of five dots a character, the leftmost dot the highest bit.
struct Glyph
{
    char c;
    uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {28, 18, 17, 17, 17, 18, 28}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 17, 10, 4, 4, 4}},    {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'\'', {4, 4, 8, 0, 0, 0, 0}},       {'-', {0, 0, 0, 31, 0, 0, 0}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {',', {0, 0, 0, 0, 12, 4, 8}},
    {':', {0, 12, 12, 0, 12, 12, 0}},
};
constexpr int32_t kAdvance = 6; // dots from one character to the next

// An accent's two rows of dots, drawn over the capital with a row between (rows -3 and
// -2), or under it for the cedilla (rows 7 and 8), so French capitals keep their accents.
struct Accent
{
    uint8_t rows[2];
    bool below;
};
constexpr Accent kAcute{{2, 4}, false}, kGrave{{8, 4}, false}, kCircumflex{{4, 10}, false},
    kDiaeresis{{0, 10}, false}, kTilde{{13, 22}, false}, kRing{{14, 10}, false}, kCedilla{{4, 8}, true};

const Accent* accentOf(unsigned char c)
{
    if (c == 0x9F || c == 0xFF)
        return &kDiaeresis;
    if (c >= 0xE0)
        c = static_cast<unsigned char>(c - 0x20); // the small letters' accents are the capitals'
    switch (c) {
    case 0xC1:
    case 0xC9:
    case 0xCD:
    case 0xD3:
    case 0xDA:
    case 0xDD:
        return &kAcute;
    case 0xC0:
    case 0xC8:
    case 0xCC:
    case 0xD2:
    case 0xD9:
        return &kGrave;
    case 0xC2:
    case 0xCA:
    case 0xCE:
    case 0xD4:
    case 0xDB:
        return &kCircumflex;
    case 0xC4:
    case 0xCB:
    case 0xCF:
    case 0xD6:
    case 0xDC:
        return &kDiaeresis;
    case 0xC3:
    case 0xD1:
    case 0xD5:
        return &kTilde;
    case 0xC5:
        return &kRing;
    case 0xC7:
        return &kCedilla;
    default:
        return nullptr;
    }
}

const Glyph* glyphOf(unsigned char c)
{
    const unsigned char capital = baseCapital(c);
    for (const Glyph& g : kGlyphs)
        if (static_cast<unsigned char>(g.c) == capital)
            return &g;
    return nullptr;
}

} // namespace

unsigned char baseCapital(unsigned char b)
{
    // From 0xC0 on: each letter's base capital, 0 where the byte is no letter that folds.
    static const char kBase[] = "AAAAAAACEEEEIIII"
                                "DNOOOOO\0OUUUUY\0S"
                                "AAAAAAACEEEEIIII"
                                "DNOOOOO\0OUUUUY\0Y";
    if (b >= 'a' && b <= 'z')
        return static_cast<unsigned char>(b - 0x20);
    switch (b) {
    case 0x8A:
    case 0x9A:
        return 'S';
    case 0x8E:
    case 0x9E:
        return 'Z';
    case 0x9F:
        return 'Y';
    case 0x9C:
        return 0x8C;
    case 0xC6:
    case 0xE6:
        return 0xC6;
    default:
        break;
    }
    if (b >= 0xC0 && kBase[b - 0xC0] != '\0')
        return static_cast<unsigned char>(kBase[b - 0xC0]);
    return b;
}

int32_t Movie::textWidth(const std::string& text, int32_t dot)
{
    return text.empty() ? 0 : pixels((int64_t(text.size()) * kAdvance - 1) * dot);
}

int32_t Movie::textHeight(int32_t dot)
{
    return pixels(int64_t(7) * dot);
}

uint16_t Movie::addText(const std::string& text, int32_t left, int32_t top, int32_t dot, Rgb colour,
                        uint16_t depth)
{
    if (dot <= 0)
        throw std::invalid_argument("a text's dots have a size");
    // Each row's run of dots is one rectangle.
    std::vector<Box> boxes;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = glyphOf(static_cast<unsigned char>(text[i]));
        if (!g)
            continue;
        const int64_t x0 = int64_t(left) + int64_t(i) * kAdvance * dot;
        auto addRow = [&](uint8_t dots, int32_t row) {
            for (int32_t col = 0; col < 5;) {
                if (!((dots >> (4 - col)) & 1)) {
                    ++col;
                    continue;
                }
                int32_t end = col;
                while (end < 5 && ((dots >> (4 - end)) & 1))
                    ++end;
                boxes.push_back(Box{pixels(x0 + int64_t(col) * dot),
                                    pixels(int64_t(top) + int64_t(row) * dot),
                                    pixels(int64_t(end - col) * dot), pixels(dot)});
                col = end;
            }
        };
        for (int32_t row = 0; row < 7; ++row)
            addRow(g->rows[row], row);
        if (const Accent* accent = accentOf(static_cast<unsigned char>(text[i])))
            for (int32_t row = 0; row < 2; ++row)
                addRow(accent->rows[row], accent->below ? 7 + row : row - 3);
    }
    if (boxes.empty())
        throw std::invalid_argument("a text has a character the font draws");
    const uint16_t id = fNextId++;
    tag(kDefineShape, shapeRecord(id, boxes, colour));
    place(id, depth);
    return id;
}

uint16_t Movie::addCentredText(const std::string& text, const Box& box, int32_t dot, Rgb colour,
                               uint16_t depth)
{
    return addText(text, pixels(box.left + (int64_t(box.width) - textWidth(text, dot)) / 2),
                   pixels(box.top + (int64_t(box.height) - textHeight(dot)) / 2), dot, colour, depth);
}

void Movie::labelFrame(const std::string& label)
{
    std::vector<uint8_t> body;
    putText(body, label);
    tag(kFrameLabel, body);
}

void Movie::stopHere()
{
    tag(kDoAction, {kActionStop, 0});
}

namespace {

void pushString(std::vector<uint8_t>& actions, const std::string& text)
{
    std::vector<uint8_t> value{0}; // a string
    putText(value, text);
    if (value.size() > 0xFFFF)
        throw std::invalid_argument("a text pushed is shorter than 64 KB");
    actions.push_back(kActionPush);
    put16(actions, static_cast<uint32_t>(value.size()));
    append(actions, value);
}

} // namespace

void Movie::goToFrameNamedBy(const std::string& variable)
{
    if (variable.empty())
        throw std::invalid_argument("a frame's variable has a name");
    // The jump: the variable's value as a number, plus one since the action counts
    // frames from 1, then a go-to that stops.
    std::vector<uint8_t> jump;
    pushString(jump, variable);
    jump.push_back(kActionGetVariable);
    jump.push_back(kActionToNumber);
    jump.push_back(kActionPush);
    put16(jump, 5);
    jump.push_back(7); // a 32-bit integer
    put32(jump, 1);
    jump.push_back(kActionAdd2);
    jump.push_back(kActionGotoFrame2);
    put16(jump, 1);
    jump.push_back(0); // stop there
    // Skipped when the variable is not defined.
    std::vector<uint8_t> actions;
    pushString(actions, variable);
    actions.push_back(kActionGetVariable);
    actions.push_back(kActionTypeOf);
    pushString(actions, "undefined");
    actions.push_back(kActionStringEquals);
    actions.push_back(kActionIf);
    put16(actions, 2);
    if (jump.size() > 0x7FFF)
        throw std::invalid_argument("a jump is shorter than 32 KB");
    put16(actions, static_cast<uint32_t>(jump.size()));
    append(actions, jump);
    actions.push_back(0); // end of the actions
    tag(kDoAction, actions);
}

void Movie::showFrame()
{
    tag(kShowFrame, {});
    fFrameOpen = false;
    ++fFrames;
}

std::vector<uint8_t> Movie::finish()
{
    if (fFrameOpen || fFrames == 0)
        showFrame();
    std::vector<uint8_t> body;
    append(body, rect(0, fWidth * kTwips, 0, fHeight * kTwips));
    body.push_back(0);
    body.push_back(fFrameRate);
    put16(body, fFrames);
    append(body, fTags);
    put16(body, kEnd);
    std::vector<uint8_t> file = {'F', 'W', 'S', 6};
    put32(file, static_cast<uint32_t>(8 + body.size()));
    append(file, body);
    return file;
}

} // namespace swfwriter
