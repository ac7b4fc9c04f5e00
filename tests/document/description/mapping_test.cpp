/*
 * Checks the loading, opening and closing of descriptions and their bases, and then the text
 * filters and packed document references. The loader tests write a description, load it into
 * fRecord and follow what this does to return codes, connections and temporary files. Two tables
 * of counting callbacks, kCounting and kCountingDbCalls, take the place of the real calls and
 * write to the globals gCalls and gDbCalls, which a test resets before it counts. The installed
 * callbacks, the online switch and the text variables outlive a test, so they have to be put back.
 */
#include "desc_support.h"

#include "base/strings/bstring.h"
#include "base/text/charfilter.h"
#include "document/description/mapping.h"
#include "document/docbase/jqhttpcalls.h"
#include "platform/kernel/paths.h"

#include <unistd.h>

#include <cstring>

#include <filesystem>

using desctest::DescTest;
using desctest::find;

namespace {

// Codes a text byte by byte with the description table. MarkerWord checks that the table is its
// own inverse, so the same call would also turn a coded text back.
std::string coded(const std::string& plain)
{
    const unsigned char* table = JQ_GetDescTranslationTable();
    std::string out = plain;
    // The index goes through unsigned char, because a plain char above 127 may be negative and
    // would read in front of the table.
    for (char& c : out)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return out;
}

class LoaderTest : public DescTest
{
protected:
    // Runs before the destructor of DescTest, so a record that a test left open is released with
    // no HTTP module installed and online access off.
    ~LoaderTest() override
    {
        JqHttpInstall(nullptr);
        JQ_OnlineAccess = 0;
    }

    // Gives the translate flag for a file of these bytes: 0 when the marker word is found and the
    // text is read as it stands, 1 when it is not and the bytes are taken as coded.
    int32_t markerOf(const std::string& bytes, const char* marker = kDescMarker)
    {
        std::string path = write("m" + std::to_string(++fMarkers) + ".sgm", bytes);
        JQF_FileSpec spec{};
        JQF_MakeFileSpec(GetJQFileManager(), path.c_str(), nullptr, 1, true, 0x4000, 1, &spec);
        // Neither of the two valid answers, so a call that sets nothing shows up in the
        // comparison.
        int32_t translate = -1;
        int32_t rc = JQ_TestDescMarker(spec, marker, &translate);
        JQF_FreeFileSpec(&spec);
        EXPECT_EQ(rc, 0);
        return translate;
    }

    // A folder made in the program's temporary folder, as a Linux path; empty on failure.
    static std::string tmpFolder(const std::string& name)
    {
        JQF_PathSpec tmp{nullptr, 0};
        std::string folder;
        // Both failures end in an empty folder, since a conversion that fails may have left
        // something in it.
        if (JQF_CreateTmpPathSpec(&tmp) != 0 || !VqLinuxPathOf(tmp.fPath, &folder))
            folder.clear();
        // Freed ahead of the early return, so that both ways out release it.
        JQF_FreePathSpec(&tmp);
        if (folder.empty())
            return folder;
        std::filesystem::create_directories(folder + "/" + name);
        return folder + "/" + name;
    }

