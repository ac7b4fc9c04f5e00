// Persistent files (plain and scrambled, replaced whole even when the saving process is
// killed), settings files and the string map, read back from what they wrote.
#include "fw_support.h"

#include "base/files/jqfadd.h"
#include "framework/files/fextras.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/failing_disk.h"
#include "support/file_size_limit.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace fwtest;

namespace {

using vqtest::windowsPath;

using vqtest::namesIn;

// A file whose whole contents is one block of bytes.
class BlobFile : public APersistentFile
{
public:
    BlobFile(const APath& folder, const char* name, int16_t coding, int16_t readOnly = 0)
        : APersistentFile(folder, name, coding, readOnly)
    {
    }

    void read(AFile& file) override
    {
        ++reads;
        const int32_t size = JQF_GetSize(file.file());
        contents.assign(static_cast<size_t>(size), '\0');
        ASSERT_EQ(file.file()->fOps->read(file.file(), contents.data(), size), size);
    }
    void write(AFile& file) override
    {
        if (failWrite)
            AJQError("test", __LINE__, 1).raise();
        const int32_t half = static_cast<int32_t>(contents.size() / 2);
        ASSERT_EQ(file.file()->fOps->write(file.file(), contents.data(), half), half);
        if (midWrite)
            midWrite();
        const int32_t rest = static_cast<int32_t>(contents.size()) - half;
        ASSERT_EQ(file.file()->fOps->write(file.file(), contents.data() + half, rest), rest);
    }
    void writeAs(AFile& file, const APath&) override
    {
        ++writesAs;
        write(file);
    }
    void reset() override { ++resets; }

    std::string contents;
    int reads = 0;
    int resets = 0;
    int writesAs = 0;
    bool failWrite = false;
    void (*midWrite)() = nullptr;
};

class PersistentFiles : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        JQF_SetScrambleKey(GetJQFileManager(), kJQFScrambleKey);
        folder = APath(windowsPath(dir.path()).c_str());
    }

    vqtest::TempDir dir;
    APath folder;
};

TEST_F(PersistentFiles, AMissingFileResetsAndAnEmptyFileRunsNothing)
{
    BlobFile missing(folder, "absent.dat", 1);
    missing.load();
    EXPECT_EQ(missing.resets, 1);
    EXPECT_EQ(missing.reads, 0);
    EXPECT_TRUE(namesIn(dir.path()).empty()) << "loading creates no file";

    dir.write("empty.dat", "");
    BlobFile empty(folder, "empty.dat", 1);
    empty.load();
    EXPECT_EQ(empty.resets, 0);
    EXPECT_EQ(empty.reads, 0);
}

