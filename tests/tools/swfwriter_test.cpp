// The Flash movie writer read back by the tests' tag reader (support/swf_reader.h): the
// header's length and frame count, the stage, each rectangle's bounds and closed outline at
// every field width, frame labels in order, the button's FSCommand and the jump to a frame
// the host names (run by a small action machine); texts and sizes a file cannot hold are
// refused; the sample's atlas maps with their places' names, and the country chooser's
// names on the ground the chooser shows them on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/swf_reader.h"
#include "tools/samplebase/samplebase.h"
#include "tools/swfwriter/samplemovies.h"
#include "tools/swfwriter/swfwriter.h"

namespace {

using vqtest::swf::BitReader;
using vqtest::swf::Bytes;
using vqtest::swf::Movie;
using vqtest::swf::read;
using vqtest::swf::readRect;
using vqtest::swf::readShape;
using vqtest::swf::Rect;
using vqtest::swf::Shape;
using vqtest::swf::Tag;

TEST(SwfWriter, RectanglesKeepTheirBoundsAtEveryFieldWidth)
{
    const std::vector<swfwriter::Box> boxes = {
        {0, 0, 1, 1},       {3, 5, 7, 9},          {0, 0, 320, 240},
        {40, 80, 240, 120}, {8000, 8100, 191, 91}, {1, 8190, 8190, 1},
    };
    for (const swfwriter::Box& box : boxes) {
        SCOPED_TRACE(std::to_string(box.left) + "," + std::to_string(box.top));
        swfwriter::Movie movie(8191, 8191, 12, {});
        movie.addRectangle(box, {1, 2, 3}, 1);
        const Movie m = read(movie.finish());
        ASSERT_GE(m.tags.size(), 4u);
        ASSERT_EQ(m.tags[1].code, 2);
        const Shape s = readShape(m.tags[1].body);
        EXPECT_EQ(s.bounds.xMin, box.left * 20);
        EXPECT_EQ(s.bounds.xMax, (box.left + box.width) * 20);
        EXPECT_EQ(s.bounds.yMin, box.top * 20);
        EXPECT_EQ(s.bounds.yMax, (box.top + box.height) * 20);
        // Sides longer than an edge's field are drawn in pieces.
        EXPECT_EQ(s.edges, 4 + 2 * ((box.width * 20 - 1) / 65535) + 2 * ((box.height * 20 - 1) / 65535));
        EXPECT_EQ(s.endX, 0);
        EXPECT_EQ(s.endY, 0);
    }
}

TEST(SwfWriter, FramesLabelsAndTheButtonsFsCommandReadBack)
{
    swfwriter::Movie movie(320, 240, 12, {255, 255, 255});
    movie.labelFrame("debut");
    movie.addFsCommandButton({40, 80, 240, 120}, {0, 0, 200}, 2, "ouvrir", "vqjq:doc?1");
    movie.stopHere();
    movie.showFrame();
    movie.labelFrame("fin");
    movie.addRectangle({0, 200, 320, 40}, {0, 160, 0}, 3);
    const Movie m = read(movie.finish());
    EXPECT_EQ(m.stage.xMax, 320 * 20);
    EXPECT_EQ(m.stage.yMax, 240 * 20);
    std::vector<std::string> labels;
    int shown = 0;
    std::string url;
    for (const Tag& t : m.tags) {
        if (t.code == 43)
            labels.emplace_back(reinterpret_cast<const char*>(t.body.data()));
        if (t.code == 1)
            ++shown;
        if (t.code == 34) {
            // Past the id, the flags and the offset to the actions lie the characters.
            const size_t actions = 3 + (t.body[3] | t.body[4] << 8);
            ASSERT_LT(actions + 7, t.body.size());
            EXPECT_EQ(t.body[actions + 2], 0x08); // on release
            EXPECT_EQ(t.body[actions + 4], 0x83); // a URL action
            const char* text = reinterpret_cast<const char*>(t.body.data() + actions + 7);
            url = std::string(text) + "|" + (text + std::string(text).size() + 1);
            EXPECT_EQ(t.body.back(), 0);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"debut", "fin"}));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(m.frames, 2);
    EXPECT_EQ(url, "FSCommand:ouvrir|vqjq:doc?1");
}

// The frame actions of a DoAction tag run by a stack machine that knows the actions the
// writer uses, as a player runs them: the frame a go-to asks for (from 1), whether it
// stops there, and whether the actions ended in a stop.
struct ActionRun
{
    int32_t gotoFrame = 0; // 0: no go-to
    bool gotoStops = false;
    bool stopped = false;
};

