/*
 * Checks how a description file becomes a record of paths, resources and bases, and which code,
 * error text or trace line comes out when that fails. The tests write a small description or the
 * full one into the fixture's own folder, load it into fRecord with JQ_OpenDescFile and look
 * entries up by id. Tests that need a disc map drive E to a folder, and whether this happens
 * before or after the load decides what compiles at once. The record is shared by the steps of a
 * test, and the base fixture's destructor closes whatever is still loaded.
 */
#include "desc_support.h"

#include "document/docbase/jqhttpcalls.h"
#include "platform/kernel/paths.h"

#include <filesystem>

using desctest::DescTest;
using desctest::find;

namespace {

// Turns a null path into a visible text, so that a spec which never got a path fails its
// comparison readably instead of building a string from null.
std::string pathOf(const JQF_FileSpec& spec)
{
    return spec.fPath.fPath ? spec.fPath.fPath : "(none)";
}

// Adds what the full description leans on: an installation folder with a settings file, and a disc
// that can come and go on drive E.
class DaroraTest : public DescTest
{
protected:
    // A derived destructor runs before the one of DescTest, so the drive is unmapped and the
    // credentials are reset before a record still held is closed.
    ~DaroraTest() override
    {
        VqMapDrive('E', "", "", 0);
        // FullDescriptionCompiles expects the user "jq", so a test that sets another user must not
        // leave it behind.
        JQ_SetServerCredentials("jq", "");
    }

    // The full description, its settings file in the installation folder.
    int32_t openFull(const char* discRoot = nullptr)
    {
        fHome.dir().write("set/.keep", "");
        // The file has to be there before the load, because SETTINGS is expected to resolve to the
        // folder named by DataDir. An unrelated key stands first, so taking the first line instead
        // of looking for the key would fail.
        fHome.dir().write("app/vqtest.ini", "Other=1\r\nDataDir=" + win(dir() + "/set") + "\r\n");
        std::string path = write("full.sgm", fullText());
        std::string app = win(dir() + "/app");
        return JQ_OpenDescFile(path.c_str(), &fRecord, discRoot, app.c_str());
    }

    // The disc needs the marker file vqt.sgn at its root, by which a path of type "sgn" finds its
    // drive, and the folder dest, to which ONCD resolves. TESTDISC is the label that descriptions
    // write before the marker, as in "TESTDISC:vqt.sgn".
    void insertDisc()
    {
        fHome.dir().write("disc/vqt.sgn", "");
        fHome.dir().write("disc/dest/.keep", "");
        ASSERT_TRUE(VqMapDrive('E', dir() + "/disc", "TESTDISC", 5));
    }

    // Needs a loaded record. Ids match without regard to case, so "b2" finds the base declared as
    // B2, and an id that is not in the table gives null.
    JQ_BaseRef* base(const char* id) { return find<JQ_BaseRef>(fRecord->bases, id); }
};

// Walks through the record of the full description, first without a disc and then with one. The
// order matters: B2 must be seen discarded before insertDisc, compiled after the mount and
// discarded again at the end.
TEST_F(DaroraTest, FullDescriptionCompiles)
{
    ASSERT_EQ(openFull(), 0) << JQ_LastErrorText;
    std::string hd = win(dir() + "/hd");
    char text[260];
    // The result 1 means that the path resolved and its text is in the buffer; MissingRequiredPath
    // gets 0 for a path that did not.
    ASSERT_EQ(JQ_GetPathText(fRecord, "hdroot", text), 1);
    EXPECT_EQ(std::string(text), hd);
    EXPECT_TRUE(std::filesystem::is_directory(dir() + "/hd/data")) << "tocreate made the folder";
    JQ_DescPath* data = find<JQ_DescPath>(fRecord->tree->pathInfo->paths, "DATA");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->tocreate, 0) << "a later compile creates no folder again";
    EXPECT_EQ(data->valid, 1);
    EXPECT_EQ(std::string(JQ_FindPathSpec(fRecord, "SETTINGS")->fPath), win(dir() + "/set"));
    // A declared path whose disc is absent still has a spec, only with a null fPath. An unknown or
    // empty id has no spec at all, so callers have two different nulls to check.
    EXPECT_EQ(JQ_FindPathSpec(fRecord, "CDROOT")->fPath, nullptr) << "no disc";
    EXPECT_EQ(JQ_FindPathSpec(fRecord, "nope"), nullptr);
    EXPECT_EQ(JQ_FindPathSpec(fRecord, ""), nullptr);
    JQF_PathSpec tmp{nullptr, 0};
    JQF_CreateTmpPathSpec(&tmp);
    ASSERT_NE(JQ_FindPathSpec(fRecord, "TEMP")->fPath, nullptr);
    EXPECT_NE(std::string(JQ_FindPathSpec(fRecord, "TEMP")->fPath).find("vqdesc"), std::string::npos);
    EXPECT_NE(tmp.fPath, nullptr);
    JQF_FreePathSpec(&tmp);

