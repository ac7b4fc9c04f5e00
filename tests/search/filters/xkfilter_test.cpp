#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "base/strings/strlib.h"
#include "filterimage_support.h"
#include "search/filters/rkfilter.h"
#include "search/filters/xkfilter.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"
#include "tools/vqindex/filterwriter.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace vqtest;

namespace {

struct Report
{
    std::string text;
    int32_t code;
};
std::vector<Report> gReports;

void recordWarning(const char* text, int32_t length, int32_t code)
{
    gReports.push_back({std::string(text, static_cast<size_t>(length)), code});
}

class FilterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (JQF_FileSpec& s : specs)
            JQF_FreeFileSpec(&s);
        gReports.clear();
    }

    const JQF_FileSpec* fileSpec(const std::string& name, const std::string& bytes)
    {
        std::string linux = dir.write(name, bytes);
        JQF_PathSpec p{nullptr, 0};
        EXPECT_EQ(JQF_MakePathSpec(windowsPath(linux).c_str(), &p), 0);
        specs.emplace_back();
        EXPECT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &p, 3, false, 0, 0, &specs.back()), 0);
        JQF_FreePathSpec(&p);
        return &specs.back();
    }

    // A filter compiled from source lines; its report hook records into gReports.
    CharFilter* compile(const std::string& source)
    {
        CharFilter* f = CompileFilter(fileSpec("f" + std::to_string(specs.size()) + ".flt", source));
        if (f)
            f->warn = recordWarning;
        return f;
    }

    static std::string filter(CharFilter* f, const std::string& text, int32_t length = 0)
    {
        JQ_String out{};
        JQ_InitString(&out, 4, "");
        int32_t n = EXK_FilterText(&out, text.c_str(), length, f);
        std::string s(out.fText, static_cast<size_t>(n));
        EXPECT_EQ(static_cast<uint32_t>(n), out.fLength);
        EXPECT_EQ(out.fText[n], 0);
        JQ_FreeString(&out);
        return s;
    }

    static std::string inPlace(CharFilter* f, std::string text)
    {
        int32_t n = filterBufferInPlace(text.data(), f);
        return text.substr(0, static_cast<size_t>(n));
    }

    IsolatedHome home;
    TempDir dir;
    std::deque<JQF_FileSpec> specs;
};

const char kLower[] = "0 256 UNCHANGED\n"
                      "65 26 97\n"
                      "0x80 128 UNUSED\n";

} // namespace

TEST_F(FilterTest, SourceWithoutMappingLinesGivesNull)
{
    EXPECT_EQ(compile("# comment\n; another\n\nTABLE name\n"), nullptr);
    EXPECT_EQ(CompileFilter(nullptr), nullptr);
    JQF_FileSpec missing{};
    JQF_PathSpec p{nullptr, 0};
    ASSERT_EQ(JQF_MakePathSpec(windowsPath(dir.file("none.flt")).c_str(), &p), 0);
    ASSERT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &p, 3, false, 0, 0, &missing), 0);
    JQF_FreePathSpec(&p);
    EXPECT_EQ(CompileFilter(&missing), nullptr);
    JQF_FreeFileSpec(&missing);
}

// A filter file whose path is longer than the messages' room compiles, and a missing one
// is refused, its path cut in the message rather than written past it.
TEST_F(FilterTest, AFilterOnALongPathCompiles)
{
    const std::string folder = dir.path() + "/" + std::string(120, 'a') + "/" + std::string(120, 'b');
    std::filesystem::create_directories(folder);
    dir.write(folder.substr(dir.path().size() + 1) + "/long.flt", kLower);
    for (const char* name : {"/long.flt", "/none.flt"}) {
        JQF_PathSpec p{nullptr, 0};
        // A rooted path without its drive is taken as it stands, whatever its length.
        ASSERT_EQ(JQF_MakePathSpec(windowsPath(folder + name).substr(2).c_str(), &p), 0);
        ASSERT_GT(std::strlen(p.fPath), 260u);
        JQF_FileSpec spec{};
        ASSERT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &p, 3, false, 0, 0, &spec), 0);
        CharFilter* f = CompileFilter(&spec);
        if (std::string(name) == "/long.flt") {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(filter(f, "ABC"), "abc");
            releaseFilter(f);
        } else {
            EXPECT_EQ(f, nullptr);
        }
        JQF_FreeFileSpec(&spec);
        JQF_FreePathSpec(&p);
    }
}

