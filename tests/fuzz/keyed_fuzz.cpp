// A keyed base of the description (a lexicon), as the lists and the look-up fields read it:
// its key index and its headings' catalogue and data file come with the encyclopedia's data,
// whose damage the reader meets with its own assertions, so only what the sanitizers see is
// a finding. Whatever the files hold, a look-up matches no more than the key's letters
// (the number it answers is the file's own), and every heading of the catalogue reads
// within its bounds.
//
// Input: the key index, the catalogue and the data file, each as a 16-bit length (low byte
// first) and its bytes, then keys cut at NUL.
#include "docbase_common.h"
#include "fuzz_support.h"

#include "base/strings/bstring.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kDescription[] =
    "<!-- TESSARUNE -->\n"
    "<JQDesc name=\"k\">\n"
    "<pathinfo><path id=\"D\" type=\"rel\" root=\"_APPLIPATH_\">:</path></pathinfo>\n"
    "<extinfo></extinfo>\n"
    "<resource path=\"D\">\n"
    "<lex id=\"K\"><lexabp prox=\"noprox\" dup=\"N\" nbdoc=\"64\" path=\"D\">keys</lexabp>"
    "<lexhdg path=\"D\">heads</lexhdg></lex>\n"
    "</resource>\n"
    "<common></common>\n"
    "</JQDesc>\n";

JQ_CommonRef* description()
{
    static JQ_CommonRef* record = [] {
        // The description marks the headings' files present as it finds them when opened.
        for (const char* name : {"keys.abp", "heads.hd7", "heads.hdg"})
            vqfuzz::writeScratchFile(name, nullptr, 0);
        return vqfuzz::openScratchDescription("keyed.sgm", kDescription, sizeof kDescription - 1);
    }();
    return record;
}

void takeFile(vqfuzz::Bytes& in, const char* name)
{
    const size_t length = std::min<size_t>(in.u16(), in.restSize());
    vqfuzz::writeScratchFile(name, in.rest(), length);
    in.skip(length);
}

void lookUp(JQAbpBase& base, const std::string& key)
{
    for (int exact = 0; exact < 2; ++exact) {
        int16_t matched = -1;
        int32_t number = 0;
        vqfuzz::guarded([&] {
            number = exact ? base.findExact(key.c_str(), &matched) : base.find(key.c_str(), &matched);
        });
        if (matched > static_cast<int16_t>(key.size()))
            __builtin_trap();
        vqfuzz::gSink += number;
    }
}

} // namespace

VQ_FUZZ_HARNESS(keyed)
{
    vqfuzz::setUp(vqfuzz::Policy::kOwnResource);
    JQ_CommonRef* record = description();
    if (!record || size > 65536)
        return 0;
    vqfuzz::Bytes in(data, size);
    takeFile(in, "keys.abp");
    takeFile(in, "heads.hd7");
    takeFile(in, "heads.hdg");
    const std::vector<std::string> keys = vqfuzz::splitAtNul(in.rest(), in.restSize(), 0);

    // A keyed base whose files did not all open stays counted as open (its opener raised
    // and never closed it): each input starts as a new process would.
    JQ_AbpRef* abp = nullptr;
    if (JQ_FindAbpBaseByName(record, "K", &abp) != 0)
        __builtin_trap();
    JQ_ReleaseAbpFiles(abp);
    JQDocBase docBase;
    docBase.attach(record);
    std::unique_ptr<JQAbpBase> base;
    vqfuzz::guarded([&] { base.reset(new JQAbpBase(&docBase, "K")); });
    if (!base)
        return 0;
    for (size_t i = 0; i < keys.size() && i < 16; ++i)
        lookUp(*base, keys[i]);
    int32_t count = 0;
    vqfuzz::guarded([&] { count = base->getDocCount(); });
    for (int32_t n = -1; n <= count && n < 256; ++n) {
        vqfuzz::guarded([&] {
            ARange bounds{0, 0};
            base->getDocBounds(bounds, n);
            AString text;
            base->getDocText(text, n);
            if (bounds.end < bounds.start)
                __builtin_trap();
            // What a heading reads is a key to look up again.
            if (n % 8 == 0)
                lookUp(*base, std::string(text.text(), text.length()));
            vqfuzz::gSink += text.length();
        });
    }
    return 0;
}