    // The system folders, the installation's one from the application override.
    struct
    {
        const char* id;
        int32_t (*getter)(JQF_PathSpec*);
    } system[] = {{"_APPPREFPATH_", JQF_GetCurrentDirSpec},
                  {"_PREFPATH_", JQF_GetPrefsDirSpec},
                  {"_TMPPATH_", JQF_CreateTmpPathSpec},
                  {"_LOCAL_APPDATAPATH_", JQF_GetLocalAppDataSpec},
                  {"_COMMON_APPDATAPATH_", JQF_GetCommonAppDataSpec},
                  {"_EXE_APPLIPATH_", JQF_GetExeDirSpec}};
    // The expected folders come from the getters and not from fixed texts, since they differ
    // between machines and users. A getter fills a spec that the loop has to free.
    for (const auto& v : system) {
        JQF_PathSpec expected{nullptr, 0};
        ASSERT_EQ(v.getter(&expected), 0) << v.id;
        ASSERT_NE(JQ_FindPathSpec(fRecord, v.id), nullptr) << v.id;
        EXPECT_STREQ(JQ_FindPathSpec(fRecord, v.id)->fPath, expected.fPath) << v.id;
        JQF_FreePathSpec(&expected);
    }
    EXPECT_EQ(std::string(JQ_FindPathSpec(fRecord, "_applipath_")->fPath), win(dir() + "/app"));

    // Resources, with the description's extensions.
    JQ_ResInfo* r = fRecord->resources;
    EXPECT_EQ(pathOf(find<JQ_FilterRef>(r->filters, "F1")->spec), hd + "\\filt.rck");
    EXPECT_EQ(find<JQ_FilterRef>(r->filters, "F1")->filter, nullptr) << "loaded on first use";
    EXPECT_EQ(pathOf(*find<JQF_FileSpec>(r->filterTables, "FL1")), hd + "\\idx\\keys.flt");
    EXPECT_EQ(find<JQF_FileSpec>(r->filterTables, "MACONLY"), nullptr) << "no variant of this platform";
    auto* th = find<JQ_ThesRef>(r->thesauri, "TH1");
    EXPECT_EQ(pathOf(th->file.spec), hd + "\\thesaurus.abp");
    EXPECT_EQ(th->file.nbdoc, 500);
    EXPECT_EQ(pathOf(th->second), pathOf(th->file.spec));
    // Compared by address: a reference by id must end at the table's own entry and not at a copy.
    // The checks of filterkey, filter, lexdir and reqfilter follow the same rule.
    EXPECT_EQ(th->filterTable, find<JQF_FileSpec>(r->filterTables, "FL1"));
    EXPECT_EQ(pathOf(*find<JQF_FileSpec>(r->stoplists, "STP1")), hd + "\\stop.too");
    auto* lex = find<JQ_AbpRef>(r->lexicons, "LEX1");
    EXPECT_EQ(pathOf(lex->abp->spec), hd + "\\lexi.abp");
    EXPECT_EQ(lex->abp->prox, 1);
    EXPECT_EQ(pathOf(lex->hdg->catalog), hd + "\\lexh.hd7");
    EXPECT_EQ(pathOf(lex->hdg->data), hd + "\\lexh.hdg");
    EXPECT_EQ(lex->filterkey, find<JQ_FilterRef>(r->filters, "F1"));

