// Open files: modes, the handle budget, reading lines, scrambling, translation, writing,
// and the failures the layer reports.
#include "base/files/std.h"
#include "base/text/charfilter.h"
#include "jqfile_support.h"
#include "platform/kernel/kernel_file.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

using jqftest::FileLayer;

namespace {

// Collects what getLine gives until it returns null. n is the whole buffer with its closing NUL,
// so a piece holds at most n - 1 characters: with n = 5, "abcdefghij\n" comes back as "abcd",
// "efgh", "ij\n". Pieces are copied as C strings, so a NUL in the file would cut one short here.
std::vector<std::string> lines(JQF_File* f, int32_t n)
{
    std::vector<std::string> out;
    std::string buf(static_cast<size_t>(n), '\0');
    while (f->fOps->getLine(buf.data(), n, f))
        out.push_back(buf.c_str());
    return out;
}

TEST_F(FileLayer, ModesDecideWhenTheHandleOpensAndWhatTheFileBecomes)
{
    write("r.dat", "abcdef");
    JQF_File* r = open("r.dat", "rb");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(fContext->fOpenCount, 0) << "a read-only open waits for the first read";
    char buf[4];
    EXPECT_EQ(r->fOps->read(r, buf, 3), 3);
    EXPECT_EQ(fContext->fOpenCount, 1);

    write("w.dat", "old contents");
    JQF_File* w = open("w.dat", "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fContext->fOpenCount, 2) << "a write open opens at once";
    EXPECT_EQ(read("w.dat"), "") << "and empties the file";
    JQF_File* n = open("new.dat", "wb");
    EXPECT_NE(n, nullptr);
    EXPECT_EQ(read("new.dat"), "");

    write("a.dat", "12");
    JQF_File* a = open("a.dat", "ab");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(read("a.dat"), "12") << "append keeps what is there";
    // The seek to the start must have no effect on where an append lands: "34" goes after "12",
    // not over it.
    a->fOps->seek(a, 0, 0);
    EXPECT_EQ(a->fOps->write(a, "34", 2), 2);
    EXPECT_EQ(read("a.dat"), "1234") << "every write lands at the end";
    JQF_File* missing = open("missing.dat", "ab");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(read("missing.dat"), "");

    // Each file must be released before the two counts below can be 0: fOpenCount follows the
    // handles, the list the files themselves, with or without a handle.
    for (JQF_File* f : {r, w, n, a, missing})
        EXPECT_EQ(JQF_ReleaseFile(f), 0);
    EXPECT_EQ(fContext->fOpenCount, 0);
    EXPECT_EQ(fContext->fLists[1].fCount, 0);

    // A refused open gives null and leaves its reason in fLastError. The spec still belongs to the
    // caller, who frees it.
    JQF_FileSpec bad = spec("x.dat", 5);
    EXPECT_EQ(JQF_Open(&bad, "rb"), nullptr);
    EXPECT_EQ(fContext->fLastError, JQF_ERRBADKIND);
    JQF_FreeFileSpec(&bad);
    EXPECT_EQ(JQF_Open(nullptr, "rb"), nullptr);
}

TEST_F(FileLayer, BufferingFollowsTheModeAndTheSpec)
{
    write("b.dat", "data");
    // Mode and count decide together. With the same size of 2048, "r+b" is buffered with a count
    // of 1 but not of 3, while "w+b" and "rb" are buffered with 3. "ab" and "rt" stay direct with
    // that same count.
    struct Case
    {
        const char* mode;
        uint32_t size;
        int16_t count;
        bool buffered;
    } cases[] = {
        {"r+b", 2048, 3, false}, {"w+b", 2048, 3, true}, {"r+b", 2048, 1, true}, {"rb", 2048, 3, true},
        {"ab", 2048, 3, false},  {"rt", 2048, 3, false}, {"rb", 0, 0, false},
    };
    for (const Case& c : cases) {
        // Written again for each case, because "w+b" empties the file and the cases after it would
        // open an empty one.
        write("b.dat", "data");
        JQF_File* f = open("b.dat", c.mode, c.size, c.count);
        ASSERT_NE(f, nullptr) << c.mode;
        EXPECT_EQ((f->fState & JQF_STATE_BUFFERED) != 0, c.buffered) << c.mode << " " << c.count;
        JQF_ReleaseFile(f);
    }
}

TEST_F(FileLayer, SeeksStayInsideTheTrackedSize)
{
    write("s.dat", "0123456789");
    JQF_File* f = open("s.dat", "r+b");
    ASSERT_NE(f, nullptr);
    // The size itself is a valid position, the end of the file; one past it is refused.
    EXPECT_EQ(f->fOps->seek(f, 10, 0), 10);
    EXPECT_EQ(f->fOps->seek(f, 11, 0), -1);
    EXPECT_EQ(fContext->fLastError, JQF_ERRSYSTEM);
    // Origin 2 counts from the end, 10 - 3 = 7, and origin 1 from the current position, 7 + 1 = 8.
    // The unknown origin 3 is refused and moves nothing, which is why the position is still 8 at
    // the end.
    EXPECT_EQ(f->fOps->seek(f, -3, 2), 7);
    EXPECT_EQ(f->fOps->seek(f, 1, 1), 8);
    EXPECT_EQ(f->fOps->seek(f, 0, 3), -1);
    EXPECT_EQ(JQF_GetSize(f), 10);
    EXPECT_EQ(JQF_Tell(f), 8);
    JQF_ReleaseFile(f);
}

// LF, CR LF and a CR alone each end a line, wherever they stand and whatever came before:
// a file of mixed line ends (an old Macintosh file edited elsewhere) reads line by line.
TEST_F(FileLayer, LinesEndAtLfCrLfOrACrAlone)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        // The buffer size given to getLine. Small values make reads stop at awkward places: with
        // 5, the four bytes "two\r" fill the buffer, and since a LF may follow, "two" is given
        // alone and the CR waits to come back as "\r\n".
        int32_t n;
        // The pieces expected, line ends included. With n = 2 there is no room for a CR LF pair:
        // it comes back as "\r", and its LF must not turn up as a further line, so "x" is next.
        std::vector<std::string> lines;
        // Checked once the whole file is read. The state outlasts the line that set it: in
        // "a=1\rb=2\nc=3\n" it is still set after two lines ended by a LF.
        bool crAlone; // a line ended with a CR alone
    } cases[] = {
        {"LF", "one\ntwo\nlast", 64, {"one\n", "two\n", "last"}, false},
        {"CR LF", "one\r\ntwo\r\n", 64, {"one\r\n", "two\r\n"}, false},
        {"CR alone", "one\rtwo\rthree\r", 64, {"one\r", "two\r", "three\r"}, true},
        // A CR alone before CR LF lines leaves them whole.
        {"CR alone, then CR LF", "one\rtwo\r\nthree\r", 5, {"one\r", "two", "\r\n", "thre", "e\r"}, true},
        // A read that holds a LF ends there: a CR before it is the line's own text.
        {"CR inside a LF line", "a\rb\nc=3\n", 64, {"a\rb\n", "c=3\n"}, false},
        // Once a line has ended with a CR alone, a LF alone ends its line too.
        {"CR alone, then LF lines", "a=1\rb=2\nc=3\n", 5, {"a=1\r", "b=2\n", "c=3\n"}, true},
        {"long line in pieces", "abcdefghij\n", 5, {"abcd", "efgh", "ij\n"}, false},
        // A piece of a long line holding a CR: the CR LF lines after it stay whole.
        {"long line holding a CR",
         "abcdef\rgh\r\nK=1\r\n",
         5,
         {"abcd", "ef\r", "gh\r\n", "K=1", "\r\n"},
         true},
        // The read stops between CR and LF: the pair stays whole.
        {"CR LF cut by the read", "abc\r\ndef\nghi\n", 5, {"abc", "\r\n", "def\n", "ghi\n"}, false},
        {"CR LF cut, one-byte buffer", "\r\nx\n", 2, {"\r", "x", "\n"}, false},
    };
    for (const Case& c : cases) {
        for (bool buffered : {false, true}) {
            write("l.txt", c.bytes);
            // The buffered file has two blocks of 4 bytes, so lines and CR LF pairs straddle block
            // borders. Both ways of reading must give the same pieces.
            JQF_File* f = buffered ? open("l.txt", "rb", 4, 2) : open("l.txt", "rb");
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(lines(f, c.n), c.lines) << c.what << (buffered ? " buffered" : "");
            EXPECT_EQ((f->fState & JQF_STATE_CR_ONLY) != 0, c.crAlone)
                << c.what << (buffered ? " buffered" : "");
            JQF_ReleaseFile(f);
        }
    }
}

