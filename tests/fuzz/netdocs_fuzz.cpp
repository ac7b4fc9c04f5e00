// The reader's files of the data managers as they are found on disc: the online-documents
// file, the search-form texts, and the lines of the data sets read into day-event lists
// and country records. What is read is written again and read back: the second text must
// be the first, and an entry added must read back as it was given.
#include "fuzz_support.h"

#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ_fields.h"
#include "app/data/records/udataman_table.h"
#include "base/files/bstream.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.rfind('\\'));
}

// The entry added to what was read must read back the same after a save, whatever bytes it
// holds: the file escapes its line breaks.
void netDocsRoundTrip(const std::string& added)
{
    const APath folder(folderOf(vqfuzz::writeScratchFile("first.txt", nullptr, 0)).c_str());
    {
        AVQDataFile input(folder, "input.txt", 1, nullptr, 0);
        input.saveAs(folder, "first.txt");
    }
    AVQDataFile first(folder, "first.txt", 1, nullptr, 0);
    first.saveAs(folder, "second.txt");
    for (Pix p = first.fTexts.first(); p; first.fTexts.next(p)) {
        AString address, title;
        first.splitEntry(first.getEntry(first.fTexts.key(p)).text(), address, title);
        vqfuzz::gSink += address.length() + title.length();
    }
    const int32_t key = first.addEntry(added.c_str());
    first.saveAs(folder, "third.txt");
    AVQDataFile third(folder, "third.txt", 1, nullptr, 0);
    if (third.count() != first.count() || std::string(third.getEntry(key).text()) != added)
        std::abort(); // the entry added does not read back
}

void tableRoundTrip(const std::string& input)
{
    const std::string first = vqfuzz::writeScratchFile("first.txt", nullptr, 0);
    const std::string second = vqfuzz::writeScratchFile("second.txt", nullptr, 0);
    for (const auto& [from, to] : {std::pair{input, first}, std::pair{first, second}}) {
        ALongStringTable* table = new ALongStringTable;
        ARefCounted::addRef(table);
        {
            auto in = vqfuzz::openText(from, "rb");
            table->readFrom(*in);
            auto out = vqfuzz::openText(to, "w+");
            table->writeTo(*out);
        }
        ARefCounted::release(table);
    }
    if (vqfuzz::linesOf(first) != vqfuzz::linesOf(second))
        std::abort();
}

} // namespace

VQ_FUZZ_HARNESS(netdocs)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 0x10000)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    vqfuzz::guarded([&] {
        switch (data[0] % 4) {
        case 0: {
            // The file, then after a NUL the text of an entry added to it.
            const std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 1);
            const std::string input = vqfuzz::writeScratchFile(
                "input.txt", reinterpret_cast<const uint8_t*>(parts[0].data()), parts[0].size());
            const std::string first = folderOf(input) + "\\first.txt";
            const std::string second = folderOf(input) + "\\second.txt";
            vqfuzz::writeScratchFile("first.txt", nullptr, 0);
            vqfuzz::writeScratchFile("second.txt", nullptr, 0);
            netDocsRoundTrip(parts.size() > 1 ? parts[1] : "http://127.0.0.1/_JQ_a;Un titre\\\n\r");
            if (vqfuzz::linesOf(first) != vqfuzz::linesOf(second))
                std::abort(); // what was read does not write back the same
            break;
        }
        case 1:
            tableRoundTrip(vqfuzz::writeScratchFile("input.txt", data + 1, size - 1));
            break;
        case 2: {
            AFieldList list(10, 0, -1, -1);
            list.loadText(text.c_str(), int32_t(text.size() % 7) - 1);
            (void)list.getText(0);
            break;
        }
        default: {
            APxrRecord record(0, 20, 1);
            record.parse(text.c_str());
            break;
        }
        }
    });
    return 0;
}
