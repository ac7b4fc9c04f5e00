/*
 * Exports document models as plain text, tagged markup and RTF and checks the bytes that come out.
 * The tagged-text tests mostly call one writer directly over a sink, while the fixture tests load
 * a sample article and go through the model's own export calls, to strings, handles and open
 * files. Plain export is the yardstick: tagged text is parsed again and RTF is converted by
 * LibreOffice, and both results are compared with it once line ends are evened out. Writers are
 * installed before a model is exported, references are balanced by hand, and each model's text
 * buffer has to outlive the model.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iconv.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "base/core/bhandle.h"
#include "base/files/bstream.h"
#include "document/export/gexport.h"
#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "export_support.h"
#include "print/gexport_tagged.h"
#include "print/gexport_writers.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

namespace {

// Binary mode brings carriage returns and bytes above 127 back unchanged, so the result can be
// compared byte for byte with an export. A file that cannot be opened gives an empty string, which
// callers check for where it matters.
std::string readWritten(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A model over a text that the caller keeps alive; one reference, the caller's.
ADocModel* writersModelOver(const std::string& text)
{
    auto* reader = new AStringReader(text.c_str(), static_cast<int32_t>(text.size()));
    auto* model = new ADocModel(new ATextParser(reader), new AFragParser('/'), nullptr);
    ARefCounted::addRef(model);
    return model;
}

// The length goes into the string along with the pointer, so a zero byte in the export would not
// cut the comparison short.
std::string exported(ADocModel* model, const ARange& range, uint32_t mode)
{
    AString out;
    model->exportRange(range, out, mode);
    return std::string(out.text(), out.length());
}

// A Windows-1252 character takes at most three bytes in UTF-8, so four per input byte is room
// enough. iconv lowers toLeft by what it writes, and the last resize drops the unused tail: one
// \xe9 gets 4 bytes, uses 2, and leaves a string of 2.
std::string toUtf8(const std::string& text)
{
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    std::string out(text.size() * 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* to = out.data();
    size_t toLeft = out.size();
    iconv(cd, &in, &inLeft, &to, &toLeft);
    iconv_close(cd);
    out.resize(out.size() - toLeft);
    return out;
}

// Evens out line ends before two exports are compared: carriage returns go everywhere, line feeds
// only at the end. "a\r\n\r\nb\r\n\r\n" becomes "a\n\nb", so blank lines inside the text still
// count while closing ones do not.
std::string withoutCarriageReturns(std::string s)
{
    std::string out;
    for (char c : s)
        if (c != '\r')
            out += c;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The text is a member because the model reads from its buffer: TearDown releases the model while
// the string still exists. Each test gets a fresh model, so a selection or filter set in one does
// not reach the next.
class ExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AExportWritersInstall();
        text = readWritten(std::string(VQ_TEST_DATA) + "/export/article.txt");
        ASSERT_FALSE(text.empty());
        model = writersModelOver(text);
    }
    void TearDown() override { ARefCounted::release(model); }

    std::string text;
    ADocModel* model = nullptr;
};

// What the tagged-text writer makes of the walk's calls, one call at a time.
std::string tagged(const std::function<void(ATaggedTextWriter&, const AExportContext&)>& calls)
{
    // No document is begun or ended here, so the expected strings hold just what the given calls
    // write, without any opening or closing text. The writer is gone again before sinkText
    // returns.
    return exporttest::sinkText([&](AStringSink* sink) {
        ATaggedTextWriter writer(sink, nullptr, 0);
        const AExportContext context;
        calls(writer, context);
    });
}

TEST(TaggedTextWriter, RunsTakeTheirStyleColourAndBackgroundCodes)
{
    const struct
    {
        // A run with a code is written as that single byte, 17 giving \x11, and its style, colour
        // and background are left out. With code 0 the order is S, C, H, and H appears only for a
        // background above 0.
        AExportRun run;
        const char* text;
    } cases[] = {
        {{0, 12, 3, 0}, "/@S12//@C3/"},
        {{0, 12, 3, 2}, "/@S12//@C3//@H2/"},
        {{0, 12, 3, -1}, "/@S12//@C3/"},
        {{17, 12, 3, 2}, "\x11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tagged([&](ATaggedTextWriter& w, const AExportContext& x) { w.beginRun(c.run, x); }),
                  c.text)
            << c.run.code << " " << c.run.background;
}

// A paragraph style writes its flag word (unsigned) as J and its first value as T, each
// only when not 0; the tab count is not written.
TEST(TaggedTextWriter, ParagraphStylesTakeTheirFlagAndValueCodes)
{
    // The last case separates the two number types: 0x8002 has to come out as 32770, where a
    // signed 16-bit reading would give -32766, while the value -2 keeps its sign.
    const struct
    {
        ATextStyle style;
        const char* text;
    } cases[] = {
        {ATextStyle(0, 0), ""},
        {ATextStyle(8, 0), "/@J8/"},
        {ATextStyle(0, 3), "/@T3/"},
        {ATextStyle(0x8002, -2), "/@J32770//@T-2/"},
    };
    for (const auto& c : cases) {
        auto* style = new AFragmentStyle(c.style, nullptr);
        ARefCounted::addRef(style);
        EXPECT_EQ(tagged([&](ATaggedTextWriter& w, const AExportContext& x) {
                      w.beginParagraphStyle(style, 4, x);
                  }),
                  c.text)
            << c.style.fFlags;
        ARefCounted::release(style);
    }
    // In a model the fragment's own values go, not those merged with the context's default.
    AExportWritersInstall();
    ADocModel* model = writersModelOver("/@J2/Un\n");
    auto* source = new exporttest::ContextSource(model, AExportContext());
    ARefCounted::addRef(source);
    // The default differs from the paragraph's own J2 in both values, so an 8 or a 5 finding its
    // way into the output would show. The run's S0 and C0 are written although they are 0, unlike
    // J and T.
    source->fContext.fDefaultStyle = ATextStyle(8, 5);
    AString out;
    model->exportRange(ARange{0, 0}, out, kExportTagged, source);
    EXPECT_EQ(std::string(out.text(), out.length()), "/@J2//@S0//@C0/Un\n\n");
    ARefCounted::release(source);
    ARefCounted::release(model);
}

TEST(TaggedTextWriter, TablesRowsCellsAndLinksWriteTheirMarkup)
{
    // Width mode 3 makes the 100 a percentage, and frame kind -1 is written as N, followed by its
    // value 0. The header ends with a bracket of its own, apart from the one that opens a row.
    AExportTable table(2, 1);
    table.widthMode = 3;
    table.width = 100;
    table.frameKind = -1;
    table.frameValue = 0;
    EXPECT_EQ(tagged([&](ATaggedTextWriter& w, const AExportContext& x) { w.beginTable(table, x); }),
              "/&TABLE:100%:N 0:[");
    // The first row opens alone, the next after the separator.
    EXPECT_EQ(tagged([&](ATaggedTextWriter& w, const AExportContext& x) {
                  w.beginRow(AExportRow(table, 1), x);
                  w.endRow(x);
                  w.beginRow(AExportRow(table, 0), x);
              }),
              "[]#[");
    // A cell that goes on with a span from above writes nothing.
    AExportCell continued(AExportRow(table, 0), 2, 1, 100, 0);
    continued.rowInSpan = 1;
    EXPECT_EQ(tagged([&](ATaggedTextWriter& w, const AExportContext& x) { w.beginCell(continued, x); }), "");
    // A link without a target is its text alone.
    AExportLink link;
    EXPECT_EQ(tagged([&](ATaggedTextWriter& w, const AExportContext& x) {
                  w.beginLink(link, x);
                  w.write("texte", 5, false);
                  w.endLink(link, x);
              }),
              "texte");
    // The target comes after the shown text, so it is endLink that writes it; both calls need the
    // same link with its target already set, or the opening and closing halves would not match.
    link.fTarget = "cible";
    EXPECT_EQ(tagged([&](ATaggedTextWriter& w, const AExportContext& x) {
                  w.beginLink(link, x);
                  w.write("texte", 5, false);
                  w.endLink(link, x);
              }),
              "{rtexte#cible}");
}

TEST(TaggedTextWriter, PicturesCarryTheirNumberMarksAndName)
{
    // This suite has no fixture to install the writers, and here the export goes through the
    // model, which picks a writer by mode, rather than through a writer built by hand.
    AExportWritersInstall();
    // The markup read, and what the writer gives back of it.
    const std::pair<const char*, const char*> cases[] = {
        {"/!-1!carte/", "/!-1!carte/"},
        {"/!-1,<=!carte/", "/!-1,<=!carte/"},
        {"/!-1,<|!carte/", "/!-1,<!carte/"},
    };
    for (const auto& [markup, written] : cases) {
        ADocModel* model = writersModelOver(std::string("Avant ") + markup + " apres.\n");
        const std::string out = exported(model, ARange{0, 0}, kExportTagged);
        EXPECT_NE(out.find(written), std::string::npos) << markup << " gave " << out;
        ARefCounted::release(model);
    }

    // The marks of each flag word, one of each group at most, in their order; a word of
    // no mark still writes its comma.
    ADocModel* model = writersModelOver("Avant /!-1!carte/ apres.\n");
    ASegmentRef segment(model->segmentAtPosition(0));
    APictureFragment* picture = nullptr;
    // The loop ends at the first picture, and the pointer it leaves belongs to the segment, which
    // the reference above keeps alive while the flags are being changed.
    for (AFragment* f = segment->fragment(); f && !picture; f = f->fNext)
        picture = dynamic_cast<APictureFragment*>(f);
    ASSERT_NE(picture, nullptr);
    // In the first group 0x2 wins over 0x1, and 0x1 over 0x4: 0x3 gives "<" and 0x5 gives "|",
    // while 0x4 without the other two gives ">". So 0x5 | 0x30 | 0x3000 yields "|", "^" and "S",
    // one mark from each group present.
    const std::pair<uint16_t, const char*> flags[] = {
        {0, "/!-1!carte/"},
        {0x2 | 0x8, "/!-1,<=!carte/"},
        {0x3, "/!-1,<!carte/"},
        {0x100, "/!-1,!carte/"},
        {0x5 | 0x30 | 0x3000, "/!-1,|^S!carte/"},
        {0x4 | 0x8 | 0xC0 | 0x4000, "/!-1,>=_R!carte/"},
    };
    for (const auto& [word, written] : flags) {
        picture->fPictureFlags = word;
        EXPECT_EQ(tagged([&](ATaggedTextWriter& w, const AExportContext& x) { w.exportPicture(picture, x); }),
                  written)
            << word;
    }
    // The segment reference would otherwise last until the end of the test, past the release of
    // the model it came from. The picture pointer must not be used after this.
    segment.reset(nullptr);
    ARefCounted::release(model);
}

TEST_F(ExportTest, PlainTextIsTheShownTextOfTheRange)
{
    const int32_t length = model->modelLength();
    // Range ends are exclusive, so {20, 21} is a single character; the last range runs up to the
    // very end of the text.
    const ARange ranges[] = {{0, length}, {3, 40}, {20, 21}, {length - 10, length}};
    for (const ARange& r : ranges) {
        const AString shown = model->getText(r);
        EXPECT_EQ(exported(model, r, kExportPlain), std::string(shown.text(), shown.length())) << r.start;
    }
    // An empty range is the whole text; unknown modes write nothing.
    EXPECT_EQ(exported(model, ARange{5, 5}, kExportPlain), exported(model, ARange{0, length}, kExportPlain));
    EXPECT_EQ(exported(model, ARange{0, length}, 7), "");
    const std::string whole = exported(model, ARange{0, length}, kExportPlain);
    EXPECT_NE(whole.find("th\xe9\xe2tre"), std::string::npos);
    EXPECT_NE(whole.find("{accolades}"), std::string::npos);
    EXPECT_EQ(whole.find("/B"), std::string::npos);

    // The model's character filter applies to plain text only.
    unsigned char table[256];
    // Only a to z move, each by 32, so 'a' (97) becomes 'A' (65); accented bytes map to
    // themselves. The filter stays on the model once set, which is why this check comes after the
    // unfiltered comparisons.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
    ATextFilter upper;
    upper.buildFromTable(table);
    model->setTextFilter(upper);
    EXPECT_NE(exported(model, ARange{0, length}, kExportPlain).find("UN TEXTE"), std::string::npos);
    EXPECT_NE(exported(model, ARange{0, length}, kExportTagged).find("Un texte"), std::string::npos);
}

TEST_F(ExportTest, TaggedTextParsesBackToTheSameText)
{
    const int32_t length = model->modelLength();
    for (const ARange& r : {ARange{0, length}, ARange{0, 30}, ARange{12, 90}}) {
        // This string is the buffer the second model reads, so it has to live until that model is
        // released at the end of the pass. Its name hides the helper function tagged within the
        // block.
        const std::string tagged = exported(model, r, kExportTagged);
        ADocModel* again = writersModelOver(tagged);
        EXPECT_EQ(withoutCarriageReturns(exported(again, ARange{0, 0}, kExportPlain)),
                  withoutCarriageReturns(exported(model, r, kExportPlain)))
            << tagged;
        ARefCounted::release(again);
    }
    // The heading keeps its style code, the link its target.
    const std::string tagged = exported(model, ARange{0, length}, kExportTagged);
    EXPECT_NE(tagged.find("/@S"), std::string::npos);
    ADocModel* again = writersModelOver(tagged);
    AFragmentKindTest links;
    AFragment* link = again->findFragmentFrom(&links, 0, -1);
    ASSERT_NE(link, nullptr) << tagged;
    AString shown, target;
    link->displayText(shown);
    link->linkText(target);
    EXPECT_STREQ(shown.text(), "lien");
    EXPECT_STREQ(target.text(), "cible");
    // The search leaves the caller a reference on the found fragment's segment. It is given back
    // after the last use of the link and before the model is released.
    ASegment::release(link->fSegment);
    ARefCounted::release(again);
}

TEST_F(ExportTest, RtfIsReadBackByLibreOfficeWithTheSameText)
{
    const int32_t length = model->modelLength();
    const std::string rtf = exported(model, ARange{0, length}, richTextFormat());
    // rfind with position 0 can match only at the start, which makes this a "begins with" test.
    // These two checks run even where LibreOffice is absent, since the skip comes later.
    ASSERT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u);
    ASSERT_EQ(rtf.back(), '}');
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP()
            << "soffice is not installed (Debian's libreoffice-writer-nogui): the RTF is not read back";
    vqtest::TempDir dir;
    for (const ARange& r : {ARange{0, length}, ARange{25, 70}}) {
        const std::string source = dir.write("export.rtf", exported(model, r, richTextFormat()));
        // Changing into the directory makes the converted file land there, beside its source. A
        // profile of its own keeps the conversion apart from the user's settings and from a
        // LibreOffice already running.
        const std::string command = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" +
                                    dir.path() +
                                    "/profile --headless --convert-to 'txt:Text (encoded):UTF8' export.rtf "
                                    ">/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string back = readWritten(dir.file("export.txt"));
        // The converter may put a three-byte UTF-8 byte order mark in front; toUtf8 adds none, so
        // it is removed before comparing.
        if (back.rfind("\xEF\xBB\xBF", 0) == 0)
            back.erase(0, 3);
        EXPECT_EQ(withoutCarriageReturns(back),
                  toUtf8(withoutCarriageReturns(exported(model, r, kExportPlain))))
            << r.start;
    }
}

// Before the application registers "Rich Text Format", 9999 stands for it as an export
// mode; 7 names no writer.
TEST_F(ExportTest, ModeNumbersChooseTheWriter)
{
    // 9999 stands for RTF only until the application registers its format: an earlier test
    // of this program may have.
    const UINT registered = gRtfClipboardFormat;
    // The global is put back straight after the one export, with no assertion in between that
    // could leave the test early and pass the 0 on to later tests.
    gRtfClipboardFormat = 0;
    const std::string rtf = exported(model, ARange{0, 0}, 9999);
    gRtfClipboardFormat = registered;
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u) << rtf;
    EXPECT_EQ(rtf, exported(model, ARange{0, 0}, richTextFormat()));
    EXPECT_EQ(exported(model, ARange{0, 0}, 7), "");
    AString plain;
    model->getText(plain, ARange{5, 5}, kExportPlain);
    EXPECT_EQ(std::string(plain.text()), exported(model, ARange{0, model->modelLength()}, kExportPlain))
        << "an empty range exports the whole text";
}

TEST_F(ExportTest, HandlesAndSelectionsCarryTheExport)
{
    // Positions 3 to 12, the end excluded, are the 9 characters expected below.
    model->setSelectionRange(ARange{3, 12}, 0);
    AString selected;
    model->getSelectedText(selected, kExportPlain);
    EXPECT_EQ(std::string(selected.text()), "e th\xe9\xe2tre");
    HGLOBAL handle = model->exportDocumentToHandle(richTextFormat());
    ASSERT_NE(handle, nullptr);
    // The string is built up to the first zero byte, so the block has to be terminated. The
    // pointer is good only until the unlock, and the caller owns the handle and frees it.
    const char* bytes = static_cast<const char*>(GlobalLock(handle));
    EXPECT_EQ(std::string(bytes), exported(model, ARange{0, 0}, richTextFormat()));
    GlobalUnlock(handle);
    GlobalFree(handle);
}

TEST_F(ExportTest, StreamFormsWriteTheExportToAnOpenFile)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    const int32_t length = model->modelLength();
    model->setSelectionRange(ARange{3, 12}, 0);
    const struct
    {
        const char* name;
        uint32_t mode;
        // Lambdas without captures convert to plain function pointers, so they cannot see the row
        // they sit in: the 20 to 60 inside the first one has to be kept equal to that row's range.
        bool (*write)(ADocModel*, AFile&, uint32_t);
        ARange range; // what the form exports
    } cases[] = {
        {"range", kExportPlain,
         [](ADocModel* m, AFile& f, uint32_t mode) {
             return m->writeRange(ARange{20, 60}, f, mode);
         },
         ARange{20, 60}},
        {"selection", kExportPlain,
         [](ADocModel* m, AFile& f, uint32_t mode) { return m->writeSelection(f, mode); }, ARange{3, 12}},
        {"document", richTextFormat(),
         [](ADocModel* m, AFile& f, uint32_t mode) { return m->writeDocument(f, mode); }, ARange{0, length}},
        {"document", kExportTagged,
         [](ADocModel* m, AFile& f, uint32_t mode) { return m->writeDocument(f, mode); }, ARange{0, length}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
        const std::string path = dir.file("out.txt");
        {
            // The inner block closes and destroys the file before it is read back, so no bytes are
            // still waiting in a buffer. All cases reuse one path, and "wb" empties it each time.
            AFile out(AFileSpec(APath(vqtest::windowsPath(path).c_str()), 1, nullptr, 0), "wb");
            EXPECT_TRUE(c.write(model, out, c.mode));
            out.close();
        }
        const std::string written = readWritten(path);
        // Without this, an export that wrote nothing in either form would pass the comparison
        // below.
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(written, exported(model, c.range, c.mode));
    }

    // A file that takes no bytes, or none open, is reported and left as it was.
    const std::string kept = dir.write("kept.txt", "old\r\n");
    AFile readOnly(AFileSpec(APath(vqtest::windowsPath(kept).c_str()), 1, nullptr, 0), "rb");
    EXPECT_FALSE(model->writeDocument(readOnly, kExportPlain));
    readOnly.close();
    EXPECT_EQ(readWritten(kept), "old\r\n");
    // This file was never opened. The selection set at the top is still there, so there is text to
    // write and the failure comes from the file.
    AFile closed;
    EXPECT_FALSE(model->writeSelection(closed, kExportPlain));
}

} // namespace