TEST_F(FileLayer, PutLineEndsLinesByMode)
{
    JQF_File* t = open("t.txt", "wt");
    JQF_File* b = open("b.txt", "wb");
    // The result counts the line end as written: 2 + 2 bytes in text mode, 2 + 1 in binary mode.
    EXPECT_EQ(JQF_PutLine("ab", t), 4);
    EXPECT_EQ(JQF_PutLine("ab", b), 3);
    JQF_ReleaseFile(t);
    JQF_ReleaseFile(b);
    EXPECT_EQ(read("t.txt"), "ab\r\n");
    EXPECT_EQ(read("b.txt"), "ab\n");
}

TEST_F(FileLayer, ScramblingDependsOnTheFilePositionOnly)
{
    ASSERT_EQ(JQF_SetScrambleKey(fContext, 0x11223344), 0);
    write("z.dat", "");
    JQF_File* f = open("z.dat", "rb", 0, 0, true);
    ASSERT_NE(f, nullptr);
    // The key's bytes in the order written, whatever position a piece starts at.
    unsigned char zeros[6] = {};
    // Scrambling zeros lays the key bare. The key byte is chosen by position modulo 4: position 5
    // gives 1, hence 0x22 first, then 0x33, 0x44 and round again to 0x11.
    JQF_Scramble(f, zeros, 6, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(zeros), 6), "\x22\x33\x44\x11\x22\x33");
    std::string text = "Les Mis\xE9rables, tome premier: Fantine. Livre premier.";
    std::string once = text;
    JQF_Scramble(f, once.data(), static_cast<int32_t>(once.size()), 0);
    EXPECT_NE(once, text);
    // Undone in pieces of any size and alignment.
    std::string back = once;
    // Pieces grow from 1 to 7 bytes and start over, so they begin at 0, 1, 3, 6, 10, 15, 21 and so
    // on, meeting every alignment to the four-byte key. Scrambling twice at the same position
    // gives the first bytes back, so one function serves both ways.
    for (size_t at = 0, piece = 1; at < back.size(); at += piece, piece = piece % 7 + 1) {
        size_t n = std::min(piece, back.size() - at);
        JQF_Scramble(f, back.data() + at, static_cast<int32_t>(n), static_cast<int32_t>(at));
    }
    EXPECT_EQ(back, text);
    JQF_ReleaseFile(f);

    // Written scrambled, read back through every kind of read.
    JQF_File* w = open("z.dat", "wb", 0, 0, true);
    // Split at 7 so that the second write starts in the middle of the key (7 modulo 4 is 3). The
    // disk must still match the text scrambled in one go. The caller's bytes must also stay as
    // they were: text is compared again below.
    ASSERT_EQ(w->fOps->write(w, text.data(), 7), 7);
    ASSERT_EQ(w->fOps->write(w, text.data() + 7, static_cast<int32_t>(text.size()) - 7),
              int32_t(text.size()) - 7);
    JQF_ReleaseFile(w);
    EXPECT_EQ(read("z.dat"), once) << "the disk holds the scrambled bytes";
    // No blocks reads directly, two blocks go through the buffer. Reads of 5 bytes line up with
    // neither the 8-byte blocks nor the four-byte key.
    for (int16_t blocks : {0, 2}) {
        JQF_File* r = open("z.dat", "rb", 8, blocks, true);
        std::string got;
        char c[5];
        int32_t k;
        while ((k = r->fOps->read(r, c, 5)) > 0)
            got.append(c, static_cast<size_t>(k));
        EXPECT_EQ(got, text) << "blocks " << blocks;
        JQF_ReleaseFile(r);
    }
}