    // A base.
    JQ_BaseRef* b1 = base("B1");
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(JQ_IsBaseCompiled(fRecord, "b1"), 1);
    EXPECT_EQ(b1->docCount, -1);
    EXPECT_STREQ(b1->name, "B1");
    // Data bases can also be reached by position. The first position past the last one gives null,
    // so a caller can count up until it meets that.
    EXPECT_STREQ(JQ_GetBaseDbName(b1, 0), "ART");
    EXPECT_STREQ(JQ_GetBaseDbName(b1, 1), "HDG");
    EXPECT_EQ(JQ_GetBaseDbName(b1, 2), nullptr);
    auto* art = find<JQ_DataRef>(b1->dataBases, "ART");
    EXPECT_EQ(pathOf(art->files[0].catalog), hd + "\\data\\articles.of7");
    EXPECT_EQ(pathOf(art->files[0].data), hd + "\\data\\articles.fm1");
    EXPECT_EQ(pathOf(art->files[0].catalog2), hd + "\\data\\articles.uf7");
    EXPECT_EQ(art->files[0].filter, find<JQ_FilterRef>(r->filters, "F1"));
    EXPECT_EQ(pathOf(art->files[1].catalog), hd + "\\cache.of7");
    EXPECT_EQ(art->files[1].tabcor, 1);
    EXPECT_EQ(art->files[1].clean, 3);
    // Masked, so that other flags set on the same spec do not disturb the comparison.
    EXPECT_EQ(art->files[1].catalog.fFlags & JQF_FLAG_SCRAMBLED, JQF_FLAG_SCRAMBLED);
    EXPECT_EQ(art->files[1].catalog.fBlockCount, 5);
    EXPECT_STREQ(art->posit, "p1");
    auto* hdg = find<JQ_DataRef>(b1->dataBases, "HDG");
    EXPECT_EQ(pathOf(hdg->files[0].data), hd + "\\data\\heads.hdg") << "heading extensions";
    auto* words = find<JQ_IndexRef>(b1->indexes, "WORDS");
    // Asserted and not just expected, because the lines below read files[1], which needs a count
    // of two.
    ASSERT_EQ(words->count, 2);
    EXPECT_EQ(pathOf(words->files[0].spec), hd + "\\idx\\words.abp");
    EXPECT_EQ(pathOf(words->files[1].spec), hd + "\\idx\\words2.abp");
    EXPECT_EQ(words->files[1].nbdoc, 77);
    auto* form = find<JQ_FormRef>(b1->forms, "SIMPLE");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nbReq, 3);
    EXPECT_STREQ(form->op, "AND");
    EXPECT_EQ(form->requests[1].lexdir, lex);
    EXPECT_EQ(form->requests[1].indirect, 1);
    EXPECT_STREQ(form->requests[1].dirlist, "1:0");
    EXPECT_EQ(form->slotCount, 2);
    // The form has an index table of its own, keyed by text, hence "1" and not the number.
    EXPECT_EQ(find<JQ_IndexRef>(form->indexes, "1")->count, 2);
    ASSERT_NE(b1->supports, nullptr);
    EXPECT_EQ(b1->supports[0].end, 101);
    JqHttpConnection* c = b1->supports[1].connection;
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->server, "srv.example");
    EXPECT_STREQ(c->script, "cgi/search");
    EXPECT_STREQ(c->user, "jq");
    EXPECT_EQ(b1->supports[1].reqfilter, find<JQ_FilterRef>(r->filters, "F1"));

    // The base on the absent disc is kept, discarded.
    JQ_BaseRef* b2 = base("b2");
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(JQ_IsBaseCompiled(fRecord, "B2"), 0);
    EXPECT_EQ(b2->discarded, 1);
    EXPECT_EQ(b2->mountableData, 1);
    EXPECT_EQ(b2->dataBases, nullptr);
    EXPECT_EQ(b2->supports, nullptr);
    // mountBase returns 0 here although the disc is still missing. Its result therefore does not
    // tell whether the base can be used; JQ_IsBaseCompiled does.
    EXPECT_EQ(mountBase(fRecord, "B2"), 0);
    EXPECT_EQ(JQ_IsBaseCompiled(fRecord, "B2"), 0) << "still no disc";

    // The disc comes: the base compiles whole.
    insertDisc();
    // The mount fills the existing entry in place: b2, taken while the base was discarded, is
    // still the right pointer and now shows the compiled tables.
    EXPECT_EQ(mountBase(fRecord, "B2"), 0);
    EXPECT_EQ(JQ_IsBaseCompiled(fRecord, "B2"), 1);
    EXPECT_EQ(pathOf(find<JQ_DataRef>(b2->dataBases, "DOCS")->files[0].catalog), "E:\\dest\\docs.of7");
    EXPECT_STREQ(JQ_GetBaseDbName(b2, 0), "DOCS");
    // Takes back what the mount did for bases with data on a mountable path, although the disc is
    // still in the drive at this point.
    JQ_DiscardMountableBases(fRecord);
    EXPECT_EQ(JQ_IsBaseCompiled(fRecord, "B2"), 0);
    EXPECT_EQ(JQ_IsBaseCompiled(fRecord, "B1"), 1) << "no data on a mountable path";

    // Message texts.
    EXPECT_STREQ(find<char>(fRecord->userStrings, "hello"), "Salut <toi> & moi");
}

