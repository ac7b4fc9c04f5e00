// Pages' script calls into the reader, as the engine's message channel hands them over: the
// frame's address, the call's name, its number and its argument in UTF-8. The reader is the
// sample started as the program starts it, with its browser and online layer, its online
// site a TLS server on 127.0.0.1 that answers every request with the input's reply. Whatever
// a page asks, only the reader's own pages and the site's are answered, only the site's
// calls reach the service, a download lands in its package's folder inside the download
// folder with the bytes served, nothing is written anywhere else, no program is started,
// and the end of the update takes away what it did not register.
//
// Input: a byte choosing the frame (the site's page, the site's host over plain http or on
// another port, a page of the web, the reader's own page, a blank page, none, or the
// address the input gives as its first part), a byte whose low bit makes the reader work
// offline, then parts cut at NUL: the server's reply body, then up to 8 calls as name,
// number and argument.
#include "fuzz_support.h"

#include "app/application/object/app.h"
#include "app/install/download.h"
#include "browser/jqMozillaFeature.h"
#include "fw_loop_support.h"
#include "main/vqentry.h"
#include "online/VqNetInfo.h"
#include "platform/browser/browser_view.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/paths.h"
#include "platform/user/user.h"
#include "sample_common.h"
#include "support/certificates.h"
#include "support/http_server.h"

#include <sanitizer/lsan_interface.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The reader as the program runs it, with the harness's answer to errors.
class ScriptCallApp : public TheApp
{
public:
    int16_t handleError(const AError& error) override { return vqfuzz::answerError(error); }
};

// A dialog a call opens waits for the person: the harness cancels it. While a call runs
// the closer's message comes back in every nested loop, and ends the modal wait it finds.
constexpr UINT kCancelDialog = WM_USER + 73;
HWND gCloser = nullptr;
bool gCalling = false;

LRESULT CALLBACK closerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != kCancelDialog)
        return DefWindowProcA(hwnd, msg, wp, lp);
    if (gCalling && gApp) {
        if (gApp->fModalResult == 0)
            gApp->fModalResult = 1;
        PostMessageA(hwnd, kCancelDialog, 0, 0);
    }
    return 0;
}

struct Reader
{
    std::unique_ptr<vqtest::TestCertificates> certificates;
    std::unique_ptr<vqtest::LoopbackHttpServer> site;
    std::string siteUrl;
    std::string ownPage;
    std::string downloads; // Linux path of the download folder
    TheApp* app = nullptr;
    int32_t connectionMode = 0; // the account's own, online
};

// The sample copied into the scratch folder as a hard-disk installation whose online site
// is the harness's server, and started with its browser.
Reader* startReader()
{
    auto* reader = new Reader;
    // The certificates' folder goes with the scratch folder.
    setenv("TMPDIR", vqfuzz::scratchFolder().c_str(), 1);
    reader->certificates = std::make_unique<vqtest::TestCertificates>();
    if (!reader->certificates->ok)
        std::abort();
    reader->site = std::make_unique<vqtest::LoopbackHttpServer>(
        std::vector<std::string>{vqtest::LoopbackHttpServer::reply(200, "")},
        reader->certificates->identity("host"));
    reader->siteUrl = reader->site->url();
    setenv("VQ_SERVICE_URL", reader->siteUrl.c_str(), 1);
    setenv("VQ_SERVICE_CA", reader->certificates->authority().c_str(), 1);
    setenv("VQ_ATLAS_PORTS", "0:0", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);

    const std::string installation = vqfuzz::installSample();
    reader->ownPage = "file://" + installation + "/accueil/accueil.htm";

    installLayerHooks();
    TheApp* app = new ScriptCallApp();
    app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    if (!app->canStart())
        std::abort();
    initObject(static_cast<AObject*>(app));
    fwtest::drainApp(app);
    if (!app->fFrame)
        std::abort();
    if (!gMozillaFeature)
        app->startBrowser();
    if (!app->fVersion)
        app->loadPackageVersions();
    if (!gMozillaFeature || !app->fVersion || !VqPageFunctionHandlerOf() ||
        !VqLinuxPathOf(app->fVersion->fDownloadFolder.text(), &reader->downloads))
        std::abort();
    reader->app = app;
    // The start's own connection test goes to the site: over before any page calls.
    vqfuzz::gSink += app->worksOffline();
    fwtest::drainApp(app);
    if (!app->fNetInfo)
        std::abort();
    const int32_t mode = app->fNetInfo->getConnectionMode();
    reader->connectionMode = mode == 1 ? 0 : mode;

    WNDCLASSA wc{};
    wc.lpfnWndProc = closerProc;
    wc.lpszClassName = "VqScriptCallCloser";
    RegisterClassA(&wc);
    gCloser = CreateWindowExA(0, "VqScriptCallCloser", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr);
    if (!gCloser)
        std::abort();
    return reader;
}

// The files and folders of the scratch folder, with their sizes, but the download folder's
// and the logs the reader appends to.
std::map<std::string, uintmax_t> filesOutsideDownloads(const Reader& reader)
{
    std::map<std::string, uintmax_t> out;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(vqfuzz::scratchFolder(), error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path().string();
        if (path == reader.downloads || path.rfind(reader.downloads + "/", 0) == 0) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        const std::string name = it->path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0)
            continue;
        out[path] = it->is_regular_file() ? it->file_size() : 0;
    }
    return out;
}

// The processes the harness's process started that are still there, ended or not: a
// started command stays a child until it is waited for.
std::string childProcesses()
{
    std::string children;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/self/task", error))
        children += vqfuzz::fileBytes(task.path().string() + "/children");
    return children;
}