// Whether a file is scrambled is judged from its first stored byte: what the reader writes
// scrambled begins with 0x00-0x08 or 0x80 and above, what it writes plain with 0x09-0x7F.
// What was judged plain is then saved plain.
TEST_F(PersistentFiles, PlainAndScrambledFilesAreToldApart)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool writtenScrambled;
    };
    const Case cases[] = {
        {"plain text beginning with <", "<history>\nentry one\n</history>\n", false},
        {"plain text beginning with a digit", "3\n1\n2\n3\n", false},
        {"plain text beginning with a tab", "\tindented\n", false},
        {"scrambled text beginning with <", "<history>\nentry one\n</history>\n", true},
        {"scrambled numbers", "12\n-5\n7\n1001\n2002\n", true},
        {"scrambled numbers followed by binary bytes", "2\n7\n\x03\x01\xFF\xFF\xFF\x7F\x02\n", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "file" + std::to_string(n++) + ".dat";
        if (c.writtenScrambled) {
            BlobFile writer(folder, name.c_str(), 1);
            writer.contents = c.text;
            writer.save();
            EXPECT_NE(vqtest::TempDir::read(dir.file(name)), c.text) << c.what << ": stored scrambled";
        } else {
            dir.write(name, c.text);
        }
        BlobFile reader(folder, name.c_str(), 1);
        EXPECT_EQ(reader.isCoded(), c.writtenScrambled ? 1 : 0) << c.what;
        reader.load();
        EXPECT_EQ(reader.contents, c.text) << c.what;
        EXPECT_EQ(reader.fCoding != 0, c.writtenScrambled) << c.what;
        reader.contents += "more\n";
        reader.save();
        const std::string raw = vqtest::TempDir::read(dir.file(name));
        if (c.writtenScrambled)
            EXPECT_NE(raw, reader.contents) << c.what << ": saved scrambled again";
        else
            EXPECT_EQ(raw, reader.contents) << c.what << ": saved plain";
    }
    // Only the first stored byte counts: 0x9A and 0x05 mean scrambled, and so does an
    // accented letter at the start of a plain file; an empty file is plain.
    struct Start
    {
        std::string bytes;
        int16_t coded;
    };
    for (const Start& s : {Start{"\x9A<plain after>\n", 1},
                           Start{"\x05"
                                 "abc\n",
                                 1},
                           Start{"\xE9t\xE9 1998\n", 1}, Start{"\x08", 1}, Start{"\x09", 0},
                           Start{"\x7F\x80\x80", 0}, Start{"", 0}}) {
        dir.write("start.dat", s.bytes);
        BlobFile probe(folder, "start.dat", 1);
        EXPECT_EQ(probe.isCoded(), s.coded) << int(uint8_t(s.bytes.empty() ? 0 : s.bytes[0]));
    }
    // A plain object never asks, and reads the accented file as it is.
    dir.write("accent.dat", "\xE9t\xE9\n");
    BlobFile plain(folder, "accent.dat", 0);
    plain.load();
    EXPECT_EQ(plain.contents, "\xE9t\xE9\n");
}

TEST_F(PersistentFiles, ReadOnlyObjectsSaveOnlyCopies)
{
    dir.write("prefs.dat", "original");
    BlobFile file(folder, "prefs.dat", 0, 1);
    file.load();
    file.contents = "changed";
    file.save();
    EXPECT_EQ(vqtest::TempDir::read(dir.file("prefs.dat")), "original");

    file.saveAs(folder, "copy.dat");
    EXPECT_EQ(vqtest::TempDir::read(dir.file("copy.dat")), "changed");
    const std::string other = dir.file("other");
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    file.saveAs(APath(windowsPath(other).c_str()), nullptr);
    EXPECT_EQ(vqtest::TempDir::read(other + "/prefs.dat"), "changed") << "a null name is the object's own";
    EXPECT_EQ(file.writesAs, 2);
    EXPECT_EQ(file.path(), APath(folder, "prefs.dat")) << "a copy leaves the object's path";

    BlobFile bare(folder, "", 0);
    EXPECT_EQ(bare.path(), folder);
}

TEST_F(PersistentFiles, TheApplicationFolderFormsLiveInTheUsersFolder)
{
    app->setUserFolder(AString(folder.text()));
    ASettingsFile prefs("prefs.ini", 0);
    EXPECT_EQ(prefs.path(), APath(folder, "prefs.ini"));
    struct Nested : APersistentFile
    {
        Nested() : APersistentFile("notes.dat", "Notes\\2026", 1, 0) {}
    };
    Nested notes;
    EXPECT_EQ(notes.path(), APath(APath(folder, "Notes\\2026"), "notes.dat"));
    EXPECT_TRUE(APath(folder, "Notes\\2026").isDirectory()) << "the subfolder is made";
    prefs.set(7, 8);
    prefs.save();
    EXPECT_EQ(vqtest::TempDir::read(dir.file("prefs.ini")), "1\n7\n8\n0\n");
    app->setUserFolder(AString());
}

