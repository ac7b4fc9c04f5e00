// A whole folder of the previous version's files taken over by the reader started on the
// sample, as its start takes them over: the account with the pages saved beside it, the
// online documents, the preferences, the folders and the notes. Whatever the folder holds,
// it is only read; each kind is taken over once, so that a second take-over changes none of
// the reader's files, nor what the reader changed in them since; the notes of this version stay beside the
// previous ones; and every page saved beside an account is copied as it was.
//
// Input: a byte whose five low bits say which of the account, online documents,
// preferences, folders and notes files the folder holds, then each file held as a 16-bit
// length (low byte first) and its bytes, then pages cut at NUL as name and contents: a name
// ending in "_files" is a folder holding the contents as "x".
#include "fuzz_support.h"
#include "sample_common.h"

#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/folders/dossier.h"
#include "app/frame/appservices.h"
#include "app/install/installsettings.h"
#include "app/notes/Postit.h"
#include "fw_loop_support.h"
#include "online/VqNetInfo.h"
#include "online/netaccess.h"
#include "online/onlinelayer.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/paths.h"

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kPreviousNames[] = {"vqnet.v12", "docnet.v12", "vqprf.v12", "vqdos.v12", "vqnote.v12"};
const int16_t kKinds[] = {kReaderAccount, kReaderNetDocs, kReaderPrefs, kReaderFolders, kReaderNotes};

struct Taker
{
    TheApp* app = nullptr;
    std::string previous; // Linux path of the previous version's folder
    APath previousWindows;
    std::string userFiles; // Linux path of the user-files folder
    std::string currentFiles[5];
    std::string currentBytes[5]; // the reader's files as its start left them
    bool currentPresent[5] = {};
    std::vector<std::string> userEntries; // what the user-files folder held at the start
};

std::string linuxOf(const APath& path)
{
    std::string out;
    if (!VqLinuxPathOf(path.text(), &out))
        std::abort();
    return out;
}

std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        out.push_back(entry.path().filename().string());
    return out;
}

// Every file under the folder with its bytes, and every folder.
std::map<std::string, std::string> treeOf(const std::string& folder)
{
    std::map<std::string, std::string> out;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        out[it->path().string()] = it->is_regular_file() ? vqfuzz::fileBytes(it->path().string()) : "/";
    return out;
}

void unload(TheApp* app)
{
    app->deleteNetInfo();
    app->deleteNetDocs();
    app->deletePrefs();
    app->deleteFolders();
    app->deleteNotes();
}

void load(TheApp* app)
{
    app->loadNetInfo();
    app->loadNetDocs();
    app->loadPrefs();
    app->loadFolders();
    app->loadNotes();
    if (!app->fNetInfo || !app->fNetDocs || !app->fSettings || !app->fFolders || !app->fNotes)
        std::abort();
}

Taker* startTaker()
{
    auto* taker = new Taker;
    // No connection of the start reaches a service: nothing listens there.
    vqfuzz::quietEnvironment();
    vqfuzz::installSample();
    setOnlineService(onlineLayerService());
    installNetAccess();
    TheApp* app = vqfuzz::startReader(new vqfuzz::FuzzedReader<>());
    if (!app->fFrame || !gInstallSettings)
        std::abort();
    taker->app = app;
    taker->previous = vqfuzz::scratchFolder() + "/c/previous";
    fs::create_directories(taker->previous);
    taker->previousWindows = APath(vqfuzz::windowsPathOf(taker->previous).c_str());
    taker->userFiles = linuxOf(gInstallSettings->getUserFilesFolder());
    // The reader's files as written once: what each input starts from.
    unload(app);
    load(app);
    unload(app);
    for (int i = 0; i < 5; ++i) {
        taker->currentFiles[i] = linuxOf(app->readerFilePath(kKinds[i]));
        taker->currentPresent[i] = fs::exists(taker->currentFiles[i]);
        taker->currentBytes[i] = vqfuzz::fileBytes(taker->currentFiles[i]);
    }
    load(app);
    taker->userEntries = entriesOf(taker->userFiles);
    return taker;
}