// Loads the same description with the disc already in the drive, so B2 compiles during the load
// and needs no mountBase call.
TEST_F(DaroraTest, DiscPresentAtLoad)
{
    insertDisc();
    ASSERT_EQ(openFull(), 0) << JQ_LastErrorText;
    EXPECT_STREQ(JQ_FindPathSpec(fRecord, "CDROOT")->fPath, "E:");
    EXPECT_EQ(JQ_FindPathSpec(fRecord, "CDROOT")->fExtra, 1u);
    EXPECT_STREQ(JQ_FindPathSpec(fRecord, "ONCD")->fPath, "E:\\dest");
    EXPECT_EQ(JQ_IsBaseCompiled(fRecord, "B2"), 1);
    // The drive that was found is remembered under a key joined from "sgn", the disc's label, a
    // backslash and the marker file, which gives sgnTESTDISC\vqt.sgn here. Resolving the paths
    // again drops the entry, since the disc may have changed drives.
    EXPECT_NE(find<char>(fRecord->discCache, "sgnTESTDISC\\vqt.sgn"), nullptr);
    EXPECT_EQ(JQ_ResolvePathInfo(fRecord), 0);
    EXPECT_EQ(find<char>(fRecord->discCache, "sgnTESTDISC\\vqt.sgn"), nullptr)
        << "the drive is searched again";
    // The drive is unmapped first and the base discarded next, so that mountBase has to look for
    // the disc afresh and finds none.
    VqMapDrive('E', "", "", 0);
    JQ_DiscardMountableBases(fRecord);
    EXPECT_EQ(mountBase(fRecord, "B2"), 0);
    EXPECT_EQ(JQ_IsBaseCompiled(fRecord, "B2"), 0) << "the disc went away";
}

// A folder given as disc root stands in for the disc: no drive is mapped, yet CDROOT becomes that
// folder and ONCD lies below it. SETTINGS moves there too, although the settings file names
// another folder in DataDir.
TEST_F(DaroraTest, DiscOverride)
{
    fHome.dir().write("over/dest/.keep", "");
    std::string over = win(dir() + "/over");
    ASSERT_EQ(openFull(over.c_str()), 0) << JQ_LastErrorText;
    EXPECT_EQ(std::string(JQ_FindPathSpec(fRecord, "CDROOT")->fPath), over);
    EXPECT_EQ(std::string(JQ_FindPathSpec(fRecord, "SETTINGS")->fPath), over);
    EXPECT_EQ(std::string(JQ_FindPathSpec(fRecord, "ONCD")->fPath), over + "\\dest");
}

