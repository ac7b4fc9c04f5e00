// A date's text of events cut into its event fragments, as the timeline's model cuts it:
// the fixture of the tests of the event records, their runs and their renderer.
#pragma once

#include <string>
#include <vector>

#include "document/lines/gsegment.h"
#include "panes/chrono/chrono_frags.h"

namespace chronotest {

struct EventSegment
{
    explicit EventSegment(const std::string& text)
        : parser(new AChronoFragParser('/')),
          segment(new ASegment(nullptr, ARange{0, static_cast<int32_t>(text.size())},
                               AString(text.data(), static_cast<uint32_t>(text.size()))))
    {
        ARefCounted::addRef(parser);
        ASegment::retain(segment);
        segment->fFragment = parser->makeFragments(segment);
    }
    ~EventSegment()
    {
        ASegment::release(segment);
        ARefCounted::release(parser);
    }
    EventSegment(const EventSegment&) = delete;
    EventSegment& operator=(const EventSegment&) = delete;

    std::vector<AChronoEventFrag*> events() const
    {
        std::vector<AChronoEventFrag*> out;
        for (AFragment* f = segment->fFragment; f; f = f->fNext)
            out.push_back(dynamic_cast<AChronoEventFrag*>(f));
        return out;
    }

    AChronoFragParser* parser;
    ASegment* segment;
};

} // namespace chronotest