TEST_F(FilterTest, MappingLines)
{
    CharFilter* f = compile(kLower);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->refCount, 1);
    EXPECT_EQ(f->firstLead, 1);
    EXPECT_EQ(f->lastLead, 0);
    EXPECT_EQ(filter(f, "Caf\xe9 NOIR"), "caf noir");
    EXPECT_EQ(filter(f, "ABCDEF", 3), "abc");
    EXPECT_EQ(inPlace(f, "Caf\xe9 NOIR"), "caf noir");
    releaseFilter(f);

    // The three spellings of a value, a two-byte replacement and a constant range.
    f = compile("65 1 0x41\n0x42 1 'b'\n'C' 1 \\x81\\x40\n48 10 '#' CONSTANT\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->singleTable[uint8_t('A')], 0x41);
    EXPECT_EQ(f->singleTable[uint8_t('B')], 'b');
    EXPECT_EQ(static_cast<uint16_t>(f->singleTable[uint8_t('C')]), 0x8140);
    EXPECT_EQ(filter(f, "ABC09"), std::string("Ab\x81\x40##"));
    // A byte never set comes out as a zero byte, counted in the length.
    EXPECT_EQ(filter(f, "AzA"), std::string("A\0A", 3));
    // In place, a single byte cannot grow: its two-byte entry drops it.
    EXPECT_EQ(inPlace(f, "ABC"), "Ab");
    releaseFilter(f);

    f = compile("0 256 UNCHANGED\n233 1 101 ADDPREFIX 1\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(filter(f, "t\xe9t\xe9"), std::string("t\x01"
                                                   "et\x01"
                                                   "e"));
    releaseFilter(f);
}

TEST_F(FilterTest, BadLinesAreSkipped)
{
    CharFilter* f = compile("0 256 UNCHANGED\n"
                            "END 1 65\n"              // a keyword source
                            "66 0 67\n"               // a count below 1
                            "250 10 65\n"             // past the table
                            "68 1 TABLE\n"            // a keyword replacement
                            "69 1 70 ADDPREFIX 300\n" // a bad prefix: none
                            "71 1 72 ignored tokens\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->singleTable[uint8_t('A')], 'A');
    EXPECT_EQ(f->singleTable[uint8_t('B')], 'B');
    EXPECT_EQ(f->singleTable[250], 250);
    EXPECT_EQ(f->singleTable[uint8_t('D')], 'D');
    EXPECT_EQ(f->singleTable[uint8_t('E')], 'F');
    EXPECT_EQ(f->singleTable[uint8_t('G')], 'H');
    releaseFilter(f);
}

TEST_F(FilterTest, LeadBytes)
{
    CharFilter* f = compile("PREFIXLIST 0x81 0x82\nEND\n0 256 UNCHANGED\n0x8140 1 0x20\n"
                            "PREFIX 0x82\n0x41 2 0x61\nPREFIX 0x83\n0x41 1 0x62\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->firstLead, 0x81);
    EXPECT_EQ(f->lastLead, 0x82);
    EXPECT_EQ(f->tableCount, 2);
    EXPECT_EQ(filter(f, "a\x81\x40z\x82\x42"), "a zb");
    EXPECT_EQ(inPlace(f, "a\x81\x40z\x82\x42"), "a zb");
    EXPECT_EQ(filterLookupCode(0x40, 0x81, f), 0x20);
    EXPECT_EQ(filterLookupCode('q', 0, f), 'q');
    // The line under PREFIX 0x83, a byte with no table, wrote nowhere.
    EXPECT_EQ(f->singleTable[uint8_t('A')], 'A');
    EXPECT_EQ(filterLookupCode('A', 0x81, f), 0);
    // A lead byte at the end of the text yields nothing.
    EXPECT_EQ(filter(f, "ab\x81"), "ab");
    EXPECT_EQ(inPlace(f, "ab\x81"), "ab");
    releaseFilter(f);

    // Without END the mapping line's tokens declare lead bytes: 1 and 0x20 (0x8140 is refused).
    f = compile("PREFIXLIST 0x81 0x82\n0x8140 1 0x20\n0 256 UNCHANGED\n");
    EXPECT_EQ(f, nullptr); // still in the lead-byte list: no mapping line at all
    f = compile("PREFIXLIST 0x81\n0x8140 1 0x20\nEND\n0 256 UNCHANGED\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->firstLead, 1);
    EXPECT_EQ(f->lastLead, 0x81);
    EXPECT_EQ(f->tableCount, 3);
    releaseFilter(f);
}

TEST_F(FilterTest, ErrorEntriesAreReportedThroughTheHook)
{
    CharFilter* f = compile("0 256 UNCHANGED\n0x80 1 ERROR\nPREFIXLIST 0x90\nEND\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(filter(f, "ab\x80"
                        "c"),
              "abc");
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0].text, "ab\x80");
    EXPECT_EQ(gReports[0].code, 0x80);
    // In place nothing is reported, even with a hook.
    EXPECT_EQ(inPlace(f, "\x80x"), "x");
    EXPECT_EQ(gReports.size(), 1u);
    f->warn = nullptr;
    EXPECT_EQ(filter(f, "\x80x"), "x");
    EXPECT_EQ(inPlace(f, "\x80x"), "x");
    releaseFilter(f);
}

