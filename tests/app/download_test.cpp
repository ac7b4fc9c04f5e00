// Update packages: records read from descriptors and from their blocks, the tables of
// packages, the package state object and its file, the version texts and the registration
// of downloaded packages with the box of their installed messages.
#include "app/install/download.h"
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "app/tested_app_support.h"
#include "base/errors/berror.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/capture.h"
#include "support/file_size_limit.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Version 13.0 gives 13 * 100 + 0, and the words APPLICATION, WIN32 and ALL add nothing, so the id
// is 1300. Many checks below count on that number. The lines end in CR LF, and the CR must not end
// up in the fields.
const char* const kApplicationDescriptor = "PkgStatus=NEW\r\n"
                                           "PkgPlatform=WIN32\r\n"
                                           "PkgMajorVersion=13\r\n"
                                           "PkgMinorVersion=0\r\n"
                                           "PkgMainType=APPLICATION\r\n"
                                           "PkgSubType=ALL\r\n"
                                           "PkgDisplayName=Mise a jour\r\n"
                                           "PkgInstallMsg=Installer ?\r\n"
                                           "PkgInstalledMsg=Installee.\r\n"
                                           "PkgLaunchedMsg=Lancee.\r\n";

// The 13 lines of a block with the given id and installed message.
std::string block(int32_t id, const std::string& installedMsg = "")
{
    // After the id come status, major, minor, main type, platform, subtype, install message,
    // installed message, name, display name and launched message. The reader goes by position, so
    // an empty field still needs its line.
    return "PKG\n" + std::to_string(id) + "\n\n0\n0\n\n\n\n\n" + installedMsg + "\nnom\n\n\n";
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A record that counts its deletions.
struct CountedPackage : APackage
{
    CountedPackage(int32_t id, int* deletions) : fDeletions(deletions) { fPackageId = id; }
    // The counter belongs to the test and must outlive each table that holds such a record,
    // because the table's destructor deletes its records and so writes through this pointer.
    ~CountedPackage() override { ++*fDeletions; }
    int* fDeletions;
};

class DownloadTest : public ::testing::Test
{
protected:
    void SetUp() override { AProductIdentity identity; }

    std::string folder() const { return home.home(); }
    std::string stateFile() const { return folder() + "/download.v13"; }
    APath winPath(const std::string& linuxPath) const
    {
        return APath(vqtest::windowsPath(linuxPath).c_str());
    }

    std::unique_ptr<APackageVersions> makeState(int16_t readOnly = 0)
    {
        // Each call works on the same file in the test's home, so dropping one state and making
        // another acts as a restart. With readOnly set the object leaves the file alone, even when
        // it is destroyed.
        return std::make_unique<APackageVersions>(winPath(folder()), gPackageStateFileName.text(), 0,
                                                  readOnly);
    }

    APackage* fromDescriptor(const std::string& text, const char* name = "maj")
    {
        // The same file is overwritten at each call; records made earlier keep the fields they
        // read. The caller owns the returned record and must give it to a unique_ptr or to a
        // table, which takes it over.
        home.dir().write("descriptor.inf", text);
        return new APackage(winPath(folder() + "/descriptor.inf"), name);
    }

    // Writes through the object, then answers the file's text.
    template <class Writer> std::string written(Writer&& writer)
    {
        const APath path = winPath(folder() + "/written.txt");
        {
            // The braces end the AFile before the text is read back; otherwise written text could
            // still be waiting in a buffer.
            AFile file(AFileSpec(path, 1, nullptr, 0), "w+");
            writer(file);
        }
        return vqtest::TempDir::read(folder() + "/written.txt");
    }

    template <class Reader> void readFrom(const std::string& text, Reader&& reader)
    {
        home.dir().write("read.txt", text);
        AFile file(AFileSpec(winPath(folder() + "/read.txt"), 1, nullptr, 0), "rb");
        // The file is still open while the callback runs, so a test can read one more line and
        // prove where the reading under test stopped.
        reader(file);
    }

    vqtest::IsolatedHome home;
};

TEST_F(DownloadTest, ADescriptorGivesTheRecordAndItsId)
{
    std::unique_ptr<APackage> full(fromDescriptor(kApplicationDescriptor, "maj"));
    EXPECT_EQ(full->fPackageId, 1300);
    EXPECT_STREQ(full->fStatus.text(), "NEW");
    EXPECT_STREQ(full->fDisplayName.text(), "Mise a jour");
    EXPECT_STREQ(full->fInstallMsg.text(), "Installer ?");
    EXPECT_STREQ(full->fInstalledMsg.text(), "Installee.");
    EXPECT_STREQ(full->fLaunchedMsg.text(), "Lancee.");
    EXPECT_STREQ(full->fName.text(), "maj");
    EXPECT_EQ(std::string(full->fDescriptorPath.text()), vqtest::windowsPath(folder() + "/descriptor.inf"));

    // The id adds up the words and the version: DATA gives 10000, TEXT 1000 and version 13.2 gives
    // 1302, together 12302. Version numbers are cut to 16 bits first, so 70000 becomes 4464 and
    // the id 446400. Key names match in lower case too, and blanks before "=", after it and at the
    // line's end are dropped, but a line that opens with a blank or "#" gives nothing.
    struct Case
    {
        const char* descriptor;
        int32_t id;
        int16_t major;
        int16_t minor;
    } cases[] = {
        {"PkgMainType=DATA\nPkgPlatform=WIN32\nPkgSubType=TEXT\nPkgMajorVersion=13\nPkgMinorVersion=2\n",
         12302, 13, 2},
        {"PkgMainType=TOOLBAR\nPkgPlatform=OSALL\nPkgSubType=ALL\nPkgMajorVersion=13\n", 61300, 13, 0},
        {"", 0, 0, 0},
        {"Other=1\n", 0, 0, 0},
        {"pkgmaintype=DATA\npkgmajorversion=13\n", 11300, 13, 0},
        // Words are compared with their case: Data is no listed word.
        {"PkgMainType=Data\nPkgMajorVersion=13\n", 1300, 13, 0},
        {" PkgMajorVersion=13\n#PkgMinorVersion=4\n", 0, 0, 0},
        {"PkgMinorVersion=05\n", 5, 0, 5},
        {"PkgMajorVersion=70000\n", 446400, 4464, 0},
        {"PkgMainType=VIDEO\n", 30000, 0, 0},
        {"PkgMainType \t= DATA \t\r\nPkgSubType=SOUND\n", 14000, 0, 0},
        // Main type and platform share a digit: these two packages share an id.
        {"PkgMainType=DATA\nPkgPlatform=WIN32\n", 10000, 0, 0},
        {"PkgMainType=APPLICATION\nPkgPlatform=OSX\n", 10000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        std::unique_ptr<APackage> p(fromDescriptor(c.descriptor));
        EXPECT_EQ(p->fPackageId, c.id);
        EXPECT_EQ(p->fMajorVersion, c.major);
        EXPECT_EQ(p->fMinorVersion, c.minor);
    }
}

TEST_F(DownloadTest, ABlockIsWrittenAndReadBack)
{
    std::unique_ptr<APackage> original(fromDescriptor(kApplicationDescriptor, "maj"));
    // The minor version changes after the id was worked out, and the id stays 1300. A block
    // carries both, and reading takes the id from its own line: worked out again from 13 and -2 it
    // would be 1298.
    original->fMinorVersion = -2;
    const std::string text = written([&](AFile& f) { original->write(f); });
    EXPECT_EQ(text, "PKG\n1300\nNEW\n13\n-2\nAPPLICATION\nWIN32\nALL\nInstaller ?\nInstallee.\nmaj\nMise a "
                    "jour\nLancee.\n");

    APackage copy;
    readFrom(text + "after\n", [&](AFile& f) {
        copy.read(f);
        // Reading must use up exactly the 13 lines of the block, since a table reads its next
        // block from where this one ends.
        EXPECT_STREQ(f.readLine(nullptr).text(), "after");
    });
    for (auto member : {&APackage::fStatus, &APackage::fMainType, &APackage::fPlatform, &APackage::fSubType,
                        &APackage::fInstallMsg, &APackage::fInstalledMsg, &APackage::fLaunchedMsg,
                        &APackage::fName, &APackage::fDisplayName})
        EXPECT_STREQ((copy.*member).text(), ((*original).*member).text());
    EXPECT_EQ(copy.fPackageId, 1300);
    EXPECT_EQ(copy.fMajorVersion, 13);
    EXPECT_EQ(copy.fMinorVersion, -2);
    EXPECT_STREQ(copy.fDescriptorPath.text(), "");

    // A block cut short reads what it holds; one that is no block fails.
    APackage shortBlock;
    // Everything after the opening line is missing here: the id becomes 0 and the name stays
    // empty, without a failure. The CR after PKG is accepted.
    readFrom("PKG\r\n", [&](AFile& f) { shortBlock.read(f); });
    EXPECT_EQ(shortBlock.fPackageId, 0);
    EXPECT_STREQ(shortBlock.fName.text(), "");
    // While this object lives, a failed check reaches the test as an AAssertError. The opening
    // line must be exactly PKG: small letters, a leading blank or no line at all are refused.
    basetest::TestHooks hooks(true);
    for (const char* bad : {"pkg\n1\n", "", " PKG\n"}) {
        SCOPED_TRACE(bad);
        APackage p;
        readFrom(bad, [&](AFile& f) { EXPECT_THROW(p.read(f), AAssertError); });
    }
}

TEST_F(DownloadTest, ATableKeepsOneRecordAnIdInAscendingOrder)
{
    int deletions = 0;
    auto table = std::make_unique<APackageTable>();
    EXPECT_TRUE(table->isEmpty());
    EXPECT_EQ(written([&](AFile& f) { table->write(f); }), "0\n");

    // The ids go in out of order to show that the table sorts them as numbers. From here on the
    // table owns the records.
    for (int32_t id : {61300, 1300, 12302})
        table->insert(new CountedPackage(id, &deletions));
    table->insert(nullptr);
    std::vector<std::string> out = lines(written([&](AFile& f) { table->write(f); }));
    // One line for the count and 13 for each record; the null record inserted above added nothing.
    // Index 1 is the first PKG, so the ids stand at 2, 2 + 13 = 15 and 15 + 13 = 28.
    ASSERT_EQ(out.size(), 1u + 3 * 13);
    EXPECT_EQ(out[0], "3");
    EXPECT_EQ(out[2], "1300");
    EXPECT_EQ(out[15], "12302");
    EXPECT_EQ(out[28], "61300");

    // A second record of an id takes the first one's place; the first is deleted.
    auto* second = new CountedPackage(1300, &deletions);
    second->fName = "second";
    table->insert(second);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(table->count(), 3);
    EXPECT_EQ(static_cast<APackage*>(table->contents(table->seek(1300)))->fName, "second");
    // A replaced record is deleted only when it is another object. Deleting it here would leave
    // the table with a pointer to freed memory.
    table->insert(second); // the record already filed stays
    EXPECT_EQ(deletions, 1);

    table->deleteAll();
    // One record was deleted by the replacement, and three more go now: 12302, 61300 and the
    // second 1300. The emptied table can be filled again, and the two records added below go with
    // its destructor, which makes 6.
    EXPECT_EQ(deletions, 4);
    EXPECT_TRUE(table->isEmpty());
    EXPECT_EQ(written([&](AFile& f) { table->write(f); }), "0\n");

    for (int32_t id : {1, 2})
        table->insert(new CountedPackage(id, &deletions));
    table.reset();
    EXPECT_EQ(deletions, 6);
}

TEST_F(DownloadTest, ATableReadsItsCountedForm)
{
    int deletions = 0;
    APackageTable table;
    table.insert(new CountedPackage(7, &deletions));
    // Reading replaces what the table held, even when the count is 0: record 7 is deleted and the
    // count line is all that is used up.
    readFrom("0\nnext\n", [&](AFile& f) {
        table.read(f);
        EXPECT_STREQ(f.readLine(nullptr).text(), "next");
    });
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(table.isEmpty());

    // Blocks may come in any order; the table files them by id, so 1300 is first. Reading stops
    // after the counted blocks and leaves "rest" to the next reader.
    readFrom("2\n" + block(2300) + block(1300) + "rest\n", [&](AFile& f) {
        table.read(f);
        EXPECT_STREQ(f.readLine(nullptr).text(), "rest");
    });
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.key(table.first()), 1300);

    // Only the count's low 16 bits count.
    readFrom("65537\n" + block(5), [&](AFile& f) { table.read(f); });
    EXPECT_EQ(table.count(), 1);
    // A count that is no number is taken as 0, so the block after it is left unread.
    readFrom("none\n" + block(5), [&](AFile& f) { table.read(f); });
    EXPECT_TRUE(table.isEmpty());

    // A count beyond the blocks: the blocks before stay filed.
    basetest::TestHooks hooks(true);
    readFrom("2\n" + block(1300), [&](AFile& f) { EXPECT_THROW(table.read(f), AAssertError); });
    EXPECT_EQ(table.count(), 1);
    EXPECT_EQ(table.key(table.first()), 1300);
}

TEST_F(DownloadTest, WithoutAFileTheStateStartsFromTheVersionOfThisRelease)
{
    auto state = makeState();
    EXPECT_EQ(state->fMinorDigits, 2);
    EXPECT_TRUE(state->fDownloadFolder.isEmpty());
    EXPECT_TRUE(state->fInstalled->isEmpty());
    EXPECT_TRUE(state->fPending->isEmpty());
    for (int16_t major : {state->fAppMajor, state->fAtlasMajor, state->fToolbarMajor, state->fDataMajor})
        EXPECT_EQ(major, 13);
    for (int16_t minor : {state->fAppMinor, state->fAtlasMinor, state->fToolbarMinor, state->fDataMinor})
        EXPECT_EQ(minor, 0);
    EXPECT_FALSE(fs::exists(stateFile()));
    state->save();
    // The four version lines are the majors of app, atlas and toolbar, their minors in the same
    // order, the data major and the data minor. An empty table writes neither a heading nor a
    // count.
    EXPECT_EQ(vqtest::TempDir::read(stateFile()), "13:13:13\n0:0:0\n13\n0\n");
}

TEST_F(DownloadTest, TheStateSurvivesThroughItsFile)
{
    {
        auto state = makeState();
        state->fAppMajor = 14;
        state->fAtlasMajor = -1;
        state->fToolbarMinor = 5;
        state->fDataMinor = 3;
        std::unique_ptr<APackage> installed(fromDescriptor(kApplicationDescriptor));
        state->fInstalled->insert(installed.release());
        state->fPending->insert(
            fromDescriptor("PkgMainType=DATA\nPkgMajorVersion=13\nPkgInstalledMsg=B\n", "data"));
        state->save();
        // Filed after the last save: the destructor writes it.
        state->fPending->insert(fromDescriptor("PkgMainType=ATLAS\nPkgMajorVersion=13\n", "atlas"));
    }
    const std::vector<std::string> out = lines(vqtest::TempDir::read(stateFile()));
    // Four version lines, a heading, a count and 13 lines for the installed record, then a
    // heading, a count and two records of 13 lines: 47 in all. PENDING therefore stands at index 4
    // + 2 + 13 = 19. The second pending record is in the file only because the destructor saved
    // it.
    ASSERT_EQ(out.size(), 4u + 2 + 13 + 2 + 2 * 13);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 6),
              (std::vector<std::string>{"14:-1:13", "0:0:5", "13", "3", "INSTALLED", "1"}));
    EXPECT_EQ(out[19], "PENDING");
    EXPECT_EQ(out[20], "2");

    auto state = makeState();
    EXPECT_EQ(state->fAppMajor, 14);
    EXPECT_EQ(state->fAtlasMajor, -1);
    EXPECT_EQ(state->fToolbarMinor, 5);
    EXPECT_EQ(state->fDataMinor, 3);
    EXPECT_EQ(state->fInstalled->count(), 1);
    EXPECT_EQ(state->fInstalled->key(state->fInstalled->first()), 1300);
    std::vector<int32_t> pending;
    for (Pix p = state->fPending->first(); p; state->fPending->next(p))
        pending.push_back(state->fPending->key(p));
    EXPECT_EQ(pending, (std::vector<int32_t>{11300, 21300}));
}