    int fMarkers = 0;
};

// The nine letters must lie within the first 259 bytes: after 250 blanks they end at byte 259 and
// are found, after 251 they end at byte 260 and are not. Case does not matter, and a NUL ends the
// search.
TEST_F(LoaderTest, MarkerWord)
{
    struct Case
    {
        const char* name;
        // A std::string and not a C string, because one case has a NUL in the middle.
        std::string bytes;
        int32_t translate;
    } cases[] = {
        {"upper case", "<!-- TESSARUNE -->", 0},
        {"mixed case", "<!-- tesSARune -->", 0},
        {"ends at byte 259", std::string(250, ' ') + "TESSARUNE", 0},
        {"begins at byte 251", std::string(251, ' ') + "TESSARUNE", 1},
        {"after a NUL", std::string("ab\0", 3) + "TESSARUNE", 1},
        {"absent", "<JQDesc>", 1},
        {"empty file", "", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markerOf(c.bytes), c.translate) << c.name;
    EXPECT_EQ(markerOf("TESSARUNE", ""), 1) << "an empty marker";
    const unsigned char* table = JQ_GetDescTranslationTable();
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(table[table[b]], b) << "the table is its own inverse";
}

TEST_F(LoaderTest, CodedTwinReadsLikeThePlainDescription)
{
    std::string plain = fullText();
    // Guards the test itself: if coding changed nothing, the second round would only repeat the
    // first.
    ASSERT_NE(coded(plain), plain);
    fHome.dir().write("app/.keep", "");
    std::string app = win(dir() + "/app");
    fHome.dir().write("app/vqtest.ini", "DataDir=" + win(dir() + "/hd") + "\r\n");
    for (const std::string& bytes : {plain, coded(plain)}) {
        std::string path = write("vq.sgm", bytes);
        ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, app.c_str()), 0) << JQ_LastErrorText;
        EXPECT_STREQ(find<char>(fRecord->userStrings, "HELLO"), "Salut <toi> & moi");
        EXPECT_NE(find<JQ_BaseRef>(fRecord->bases, "B1"), nullptr);
        // Closed in each round, so that the coded text loads into an empty pointer and not over
        // the plain one's record.
        EXPECT_EQ(JQ_CloseDescFile(&fRecord), 0);
    }
}

// Goes from null arguments to opened bases on one fRecord, so later checks rely on the state that
// the earlier ones leave.
TEST_F(LoaderTest, ReturnCodes)
{
    EXPECT_EQ(JQ_OpenDescFile(nullptr, &fRecord, nullptr, nullptr), 105);
    EXPECT_STREQ(JQ_LastErrorText, "descFile");
    std::string missing = win(dir() + "/none.sgm");
    EXPECT_EQ(JQ_OpenDescFile(missing.c_str(), &fRecord, nullptr, nullptr), 105);
    // rfind from position 0 tests only for a prefix; what follows "Line " is left unchecked.
    EXPECT_EQ(std::string(JQ_LastErrorText).rfind("Error 105, File mapping, Line ", 0), 0u)
        << JQ_LastErrorText;
    // A load that cannot open its file leaves fRecord null. Closing that gives 1303, the code that
    // the other calls return for a null record.
    EXPECT_EQ(JQ_CloseDescFile(&fRecord), 1303);
    EXPECT_EQ(JQ_OpenBase(nullptr, "B", nullptr), 1303);
    EXPECT_EQ(JQ_IsBaseCompiled(nullptr, "B"), 1303);
    EXPECT_EQ(JQ_CloseBase(nullptr), 1306);

    std::string path = writeDesc("b.sgm", "<common><base id=\"B\"><data><db id=\"D\">d</db></data></base>");
    EXPECT_EQ(raised([&] { JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr); }), "")
        << "a data file without a path";
    EXPECT_STREQ(JQ_LastErrorText, "d");
    ASSERT_NE(fRecord, nullptr) << "the record stays after a compiler failure";
    EXPECT_EQ(JQ_CloseDescFile(&fRecord), 0);

    path = writeDesc("b.sgm", "<common><base id=\"B\"></base></common>");
    ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 0) << JQ_LastErrorText;
    JQ_CommonRef* first = fRecord;
    // Frees the record that first points to, so first must not be read from here on.
    ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 0)
        << "a second load replaces the record";
    EXPECT_NE(fRecord, nullptr);
    (void)first;
    EXPECT_EQ(JQ_IsBaseCompiled(fRecord, "nope"), 1306);
    JQ_BaseRef* b = nullptr;
    EXPECT_EQ(JQ_OpenBase(fRecord, "nope", &b), 1306);
    EXPECT_EQ(JQ_OpenBase(fRecord, "b", &b), 0);
    ASSERT_NE(b, nullptr);
    JQ_BaseRef* again = nullptr;
    // Opening an open base returns 1327 but still hands the base out. Opens are not counted: after
    // two of them, one JQ_CloseBase closes the base and the next returns 1306.
    EXPECT_EQ(JQ_OpenBase(fRecord, "B", &again), 1327);
    EXPECT_EQ(again, b);
    EXPECT_EQ(JQ_CloseBase(b), 0);
    EXPECT_EQ(JQ_CloseBase(b), 1306);
    EXPECT_EQ(JQ_OpenBase(fRecord, "B", &b), 0) << "a closed base opens again";
    EXPECT_EQ(JQ_CloseDescFile(&fRecord), 0) << "closes the bases still open";
}

