// The reader's own files kept elsewhere by the person through a symbolic link (a dotfile,
// a synchronised folder), in the application started on the sample with the program's own
// answer to errors: each store's save keeps the link and writes the file it leads to.
#include "app/application/object/app.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/folders/dossier.h"
#include "app/frame/appclass_files.h"
#include "app/notes/Postit.h"
#include "online/sample_app_support.h"
#include "online/vqnetinfo.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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

// Each store the reader writes, saved once where it lies and once through a link to a file
// elsewhere: the link stays and the file it leads to gets the same bytes, keeping its
// mode. Through a link that leads nowhere the save is refused, told in a box that says
// why, and leaves the link.
TEST_F(LinkedReaderFiles, EachStoreKeepsALinkAndWritesWhereItLeads)
{
    apptest::ProgramsEndWatched watched;
    ASSERT_NE(app->fNetInfo, nullptr);
    struct Writer
    {
        const char* what;
        APersistentFile* file;
    };
    const Writer writers[] = {
        {"folders", app->fFolders},
        {"notes", app->fNotes},
        {"preferences", app->fSettings},
        {"online documents", app->fNetDocs},
        {"saved searches", app->fSavedSearches},
        {"history", app->fHistory},
        {"full history", app->fFullHistory},
        {"account", app->fNetInfo->accountFile()},
    };
    vqtest::TempDir elsewhere;
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        ASSERT_NE(w.file, nullptr);
        const std::string path = linuxPathOf(w.file->path());
        ASSERT_TRUE(w.file->saveOrTell());
        const std::string bytes = apptest::readText(path);
        ASSERT_TRUE(fs::is_regular_file(path));

        const std::string real = elsewhere.file(fs::path(path).filename().string());
        apptest::writeText(real, "ancien");
        ASSERT_EQ(chmod(real.c_str(), 0640), 0);
        fs::remove(path);
        ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
        vqtest::resetDisplayRecords();
        EXPECT_TRUE(w.file->saveOrTell());
        EXPECT_TRUE(isSymbolicLink(path)) << "the link became a plain file";
        EXPECT_EQ(apptest::readText(real), bytes);
        EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty());

        fs::remove(real);
        EXPECT_FALSE(w.file->saveOrTell());
        EXPECT_TRUE(isSymbolicLink(path));
        EXPECT_FALSE(fs::exists(real)) << "made where a dangling link led";
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
        EXPECT_NE(vqtest::shownMessageBoxes()[0].text.find("c'est un lien qui ne m\xE8ne \xE0 aucun fichier"),
                  std::string::npos)
            << vqtest::shownMessageBoxes()[0].text;
        EXPECT_TRUE(replacementsLeftIn(fs::path(path).parent_path().string()).empty());
        EXPECT_TRUE(replacementsLeftIn(elsewhere.path()).empty());
        // The file back in its place, for the quit.
        fs::remove(path);
        apptest::writeText(path, bytes);
    }
}

} // namespace