// The code-page lines against the C library's own character-set conversions.
TEST_F(FilterTest, CodePageLinesAgreeWithIconv)
{
    CharFilter* f = compile("0 256 UNCHANGED\nCOMMON ISO PC\n");
    ASSERT_NE(f, nullptr);
    iconv_t cd = iconv_open("CP437", "ISO-8859-1");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    const int common[] = {0xE9, 0xE8, 0xE0, 0xE7, 0xC7, 0xFC, 0xB0, 0xA3, 0xDF, 0xF1, 0xAB, 0xBB};
    for (int c : common) {
        char in = static_cast<char>(c), out = 0;
        char* ip = &in;
        char* op = &out;
        size_t il = 1, ol = 1;
        ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << c;
        EXPECT_EQ(f->singleTable[c], static_cast<unsigned char>(out)) << c;
    }
    iconv_close(cd);
    EXPECT_EQ(f->singleTable[0xA4], 0xA4); // not in every set: unchanged
    EXPECT_EQ(f->singleTable[255], 255);   // never visited
    releaseFilter(f);
    f = compile("COMMON PC ISO ADDPREFIX 2\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(static_cast<uint16_t>(f->singleTable[0x82]), 0x02E9); // PC e-acute
    releaseFilter(f);
}

TEST_F(FilterTest, NamedEntities)
{
    CharFilter* f = compile(std::string(kLower) + "ASSOCTABLE CASE=N\neacute \\xE9\nsp \\x20x\nEND\n");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->entities, nullptr);
    EXPECT_EQ(filter(f, "CAF&EACUTE;&sp;OK"), "caf\xe9 xok"); // values are not filtered
    EXPECT_EQ(filter(f, "A&zz;B"), "ab");
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0].text, "zz");
    EXPECT_EQ(gReports[0].code, 0x26);
    EXPECT_EQ(filter(f, "AB&eacute"), "ab\xe9"); // no closing delimiter: the rest is the name
    EXPECT_EQ(filter(f, "AB&eacute XYZ"), "ab");
    releaseFilter(f);

    f = compile(std::string(kLower) + "ASSOCTABLE DELIM=%! TYPE=BEFORE\nE \"\\x45\\x45\"\nEND\n");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->entityPattern, nullptr);
    // Substitution runs before the tables, so its value is filtered too; an unknown name
    // stays as written and is reported.
    EXPECT_EQ(filter(f, "A%E!B%e!"), "aeeb%e!");
    ASSERT_FALSE(gReports.empty());
    EXPECT_EQ(gReports.back().text, "e");
    releaseFilter(f);

    f = compile(std::string(kLower) + "ASSOCTABLE\nEND\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->entities, nullptr);
    EXPECT_EQ(filter(f, "A&B;"), "a&b;");
    releaseFilter(f);
    f = compile(std::string(kLower) + "ASSOCTABLE BAD=1\nx y\nEND\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->entities, nullptr);
    releaseFilter(f);
}

// The delimiters of a BEFORE table may be any bytes the line holds, the pattern's own
// among them: each stands for itself, and a delimiter no pattern can match (an end of
// line or of text) takes no table, where the filter file once stopped the program.
TEST_F(FilterTest, TheDelimitersOfABeforeTableStandForThemselves)
{
    struct Case
    {
        const char* delimiters; // as the source line writes them
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"[]", "A[E]B[e]", "aeeb[e]"}, {".*", "AxE*B.E*", "axe*bee"}, {"^$", "A^E$B", "aeeb"},
        {"\\\\-", "A\\E-B", "aeeb"},   {"][", "A]E[B", "aeeb"},       {"-]", "A-E]B", "aeeb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delimiters);
        CharFilter* f = compile(std::string(kLower) + "ASSOCTABLE DELIM=" + c.delimiters +
                                " TYPE=BEFORE\nE \"\\x45\\x45\"\nEND\n");
        ASSERT_NE(f, nullptr);
        ASSERT_NE(f->entityPattern, nullptr);
        EXPECT_EQ(filter(f, c.text), c.expected);
        releaseFilter(f);
    }
    for (const char* delimiters : {"\\n!", "!\\n", "\\x00!"}) {
        SCOPED_TRACE(delimiters);
        CharFilter* f = compile(std::string(kLower) + "ASSOCTABLE DELIM=" + delimiters +
                                " TYPE=BEFORE\nE \"\\x45\\x45\"\nEND\n");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->entities, nullptr);
        EXPECT_EQ(f->entityPattern, nullptr);
        EXPECT_EQ(filter(f, "A\nE!B"), "a\ne!b");
        releaseFilter(f);
    }
}