struct HttpCalls
{
    int startup = 0, cleanup = 0, init = 0, reset = 0;
};
// Global because the callbacks are lambdas without captures, turned into plain function pointers,
// which cannot reach a fixture object.
HttpCalls gCalls;

// The entries go by position, so their order must follow the members of JqHttpModule. The comma
// operator counts the call and then returns 0 as the result; the last two entries count nothing.
const JqHttpModule kCounting = {
    [] { return ++gCalls.startup, 0; },
    [] { return ++gCalls.cleanup, 0; },
    [](JqHttpConnection*) { return ++gCalls.init, 0; },
    [](JqHttpConnection*) { return ++gCalls.reset, 0; },
    [](JqHttpConnection*, const char*, int32_t, JqHttpWriter, void*) { return 0; },
    [](JqHttpConnection*, int32_t, JqHttpWriter, void*) { return 0; },
};

// Runs the same load, open, close and release with online access off and then on. The description
// asks for a connection both times, so only the switch can explain the difference.
TEST_F(LoaderTest, OnlineConnectionsFollowTheSwitch)
{
    JqHttpInstall(&kCounting);
    std::string path = writeDesc("on.sgm", "<JQDesc connect=\"Y\"><common><base id=\"B\" nbSupports=\"2\">"
                                           "<support num=\"1\"><connect serveur=\"s\" script=\"x\"></support>"
                                           "</base></common></JQDesc>");
    for (int32_t access : {0, 1}) {
        // Set back to zero in each round, so that the counts cover a single load and release.
        gCalls = {};
        JQ_OnlineAccess = access;
        ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 0) << JQ_LastErrorText;
        JQ_BaseRef* b = nullptr;
        ASSERT_EQ(JQ_OpenBase(fRecord, "B", &b), 0);
        // The switch value doubles as the expected count: no call at all with 0, one with 1.
        EXPECT_EQ(gCalls.init, access);
        EXPECT_EQ(JQ_CloseBase(b), 0);
        ASSERT_EQ(JQ_CloseDescFile(&fRecord), 0);
        EXPECT_EQ(gCalls.startup, access) << access;
        EXPECT_EQ(gCalls.cleanup, access) << access;
        EXPECT_EQ(gCalls.reset, access ? 3 : 0) << "before init, at close, at release";
    }
    // With access on and no module, the load itself still works. Only opening the base needs the
    // client, and that returns 1001.
    JqHttpInstall(nullptr);
    JQ_OnlineAccess = 1;
    ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 0);
    JQ_BaseRef* b = nullptr;
    EXPECT_EQ(JQ_OpenBase(fRecord, "B", &b), 1001) << "no client installed";
}

// A support's server address takes the values the program gives the description's
// "%name%" marks when it compiles; a mark of no value stays as written.
TEST_F(LoaderTest, AServerAddressReadsTheTextVariables)
{
    JqHttpInstall(&kCounting);
    JQ_OnlineAccess = 1;
    std::string path =
        writeDesc("var.sgm", "<JQDesc connect=\"Y\"><common><base id=\"B\" nbSupports=\"3\">"
                             "<support num=\"1\"><connect serveur=\"%SITE%/a%SITE%\" "
                             "script=\"%SITE%\"></support><support num=\"2\">"
                             "<connect serveur=\"%AUTRE%\" script=\"x\"></support></base></common></JQDesc>");
    JQ_SetTextVariable("SITE", "https://127.0.0.1:8443");
    ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 0) << JQ_LastErrorText;
    // Taken away before the base is opened: the address must have been filled in during the load
    // and must not depend on the variable afterwards.
    JQ_SetTextVariable("SITE", nullptr);
    JQ_BaseRef* b = nullptr;
    ASSERT_EQ(JQ_OpenBase(fRecord, "B", &b), 0);
    ASSERT_NE(b->supports[1].connection, nullptr);
    // Both marks in "%SITE%/a%SITE%" are replaced, so the value stands on each side of "/a".
    EXPECT_STREQ(b->supports[1].connection->server, "https://127.0.0.1:8443/ahttps://127.0.0.1:8443");
    EXPECT_STREQ(b->supports[1].connection->script, "%SITE%") << "the script is a path on the server";
    EXPECT_STREQ(b->supports[2].connection->server, "%AUTRE%");
    EXPECT_EQ(JQ_CloseBase(b), 0);
    ASSERT_EQ(JQ_CloseDescFile(&fRecord), 0);
    JqHttpInstall(nullptr);
}

