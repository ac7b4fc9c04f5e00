// The reader's own files kept elsewhere by the person through a symbolic link (a dotfile,
// a synchronised folder), in the application started on the sample with the program's own
// answer to errors: each store's save keeps the link and writes the file it leads to.
#include "app/application/object/app.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/folders/dossier.h"
#include "app/folders/dossier_exchange.h"
#include "app/frame/appclass_files.h"
#include "app/notes/Postit.h"
#include "framework/files/fextras.h"
#include "online/VqNetInfo.h"
#include "online/sample_app_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class LinkedReaderFiles : public onlinetest::SampleAppTest
{
protected:
    void SetUp() override { start("", true); }
};

std::string linuxPathOf(const APath& path)
{
    std::string linux;
    EXPECT_TRUE(VqLinuxPathOf(path.text(), &linux)) << path.text();
    return linux;
}

// The names of the folder that a replacement left behind.
std::vector<std::string> replacementsLeftIn(const std::string& folder)
{
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".~vq") != std::string::npos)
            left.push_back(e.path().filename().string());
    return left;
}

bool isSymbolicLink(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Each file the reader writes (its stores, and the folders and notes exported over a file
// the person chose), written once where it lies and once through a link to a file
// elsewhere: the link stays and the file it leads to gets the same bytes, keeping its mode.
// Through a link that leads nowhere the write is refused, told with why, and leaves the link.
TEST_F(LinkedReaderFiles, EachWriterKeepsALinkAndWritesWhereItLeads)
{
    apptest::ProgramsEndWatched watched;
    ASSERT_NE(app->fNetInfo, nullptr);
    const char kCause[] = "c'est un lien qui ne m\xE8ne \xE0 aucun fichier";
    // What the person is told of the last write refused.
    const auto box = [] {
        const auto& boxes = vqtest::shownMessageBoxes();
        return boxes.size() == 1 ? boxes[0].text : std::to_string(boxes.size()) + " boxes";
    };
    const auto cause = [] { return std::string(AFileErrorsToCaller::cause()); };
    struct Writer
    {
        const char* what;
        std::string path;
        std::function<bool()> write;
        std::function<std::string()> told;
    };
    const auto store = [&](const char* what, APersistentFile* file) {
        EXPECT_NE(file, nullptr) << what;
        return Writer{what, file ? linuxPathOf(file->path()) : std::string(),
                      [file] { return file && file->saveOrTell(); }, box};
    };
    const APath exported(vqtest::windowsPath(home.home() + "/export").c_str());
    fs::create_directories(home.home() + "/export");
    const APath foldersFile(exported, "dossiers.dos"), notesFile(exported, "notes.not");
    const Writer writers[] = {
        store("folders", app->fFolders),
        store("notes", app->fNotes),
        store("preferences", app->fSettings),
        store("online documents", app->fNetDocs),
        store("saved searches", app->fSavedSearches),
        store("history", app->fHistory),
        store("full history", app->fFullHistory),
        store("account", app->fNetInfo->accountFile()),
        {"folders exported", linuxPathOf(foldersFile),
         [&] { return exportFolders(*app->fFolders, foldersFile, kExportAllFolders) == kExchangeDone; },
         cause},
        {"notes exported", linuxPathOf(notesFile),
         [&] { return writeNotesExport(*app->fNotes, 2, 0, 0, notesFile) == 0; }, cause},
    };
    vqtest::TempDir elsewhere;
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        ASSERT_FALSE(w.path.empty());
        ASSERT_TRUE(w.write());
        ASSERT_TRUE(fs::is_regular_file(w.path));
        const std::string bytes = apptest::readText(w.path);

        const std::string real = elsewhere.file(fs::path(w.path).filename().string());
        apptest::writeText(real, "ancien");
        ASSERT_EQ(chmod(real.c_str(), 0640), 0);
        fs::remove(w.path);
        ASSERT_EQ(symlink(real.c_str(), w.path.c_str()), 0);
        vqtest::resetDisplayRecords();
        EXPECT_TRUE(w.write());
        EXPECT_TRUE(isSymbolicLink(w.path)) << "the link became a plain file";
        EXPECT_EQ(apptest::readText(real), bytes);
        EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty());

        fs::remove(real);
        EXPECT_FALSE(w.write());
        EXPECT_TRUE(isSymbolicLink(w.path));
        EXPECT_FALSE(fs::exists(real)) << "made where a dangling link led";
        EXPECT_NE(w.told().find(kCause), std::string::npos) << w.told();
        EXPECT_TRUE(replacementsLeftIn(fs::path(w.path).parent_path().string()).empty());
        EXPECT_TRUE(replacementsLeftIn(elsewhere.path()).empty());
        // The file back in its place, for the quit.
        fs::remove(w.path);
        apptest::writeText(w.path, bytes);
    }
}

} // namespace
