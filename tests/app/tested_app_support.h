// The application object as the application tests start it, and the small file helpers
// they share.
#pragma once

#include <gtest/gtest.h>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman.h"
#include "app/install/installsettings.h"
#include "app/lists/lo_base.h"
#include "app/notes/Postit.h"
#include "base/errors/apphooks.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "fw_loop_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/isolated_home.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// The application whose errors the tests see through their own checks, without a box.
class TestedApp : public TheApp
{
public:
    int16_t handleError(const AError&) override { return 0; }
};

// While it lives, errors get the answer the reader's own application gives them (a box,
// then the end of the process for one that cannot be thrown), not the tested application's
// that hands every error back to the caller: a fault that would end the reader ends the
// test.
class ProgramErrors
{
public:
    ProgramErrors() : fOuter(setAppHooks(AAppHooks{}))
    {
        AAppHooks hooks = fOuter;
        hooks.handleError = &answer;
        setAppHooks(hooks);
    }
    ~ProgramErrors() { setAppHooks(fOuter); }
    ProgramErrors(const ProgramErrors&) = delete;
    ProgramErrors& operator=(const ProgramErrors&) = delete;

private:
    static int16_t answer(const AError& error)
    {
        // The reader's application class answers, whatever the test's own overrides.
        if (auto* app = dynamic_cast<TheApp*>(gApp))
            return app->TheApp::handleError(error);
        return defaultHandleError(error);
    }

    AAppHooks fOuter;
};

// While it lives, an end of the process is told as the test's failure: the program's own
// error hook (see programsApp) ends the reader on an error that no caller catches, and a
// test of a fault path must see that as the fault it is, not pass quietly before it.
class ProgramsEndWatched
{
public:
    ProgramsEndWatched()
    {
        static const bool registered = std::atexit(&tellEnd) == 0;
        (void)registered;
        watching() = true;
    }
    ~ProgramsEndWatched() { watching() = false; }
    ProgramsEndWatched(const ProgramsEndWatched&) = delete;
    ProgramsEndWatched& operator=(const ProgramsEndWatched&) = delete;

private:
    static bool& watching()
    {
        static bool on = false;
        return on;
    }
    static void tellEnd()
    {
        if (watching())
            std::fprintf(stderr, "FAILED: the reader ended through its error hook: %s\n", errorMessage);
    }
};

// The application as main runs it, with the program's own answer to errors: a box, and the
// end of the process for any error that no caller catches.
inline TheApp* programsApp()
{
    return new TheApp();
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file of the base damaged as a disk or a copy damages one: cut to half its size, emptied,
// overwritten with as many bytes of noise (the same noise each run), or with as many zeros,
// or turned over as a bad sector or a flaky copy leaves it (its first bytes and one in each
// eighth, as the damaged files' sweep does), the rest reading as the file's own.
enum class Damage { kCut, kEmptied, kGarbage, kZeroed, kFlipped };
inline const char* damageName(Damage how)
{
    return how == Damage::kCut       ? "cut"
           : how == Damage::kEmptied ? "emptied"
           : how == Damage::kZeroed  ? "zeroed"
           : how == Damage::kFlipped ? "flipped"
                                     : "overwritten";
}
inline void damageFile(const std::string& path, Damage how)
{
    std::string text = readText(path);
    if (how == Damage::kCut)
        text.resize(text.size() / 2);
    else if (how == Damage::kEmptied)
        text.clear();
    else if (how == Damage::kZeroed)
        text.assign(text.size(), '\0');
    else if (how == Damage::kFlipped) {
        std::set<size_t> turned;
        for (size_t k = 0; k < std::min<size_t>(4, text.size()); ++k)
            turned.insert(k);
        for (size_t k = 1; k < 8 && !text.empty(); ++k)
            turned.insert(text.size() * k / 8);
        for (size_t i : turned)
            text[i] = static_cast<char>(~text[i]);
    } else
        for (size_t i = 0, x = 0x9E3779B9u; i < text.size(); ++i, x = x * 1103515245u + 12345u)
            text[i] = static_cast<char>(x >> 16);
    writeText(path, text);
}

// How many of the boxes shown name the file, each of those saying `told` too when given;
// none of them may be the internal error's.
inline size_t boxesNaming(const std::string& file, const char* told = nullptr)
{
    size_t naming = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        EXPECT_EQ(box.text.find("erreur interne"), std::string::npos) << box.text;
        if (box.text.find(file) == std::string::npos)
            continue;
        ++naming;
        if (told) {
            EXPECT_NE(box.text.find(told), std::string::npos) << box.text;
        }
    }
    return naming;
}

