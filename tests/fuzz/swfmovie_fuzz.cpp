// The Flash movies of the sample's writer, read back by the tests' tag reader: the input is
// the stage and a run of the writer's steps (rectangles and buttons of any box, texts, frame
// labels, stops, jumps to a frame the host names, frames shown), each with its values. A
// step the file cannot hold is refused; whatever is written reads whole, its stage, frames
// and labels those given, each rectangle and button at its box, closed, with its command,
// and each jump naming its variable.
#include "fuzz_support.h"

#include "support/swf_reader.h"
#include "tools/swfwriter/swfwriter.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace swf = vqtest::swf;

// A text of the input up to a NUL or 64 bytes; one that is not drawn is repeated as often as
// the byte before it says (up to 55 times 300), so that lengths past a field's 16 bits come
// too.
std::string textOf(vqfuzz::Bytes& in, bool drawn = false)
{
    const uint32_t times = in.u8();
    std::string text;
    while (text.size() < 64 && in.restSize() > 0) {
        const char c = static_cast<char>(in.u8());
        if (c == 0)
            break;
        text += c;
    }
    if (!drawn && times > 200) {
        std::string repeated;
        for (uint32_t i = 0; i < (times - 200) * 300 && !text.empty(); ++i)
            repeated += text;
        text = repeated;
    }
    return text;
}

swfwriter::Box boxOf(vqfuzz::Bytes& in)
{
    // Mostly within a stage, sometimes any 32-bit value.
    const uint8_t wide = in.u8();
    auto value = [&](int bit) {
        return (wide >> bit) & 1 ? static_cast<int32_t>(in.u32()) : static_cast<int32_t>(in.u16()) - 1000;
    };
    swfwriter::Box box;
    box.left = value(0);
    box.top = value(1);
    box.width = value(2);
    box.height = value(3);
    return box;
}

struct Drawn
{
    swfwriter::Box box;
    std::string url; // a button's, empty for a rectangle
};

uint16_t le16(const swf::Bytes& b, size_t at)
{
    return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

// The shape a rectangle or a button's shape was given.
void checkShape(const swf::Bytes& body, const swfwriter::Box& box)
{
    const swf::Shape s = swf::readShape(body);
    const int64_t left = int64_t(box.left) * 20, top = int64_t(box.top) * 20;
    if (s.bounds.xMin != left || s.bounds.yMin != top || s.bounds.xMax != left + int64_t(box.width) * 20 ||
        s.bounds.yMax != top + int64_t(box.height) * 20)
        __builtin_trap(); // not the box given
    if (s.endX != 0 || s.endY != 0)
        __builtin_trap(); // an outline left open
}

} // namespace

