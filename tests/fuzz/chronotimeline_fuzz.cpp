// A chronology's texts as the timeline reads them: the SCALE text, the BKGND text placed
// along the strip around several views, and EVENTS rows cut into their records with labels
// and links, on the scale at a width the first byte picks.
#include "fuzz_support.h"

#include "base/core/bref.h"
#include "document/lines/gsegment.h"
#include "framework/drawing/fdraw_picture.h"
#include "panes/chrono/chrono_frags.h"
#include "panes/chrono/chrono_layer.h"
#include "panes/chrono/chrono_scale.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// Every key names no picture: the placement still runs through every entry it meets.
class NoPictures : public APictureResolver
{
public:
    void resolve(intptr_t, APictureSpec& spec) override { spec = APictureSpec(); }
};

} // namespace

VQ_FUZZ_HARNESS(chronotimeline)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    // The width byte, then the SCALE text, the BKGND text and the EVENTS rows, apart by NUL.
    const int32_t width = size ? 1 + data[0] * 4 : 200;
    std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 1);
    while (parts.size() < 2)
        parts.emplace_back();

    for (size_t i = 2; i < parts.size(); ++i) {
        auto* parser = new AChronoFragParser('/');
        ARefCounted::addRef(parser);
        const std::string& row = parts[i];
        auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(row.size())},
                                     AString(row.data(), static_cast<uint32_t>(row.size())));
        ASegment::retain(segment);
        segment->fFragment = parser->makeFragments(segment);
        for (AFragment* f = segment->fFragment; f; f = f->fNext) {
            auto* event = dynamic_cast<AChronoEventFrag*>(f);
            if (!event)
                __builtin_trap();
            AString label, link;
            event->displayText(label);
            event->linkText(link);
            (void)event->isInTheme(event->fRow);
            ADataRun* icon = event->nextRun(nullptr, false);
            ADataRun* text = icon ? event->nextRun(icon, false) : nullptr;
            delete text;
            delete icon;
        }
        ASegment::release(segment);
        ARefCounted::release(parser);
    }

    AChronoScale scale;
    scale.fUnitWidth = width;
    scale.parse(parts[0].c_str());
    if (scale.fCount == 0)
        return 0;
    NoPictures resolver;
    ARefCounted::addRef(&resolver);
    AChronoScaleLayer layer;
    layer.fScale = &scale;
    layer.fPictureResolver = &resolver;
    layer.readBackground(parts[1].c_str());
    layer.computePositions();
    // Windows across the strip, from its start to its end (a damaged scale may end below 0).
    const int32_t end = std::clamp(scale.positionRange().second, 400, INT32_MAX - 1000);
    for (int32_t left : {0, end / 3, end - 400, end / 3 - 100, 0}) {
        layer.layoutBackground(ARect(left, 0, left + 800, 270));
        for (int32_t i = 1; i < layer.fSlices.count(); ++i)
            if (layer.fSlices.sliceAt(i)->span().start < layer.fSlices.sliceAt(i - 1)->span().start)
                __builtin_trap();
    }
    layer.fSlices.clear();
    layer.fScale = nullptr;
    layer.fPictureResolver = nullptr;
    return 0;
}