TEST_F(FileLayer, TranslationTablesApplyToReads)
{
    write("c.txt", "ABC\n");
    unsigned char table[256];
    // Capitals become small letters ('A' is 65, 'a' is 97); all other bytes map to themselves.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    JQF_File* f = open("c.txt", "rb");
    JQF_SetTranslationTable(f, table);
    char buf[8] = {};
    f->fOps->read(f, buf, 4);
    EXPECT_STREQ(buf, "abc\n");

    // The test holds the first reference and the file takes the second, so the test must still
    // release the filter after the file is gone.
    CharFilter* filter = buildFilterFromBytes(table);
    ASSERT_NE(filter, nullptr);
    JQF_SetSharedTranslationTable(f, filter);
    JQF_SetSharedTranslationTable(f, filter); // the same filter again takes no second reference
    EXPECT_EQ(filter->refCount, 2);
    // Back to the start with a cleared buffer, or the "abc\n" left by the first read would pass
    // the check by itself.
    f->fOps->seek(f, 0, 0);
    std::memset(buf, 0, sizeof buf);
    f->fOps->read(f, buf, 4);
    EXPECT_STREQ(buf, "abc\n");
    JQF_ReleaseFile(f);
    EXPECT_EQ(filter->refCount, 1) << "the file gave its reference back";
    releaseFilter(filter);

    // The coded-text table codes and decodes with the same table.
    const unsigned char* coded = JQF_CodedTextTable();
    // The table is its own inverse over all 256 bytes, which lets the write and the read below use
    // it unchanged.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(coded[coded[i]], i);
    JQF_File* w = open("coded.txt", "wb");
    JQF_SetTranslationTable(w, coded);
    // Reads translate whenever a table is set, but writes only while this switch is on. It is a
    // global, not a setting of the file, so it goes off again right after the write.
    gJQFTranslateOnWrite = true;
    const char plain[] = "<base name=\"VQ\">";
    w->fOps->write(w, plain, static_cast<int32_t>(std::strlen(plain)));
    gJQFTranslateOnWrite = false;
    JQF_ReleaseFile(w);
    EXPECT_NE(read("coded.txt"), plain);
    JQF_File* r = open("coded.txt", "rb");
    JQF_SetTranslationTable(r, coded);
    char back[32] = {};
    r->fOps->read(r, back, static_cast<int32_t>(std::strlen(plain)));
    EXPECT_STREQ(back, plain);
    JQF_ReleaseFile(r);
}