// A save writes beside the old file: a failed write leaves the old file whole and no
// stray file behind.
TEST_F(PersistentFiles, AFailedSaveKeepsTheOldFile)
{
    BlobFile file(folder, "keep.dat", 1);
    file.contents = "first version\n";
    file.save();
    const std::string saved = vqtest::TempDir::read(dir.file("keep.dat"));
    file.contents = "second version\n";
    file.failWrite = true;
    EXPECT_THROW(file.save(), AError);
    setCurrentError(nullptr);
    EXPECT_EQ(vqtest::TempDir::read(dir.file("keep.dat")), saved);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"keep.dat"});
    file.failWrite = false;
    file.save();
    BlobFile again(folder, "keep.dat", 1);
    again.load();
    EXPECT_EQ(again.contents, "second version\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"keep.dat"});
}

// A save that fails is told by the file's name and its cause: a folder standing in the
// file's place is named as such, a name the system cannot hold (200 accented letters are
// 200 bytes here, 400 in the system's names) as too long, and only a full disk is told to
// want room.
TEST_F(PersistentFiles, AFailedSaveIsToldByItsFileAndItsCause)
{
    enum Kind { kFolder, kFull, kLongName };
    const std::string accented = std::string(200, '\xE9') + ".dat";
    struct Case
    {
        std::string name;
        Kind kind;
        const char* cause;
    } cases[] = {
        {"dossier.dat", kFolder, "un dossier porte son nom et ne peut pas \xEAtre remplac\xE9"},
        {"plein.dat", kFull, "le disque est plein"},
        {accented, kLongName, "son nom est trop long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 12));
        BlobFile file(folder, c.name.c_str(), 0);
        file.contents = "what the person did\n";
        if (c.kind == kFolder)
            ASSERT_EQ(mkdir(dir.file(c.name).c_str(), 0700), 0);
        vqtest::resetDisplayRecords();
        {
            vqtest::FileSizeLimit full(c.kind == kFull ? 0 : RLIM_INFINITY);
            EXPECT_FALSE(file.saveOrTell());
        }
        APersistentFile::tellUnsavedAtQuit();
        std::string told;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            told += box.text + "\n";
        EXPECT_NE(told.find(c.name + " : " + c.cause), std::string::npos) << told;
        EXPECT_EQ(told.find("l'\xE9"
                            "criture a \xE9"
                            "chou\xE9"),
                  std::string::npos)
            << told;
        EXPECT_EQ(told.find("s'il y a alors la place") != std::string::npos, c.kind == kFull) << told;
    }
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"dossier.dat"}) << "a failed save left a file";
}

