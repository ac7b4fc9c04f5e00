// A chronology's SCALE text and event rows: the scale and the event model built from them,
// converted both ways, zoomed and cut into segments.
#include "fuzz_support.h"

#include "document/lines/gsegment.h"
#include "document/model/greader.h"
#include "panes/chrono/chrono_events.h"
#include "panes/chrono/chrono_scale.h"

#include <string>
#include <vector>

namespace {

class Rows : public ALineSource
{
public:
    void lineText(AString& out, int32_t index, int16_t) override { out = AString(rows.at(index).c_str()); }
    int32_t lineCount() override { return static_cast<int32_t>(rows.size()); }
    std::vector<std::string> rows;
};

} // namespace

VQ_FUZZ_HARNESS(chronoscale)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    // The scale text, then NUL-separated event rows; the first byte picks the zoom.
    const int32_t width = size ? 1 + data[0] * 4 : 200;
    std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 1);
    AChronoScale scale;
    scale.fUnitWidth = 200;
    scale.parse(parts[0].c_str());
    if (scale.fCount == 0)
        return 0;
    for (int32_t v : {-2000000000, -1, 0, 1, 599, 2000000000}) {
        const int32_t position = scale.timeToPosition(v);
        (void)scale.positionToTime(position);
    }
    scale.fUnitWidth = width;
    scale.refresh(width);

    auto* rows = new Rows;
    for (size_t i = 1; i < parts.size(); ++i)
        if (!parts[i].empty())
            rows->rows.push_back(parts[i]);
    if (rows->rows.empty()) {
        delete rows;
        return 0;
    }
    auto* parser = new AChronoEventParser(rows, &scale);
    ARefCounted::addRef(parser);
    const int32_t length = parser->textLength();
    for (int32_t position : {0, length / 3, length / 2, length > 0 ? length - 1 : 0}) {
        ASegment* segment = parser->parse(nullptr, position, 0);
        if (segment)
            ASegment::release(segment);
    }
    ARefCounted::release(parser);
    return 0;
}
