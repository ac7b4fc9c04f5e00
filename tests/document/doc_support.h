// Helpers of the document tests: models over small texts and a compact description of a
// segment's fragment chain.
#pragma once

#include <string>
#include <vector>

#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/views/grender.h"
#include "framework/components/fitems.h"

namespace fwtest {
class TestWindow;
}
class ATextList;
class ALineLayout;
class AScroller;
class AStandardView;
class ARendererLayer;

namespace doctest {

// The item a text view shows its renderer in: it paints the renderer and is the
// renderer's command item.
class TTextItem : public ACommandItem
{
    VQ_DECLARE_CLASS(TTextItem)
public:
    TTextItem() = default;
    TTextItem(AComponent* parent, const ARect& frame) : ACommandItem(parent, 7, AResizeRect(frame)) {}
    bool draw(const ARect& rect) override
    {
        if (renderer)
            renderer->paint(rect);
        return true;
    }
    // As a renderer view's switch would answer.
    bool allowsTextSelection() override { return textSelection; }
    ARenderer* renderer = nullptr;
    bool textSelection = true;
};

// A text object shown by an item in a headless test window of the given size.
struct TextView
{
    void open(int32_t width, int32_t height);
    void close();

    fwtest::TestWindow* window = nullptr;
    TTextItem* item = nullptr;
    ATextList* renderer = nullptr;
};

// Four paragraphs at offsets 0, 34, 40 and 76: a long line, a short one, a long one, and
// one with a link, for the tests of hits, the caret and the selection.
extern const char kFourParagraphs[];

// A model over the text with a '/' fragment parser; the caller holds one reference.
ADocModel* makeModel(const std::string& text, AHiliteSet* hilites = nullptr);
// A model over a file of tests/data, read through a stream reader.
ADocModel* makeFileModel(const std::string& dataName);

// A 24-bit BMP file of that size, every pixel the blue (0, 0, 200).
std::string bmp24(int32_t width, int32_t height);

// "P@0/f20 T[0,3)s0.0k3[4,6)v1h I3[3,4)f20 N7@2": paragraphs with their style, text
// runs with style, link, variant and highlight, pictures with flags and link, notes.
std::string describe(AFragment* chain);
std::string describeText(const std::string& text, AFragMaker* maker = nullptr);
// The same through the given parser, which the call takes and releases.
std::string describeWith(AFragParser* parser, const std::string& text, AFragMaker* maker = nullptr);

// The width of a text in the style sheet's default font, measured for the component blank
// by blank and word by word, as the line layout measures its runs.
int32_t measureWords(ADisplayComponent* component, AStyleSheet* sheet, const std::string& text);

// How far a line layout's frame top lies below the top of its text: its lines' tops count
// from the frame top, so the text's first line stands that far above it.
int32_t scrolledBy(ALineLayout* layout);

// A view inside a scroller that fills a test window, shown, as a pane's text or list
// stands in its scroll bars; the layer shows the renderer given to it.
struct ScrolledView
{
    AScroller* scroller = nullptr;
    AStandardView* view = nullptr;
    ARendererLayer* layer = nullptr;
};
ScrolledView makeScrolledView(fwtest::TestWindow& window, int32_t width, int32_t height);

// The clipboard as another program leaves it: text put there, and the text read back and
// emptied after reading ("none" without text).
void holdClipboardText(const char* text);
std::string takeClipboardText();

// Records the notifications it is told of.
class TListener : public AListener
{
public:
    void update(ANotifier* notifier, int32_t code, intptr_t argument) override
    {
        seen.push_back({notifier, code, argument});
    }
    struct Note
    {
        ANotifier* notifier;
        int32_t code;
        intptr_t argument;
    };
    std::vector<int32_t> codes() const
    {
        std::vector<int32_t> out;
        for (const Note& n : seen)
            out.push_back(n.code);
        return out;
    }
    std::vector<intptr_t> arguments() const
    {
        std::vector<intptr_t> out;
        for (const Note& n : seen)
            out.push_back(n.argument);
        return out;
    }
    std::vector<Note> seen;
};

// Holds a model reference for a scope.
struct ModelRef
{
    explicit ModelRef(ADocModel* m) : model(m) {}
    ~ModelRef() { ARefCounted::release(model); }
    ModelRef(const ModelRef&) = delete;
    ModelRef& operator=(const ModelRef&) = delete;
    ADocModel* operator->() const { return model; }
    ADocModel* model;
};

} // namespace doctest