TEST_F(FilterTest, FilteringAStringIntoItself)
{
    CharFilter* f = compile(kLower);
    ASSERT_NE(f, nullptr);
    JQ_String s{};
    JQ_InitString(&s, 2, "HELLO World");
    EXPECT_EQ(EXK_FilterText(&s, s.fText, 0, f), 11);
    EXPECT_STREQ(s.fText, "hello world");
    EXPECT_EQ(EXK_FilterText(&s, s.fText, 0, nullptr), 11);
    JQ_FreeString(&s);
    releaseFilter(f);
}

TEST_F(FilterTest, LongLinesArriveInPieces)
{
    // A 300-byte comment line: its tail is read as a line of its own and ignored as bad.
    CharFilter* f = compile("#" + std::string(299, 'x') + "\n0 256 UNCHANGED\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(filter(f, "abc"), "abc");
    releaseFilter(f);
}

TEST_F(FilterTest, CompiledFilesLoadAndShare)
{
    vqindex::FilterImage image;
    for (int i = 0; i < 256; ++i)
        image.single[static_cast<size_t>(i)] = static_cast<int16_t>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    image.single[0x7F] = -1;
    image.single[uint8_t('#')] = 0x0123;
    image.leads[0x81].fill(-1);
    image.leads[0x81][0x40] = 0x2020;
    image.leads[0x84].fill('?');
    std::string bytes = vqindex::compiledFilterBytes(image);
    CharFilter* f = loadCompiledFilter(fileSpec("c.flc", bytes));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->refCount, 1);
    EXPECT_EQ(f->warn, nullptr);
    EXPECT_EQ(f->firstLead, 0x81);
    EXPECT_EQ(f->lastLead, 0x84);
    EXPECT_EQ(filterLookupCode(0x40, 0x82, f), -1); // in the range, without a table
    EXPECT_EQ(filterLookupCode(0x40, 0x84, f), '?');
    EXPECT_EQ(inPlace(f, "AB\x7f\x81\x40#\x82x\x84y"),
              "ab  x?"); // a lead byte without table is dropped alone
    EXPECT_EQ(filter(f, "AB\x7f\x81\x40#\x84y"), "ab  \x01#?");
    EXPECT_EQ(filterTestOne(f), 0);
    EXPECT_EQ(filterTestTwo(f), 0);

    // Shared by count: three more references, four releases; the last one frees it.
    static int cleanups = 0;
    f->cleanup = [](CharFilter*) { ++cleanups; };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(retainFilter(f), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(releaseFilter(f), 0);
    EXPECT_EQ(cleanups, 0);
    EXPECT_EQ(releaseFilter(f), 0);
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(releaseFilter(nullptr), 110);
    EXPECT_EQ(retainFilter(nullptr), 110);

    // Versions: 2 is refused, 0xFFFF (negative) accepted.
    image.version = 2;
    EXPECT_EQ(loadCompiledFilter(fileSpec("v2.flc", vqindex::compiledFilterBytes(image))), nullptr);
    image.version = -1;
    f = loadCompiledFilter(fileSpec("vm.flc", vqindex::compiledFilterBytes(image)));
    ASSERT_NE(f, nullptr);
    releaseFilter(f);
}

TEST_F(FilterTest, TableFiltersHaveAnEmptyLeadRange)
{
    unsigned char bytes[256];
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<unsigned char>(255 - i);
    CharFilter* f = buildFilterFromBytes(bytes);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->version, 1);
    EXPECT_EQ(filterLookupCode(5, 0, f), -1);
    EXPECT_EQ(filterLookupCode(5, 7, f), 250);
    EXPECT_EQ(filterSingleTable(f)[1], 254);
    EXPECT_EQ(filterLookupCode(5, 7, nullptr), 5);
    releaseFilter(f);
    EXPECT_EQ(buildFilterFromBytes(nullptr), nullptr);
}

