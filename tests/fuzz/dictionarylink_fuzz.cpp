// The reader's link with the dictionary library, on the reader started on the sample: the
// library loaded from the dictionary folder and handed its two files there, which the
// input gives. Whatever the files and the words asked, the link opens or says why not,
// a word is answered within the library's buffers or refused keeping the last
// definition, and the link closes, letting the library go, so that it opens again.
//
// Input: the lexicon up to the first NUL, the definitions up to the next, then the words
// asked, cut at each NUL.
#include "fuzz_support.h"
#include "sample_common.h"

#include "app/application/media/dictionarydll.h"
#include "app/application/object/app.h"

#include <sanitizer/lsan_interface.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace dictionarylink {

struct Reader
{
    TheApp* app = nullptr;
    std::string folder; // Linux path of the dictionary folder
};

Reader* start()
{
    auto* reader = new Reader;
    vqfuzz::quietEnvironment();
    reader->folder = vqfuzz::installSample() + "/dico";
    reader->app = vqfuzz::startReader(new vqfuzz::FuzzedReader<>());
    return reader;
}

int fuzz(const uint8_t* data, size_t size)
{
    vqfuzz::setUpWithoutApp(vqfuzz::Policy::kOutsideInput);
    static Reader* reader = [] {
        __lsan::ScopedDisabler starting;
        return start();
    }();
    if (size < 1 || size > 0x4000)
        return 0;
    const std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 0);
    std::ofstream(reader->folder + "/lexique.txt", std::ios::binary) << parts[0];
    std::ofstream(reader->folder + "/dictionnaire.txt", std::ios::binary)
        << (parts.size() > 1 ? parts[1] : "");
    ADictionaryDll link;
    const int32_t opened = link.open();
    if (opened != 0) {
        if (link.fInitialised)
            std::abort(); // a failed open left the library working
        if (link.fLoaded)
            link.close();
        return 0;
    }
    for (size_t i = 2; i < parts.size() && i < 40; ++i) {
        const AString before = link.getDefinition();
        const int32_t answered = link.request(parts[i].c_str());
        vqfuzz::gSink += link.radical(parts[i].c_str());
        if (answered != 0 && std::strcmp(link.getDefinition().text(), before.text()) != 0)
            std::abort(); // a refused word changed the definition shown
        if (answered == 0 && (link.getDefinition().length() >= 10000 || link.fAnswer.length() >= 10000))
            std::abort(); // an answer past the library's buffers
    }
    if (link.close() != 0 || link.fLoaded || link.fInitialised)
        std::abort(); // the library stays loaded after its close
    return 0;
}

} // namespace dictionarylink

VQ_FUZZ_HARNESS(dictionarylink)
{
    return dictionarylink::fuzz(data, size);
}