// The quit lists the files it could not write, but one that a later save of the same quit
// wrote after all (room made meanwhile) is not named: its box would say it lost what it
// kept. One that fails again after that is named again, once.
TEST_F(PersistentFiles, TheQuitNamesOnlyTheFilesItLeftUnwritten)
{
    enum Outcome { kRefused, kSaved, kDeferred };
    struct Case
    {
        const char* what;
        std::vector<Outcome> saves;
        bool named;
    } cases[] = {
        {"refused", {kRefused}, true},
        {"refused, then written", {kRefused, kSaved}, false},
        {"refused, then written before a window", {kRefused, kDeferred}, false},
        {"refused, written, refused again", {kRefused, kSaved, kRefused}, true},
    };
    AApp* const running = gApp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlobFile prefs(folder, "prefs.dat", 0);
        BlobFile other(folder, "other.dat", 0);
        other.contents = "never written\n";
        vqtest::resetDisplayRecords();
        // The application gone: the saves of the objects it leaves are the quit's.
        gApp = nullptr;
        int version = 0;
        for (Outcome outcome : c.saves) {
            prefs.contents = "version " + std::to_string(++version) + "\n";
            vqtest::FileSizeLimit full(outcome == kRefused ? 0 : RLIM_INFINITY);
            ASSERT_TRUE(full.set());
            if (outcome == kDeferred)
                EXPECT_TRUE(prefs.saveOrDefer());
            else
                EXPECT_EQ(prefs.saveOrLog(), outcome == kSaved);
        }
        {
            vqtest::FileSizeLimit full(0);
            ASSERT_TRUE(full.set());
            EXPECT_FALSE(other.saveOrLog());
        }
        APersistentFile::tellUnsavedAtQuit();
        gApp = running;
        const std::vector<vqtest::ShownMessageBox>& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        const std::string& told = boxes[0].text;
        const size_t at = told.find("prefs.dat : ");
        EXPECT_EQ(at != std::string::npos, c.named) << told;
        if (at != std::string::npos)
            EXPECT_EQ(told.find("prefs.dat", at + 1), std::string::npos) << told;
        EXPECT_NE(told.find("other.dat : le disque est plein"), std::string::npos) << told;
        EXPECT_NE(told.find("en quittant :\n"), std::string::npos) << told;
        // What the last save that went through wrote is the file's.
        std::string last;
        for (size_t n = 0; n < c.saves.size(); ++n)
            if (c.saves[n] != kRefused)
                last = "version " + std::to_string(n + 1) + "\n";
        EXPECT_EQ(vqtest::TempDir::read(dir.file("prefs.dat")), last);
        std::remove(dir.file("prefs.dat").c_str());
    }
    EXPECT_TRUE(namesIn(dir.path()).empty()) << "a refused save left a file";
}

int gToParent = -1;
int gFromParent = -1;

// In the child: tells the parent the save is half done, then waits to be killed.
void reportAndWait()
{
    char c = 'h';
    if (write(gToParent, &c, 1) != 1)
        _exit(3);
    for (;;)
        if (::read(gFromParent, &c, 1) <= 0)
            _exit(4);
}

TEST_F(PersistentFiles, AProcessKilledWhileSavingLeavesTheFileWhole)
{
    // Larger than the write cache, so that part of the new file reaches the disk.
    std::string first(100000, '\0');
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<char>('a' + i % 26);
    {
        BlobFile file(folder, "saved.dat", 1);
        file.contents = first;
        file.save();
    }
    int up[2], down[2];
    ASSERT_EQ(pipe(up), 0);
    ASSERT_EQ(pipe(down), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(up[0]);
        close(down[1]);
        gToParent = up[1];
        gFromParent = down[0];
        BlobFile file(folder, "saved.dat", 1);
        file.contents = std::string(150000, 'Z');
        file.midWrite = reportAndWait;
        file.save();
        _exit(5);
    }
    close(up[1]);
    close(down[0]);
    char c = 0;
    ASSERT_EQ(::read(up[0], &c, 1), 1) << "the child reached the middle of its save";
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    close(up[0]);
    close(down[1]);

    BlobFile reader(folder, "saved.dat", 1);
    reader.load();
    EXPECT_EQ(reader.contents.size(), first.size());
    EXPECT_TRUE(reader.contents == first) << "the file is the last complete save";

    // The killed save's file outlives it only until the next save.
    EXPECT_EQ(namesIn(dir.path()).size(), 2u);
    BlobFile next(folder, "saved.dat", 1);
    next.contents = "after\n";
    next.save();
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"saved.dat"});
    BlobFile last(folder, "saved.dat", 1);
    last.load();
    EXPECT_EQ(last.contents, "after\n");
}

// The writers that replace a file whole, each saving the tag into "target.ini".
enum class Writer { Bytes, KeyEntry, Plain, Scrambled };

const char* nameOf(Writer w)
{
    switch (w) {
    case Writer::Bytes:
        return "bytes";
    case Writer::KeyEntry:
        return "key entry";
    case Writer::Plain:
        return "plain persistent file";
    case Writer::Scrambled:
        return "scrambled persistent file";
    }
    return "?";
}

