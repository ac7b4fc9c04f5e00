/*
 * Puts article text with tables into a headless text view and reaches the table runs that its
 * layout makes. A test first calls show, which builds a model and lays it out; table, tableLine,
 * place and draw then work on that layout. TableSegment takes a shorter path, parsing one segment
 * without view or model.
 */
#include "jqtab_support.h"

#include <cstdlib>

#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/model/gstyles.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fgrdisp.h"
#include "lines_support.h"
#include "platform/testing/testing.h"
#include "support/tempdir.h"

namespace doctest {

void TableViewTest::SetUp()
{
    view.open(kWidth, kHeight);
    window = view.window;
    item = view.item;
    renderer = view.renderer;
}

void TableViewTest::TearDown()
{
    view.close();
}

void TableViewTest::show(const std::string& text, int32_t width)
{
    renderer->setModel(tableModel(text));
    renderer->setFrame(ARect(0, 0, width, kHeight), false);
    // Comes last, so that the layout sees both the new model and the new width.
    renderer->prepare();
}

ATableRun* TableViewTest::table(int n)
{
    for (const auto& line : vqtest::wholeLines(renderer))
        for (ADataRun* r = line->fFirstRun; r; r = r->fNext)
            if (auto* run = dynamic_cast<ATableRun*>(r))
                if (n-- == 0)
                    return run;
    return nullptr;
}

const ALine* TableViewTest::tableLine(int n)
{
    // The cast is tested before n is counted down, so text runs don't count: for n = 1 the first
    // table lowers it to 0 and the second answers.
    for (const auto& line : vqtest::wholeLines(renderer))
        for (ADataRun* r = line->fFirstRun; r; r = r->fNext)
            if (dynamic_cast<ATableRun*>(r) && n-- == 0)
                return line.get();
    return nullptr;
}

void TableViewTest::place(ATableRun* run)
{
    // Takes the line of the first table, so one must be laid out and the run must stand on that
    // line.
    renderer->placeRun(*tableLine(), *run);
}

int32_t TableViewTest::textWidth(const std::string& text)
{
    AWindowDisplayLock lock(item, nullptr);
    _AFont* font = renderer->styleSheet()->getFont(0, 0)->fFont.body();
    return font->measureWidth(text.data(), static_cast<int32_t>(text.size()), nullptr);
}

int32_t TableViewTest::lineHeight()
{
    AWindowDisplayLock lock(item, nullptr);
    // A line's ascent counts the font's external leading above the text.
    const AFontMetrics m = renderer->styleSheet()->getFont(0, 0)->fFont.body()->getMetrics();
    return m.ascent + m.leading + m.descent;
}

std::vector<uint32_t> TableViewTest::draw()
{
    // Marks the view as needing paint, since update would otherwise have nothing to redraw and the
    // pixels could be stale.
    window->view->invalidate();
    window->update();
    return window->pixels();
}

void TableViewTest::snapshot(const std::string& name)
{
    vqtest::TempDir dir;
    const std::string png = dir.file(name + ".png");
    // A failed assertion leaves this method but not the calling test, which goes on.
    ASSERT_TRUE(vqtest::saveWindowPng(window->hwnd, png));
    if (const char* keep = std::getenv("VQ_KEEP_SNAPSHOTS"))
        std::system(("cp " + png + " " + keep).c_str());
}

ADocModel* tableModel(const std::string& text)
{
    auto* parser = new ATextParser(new AStringReader(text.c_str(), static_cast<int32_t>(text.size())));
    auto* fragments = new AFragParser('/');
    fragments->setFragmentMaker(new ATableFragMaker('#'));
    return new ADocModel(parser, fragments, nullptr);
}

std::string tableMarkup(const std::string& header, const std::vector<std::vector<std::string>>& rows)
{
    std::string out = "/&TABLE:" + header + "[";
    // Header "200" with rows {a, b} and {c} gives "/&TABLE:200[[a#b]#[c]]&/"; no rows give
    // "/&TABLE:200[]&/".
    for (size_t r = 0; r < rows.size(); ++r) {
        out += r ? "#[" : "[";
        for (size_t c = 0; c < rows[r].size(); ++c)
            out += (c ? "#" : "") + rows[r][c];
        out += "]";
    }
    return out + "]&/";
}

TableSegment::TableSegment(const std::string& text, char separator) : parser(new AFragParser('/'))
{
    ARefCounted::addRef(parser);
    parser->setFragmentMaker(new ATableFragMaker(separator));
    segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(text.size())},
                           AString(text.data(), static_cast<uint32_t>(text.size())));
    // A segment without a model cannot ask for its own fragments, so the parser is called directly
    // and the chain hung in by hand.
    segment->fFragment = parser->makeFragments(segment);
}

TableSegment::~TableSegment()
{
    // The segment goes before the parser that made its fragments.
    delete segment;
    ARefCounted::release(parser);
}

ATableFragment* TableSegment::table() const
{
    for (AFragment* f = segment->fFragment; f; f = f->fNext)
        if (auto* found = dynamic_cast<ATableFragment*>(f))
            return found;
    return nullptr;
}

} // namespace doctest
