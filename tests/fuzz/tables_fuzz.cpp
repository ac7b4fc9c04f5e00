// Table markup inside an article text: read, assembled, filled and copied as plain text,
// or refused; either way the text around it is parsed on. A table that is read is also
// exported as tagged text and RTF, and the tagged text is read again: the table reads back
// with the same text, whatever markup characters its cells show. The first bytes
// also make a list-row layout written as table markup. The text is then laid out in a text
// object, its tables measured, drawn off screen and hit at a few points.
#include "fuzz_support.h"

#include "document/export/gexport.h"
#include "document/lines/glines.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/tables/jqtab.h"
#include "document/tables/jqtab_write.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "platform/win32/win32.h"
#include "print/gexport_rtf.h"
#include "print/gexport_tagged.h"

namespace {

class FuzzCells : public ATableCellSource
{
public:
    void cellText(AString& text, int16_t cell, int16_t& width, int16_t& background, uint16_t& borders,
                  int16_t alternate) override
    {
        text = AString(static_cast<long>(cell), "%ld");
        width = static_cast<int16_t>(cell * 7);
        background = alternate;
        borders = static_cast<uint16_t>(cell & 15);
    }
};

// Reads the text with a table maker; for each table made, calls use(table, text length).
template <class F> void readTables(const std::string& text, char separator, F&& use)
{
    auto* parser = new AFragParser('/');
    ARefCounted::addRef(parser);
    parser->setFragmentMaker(new ATableFragMaker(separator));
    auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(text.size())},
                                 AString(text.data(), static_cast<uint32_t>(text.size())));
    try {
        segment->fFragment = parser->makeFragments(segment);
        for (AFragment* f = segment->fFragment; f; f = f->fNext)
            if (auto* table = dynamic_cast<ATableFragment*>(f))
                use(table, segment->textLength());
    } catch (...) {
        delete segment;
        ARefCounted::release(parser);
        throw;
    }
    delete segment;
    ARefCounted::release(parser);
}

// The text without the blanks before its line ends and cell ends: the markup's line end in a
// cell reads as a blank and a line feed, even where the line had lost its blank to a damaged
// code, and a cell's last line end is not part of its text.
std::string withoutBlanksAtLineEnds(std::string text)
{
    for (const char* end : {" \r\n", " \t"})
        for (size_t at = text.find(end); at != std::string::npos; at = text.find(end, at))
            text.erase(at, 1);
    return text;
}

// Whether a lead byte (14 to 31) is followed by a character the table's reader splits at.
bool splitsAfterLead(const std::string& text, char separator)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char next = text[i + 1];
        if (text[i] >= 14 && text[i] <= 31 &&
            (next == separator || next == '[' || next == ']' || next == '{' || next == '}' || next == '&'))
            return true;
    }
    return false;
}

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 200;

void layOut(const std::string& text, char separator)
{
    static ADisplayComponent* view = initObject(new ADisplayComponent(gApp, 1, gZeroFrame));
    auto* renderer = new ATextList(view, ARect(0, 0, kWidth, kHeight), nullptr);
    ARefCounted::addRef(renderer);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    vqfuzz::guarded([&] {
        ADisplayLock lock(view, dc, kContextOffscreen, dc, nullptr);
        auto* parser = new ATextParser(new AStringReader(text.c_str(), static_cast<int32_t>(text.size())));
        auto* fragments = new AFragParser('/');
        fragments->setFragmentMaker(new ATableFragMaker(separator));
        renderer->setModel(new ADocModel(parser, fragments, nullptr));
        renderer->paint(ARect(0, 0, kWidth, kHeight));
        for (const APoint& p : {APoint(5, 5), APoint(40, 20), APoint(150, 60), APoint(299, 199)})
            renderer->hitTest(p);
        renderer->clickAt(APoint(30, 15), false);
        renderer->clickAt(APoint(200, 120), true);
        renderer->selectionRegion();
    });
    ARefCounted::release(renderer);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace

VQ_FUZZ_HARNESS(tables)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 1 << 16)
        return 0;
    const char separator = data[0] & 1 ? '*' : '#';
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string text = "a /&" + body + "&/ b";
    vqfuzz::guarded([&] {
        readTables(text, separator, [&](ATableFragment* table, int32_t length) {
            const ARange whole{0, length};
            AString plain;
            table->text(plain, whole);
            AExportContext context;
            context.fTextWidth = data[0] >> 1;
            auto* taggedSink = new AStringSink();
            auto* rtfSink = new AStringSink();
            ARefCounted::addRef(taggedSink);
            ARefCounted::addRef(rtfSink);
            {
                ATaggedTextWriter writer(taggedSink, nullptr, 0);
                table->exportTo(writer, whole, context);
                writer.endDocument(context);
            }
            {
                ARtfWriter writer(rtfSink, nullptr);
                writer.beginDocument(context);
                table->exportTo(writer, ARange{length / 3, length / 2}, context);
                writer.endDocument(context);
            }
            const AString tagged = taggedSink->getText();
            ARefCounted::release(taggedSink);
            ARefCounted::release(rtfSink);
            const std::string again(tagged.text(), tagged.length());
            // A table reads back as it was, whatever its cells show, but for what the markup
            // has no way to write: an article's table lies on one line (its line ends are the
            // markup's "\n"), one read here across raw line ends is this harness's single
            // segment; a picture's name is written as read, and a two-byte character's second
            // byte never takes a backslash, so neither may hold what splits cells.
            const std::string wrote(plain.text(), plain.length());
            const bool plainCells = body.find_first_of("\r\n") == std::string::npos &&
                                    body.find("/!") == std::string::npos && !splitsAfterLead(body, separator);
            int32_t tables = 0;
            readTables(again, separator, [&](ATableFragment* reread, int32_t) {
                AString text;
                reread->text(text, ARange{0, static_cast<int32_t>(again.size())});
                if (++tables == 1 && plainCells &&
                    withoutBlanksAtLineEnds(std::string(text.text(), text.length())) !=
                        withoutBlanksAtLineEnds(wrote))
                    __builtin_trap(); // the table written as tagged text reads back as another
            });
            if (plainCells && tables == 0)
                __builtin_trap(); // the table written as tagged text reads back as none
        });
    });
    vqfuzz::guarded([&] {
        // Layouts are the program's own, but nothing in them may overrun the writer.
        const size_t cut = body.find('\n');
        const std::string layout = body.substr(0, cut == std::string::npos ? 200 : cut);
        FuzzCells cells;
        const AString markup =
            buildTableMarkup(&cells, AString(layout.data(), static_cast<uint32_t>(layout.size())), "100%:N0",
                             AString(&separator, 1), data[0] & 2);
        readTables(std::string(markup.text(), markup.length()), separator, [](ATableFragment*, int32_t) {});
    });
    // Laying out makes a text object per cell: small inputs only, so that each run stays
    // quick.
    if (size <= 4096)
        layOut("x\n" + text + "\ny\n", separator);
    return 0;
}