// Lines enough to pass the file size limit the killed saves run under.
std::string filler()
{
    std::string lines;
    for (int i = 0; i < 2000; ++i)
        lines += "ligne" + std::to_string(i) + "=remplissage\r\n";
    return lines;
}

void saveWith(Writer w, const APath& folder, const std::string& linuxFile, const char* tag)
{
    switch (w) {
    case Writer::Bytes:
        ASSERT_TRUE(VqReplaceFileAtomically(linuxFile, std::string("cle=") + tag + "\r\n" + filler()));
        break;
    case Writer::KeyEntry: {
        char work[300];
        ASSERT_TRUE(SetKeyTofileByPath(windowsPath(linuxFile).c_str(), 0, "cle", tag, work));
        break;
    }
    case Writer::Plain:
    case Writer::Scrambled: {
        BlobFile file(folder, "target.ini", w == Writer::Scrambled ? 1 : 0);
        file.contents = std::string("cle=") + tag + "\r\n" + filler();
        file.save();
        break;
    }
    }
}

// What the file holds under "cle", read as the writer reads it.
std::string tagIn(Writer w, const APath& folder, const std::string& linuxFile)
{
    std::string text;
    if (w == Writer::Scrambled) {
        BlobFile file(folder, "target.ini", 1);
        file.load();
        text = file.contents;
    } else {
        text = vqtest::TempDir::read(linuxFile);
    }
    const size_t end = text.find("\r\n");
    return text.rfind("cle=", 0) == 0 && end != std::string::npos ? text.substr(4, end - 4) : "";
}