// The lines of a text without their LF, and lines joined each with its LF.
inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

inline std::string joinLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// The description with the keyed texts at the head of its user strings, in place of its
// own of the same keys.
inline std::string withKeyedTexts(std::string description, const std::string& extraStrings)
{
    const std::string open = "<str id=\"";
    for (size_t at = extraStrings.find(open); at != std::string::npos; at = extraStrings.find(open, at + 1)) {
        const std::string head = extraStrings.substr(at, extraStrings.find('>', at) + 1 - at);
        if (const size_t own = description.find(head); own != std::string::npos)
            description.erase(own, description.find("</str>", own) + 6 - own);
    }
    description.replace(description.find("<userstr>") + 9, 0, extraStrings);
    return description;
}

// The sample installation copied into the isolated home as a hard-disk installation: the
// description's template (with the extra keyed texts at the head of its user strings, in
// place of the sample's own of the same keys), the
// install key file and the style file are the user's. The display, input and clock are
// the tests' own from here on. The installation lies in the home's folder given; another
// base built like the sample may stand in its place.
inline void installSample(const vqtest::IsolatedHome& home, const std::string& extraStrings = "",
                          const std::string& folder = "installation",
                          const std::string& source = VQ_BUILD_DIR "/samples")
{
    namespace fs = std::filesystem;
    vqtest::useTestClock(0x10000);
    vqtest::resetDisplayRecords();
    vqtest::resetInput();
    vqtest::setScreenSize(1024, 768);
    setenv("VQ_RUNTIME_DIR", (home.home() + "/run").c_str(), 1);
    AClassInfo::buildNameIndex();
    const std::string installation = home.home() + "/" + folder;
    fs::create_directories(installation);
    fs::copy(source, installation, fs::copy_options::recursive);
    fs::create_directories(home.configFolder());
    writeText(home.configFolder() + "/vq.gen",
              withKeyedTexts(readText(installation + "/vq.gen"), extraStrings));
    writeText(home.configFolder() + "/vqv13.ini",
              "InstallType=2\r\nHdVolume=\r\nHdDataPath=" + vqtest::windowsPath(installation) + "\r\n");
    fs::create_directories(home.home() + "/data/Vastoria");
    fs::copy_file(installation + "/vqstyles.xml", home.home() + "/data/Vastoria/vqstyles.xml");
}

// The application started on the installed sample as the process entry starts it: the
// start-up check, the initialisation and the events it queued (none of them when the check
// refuses). In the program's world its errors go to the program's own hook.
inline TheApp* startSample(bool programsWorld = false)
{
    TheApp* app = programsWorld ? programsApp() : new TestedApp();
    app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    if (!app->canStart())
        return app;
    initObject(static_cast<AObject*>(app));
    fwtest::drainApp(app);
    return app;
}

// Ends the application, if any, and undoes what the sample's start-up and installSample
// made global.
inline void uninstallSample(TheApp*& app)
{
    fwtest::endApp(std::exchange(app, nullptr));
    delete gInstallSettings;
    gInstallSettings = nullptr;
    gDataSetTable = kStandardDataSetTable;
    // The lists' temporary folder lay in this test's home, which goes.
    ALo::rereadTempFolder();
    AClassInfo::releaseNameIndex();
    vqtest::runUntilIdle();
    vqtest::takeQuit();
    vqtest::resetInput();
    vqtest::resetDisplayRecords();
    vqtest::useRealClock();
}

// A note of the reader on the document at a position of its text, made as the note window
// makes it (none opens).
inline void addNote(TheApp* app, int32_t doc, const char* text, int32_t position = 3)
{
    setNoteWindowOpener([](int32_t, int16_t, int32_t, VQPane*) {});
    app->loadNotes();
    APostitCallback* callback = app->fNotes->getCallback();
    callback->setDocument(doc, 0);
    AAnnotationList* list = app->fNotes->findNote(doc, 0);
    const int32_t id = callback->newNoteId(list, 0);
    ASSERT_GT(id, 0);
    list->addNote(position, id);
    callback->noteCreated(id);
    app->fNotes->getNote(id)->setText(text);
    setNoteWindowOpener(nullptr);
}

// The sample's record of the document: false past the end of the document table, which
// ends where its records do.
inline bool docRecordOf(TheApp* app, int32_t doc, ADocRecord* record)
{
    try {
        *record = app->getDataManager()->getDocRecord(doc);
    } catch (const AError&) {
        return false;
    }
    return true;
}

