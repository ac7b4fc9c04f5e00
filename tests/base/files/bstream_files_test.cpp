// File specs, files, memory streams, the log file stream, the decompressor and the path
// log.
#include "base/errors/pathlog.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile_ops.h"
#include "base/text/charfilter.h"
#include "support/capture.h"
#include "support/isolated_home.h"
#include "tools/encoders/encoders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstring>

namespace {

// Gives each test a private home folder and hooks that let errors through as exceptions. Files are
// prepared by host path, while the code under test is given Windows paths, so win() translates
// between the two.
class Files : public ::testing::Test
{
protected:
    std::string win(const std::string& name) const
    {
        return vqtest::windowsPath(fHome.dir().path()) + "\\" + name;
    }
    // Passing nullptr as cache gives a spec for unbuffered access, which the tests use to compare
    // both ways of reading or to write without a cache.
    AFileSpec spec(const std::string& name, const ACacheParams* cache = &kDefaultCache)
    {
        return AFileSpec(APath(win(name).c_str()), 1, cache, 0);
    }

    vqtest::IsolatedHome fHome;
    basetest::TestHooks fHooks{true};
};

TEST_F(Files, ReadLineGivesWholeLinesWithoutTheirEnds)
{
    // Long enough that a reader working in smaller pieces has to join them; the line must come
    // back whole.
    std::string longLine(5000, 'x');
    fHome.dir().write("l.txt", "abc\r\nde\n\n" + longLine + "\nlast");
    // Cached and uncached reading must give identical lines and end marks.
    for (const ACacheParams* cache : {&kDefaultCache, static_cast<const ACacheParams*>(nullptr)}) {
        AFile f(spec("l.txt", cache), "rb");
        short end = 0;
        EXPECT_STREQ(f.readLine(&end).text(), "abc");
        EXPECT_STREQ(f.readLine(&end).text(), "de");
        EXPECT_STREQ(f.readLine(&end).text(), "");
        EXPECT_EQ(end, 0) << "an empty line is no end";
        EXPECT_EQ(std::string(f.readLine(&end).text()), longLine);
        // The final line has no line end, yet it is still a line and leaves end at 0. The end is
        // reported by the read after it, with an empty text and 1.
        EXPECT_STREQ(f.readLine(&end).text(), "last");
        EXPECT_EQ(end, 0);
        EXPECT_STREQ(f.readLine(&end).text(), "");
        EXPECT_EQ(end, 1);
    }
}

TEST_F(Files, DataFileSpecsShareTheirOpenFile)
{
    fHome.dir().write("d.txt", "ABC");
    AFile f(spec("d.txt"), "rb");
    int16_t before = f.file()->fRefCount;
    ADataFileSpec shared(f, ARange{1, 3}, 0, gNoTextFilter);
    EXPECT_EQ(f.file()->fRefCount, before + 1);
    EXPECT_EQ(shared.fBegin, 1);
    EXPECT_EQ(shared.fEnd, 3);
    // The spec refers to the file that f already has open, so opening it again must not add a
    // reference.
    EXPECT_EQ(f.openDataFile(shared, "rb"), 0);
    EXPECT_EQ(f.file()->fRefCount, before + 1) << "the same file: no second reference";

    // The spec's filter is applied to the file, which reads through it.
    unsigned char lower[256];
    // Maps capitals to small letters and leaves other bytes alone: 'A' is 65 and becomes 97, which
    // is 'a'.
    for (int i = 0; i < 256; ++i)
        lower[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    CharFilter* filter = buildFilterFromBytes(lower);
    ATextFilter textFilter(filter);
    // The local reference is given up at once although the filter is used for reading further
    // down, so textFilter has to hold one of its own.
    releaseFilter(filter);
    ADataFileSpec filtered(f, kWholeFileRange, 0, textFilter);
    EXPECT_EQ(f.openDataFile(filtered, "rb"), 0);
    char buf[4] = {};
    // Three bytes fill all but the last place of the zeroed buffer, which keeps it a valid string.
    // "ABC" arrives as "abc" because the open file now reads through the filter.
    f.file()->fOps->read(f.file(), buf, 3);
    EXPECT_STREQ(buf, "abc");

    ADataFileSpec copy(filtered);
    EXPECT_EQ(copy.fOpenFile, f.file());
    ADataFileSpec assigned;
    assigned = copy;
    EXPECT_EQ(assigned.fOpenFile, f.file());
    // Four specs each hold a reference beside the starting count: shared, filtered, copy and
    // assigned. Copying and assigning must both add one.
    EXPECT_EQ(f.file()->fRefCount, before + 4);
}

TEST_F(Files, ATemporaryDataFileGoesWithItsLastHolder)
{
    std::string lp = fHome.dir().write("t.tmp", "temporary");
    {
        ADataFileSpec temp(spec("t.tmp"), kWholeFileRange, 1, gNoTextFilter);
        AFile a(temp, "rb");
        // Two specs now refer to the temporary file, so closing a must not remove it. It goes when
        // both are destroyed at the end of the block.
        ADataFileSpec holder(a, kWholeFileRange, 1, gNoTextFilter);
        a.close();
        EXPECT_EQ(access(lp.c_str(), F_OK), 0) << "the spec still holds it";
    }
    EXPECT_NE(access(lp.c_str(), F_OK), 0);
}

TEST_F(Files, ClosedFilesAnswerQuietly)
{
    // An AFile that was never opened still has to answer: a null-file error code, an empty spec,
    // and a close that does nothing harmful.
    AFile f;
    EXPECT_EQ(f.lastError(), JQF_ERRNULL);
    EXPECT_TRUE(f.fileSpec().isEmpty());
    f.close();
    fHome.dir().write("c.txt", "copy me");
    AFile src(spec("c.txt"), "rb");
    AFile dst(spec("c2.txt", nullptr), "wb");
    EXPECT_EQ(src.copyTo(dst), 0);
    // Closed before the result is read back by host path, so that nothing written is still held in
    // memory.
    dst.close();
    EXPECT_EQ(vqtest::TempDir::read(fHome.dir().file("c2.txt")), "copy me");
    EXPECT_STREQ(spec("c.txt").getFolder().path().text(), vqtest::windowsPath(fHome.dir().path()).c_str());
}

// A memory file takes what a file opened "w+" takes, byte for byte: lines ended by LF
// alone, bytes as they are, a write after a seek back over what was there, no seek past its
// end; it reads nothing.
TEST_F(Files, AMemoryFileHoldsTheBytesAFileWouldGet)
{
    // The same steps run on a disk file and on a memory file, so each return value is checked for
    // both and the final bytes can be compared.
    const auto writeInto = [](AFile& f) {
        JQF_File* file = f.file();
        EXPECT_EQ(JQF_PutLine("NOTES:13.0:13", file), 14);
        EXPECT_EQ(JQF_PutLine("", file), 1);
        EXPECT_EQ(jqfWrite(file, "\xe9\x01\x02\r\n", 5), 5);
        EXPECT_EQ(file->fOps->putChar('z', file), 'z');
        EXPECT_EQ(file->fOps->tell(file), 21);
        // Offset 6 is just after "NOTES:", so "AB" replaces "13" without changing the length.
        EXPECT_TRUE(jqfSeek(file, 6, 0));
        EXPECT_EQ(file->fOps->putString("AB", file), 2);
        EXPECT_TRUE(jqfSeek(file, 21, 0));
        EXPECT_EQ(file->fOps->putString("fin", file), 3);
        // No move past the end, nor before the start; the position stays where it was.
        EXPECT_FALSE(jqfSeek(file, 25, 0));
        EXPECT_FALSE(jqfSeek(file, -25, 1));
        EXPECT_EQ(file->fOps->putString("!", file), 1);
    };
    {
        AFile onDisk(spec("w.txt"), "w+");
        writeInto(onDisk);
        // The disk file must be complete before its bytes are compared with those in memory.
        onDisk.close();
    }
    AMemoryFile memory;
    writeInto(memory);
    EXPECT_EQ(memory.bytes(), vqtest::TempDir::read(fHome.dir().file("w.txt")));
    EXPECT_EQ(memory.bytes(), std::string("NOTES:AB.0:13\n\n\xe9\x01\x02\r\nzfin!"));
    char byte = 0;
    EXPECT_EQ(jqfRead(memory.file(), &byte, 1), -1);
}

TEST(MemStream, NumbersTextsAndBounds)
{
    basetest::TestHooks hooks(true);
    basetest::ErrorStreamCapture capture;
    char bytes[] = {1, 2, 'a', 'b', 0, 'c'};
    AMemStream s(bytes, sizeof bytes);
    // The bytes 1 and 2 read as 1 + 2 * 256 = 513 in order 2, and as 1 * 256 + 2 = 258 in order 1.
    s.setByteOrder(2);
    EXPECT_EQ(s.readShort(), 513) << "this machine's order";
    s.seek(0);
    s.setByteOrder(1);
    EXPECT_EQ(s.readShort(), 258) << "swapped";
    AString text;
    // A length of -1 reads up to the terminating zero and steps over it: from offset 2, two
    // letters and the zero lead to 5. With a length of 1, no terminator is needed.
    s.readString(&text, -1);
    EXPECT_STREQ(text.text(), "ab");
    EXPECT_EQ(s.tell(), 5);
    s.readString(&text, 1);
    EXPECT_STREQ(text.text(), "c");

    // The cursor at 4 does not fit a block of 3 bytes, so it is pulled back to 3. Growing the
    // block again does not return it to 4.
    s.seek(4);
    s.setBuffer(bytes, 3);
    EXPECT_EQ(s.tell(), 3) << "a smaller block moves the cursor to its end";
    s.setBuffer(bytes, 6);
    EXPECT_EQ(s.tell(), 3) << "the offset is kept when it fits";
    EXPECT_ANY_THROW(s.seek(7));
    // The offset equal to the size is a valid position, but there is no byte left to write there.
    s.seek(6);
    EXPECT_ANY_THROW(s.putByte('x')) << "the base stream cannot grow";
    s.seek(2);
    s.write("XY", 2);
    // The text is found in the caller's array, so the stream works directly on that memory, which
    // must outlive it.
    EXPECT_EQ(std::string(bytes + 2, 2), "XY");
}

TEST_F(Files, TheLogStreamWritesByLevelAndReopensForAppending)
{
    std::string path = win("vq.log");
    AFileSpec logSpec(APath(path.c_str()), 1, nullptr, 0);
    auto* log = new AFileTraceStream(logSpec);
    setErrorStream(log);
    int32_t level = traceSetLevel(3);
    // A pointer is written as eight capital hex digits, padded with zeros: 255 gives 000000FF.
    errorStream(3) << "three " << 3 << " " << static_cast<const void*>(reinterpret_cast<void*>(255)) << "\n";
    errorStream(4) << "four\n";
    // Level 0 is written to the stream, although tracePrintf drops lines of that level.
    errorStream(0) << "zero\n";
    // Installing the log stream also made its file the output of tracePrintf, so both kinds of
    // line land in one file in the order they were written.
    tracePrintf(2, "#printer %d\n", 2);
    log->reopen();
    EXPECT_EQ(log->isNull(), 0);
    errorStream(1) << "after reopen\n";
    tracePrintf(1, "#printer again\n");
    // Flushing closes the file as well: the stream then counts as null and drops what it is given
    // until it is reopened.
    log->flush();
    EXPECT_EQ(log->isNull(), 1);
    errorStream(1) << "dropped\n";
    tracePrintf(1, "#not to a closed file\n"); // the printer was detached: no write to freed memory
    std::string text = vqtest::TempDir::read(fHome.dir().file("vq.log"));
    EXPECT_EQ(text, "three 3 000000FF\nzero\n#printer 2\nafter reopen\n#printer again\n");
    traceSetLevel(level);
    // Uninstalled before it is deleted, so the error stream does not refer to it during
    // destruction.
    setErrorStream(nullptr);
    delete log;
}

TEST_F(Files, TheDecompressorDeliversPieceByPiece)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "texte " + std::to_string(i) + " ";
    std::vector<uint8_t> packed =
        vqenc::encodeLzss(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    fHome.dir().write("p.bin", std::string("HEADER") + std::string(packed.begin(), packed.end()));
    AFile input(spec("p.bin"), "rb");
    // Skips the 6 bytes of "HEADER": the decompressor reads from the file's current position, not
    // from its start.
    input.file()->fOps->seek(input.file(), 6, 0);
    ADecompressor d(CODEC_LZSS);
    d.setInput(&input, static_cast<int32_t>(packed.size()), static_cast<int32_t>(text.size()));
    std::string out;
    char buf[1000];
    int calls = 0;
    for (;;) {
        // The size goes in as the room in the buffer and comes back as the number of bytes
        // delivered, so it must be set again before each call.
        int32_t size = sizeof buf;
        ASSERT_EQ(d.read(buf, &size), 0);
        out.append(buf, static_cast<size_t>(size));
        ++calls;
        if (!d.fPending)
            break;
    }
    EXPECT_EQ(out, text);
    // Rounded up to whole buffers: the text has 4890 characters, so five calls are needed, the
    // last one delivering 890.
    EXPECT_EQ(calls, static_cast<int>((text.size() + 999) / 1000));

    std::string damaged(40, '\xFF');
    fHome.dir().write("bad.bin", damaged);
    AFile bad(spec("bad.bin"), "rb");
    ADecompressor lzw(CODEC_LZW);
    // Forty bytes of 0xFF do not decode to the promised 1000 bytes. The failure comes back as a
    // result code, although the hooks would let an exception through.
    lzw.setInput(&bad, 40, 1000);
    int32_t size = sizeof buf;
    EXPECT_EQ(lzw.read(buf, &size), CODEC_DAMAGED);
}

// An APathLog stands for one run of the program: constructing it is the start, which cleans up
// after earlier runs, and destroying it leaves its list on disk for the next.
class PathLog : public ::testing::Test
{
protected:
    std::string privateFile(const std::string& name, const std::string& bytes)
    {
        return fHome.dir().write("state/vastoria/" + name, bytes);
    }
    // Reads vqfiles.txt by name, whichever file a given APathLog is actually writing to.
    std::string logText() { return vqtest::TempDir::read(fHome.privateFolder() + "/vqfiles.txt"); }

    vqtest::IsolatedHome fHome;
};

TEST_F(PathLog, TheNextStartDeletesWhatWasListed)
{
    std::string page = privateFile("page.htm", "p");
    std::string media = privateFile("media/m.jpg", "m");
    std::string kept = privateFile("kept.htm", "k");
    {
        APathLog log("vqfiles.txt");
        log.add(vqtest::windowsPath(page).c_str());
        EXPECT_EQ(logText(), vqtest::windowsPath(page) + "\n") << "on the disk at once";
        log.add(vqtest::windowsPath(media).c_str());
        // This file is not created, so the next start must get past a listed path that no longer
        // exists and go on with the list.
        log.add((vqtest::windowsPath(fHome.privateFolder()) + "\\gone.htm").c_str());
        log.add("Z:\\ends\\with/");
        log.add("C:");
        log.add("");
    }
    EXPECT_EQ(logText(), vqtest::windowsPath(page) + "\n" + vqtest::windowsPath(media) + "\n" +
                             vqtest::windowsPath(fHome.privateFolder()) + "\\gone.htm\n")
        << "names ending in / or : are never written";
    // An empty line ends the list: what follows it is kept.
    privateFile("vqfiles.txt", logText() + "\n" + vqtest::windowsPath(kept) + "\n");
    APathLog next("vqfiles.txt");
    EXPECT_NE(access(page.c_str(), F_OK), 0);
    EXPECT_NE(access(media.c_str(), F_OK), 0);
    EXPECT_EQ(access(kept.c_str(), F_OK), 0);
    EXPECT_EQ(logText(), "") << "the log starts empty";
}

TEST_F(PathLog, TheNextStartDeletesTheTemporaryFilesAnEarlierRunLeft)
{
    // A run stopped before it released its temporary files (the "JQ" files, the search
    // engine's "LO" list file, the document base's article text and online replies); a list
    // file its holder keeps locked is a running engine's, and the application's lists ("lo")
    // may be this run's.
    const std::string left[] = {privateFile("JQ1A2B.TMP", ""),   privateFile("JQ7.TMP", "x"),
                                privateFile("JQ7.qsv", "w"),     privateFile("LO12.TMP", "l"),
                                privateFile("jqd1842.TMP", "t"), privateFile("jqs5.TMP", "s"),
                                privateFile("jqr1A.TMP", "r")};
    const std::string held = privateFile("LO3F.TMP", "h");
    // Each name misses in one respect: JQ9.TMP is a folder, vqlo.TMP has its "lo" in the wrong
    // place, JQ1.sav has another extension, and lo6B47.TMP differs from the LO files by case
    // alone.
    const std::string kept[] = {privateFile("vq.log", "log"),      held,
                                privateFile("JQ9.TMP/inner", "d"), privateFile("vqlo.TMP", "v"),
                                privateFile("JQ1.sav", "s"),       privateFile("lo6B47.TMP", "l")};
    // Opened for writing too, since a write lock needs a descriptor that can write.
    const int holder = open(held.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // The empty braces zero the remaining fields. A length of 0 locks to the end of the file
    // however far it reaches, and this kind of lock requires a process id of 0.
    struct flock whole
    {
    };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // An open file description lock belongs to the open file, not to the process, so it conflicts
    // with the log's own attempt within this same process. An ordinary fcntl lock would not.
    ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &whole), 0);
    APathLog log("vqfiles.txt");
    // Closing gives up the lock, so it has to wait until the log has done its clean-up.
    close(holder);
    for (const std::string& path : left)
        EXPECT_NE(access(path.c_str(), F_OK), 0) << path;
    for (const std::string& path : kept)
        EXPECT_EQ(access(path.c_str(), F_OK), 0) << path;
}

// A reader run in a child process: it lists a file, then waits until it is killed.
class OtherReader
{
public:
    // Returns once the child has listed the path or failed. The child writes one byte down a pipe
    // after adding it, and the parent waits for that byte; fRunning stays false if the pipe, the
    // fork or the child fails.
    explicit OtherReader(const std::string& listed)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        fPid = fork();
        if (fPid == 0) {
            close(ready[0]);
            APathLog log("vqfiles.txt");
            log.add(vqtest::windowsPath(listed).c_str());
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1)
                _exit(2);
            // The child stays here with its log open until it is killed, so the log's destructor
            // does not run, as with a program that is stopped abruptly.
            for (;;)
                pause();
        }
        // The parent must close its own writing end first; otherwise the read below would wait
        // forever if the child died without sending its byte.
        close(ready[1]);
        char byte = 0;
        fRunning = fPid > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~OtherReader() { kill(); }
    // A copy would hold the same process id and kill it a second time.
    OtherReader(const OtherReader&) = delete;
    OtherReader& operator=(const OtherReader&) = delete;

