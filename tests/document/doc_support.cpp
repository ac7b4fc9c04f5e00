/*
 * Sets up text views, models and scrolled views for tests, and turns what a parser makes into
 * short strings a test can compare. Text given for description runs from describeText through
 * describeWith, which parses it in a segment of its own, to describe, which walks the resulting
 * chain. A text view needs the global application to exist before it opens, and needs its close
 * call to give back the window and renderer. The clipboard helpers work on the system's one
 * clipboard, so their effect outlasts the call.
 */
#include "doc_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "base/core/bhandle.h"
#include "document/description/mapping.h"
#include "document/lines/glines.h"
#include "document/model/gstyles.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fgrdisp.h"
#include "fw_window_support.h"
#include "lines_support.h"
#include "platform/win32/win32.h"
#include "support/bmp_file.h"
#include "support/isolated_home.h"

namespace doctest {

// The paragraph offsets count line ends: 33 characters and a newline put the second paragraph at
// 34, so changing a word shifts every later offset.
const char kFourParagraphs[] = "Un texte assez long pour la ligne\n"
                               "Court\n"
                               "Une autre ligne assez longue encore\n"
                               "Voir {xle lien#cible} ici.\n";

void TextView::open(int32_t width, int32_t height)
{
    window = new fwtest::TestWindow(gApp, width, height);
    item = initObject(new TTextItem(window->view, ARect(0, 0, width, height)));
    item->show();
    renderer = new ATextList(item, ARect(0, 0, width, height), nullptr);
    // This reference is the view's own, given back in close; the item below gets a plain pointer
    // without a count.
    ARefCounted::addRef(renderer);
    item->renderer = renderer;
    gApp->processPending();
}

void TextView::close()
{
    // The item draws through this pointer, so it is cleared before the release; a draw while the
    // window goes down then finds no renderer.
    if (item)
        item->renderer = nullptr;
    ARefCounted::release(renderer);
    delete window;
    window = nullptr;
    item = nullptr;
    renderer = nullptr;
}

VQ_IMPLEMENT_CLASS(TTextItem, ACommandItem, "TestTextItem", 0)

int32_t scrolledBy(ALineLayout* layout)
{
    const auto& all = vqtest::wholeLines(layout);
    // A text top at -30 from the frame top gives 30.
    return -all.top();
}

int32_t measureWords(ADisplayComponent* component, AStyleSheet* sheet, const std::string& text)
{
    AWindowDisplayLock lock(component, nullptr);
    _AFont* font = sheet->getFont(0, 0)->fFont.body();
    int32_t width = 0;
    size_t at = 0;
    while (at < text.size()) {
        // A blank is a run by itself, any other run stops before the next blank: "ab  c" is
        // measured as "ab", " ", " " and "c". The end always lies past the start, so the loop
        // moves on.
        size_t end = text[at] == ' ' ? at + 1 : text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        width += font->measureWidth(text.data() + at, static_cast<int32_t>(end - at), nullptr);
        at = end;
    }
    return width;
}

ADocModel* makeModel(const std::string& text, AHiliteSet* hilites)
{
    auto* reader = new AStringReader(text.c_str(), static_cast<int32_t>(text.size()));
    auto* model = new ADocModel(new ATextParser(reader), new AFragParser('/'), hilites);
    // Taken for the caller, who must release it, for instance through a ModelRef.
    ARefCounted::addRef(model);
    return model;
}

ADocModel* makeFileModel(const std::string& dataName)
{
    const std::string path = vqtest::windowsPath(std::string(VQ_TEST_DATA) + "/" + dataName);
    AFileSpec file(APath(path.c_str()), 1, nullptr, 0);
    ADataFileSpec spec(file, kWholeFileRange, 0, ATextFilter());
    auto* model = new ADocModel(new ATextParser(new AStreamReader(spec)), new AFragParser('/'), nullptr);
    ARefCounted::addRef(model);
    return model;
}

std::string bmp24(int32_t width, int32_t height)
{
    // 0xC8 is 200, in the low byte.
    return vqtest::bmp24(width, height, [](int32_t, int32_t) { return 0x0000C8u; });
}

std::string describe(AFragment* chain)
{
    std::string out;
    char buffer[128];
    // Without a link kind this gives an empty string, so callers append it unconditionally; kind 3
    // over 4 to 6 gives "k3[4,6)".
    auto link = [](AFragment* f) {
        char text[64] = "";
        if (f->fLinkKind)
            std::snprintf(text, sizeof text, "k%x[%d,%d)", f->fLinkKind, f->fLinkStart, f->fLinkEnd);
        return std::string(text);
    };
    for (AFragment* f = chain; f; f = f->fNext) {
        if (!out.empty())
            out += " ";
        // The first cast that succeeds picks the notation.
        if (auto* p = dynamic_cast<AParagraphFragment*>(f)) {
            std::snprintf(buffer, sizeof buffer, "P@%d", p->fStart);
            out += buffer;
            // The comma keeps the append under the if along with the formatting; as two
            // statements, the append would run for zero flags too and repeat the old buffer.
            if (p->fTextStyle.fFlags)
                std::snprintf(buffer, sizeof buffer, "/f%x", p->fTextStyle.fFlags), out += buffer;
            if (p->fTextStyle.fLetter)
                std::snprintf(buffer, sizeof buffer, "/l%d", p->fTextStyle.fLetter), out += buffer;
            if (p->fTextStyle.fNumber)
                std::snprintf(buffer, sizeof buffer, "/n%d", p->fTextStyle.fNumber), out += buffer;
        } else if (auto* t = dynamic_cast<ATextFragment*>(f)) {
            std::snprintf(buffer, sizeof buffer, "T[%d,%d)s%d.%d", t->fStart, t->fEnd, t->fStyle,
                          t->fSubStyle);
            out += std::string(buffer) + link(f);
            if (t->fVariant)
                std::snprintf(buffer, sizeof buffer, "v%d", t->fVariant), out += buffer;
            if (t->fFlags & 1)
                out += "h";
        } else if (auto* n = dynamic_cast<ANoteFragment*>(f)) {
            std::snprintf(buffer, sizeof buffer, "N%s@%d", n->fNote.text(), n->fStart);
            out += buffer;
        } else if (auto* i = dynamic_cast<APictureFragment*>(f)) {
            std::snprintf(buffer, sizeof buffer, "I%d[%d,%d)", i->fPicture, i->fStart, i->fEnd);
            out += buffer;
            if (i->fPictureFlags)
                std::snprintf(buffer, sizeof buffer, "f%x", i->fPictureFlags), out += buffer;
            out += link(f);
        } else if (auto* z = dynamic_cast<AZoneFragment*>(f)) {
            // A zone shows its text range, then left, top, right and bottom, then its link.
            std::snprintf(buffer, sizeof buffer, "Z[%d,%d)(%d,%d,%d,%d)", z->fStart, z->fEnd, z->fLeft,
                          z->fTop, z->fRight, z->fBottom);
            out += buffer + link(f);
        } else {
            // A fragment of any other type still leaves a mark, so it can't vanish from a
            // comparison unnoticed.
            std::snprintf(buffer, sizeof buffer, "?[%d,%d)", f->fStart, f->fEnd);
            out += buffer;
        }
    }
    return out;
}

std::string describeText(const std::string& text, AFragMaker* maker)
{
    return describeWith(new AFragParser('/'), text, maker);
}

std::string describeWith(AFragParser* parser, const std::string& text, AFragMaker* maker)
{
    // A segment of no model over the whole text, line ends included.
    ARefCounted::addRef(parser);
    // The maker must be in place before makeFragments runs.
    parser->setFragmentMaker(maker);
    auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(text.size())},
                                 AString(text.data(), static_cast<uint32_t>(text.size())));
    segment->fFragment = parser->makeFragments(segment);
    // Written out as a string while segment and parser still exist, since both are let go before
    // the return.
    const std::string out = describe(segment->fFragment);
    delete segment;
    // Balances the reference taken at the start; a caller who wants to use the parser afterwards
    // must hold one of its own.
    ARefCounted::release(parser);
    return out;
}

ScrolledView makeScrolledView(fwtest::TestWindow& window, int32_t width, int32_t height)
{
    ScrolledView made;
    made.scroller = initObject(new AScroller(window.view, 0, AResizeRect(ARect(0, 0, width, height))));
    made.scroller->show();
    made.view = initObject(new AStandardView(made.scroller, 0, AResizeRect(ARect(0, 0, width, height))));
    made.view->show();
    made.scroller->setView(made.view);
    made.layer = made.view->getRendererLayer();
    return made;
}

void holdClipboardText(const char* text)
{
    // A failed assertion returns from this function only, and the calling test goes on unless it
    // checks for the failure.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // CF_TEXT ends at a zero byte, hence the one extra: "abc" passes four bytes.
    SetClipboardData(CF_TEXT, newHandleFromBytes(text, static_cast<int32_t>(std::strlen(text)) + 1));
    CloseClipboard();
}

std::string takeClipboardText()
{
    // "closed" tells a clipboard that could not be opened from one that holds no text.
    if (!OpenClipboard(nullptr))
        return "closed";
    std::string text = "none";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        // The bytes are copied while locked, because emptying the clipboard below frees the
        // handle's memory.
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    EmptyClipboard();
    CloseClipboard();
    return text;
}

} // namespace doctest