TEST_F(DaroraTest, MissingRequiredPath)
{
    std::string missing = win(dir() + "/absent");
    // The text ends in ':', which stands for a backslash in a description path. A folder written
    // as "...:absent:" is thus looked up and reported as "...\absent".
    std::string text =
        "<pathinfo><path id=\"HD\" type=\"dbg\">" + desctest::descPathText(missing) + ":</path>";
    std::string path = writeDesc("missing.sgm", text);
    EXPECT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 2013);
    EXPECT_EQ(std::string(JQ_LastErrorText), missing) << "without its final backslash";
    // A load that fails on a missing path still leaves a record, which the caller has to close.
    // Closing sets the caller's pointer to null, so a second close by the destructor is avoided.
    ASSERT_NE(fRecord, nullptr);
    char buffer[260];
    EXPECT_EQ(JQ_GetPathText(fRecord, "HD", buffer), 0);
    EXPECT_EQ(JQ_FindPathSpec(fRecord, "HD"), nullptr);
    EXPECT_EQ(JQ_CloseDescFile(&fRecord), 0);
    EXPECT_EQ(fRecord, nullptr);
}

// DataDir names a folder that this test does not create, and the SGN line names the marker to look
// for. As vqt.sgn lies at the root of drive E, the path becomes "E:" instead of the folder read.
TEST_F(DaroraTest, SettingsPathFollowsItsDisc)
{
    // The folder read does not hold the marker: the drive that holds it wins.
    fHome.dir().write("app/vqtest.ini", "DataDir=" + win(dir() + "/nowhere") + "\r\nSGN=vqt.sgn\r\n");
    insertDisc();
    // The pathinfo element is left open, which the parser accepts: the load below still returns 0.
    std::string text = "<pathinfo><path id=\"S\" type=\"ini\" key=\"DataDir\">vqtest.ini</path>";
    std::string path = writeDesc("ini.sgm", text);
    std::string app = win(dir() + "/app");
    ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, app.c_str()), 0) << JQ_LastErrorText;
    EXPECT_STREQ(JQ_FindPathSpec(fRecord, "S")->fPath, "E:");
}

// The current folder holds a settings file with a usable DataDir and the installation folder holds
// none. The load has to fail, because success would mean that the file was picked up from the
// current folder.
TEST_F(DaroraTest, SettingsAreNotReadFromTheCurrentFolder)
{
    fHome.dir().write("cwd/vqtest.ini", "DataDir=" + win(dir()) + "\r\n");
    char* saved = saveCurrentDirectory();
    ASSERT_TRUE(VqSetCurrentFolder(win(dir() + "/cwd").c_str()));
    std::string text = "<pathinfo><path id=\"S\" type=\"ini\" key=\"DataDir\">vqtest.ini</path>";
    std::string path = writeDesc("ini.sgm", text);
    std::string app = win(dir() + "/app");
    fHome.dir().write("app/.keep", "");
    int32_t rc = JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, app.c_str());
    // Put back before the result is checked, as the current folder belongs to the whole process
    // and later tests would otherwise start in this one.
    restoreCurrentDirectory(saved);
    EXPECT_EQ(rc, 2013);
}

