// The rows written from the records of the data sets and of an online server's results:
// whatever a record holds, the list's line parser finds the row's key where the writer put
// it, and the labels of the theme trees and the help texts are written without error.
#include "fuzz_support.h"

#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/rows/appclassVQ_rows_excerpt.h"
#include "app/data/rows/appclassVQ_rows_lines.h"
#include "app/data/rows/appclassVQ_rows_links.h"
#include "app/data/rows/appclassVQ_rows_theme.h"
#include "base/strings/bstrutil.h"
#include "document/model/gparser.h"

#include <cstdlib>
#include <string>

namespace {

// The text after the first "#" that no backslash protects, as the line parser cuts it.
std::string keyOf(const AString& row)
{
    const char* begin = row.text();
    const char* hash = AFragParser::findUnescaped(begin, begin + row.length(), '#');
    if (!hash)
        std::abort(); // every row carries a key
    return hash + 1;
}

std::string field(const char* line, int16_t n)
{
    const ASplitString fields(line, '\t', 0, "\n");
    return fields.item(n);
}

} // namespace

VQ_FUZZ_HARNESS(rows)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 0x4000)
        return 0;
    vqfuzz::Bytes bytes(data, size);
    const uint8_t choice = bytes.u8();
    const int16_t flags = static_cast<int16_t>(bytes.u8() % 3) - 1;
    // A record line is a C text: it ends at its first NUL.
    const std::string line = bytes.restText().c_str();
    vqfuzz::guarded([&] {
        AString row;
        switch (choice % 5) {
        case 0: {
            ANetLineFormatter net(static_cast<int16_t>(choice & 0x10));
            net.fTable = static_cast<int16_t>(choice & 0x20);
            net.format(row, 0, line.c_str(), 0, flags);
            // The code, ";" and the title.
            const std::string key = keyOf(row);
            const std::string code = field(line.c_str(), 1);
            if (code.find('#') == std::string::npos && key.compare(0, code.size() + 1, code + ";") != 0)
                std::abort();
            break;
        }
        case 1: {
            AHistoryLineFormatter history;
            history.fTable = static_cast<int16_t>(choice & 0x20);
            history.format(row, 0, line.c_str(), 0, flags);
            if (keyOf(row) != field(line.c_str(), 0))
                std::abort();
            break;
        }
        case 2: {
            ADisplayModeLineFormatter tile;
            tile.fTable = static_cast<int16_t>(choice & 0x20);
            tile.fWidth = "90";
            tile.format(row, 0, line.c_str(), 0, flags);
            if (keyOf(row) != field(line.c_str(), 0))
                std::abort();
            break;
        }
        case 3: {
            const AString label = themeTreeLabel(line.c_str(), static_cast<int16_t>(choice & 0x10),
                                                 static_cast<int16_t>(choice & 0x20));
            if (keyOf(label + "#7") != "7")
                std::abort(); // the label never starts the key
            break;
        }
        default: {
            // Documents other than articles: no excerpt, so no document base is read.
            static AVQLoSearchState* state = new AVQLoSearchState();
            AExcerptLineFormatter summary(state);
            summary.fTable = static_cast<int16_t>(choice & 0x20);
            const std::string type =
                rowtext::typeCode(field(line.c_str(), 1).c_str()) ? field(line.c_str(), 1) : "5";
            const std::string record = field(line.c_str(), 0) + "\t" + type + "\t" + field(line.c_str(), 2);
            summary.format(row, 0, record.c_str(), 0, flags);
            if (keyOf(row) != field(line.c_str(), 0))
                std::abort();
            break;
        }
        }
    });
    return 0;
}
