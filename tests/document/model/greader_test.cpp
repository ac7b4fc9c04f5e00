#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"

#include "document/description/mapping.h"
#include "document/lines/gsegment.h"
#include "document/model/goutline.h"
#include "document/model/greader.h"
#include "support/isolated_home.h"
#include "support/persons_rights.h"
#include "support/tempdir.h"

namespace {

TEST(Readers, StringReaderKeepsShortTextsInAStringAndLongOnesInABlock)
{
    AStringReader empty("", -1);
    EXPECT_EQ(empty.fLength, 0);
    EXPECT_EQ(empty.getChar(0), 0);
    EXPECT_STREQ(empty.getText(0, 0).text(), "");

    const std::string shortText(32766, 'a');
    AStringReader shortReader(shortText.c_str(), -1);
    EXPECT_EQ(shortReader.getChar(100), 'a');

    std::string longText(32767, 'b');
    longText[5] = 'z';
    AStringReader longReader(longText.c_str(), -1);
    EXPECT_THROW(longReader.getChar(5), AError);
    {
        AReaderLock lock(&longReader, 0);
        EXPECT_EQ(longReader.getChar(5), 'z');
        EXPECT_STREQ(longReader.getText(4, 3).text(), "bzb");
    }
    EXPECT_THROW(longReader.getText(4, 3), AError);
}

TEST(Readers, OutOfRangeReadsAnswerZeroOrFail)
{
    AStringReader reader("hello", -1);
    EXPECT_EQ(reader.getChar(-1), 0);
    EXPECT_EQ(reader.getChar(5), 0);
    EXPECT_THROW(reader.getText(4, 2), AError);
    EXPECT_THROW(reader.getText(-1, 1), AError);
    EXPECT_STREQ(reader.getText(5, 0).text(), "");
    ARangeReader range(&reader, ARange{1, 4});
    EXPECT_EQ(range.fLength, 3);
    EXPECT_EQ(range.getChar(0), 'e');
    EXPECT_STREQ(range.getText(1, 2).text(), "ll");
    EXPECT_THROW(AReaderLock(nullptr, 0), AError);
}

// A position reads from its own place in its reader, through a range too; the lock's
// position is where it was taken.
TEST(Readers, PositionsReadTheirReadersTextFromTheirPlace)
{
    AStringReader reader("abcdefgh", -1);
    ARangeReader range(&reader, ARange{2, 7});
    struct Case
    {
        ATextSource* source;
        int32_t position, length;
        const char* text;
    };
    const Case cases[] = {
        {&reader, 0, 8, "abcdefgh"}, {&reader, 3, 2, "de"}, {&reader, 8, 0, ""},
        {&range, 0, 5, "cdefg"},     {&range, 4, 1, "g"},
    };
    for (const Case& c : cases) {
        AReaderLock lock(c.source, c.position);
        const AReaderPos position = lock.position();
        EXPECT_EQ(position.fPos, c.position);
        EXPECT_STREQ(position.getText(c.length).text(), c.text);
        AString text("old");
        getText(text, position, c.length);
        EXPECT_STREQ(text.text(), c.text);
    }
    AString kept("kept");
    EXPECT_THROW(getText(kept, AReaderPos{&reader, 7}, 2), AError) << "past the reader's end";
    EXPECT_STREQ(kept.text(), "kept");
}

TEST(Readers, NestedBracketsOnABlockEndWithTheInnerOne)
{
    auto* reader = new AHandleReader(newHandleFromBytes("abcdef", 6), 6);
    ARefCounted::addRef(reader);
    {
        AReaderLock outer(reader, 0);
        {
            AReaderLock inner(reader, 0);
            EXPECT_EQ(reader->getChar(2), 'c');
        }
        EXPECT_THROW(reader->getChar(2), AError);
    }
    ARefCounted::release(reader);
}

class StreamReaderTest : public ::testing::Test
{
protected:
    ADataFileSpec spec(int32_t begin, int32_t end)
    {
        std::string bytes;
        for (int i = 0; i < 200; ++i)
            bytes += static_cast<char>('A' + i % 26);
        const std::string path = vqtest::windowsPath(dir.write("text.dat", bytes));
        AFileSpec file(APath(path.c_str()), 1, nullptr, 0);
        return ADataFileSpec(file, ARange{begin, end}, 0, ATextFilter());
    }
    vqtest::TempDir dir;
};

TEST_F(StreamReaderTest, ReadsTheWholeFileOrItsRange)
{
    AStreamReader whole(spec(0, 0));
    EXPECT_EQ(whole.fLength, 200);
    EXPECT_EQ(whole.getChar(27), 'B');
    AStreamReader part(spec(100, 150));
    EXPECT_EQ(part.fLength, 50);
    EXPECT_EQ(part.getChar(0), 'A' + 100 % 26);
    EXPECT_STREQ(part.getText(0, 3).text(), "WXY");
}

TEST_F(StreamReaderTest, ABracketSavesTheSeeksOfSequentialReads)
{
    AStreamReader reader(spec(0, 0));
    for (int i = 0; i < 3; ++i)
        reader.getChar(i);
    EXPECT_EQ(reader.seekCount(), 3);
    {
        AReaderLock lock(&reader, 0);
        const int32_t before = reader.seekCount();
        for (int i = 10; i < 13; ++i)
            reader.getChar(i);
        EXPECT_LE(reader.seekCount() - before, 1);
    }
    const int32_t before = reader.seekCount();
    reader.getChar(13);
    EXPECT_EQ(reader.seekCount(), before + 1);
}

// Inside a bracket the characters come from blocks read ahead. A file of several blocks,
// read whole, in a range that starts inside a block, and in a range past the file's end, by
// walks forward, backward, across the blocks' edges and at random: every character must be
// the file's, positions past its end give no character, and the file rewritten between two
// brackets is read as it now stands.
TEST_F(StreamReaderTest, ReadsInsideABracketAreTheFilesBytesWhateverTheWalk)
{
    std::string bytes;
    uint32_t seed = 12345;
    for (int i = 0; i < 10000; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(1 + (seed >> 16) % 255);
    }
    const std::string path = vqtest::windowsPath(dir.write("blocks.dat", bytes));
    AFileSpec file(APath(path.c_str()), 1, nullptr, 0);
    const int32_t size = static_cast<int32_t>(bytes.size());
    std::vector<std::pair<const char*, std::vector<int32_t>>> walks;
    std::vector<int32_t> forward, backward, edges, random;
    for (int32_t p = 0; p < 12000; ++p)
        forward.push_back(p);
    backward.assign(forward.rbegin(), forward.rend());
    for (int32_t edge : {4096, 8192})
        for (int32_t p : {edge - 1, edge, edge - 2, edge + 1, edge - 1, edge + 4095, edge - 4097})
            edges.push_back(p);
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        random.push_back(static_cast<int32_t>((seed >> 8) % 12000));
    }
    walks = {{"forward", forward}, {"backward", backward}, {"edges", edges}, {"random", random}};
    const struct
    {
        int32_t begin, end;
    } ranges[] = {{0, 0}, {1234, 9000}, {9000, 12000}};
    for (const auto& range : ranges)
        for (const auto& [name, positions] : walks) {
            SCOPED_TRACE(std::to_string(range.begin) + ", " + name);
            AStreamReader reader(ADataFileSpec(file, ARange{range.begin, range.end}, 0, ATextFilter()));
            const int32_t length = reader.fLength;
            AReaderLock lock(&reader, 0);
            for (int32_t p : positions) {
                if (p < 0 || p >= length) {
                    ASSERT_EQ(reader.getChar(p), 0) << "out of the range: " << p;
                    continue;
                }
                const int32_t at = range.begin + p;
                const int32_t c = reader.getChar(p);
                if (at < size)
                    ASSERT_EQ(c, static_cast<unsigned char>(bytes[static_cast<size_t>(at)])) << p;
                else
                    ASSERT_LE(c, 0) << p;
            }
        }

