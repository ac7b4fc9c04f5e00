// Article markup laid out in a text object: a frame of the size the first bytes give,
// painted, scrolled by every kind of move, hit, revealed and laid out whole. The lines run
// top to bottom in text order, none over another, and are the lines a fresh layout of the
// same text makes whole at once: moves lay out no other lines.
#include "fuzz_support.h"

#include "document/lines/glines.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fgrdisp.h"
#include "fw_window_support.h"
#include "lines_support.h"

#include <tuple>
#include <vector>

namespace {

// Each line's text and height, and its top from the first line's.
using LineShape = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;

std::vector<LineShape> wholeShapes(ATextList* renderer)
{
    std::vector<LineShape> out;
    const ALineArray& lines = vqtest::wholeLines(renderer);
    const int32_t first = lines.count() ? lines[0]->fTop : 0;
    for (const auto& line : lines) {
        if (!out.empty() && (line->fTop < std::get<4>(out.back()) + std::get<3>(out.back()) + first ||
                             line->fStartPos < std::get<1>(out.back())))
            __builtin_trap(); // a line over the one before it, or before it in the text
        out.emplace_back(line->fStartPos, line->fEndPos, line->fStartIndex, line->fHeight, line->fTop - first,
                         line->fEndIndex);
    }
    return out;
}

// The text laid out from its start in a frame of the given size.
void layOut(ATextList* list, const std::string& text, int32_t width, int32_t height)
{
    list->setModelFromText(text.c_str(), nullptr);
    list->setFrame(ARect(0, 0, width, height), false);
    list->prepare();
}

fwtest::TestWindow* window()
{
    static auto* shown = new fwtest::TestWindow(gApp, 320, 240);
    return shown;
}

} // namespace

VQ_FUZZ_HARNESS(layout)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size < 4 || size > 1 << 16)
        return 0;
    vqfuzz::Bytes in(data, size);
    const int32_t width = in.u8() * 2;
    const int32_t height = in.u8() * 2;
    const uint8_t steps = in.u8() & 31;
    const uint8_t seed = in.u8();
    const std::string text = in.restText();
    ADisplayComponent* view = window()->view;
    auto* renderer = new ATextList(view, ARect(0, 0, width, height), nullptr);
    ARefCounted::addRef(renderer);
    vqfuzz::guarded([&] {
        layOut(renderer, text, width, height);
        {
            AWindowDisplayLock lock(view, nullptr);
            renderer->paint(ARect(0, 0, width, height));
        }
        static const int16_t kCodes[] = {0, 1, 2, 3, 4, 6, 7, 2000};
        uint32_t state = seed;
        for (uint8_t i = 0; i < steps; ++i) {
            state = state * 1103515245u + 12345u;
            const int16_t code = kCodes[(state >> 16) & 7];
            const auto value = static_cast<int32_t>((state >> 8) % 4096) - (code == 2000 ? 2048 : 0);
            vqfuzz::gSink += renderer->scroll(code, value);
            const APoint at(static_cast<int32_t>(state % 320), static_cast<int32_t>((state >> 4) % 240));
            vqfuzz::gSink += renderer->hitTest(at).fIndex;
            const int32_t offset = renderer->offsetAtPoint(at);
            vqfuzz::gSink += renderer->moveOffset(offset, (state & 1) ? 1 : -1);
            vqfuzz::gSink += renderer->visibleRange().end + renderer->scrollBar().max;
            if ((state & 6) == 6)
                renderer->revealRange(ARange{offset, offset + 3}, static_cast<int16_t>(state & 0x80F0));
            if ((state & 0x18) == 0x18)
                renderer->clickAt(at, (state & 0x20) != 0);
        }
        {
            AWindowDisplayLock lock(view, nullptr);
            renderer->paint(ARect(0, 0, width, height));
        }
        const std::vector<LineShape> moved = wholeShapes(renderer);
        auto* fresh = new ATextList(view, ARect(0, 0, width, height), nullptr);
        ARefCounted::addRef(fresh);
        vqfuzz::guarded([&] {
            layOut(fresh, text, width, height);
            if (wholeShapes(fresh) != moved)
                __builtin_trap(); // after the moves, other lines than those laid out at once
        });
        ARefCounted::release(fresh);
    });
    ARefCounted::release(renderer);
    return 0;
}
