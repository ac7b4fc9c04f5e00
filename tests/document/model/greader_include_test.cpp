#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "doc_support.h"
#include "document/model/greader_include.h"

using namespace doctest;

namespace {

// Texts by name: "x" is two characters, "long" is 40000.
class TSource : public AIncludeSource
{
public:
    AString includedText(const AString& name) override
    {
        const std::string n = name.text();
        if (n == "x")
            return AString("XY");
        if (n == "long")
            return AString(std::string(40000, 'L').c_str());
        return AString(("[" + n + "]").c_str());
    }
    ADataFileSpec includedFile(const AString& name) override
    {
        asked += std::string(name.text()) + ";";
        return AIncludeSource::includedFile(name);
    }
    std::string asked;
};

// The presented text of a main text, through a reader held for the scope.
struct Presented
{
    Presented(const std::string& main, TSource& source)
    {
        reader = new ATextInclusionReader(new AStringReader(main.c_str(), static_cast<int32_t>(main.size())),
                                          &source);
        ARefCounted::addRef(reader);
    }
    ~Presented() { ARefCounted::release(reader); }
    std::string text()
    {
        AReaderLock lock(reader, 0);
        const AString t = reader->getText(0, reader->fLength);
        return std::string(t.text(), t.length());
    }
    AInclusionReader* reader;
};

TEST(IncludeExpansion, TagsGiveWayToWhatTheyStandFor)
{
    struct Case
    {
        std::string main, presented;
    } cases[] = {
        {"ab{{0|x}}cd", "abXYcd"},
        {"{{0|x}}cd", "XYcd"},
        {"{{0|x}}{{0|y}}{{2|z}}!", "XY[y]!"},
        {"a{{2}}b", "ab"},
        {"no tags at all", "no tags at all"},
        {"{{1|12", "{{1|12"},               // never closed: stays text
        {"{{a{{0|x}}", "{{aXY"},            // the first pair is abandoned
        {"a}}b{x}}y", "a}}b{x}}y"},         // closing braces outside a tag are text
        {"{{0|x|more}}", "XY"},             // items after the name are ignored
        {"{{9|x}}z", "z"},                  // an unknown kind shows nothing
        {"{{1|../../etc/passwd}}ok", "ok"}, // a file include names a document number only
        {"{{0|" + std::string(700, 'n') + "}}", "[" + std::string(509, 'n') + "]"}, // cut at 511
    };
    for (const Case& c : cases) {
        TSource source;
        Presented p(c.main, source);
        EXPECT_EQ(p.text(), c.presented) << c.main.substr(0, 30);
        EXPECT_EQ(p.reader->fLength, static_cast<int32_t>(c.presented.size()));
    }
}

TEST(IncludeExpansion, PositionsMapPastTheTagsAndReadsStayInside)
{
    TSource source;
    Presented p("ab{{0|x}}cd", source);
    EXPECT_EQ(source.mapPosition(2), 2);
    EXPECT_EQ(source.mapPosition(9), 4);
    EXPECT_EQ(source.mapPosition(10), 5);
    ASSERT_EQ(source.includes(), nullptr);
    const AIncludeRecord& r = p.reader->fIncludes->at(0);
    EXPECT_EQ(r.fStart, 2);
    EXPECT_EQ(r.fLength, 7);
    EXPECT_EQ(r.fIncludedLength, 2);
    EXPECT_EQ(std::string(p.reader->getText(5, 5).text()), "d");
    EXPECT_EQ(std::string(p.reader->getText(-1, 3).text()), "");
    EXPECT_EQ(std::string(p.reader->getText(9, 3).text()), "");
    EXPECT_EQ(p.reader->getChar(2), 'X');
    EXPECT_EQ(p.reader->getChar(6), 0);
    EXPECT_EQ(p.reader->getChar(-2), 0);
}

TEST(IncludeExpansion, AListGivenInAdvanceIsUsedAsItStands)
{
    TSource source;
    source.setIncludes("2\tx\t0\t3\n\n6\tq\t0\t1\r\n");
    Presented p("ab...cdefg", source);
    EXPECT_EQ(p.text(), "abXYc[q]efg");
    EXPECT_EQ(source.mapPosition(6), 5);
    EXPECT_EQ(source.mapPosition(8), 9);
    source.setIncludes(nullptr);
}

TEST(IncludeExpansion, ListLinesGiveStartNameKindAndLength)
{
    AIncludeList list("120\t4567\t1\t10\r\n\r\n7\tx\n\t\t2");
    ASSERT_EQ(list.count(), 3u);
    struct Want
    {
        int32_t start;
        const char* name;
        int16_t kind;
        int32_t length;
    } want[] = {{120, "4567", 1, 10}, {7, "x", 0, 0}, {0, "", 2, 0}};
    for (size_t i = 0; i < std::size(want); ++i) {
        const AIncludeRecord& r = list.at(i);
        EXPECT_EQ(r.fStart, want[i].start) << i;
        EXPECT_STREQ(r.fName.text(), want[i].name) << i;
        EXPECT_EQ(r.fKind, want[i].kind) << i;
        EXPECT_EQ(r.fLength, want[i].length) << i;
    }
    EXPECT_EQ(AIncludeList("").count(), 0u);
}

TEST(IncludeExpansion, PlacesMapInOrderWhateverTheListSays)
{
    struct Case
    {
        const char* main;
        const char* list; // null: the tags are found in the text
        std::string presented;
        std::vector<std::pair<int32_t, int32_t>> places; // main text to presented text
    } cases[] = {
        // A place inside a tag is where what it stands for begins.
        {"ab{{0|x}}cd", nullptr, "abXYcd", {{2, 2}, {3, 2}, {8, 2}, {9, 4}, {11, 6}}},
        // A negative length covers nothing.
        {"abcdef", "2\tx\t0\t-5\n", "abXYcdef", {{2, 2}, {3, 5}, {6, 8}}},
        // A length past the end is cut there, without overflow.
        {"abc", "1\tx\t0\t2147483647\n", "aXY", {{1, 1}, {2, 1}, {3, 3}}},
        // Records out of order keep to the text's order.
        {"abcdefghij", "8\tx\t0\t2\n2\ty\t0\t1\n", "abcdefghXY[y]", {{5, 5}, {9, 8}, {10, 10}}},
    };
    for (const Case& c : cases) {
        TSource source;
        source.setIncludes(c.list);
        Presented p(c.main, source);
        EXPECT_EQ(p.text(), c.presented) << c.main;
        for (const auto& [q, expected] : c.places)
            EXPECT_EQ(source.mapPosition(q), expected) << c.main << " at " << q;
        int32_t last = 0;
        for (int32_t q = 0; q <= static_cast<int32_t>(std::strlen(c.main)); ++q) {
            const int32_t mapped = source.mapPosition(q);
            EXPECT_GE(mapped, last) << c.main << " at " << q;
            EXPECT_LE(mapped, p.reader->fLength) << c.main << " at " << q;
            last = mapped;
        }
        source.setIncludes(nullptr);
    }
}

TEST(IncludeExpansion, LongTextsAreReadInAndOutOfBrackets)
{
    TSource source;
    const std::string main = std::string(33000, 'm') + "{{0|long}}" + "end";
    Presented p(main, source);
    EXPECT_EQ(p.reader->fLength, 33000 + 40000 + 3);
    // Unbracketed reads bracket themselves.
    EXPECT_EQ(p.reader->getChar(32999), 'm');
    EXPECT_EQ(p.reader->getChar(33000 + 39999), 'L');
    EXPECT_EQ(std::string(p.reader->getText(73000, 3).text()), "end");
    const std::string all = p.text();
    EXPECT_EQ(all.size(), 73003u);
    EXPECT_EQ(all.substr(32998, 4), "mmLL");
}

TEST(IncludeExpansion, FileIncludesAskTheSourceForTheNumberedDocument)
{
    TSource source;
    // The default source gives a spec that names no file (a document it cannot give): the
    // include reads as nothing, and the text around it stays.
    Presented p("a{{1|4567}}b", source);
    EXPECT_EQ(source.asked, "4567;");
    EXPECT_EQ(p.text(), "ab");
}

TEST(IncludeExpansion, ArbitraryTagsStayInsideTheText)
{
    const char alphabet[] = "{}|02x";
    uint32_t seed = 3;
    for (int n = 0; n < 400; ++n) {
        std::string t;
        for (int i = 0; i < n % 30; ++i) {
            seed = seed * 1103515245u + 12345u;
            t += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        TSource source;
        Presented p(t, source);
        const std::string shown = p.text();
        EXPECT_EQ(static_cast<int32_t>(shown.size()), p.reader->fLength) << t;
        for (int32_t q = 0; q <= static_cast<int32_t>(t.size()); ++q)
            EXPECT_LE(source.mapPosition(q), p.reader->fLength + static_cast<int32_t>(t.size())) << t;
    }
}

} // namespace