ActionRun runActions(const Bytes& body, const std::map<std::string, std::string>& variables)
{
    struct Value
    {
        bool defined = false;
        bool isNumber = false;
        double number = 0;
        std::string text;
    };
    std::vector<Value> stack;
    auto pop = [&stack]() {
        EXPECT_FALSE(stack.empty()) << "popped an empty stack";
        if (stack.empty())
            return Value{};
        Value v = stack.back();
        stack.pop_back();
        return v;
    };
    ActionRun run;
    size_t at = 0;
    for (int steps = 0; steps < 1000; ++steps) {
        const uint8_t code = body.at(at++);
        if (code == 0)
            return run;
        uint16_t length = 0;
        if (code >= 0x80) {
            length = static_cast<uint16_t>(body.at(at) | body.at(at + 1) << 8);
            at += 2;
        }
        const size_t next = at + length;
        EXPECT_LE(next, body.size());
        switch (code) {
        case 0x07:
            run.stopped = true;
            break;
        case 0x96:
            while (at < next) {
                const uint8_t type = body.at(at++);
                Value v{true, false, 0, ""};
                if (type == 0) {
                    v.text = reinterpret_cast<const char*>(body.data() + at);
                    at += v.text.size() + 1;
                } else if (type == 7) {
                    v.isNumber = true;
                    v.number =
                        static_cast<int32_t>(body.at(at) | body.at(at + 1) << 8 | body.at(at + 2) << 16 |
                                             static_cast<uint32_t>(body.at(at + 3)) << 24);
                    at += 4;
                } else {
                    ADD_FAILURE() << "a push of type " << int(type);
                    return run;
                }
                stack.push_back(v);
            }
            break;
        case 0x1C: {
            const auto found = variables.find(pop().text);
            stack.push_back(found == variables.end() ? Value{} : Value{true, false, 0, found->second});
            break;
        }
        case 0x44: {
            const Value v = pop();
            stack.push_back({true, false, 0, !v.defined ? "undefined" : v.isNumber ? "number" : "string"});
            break;
        }
        case 0x13: {
            const Value b = pop(), a = pop();
            stack.push_back({true, true, a.text == b.text ? 1.0 : 0.0, ""});
            break;
        }
        case 0x4A: {
            const Value v = pop();
            stack.push_back({true, true, v.isNumber ? v.number : std::stod(v.text), ""});
            break;
        }
        case 0x47: {
            const Value b = pop(), a = pop();
            EXPECT_TRUE(a.isNumber && b.isNumber);
            stack.push_back({true, true, a.number + b.number, ""});
            break;
        }
        case 0x9D: {
            const int16_t offset = static_cast<int16_t>(body.at(at) | body.at(at + 1) << 8);
            if (pop().number != 0)
                at = next + offset;
            else
                at = next;
            continue;
        }
        case 0x9F:
            run.gotoFrame = static_cast<int32_t>(pop().number);
            run.gotoStops = (body.at(at) & 1) == 0;
            break;
        default:
            ADD_FAILURE() << "an action the machine does not know: " << int(code);
            return run;
        }
        at = next;
    }
    ADD_FAILURE() << "the actions never end";
    return run;
}

TEST(SwfWriter, TheFrameItsHostNamesIsWhereTheMovieStops)
{
    swfwriter::Movie movie(100, 100, 12, {});
    movie.addRectangle({0, 0, 100, 100}, {255, 255, 255}, 1);
    movie.stopHere();
    movie.goToFrameNamedBy("gotoframe");
    movie.showFrame();
    movie.addRectangle({0, 0, 100, 100}, {0, 0, 0}, 2);
    movie.stopHere();
    const Movie m = read(movie.finish());
    EXPECT_EQ(m.frames, 2);
    // Both frame 1's action tags, in order, before its first shown frame.
    std::vector<const Bytes*> first;
    for (const Tag& t : m.tags) {
        if (t.code == 1)
            break;
        if (t.code == 12)
            first.push_back(&t.body);
    }
    ASSERT_EQ(first.size(), 2u);
    struct Case
    {
        std::map<std::string, std::string> variables;
        int32_t gotoFrame;
    };
    for (const Case& c : {Case{{}, 0}, Case{{{"gotoframe", "1"}}, 2}, Case{{{"gotoframe", "0"}}, 1},
                          Case{{{"autre", "1"}}, 0}, Case{{{"gotoframe", "12"}}, 13}}) {
        const ActionRun stop = runActions(*first[0], c.variables);
        EXPECT_TRUE(stop.stopped);
        const ActionRun jump = runActions(*first[1], c.variables);
        EXPECT_EQ(jump.gotoFrame, c.gotoFrame) << c.variables.size();
        if (c.gotoFrame != 0)
            EXPECT_TRUE(jump.gotoStops);
    }
    EXPECT_THROW(movie.goToFrameNamedBy(""), std::invalid_argument);
}

