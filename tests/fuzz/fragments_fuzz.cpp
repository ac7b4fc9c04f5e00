// Article inline markup through the fragment parser: one segment over the whole text,
// its fragment chain made and walked.
#include "fuzz_support.h"

#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gparser.h"

namespace {

int64_t gSink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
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
            gSink += f->fStart + f->fEnd + f->fLinkKind;
    });
    delete segment;
    ARefCounted::release(parser);
    return 0;
}
