#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "base/core/bhandle.h"
#include "base/files/bstream.h"
#include "doc_support.h"
#include "document/export/gexport.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "platform/win32/win32.h"

namespace {

using doctest::makeModel;
using doctest::ModelRef;

// Logs every call of the walk: "B" document, "E" its end, "P" paragraph end, "L" line
// break, "<" and ">" around a paragraph style (its tab count inside), "(" and ")" around a
// link, "[" and "]" around a note call, the text as it stands.
class Recorder : public AExportWriter
{
public:
    Recorder(AExportSource* source, uint16_t features = 0, uint16_t linkMode = 1)
        : AExportWriter(nullptr, source, kPlain, features, linkMode)
    {
    }
    void write(const char* text, int32_t length, bool) override
    {
        log.append(text, static_cast<size_t>(length));
    }
    void endParagraph() override { log += "P"; }
    void lineBreak() override { log += "L"; }
    void beginDocument(const AExportContext&) override { log += "B"; }
    void endDocument(const AExportContext&) override { log += "E"; }
    void beginParagraphStyle(AFragmentStyle*, int32_t tabs, const AExportContext&) override
    {
        log += "<" + std::to_string(tabs);
    }
    void endParagraphStyle(AFragmentStyle*, const AExportContext&) override { log += ">"; }
    void beginLink(const AExportLink&, const AExportContext&) override { log += "("; }
    void endLink(const AExportLink& link, const AExportContext&) override
    {
        log += std::string("#") + link.fTarget.text() + ")";
    }
    void beginNoteCall(const AExportLink&, const AExportContext&) override { log += "["; }
    void endNoteCall(const AExportLink&, const AExportContext&) override { log += "]"; }

    std::string log;
};

// A source over a model with a leading and a trailing part, a trailer and a name prefix.
class PartsSource : public ATextExportSource
{
public:
    PartsSource(ADocModel* model, const char* trailer, int32_t parts)
        : ATextExportSource(model, nullptr, AString(trailer), AString("Titre")), fParts(parts)
    {
    }
    ADocModel* leadingModel(int32_t index, const ARange&) override { return part(index, "avant"); }
    ADocModel* trailingModel(int32_t index, const ARange&) override { return part(index, "apres"); }
    void makeContext(AExportContext& out) override
    {
        ATextExportSource::makeContext(out);
        out.fNamePrefix = fPrefix;
    }