TEST_F(DownloadTest, TheStateFileIsReadLineByLine)
{
    const std::string versions = "13:13:13\n0:0:0\n13\n0\n";
    // An empty or absent major keeps the program's 13, so "20::22:9" gives 20, 13 and 22, and the
    // fourth number is ignored. Absent data lines give 0. Numbers are cut to 16 bits: 70000
    // becomes 4464 and 65535 becomes -1.
    struct Case
    {
        std::string file;
        std::vector<int16_t> numbers; // app, atlas, toolbar majors; their minors; data major, minor
        // Headings must match exactly and come in the order INSTALLED, PENDING. One in small
        // letters, one after a blank, or INSTALLED placed after PENDING is not read, so the count
        // for it is 0.
        int installed;
        int pending;
    } cases[] = {
        {"14:15:16\n1:2:3\n", {14, 15, 16, 1, 2, 3, 0, 0}, 0, 0},
        {"20\n\n", {20, 13, 13, 0, 0, 0, 0, 0}, 0, 0},
        {"20::22:9\n", {20, 13, 22, 0, 0, 0, 0, 0}, 0, 0},
        {"70000:65535:1\n5:0:0\n13\n0\n", {4464, -1, 1, 5, 0, 0, 13, 0}, 0, 0},
        {"14:14:14\r\n1:1:1\r\n14\r\n1\r\nPENDING\r\n1\r\n" + block(1300),
         {14, 14, 14, 1, 1, 1, 14, 1},
         0,
         1},
        {versions + "installed\n1\n" + block(1300), {13, 13, 13, 0, 0, 0, 13, 0}, 0, 0},
        {versions + "INSTALLED\n0\nPENDING\n1\n" + block(1300), {13, 13, 13, 0, 0, 0, 13, 0}, 0, 1},
        {versions + "PENDING\n1\n" + block(1300) + "INSTALLED\n1\n" + block(1300),
         {13, 13, 13, 0, 0, 0, 13, 0},
         0,
         1},
        {versions + "INSTALLED\n0\n PENDING\n1\n" + block(1300), {13, 13, 13, 0, 0, 0, 13, 0}, 0, 0},
        // A count short of the blocks: the block left over stands where PENDING is due.
        {versions + "INSTALLED\n1\n" + block(1) + block(2) + "PENDING\n1\n" + block(3),
         {13, 13, 13, 0, 0, 0, 13, 0},
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        home.dir().write("download.v13", c.file);
        // Read-only, since otherwise the destructor would write the state over the file that is
        // compared below.
        auto state = makeState(1);
        EXPECT_EQ((std::vector<int16_t>{state->fAppMajor, state->fAtlasMajor, state->fToolbarMajor,
                                        state->fAppMinor, state->fAtlasMinor, state->fToolbarMinor,
                                        state->fDataMajor, state->fDataMinor}),
                  c.numbers);
        EXPECT_EQ(state->fInstalled->count(), c.installed);
        EXPECT_EQ(state->fPending->count(), c.pending);
        state.reset();
        // Read-only: the file stays as it was, also when the object goes.
        EXPECT_EQ(vqtest::TempDir::read(stateFile()), c.file);
    }
}

// A damaged file no longer stops the start: it is kept aside and the state starts afresh.
// No test hooks here: the application's own error policy is in place.
TEST_F(DownloadTest, ADamagedStateFileIsKeptAsideAndTheStateReset)
{
    // A version below the program's own would be written into every other reader's file.
    const std::string older = "1:13:13\n0:0:0\n13\n0\n";
    // The app major 1 is below the program's 13, which is enough to set the whole file aside
    // although the other numbers match.
    home.dir().write("download.v13", older);
    {
        basetest::ErrorStreamCapture log;
        auto state = makeState();
        EXPECT_STREQ(state->getAppVersionText(0).text(), "13.00");
        EXPECT_EQ(vqtest::TempDir::read(stateFile() + ".bad"), older);
    }
    // PENDING announces two records but one block follows. The version lines and the first block
    // can be read, yet nothing of them is kept: the versions are back at 13 and the table is
    // empty, so a half-read state is not saved later as if it were whole.
    const std::string damaged = "14:14:14\n0:0:0\n14\n0\nPENDING\n2\n" + block(1300);
    home.dir().write("download.v13", damaged);
    basetest::ErrorStreamCapture log;
    auto state = makeState();
    EXPECT_EQ(state->fAppMajor, 13);
    EXPECT_EQ(state->fDataMajor, 13);
    EXPECT_TRUE(state->fPending->isEmpty());
    // The damaged file was moved, not copied, and the fresh state reaches the disk only when it is
    // saved or destroyed. The .bad file of the first damage has been replaced by this one.
    EXPECT_FALSE(fs::exists(stateFile()));
    EXPECT_EQ(vqtest::TempDir::read(stateFile() + ".bad"), damaged);
    EXPECT_NE(log.stream.text.find("download.v13.bad"), std::string::npos) << log.stream.text;
    state.reset();
    EXPECT_EQ(vqtest::TempDir::read(stateFile()), "13:13:13\n0:0:0\n13\n0\n");
}

// A state that gives no version (an empty file, or no number where the version is due) is
// damage too: the version comes from the program, never 0 stamped on the reader's files.
TEST_F(DownloadTest, AStateWithNoVersionIsRefusedForTheProgramsOwn)
{
    // In each text the app major, which stands first, is unusable: nothing at all, a word, 0, a
    // word before two good numbers, or a negative number. The good numbers for atlas and toolbar
    // in "treize:13:13" do not rescue the file.
    for (const std::string& none :
         {std::string(), std::string("x\n"), std::string("0:0:0\n0:0:0\n0\n0\n"),
          std::string("treize:13:13\n0:0:0\n13\n0\n"), std::string("-13\n0\n13\n0\n")}) {
        SCOPED_TRACE(none);
        home.dir().write("download.v13", none);
        basetest::ErrorStreamCapture log;
        auto state = makeState();
        EXPECT_EQ(state->fAppMajor, 13);
        EXPECT_STREQ(state->getAppVersionText(0).text(), "13.00");
        EXPECT_EQ(vqtest::TempDir::read(stateFile() + ".bad"), none);
        EXPECT_NE(log.stream.text.find("#Damaged package state"), std::string::npos) << log.stream.text;
        state.reset();
        EXPECT_EQ(vqtest::TempDir::read(stateFile()), "13:13:13\n0:0:0\n13\n0\n");
    }
}

TEST_F(DownloadTest, VersionTextsWriteTheMinorWithItsDigits)
{
    auto state = makeState(1);
    EXPECT_STREQ(state->getAppVersionText(0).text(), "13.00");
    struct Case
    {
        int16_t major;
        int16_t minor;
        int16_t digits;
        int16_t noDot;
        const char* text;
    } cases[] = {
        {13, 5, 2, 0, "13.05"}, {13, 12, 2, 0, "13.12"}, {13, 123, 2, 0, "13.123"}, {13, 5, 2, 1, "1305"},
        {0, 0, 2, 0, "0.00"},   {13, -3, 2, 0, "13.-3"}, {-1, 0, 2, 0, "-1.00"},    {13, 5, 3, 0, "13.005"},
        {13, 5, 1, 0, "13.5"},  {13, 5, 0, 0, "13.5"},   {13, 5, -1, 2, "135"},
    };
    // fMinorDigits is a least width: 5 is written "05" with 2 and "005" with 3, while 123 stays
    // whole, and 0 or -1 adds no zeros. noDot leaves out the dot for 1 and for 2 alike. The state
    // is read-only, so these numbers do not reach the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        state->fMinorDigits = c.digits;
        state->fAppMajor = state->fAtlasMajor = state->fToolbarMajor = state->fDataMajor = c.major;
        state->fAppMinor = state->fAtlasMinor = state->fToolbarMinor = state->fDataMinor = c.minor;
        // Each case runs through all four getters, which hold equal numbers here. That would hide
        // a getter that reads another package's version; the eight different numbers further down
        // catch it.
        for (AString (APackageVersions::*text)(int16_t) :
             {&APackageVersions::getAppVersionText, &APackageVersions::getAtlasVersionText,
              &APackageVersions::getToolbarVersionText, &APackageVersions::getDataVersionText})
            EXPECT_STREQ(((*state).*text)(c.noDot).text(), c.text);
    }
    // Each text is of its own package.
    state->fMinorDigits = 2;
    state->fAppMajor = 1, state->fAppMinor = 2, state->fAtlasMajor = 3, state->fAtlasMinor = 4;
    state->fToolbarMajor = 5, state->fToolbarMinor = 6, state->fDataMajor = 7, state->fDataMinor = 8;
    EXPECT_STREQ(state->getAppVersionText(0).text(), "1.02");
    EXPECT_STREQ(state->getAtlasVersionText(0).text(), "3.04");
    EXPECT_STREQ(state->getToolbarVersionText(0).text(), "5.06");
    EXPECT_STREQ(state->getDataVersionText(0).text(), "7.08");
}

