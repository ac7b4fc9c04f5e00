// Expandable texts of the base (outline markup with buttons), read into an outline model:
// the first bytes choose the places revealed, the rest is the text. Whatever the markup,
// the model is refused or holds: places and keys convert both ways, its paragraphs cover
// it, and expanding everything shows the whole text, collapsing everything keeps the
// conversions, and a revealed key is shown.
#include "fuzz_support.h"

#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/goutline.h"
#include "document/model/greader.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void checkPlaces(AOutlineModel* model)
{
    const int32_t length = model->modelLength();
    if (length < 0 || length > model->sourceLength())
        std::abort();
    for (int32_t p = 0; p < length && p < 700; ++p) {
        const int32_t key = model->positionToKey(p);
        if (key < 0 || key >= model->sourceLength() || model->keyToPosition(key) != p ||
            !model->isKeyShown(key))
            std::abort();
    }
}

// The paragraphs from the first on: each ends after where it was asked, or only hidden text
// is left. Fragments are checked in order where the whole text shows (a collapsed item's
// joined line is still to be judged).
void walkParagraphs(AOutlineModel* model, bool wholeText)
{
    for (int32_t key = 0, n = 0; key < model->sourceLength() && n < 200; ++n) {
        ASegmentRef segment(model->segmentAt(key, true));
        if (!segment.get())
            break;
        // A paragraph that does not move on ends the text: all that is left must be hidden.
        if (segment.get()->fEnd <= key) {
            for (int32_t k = key; k < model->sourceLength() && k < key + 700; ++k)
                if (model->isKeyShown(k))
                    std::abort();
            break;
        }
        for (AFragment* f = segment.get()->fragment(); f && wholeText; f = f->fNext)
            if (f->fStart > f->fEnd)
                std::abort();
        key = segment.get()->fEnd;
    }
}

} // namespace

VQ_FUZZ_HARNESS(outline)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 0x3000)
        return 0;
    vqfuzz::Bytes bytes(data, size);
    const uint16_t reveal[2] = {bytes.u16(), bytes.u16()};
    const std::string text = bytes.restText();
    vqfuzz::guarded([&] {
        auto* reader = new AStringReader(text.c_str(), static_cast<int32_t>(text.size()));
        auto* model = new AOutlineModel(new AOutlineParser(reader), new AFragParser('/'), nullptr);
        ARefCounted::addRef(model);
        try {
            checkPlaces(model);
            walkParagraphs(model, false);
            for (uint16_t r : reveal) {
                const int32_t key = text.empty() ? 0 : static_cast<int32_t>(r % text.size());
                std::vector<int32_t> list;
                model->revealKey(key, &list, 0);
                if (!model->isKeyShown(key))
                    std::abort();
                checkPlaces(model);
                model->toggleItems(&list, 0);
                checkPlaces(model);
            }
            model->expandAll(0);
            if (model->modelLength() != model->sourceLength() || model->hasCollapsedItems())
                std::abort();
            checkPlaces(model);
            walkParagraphs(model, true);
            model->collapseAll(0);
            if (model->hasExpandedItems())
                std::abort();
            checkPlaces(model);
            walkParagraphs(model, false);
        } catch (...) {
            ARefCounted::release(model);
            throw;
        }
        ARefCounted::release(model);
    });
    return 0;
}