    AString fPrefix;

private:
    ADocModel* part(int32_t index, const char* text)
    {
        if (index >= fParts)
            return nullptr;
        ADocModel* model = createModel(AString((std::string(text) + std::to_string(index) + "\n").c_str()));
        ARefCounted::addRef(model);
        return model;
    }
    int32_t fParts;
};

template <class T> struct Shared
{
    explicit Shared(T* o) : object(o) { ARefCounted::addRef(object); }
    ~Shared() { ARefCounted::release(object); }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    T* operator->() const { return object; }
    T* object;
};

const char kText[] = "Un {rlien#cible} ici.\n"
                     "/@J2/Deux\tcolonnes\tici.\n"
                     "Fin/$ du texte qui est assez long pour passer les quatre-vingts caracteres.\n";

// The characters of a log without the walk's marks, and a model text without its CRs.
std::string textOf(const std::string& log)
{
    static const std::regex marks(R"(\(|#[^)]*\)|<\d+|>|B|E|P|L)");
    return std::regex_replace(log, marks, "");
}

std::string withoutLineEnds(const AString& text)
{
    std::string out;
    for (const char* p = text.text(); *p; ++p)
        if (*p != '\r' && *p != '\n')
            out += *p;
    return out;
}

TEST(ExportWalk, DocumentPartsTrailerAndRanges)
{
    ModelRef model(makeModel(kText));
    const int32_t length = model.model->modelLength();
    ASSERT_GT(length, 80);
    {
        // Each segment opens its paragraph style and closes it before its end; the trailer
        // follows a paragraph end when more than 80 characters go, and its one line without
        // a line end still ends its paragraph.
        Shared<PartsSource> source(new PartsSource(model.model, "/BFin", 0));
        Recorder writer(source.object);
        writer.exportAll();
        EXPECT_EQ(writer.log,
                  "B<0Un (lien#cible) ici.>P<0Deux\tcolonnes\tici.>P<0Fin><0L du texte qui est assez "
                  "long pour passer les quatre-vingts caracteres.>PP<0Fin>PE");
    }
    const struct
    {
        int32_t parts;
        ARange range;
        const char* frame; // the log's first and last marks
    } cases[] = {
        // A short range: no trailer, its last segment cut and not ended.
        {0, {3, 30}, "B<0>E"},
        // Leading and trailing parts, each after a paragraph end.
        {2, {0, 5}, "BP<0avant0>PP<0avant1>P<0>P<0apres0>PP<0apres1>PE"},
        {0, {40, 60}, "B<0>E"},
    };
    for (const auto& c : cases) {
        Shared<PartsSource> source(new PartsSource(model.model, "/BFin", c.parts));
        Recorder writer(source.object);
        writer.exportRange(c.range);
        SCOPED_TRACE(writer.log);
        // The text written is the model's own text of the range.
        const std::string text = withoutLineEnds(model.model->getText(c.range));
        const std::string parts = c.parts ? "avant0avant1" + text + "apres0apres1" : text;
        EXPECT_EQ(textOf(writer.log), parts);
        EXPECT_EQ(std::regex_replace(writer.log, std::regex(R"(<0[^<>]+>)"), "<0>").substr(0, 3),
                  std::string(c.frame).substr(0, 3));
        EXPECT_EQ(writer.log.back(), 'E');
        EXPECT_EQ(writer.log.find("Fin>E"), std::string::npos) << "no trailer";
    }
    // The trailer comes with the 81st character, not before.
    for (const int32_t end : {80, 81}) {
        Shared<PartsSource> source(new PartsSource(model.model, "/BFin", 0));
        Recorder writer(source.object);
        writer.exportRange(ARange{0, end});
        const std::string trailer = "P<0Fin>PE";
        const bool trailed =
            writer.log.size() > trailer.size() &&
            writer.log.compare(writer.log.size() - trailer.size(), trailer.size(), trailer) == 0;
        EXPECT_EQ(trailed, end > 80) << writer.log;
    }
    // An empty or inverted range is the whole model.
    Shared<PartsSource> plain(new PartsSource(model.model, "", 0));
    Recorder all(plain.object);
    all.exportAll();
    for (const ARange& range : {ARange{9, 9}, ARange{20, 3}}) {
        Recorder writer(plain.object);
        writer.exportRange(range);
        EXPECT_EQ(writer.log, all.log) << range.start;
    }

    // The tab count comes only with its feature; the selection is the model's.
    Shared<PartsSource> source(new PartsSource(model.model, "", 0));
    Recorder counting(source.object, AExportWriter::kTabCount);
    model.model->setSelectionRange(ARange{25, 40}, 0);
    counting.exportSelection();
    EXPECT_EQ(counting.log, "B<2" + withoutLineEnds(model.model->getText(ARange{25, 40})) + ">E");
    model.model->setSelectionRange(ARange{10, 10}, 0);
    Recorder empty(source.object);
    empty.exportSelection();
    // An empty selection: the fragment that touches it opens its style, and no text goes.
    EXPECT_EQ(empty.log, "B<0>E");

    // No source, or a source without a model: nothing at all.
    Recorder none(nullptr);
    none.exportAll();
    none.exportSelection();
    EXPECT_EQ(none.log, "");
}

// A range that cuts a segment holding a table still takes the whole segment, except in
// plain text, which takes the characters of the range.
TEST(ExportWalk, ASegmentHoldingATableGoesWhole)
{
    ModelRef model(
        makeModel("Avant.\n/&TABLE:100%:N0:[[0,0,0,0,0:0|un#0,0,0,0,0:0|deux]]&/ et suite\nApres.\n"));
    ASegmentRef table(model.model->segmentAtPosition(7));
    ASSERT_NE(table.get(), nullptr);
    ASSERT_NE(std::strstr(table->fText.text(), "/&TABLE"), nullptr);
    const ARange whole{table->fModelStart, table->fModelEnd};
    const ARange cut{whole.start + 1, whole.end - 2};
    ASSERT_LT(cut.start, cut.end);
    Shared<PartsSource> source(new PartsSource(model.model, "", 0));
    Recorder all(source.object), part(source.object);
    all.exportRange(whole);
    part.exportRange(cut);
    EXPECT_EQ(part.log, all.log);
    // The segment is ended as one exported to its end.
    EXPECT_EQ(part.log.substr(part.log.size() - 2), "PE");

    auto plain = [&](const ARange& range) {
        Shared<AStringSink> sink(new AStringSink());
        {
            APlainTextWriter writer(sink.object, source.object);
            writer.exportRange(range);
        }
        return std::string(sink->fText.text(), sink->fText.length());
    };
    const std::string plainWhole = plain(whole), plainCut = plain(cut);
    EXPECT_LT(plainCut.size(), plainWhole.size());
    EXPECT_EQ(plainCut.find("\r\n"), std::string::npos) << "a cut segment is not ended";
}

TEST(ExportWalk, LinksNoteCallsAndNames)
{
    ModelRef model(makeModel("Un {rlien#cible} et {rvide#} ici.\n"));
    Shared<PartsSource> source(new PartsSource(model.model, "", 0));
    source->fPrefix = "base";
    Recorder prefixed(source.object);
    prefixed.exportAll();
    // A link without a target leads nowhere and is left out.
    EXPECT_EQ(prefixed.log, "B<0Un (lien#base:cible) et  ici.>PE");
    // Link mode 0 leaves every link record empty.
    Recorder unlinked(source.object, 0, 0);
    unlinked.exportAll();
    EXPECT_EQ(unlinked.log, "B<0Un (lien#) et  ici.>PE");

    AString name;
    source->qualifyName(name, AString("cible"), AString(""));
    EXPECT_STREQ(name.text(), "cible");
    source->qualifyPictureName(name, AString("carte"), AString("atlas"));
    EXPECT_STREQ(name.text(), "atlas:carte");

    // A note call is written only when the context asks for note calls.
    ANoteFragment note(nullptr, nullptr, 0, AString("33554433"));
    AExportContext context;
    Recorder writer(source.object);
    writer.exportFragment(&note, ARange{0, 0}, context);
    EXPECT_EQ(writer.log, "");
    context.fNoteCalls = 1;
    writer.exportFragment(&note, ARange{0, 0}, context);
    EXPECT_EQ(writer.log, "[(2)]");
}

TEST(ExportWalk, HexLinesHoldEightyDigits)
{
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 250);
    Shared<AStringSink> sink(new AStringSink());
    {
        AExportWriter writer(sink.object, nullptr, AExportWriter::kPlain, 0, 0);
        writer.writeHex(bytes.data(), 0);
        writer.writeHex(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    const std::string out(sink->fText.text(), sink->fText.length());
    ASSERT_EQ(out.size(), 80u + 2 + 80 + 2 + 40 + 2);
    EXPECT_EQ(out.substr(0, 6), "fa0108");
    EXPECT_EQ(out.substr(80, 2), "\r\n");
    EXPECT_EQ(out.substr(164 + 38, 4), "af\r\n");
    // Read back, the digits are the bytes.
    std::string digits;
    for (char c : out)
        if (c != '\r' && c != '\n')
            digits += c;
    for (size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(std::stoi(digits.substr(2 * i, 2), nullptr, 16), bytes[i]) << i;
}

TEST(ExportSinks, StringHandleAndFilteredText)
{
    // A handle of no write at all is one NUL byte.
    Shared<AHandleSink> empty(new AHandleSink());
    HGLOBAL none = empty->takeHandle();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(GlobalSize(none), 1u);
    EXPECT_EQ(*static_cast<char*>(GlobalLock(none)), '\0');
    GlobalUnlock(none);
    GlobalFree(none);

    // A long text grows the block, which ends trimmed to it and a NUL.
    const std::string text(3000, 'x');
    Shared<AHandleSink> handle(new AHandleSink());
    handle->put(text.data(), 1000, true);
    handle->put(text.data() + 1000, 2000, false);
    HGLOBAL block = handle->takeHandle();
    EXPECT_EQ(GlobalSize(block), 3001u);
    EXPECT_EQ(std::string(static_cast<char*>(GlobalLock(block))), text);
    GlobalUnlock(block);
    GlobalFree(block);

    // The filter applies to filtered text only, and only when it holds a compiled filter.
    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
    ATextFilter upper;
    upper.buildFromTable(table);
    Shared<AStringSink> sink(new AStringSink());
    sink->put("abc", 3, true);
    sink->setFilter(upper);
    sink->put("def", 3, true);
    sink->put("ghi", 3, false);
    EXPECT_STREQ(sink->getText().text(), "abcDEFghi");
}

TEST(ExportSources, ModelsFromMarkupAndTheModelsOwnExport)
{
    EXPECT_EQ(AExportSource::createModel(AString("")), nullptr);
    ADocModel* made = AExportSource::createModel(AString("/BTitre\n"));
    ASSERT_NE(made, nullptr);
    ARefCounted::addRef(made);
    EXPECT_STREQ(made->getText(ARange{0, made->modelLength()}).text(), "Titre\r\n");
    ARefCounted::release(made);

    // The model's own export without a source: no style sheet, no trailer, its filter on
    // plain text; a format that names no writer writes nothing.
    ModelRef model(makeModel("Un texte.\n"));
    AString plain;
    model.model->exportRange(ARange{0, 0}, plain, kExportPlain);
    EXPECT_STREQ(plain.text(), "Un texte.\r\n");
    AString other;
    model.model->exportRange(ARange{0, 0}, other, 7);
    EXPECT_STREQ(other.text(), "");
    HGLOBAL handle = model.model->exportDocumentToHandle(kExportPlain);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(handle)), "Un texte.\r\n");
    GlobalUnlock(handle);
    GlobalFree(handle);
}

// The exports in the order their callers write them: range, output, cursor (null: the model
// itself), then the format; a range that does not run forwards is the whole text. (The
// tagged and rich-text writers come from the printing layer: print's tests show them.)
TEST(ExportSources, TheModelsExportsTakeTheCursorBeforeTheFormat)
{
    ModelRef model(makeModel("/BTitre\nUn texte.\n"));
    ADocModel* m = model.model;
    const std::string whole = "Titre\r\nUn texte.\r\n";
    auto handleText = [](HGLOBAL handle) {
        std::string text = handle ? static_cast<char*>(GlobalLock(handle)) : "(no handle)";
        if (handle) {
            GlobalUnlock(handle);
            GlobalFree(handle);
        }
        return text;
    };
    struct Case
    {
        ARange range;
        uint32_t format;
        std::string want;
    } cases[] = {
        {{0, 0}, kExportPlain, whole},
        {{9, 2}, kExportPlain, whole},
        {{8, 10}, kExportPlain, "Un"},
        {{0, 0}, 7, ""},
    };
    for (const Case& c : cases) {
        AString got, text;
        m->exportRange(c.range, got, nullptr, c.format);
        EXPECT_EQ(std::string(got.text()), c.want) << c.range.start << " " << c.format;
        m->getText(text, c.range, nullptr, c.format);
        EXPECT_EQ(std::string(text.text()), c.want) << c.range.start << " " << c.format;
        EXPECT_EQ(handleText(m->exportToHandle(c.range, nullptr, c.format)), c.want) << c.range.start;
    }
    m->setSelectionRange(ARange{8, 10}, 0);
    AString selected;
    m->getSelectedText(selected, nullptr, kExportPlain);
    EXPECT_STREQ(selected.text(), "Un");
    EXPECT_EQ(handleText(m->exportSelectionToHandle(nullptr, kExportPlain)), "Un");
    EXPECT_EQ(handleText(m->exportDocumentToHandle(nullptr, kExportPlain)), whole);
    AFile closed;
    EXPECT_FALSE(m->writeSelection(closed, nullptr, kExportPlain)) << "no file, nothing written";
    EXPECT_FALSE(m->writeDocument(closed, nullptr, kExportPlain));
    EXPECT_FALSE(m->writeRange(ARange{0, 0}, closed, nullptr, kExportPlain));
}

} // namespace