// The plain name of a package or of one of its files, as the store takes it.
bool plainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

enum class Frame { kSite, kSitePlainHttp, kSiteOtherPort, kWeb, kOwn, kBlank, kNone, kGiven };

} // namespace

VQ_FUZZ_HARNESS(scriptcall)
{
    vqfuzz::setUpWithoutApp(vqfuzz::Policy::kOutsideInput);
    // Started at the driver's empty input, before any input is timed.
    static Reader* reader = [] {
        __lsan::ScopedDisabler starting;
        return startReader();
    }();
    if (size < 2 || size > 4096)
        return 0;
    TheApp* app = reader->app;
    const Frame frame = static_cast<Frame>(data[0] % 8);
    const bool offline = data[1] & 1;
    std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 2);
    std::string page;
    const std::string host = reader->siteUrl.substr(std::strlen("https://"));
    switch (frame) {
    case Frame::kSite:
        page = reader->siteUrl + "/maj/maj.htm";
        break;
    case Frame::kSitePlainHttp:
        page = "http://" + host + "/maj/maj.htm";
        break;
    case Frame::kSiteOtherPort:
        page = "https://127.0.0.1:1/maj/maj.htm";
        break;
    case Frame::kWeb:
        page = "https://evil.example/maj.htm";
        break;
    case Frame::kOwn:
        page = reader->ownPage;
        break;
    case Frame::kBlank:
        page = "about:blank";
        break;
    case Frame::kNone:
        break;
    case Frame::kGiven:
        page = parts.front();
        parts.erase(parts.begin());
        break;
    }
    if (parts.empty())
        return 0;
    const std::string body = parts.front();
    reader->site->rescript({vqtest::LoopbackHttpServer::reply(200, body)});
    app->fNetInfo->setConnectionMode(offline ? 1 : reader->connectionMode);
    const std::map<std::string, uintmax_t> before = filesOutsideDownloads(*reader);
    const std::string children = childProcesses();
    const bool siteFrame = frame == Frame::kSite;
    const bool webFrame = frame == Frame::kWeb || frame == Frame::kNone || frame == Frame::kSitePlainHttp ||
                          frame == Frame::kSiteOtherPort;

    for (size_t at = 1; at < parts.size() && at < 1 + 3 * 8; at += 3) {
        const std::string name = VqUtf8ToCp1252(parts[at]);
        const std::string numberText = at + 1 < parts.size() ? parts[at + 1] : "";
        const std::string argument = VqUtf8ToCp1252(at + 2 < parts.size() ? parts[at + 2] : "");
        const auto number = static_cast<int16_t>(std::atoi(numberText.c_str()));
        std::string answer;
        const size_t requests = reader->site->requests().size();
        gCalling = true;
        PostMessageA(gCloser, kCancelDialog, 0, 0);
        const bool answered = VqPageFunctionHandlerOf()(page, name, number, argument, &answer);
        gCalling = false;
        vqfuzz::drainReader(app);
        if (app->isQuitting())
            __builtin_trap();
        // A page of the web, or of the site's host but not over the site's own TLS origin,
        // is never answered.
        if (webFrame && answered)
            __builtin_trap();
        // Only the site's pages reach the service, and never while the reader works offline.
        if ((!siteFrame || offline) && reader->site->requests().size() != requests) {
            for (const std::string& request : reader->site->requests())
                std::fprintf(stderr, "request: %s\n", request.substr(0, request.find('\r')).c_str());
            __builtin_trap();
        }
        if (!answered)
            continue;
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "download") {
            if (answer != "" && answer != "OK")
                __builtin_trap();
            if (answer == "OK") {
                // The file served, under the names asked, in the download folder.
                const size_t slash = argument.find('/');
                if (!siteFrame || offline || slash == std::string::npos)
                    __builtin_trap();
                const std::string package = argument.substr(0, slash);
                const std::string file = argument.substr(slash + 1);
                if (!plainName(package) || !plainName(file) || file[0] == '.')
                    __builtin_trap();
                std::string linuxFile;
                const APath saved(APath(app->fVersion->fDownloadFolder, package.c_str()), file.c_str());
                if (!VqLinuxPathOf(saved.text(), &linuxFile) || vqfuzz::fileBytes(linuxFile) != body)
                    __builtin_trap();
                if (linuxFile.rfind(reader->downloads + "/", 0) != 0)
                    __builtin_trap();
            }
        } else if (lower == "downloaded" || lower == "startdownload" || lower == "stopdownload" ||
                   lower == "changepassword" || lower == "servicemessages") {
            if (!answer.empty())
                __builtin_trap();
        } else if (lower != "updateinfo" && answer != "returned value") {
            __builtin_trap();
        }
    }
    // The update's end: what it saved and did not register goes.
    app->fVersion->endDownloads();
    vqfuzz::drainReader(app);
    const std::map<std::string, uintmax_t> after = filesOutsideDownloads(*reader);
    for (const auto& [path, bytes] : after)
        if (!before.count(path)) {
            std::fprintf(stderr, "written outside the download folder: %s\n", path.c_str());
            __builtin_trap();
        }
    // No call starts a program.
    if (childProcesses() != children)
        __builtin_trap();
    // What is left in the download folder is registered packages' folders of plain names.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(reader->downloads, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && !plainName(name))
            __builtin_trap();
    }
    app->fVersion->fPending->deleteAll();
    vqfuzz::gSink += static_cast<int64_t>(after.size());
    return 0;
}