TEST_F(FileLayer, BytesPutThroughTheWindowReachTheDisk)
{
    write("u.dat", std::string(5000, 'a'));
    // A count of 1 matters: "r+b" with 3 would not be buffered, and the bytes would not go through
    // the window at all.
    JQF_File* f = open("u.dat", "r+b", 2048, 1);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->fState & JQF_STATE_BUFFERED);
    ASSERT_EQ(f->fOps->seek(f, 10, 0), 10);
    // The byte 0xFF must come back as 255. Returned as a signed char it would be -1, the value of
    // a failure. It is put at 10 + 50 = 60.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(f->fOps->putChar(i == 50 ? 0xFF : 'b', f), i == 50 ? 255 : 'b');
    // With blocks of 2048 bytes, position 10 lies in the first and 4000 in the second. The single
    // block must be written back before it is used again, with the bytes around the changed ones
    // intact.
    ASSERT_EQ(f->fOps->seek(f, 4000, 0), 4000); // another block: the first is evicted
    ASSERT_EQ(f->fOps->putChar('c', f), 'c');
    EXPECT_EQ(JQF_ReleaseFile(f), 0);
    std::string expected = std::string(5000, 'a');
    expected.replace(10, 100, std::string(100, 'b'));
    expected[60] = '\xFF';
    expected[4000] = 'c';
    EXPECT_EQ(read("u.dat"), expected);
}

TEST_F(FileLayer, ATakenHandleReopensAtItsPosition)
{
    write("h.dat", "0123456789");
    JQF_File* f = open("h.dat", "rb");
    char buf[4] = {};
    f->fOps->read(f, buf, 3);
    ASSERT_EQ(JQF_FreeAllHandles(fContext), 0);
    EXPECT_EQ(fContext->fOpenCount, 0);
    EXPECT_EQ(f->fOps->tell(f), 3) << "the position is kept while the handle is away";
    // The reopened handle has to be moved to position 3 first; starting at 0 would read "012"
    // again.
    f->fOps->read(f, buf, 3);
    EXPECT_STREQ(buf, "345");
    EXPECT_EQ(fContext->fOpenCount, 1);

    ASSERT_EQ(JQF_Lock(f), 0);
    EXPECT_EQ(JQF_FreeHandle(fContext, 1), JQF_ERRFEWHANDLES) << "a locked file keeps its handle";
    // The refused release leaves the file valid and still owned by the caller, so it has to be
    // released again once unlocked.
    EXPECT_EQ(JQF_ReleaseFile(f), JQF_ERRLOCKED);
    EXPECT_EQ(fContext->fLists[1].fCount, 1) << "a locked file stays";
    JQF_Unlock(f);
    EXPECT_EQ(JQF_ReleaseFile(f), 0);
}