TEST_F(LoaderTest, CleanUpDeletesOnlyTheProgramsOwnFiles)
{
    // The cache has to lie in the program's temporary folder, because files elsewhere are not
    // deleted.
    const std::string cache = tmpFolder("desccache");
    ASSERT_FALSE(cache.empty());
    std::string outside = dir() + "/keep";
    std::filesystem::create_directories(outside);
    // The same four names are made in both folders, so only the place can explain why one set goes
    // and the other stays.
    for (const char* name : {"c.fmt", "c.of7", "c.cor", "c.uf7"}) {
        fHome.dir().write("keep/" + std::string(name), "x");
        std::ofstream(cache + "/" + name) << "x";
    }
    // These links lie in the cache but lead to files outside it, which a clean-up that followed
    // them would damage.
    std::filesystem::create_symlink(outside + "/c.fmt", cache + "/l.fmt");
    std::filesystem::create_symlink(outside + "/c.of7", cache + "/l.of7");
    // Three supports ask for the same clean-up on different targets: number 0 names the files c in
    // the cache, number 1 the links l beside them, and number 2 the files c in the outside folder.
    std::string text =
        "<extinfo></extinfo><pathinfo><path id=\"T\" type=\"rel\" root=\"_TMPPATH_\">desccache</path>"
        "<path id=\"K\" type=\"dbg\">" +
        desctest::descPathText(win(outside)) +
        "</path></pathinfo><common><base id=\"B\" nbSupports=\"3\"><data path=\"T\">"
        "<db id=\"D\" compression=\"text\">c</db></data>"
        "<support num=\"0\" where=\"net\"><subdb db=\"D\" tabcor=\"Y\" clean=\"exec\">c</subdb></support>"
        "<support num=\"1\" where=\"net\" path=\"T\"><subdb db=\"D\" tabcor=\"Y\" clean=\"exec\">l</subdb>"
        "</support><support num=\"2\" where=\"net\" path=\"K\"><subdb db=\"D\" tabcor=\"Y\" "
        "clean=\"exec\">c</subdb></support>";
    std::string path = writeDesc("clean.sgm", text);
    // No base is opened in this test; the load alone removes the files marked "exec".
    ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 0) << JQ_LastErrorText;
    for (const char* name : {"c.fmt", "c.of7", "c.cor", "c.uf7"}) {
        EXPECT_FALSE(std::filesystem::exists(cache + "/" + name)) << name;
        EXPECT_TRUE(std::filesystem::exists(outside + "/" + name))
            << name << ": outside the program's folders";
    }
    // is_symlink looks at the link itself, where exists would follow it to its target.
    EXPECT_TRUE(std::filesystem::is_symlink(cache + "/l.fmt")) << "never through a link";
    EXPECT_TRUE(std::filesystem::exists(outside + "/c.fmt"));
}

struct DbCalls
{
    int acquired = 0, released = 0, queriesClosed = 0;
};
DbCalls gDbCalls;

// Three entries count and the others do nothing. No entry touches a real data base, so base B can
// be opened although no file for "h" exists.
const JQ_BaseDbCalls kCountingDbCalls = {
    [](JQ_BaseRef*, const char*, int16_t, int32_t) { return ++gDbCalls.acquired, 0; },
    [](JQ_BaseRef*) { return ++gDbCalls.released, 0; },
    [](JQ_BaseRef*, const char*, int32_t) -> void* { return nullptr; },
    [](void*, int32_t) { return 0; },
    [](void*, int32_t, JQ_BaseRef*) { return 0; },
    [](JQ_BaseRef*) { return ++gDbCalls.queriesClosed, 0; },
};