    AStreamReader reader(ADataFileSpec(file, ARange{0, 0}, 0, ATextFilter()));
    {
        AReaderLock lock(&reader, 0);
        const int32_t before = reader.seekCount();
        for (int32_t p = 0; p < size; ++p)
            ASSERT_EQ(reader.getChar(p), static_cast<unsigned char>(bytes[static_cast<size_t>(p)]));
        // A seek for each block, not for each character.
        EXPECT_LE(reader.seekCount() - before, size / 4096 + 2);
    }
    std::string rewritten = bytes;
    std::reverse(rewritten.begin(), rewritten.end());
    dir.write("blocks.dat", rewritten);
    for (int32_t p : {0, 5000, 9999})
        EXPECT_EQ(reader.getChar(p), static_cast<unsigned char>(rewritten[static_cast<size_t>(p)])) << p;
    AReaderLock lock(&reader, 0);
    for (int32_t p : {0, 5000, 9999, 4095})
        EXPECT_EQ(reader.getChar(p), static_cast<unsigned char>(rewritten[static_cast<size_t>(p)])) << p;
}

// A search gives back every handle of the file layer that is not locked before the engine
// opens its own files, while the article shown keeps its reader. Given back before a
// bracket, inside one between two blocks, or after a read past the file's end, the reader
// must go on reading the file's bytes, and a later bracket must open.
TEST_F(StreamReaderTest, ReadsOnAfterTheFileLayerGaveItsHandleBack)
{
    std::string bytes;
    for (int i = 0; i < 9000; ++i)
        bytes += static_cast<char>('a' + (i * 7) % 26);
    const std::string path = vqtest::windowsPath(dir.write("given.dat", bytes));
    AFileSpec file(APath(path.c_str()), 1, nullptr, 0);
    auto giveBack = [] {
        JQF_Context* files = GetJQFileManager();
        ASSERT_EQ(JQF_FreeHandle(files, files->fOpenCount - files->fLockedCount), 0);
    };
    const struct
    {
        const char* when;
        ARange range;
    } cases[] = {{"whole file", ARange{0, 0}}, {"range", ARange{300, 8800}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        const int32_t begin = c.range.start;
        AStreamReader reader(ADataFileSpec(file, c.range, 0, ATextFilter()));
        auto at = [&](int32_t p) { return reader.getChar(p - begin); };
        {
            AReaderLock lock(&reader, 0);
            EXPECT_EQ(at(begin + 10), static_cast<unsigned char>(bytes[static_cast<size_t>(begin + 10)]));
        }
        giveBack();
        {
            AReaderLock lock(&reader, 0);
            for (int32_t p : {begin + 10, begin + 11, 5000})
                EXPECT_EQ(at(p), static_cast<unsigned char>(bytes[static_cast<size_t>(p)])) << p;
            giveBack();
            for (int32_t p : {5001, 8700, begin + 20})
                EXPECT_EQ(at(p), static_cast<unsigned char>(bytes[static_cast<size_t>(p)])) << p;
        }
        giveBack();
        EXPECT_EQ(reader.getText(4000 - begin, 5).text(), bytes.substr(4000, 5));
        giveBack();
        // Past the file's end the bracket's reads fail; the next bracket starts again.
        {
            AReaderLock lock(&reader, 0);
            EXPECT_EQ(reader.getChar(reader.fLength + 5), 0);
        }
        giveBack();
        AReaderLock lock(&reader, 0);
        EXPECT_EQ(at(begin + 42), static_cast<unsigned char>(bytes[static_cast<size_t>(begin + 42)]));
    }
}

// The file layer's code of the error a bracket's start raises: 0 for none or another error.
uint32_t beginReadCode(AStreamReader& reader)
{
    try {
        reader.beginRead();
    } catch (const AJQError& error) {
        return error.fCode;
    } catch (const AError&) {
    }
    return 0;
}

// A file that went while its handle was given back cannot be opened again: the bracket
// that must seek raises the file layer's error, as opening it would, not an assertion
// that ends the reader.
TEST_F(StreamReaderTest, ABracketOnAFileThatWentRaisesAFileError)
{
    const std::string linux = dir.write("gone.dat", std::string(500, 'x'));
    AFileSpec file(APath(vqtest::windowsPath(linux).c_str()), 1, nullptr, 0);
    AStreamReader reader(ADataFileSpec(file, ARange{100, 400}, 0, ATextFilter()));
    JQF_Context* files = GetJQFileManager();
    ASSERT_EQ(JQF_FreeHandle(files, files->fOpenCount - files->fLockedCount), 0);
    ASSERT_EQ(std::remove(linux.c_str()), 0);
    EXPECT_EQ(beginReadCode(reader), static_cast<uint32_t>(JQF_ERRCANTOPEN));
    EXPECT_EQ(reader.getChar(3), 0);
}

// A file that cannot be opened, gone since its handle was given back or of a mode that
// forbids reading it: the error's message names it for the person, where the box said the
// reader had met an error of its own.
TEST_F(StreamReaderTest, AFileThatCannotBeOpenedIsNamedToThePerson)
{
    for (const char* how : {"gone", "unreadable"}) {
        SCOPED_TRACE(how);
        const std::string name = std::string(how) + ".dat";
        const std::string linux = dir.write(name, std::string(500, 'x'));
        AFileSpec file(APath(vqtest::windowsPath(linux).c_str()), 1, nullptr, 0);
        AStreamReader reader(ADataFileSpec(file, ARange{100, 400}, 0, ATextFilter()));
        JQF_Context* files = GetJQFileManager();
        if (files->fOpenCount > files->fLockedCount)
            ASSERT_EQ(JQF_FreeHandle(files, files->fOpenCount - files->fLockedCount), 0);
        if (std::string(how) == "gone")
            ASSERT_EQ(std::remove(linux.c_str()), 0);
        else
            std::filesystem::permissions(linux, std::filesystem::perms::none);
        errorMessage[0] = '\0';
        gErrorMessageForPerson = 0;
        const vqtest::PersonsRights person;
        EXPECT_EQ(beginReadCode(reader), static_cast<uint32_t>(JQF_ERRCANTOPEN));
        EXPECT_EQ(gErrorMessageForPerson, 1);
        EXPECT_NE(std::string(errorMessage).find(name), std::string::npos) << errorMessage;
        EXPECT_NE(std::string(errorMessage).find("absent ou endommag"), std::string::npos) << errorMessage;
    }
}

TEST_F(StreamReaderTest, AShortReadIsReportedAndCutsTheText)
{
    AStreamReader reader(spec(190, 260));
    EXPECT_EQ(reader.fLength, 70);
    const AString text = reader.getText(0, 70);
    EXPECT_EQ(text.length(), 10u);
}

// An outline model over a file reads it in two brackets: the scan of the buttons reads the
// whole text, then each paragraph is read character by character. Each paragraph must come
// out as it does from memory, for a whole file and for a range of one.
TEST_F(StreamReaderTest, AnOutlineModelReadsEveryParagraphOfAFile)
{
    const std::string text =
        "Intro\n{XTitre#un corps assez long pour passer seize octets\n{cSous#cache\n}fin\n}dernier\n";
    const std::string bytes = "0123456789" + text + "queue";
    const std::string path = vqtest::windowsPath(dir.write("outline.dat", bytes));
    AFileSpec file(APath(path.c_str()), 1, nullptr, 0);
    auto paragraphs = [](AReader* reader) {
        auto* model = new AOutlineModel(new AOutlineParser(reader), new AFragParser('/'), nullptr);
        ARefCounted::addRef(model);
        model->expandAll(0);
        std::vector<std::string> out;
        for (int32_t key = 0; key < model->modelLength();) {
            ASegmentRef segment(model->segmentAt(key, true));
            if (!segment.get())
                break;
            out.emplace_back(segment.get()->fText.text(), segment.get()->fText.length());
            key = std::max(segment.get()->end(), key + 1);
        }
        ARefCounted::release(model);
        return out;
    };
    const struct
    {
        ARange range;
        std::string expected;
    } cases[] = {{ARange{0, 0}, bytes}, {ARange{10, 10 + static_cast<int32_t>(text.size())}, text}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range.start);
        const auto fromFile = paragraphs(new AStreamReader(ADataFileSpec(file, c.range, 0, ATextFilter())));
        const auto fromMemory =
            paragraphs(new AStringReader(c.expected.c_str(), static_cast<int32_t>(c.expected.size())));
        EXPECT_EQ(fromFile, fromMemory);
        EXPECT_GE(fromFile.size(), 5u);
    }
}

} // namespace
