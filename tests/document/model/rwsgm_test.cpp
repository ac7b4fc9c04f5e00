/*
 * Exercises the writing of a description from a template, either by taking a writer's path block
 * as a string or by running a whole write and reading the output file back. A write answers 1 when
 * a description was written and 0 when none was. The tests with several writes reuse one folder
 * and one output name, so the later ones also cover replacing an existing file. Two pieces of
 * process-wide state matter as well: the translate-on-write switch and the last system error,
 * which tests set beforehand and check after a write.
 */
#include "desc_support.h"

#include "document/model/rwsgm.h"

#include "support/tempdir.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using desctest::DescTest;

namespace {

// Matches the tag name with its trailing space, so closing tags and a surrounding pathinfo element
// are not counted.
int entries(const std::string& block)
{
    int n = 0;
    for (size_t at = block.find("<path "); at != std::string::npos; at = block.find("<path ", at + 1))
        ++n;
    return n;
}

std::string blockOf(const ASgmWriter& writer)
{
    // Starts from leftover text so that a writer with no block of its own must clear the string:
    // the plain ASgmWriter is expected to give an empty one.
    AString out("stale");
    writer.pathInfo(out);
    return std::string(out.text(), out.length());
}

class SgmWriterTest : public DescTest
{
protected:
    // Writes the template and the description from it; the writer's answer.
    int32_t writeFrom(const ASgmWriter& writer, const std::string& templ,
                      const std::string& outName = "vq.sgm")
    {
        std::string in = write("vq.gen", templ);
        std::string out = win(dir() + "/" + outName);
        JQF_FileSpec spec{};
        JQF_MakeFileSpec(GetJQFileManager(), out.c_str(), nullptr, 1, false, 0, 0, &spec);
        // The cast lets callers pass a temporary writer; it is valid only while the writer itself
        // was not declared const.
        int32_t rc = const_cast<ASgmWriter&>(writer).write(in.c_str(), spec);
        JQF_FreeFileSpec(&spec);
        return rc;
    }
    std::string output(const std::string& name = "vq.sgm")
    {
        return vqtest::TempDir::read(dir() + "/" + name);
    }
};

TEST_F(SgmWriterTest, PathBlockByInstallation)
{
    struct Case
    {
        int16_t cds;
        int16_t kind;
        // Entries expected in the whole block. For 1/0 that is HDROOT, six CDs, HDOPT1 and six
        // ROOTCDs, 14 in all; 1/1 drops the six CDs and leaves 8.
        int count;
        const char* contains;
    } cases[] = {
        {1, 0, 14, "<path id=\"CD3\" type=\"sgn\" mountable=\"Y\">CD3VQV1:vq3.sgn</path>\n"},
        {1, 0, 14, "<path id=\"ROOTCD6\"\t type=\"rel\" root=\"CD6\">:dest</path>\n"},
        {1, 1, 8, "<path id=\"ROOTCD2\" type=\"rel\" root=\"HDROOT\">:dest</path>\n"},
        {0, 0, 5, "<path id=\"CDROOT\" type=\"sgn\">DVDVQV1:vqv1.sgn</path>\n"},
        {0, 0, 5, "<path id=\"HDOPT2\"  type=\"rel\" root=\"CDROOT\">:dest</path>\n"},
        {0, 1, 5, "<path id=\"HDOPT2\"  type=\"rel\" root=\"HDROOT\">:dest</path>\n"},
        {0, 2, 4, "<path id=\"ROOT\"\t type=\"rel\" root=\"HDROOT\">:dest</path>\n"},
        {0, 3, 1, "<path id=\"HDROOT\" type=\"dbg\" >C|\\Vastoria\\data</path>\n"},
        {1, 2, 1, "<path id=\"HDROOT\""},
    };
    for (const Case& c : cases) {
        APathInfoWriter writer(0, c.cds, AString("VOL"), AString("C:\\Vastoria\\data"), c.kind);
        std::string block = blockOf(writer);
        EXPECT_EQ(entries(block), c.count) << c.cds << "/" << c.kind;
        EXPECT_NE(block.find(c.contains), std::string::npos) << c.contains;
        EXPECT_EQ(block.rfind("<path id=\"HDROOT\" type=\"dbg\" >C|\\Vastoria\\data</path>\n", 0), 0u);
    }
    // Whole blocks, entry order and spacing as written.
    const std::string hd = "<path id=\"HDROOT\" type=\"dbg\" >C|\\d</path>\n";
    const std::string cdroot = "<path id=\"CDROOT\" type=\"sgn\">DVDVQV1:vqv1.sgn</path>\n";
    const std::string rootOnCd = "<path id=\"ROOT\"\t type=\"rel\" root=\"CDROOT\">:dest</path>\n";
    const std::string opt1 = "<path id=\"HDOPT1\"  type=\"rel\" root=\"HDROOT\">:dest</path>\n";
    const std::string opt2Cd = "<path id=\"HDOPT2\"  type=\"rel\" root=\"CDROOT\">:dest</path>\n";
    const std::string opt2Hd = "<path id=\"HDOPT2\"  type=\"rel\" root=\"HDROOT\">:dest</path>\n";
    std::string cdsOnDisk;
    // These entries have a plain space after the id, while the ones rooted on the discs below have
    // a tab as well; the comparison is byte for byte.
    for (int n = 1; n <= 6; ++n)
        cdsOnDisk +=
            "<path id=\"ROOTCD" + std::to_string(n) + "\" type=\"rel\" root=\"HDROOT\">:dest</path>\n";
    // Kept as two strings because HDOPT1 stands between the six CD entries and the six ROOTCD
    // entries.
    std::string discs, cdsOnDiscs;
    for (int n = 1; n <= 6; ++n) {
        const std::string d = std::to_string(n);
        discs +=
            "<path id=\"CD" + d + "\" type=\"sgn\" mountable=\"Y\">CD" + d + "VQV1:vq" + d + ".sgn</path>\n";
        cdsOnDiscs += "<path id=\"ROOTCD" + d + "\"\t type=\"rel\" root=\"CD" + d + "\">:dest</path>\n";
    }
    const struct
    {
        int16_t cds, kind;
        std::string block;
    } whole[] = {
        {1, 0, hd + discs + opt1 + cdsOnDiscs},
        {0, 0, hd + cdroot + rootOnCd + opt1 + opt2Cd},
        {0, 1, hd + cdroot + rootOnCd + opt1 + opt2Hd},
        {0, 2, hd + "<path id=\"ROOT\"\t type=\"rel\" root=\"HDROOT\">:dest</path>\n" + opt1 + opt2Hd},
        {1, 1, hd + cdsOnDisk + opt1},
    };
    for (const auto& c : whole)
        EXPECT_EQ(blockOf(APathInfoWriter(0, c.cds, AString(""), AString("C:\\d"), c.kind)), c.block)
            << c.cds << "/" << c.kind;
    // Without a drive letter there is no colon to turn into a bar, so the share path comes through
    // unchanged.
    APathInfoWriter noColon(0, 0, AString(""), AString("\\\\server\\share"), 3);
    EXPECT_EQ(blockOf(noColon), "<path id=\"HDROOT\" type=\"dbg\" >\\\\server\\share</path>\n");
    EXPECT_EQ(blockOf(ASgmWriter(0, AString(""), AString("C:\\x"))), "");
    EXPECT_EQ(writeFrom(ASgmWriter(0, AString(""), AString("C:\\x")), "%PATHINFO%\n"), 0)
        << "nothing to write";
}

TEST_F(SgmWriterTest, TemplateCopiedWithItsBlock)
{
    APathInfoWriter writer(0, 0, AString(""), AString("D:\\d"), 3);
    // Only the first placeholder is filled and the second stays as text. The block brings its own
    // newline, which pushes " B" onto a new line, and the unfinished last line gains one.
    ASSERT_EQ(writeFrom(writer, "TESSARUNE\n\nA %PATHINFO% B %PATHINFO%\nend"), 1);
    EXPECT_EQ(output(),
              "TESSARUNE\n\nA <path id=\"HDROOT\" type=\"dbg\" >D|\\d</path>\n B %PATHINFO%\nend\n");
    EXPECT_FALSE(std::filesystem::exists(dir() + "/vq.sgm~"));
    // A template without a placeholder still counts as written. Being shorter than the previous
    // output, it would expose any old tail left behind.
    ASSERT_EQ(writeFrom(writer, "TESSARUNE again\n"), 1);
    EXPECT_EQ(output(), "TESSARUNE again\n") << "the output is replaced whole";
}

// A write stopped half-way (by the file size limit) leaves the description as it was; the
// next write takes the killed one's file away and keeps the description's mode.
TEST_F(SgmWriterTest, AKilledWritesFileGoesWithTheNextWrite)
{
    APathInfoWriter writer(0, 0, AString(""), AString("D:\\d"), 3);
    ASSERT_EQ(writeFrom(writer, "TESSARUNE\n%PATHINFO%\n"), 1);
    const std::string first = output();
    const std::string file = dir() + "/vq.sgm";
    // Set between the two writes, so a later match shows the mode was carried over and not just
    // given to a new file.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // Matches by prefix, so a leftover file is found whatever its suffix.
    auto besideOutput = [&] {
        std::vector<std::string> names;
        for (const std::string& name : vqtest::namesIn(dir()))
            if (name.rfind("vq.sgm", 0) == 0)
                names.push_back(name);
        return names;
    };
    // Each added line is at least 30 bytes, so 2000 of them pass 60,000 bytes, far beyond the
    // child's 4096-byte limit.
    std::string big = "TESSARUNE\n%PATHINFO%\n";
    for (int i = 0; i < 2000; ++i)
        big += "<userstr><str id=\"K" + std::to_string(i) + "\">v</str>\n";
    // Written before the fork, since the child's size limit would cut the template short too.
    const std::string templ = write("vq.gen", big);
    const std::string out = win(file);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit none = {0, 0}, small = {4096, 4096};
        // The default action of SIGXFSZ dumps core; a zero limit keeps a core file from being
        // made.
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_FSIZE, &small);
        // If the signal were inherited as ignored, the oversized write would merely fail and the
        // child would live on to exit normally.
        signal(SIGXFSZ, SIG_DFL);
        JQF_FileSpec spec{};
        JQF_MakeFileSpec(GetJQFileManager(), out.c_str(), nullptr, 1, false, 0, 0, &spec);
        writer.write(templ.c_str(), spec);
        // Reached only if the limit did not kill the child. It leaves at once, so the child never
        // runs the rest of the test or the fixture's teardown on the shared folder.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(output(), first);
    // The untouched description and the killed write's partial file.
    EXPECT_EQ(besideOutput().size(), 2u);
    ASSERT_EQ(writeFrom(writer, "TESSARUNE again\n"), 1);
    EXPECT_EQ(output(), "TESSARUNE again\n");
    EXPECT_EQ(besideOutput(), std::vector<std::string>{"vq.sgm"});
    struct stat st = {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SgmWriterTest, CodedTemplateGivesCodedDescription)
{
    std::string data = dir() + "/data & more";
    // Creates the dest folder that the ROOT entry is expected to resolve to.
    fHome.dir().write("data & more/dest/.keep", "");
    std::string coded = "<pathinfo>\n%PATHINFO%\n</pathinfo>\n<userstr><str id=\"K\">v</str>\n";
    const unsigned char* table = JQ_GetDescTranslationTable();
    // The placeholder is coded along with the rest, so the writer has to recognise it in that
    // form. The cast to unsigned keeps bytes above 127 from becoming negative indexes.
    for (char& c : coded)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    APathInfoWriter writer(0, 0, AString(""), AString(win(data).c_str()), 2);
    // Each pass replaces the output, so the checks after the loop see the file written with the
    // switch on.
    for (bool translating : {false, true}) {
        gJQFTranslateOnWrite = translating;
        ASSERT_EQ(writeFrom(writer, coded), 1);
        EXPECT_EQ(gJQFTranslateOnWrite, translating) << "the switch comes back";
    }
    // The switch is global; left on, it would carry over into whatever runs next.
    gJQFTranslateOnWrite = false;
    std::string written = output();
    EXPECT_EQ(written.find("pathinfo"), std::string::npos) << "coded like its template";
    std::string path = win(dir() + "/vq.sgm");
    ASSERT_EQ(JQ_OpenDescFile(path.c_str(), &fRecord, nullptr, nullptr), 0) << JQ_LastErrorText;
    char text[260];
    ASSERT_EQ(JQ_GetPathText(fRecord, "HDROOT", text), 1);
    EXPECT_EQ(std::string(text), win(data)) << "an ampersand in the path survives";
    ASSERT_EQ(JQ_GetPathText(fRecord, "ROOT", text), 1);
    // ROOT is stored as :dest relative to HDROOT, and the reader joins the two.
    EXPECT_EQ(std::string(text), win(data) + "\\dest");
}

TEST_F(SgmWriterTest, HostilePathsAddNoElements)
{
    // Each path holds a character that the block refuses: angle brackets, a quote, a line break,
    // or a bar, which already stands for the drive colon.
    const char* hostile[] = {
        "C:\\x</path><path id=\"EVIL\" type=\"dbg\">C:\\", "C:\\a>b", "C:\\a\"b", "C:\\a\nb", "C:\\a|b",
    };
    for (const char* path : hostile) {
        APathInfoWriter writer(0, 0, AString(""), AString(path), 2);
        EXPECT_EQ(blockOf(writer), "") << path;
        // Uses an output name no other write here produces, so its absence shows that nothing was
        // created.
        EXPECT_EQ(writeFrom(writer, "TESSARUNE %PATHINFO%\n", "h.sgm"), 0) << path;
        EXPECT_FALSE(std::filesystem::exists(dir() + "/h.sgm")) << path;
    }
    // An ampersand is written as a reference, so it cannot start one.
    APathInfoWriter amp(0, 0, AString(""), AString("C:\\&inf;x"), 3);
    EXPECT_NE(blockOf(amp).find("C|\\&ampersand;inf;x</path>"), std::string::npos);
}

// A template that cannot be read, or a block that cannot be made, is no fault of the
// output: the writer leaves no system error for its caller to blame the output's folder
// with, and the description stays as it was.
TEST_F(SgmWriterTest, AnUnreadableTemplateLeavesNoSystemErrorAndTheOutputAlone)
{
    // A folder exists under the template's name but cannot be read as a file, unlike an absent
    // template, which raises an assertion.
    std::filesystem::create_directories(dir() + "/folder.gen");
    write("o.sgm", "TESSARUNE earlier\n");
    const struct
    {
        const char* what;
        const char* dataPath;
        std::string templ;
    } cases[] = {
        {"a folder in the template's place", "D:\\d", win(dir() + "/folder.gen")},
        {"a data path no block may name", "D:\\a*b", write("vq.gen", "TESSARUNE\n%PATHINFO%\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        APathInfoWriter writer(0, 0, AString(""), AString(c.dataPath), 2);
        JQF_FileSpec spec{};
        std::string out = win(dir() + "/o.sgm");
        JQF_MakeFileSpec(GetJQFileManager(), out.c_str(), nullptr, 1, false, 0, 0, &spec);
        // Seeds an error so that a zero afterwards proves the write cleared it, not merely that it
        // set none.
        SetLastError(ERROR_ACCESS_DENIED);
        EXPECT_EQ(writer.write(c.templ.c_str(), spec), 0);
        // Checked before the spec is freed, so that call cannot affect the value.
        EXPECT_EQ(GetLastError(), 0u);
        JQF_FreeFileSpec(&spec);
        EXPECT_EQ(output("o.sgm"), "TESSARUNE earlier\n");
    }
}

TEST_F(SgmWriterTest, MissingTemplateIsAnAssertion)
{
    APathInfoWriter writer(0, 0, AString(""), AString("C:\\x"), 3);
    JQF_FileSpec spec{};
    std::string out = win(dir() + "/o.sgm");
    JQF_MakeFileSpec(GetJQFileManager(), out.c_str(), nullptr, 1, false, 0, 0, &spec);
    std::string missing = win(dir() + "/none.gen");
    // The helper's answer is "(none)" when nothing was raised, so any other text passes; the
    // wording of the assertion is not fixed here.
    EXPECT_NE(raised([&] { writer.write(missing.c_str(), spec); }), "(none)");
    JQF_FreeFileSpec(&spec);
}

} // namespace
