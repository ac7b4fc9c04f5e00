// The headings of the statistics by country, as the grouped lists read their TAB items 1
// and 2: the headings are written as the sample's builder writes them (one document each,
// the input cut at its NULs) and read through an accessor. An item is the numbers of its
// groups or nothing: one whose item holds another byte reads as none and its file is named
// (the hook tells it once); a heading's line end (CR LF, LF or CR) is no damage.
#include "docbase_common.h"
#include "fuzz_support.h"

#include "app/data/rows/appclassVQ_groups.h"
#include "tools/samplebase/samplebase.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

JQ_CommonRef* description()
{
    static JQ_CommonRef* record = vqfuzz::openOneDataSetDescription("pxrhdg");
    return record;
}

int gTold = 0;

void countTold(const char*)
{
    ++gTold;
}

// Item n of the heading once its line end is off, split at its TABs; empty past the last.
std::string itemOf(std::string heading, size_t n)
{
    for (const char* end : {"\r\n", "\n", "\r"})
        if (heading.ends_with(end)) {
            heading.resize(heading.size() - std::strlen(end));
            break;
        }
    size_t start = 0;
    for (; n > 0; --n) {
        start = heading.find('\t', start);
        if (start == std::string::npos)
            return "";
        ++start;
    }
    return heading.substr(start, heading.find('\t', start) - start);
}

} // namespace

VQ_FUZZ_HARNESS(pxrheadings)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    JQ_CommonRef* record = description();
    if (!record)
        return 0;
    std::vector<std::string> headings = vqfuzz::splitAtNul(data, size, 0);
    if (headings.size() > 32)
        headings.resize(32);
    const std::string folder = vqfuzz::scratchFolder();
    if (!samplebase::writeDataFile(folder + "/pxrhdg.fmt", folder + "/pxrhdg.of7", headings).empty())
        std::abort();
    JQDocBase docBase;
    docBase.attach(record);
    std::unique_ptr<JQAccessor> accessor = vqfuzz::accessorOf(docBase, "B:T");
    if (!accessor)
        std::abort(); // the builder's own files
    setBrokenEntryHook(countTold);
    gTold = 0;
    APxrItem1Source first;
    APxrItem2Source second;
    first.fDataSet = AHeldDataSet(accessor.get());
    second.fDataSet = AHeldDataSet(accessor.get());
    for (int32_t key = 0; key < static_cast<int32_t>(headings.size()); ++key)
        for (const size_t n : {1u, 2u}) {
            const int toldBefore = gTold;
            const std::string expected = itemOf(headings[static_cast<size_t>(key)], n);
            AString got;
            (n == 1 ? first.getText(got, key) : second.getText(got, key));
            const std::string answer(got.text(), got.length());
            // The numbers as they stand and nothing told, or nothing and the file told.
            const bool numbers = expected.find_first_not_of("0123456789, ") == std::string::npos;
            if (answer != (numbers ? expected : std::string()) || gTold != toldBefore + (numbers ? 0 : 1))
                std::abort();
        }
    setBrokenEntryHook(nullptr);
    return 0;
}