    void kill()
    {
        // Makes a second call harmless, as when the destructor follows an explicit kill(). It also
        // keeps -1 from reaching ::kill, where it means every process that may be signalled.
        if (fPid <= 0)
            return;
        ::kill(fPid, SIGKILL);
        int status = 0;
        // Waits until the process is really gone, so whatever it held open or locked is released
        // before the next log starts.
        waitpid(fPid, &status, 0);
        fPid = -1;
    }

    pid_t fPid = -1;
    bool fRunning = false;
};

TEST_F(PathLog, AStartLeavesARunningReadersFilesAndRemovesAKilledOnes)
{
    const std::string theirs = privateFile("theirs.htm", "t");
    const std::string mine = privateFile("mine.htm", "m");
    OtherReader other(theirs);
    ASSERT_TRUE(other.fRunning);
    // Result words the running reader made after its start, held without a lock.
    const std::string theirTemporary = privateFile("JQ5.TMP", "w");
    {
        APathLog log("vqfiles.txt");
        EXPECT_EQ(access(theirs.c_str(), F_OK), 0) << "listed by a reader still running";
        EXPECT_EQ(access(theirTemporary.c_str(), F_OK), 0) << "a running reader's temporary file";
        EXPECT_NE(std::string(log.fLogPath.text()).find("vqfiles2.txt"), std::string::npos)
            << "a log of its own beside the running reader's: " << log.fLogPath.text();
        log.add(vqtest::windowsPath(mine).c_str());
        // This run wrote to vqfiles2.txt, so the other reader's list still holds its single line.
        EXPECT_EQ(logText(), vqtest::windowsPath(theirs) + "\n") << "the other log is left as it was";
    }
    other.kill();
    // With no reader running, this start works through both lists: theirs from vqfiles.txt and
    // mine from vqfiles2.txt, along with the unlisted temporary file.
    APathLog next("vqfiles.txt");
    for (const std::string& path : {theirs, theirTemporary, mine})
        EXPECT_NE(access(path.c_str(), F_OK), 0) << path;
    EXPECT_NE(std::string(next.fLogPath.text()).find("vqfiles.txt"), std::string::npos)
        << next.fLogPath.text();
    EXPECT_NE(access((fHome.privateFolder() + "/vqfiles2.txt").c_str(), F_OK), 0)
        << "an ended run's log goes";
    EXPECT_EQ(logText(), "");
}