// Every numbered error of the compiler and the loader, each from a small description.
TEST_F(DaroraTest, NumberedErrors)
{
    // Path A has to resolve, or the load would stop at the missing folder before it reached the
    // error under test.
    fHome.dir().write("hd/.keep", "");
    // Nothing provides absent.sgn, but CD is mountable, so its absence alone does not stop the
    // load.
    const std::string head =
        "<pathinfo><path id=\"A\" type=\"dbg\">" + desctest::descPathText(win(dir() + "/hd")) +
        "</path><path id=\"CD\" type=\"sgn\" mountable=\"Y\">X:absent.sgn</path></pathinfo>";
    struct Case
    {
        const char* name;
        std::string text;
        const char* raisedText;
        // Null where the case does not look at JQ_LastErrorText.
        const char* lastError;
    } cases[] = {
        {"request names no lexicon",
         head + "<resource path=\"A\"></resource><common><base id=\"B\"><index path=\"A\"><idx "
                "id=\"I\">i</idx></index>"
                "<mapping><form id=\"F\" nbReq=\"1\"><reqDefaults lexdir=\"NOLEX\" "
                "direct=\"I\"></form></mapping>",
         "DaRora Error no 1311 in cpReq", nullptr},
        {"realdb with nodb",
         head + "<resource path=\"A\"></resource><common><base id=\"B\"><data path=\"A\">"
                "<db id=\"D\" realdb=\"real\" nodb=\"Y\">d</db></data>",
         "'realdb' and 'nodb' are incompatibles ! : real", nullptr},
        {"file without a path", head + "<resource><stp id=\"S\">stopfile</stp></resource>", "", "stopfile"},
        {"filter on a mountable path",
         head +
             "<resource path=\"CD\"><filter id=\"F\"><platform plat=\"win\">f</platform></filter></resource>",
         "", nullptr},
    };
    for (const Case& c : cases) {
        // Cleared in each round, so that a text left by the case before cannot pass for this
        // one's.
        JQ_LastErrorText[0] = '\0';
        std::string path = writeDesc("err.sgm", c.text);
        std::string got = raised([&] { JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr); });
        EXPECT_EQ(got, c.raisedText) << c.name;
        if (c.lastError) {
            EXPECT_STREQ(JQ_LastErrorText, c.lastError) << c.name;
        }
        // An error raised in the middle of a load leaves a record behind. It is closed here, which
        // also gives the next case a null pointer to start from.
        EXPECT_EQ(JQ_CloseDescFile(&fRecord), 0) << c.name;
    }
    // mountBase needs a loaded record. It raises an error for an unknown base id, where
    // JQ_OpenBase returns a code.
    ASSERT_EQ(openFull(), 0);
    EXPECT_EQ(raised([&] { mountBase(fRecord, "NOBASE"); }), "DaRora Error no 1302 in mountBase");
}

TEST_F(DaroraTest, ServerCredentialsComeFromTheSetting)
{
    // Set before the load, because the connection gets its user and password while the base
    // compiles.
    JQ_SetServerCredentials("reader", "abcd=7");
    basetest::TraceCapture trace(10);
    ASSERT_EQ(openFull(), 0);
    JqHttpConnection* c = base("B1")->supports[1].connection;
    EXPECT_STREQ(c->user, "reader");
    EXPECT_STREQ(c->password, "abcd=7");
    EXPECT_EQ(trace.lines.find("abcd=7"), std::string::npos) << "never in the trace";
    // Finding this line proves that the trace was written at all; without it, the check for the
    // password would also pass on an empty trace.
    EXPECT_NE(trace.lines.find("CpPath: "), std::string::npos);
}

} // namespace

namespace {

TEST_F(DaroraTest, MountableResourcesAndNames)
{
    // The disc holds no a.abp, b.abp or l.abp. The load succeeds all the same, because it builds
    // the specs of these resources without needing the files.
    insertDisc();
    fHome.dir().write("hd/.keep", "");
    // Longer than the 99 characters that a base's name keeps. The lookup by the full 120
    // characters still works, so an id must not be rebuilt from name, which may be cut.
    std::string longId(120, 'L');
    std::string text =
        "<extinfo></extinfo><pathinfo><path id=\"CD\" type=\"sgn\" mountable=\"Y\">TESTDISC:vqt.sgn</path>"
        "<path id=\"HD\" type=\"dbg\">" +
        desctest::descPathText(win(dir() + "/hd")) +
        "</path></pathinfo><resource path=\"CD\"><thes id=\"T1\">a</thes><thes id=\"T2\">b</thes>"
        "<lex id=\"LX\"><lexabp>l</lexabp></lex></resource><common><base id=\"" +
        longId +
        "\"></base><base id=\"Case\"><data path=\"HD\"><db id=\"one\">x</db></data></base>"
        "<base id=\"CASE\"><data path=\"HD\"><db id=\"two\">y</db></data></base>";
    std::string path = writeDesc("mount.sgm", text);
    ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 0) << JQ_LastErrorText;
    JQ_ResInfo* r = fRecord->resources;
    EXPECT_EQ(pathOf(find<JQ_ThesRef>(r->thesauri, "T1")->file.spec), "E:\\a.abp");
    EXPECT_EQ(pathOf(find<JQ_ThesRef>(r->thesauri, "T2")->file.spec), "E:\\b.abp");
    EXPECT_EQ(pathOf(find<JQ_AbpRef>(r->lexicons, "lx")->abp->spec), "E:\\l.abp");
    JQ_BaseRef* b = base(longId.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(b->name), longId.substr(0, 99));
    JQ_BaseRef* c = base("case");
    ASSERT_NE(c, nullptr);
    // Ids that differ only in case are one id, so the two declarations end in a single entry.
    EXPECT_EQ(c, base("CASE"));
    EXPECT_STREQ(JQ_GetBaseDbName(c, 0), "two") << "the later declaration";
    // Asks for this base by pointer, yet it stays compiled: its data lies on HD, which is not
    // mountable, so no mount would bring it back.
    JQ_DiscardBase(c);
    EXPECT_EQ(JQ_IsBaseCompiled(fRecord, "Case"), 1) << "no data on a mountable path";
}