// The start-up's order: the settings of the last run, then the package state in the
// folder of the user's files; a second start finds what the first one left.
TEST_F(DownloadTest, AFirstStartLeavesTheFilesASecondStartReads)
{
    const std::string appFolder = home.home() + "/data/VastoriaV13";
    // The first pass finds no ValidHistoQuit, reads an empty text and writes 1. The second pass,
    // with new objects on the same folder, must read that 1.
    for (const char* lastHistoQuit : {"", "1"}) {
        SCOPED_TRACE(lastHistoQuit);
        auto settings = std::make_unique<AInstallSettings>(gIniFileName.text(), gProductFolderName.text(),
                                                           "13.0", 1, 0, "", "", "");
        settings->fSettingsFileName += gSettingsFileName;
        settings->writeSetting("ValidQuit", "0");
        EXPECT_STREQ(settings->readSetting("ValidHistoQuit").text(), lastHistoQuit);
        settings->writeSetting("ValidHistoQuit", "1");
        auto state = std::make_unique<APackageVersions>(settings->getUserFilesFolder(),
                                                        gPackageStateFileName.text(), 0, 0);
        state->fDownloadFolder = ATempFolder();
        state->save();
        // The text is the same after both passes: writing a setting that is already there replaces
        // its line instead of adding another.
        EXPECT_EQ(vqtest::TempDir::read(appFolder + "/infov13.ini"), "ValidQuit=0\r\nValidHistoQuit=1\r\n");
        EXPECT_EQ(vqtest::TempDir::read(appFolder + "/download.v13"), "13:13:13\n0:0:0\n13\n0\n");
        // The folder must have mode 0700 and the settings file 0600, so other users can neither
        // list the one nor read the other.
        EXPECT_EQ(fs::status(appFolder).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(fs::status(appFolder + "/infov13.ini").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

class RegistrationTest : public DownloadTest
{
protected:
    // The private folder exists before the state is given its download folder. A test that makes a
    // new state must call setTempFolder again to register or save, since a new object starts
    // without one.
    void SetUp() override
    {
        DownloadTest::SetUp();
        state = makeState();
        fs::create_directories(home.privateFolder());
        state->setTempFolder(ATempFolder());
    }
    // One test points this global at a local object. The pointer is cleared here, before the
    // fixture destroys the state, so that neither the state's destructor nor a later test can
    // follow it to an object that is gone.
    void TearDown() override { gInstallSettings = nullptr; }

    void writeDescriptor(const std::string& relativePath, const std::string& text)
    {
        home.dir().write("state/vastoria/" + relativePath, text);
    }
    std::vector<int32_t> pendingIds() const
    {
        std::vector<int32_t> ids;
        for (Pix p = state->fPending->first(); p; state->fPending->next(p))
            ids.push_back(state->fPending->key(p));
        return ids;
    }
    std::unique_ptr<APackageVersions> state;
};

TEST_F(RegistrationTest, ADownloadedPackageIsPendingUnderItsIdAcrossRestarts)
{
    writeDescriptor("maj/maj.inf", kApplicationDescriptor);
    state->downloadStarted();
    // There is no folder of that name, and the call leaves the table as it was.
    state->addDownloadedPackage("absent");
    EXPECT_TRUE(state->fPending->isEmpty());
    state->addDownloadedPackage("maj");
    EXPECT_EQ(pendingIds(), std::vector<int32_t>{1300});

    // The extension replaces what follows the name's last dot.
    writeDescriptor("maj.2/maj.inf", "PkgMainType=APPLICATION\nPkgMajorVersion=13\nPkgInstalledMsg=again\n");
    // The name "maj.2" looks for maj.2/maj.inf, the extension taking the place of ".2". Its
    // descriptor gives id 1300 again, so the new record replaces the first and one stays pending.
    state->addDownloadedPackage("maj.2");
    EXPECT_EQ(pendingIds(), std::vector<int32_t>{1300});
    EXPECT_STREQ(static_cast<APackage*>(state->fPending->contents(state->fPending->first()))->fName.text(),
                 "maj.2");

    // The old state must go first. Assigning directly would make the new object, which reads the
    // file, before the destructor of the old one had written it.
    state.reset();
    state = makeState();
    EXPECT_EQ(pendingIds(), std::vector<int32_t>{1300});
    EXPECT_TRUE(state->fDownloadFolder.isEmpty());
    // Without its download folder the object looks nowhere.
    state->addDownloadedPackage("maj");
    EXPECT_EQ(state->fPending->count(), 1);
}

TEST_F(RegistrationTest, ANameThatIsNoPlainFolderNameIsRefused)
{
    // What a lookup through such names would find.
    writeDescriptor("a/b/a/b.inf", kApplicationDescriptor);
    writeDescriptor("a/b/b.inf", kApplicationDescriptor);
    writeDescriptor("maj/maj.inf", kApplicationDescriptor);
    // This is where "../maj" would lead from the private folder: if the name were let through, the
    // lookup would climb out and find a good descriptor here.
    home.dir().write("state/maj/maj.inf", kApplicationDescriptor);
    // A name past what one name of a path may have would end the reader in the file layer.
    const std::string tooLong(300, 'm');
    apptest::ProgramsEndWatched watched;
    for (const std::string name :
         {"", ".", "..", "a/b", "a\\b", "../maj", "..\\maj", "Z:maj", ":maj", tooLong.c_str()}) {
        SCOPED_TRACE(name.substr(0, 20));
        state->addDownloadedPackage(name.c_str());
        EXPECT_TRUE(state->fPending->isEmpty());
        // Each name is tried once as the package and once as the file inside the good package
        // "maj", so both arguments are shown to be checked.
        EXPECT_FALSE(state->saveDownloadedFile(name.c_str(), "maj.inf", kApplicationDescriptor));
        EXPECT_FALSE(state->saveDownloadedFile("maj", name.c_str(), kApplicationDescriptor));
    }
}

// Every file below the folder, by its path inside it.
std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            found.push_back(std::filesystem::relative(entry.path(), folder).string());
    // set_difference needs sorted lists, and a directory is walked in no defined order.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(RegistrationTest, ADownloadedFileIsSavedInItsPackagesFolderAndRegisters)
{
    const std::string folder = home.privateFolder();
    const std::vector<std::string> before = filesBelow(home.home());
    // Exactly the largest size is accepted; a later test tries one byte more.
    ASSERT_TRUE(state->saveDownloadedFile("maj", "notes.txt", std::string(kMostDownloadedFile, 'n')));
    ASSERT_TRUE(state->saveDownloadedFile("maj", "maj.inf", "old"));
    ASSERT_TRUE(state->saveDownloadedFile("maj", "maj.inf", kApplicationDescriptor));
    std::string bytes;
    ASSERT_TRUE(VqReadWholeFile(folder + "/maj/maj.inf", &bytes));
    EXPECT_EQ(bytes, kApplicationDescriptor);
    EXPECT_EQ(std::filesystem::status(folder + "/maj/maj.inf").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Replaced whole: no temporary copy stays beside it.
    std::vector<std::string> after = filesBelow(home.home());
    std::vector<std::string> added;
    // Keeps the paths that are in the second list only, so a temporary file left anywhere in the
    // home would show as an extra name.
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    EXPECT_EQ(added,
              (std::vector<std::string>{"state/vastoria/maj/maj.inf", "state/vastoria/maj/notes.txt"}));
    state->addDownloadedPackage("maj");
    EXPECT_EQ(pendingIds(), std::vector<int32_t>{1300});
}

// A file of the update that cannot be saved is told once, with the reason the system gave,
// and nothing of it stays. Where the file's name was another user's link, the box said the
// folder was not writable, when the reader will not write through such a link.
TEST_F(RegistrationTest, AFileThatCannotBeSavedIsToldWithItsReasonAndLeavesNothing)
{
    const std::string folder = home.privateFolder() + "/maj";
    const struct
    {
        const char* name;
        bool fullDisk;
        bool othersLink;
        const char* cause;
    } cases[] = {
        {"full disk", true, false, "le disque est plein"},
        {"another user's link", false, true,
         "c'est un lien qui ne m\xE8ne \xE0 aucun fichier que Vastoria puisse remplacer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new state, so that what the first failure left in the object cannot
        // change what the second one shows.
        state = makeState();
        state->setTempFolder(ATempFolder());
        state->downloadStarted();
        fs::remove_all(folder);
        if (c.othersLink) {
            fs::create_directories(folder);
            fs::create_symlink(home.home() + "/ailleurs.inf", folder + "/maj.inf");
            // lchown changes the owner of the link itself, not of its target, which does not
            // exist. Giving a file to another user needs privileges, so without them the test
            // stops here.
            ASSERT_EQ(lchown((folder + "/maj.inf").c_str(), 65534, 65534), 0);
        }
        vqtest::resetDisplayRecords();
        {
            // The limit of 16 bytes is shorter than the descriptor, so the file cannot be written
            // whole. The optional goes at the end of its block, which confines the limit to this
            // one save.
            std::optional<vqtest::FileSizeLimit> full;
            if (c.fullDisk)
                full.emplace(16);
            EXPECT_FALSE(state->saveDownloadedFile("maj", "maj.inf", kApplicationDescriptor));
        }
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
        // The last word is split in two because a hexadecimal escape takes in each hex digit that
        // follows it: in one piece, the "e" after \xE9 would become part of the escape.
        EXPECT_EQ(
            vqtest::shownMessageBoxes()[0].text,
            std::string(
                "Le fichier \xAB maj.inf \xBB de la mise \xE0 jour n'a pas pu \xEAtre enregistr\xE9 : ") +
                c.cause +
                ".\nLa mise \xE0 jour n'est pas install\xE9"
                "e.");
        EXPECT_FALSE(fs::exists(home.home() + "/ailleurs.inf"));
        std::vector<std::string> left;
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                left.push_back(entry.path().filename().string());
        // The link is still there, neither followed nor replaced, while the write that ran out of
        // room leaves not even a partial file.
        EXPECT_EQ(left, c.othersLink ? std::vector<std::string>{"maj.inf"} : std::vector<std::string>{});
        fs::remove_all(folder);
    }
}

// A name outside ASCII is the system's text: the file is saved under the name the folder's
// listing gives back, and the end of the update removes the folder of a package that was
// never registered.
TEST_F(RegistrationTest, AFileNamedInWindows1252IsSavedUnderItsNameAndGoesAtTheEnd)
{
    const std::string folder = home.privateFolder();
    ASSERT_TRUE(state->saveDownloadedFile("maj", "lisez-moi \xE9t\xE9.txt", "texte"));
    // The name was given with byte E9 for the accented letter; on disk the same letter is the
    // UTF-8 pair C3 A9.
    EXPECT_EQ(filesBelow(folder + "/maj"), std::vector<std::string>{"lisez-moi \xC3\xA9t\xC3\xA9.txt"});
    // The package was never registered, so its folder goes, together with the file whose name is
    // outside ASCII.
    state->endDownloads();
    EXPECT_FALSE(std::filesystem::exists(folder + "/maj"));
}

TEST_F(RegistrationTest, ADownloadedFileOfNoPlainNameOrTooLongIsRefused)
{
    struct Case
    {
        const char* package;
        const char* file;
        size_t size;
    };
    // Each row has one fault: bad package names with a good file name, then bad file names in a
    // good package, then a content one byte over the limit. Keeping the other values good ties
    // each refusal to a single cause.
    const Case cases[] = {
        {"", "maj.inf", 10},      {".", "maj.inf", 10},      {"..", "maj.inf", 10},
        {"a/b", "maj.inf", 10},   {"a\\b", "maj.inf", 10},   {"../maj", "maj.inf", 10},
        {"Z:maj", "maj.inf", 10}, {"maj", "", 10},           {"maj", ".", 10},
        {"maj", "..", 10},        {"maj", "../maj.inf", 10}, {"maj", "a/maj.inf", 10},
        {"maj", "..\\x.inf", 10}, {"maj", "C:x.inf", 10},    {"maj", "maj.inf", kMostDownloadedFile + 1},
        {"maj", ".inf", 10}, // hidden from the listing that removes the package's folder
    };
    const std::vector<std::string> before = filesBelow(home.home());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.package) + " " + c.file + " " + std::to_string(c.size));
        EXPECT_FALSE(state->saveDownloadedFile(c.package, c.file, std::string(c.size, 'x')));
    }
    EXPECT_EQ(filesBelow(home.home()), before) << "nothing written anywhere";

    // Without its download folder it writes nowhere.
    state.reset();
    state = makeState();
    EXPECT_FALSE(state->saveDownloadedFile("maj", "maj.inf", kApplicationDescriptor));
    EXPECT_FALSE(std::filesystem::exists(home.privateFolder() + "/maj"));
}

TEST_F(RegistrationTest, TheInstalledMessagesOfEveryPendingPackageShowInOneBox)
{
    // Boxes recorded earlier may already be in the list, so the checks count from here.
    const size_t before = vqtest::shownMessageBoxes().size();
    state->showInstalledMessages();
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), before);

    writeDescriptor("b/b.inf", "PkgMainType=DATA\nPkgSubType=ALL\nPkgMajorVersion=13\nPkgInstalledMsg=B\n");
    writeDescriptor("a/a.inf", "PkgMajorVersion=13\nPkgInstalledMsg=A\n");
    state->addDownloadedPackage("b");
    state->addDownloadedPackage("a");
    // Without a main type "a" gets id 1300, while DATA gives "b" 11300. The box follows the ids,
    // so A is shown before B although "b" was added first.
    ASSERT_EQ(pendingIds(), (std::vector<int32_t>{1300, 11300}));
    vqtest::answerNextMessageBox(IDOK);
    state->showInstalledMessages();
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), before + 1);
    const vqtest::ShownMessageBox& box = vqtest::shownMessageBoxes().back();
    EXPECT_EQ(box.text, "A\nB\n");
    EXPECT_EQ(box.caption, "Installation");
    EXPECT_EQ(box.type, 0u);
    EXPECT_EQ(box.answer, IDOK);
    // Showing the messages takes no package off the list.
    EXPECT_EQ(state->fPending->count(), 2);

    // Empty messages still make the box.
    state->fPending->deleteAll();
    writeDescriptor("c/c.inf", "PkgMajorVersion=13\n");
    state->addDownloadedPackage("c");
    state->showInstalledMessages();
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), before + 2);
    // Each message is followed by a line end even when it is empty, so one package without a
    // message gives a text of one line end.
    EXPECT_EQ(vqtest::shownMessageBoxes().back().text, "\n");

    // A network installation registers but shows nothing.
    AInstallSettings network(gIniFileName.text(), gProductFolderName.text(), "13.0", 1, 1, "", "", "");
    // The state was made before this global was set and still obeys it, so the setting is looked
    // up during the call. Registration goes on as usual, "b" joining "c" under 11300, and only the
    // box is held back.
    gInstallSettings = &network;
    state->addDownloadedPackage("b");
    EXPECT_EQ(pendingIds(), (std::vector<int32_t>{1300, 11300}));
    state->showInstalledMessages();
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), before + 2);
}

} // namespace
