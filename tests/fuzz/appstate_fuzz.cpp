// The reader's saved-state texts as they are found on disc: application states with their
// pane states, saved search states, preference files, link texts, and the saved-searches
// and history files read into a frame's history. What is read is
// written again and read back: the second text must be the first, or a save would change
// what the reader left.
#include "fuzz_support.h"

#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/appclass_files.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1_history.h"
#include "base/files/bstream.h"
#include "platform/kernel/paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The search states' own files stay in a folder of the scratch folder.
class ScratchApp : public AAppServices
{
public:
    APath getTempFolder() override { return APath(temp.c_str()); }
    std::string temp;
};

std::string windowsPathOf(const std::string& name)
{
    return vqfuzz::writeScratchFile(name.c_str(), nullptr, 0);
}

// Reads the input, writes what was read, reads that and writes it again.
template <class Read, class Write> void roundTrip(const std::string& input, Read&& read, Write&& write)
{
    const std::string first = windowsPathOf("first.txt");
    const std::string second = windowsPathOf("second.txt");
    {
        auto in = vqfuzz::openText(input, "rb");
        auto out = vqfuzz::openText(first, "w+");
        write(*read(*in), *out);
    }
    {
        auto in = vqfuzz::openText(first, "rb");
        auto out = vqfuzz::openText(second, "w+");
        write(*read(*in), *out);
    }
    if (vqfuzz::linesOf(first) != vqfuzz::linesOf(second))
        std::abort(); // what was read does not write back the same
}

class QuietFrame : public AFrameHistory
{
public:
    void showCurrentState() override {}
};

struct SearchRelease
{
    void operator()(AVQLoSearchState* s) const
    {
        ARefCounted::addRef(s);
        ARefCounted::release(s);
    }
};

} // namespace

VQ_FUZZ_HARNESS(appstate)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    static ScratchApp app;
    if (app.temp.empty()) {
        const std::string temp = vqfuzz::scratchFolder() + "/tmp";
        mkdir(temp.c_str(), 0700);
        if (!VqWindowsPathOf(temp, &app.temp))
            std::abort();
        setAppServices(&app);
    }
    if (size == 0 || size > 0x10000)
        return 0;
    const std::string input = vqfuzz::writeScratchFile("input.txt", data + 1, size - 1);
    const APath folder(app.temp.c_str());
    vqfuzz::guarded([&] {
        switch (data[0] % 6) {
        case 0:
            roundTrip(
                input,
                [](AFile& in) {
                    auto s = std::make_unique<AppState>(-1, -1, nullptr, nullptr, nullptr, nullptr, -1);
                    s->read(in);
                    return s;
                },
                [](AppState& s, AFile& out) { s.write(out); });
            break;
        case 1:
            roundTrip(
                input,
                [&](AFile& in) {
                    std::unique_ptr<AVQLoSearchState, SearchRelease> s(new AVQLoSearchState(1));
                    s->read(in, 0, folder);
                    return s;
                },
                [&](AVQLoSearchState& s, AFile& out) { s.write(out, folder, 1); });
            break;
        case 2: {
            const APath scratch(input.substr(0, input.rfind('\\')).c_str());
            AVQSettingsFile settings(scratch, "input.txt", 0, "13.0", 0);
            (void)settings.get(1004);
            break;
        }
        case 4: {
            const APath scratch(input.substr(0, input.rfind('\\')).c_str());
            AVQSavedSearchesFile store(scratch, "input.txt", 0);
            store.load();
            break;
        }
        case 5: {
            const APath scratch(input.substr(0, input.rfind('\\')).c_str());
            QuietFrame frame;
            frame.setHistoryLimit(20);
            frame.setFullHistoryLimit(20);
            setMainHistory(&frame);
            AVQHistoryFile history(scratch, "input.txt", "", 0);
            AVQFullHistoryFile full(scratch, "input.txt", "", 0);
            try {
                history.load();
                full.load();
            } catch (...) {
                frame.deleteHistories();
                setMainHistory(nullptr);
                throw;
            }
            frame.deleteHistories();
            setMainHistory(nullptr);
            break;
        }
        default: {
            const ALink link =
                ALink::fromText(std::string(reinterpret_cast<const char*>(data + 1), size - 1).c_str());
            (void)link.getKind();
            break;
        }
        }
    });
    return 0;
}