bool endsWithNoCase(const std::string& name, const char* tail)
{
    const std::string end(tail);
    if (name.size() <= end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[name.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

void takeOverAll(TheApp* app, const APath& previous)
{
    app->fPrevVersionHandled = 0;
    app->fRecupPrevFolder = previous;
    // As at the start's calling points, before the stores that hold online documents are
    // read.
    setNetDocHolders(nullptr);
    app->takeOverPreviousAccount();
    for (int16_t kind : {kReaderNetDocs, kReaderPrefs, kReaderFolders, kReaderNotes})
        app->takeOverPreviousFile(kind);
    TheApp::installNetDocHolders();
    app->fPrevVersionHandled = 1;
    app->fRecupPrevFolder = APath();
}

} // namespace

VQ_FUZZ_HARNESS(previous)
{
    vqfuzz::setUpWithoutApp(vqfuzz::Policy::kOutsideInput);
    // Started at the driver's empty input, before any input is timed.
    static Taker* taker = [] {
        __lsan::ScopedDisabler starting;
        return startTaker();
    }();
    if (size < 1 || size > 0x10000)
        return 0;
    TheApp* app = taker->app;

    // The reader's files as the start left them, and nothing else in the user folder.
    unload(app);
    for (int i = 0; i < 5; ++i) {
        std::error_code error;
        fs::remove(taker->currentFiles[i], error);
        if (taker->currentPresent[i])
            std::ofstream(taker->currentFiles[i], std::ios::binary) << taker->currentBytes[i];
    }
    for (const std::string& name : entriesOf(taker->userFiles)) {
        bool kept = false;
        for (const std::string& own : taker->userEntries)
            kept = kept || own == name;
        std::error_code error;
        if (!kept)
            fs::remove_all(taker->userFiles + "/" + name, error);
    }
    load(app);

    // The previous version's folder the input describes.
    std::error_code error;
    fs::remove_all(taker->previous, error);
    fs::create_directories(taker->previous);
    vqfuzz::Bytes bytes(data, size);
    const uint8_t held = bytes.u8();
    for (int i = 0; i < 5; ++i) {
        if (!(held & (1 << i)))
            continue;
        const size_t length = bytes.u16();
        const size_t taken = length < bytes.restSize() ? length : bytes.restSize();
        std::ofstream(taker->previous + "/" + kPreviousNames[i], std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.rest()), static_cast<std::streamsize>(taken));
        bytes.skip(taken);
    }
    std::vector<std::string> pages;
    std::vector<std::string> folded;
    if (bytes.restSize() > 0) {
        const std::vector<std::string> parts = vqfuzz::splitAtNul(bytes.rest(), bytes.restSize(), 0);
        for (size_t at = 0; at + 1 < parts.size() && at < 8; at += 2) {
            const std::string& name = parts[at];
            // Only names the system can write: it lists no other. Two that differ only
            // by case are one name to it.
            std::string system;
            if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
                !VqUtf8ToCp1252Exact(name, &system) || system.find('\\') != std::string::npos)
                continue;
            for (char& c : system)
                c = static_cast<char>(VqAnsiFoldCase(static_cast<unsigned char>(c)));
            if (std::find(folded.begin(), folded.end(), system) != folded.end())
                continue;
            folded.push_back(system);
            if (endsWithNoCase(name, "_FILES")) {
                fs::create_directories(taker->previous + "/" + name);
                std::ofstream(taker->previous + "/" + name + "/x", std::ios::binary) << parts[at + 1];
            } else {
                std::ofstream(taker->previous + "/" + name, std::ios::binary) << parts[at + 1];
                if (endsWithNoCase(name, ".HTM"))
                    pages.push_back(name);
            }
        }
    }
    const std::map<std::string, std::string> previousBefore = treeOf(taker->previous);

    // A note of this version, which the previous ones join.
    AAnnotationList* list = app->fNotes->findNote(7, kPostitPxrKind);
    const int32_t ownNote = app->fNotes->makeNoteNumber(7, kPostitPxrKind, 0, list);
    list->addNote(3, ownNote);
    app->fNotes->putNote(new APostitNote(ownNote, "note de cette version"), ownNote);

    vqfuzz::guarded([&] { takeOverAll(app, taker->previousWindows); });
    vqfuzz::drainReader(app);
    if (app->isQuitting())
        std::abort();
    if (treeOf(taker->previous) != previousBefore) {
        std::fprintf(stderr, "the previous version's folder was written\n");
        std::abort();
    }
    if (!app->fNotes || !app->fNotes->getNote(ownNote)) {
        std::fprintf(stderr, "this version's note was lost\n");
        std::abort();
    }
    if (held & 1)
        for (const std::string& page : pages)
            if (vqfuzz::fileBytes(taker->userFiles + "/" + page) !=
                vqfuzz::fileBytes(taker->previous + "/" + page)) {
                std::fprintf(stderr, "the saved page %s was not copied as it was\n", page.c_str());
                std::abort();
            }

    // Written and read again, the reader's files keep the marks: a second take-over
    // changes none of them, nor what the reader changed since. What the reader does by
    // itself once the files are loaded (the connection it tests) is done before.
    unload(app);
    load(app);
    vqfuzz::drainReader(app);
    app->fNetInfo->setLogin(AString("changed since"));
    app->fSettings->set(1900, 77);
    app->fFolders->createFolder("Ajout de cette version", 0);
    // A store read makes its first folder current, whichever was: the files are compared
    // as a read leaves them.
    unload(app);
    load(app);
    unload(app);
    std::string after[5];
    for (int i = 0; i < 5; ++i)
        after[i] = vqfuzz::fileBytes(taker->currentFiles[i]);
    load(app);
    vqfuzz::guarded([&] { takeOverAll(app, taker->previousWindows); });
    vqfuzz::drainReader(app);
    unload(app);
    for (int i = 0; i < 5; ++i)
        if (vqfuzz::fileBytes(taker->currentFiles[i]) != after[i]) {
            std::fprintf(stderr, "%s was taken over twice\n[%s]\n[%s]\n", kPreviousNames[i], after[i].c_str(),
                         vqfuzz::fileBytes(taker->currentFiles[i]).c_str());
            std::abort();
        }
    load(app);
    vqfuzz::gSink += static_cast<int64_t>(previousBefore.size());
    return 0;
}
