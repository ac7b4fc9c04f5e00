// Table markup inside an article text: read, assembled, filled and copied as plain text,
// or refused; either way the text around it is parsed on.
#include "fuzz_support.h"

#include "document/gparser.h"
#include "document/gsegment.h"
#include "document/jqtab.h"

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
    return 0;
}
