// The reference database "vqref.db" of a network installation's share, as the lists read
// it for the text before each row: records of 16 bytes, one per document, the first 15 its
// text. The reader is the sample started as the program starts it, the input the file.
// Whatever the file holds, an entry is its record's bytes up to the first zero, without the
// blanks before them, as a plain reading of the file finds them; an entry past the file, or
// one that no seek can reach, is empty.
#include "fuzz_support.h"
#include "sample_common.h"

#include "app/application/object/app.h"
#include "app/install/installsettings.h"

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kRecord = 16;

// The entry's text read plainly from the file's bytes.
std::string plainEntry(const std::string& bytes, int64_t entry)
{
    if (entry < 0 || entry * kRecord >= static_cast<int64_t>(bytes.size()))
        return "";
    std::string record = bytes.substr(static_cast<size_t>(entry * kRecord), kRecord - 1);
    record = record.substr(0, record.find('\0'));
    return record.substr(std::min(record.find_first_not_of(' '), record.size()));
}

TheApp* start()
{
    vqfuzz::quietEnvironment();
    vqfuzz::installSample();
    return vqfuzz::startReader(new vqfuzz::FuzzedReader<>());
}

} // namespace

VQ_FUZZ_HARNESS(refdb)
{
    vqfuzz::setUpWithoutApp(vqfuzz::Policy::kOutsideInput);
    static TheApp* app = [] {
        __lsan::ScopedDisabler starting;
        return start();
    }();
    if (size > 4096)
        return 0;
    std::string windows;
    const std::string folder = vqfuzz::scratchSubfolder("share", &windows);
    vqfuzz::writeScratchFile("share/vqref.db", data, size);
    const std::string bytes = vqfuzz::fileBytes(folder + "/vqref.db");
    if (bytes.size() != size)
        std::abort();
    // The share the database lies in, for this input: the reader's own settings after it.
    const APath shared = gInstallSettings->fSharedFolder;
    const int16_t marker = gInstallSettings->fHasNetworkMarker;
    gInstallSettings->fSharedFolder = APath(windows.c_str());
    gInstallSettings->fHasNetworkMarker = 1;
    vqfuzz::guarded([&] {
        app->openRefDb();
        const int32_t records = static_cast<int32_t>((size + kRecord - 1) / kRecord);
        for (int32_t entry : {-1, 0, 1, records - 1, records, records + 1, INT32_MAX / kRecord, INT32_MAX}) {
            const AString text = app->readRefDbEntry(entry);
            if (std::string(text.text(), text.length()) != plainEntry(bytes, entry))
                __builtin_trap(); // the entry read is not the record's text
        }
        for (int32_t entry = 2; entry < records - 1; ++entry) {
            const AString text = app->readRefDbEntry(entry);
            if (std::string(text.text(), text.length()) != plainEntry(bytes, entry))
                __builtin_trap();
        }
    });
    app->closeRefDb();
    gInstallSettings->fSharedFolder = shared;
    gInstallSettings->fHasNetworkMarker = marker;
    return 0;
}