// Filters, filter tables and stop lists are read whatever disc is in the drive: declared
// on a disc path they stop the compile, also while that disc is present.
TEST_F(DaroraTest, SearchResourcesOnADiscStopTheCompile)
{
    insertDisc();
    const std::string paths = "<extinfo></extinfo><pathinfo><path id=\"CD\" type=\"sgn\" "
                              "mountable=\"Y\">TESTDISC:vqt.sgn</path></pathinfo>";
    const struct
    {
        const char* name;
        const char* resource;
    } cases[] = {
        {"filter", "<filter id=\"F\"><platform plat=\"win\">f</platform></filter>"},
        {"filter table", "<flt id=\"F\"><platform plat=\"win\">f</platform></flt>"},
        {"stop list", "<stp id=\"S\">s</stp>"},
    };
    for (const auto& c : cases) {
        std::string path =
            writeDesc("res.sgm", paths + "<resource path=\"CD\">" + c.resource + "</resource>");
        EXPECT_EQ(raised([&] { JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr); }), "") << c.name;
        EXPECT_EQ(JQ_CloseDescFile(&fRecord), 0) << c.name;
    }
    // A thesaurus there is read once its disc is in.
    std::string path =
        writeDesc("res.sgm", paths + "<resource path=\"CD\"><thes id=\"T\">t</thes></resource>");
    // Path and disc are the same as in the cases above and only the kind of resource differs, so
    // the kind alone decides that this load passes.
    ASSERT_EQ(raised([&] { JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr); }), "(none)");
    EXPECT_EQ(pathOf(find<JQ_ThesRef>(fRecord->resources->thesauri, "T")->file.spec), "E:\\t.abp");
}

// A full folder path without a value resolves to nothing, which is a missing path; the
// last error keeps what it held, since there is no text to name.
TEST_F(DaroraTest, AFullPathWithoutAValueIsMissing)
{
    std::string path = writeDesc("empty.sgm", "<pathinfo><path id=\"E\" type=\"dbg\"></path>");
    // A known text is planted first, to tell a message left alone from one that was cleared or
    // rewritten.
    std::snprintf(JQ_LastErrorText, sizeof JQ_LastErrorText, "%s", "before");
    EXPECT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 2013);
    EXPECT_STREQ(JQ_LastErrorText, "before");
    char buffer[260];
    EXPECT_EQ(JQ_GetPathText(fRecord, "E", buffer), 0);
}

TEST_F(DaroraTest, MissingPathIsTraced)
{
    // The capture has to be in place before the load, as the lines are written while the paths
    // resolve. At level 1 the failure must already show.
    basetest::TraceCapture trace(1);
    std::string missing = win(dir() + "/gone");
    std::string path = writeDesc("gone.sgm", "<pathinfo><path id=\"G\" type=\"dbg\">" +
                                                 desctest::descPathText(missing) + "</path>");
    EXPECT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), JQF_ERRNOTFOUND);
    EXPECT_NE(trace.lines.find(missing + " valid = 0=> JQF_ERRNOTFOUND"), std::string::npos) << trace.lines;
    EXPECT_EQ(trace.lines.find("MR_OK"), std::string::npos) << "level 5 lines stay out at level 1";
}

} // namespace