TEST_F(PathLog, OnlyRegularFilesOfThePrivateFolderAreDeleted)
{
    vqtest::TempDir outside;
    std::string victim = outside.write("victim.doc", "precious");
    std::string link = fHome.privateFolder() + "/link.htm";
    // The private folder has to exist before a link can be placed in it.
    VqPrivateFolder();
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    std::string folder = fHome.privateFolder() + "/pages";
    privateFile("pages/p.htm", "p");
    // Four entries that must be refused: a file outside the folder, a link inside it that points
    // outside, a folder, and a path that starts inside but climbs out through "..".
    privateFile("vqfiles.txt", vqtest::windowsPath(victim) + "\n" + vqtest::windowsPath(link) + "\n" +
                                   vqtest::windowsPath(folder) + "\n" +
                                   vqtest::windowsPath(fHome.privateFolder() + "/../../outside.txt") + "\n");
    fHome.dir().write("outside.txt", "mine");
    APathLog log("vqfiles.txt");
    EXPECT_EQ(vqtest::TempDir::read(victim), "precious");
    // access() follows links, so success shows that both the link and the file it points to are
    // still there.
    EXPECT_EQ(access(link.c_str(), F_OK), 0) << "the link itself is left too";
    EXPECT_EQ(access((folder + "/p.htm").c_str(), F_OK), 0);
    EXPECT_EQ(vqtest::TempDir::read(fHome.dir().file("outside.txt")), "mine");
}

} // namespace