mode_t modeOf(const std::string& linuxFile)
{
    struct stat st = {};
    return stat(linuxFile.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A save stopped half-way (here by the file size limit, which ends the writer with
// SIGXFSZ) leaves the file as it was and its own new file beside it, owner-only; the next
// save, by whichever writer, takes that file away and keeps the target's mode.
TEST_F(PersistentFiles, AKilledSavesFileGoesWithTheNextSaveOfAnyWriter)
{
    struct Case
    {
        Writer killed;
        Writer next;
    };
    const Case cases[] = {
        {Writer::Bytes, Writer::KeyEntry},    {Writer::KeyEntry, Writer::Plain},
        {Writer::Plain, Writer::Scrambled},   {Writer::Scrambled, Writer::Bytes},
        {Writer::KeyEntry, Writer::KeyEntry}, {Writer::Scrambled, Writer::Scrambled},
    };
    const std::string file = dir.file("target.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.killed)) + " killed, then " + nameOf(c.next));
        const std::string before = "cle=avant\r\n" + filler();
        dir.write("target.ini", before);
        ASSERT_EQ(chmod(file.c_str(), 0640), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const struct rlimit none = {0, 0}, small = {4096, 4096};
            setrlimit(RLIMIT_CORE, &none);
            setrlimit(RLIMIT_FSIZE, &small);
            signal(SIGXFSZ, SIG_DFL);
            try {
                saveWith(c.killed, folder, file, "tue");
            } catch (...) {
                _exit(4);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        EXPECT_EQ(vqtest::TempDir::read(file), before);
        const std::vector<std::string> names = namesIn(dir.path());
        ASSERT_EQ(names.size(), 2u);
        ASSERT_EQ(names[1].rfind("target.ini.~vq", 0), 0u) << names[1];
        EXPECT_EQ(modeOf(dir.file(names[1])), 0600u) << "owner-only while it is written";

        saveWith(c.next, folder, file, "apres");
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"target.ini"});
        EXPECT_EQ(tagIn(c.next, folder, file), "apres");
        EXPECT_EQ(modeOf(file), 0640u);
        std::remove(file.c_str());
    }
}

// A new file is the owner's alone, whatever the process's umask; an existing one keeps its mode.
TEST_F(PersistentFiles, ANewFileIsOwnerOnlyAndAnOldOneKeepsItsMode)
{
    const mode_t mask = umask(022);
    for (Writer w : {Writer::Plain, Writer::Scrambled}) {
        SCOPED_TRACE(nameOf(w));
        const std::string file = dir.file("target.ini");
        saveWith(w, folder, file, "neuf");
        EXPECT_EQ(modeOf(file), 0600u);
        ASSERT_EQ(chmod(file.c_str(), 0604), 0);
        saveWith(w, folder, file, "encore");
        EXPECT_EQ(modeOf(file), 0604u);
        EXPECT_EQ(tagIn(w, folder, file), "encore");
        std::remove(file.c_str());
    }
    umask(mask);
}

// ---- Settings files --------------------------------------------------------------------

class SettingsFiles : public PersistentFiles
{
protected:
    std::string saved(ASettingsFile& file, const char* name)
    {
        file.save();
        return vqtest::TempDir::read(dir.file(name));
    }
};

TEST_F(SettingsFiles, TablesAreWrittenInKeyOrderAndReadBack)
{
    ASettingsFile empty(folder, "empty.ini", 0);
    empty.load();
    EXPECT_EQ(saved(empty, "empty.ini"), "0\n0\n");
    ASSERT_EQ(empty.fTexts.count(), 0);
    empty.set(1001, 2002);
    empty.set(-5, 7);
    EXPECT_EQ(saved(empty, "empty.ini"), "2\n-5\n7\n1001\n2002\n0\n");

    ASettingsFile file(folder, "prefs.ini", 0);
    file.set(1001, 2002);
    file.set(-5, 7);
    file.setDefault(-5, 99);
    file.setDefault(3, 4);
    EXPECT_EQ(file.get(-5), 7) << "a default leaves a value present";
    EXPECT_EQ(file.get(42), 0);
    file.fTexts.setText(2, "Arial");
    file.fTexts.setText(-1, "deux\nlignes\r\n");
    file.fTexts.setText(2, "Times New Roman");
    EXPECT_EQ(file.fTexts.getText(77).length(), 0u);
    EXPECT_EQ(file.fTexts.count(), 2) << "an absent text is not added";
    EXPECT_EQ(saved(file, "prefs.ini"),
              "4\n-5\n7\n3\n4\n42\n0\n1001\n2002\n2\n-1\ndeux\x01lignes\x02\x01\n2\nTimes New Roman\n");

    ASettingsFile back(folder, "prefs.ini", 0);
    back.load();
    EXPECT_EQ(back.count(), 4);
    EXPECT_EQ(back.get(1001), 2002);
    EXPECT_EQ(back.get(-5), 7);
    EXPECT_STREQ(back.fTexts.getText(-1).text(), "deux\nlignes\r\n");
    EXPECT_STREQ(back.fTexts.getText(2).text(), "Times New Roman");

    ALongSettings copy(back);
    copy.set(1001, 1);
    EXPECT_EQ(back.get(1001), 2002) << "a copy is a table of its own";

    back.saveAs(folder, "copy.ini");
    EXPECT_EQ(vqtest::TempDir::read(dir.file("copy.ini")), vqtest::TempDir::read(dir.file("prefs.ini")));
}

// Damaged counts: the entries present are read and nothing is invented.
TEST_F(SettingsFiles, DamagedCountsReadOnlyWhatIsThere)
{
    struct Case
    {
        const char* what;
        const char* file;
        int32_t numbers;
        int32_t texts;
        int32_t value; // under key 1
    };
    const Case cases[] = {
        {"a count past 65536", "65537\n1\n10\n", 1, 0, 10},
        {"a negative count", "-3\n-2\n", 0, 0, 0},
        {"a count beyond the lines present", "5\n1\n10\n2\n20\n", 2, 0, 10},
        {"a text count beyond the lines present", "1\n1\n10\n9\n4\nquatre\n", 1, 1, 10},
        {"non-numeric lines", "x\ny\n", 0, 0, 0},
        {"a key line that is no number", "1\nk\n10\n0\n", 1, 0, 0},
        {"a value line missing at the end", "1\n1", 1, 0, 0},
        {"huge numbers are held to 32 bits", "1\n1\n99999999999\n0\n", 1, 0, INT32_MAX},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "damaged" + std::to_string(n++) + ".ini";
        dir.write(name, c.file);
        ASettingsFile file(folder, name.c_str(), 0);
        file.load();
        EXPECT_EQ(file.count(), c.numbers) << c.what;
        EXPECT_EQ(file.fTexts.count(), c.texts) << c.what;
        EXPECT_EQ(file.get(1), c.value) << c.what;
    }
    // Missing pairs are not stored under key 0: a real setting there keeps its value.
    dir.write("key0.ini", "4\n0\n7\n1\n10\n");
    ASettingsFile file(folder, "key0.ini", 0);
    file.load();
    EXPECT_EQ(file.count(), 2);
    EXPECT_EQ(file.get(0), 7);
}

// A disk that fails one read of a scrambled settings file, whichever read it is (of the file
// whole, of its first byte, of its lines): the file is never read as a plain one nor cut
// short. Held as unread, its save leaves it whole; once the disk answers, it reads as it was
// written. A failed read of its first byte had it read plain, and the next save wrote it
// plain with what that reading made of it; a failed read of its lines had it read short.
TEST_F(SettingsFiles, AReadThatFailsOnceNeverReadsAScrambledFileAsAnother)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    // Settings files scrambled, as the reader's preferences are.
    const auto scrambled = [&](ASettingsFile& file) {
        file.fCoding = 1;
        file.load();
    };
    const auto write = [&] {
        ASettingsFile file(folder, "prefs.ini", 0);
        scrambled(file);
        file.set(1001, 2002);
        file.set(-5, 7);
        file.fTexts.setText(2, "Times New Roman");
        file.save();
        return vqtest::TempDir::read(dir.file("prefs.ini"));
    };
    const std::string stored = write();
    ASSERT_EQ(stored.find("Times"), std::string::npos) << "stored scrambled";
    vqtest::TempDir counts;
    const std::string counter = counts.file("reads");
    long failed = 0;
    for (long nth = 1; nth < 64; ++nth) {
        SCOPED_TRACE(nth);
        vqtest::failOneRead(dir.path(), "prefs.ini", nth, counter);
        ASettingsFile file(folder, "prefs.ini", 0);
        scrambled(file);
        const long reads = vqtest::readsCounted(counter);
        file.set(3, 4);
        const bool saved = file.saveOrDefer();
        vqtest::stopFailingReads();
        if (reads < nth) {
            EXPECT_TRUE(saved) << "every read of a load has failed once";
            break;
        }
        ++failed;
        const std::string raw = vqtest::TempDir::read(dir.file("prefs.ini"));
        if (!saved)
            EXPECT_EQ(raw, stored) << "an unread file is left whole";
        EXPECT_EQ(raw.find("Times"), std::string::npos) << "written plain";
        ASettingsFile back(folder, "prefs.ini", 0);
        scrambled(back);
        EXPECT_EQ(back.fCoding, 1);
        EXPECT_EQ(back.get(1001), 2002);
        EXPECT_EQ(back.get(-5), 7);
        EXPECT_EQ(back.get(3), saved ? 4 : 0);
        EXPECT_STREQ(back.fTexts.getText(2).text(), "Times New Roman");
        EXPECT_EQ(write(), stored);
    }
    EXPECT_GE(failed, 3) << "the file whole, its first byte and its lines";
}

// ---- The string map --------------------------------------------------------------------

class StringMaps : public PersistentFiles
{
protected:
    std::string written(AStringMap& map)
    {
        const std::string path = dir.file("map.txt");
        AFile file(AFileSpec(APath(windowsPath(path).c_str()), 1, nullptr, 0), "w+");
        map.write(file);
        file.close();
        return vqtest::TempDir::read(path);
    }
    void readBack(AStringMap& map, const std::string& text)
    {
        const std::string path = dir.write("in.txt", text);
        AFile file(AFileSpec(APath(windowsPath(path).c_str()), 1, nullptr, 0), "rb");
        map.read(file);
    }
};

TEST_F(StringMaps, EntriesAreKeptInIndexOrder)
{
    AStringMap map;
    map.set(5, "b");
    map.set(0, "a");
    EXPECT_EQ(map.count(), 2);
    EXPECT_STREQ(map.getNth(1).text(), "b");
    EXPECT_EQ(map.indexOfNth(1), 5);
    EXPECT_EQ(map.indexOfNth(2), -1);
    EXPECT_EQ(map.indexOfNth(-1), -1);
    EXPECT_EQ(map.get(3).length(), 0u);
    EXPECT_EQ(written(map), "2\n1\na\n6\nb\n");

    map.set(2, nullptr);
    EXPECT_EQ(map.count(), 3) << "a null entry is present";
    EXPECT_EQ(map.indexOfNth(1), 2);
    EXPECT_EQ(map.get(2).length(), 0u);
    map.remove(2);
    EXPECT_EQ(map.count(), 2);

    const auto& same = map;
    map = same;
    EXPECT_EQ(map.count(), 2) << "assigning a map to itself changes nothing";
    AStringMap copy;
    copy.set(9, "gone");
    copy = map;
    EXPECT_EQ(written(copy), "2\n1\na\n6\nb\n");
    map.clear();
    EXPECT_EQ(map.count(), 0);
    EXPECT_STREQ(copy.get(5).text(), "b");
}

TEST_F(StringMaps, EveryTextComesBackAsWritten)
{
    const char* texts[] = {
        "x\r\ny", "\x01 held", "two\x02\x01", "\x03\x01\x03", "end\x03", "", "caf\xE9\n", "\n\n\n",
    };
    AStringMap map;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(texts)); ++i)
        map.set(i * 3, texts[i]);
    const std::string out = written(map);
    EXPECT_EQ(out.substr(0, 13), "8\n1\nx\x02\x01y\n4\n\x03\x01")
        << "a line mark of the text itself is escaped";
    AStringMap back;
    readBack(back, out);
    ASSERT_EQ(back.count(), map.count());
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(texts)); ++i)
        EXPECT_STREQ(back.get(i * 3).text(), texts[i]) << i;
}