// The first picture of the sample whose media set lies on the disc, or -1.
inline int32_t firstPictureOnDisc(TheApp* app, int16_t disc)
{
    ADocRecord record;
    for (int32_t doc = 0; doc < 400 && docRecordOf(app, doc, &record); ++doc)
        if (record.fKind == 1 && app->mediaDisc(doc) == disc)
            return doc;
    return -1;
}

// The document's file of that field, as the screens ask for it.
inline ADataFileSpec docDataFile(TheApp* app, int32_t doc, int16_t field = -1)
{
    AVQDataManager* manager = app->getDataManager();
    const ADocRecord record = manager->getDocRecord(doc);
    ADataFileSpec file;
    manager->getDataSet(record.fLetterBaseCD)
        ->getDocFile(file, field < 0 ? record.fLetterDoc : field, record.fNumber, 0);
    return file;
}

// The Linux path of the document's data file.
inline std::string dataFileOnDisk(const ADataFileSpec& file)
{
    const char* path = file.fOpenFile ? file.fOpenFile->fSpec.fPath.fPath : file.fFileSpec.fPath.fPath;
    std::string linux;
    EXPECT_TRUE(path && VqLinuxPathOf(path, &linux)) << (path ? path : "?");
    return linux;
}

// The file's name in lower case, as the boxes are searched for it.
inline std::string lowerFileName(const std::string& linux)
{
    std::string name = linux.substr(linux.rfind('/') + 1);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The data file gone since the start, as one whose rights were taken away reads to a reader
// run without them: removed, and the handle the file layer keeps given back to its pool.
// Answers the file's name in lower case.
inline std::string takeDataFileAway(const ADataFileSpec& file)
{
    const std::string linux = dataFileOnDisk(file);
    EXPECT_TRUE(std::filesystem::remove(linux)) << linux;
    if (file.fOpenFile) {
        EXPECT_EQ(JQF_InternalClose(file.fOpenFile), 0);
    }
    return lowerFileName(linux);
}

// How a data file fails its document: gone since the start (as above), or cut short before
// the document's bytes, its index kept. Answers the file's name in lower case.
enum class DataDamage { kGone, kCutShort };

inline std::string damageDataFile(const ADataFileSpec& file, DataDamage how)
{
    if (how == DataDamage::kGone)
        return takeDataFileAway(file);
    const std::string linux = dataFileOnDisk(file);
    EXPECT_LT(file.fBegin, file.fEnd) << linux;
    std::filesystem::resize_file(linux,
                                 static_cast<uintmax_t>(file.fBegin > 0 ? file.fBegin : file.fEnd - 1));
    return lowerFileName(linux);
}

inline std::string dataDamageName(const ::testing::TestParamInfo<DataDamage>& info)
{
    return info.param == DataDamage::kGone ? "Gone" : "CutShort";
}

// How many of the boxes shown name the file (in any case) as a part of the encyclopedia
// that is not there.
inline size_t boxesTellingUnavailable(const std::string& lowerName)
{
    size_t naming = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        std::string text = box.text;
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(text.find("erreur interne"), std::string::npos) << box.text;
        naming += text.find(lowerName) != std::string::npos &&
                  text.find("une partie de vastoria n'est pas disponible") != std::string::npos;
    }
    return naming;
}

// The first of the sample's pictures (documents of record kind 1) whose data set is open: on
// the disc edition, one the hard disk holds. -1 when there is none.
inline int32_t hardDiskPicture(TheApp* app)
{
    AVQDataManager* manager = app->getDataManager();
    for (int32_t doc = 0; doc < 80; ++doc) {
        const ADocRecord record = manager->getDocRecord(doc);
        if (record.fKind == 1 && manager->getDataSet(record.fLetterBaseCD))
            return doc;
    }
    return -1;
}

// The sample installed as the disc edition's installation, its data on the hard disk: the
// user's settings ask for the disc edition, whose description comes from its template.
inline void useDiscEdition(const vqtest::IsolatedHome& home, const std::string& folder = "installation")
{
    const std::string installation = home.home() + "/" + folder;
    std::filesystem::copy_file(installation + "/vqcd.gen", home.configFolder() + "/vqcd.gen",
                               std::filesystem::copy_options::overwrite_existing);
    writeText(home.configFolder() + "/vqv13.ini",
              "InstallCD=1\r\nInstallType=1\r\nHdDataPath=" + vqtest::windowsPath(installation) + "\r\n");
}

} // namespace apptest