// The dots a text's shape fills, read back from its rectangles' moves and edges: one
// line of '#' and '.' a dot row, from the shape's top left corner.
std::vector<std::string> dotsOf(const Bytes& body, int32_t dot)
{
    BitReader head(body, 2);
    const Rect bounds = readRect(head);
    size_t at = head.byteEnd() + 5; // past the fill style: the line styles
    const int fillBits = body.at(at + 1) >> 4;
    BitReader bits(body, at + 2);
    const int32_t width = (bounds.xMax - bounds.xMin) / (20 * dot);
    const int32_t height = (bounds.yMax - bounds.yMin) / (20 * dot);
    std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
    int32_t x = 0, y = 0, minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool open = false;
    const auto fill = [&] {
        for (int32_t r = (minY - bounds.yMin) / (20 * dot); r < (maxY - bounds.yMin) / (20 * dot); ++r)
            for (int32_t c = (minX - bounds.xMin) / (20 * dot); c < (maxX - bounds.xMin) / (20 * dot); ++c)
                rows.at(size_t(r)).at(size_t(c)) = '#';
    };
    for (;;) {
        if (bits.get(1) == 0) {
            const uint32_t flags = bits.get(5);
            if (open)
                fill();
            if (flags == 0)
                break;
            EXPECT_TRUE(flags & 1) << "each rectangle starts with a move";
            const int n = static_cast<int>(bits.get(5));
            x = minX = maxX = bits.getSigned(n);
            y = minY = maxY = bits.getSigned(n);
            if (flags & 2)
                EXPECT_EQ(bits.get(fillBits), 1u);
            open = true;
            continue;
        }
        EXPECT_EQ(bits.get(1), 1u); // straight
        const int n = static_cast<int>(bits.get(4)) + 2;
        EXPECT_EQ(bits.get(1), 0u); // vertical or horizontal
        if (bits.get(1))
            y += bits.getSigned(n);
        else
            x += bits.getSigned(n);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    return rows;
}

// A text is drawn in the dot font as capitals, each character 6 dots on from the one
// before, an accented letter's accent over its capital with a row between (a cedilla under
// it); its shape's rectangles read back as the letters' dots, wherever it stands and
// whatever the dot's size.
TEST(SwfWriter, TextsAreDrawnInCapitalsOfTheDotFont)
{
    struct Case
    {
        std::string text;
        int32_t left, top, dot;
        int32_t above, below; // rows of accents over and under the seven of the letters
        std::vector<std::string> dots;
    } cases[] = {
        {"Le",
         3,
         4,
         1,
         0,
         0,
         {"#.....#####", "#.....#....", "#.....#....", "#.....####.", "#.....#....", "#.....#....",
          "#####.#####"}},
        {"\xC9t",
         100,
         50,
         3,
         3,
         0,
         {"...#.......", "..#........", "...........", "#####.#####", "#.......#..", "#.......#..",
          "####....#..", "#.......#..", "#.......#..", "#####...#.."}},
        {"\xE7\xEA",
         5,
         20,
         2,
         3,
         2,
         {"........#..", ".......#.#.", "...........", ".###..#####", "#...#.#....", "#.....#....",
          "#.....####.", "#.....#....", "#...#.#....", ".###..#####", "..#........", ".#........."}},
        {"-1",
         0,
         0,
         2,
         0,
         0,
         {"........#..", ".......##..", "........#..", "#####...#..", "........#..", "........#..",
          ".......###."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        swfwriter::Movie movie(400, 300, 12, {});
        movie.addText(c.text, c.left, c.top, c.dot, {255, 255, 255}, 7);
        const Movie m = read(movie.finish());
        ASSERT_GE(m.tags.size(), 3u);
        ASSERT_EQ(m.tags[1].code, 2);
        BitReader head(m.tags[1].body, 2);
        const Rect bounds = readRect(head);
        EXPECT_EQ(bounds.xMin, c.left * 20);
        EXPECT_EQ(bounds.yMin, (c.top - c.above * c.dot) * 20);
        EXPECT_EQ(bounds.yMax - bounds.yMin,
                  (swfwriter::Movie::textHeight(c.dot) + (c.above + c.below) * c.dot) * 20);
        EXPECT_LE(bounds.xMax - bounds.xMin, swfwriter::Movie::textWidth(c.text, c.dot) * 20);
        std::vector<std::string> dots = dotsOf(m.tags[1].body, c.dot);
        // The last character may end short of its five dots: compare over the widest row.
        for (std::string& row : dots)
            row.resize(c.dots[0].size(), '.');
        EXPECT_EQ(dots, c.dots);
    }
    // Centred in a box: the same distance from both sides.
    swfwriter::Movie movie(400, 300, 12, {});
    movie.addCentredText("HO", {10, 20, 100, 48}, 2, {}, 1);
    const Movie m = read(movie.finish());
    BitReader head(m.tags[1].body, 2);
    const Rect bounds = readRect(head);
    EXPECT_EQ(bounds.xMin - 10 * 20, (10 + 100) * 20 - bounds.xMax);
    EXPECT_EQ(bounds.yMin - 20 * 20, (20 + 48) * 20 - bounds.yMax);
    // Nothing the font draws is refused rather than written as an empty shape.
    EXPECT_THROW(movie.addText("  ", 0, 0, 1, {}, 2), std::invalid_argument);
    EXPECT_THROW(movie.addText("A", 0, 0, 0, {}, 2), std::invalid_argument);
}

// The sample's atlas maps, read back the same way: each place with a position is named on
// its map, its name's box just right of the place and centred on its height, a mark on the
// place itself, kept inside the map at its edge.
TEST(SwfWriter, TheSamplesMapsNameTheirPlacesWhereTheyLie)
{
    const samplebase::AtlasMapFields fields = samplebase::atlasMapFields(100);
    std::vector<std::vector<Rect>> shapes;
    for (const std::string& doc : fields.doc) {
        const Movie m = read(Bytes(doc.begin(), doc.end()));
        shapes.emplace_back();
        for (const Tag& t : m.tags)
            if (t.code == 2) {
                BitReader head(t.body, 2);
                shapes.back().push_back(readRect(head));
            }
    }
    ASSERT_EQ(shapes.size(), 3u);
    struct Case
    {
        size_t map;
        std::string name;
        int32_t x, y;
    } cases[] = {
        {0, "Europe", 420, 110}, {0, "Afrique", 410, 260},  {1, "Rome", 12, 40},
        {1, "Naples", 0, 150},   {2, "Le Caire", 230, 140}, {2, "Louxor", 260, 330},
    };
    constexpr int32_t kDot = 2, kTwips = 20;
    const int32_t height = swfwriter::Movie::textHeight(kDot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t width = swfwriter::Movie::textWidth(c.name, kDot);
        const auto named = std::find_if(shapes[c.map].begin(), shapes[c.map].end(), [&](const Rect& r) {
            return r.yMax - r.yMin == height * kTwips && r.yMin == (c.y - height / 2) * kTwips &&
                   r.xMin > c.x * kTwips && r.xMin <= (c.x + 12) * kTwips &&
                   r.xMax - r.xMin <= width * kTwips && r.xMax - r.xMin > (width - 2 * kDot) * kTwips;
        });
        EXPECT_NE(named, shapes[c.map].end()) << "no name beside the place";
        const int32_t markLeft = std::max(0, c.x - 3);
        const auto mark = std::find_if(shapes[c.map].begin(), shapes[c.map].end(), [&](const Rect& r) {
            return r.xMin == markLeft * kTwips && r.xMax == (markLeft + 6) * kTwips &&
                   r.yMin == (c.y - 3) * kTwips && r.yMax == (c.y + 3) * kTwips;
        });
        EXPECT_NE(mark, shapes[c.map].end()) << "no mark on the place";
    }
    // The places without a position (Alexandrie, Venise) are not named: bands, then a mark
    // and a name for each of the others.
    EXPECT_EQ(shapes[0].size(), 2u + 2 * 2);
    EXPECT_EQ(shapes[1].size(), 3u + 2 * 2);
    EXPECT_EQ(shapes[2].size(), 3u + 2 * 2);
}

// The country chooser shows its map on black, whatever the movie's own ground (the page it
// makes gives the player "#000000"): a country's name that does not fit on its country and
// stands beside it, on that black, must read there, as small text reads (a contrast of 4.5
// or more).
TEST(SwfWriter, TheCountryChoosersNamesReadBesideTheirCountries)
{
    swfwriter::Movie movie = swfwriter::countryMapMovie();
    const Movie m = read(movie.finish());
    struct Drawn
    {
        Rect bounds;
        double luminance;
    };
    std::map<uint16_t, Drawn> shapes;
    std::vector<uint16_t> faces; // the buttons' shapes: the countries
    const auto linear = [](uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    for (const Tag& t : m.tags) {
        if (t.code == 2) {
            BitReader head(t.body, 2);
            const Rect bounds = readRect(head);
            const size_t at = head.byteEnd() + 2; // past the count and type of the one fill
            const double luminance = 0.2126 * linear(t.body.at(at)) + 0.7152 * linear(t.body.at(at + 1)) +
                                     0.0722 * linear(t.body.at(at + 2));
            shapes[uint16_t(t.body.at(0) | t.body.at(1) << 8)] = {bounds, luminance};
        } else if (t.code == 34) {
            faces.push_back(uint16_t(t.body.at(6) | t.body.at(7) << 8));
        }
    }
    ASSERT_EQ(faces.size(), 3u);
    int beside = 0;
    for (const auto& [id, shape] : shapes) {
        if (std::find(faces.begin(), faces.end(), id) != faces.end())
            continue;
        const Rect& name = shape.bounds;
        const bool onACountry = std::any_of(faces.begin(), faces.end(), [&](uint16_t face) {
            const Rect& c = shapes.at(face).bounds;
            return name.xMin >= c.xMin && name.xMax <= c.xMax && name.yMin >= c.yMin && name.yMax <= c.yMax;
        });
        if (onACountry)
            continue;
        ++beside;
        SCOPED_TRACE(id);
        EXPECT_GE((shape.luminance + 0.05) / 0.05, 4.5) << "a name beside its country is lost on the black";
    }
    EXPECT_EQ(beside, 1) << "Allemagne, too long for its country, stands above it";
}

TEST(SwfWriter, RefusesWhatAFileCannotHold)
{
    EXPECT_THROW(swfwriter::Movie(0, 10, 12, {}), std::invalid_argument);
    EXPECT_THROW(swfwriter::Movie(10, 8192, 12, {}), std::invalid_argument);
    swfwriter::Movie movie(100, 100, 12, {});
    EXPECT_THROW(movie.addRectangle({0, 0, 0, 5}, {}, 1), std::invalid_argument);
    EXPECT_THROW(movie.labelFrame(std::string("a\0b", 3)), std::invalid_argument);
    EXPECT_THROW(movie.addFsCommandButton({0, 0, 5, 5}, {}, 1, "x", std::string(70000, 'a')),
                 std::invalid_argument);
    // Lengths past a signed field's 31 bits of twips (53,687,091 pixels), where their twips
    // would also overflow on the way; the farthest that fits is drawn.
    const swfwriter::Box tooFar[] = {
        {INT32_MAX / 10, 0, 5, 5}, {0, -INT32_MAX / 10, 5, 5}, {53687092, 0, 1, 1},
        {0, 0, 53687092, 1},       {53687000, 0, 92, 1},       {0, 0, 1, INT32_MAX},
    };
    for (const swfwriter::Box& box : tooFar)
        EXPECT_THROW(movie.addRectangle(box, {}, 1), std::invalid_argument) << box.left << "," << box.width;
    EXPECT_NO_THROW(movie.addRectangle({53687000, -53687091, 91, 1}, {}, 1));
    EXPECT_THROW(movie.addText("A", INT32_MAX - 2, 0, 1, {}, 1), std::invalid_argument);
    EXPECT_THROW(movie.addText("AB", 0, 0, INT32_MAX / 4, {}, 1), std::invalid_argument);
    EXPECT_THROW(swfwriter::Movie::textWidth("AAAA", INT32_MAX / 8), std::invalid_argument);
    EXPECT_THROW(swfwriter::Movie::textHeight(INT32_MAX / 4), std::invalid_argument);
    EXPECT_THROW(movie.addCentredText("A", {INT32_MAX - 10, 0, 20, 20}, 1, {}, 1), std::invalid_argument);
    // A jump's variable is pushed with a 16-bit length and skipped with a 15-bit offset.
    EXPECT_THROW(movie.goToFrameNamedBy(std::string(70000, 'v')), std::invalid_argument);
    EXPECT_THROW(movie.goToFrameNamedBy(std::string(33000, 'v')), std::invalid_argument);
    EXPECT_NO_THROW(movie.goToFrameNamedBy(std::string(30000, 'v')));
    EXPECT_NO_THROW(read(movie.finish()));
}

} // namespace