VQ_FUZZ_HARNESS(swfmovie)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::Bytes in(data, size);
    const int32_t width = 1 + in.u16() % 8191, height = 1 + in.u16() % 8191;
    swfwriter::Movie movie(width, height, in.u8(), {in.u8(), in.u8(), in.u8()});
    std::vector<std::string> labels, variables;
    std::vector<Drawn> drawn;
    std::map<uint16_t, size_t> drawnById;
    uint16_t shown = 0;
    for (int step = 0; step < 24 && in.restSize() > 0; ++step) {
        const uint8_t op = in.u8();
        try {
            switch (op % 8) {
            case 0: {
                const swfwriter::Box box = boxOf(in);
                drawnById[movie.addRectangle(box, {1, 2, 3}, static_cast<uint16_t>(step + 1))] = drawn.size();
                drawn.push_back({box, ""});
                break;
            }
            case 1: {
                const swfwriter::Box box = boxOf(in);
                const std::string command = textOf(in), arguments = textOf(in);
                drawnById[movie.addFsCommandButton(box, {4, 5, 6}, static_cast<uint16_t>(step + 1), command,
                                                   arguments)] = drawn.size();
                drawn.push_back({box, swfwriter::fsCommandUrl(command) + '\0' + arguments});
                break;
            }
            case 2:
            case 3: {
                const swfwriter::Box box = boxOf(in);
                const int32_t dot = static_cast<int32_t>(in.u8() % 9);
                const std::string text = textOf(in, true);
                if (op % 8 == 2)
                    movie.addText(text, box.left, box.top, dot, {7, 8, 9}, static_cast<uint16_t>(step + 1));
                else
                    movie.addCentredText(text, box, dot, {7, 8, 9}, static_cast<uint16_t>(step + 1));
                break;
            }
            case 4: {
                const std::string label = textOf(in);
                movie.labelFrame(label);
                labels.push_back(label);
                break;
            }
            case 5:
                movie.stopHere();
                break;
            case 6: {
                const std::string variable = textOf(in);
                movie.goToFrameNamedBy(variable);
                variables.push_back(variable);
                break;
            }
            default:
                movie.showFrame();
                ++shown;
                break;
            }
        } catch (const std::invalid_argument&) {
            // refused: what the file cannot hold
        }
    }
    const swf::Bytes file = movie.finish();
    swf::Movie m;
    try {
        m = swf::read(file);
    } catch (const std::exception&) {
        __builtin_trap(); // the file does not read whole
    }
    if (m.stage.xMin != 0 || m.stage.yMin != 0 || m.stage.xMax != width * 20 || m.stage.yMax != height * 20)
        __builtin_trap();
    std::vector<std::string> labelsRead, variablesRead;
    uint16_t frames = 0;
    std::map<uint16_t, const swf::Bytes*> shapes;
    try {
        for (const swf::Tag& t : m.tags) {
            if (t.code == 1)
                ++frames;
            else if (t.code == 43)
                labelsRead.emplace_back(reinterpret_cast<const char*>(t.body.data()), t.body.size() - 1);
            else if (t.code == 2)
                shapes[le16(t.body, 0)] = &t.body;
            else if (t.code == 12 && t.body.size() > 2 && t.body[0] == 0x96) {
                // A jump pushes its variable's name first: the push's length is the name's.
                const uint16_t length = le16(t.body, 1);
                const size_t end = 3 + length;
                if (length < 2 || end > t.body.size() || t.body[3] != 0 || t.body[end - 1] != 0)
                    __builtin_trap();
                variablesRead.emplace_back(reinterpret_cast<const char*>(t.body.data()) + 4, length - 2);
            } else if (t.code == 34) {
                const auto found = drawnById.find(le16(t.body, 0));
                if (found == drawnById.end() || drawn[found->second].url.empty())
                    __builtin_trap(); // a button never asked for
                // Past the id, the flags and the offset to the actions lie its states' shape.
                const size_t actions = 3 + le16(t.body, 3);
                const uint16_t length = le16(t.body, actions + 5);
                const std::string url(reinterpret_cast<const char*>(t.body.data()) + actions + 7,
                                      length > 0 ? length - 1 : 0);
                if (t.body.at(actions + 4) != 0x83 || url != drawn[found->second].url ||
                    actions + 7 + length + 1 != t.body.size())
                    __builtin_trap(); // not the command given
                const auto shape = shapes.find(le16(t.body, 6));
                if (shape == shapes.end())
                    __builtin_trap();
                checkShape(*shape->second, drawn[found->second].box);
            }
        }
        for (const auto& [id, at] : drawnById)
            if (drawn[at].url.empty()) {
                const auto shape = shapes.find(id);
                if (shape == shapes.end())
                    __builtin_trap(); // a rectangle lost
                checkShape(*shape->second, drawn[at].box);
            }
    } catch (const std::exception&) {
        __builtin_trap(); // a tag that does not read as written
    }
    if (labelsRead != labels || variablesRead != variables)
        __builtin_trap();
    if (frames != m.frames || frames < shown || frames > shown + 1)
        __builtin_trap();
    return 0;
}
