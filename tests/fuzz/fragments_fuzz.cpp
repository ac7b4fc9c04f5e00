// Article inline markup through the fragment parser: one segment over the whole text,
// its fragment chain made and walked.
#include "fuzz_support.h"

#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gparser.h"

VQ_FUZZ_HARNESS(fragments)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto* parser = new AFragParser('/');
    ARefCounted::addRef(parser);
    auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(text.size())},
                                 AString(text.data(), static_cast<uint32_t>(text.size())));
    vqfuzz::guarded([&] {
        segment->fFragment = parser->makeFragments(segment);
        for (AFragment* f = segment->fFragment; f; f = f->fNext)
            vqfuzz::gSink += f->fStart + f->fEnd + f->fLinkKind;
    });
    delete segment;
    ARefCounted::release(parser);
    return 0;
}
