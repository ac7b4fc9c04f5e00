// Table markup inside an article text: read, assembled, filled and copied as plain text,
// or refused; either way the text around it is parsed on. The text is then laid out in a
// text object, its tables measured, drawn off screen and hit at a few points.
#include "fuzz_support.h"

#include "document/glines.h"
#include "document/gmodel.h"
#include "document/gparser.h"
#include "document/greader.h"
#include "document/gsegment.h"
#include "document/jqtab.h"
#include "framework/fappli.h"
#include "framework/fdisplay.h"
#include "framework/fgrdisp.h"
#include "platform/win32/win32.h"

namespace {

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 200;

void layOut(const std::string& text, char separator)
{
    static ADisplayComponent* view = initObject(new ADisplayComponent(gApp, 1, gZeroFrame));
    auto* renderer = new ATextList(view, ARect(0, 0, kWidth, kHeight), nullptr);
    ARefCounted::addRef(renderer);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    vqfuzz::guarded([&] {
        ADisplayLock lock(view, dc, kContextOffscreen, dc, nullptr);
        auto* parser = new ATextParser(new AStringReader(text.c_str(), static_cast<int32_t>(text.size())));
        auto* fragments = new AFragParser('/');
        fragments->setFragmentMaker(new ATableFragMaker(separator));
        renderer->setModel(new ADocModel(parser, fragments, nullptr));
        renderer->paint(ARect(0, 0, kWidth, kHeight));
        for (const APoint& p : {APoint(5, 5), APoint(40, 20), APoint(150, 60), APoint(299, 199)})
            renderer->hitTest(p);
        renderer->clickAt(APoint(30, 15), false);
        renderer->clickAt(APoint(200, 120), true);
        renderer->selectionRects();
    });
    ARefCounted::release(renderer);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 1 << 16)
        return 0;
    const char separator = data[0] & 1 ? '*' : '#';
    const std::string text = "a /&" + std::string(reinterpret_cast<const char*>(data + 1), size - 1) + "&/ b";
    vqfuzz::guarded([&] {
        auto* parser = new AFragParser('/');
        ARefCounted::addRef(parser);
        parser->setFragmentMaker(new ATableFragMaker(separator));
        auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(text.size())},
                                     AString(text.data(), static_cast<uint32_t>(text.size())));
        try {
            segment->fFragment = parser->makeFragments(segment);
            for (AFragment* f = segment->fFragment; f; f = f->fNext)
                if (auto* table = dynamic_cast<ATableFragment*>(f)) {
                    AString plain;
                    table->text(plain, ARange{0, segment->textLength()});
                }
        } catch (...) {
            delete segment;
            ARefCounted::release(parser);
            throw;
        }
        delete segment;
        ARefCounted::release(parser);
    });
    // Laying out makes a text object per cell: small inputs only, so that each run stays
    // quick.
    if (size <= 4096)
        layOut("x\n" + text + "\ny\n", separator);
    return 0;
}