TEST_F(FileLayer, ReleasingTheLastReferenceDeletesATemporaryFile)
{
    write("del.tmp", "x");
    JQF_File* f = open("del.tmp", "rb");
    // Two references now exist. The delete mark belongs to the file and acts only when the last
    // one goes.
    JQF_RetainFile(f);
    ASSERT_EQ(JQF_SetDeleteOnRelease(true, f), 0);
    EXPECT_EQ(JQF_ReleaseFile(f), 0);
    EXPECT_EQ(access(lin("del.tmp").c_str(), F_OK), 0) << "one reference is left";
    EXPECT_EQ(JQF_ReleaseFile(f), 0);
    EXPECT_NE(access(lin("del.tmp").c_str(), F_OK), 0);
}

TEST_F(FileLayer, FlushReportsAReopenThatFails)
{
    write("f.dat", "abc");
    JQF_File* f = open("f.dat", "rb");
    char c;
    // A read-only open has no handle until its first read, so this gives the flush one to work on.
    f->fOps->read(f, &c, 1);
    EXPECT_EQ(JQF_Flush(f), 0);
    // Unlinking removes the name while the open handle stays usable, so only opening the file by
    // its path again can fail.
    unlink(lin("f.dat").c_str());
    EXPECT_EQ(JQF_Flush(f), JQF_ERRCANTOPEN);
    JQF_ReleaseFile(f);
}

TEST_F(FileLayer, WriteFailuresAreReported)
{
    // Linux lets this device be opened but fails every write to it as if the disk were full.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    JQF_PathSpec path{nullptr, 0};
    ASSERT_EQ(JQF_MakePathSpec("Z:\\dev\\full", &path), 0);
    JQF_FileSpec s{};
    // One spec serves both opens below: with a count of 3, "ab" writes directly and "w+b" goes
    // through the cache, so it is freed only after the second.
    JQF_FileSpecFromPath(fContext, &path, 1, true, 2048, 3, &s);
    JQF_FreePathSpec(&path);
    JQF_File* direct = JQF_Open(&s, "ab");
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->fOps->write(direct, "x", 1), -1);
    EXPECT_EQ(fContext->fLastError, JQF_ERRSYSTEM);
    EXPECT_EQ(JQF_PutLine("line", direct), -1);
    JQF_ReleaseFile(direct);

    JQF_File* cached = JQF_Open(&s, "w+b");
    ASSERT_NE(cached, nullptr);
    ASSERT_TRUE(cached->fState & JQF_STATE_BUFFERED);
    // The write succeeds because the 17 bytes only reach the cache. The result of the release is
    // the caller's only sign that they were lost.
    EXPECT_EQ(cached->fOps->write(cached, "kept in the cache", 17), 17);
    EXPECT_NE(JQF_ReleaseFile(cached), 0) << "the write-back at release fails and says so";
    JQF_FreeFileSpec(&s);
}

TEST_F(FileLayer, OpensFailWhenNoHandleCanBeFreed)
{
    for (int i = 0; i < 4; ++i)
        write("f" + std::to_string(i), "x");
    // A budget of two handles, both taken at once by the "r+b" opens below.
    SetHandleCount(2);
    JQF_File* a = open("f0", "r+b");
    JQF_File* b = open("f1", "r+b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    JQF_Lock(a);
    JQF_Lock(b);
    EXPECT_EQ(open("f2", "r+b"), nullptr) << "every handle is locked";
    EXPECT_EQ(fContext->fLastError, JQF_ERRCANTOPEN);
    JQF_Unlock(b);
    JQF_File* c = open("f2", "r+b");
    ASSERT_NE(c, nullptr) << "b's handle was taken";
    // Only the handle was taken: b is still a valid file and asks for a handle again at its next
    // read.
    EXPECT_FALSE(b->fState & JQF_STATE_OPEN);
    JQF_Lock(c);
    char ch;
    EXPECT_EQ(b->fOps->read(b, &ch, 1), -1);
    EXPECT_EQ(fContext->fLastError, JQF_ERRCANTOPEN) << "b cannot come back while a and c are locked";
    JQF_Unlock(c);
    EXPECT_EQ(b->fOps->read(b, &ch, 1), 1) << "now it takes c's handle";
    EXPECT_FALSE(c->fState & JQF_STATE_OPEN);
    SetHandleCount(0);
    // A locked file refuses its release, so a is unlocked first. c has lost its handle by now and
    // must still release without an error.
    JQF_Unlock(a);
    for (JQF_File* f : {a, b, c})
        EXPECT_EQ(JQF_ReleaseFile(f), 0);
}

} // namespace