// A second load into the same pointer frees the record it held without closing its
// bases; a release closes the bases still open, once each.
TEST_F(LoaderTest, ReloadFreesTheRecordWithoutClosingItsBases)
{
    JQ_SetBaseDbCalls(&kCountingDbCalls);
    gDbCalls = {};
    // The hdg element gives B the heading data base that opening it acquires. C is never opened,
    // so a release count of 1 shows that closed bases are passed over.
    std::string path = writeDesc(
        "reload.sgm", "<pathinfo><path id=\"A\" type=\"dbg\">" + desctest::descPathText(win(dir())) +
                          "</path></pathinfo><common><base id=\"B\"><data path=\"A\">"
                          "<db id=\"H\">h</db></data><hdg db=\"H\"></base>"
                          "<base id=\"C\"></base></common>");
    ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 0) << JQ_LastErrorText;
    JQ_BaseRef* b = nullptr;
    ASSERT_EQ(JQ_OpenBase(fRecord, "B", &b), 0);
    EXPECT_EQ(gDbCalls.acquired, 1) << "the heading data base";
    ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 0) << JQ_LastErrorText;
    EXPECT_EQ(gDbCalls.released, 0);
    EXPECT_EQ(gDbCalls.queriesClosed, 0);
    // b is fetched again because the base it pointed to went with the old record.
    ASSERT_EQ(JQ_OpenBase(fRecord, "B", &b), 0) << "the new record's base starts closed";
    EXPECT_EQ(JQ_CloseDescFile(&fRecord), 0);
    // B was opened once in each of the two records, yet only one release is counted: the reload
    // passed over the first.
    EXPECT_EQ(gDbCalls.released, 1) << "only the open base";
    EXPECT_EQ(gDbCalls.queriesClosed, 1);
    EXPECT_EQ(fRecord, nullptr);
    // LoaderTest's destructor does not take these calls back, so the test does it itself.
    JQ_SetBaseDbCalls(nullptr);
}

// The clean-up level says which files go: a user's file never, a session's at load and
// release only, a base's also when the base opens or closes, a query's every time.
TEST_F(LoaderTest, CleanUpLevelsChooseTheFilesRemoved)
{
    const std::string cache = tmpFolder("levelcache");
    ASSERT_FALSE(cache.empty());
    const char* const kinds[] = {"usr", "session", "base", "exec"};
    std::string dbs, subdbs;
    for (const char* kind : kinds) {
        // The name of the kind serves as id, file name and clean value at once, so the name of a
        // file that stays or goes tells its kind.
        dbs += std::string("<db id=\"") + kind + "\">" + kind + "</db>";
        subdbs += std::string("<subdb db=\"") + kind + "\" tabcor=\"Y\" clean=\"" + kind + "\">" + kind +
                  "</subdb>";
    }
    std::string path = writeDesc("levels.sgm", "<extinfo></extinfo><pathinfo><path id=\"T\" type=\"rel\" "
                                               "root=\"_TMPPATH_\">levelcache</path></pathinfo>"
                                               "<common><base id=\"B\" nbSupports=\"2\"><data path=\"T\">" +
                                                   dbs + "</data><support num=\"1\" where=\"net\">" + subdbs +
                                                   "</support></base>");
    // The load comes before any file is written, so the clean-up that it runs itself cannot take
    // files away from the checks below.
    ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 0) << JQ_LastErrorText;
    auto* base = find<JQ_BaseRef>(fRecord->bases, "B");
    ASSERT_NE(base, nullptr);
    const struct
    {
        int32_t level;
        // The letters follow the order of kinds: "kkdd" at level 2 keeps usr.fmt and session.fmt
        // and deletes base.fmt and exec.fmt. A lower level removes more.
        const char* kept; // one letter per kind: k kept, d deleted
    } cases[] = {{3, "kkkd"}, {2, "kkdd"}, {1, "kddd"}};
    for (const auto& c : cases) {
        // Written anew for each level, as the level before has deleted some of them.
        for (const char* kind : kinds)
            std::ofstream(cache + "/" + kind + ".fmt") << "x";
        ASSERT_EQ(JQ_CleanBaseTempFiles(base, c.level), 0) << JQ_LastErrorText;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::filesystem::exists(cache + "/" + kinds[i] + ".fmt"), c.kept[i] == 'k')
                << "level " << c.level << ", " << kinds[i];
    }
}

// ===================================================================== filters and references