TEST_F(FilterTest, DamagedCompiledFilesAreRefused)
{
    vqindex::FilterImage image;
    image.single.fill('x');
    image.leads[0x90].fill('y');
    std::string good = vqindex::compiledFilterBytes(image);
    // No lead byte: the flags are not read.
    std::string noLeads = good.substr(0, 8 + 512);
    noLeads[2] = noLeads[3] = 0;
    noLeads[4] = 5;
    noLeads[6] = 2;
    CharFilter* f = buildFilterFromImage(noLeads.data(), static_cast<int32_t>(noLeads.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_GT(f->firstLead, f->lastLead);
    releaseFilter(f);

    std::string tooManyFlags = good;
    tooManyFlags[8 + 512 * 2 + 0x85] = 1;
    tooManyFlags[4] = static_cast<char>(0x85);
    for (const std::string& bad :
         {std::string(), good.substr(0, 100), good.substr(0, good.size() - 1), tooManyFlags})
        EXPECT_EQ(buildFilterFromImage(bad.data(), static_cast<int32_t>(bad.size())), nullptr);
    EXPECT_EQ(buildFilterFromImage(nullptr, 100), nullptr);
    EXPECT_EQ(loadCompiledFilter(fileSpec("empty.flc", "")), nullptr);
    EXPECT_EQ(loadCompiledFilter(fileSpec("huge.flc", std::string(400000, 'x'))), nullptr);

    std::mt19937 rng(17);
    for (int round = 0; round < 500; ++round) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[rng() % (round % 2 ? 8 : bytes.size())] = static_cast<char>(rng());
        bytes.resize(rng() % (bytes.size() + 1));
        f = buildFilterFromImage(bytes.data(), static_cast<int32_t>(bytes.size()));
        if (f) {
            std::string text;
            for (int i = 0; i < 64; ++i)
                text += static_cast<char>(1 + rng() % 255);
            inPlace(f, text);
            filter(f, text);
            releaseFilter(f);
        }
    }
}

// Random sources of mapping lines: every filter compiles, loads back from its compiled
// image unchanged and filters the same way.
TEST_F(FilterTest, CompiledImageRoundTrip)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 20; ++round) {
        std::string source = "PREFIXLIST 0x8" + std::to_string(rng() % 10) + " 0x9A\nEND\n0 256 UNCHANGED\n";
        for (int i = 0; i < 30; ++i) {
            int start = static_cast<int>(rng() % 256), count = 1 + static_cast<int>(rng() % 8);
            source += std::to_string(start) + " " + std::to_string(count) + " " +
                      std::to_string(rng() % 256) + "\n";
        }
        source += "PREFIX 0x9A\n0 256 'z'\n";
        CharFilter* compiled = compile(source);
        ASSERT_NE(compiled, nullptr);
        std::string bytes = vqindex::compiledFilterBytes(filterImageOf(compiled));
        CharFilter* loaded = buildFilterFromImage(bytes.data(), static_cast<int32_t>(bytes.size()));
        ASSERT_NE(loaded, nullptr);
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += static_cast<char>(1 + rng() % 255);
        EXPECT_EQ(filter(compiled, text), filter(loaded, text));
        EXPECT_EQ(inPlace(compiled, text), inPlace(loaded, text));
        releaseFilter(compiled);
        releaseFilter(loaded);
    }
}
