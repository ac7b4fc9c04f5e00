// Article inline markup through the fragment parser: one segment over the whole text,
// its fragment chain made and walked. Each fragment's code-free stretches are those a
// plain walk from the fragment's start finds (a style code and the byte it carries in
// none, each stretch as long as it goes), whether the walk is begun afresh at every offset
// or carried along from one offset to the next.
#include "fuzz_support.h"

#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gparser.h"

#include <algorithm>
#include <vector>

namespace {

void checkRuns(AFragment* f, const std::string& text)
{
    const int32_t limit = std::min<int32_t>(f->fEnd, static_cast<int32_t>(text.size()));
    if (f->fStart < 0 || f->fStart >= limit)
        return;
    // Which bytes a walk from the fragment's start reads as a code or the byte it carries.
    std::vector<bool> coded(static_cast<size_t>(limit), false);
    for (int32_t i = f->fStart; i < limit;) {
        if (isStyleCode(static_cast<unsigned char>(text[static_cast<size_t>(i)]))) {
            coded[static_cast<size_t>(i)] = true;
            if (i + 1 < limit)
                coded[static_cast<size_t>(i) + 1] = true;
            i += 2;
        } else {
            ++i;
        }
    }
    int32_t carried = f->fStart;
    for (int32_t offset = f->fStart; offset < limit; ++offset) {
        ARange fresh{0, 0};
        int32_t scan = f->fStart;
        f->runRange(fresh, offset, scan);
        ARange along{0, 0};
        f->runRange(along, offset, carried);
        if (fresh.start != along.start || fresh.end != along.end)
            __builtin_trap(); // the walk carried along finds another stretch
        if (coded[static_cast<size_t>(offset)]) {
            if (fresh.start != offset || fresh.end != offset)
                __builtin_trap(); // a stretch over a code or its byte
            continue;
        }
        if (fresh.start < f->fStart || fresh.start > offset || fresh.end <= offset || fresh.end > limit)
            __builtin_trap(); // a stretch that misses its offset or leaves the fragment
        for (int32_t i = fresh.start; i < fresh.end; ++i)
            if (coded[static_cast<size_t>(i)])
                __builtin_trap(); // a code inside the stretch
        if ((fresh.start > f->fStart && !coded[static_cast<size_t>(fresh.start) - 1]) ||
            (fresh.end < limit && !coded[static_cast<size_t>(fresh.end)]))
            __builtin_trap(); // a stretch cut short
    }
}

} // namespace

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
        for (AFragment* f = segment->fFragment; f; f = f->fNext) {
            vqfuzz::gSink += f->fStart + f->fEnd + f->fLinkKind;
            checkRuns(f, std::string(segment->fText.text(), segment->fText.length()));
        }
    });
    delete segment;
    ARefCounted::release(parser);
    return 0;
}