TEST(TextFilter, SharedTablesAndFiltering)
{
    unsigned char bytes[256];
    // Raises a to z by subtracting 32 and leaves other bytes alone: 'q' is 113 and becomes 81,
    // which is 'Q'.
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
    ATextFilter upper;
    EXPECT_EQ(upper.table(), nullptr);
    upper.buildFromTable(bytes);
    ASSERT_NE(upper.table(), nullptr);
    EXPECT_EQ(upper.table()[uint8_t('q')], 'Q');
    upper.table()[uint8_t('-')] = static_cast<int16_t>(0xFFFF); // dropped
    upper.table()[uint8_t('+')] = 0x4142;                       // two bytes from the main table: dropped too

    char text[] = "ab-c+d";
    // Six characters go in, '-' and '+' drop out, and the result is the new length, four.
    EXPECT_EQ(upper.filterBuffer(text), 4);
    EXPECT_STREQ(text, "ABCD");

    AString shared("x-y");
    AString other = shared;
    // The copy was made first, so filtering must give shared a text of its own before it writes.
    EXPECT_EQ(upper.filterInPlace(shared), 2);
    EXPECT_STREQ(shared.text(), "XY");
    EXPECT_STREQ(other.text(), "x-y") << "the sharer keeps its text";

    // A string filtered in place as its own text, shorter for the bytes dropped.
    for (const char* given : {"x-y", "", "ab-c+d", "---", "plain"}) {
        std::string text = given;
        AString own(given);
        EXPECT_EQ(upper.filterInPlace(text), upper.filterInPlace(own)) << given;
        EXPECT_EQ(text, own.text()) << given;
        std::string unfiltered = given;
        EXPECT_EQ(gNoTextFilter.filterInPlace(unfiltered), int32_t(std::strlen(given)));
        EXPECT_EQ(unfiltered, given);
    }

    AString out;
    // A length of -1 takes the text up to its end.
    upper.filterText(out, "hello", -1);
    EXPECT_STREQ(out.text(), "HELLO");
    upper.filterText(out, "hello", 2);
    EXPECT_STREQ(out.text(), "HE");
    // Into a copy a pair of the single-byte table is spelt out, as the ligatures of the
    // document base's filter are; only in place is it dropped.
    upper.filterText(out, "ab-c+d", -1);
    EXPECT_STREQ(out.text(), "ABCABD");
    // The length counts characters read and not bytes written: one '+' comes out as the two bytes
    // "AB".
    upper.filterText(out, "++", 1);
    EXPECT_STREQ(out.text(), "AB");
    gNoTextFilter.filterText(out, "hello", -1);
    EXPECT_STREQ(out.text(), "hello");
    char plain[] = "same";
    EXPECT_EQ(gNoTextFilter.filterBuffer(plain), 4);

    // Copies share one filter; the last holder frees it.
    CharFilter* compiled = upper.compiledFilter();
    {
        ATextFilter* first = new ATextFilter(upper);
        ATextFilter copy(*first);
        // The holders are upper, first and copy. Deleting first leaves two, and the end of the
        // block leaves upper alone.
        EXPECT_EQ(compiled->refCount, 3);
        delete first;
        EXPECT_EQ(copy.table()[uint8_t('z')], 'Z');
        const auto& same = copy;
        // Assigning a filter to itself through a reference must neither add a holder nor lose one.
        copy = same;
        EXPECT_EQ(compiled->refCount, 2);
    }
    EXPECT_EQ(compiled->refCount, 1);

    JQF_FileSpec noFolder{};
    // The literal is only borrowed for this call, so the spec is not freed afterwards.
    noFolder.fPath.fPath = const_cast<char*>("name.rck");
    upper.load(noFolder);
    EXPECT_EQ(upper.compiledFilter(), compiled) << "a spec without a folder keeps the filter";
}

