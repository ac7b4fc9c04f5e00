// The positions of an article's sections, as the document base gives them: a count, then
// for each section a "," and its place in the article and a ":" and its place in the
// summary. Whatever the text, the arrays stay the same length and every place of the
// article falls in a section or before the first one. Only what the sanitizers see is a
// finding.
#include "fuzz_support.h"

#include "panes/doc/DocJqcfPane.h"

#include <cstdlib>
#include <string>

VQ_FUZZ_HARNESS(sections)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 0x4000)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A count in the millions only takes time to refuse.
    if (std::atol(text.c_str()) > 4096)
        return 0;
    DocJqcfPane pane;
    vqfuzz::guarded([&] {
        pane.setSectionPositions(text.c_str(), 120, 9000);
        if (pane.fSummaryPositions.fCount != pane.fSectionPositions.fCount)
            std::abort();
        for (int32_t place : {-1, 0, 1, 1499, 1500, 8999, 9000, 1 << 30}) {
            const int32_t section = pane.sectionOf(place);
            if (section >= pane.fSectionPositions.fCount - 1 && section != -1)
                std::abort();
        }
    });
    return 0;
}