TEST_F(StringMaps, DamagedTextFormsEndAtTheEndOfTheFile)
{
    struct Case
    {
        const char* what;
        const char* file;
        int32_t count;
        int32_t firstIndex;
        const char* firstText;
    };
    const Case cases[] = {
        {"a count far beyond the lines", "2000000000\n3\nc\n", 1, 2, "c"},
        {"a negative count", "-1\n3\nc\n", 0, -1, ""},
        {"a key that is no number", "1\nabc\nt\n", 1, -1, "t"},
        {"an older line mark for a line feed", "1\n1\na\x01z\n", 1, 0, "a\nz"},
        {"the lowest key", "1\n-2147483648\nlow\n", 1, INT32_MAX, "low"},
    };
    for (const Case& c : cases) {
        AStringMap map;
        map.set(7, "stale");
        readBack(map, c.file);
        EXPECT_EQ(map.count(), c.count) << c.what;
        EXPECT_EQ(map.indexOfNth(0), c.firstIndex) << c.what;
        EXPECT_STREQ(map.getNth(0).text(), c.firstText) << c.what;
    }
}

TEST(DeleteAndNull, FreesAndClearsOnlyWhatIsHeld)
{
    void* block = memAlloc(16);
    deleteAndNull(&block);
    EXPECT_EQ(block, nullptr);
    deleteAndNull(&block);
    EXPECT_EQ(block, nullptr);
    deleteAndNull(nullptr);
}

} // namespace