TEST(TextFilter, LeadBytesAndSecondTables)
{
    // A filter with lead bytes 0x80..0x81: 0x80 has a table, 0x81 has none.
    size_t size = sizeof(CharFilter) + 2 * sizeof(int16_t*);
    auto* f = static_cast<CharFilter*>(memAlloc(size));
    std::memset(f, 0, size);
    // This one reference is the test's own. The ATextFilter takes another, so releaseFilter below
    // gives up the test's share and the filter stays usable.
    f->refCount = 1;
    f->firstLead = 0x80;
    f->lastLead = 0x81;
    f->leadTables = reinterpret_cast<int16_t**>(f + 1);
    static int16_t second[256];
    for (int i = 0; i < 256; ++i) {
        f->singleTable[i] = static_cast<int16_t>(i);
        second[i] = static_cast<int16_t>(0xFFFD);
    }
    second[uint8_t('a')] = 0x4F45; // the pair becomes two bytes
    second[uint8_t('b')] = 'x';
    // The entry for 0x81 stays null from the memset, which is the case of a lead byte without a
    // table.
    f->leadTables[0] = second;
    ATextFilter filter(f);
    releaseFilter(f);
    // The literal is split because a hex escape takes in all hex digits that follow: "\x80a2"
    // would be read as one number.
    char text[] = "1\x80"
                  "a2\x80"
                  "b3\x80"
                  "c4\x81"
                  "5\x80";
    // Traced: 0x80 with 'a' gives "OE", with 'b' gives "x", and with 'c' gives nothing. 0x81 has
    // no table and vanishes while the '5' after it stays, and the 0x80 at the end has no partner
    // and is dropped.
    EXPECT_EQ(filter.filterBuffer(text), 8);
    EXPECT_STREQ(text, "1OE2x345");
}

// A reference keeps the support plus one in its top byte and the number in the low 24 bits. Number
// 5 on support 0 is 0x01000005; support -1 leaves the top byte zero, so the reference equals the
// number.
TEST(DocRef, PackAndSplit)
{
    struct Case
    {
        uint32_t number;
        int32_t support;
        uint32_t ref;
    } cases[] = {{5, 0, (1u << 24) | 5}, {0, 0, 1u << 24}, {0xFFFFFF, 1, (2u << 24) | 0xFFFFFF}, {7, -1, 7}};
    for (const Case& c : cases) {
        uint32_t out = 0;
        EXPECT_EQ(makeDocRef(c.number, c.support, &out), c.ref);
        EXPECT_EQ(out, c.ref);
        uint32_t number = 0;
        int16_t support = 0;
        EXPECT_EQ(splitDocRef(&number, &support, c.ref), c.support);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(support, c.support);
    }
    // A number past 24 bits keeps out of the support byte.
    EXPECT_EQ(makeDocRef(2u << 24, 0, nullptr), 1u << 24);
    // 0x1234567 is cut to its low 24 bits, 0x234567, and support 2 is stored as 3. The out pointer
    // may be null.
    EXPECT_EQ(makeDocRef(0x1234567u, 2, nullptr), (3u << 24) | 0x234567u);
    int16_t support = 0;
    uint32_t number = 0;
    // The top byte is read as signed: 0x80 is -128, which less one gives support -129, and 0xFF is
    // -1, which gives -2.
    EXPECT_EQ(splitDocRef(&number, &support, 0x80000003u), -129);
    EXPECT_EQ(splitDocRef(&number, &support, 0xFF000003u), -2);
    EXPECT_EQ(number, 3u);
}

} // namespace

namespace {

TEST_F(LoaderTest, RandomBytesLoadWithoutFault)
{
    // A fixed seed gives the same bytes in every run, so a round that fails can be repeated.
    uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Uses the top eight bits, as the low bits of such a generator repeat after short periods.
        return seed >> 24;
    };
    const std::string alphabet = "<>/=\"& ;:|abcdefpathinforesourcebasedbidxreq\n";
    for (int round = 0; round < 60; ++round) {
        std::string bytes;
        // Even rounds draw from markup characters and carry the marker line, so they reach the
        // parser as written. Odd rounds are raw bytes without that line.
        bool markup = round % 2 == 0;
        for (int i = 0; i < 2000; ++i)
            bytes += markup ? alphabet[next() % alphabet.size()] : static_cast<char>(next());
        std::string path = markup ? writeDesc("r.sgm", bytes) : write("r.sgm", bytes);
        int32_t rc = 0;
        std::string got = raised([&] { rc = JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr); });
        // Either a raised error or a code that is not negative will do; the point is that the load
        // comes back.
        EXPECT_TRUE(got != "(none)" || rc >= 0) << round;
        if (fRecord) {
            EXPECT_EQ(JQ_CloseDescFile(&fRecord), 0);
        }
    }
}

} // namespace
