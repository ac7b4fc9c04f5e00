#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "doc_support.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/gnotes.h"
#include "document/model/goutline.h"
#include "document/model/greader.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "fw_window_support.h"
#include "lines_support.h"
#include "platform/testing/testing.h"
#include "platform/user/menu.h"
#include "platform/win32/win32.h"
#include "support/tempdir.h"

using namespace doctest;

namespace {

// Told of the item's changes.
class TNotesPane : public ADisplayComponent
{
    VQ_DECLARE_CLASS(TNotesPane)
public:
    TNotesPane() = default;
    explicit TNotesPane(AComponent* parent) : ADisplayComponent(parent, 9, AResizeRect(ARect(0, 0, 0, 0))) {}
    void update(AComponent*, AChangeSet& codes) override
    {
        for (Pix p = codes.first(); p; codes.next(p))
            seen.push_back(codes.key(p));
    }
    std::vector<int32_t> seen;
};
VQ_IMPLEMENT_CLASS(TNotesPane, ADisplayComponent, "NotesTestPane", 0)

// The application's side of the notes, written down instead of shown.
class TNotes : public ANoteHandler
{
public:
    void noteCreated(int32_t id) override { log += "created " + std::to_string(id) + ";"; }
    void editNote(int32_t id) override { log += "edit " + std::to_string(id) + ";"; }
    void deleteNote(int32_t id) override { log += "delete " + std::to_string(id) + ";"; }
    void noteRemoved(int32_t id) override { log += "removed " + std::to_string(id) + ";"; }
    void noteMoved(int32_t id, int32_t at) override
    {
        log += "moved " + std::to_string(id) + " to " + std::to_string(at) + ";";
    }
    AString noteTooltip(int32_t id) override { return AString(("note " + std::to_string(id)).c_str()); }
    AString noteMenuLabel(int16_t kind) override
    {
        return kind == 4 ? AString(extra.c_str()) : ANoteHandler::noteMenuLabel(kind);
    }
    int16_t isNoteMenuItemEnabled(int16_t item) override { return item == 1 && greyFirst ? 0 : 1; }
    void noteMenuCommand(int32_t at, int16_t item) override
    {
        log += "extra " + std::to_string(item) + " at " + std::to_string(at) + ";";
    }
    std::string log;
    std::string extra;
    bool greyFirst = false;
};

// Segments at 0, 54, 91 and 122: prose, a note call and an internal link, the note's
// text, and a last line.
const char kText[] = "Le grand fleuve traverse la plaine et rejoint la mer.\n"
                     "Voir {xla note#n1} ou {hla fin#122}.\n"
                     "{rRenvoi#n1} texte de la note.\n"
                     "Fin du texte.\n";

class LineNotesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = new fwtest::TestWindow(gApp, 360, 160);
        item = initObject(new TTextItem(window->view, ARect(0, 0, 360, 160)));
        item->show();
        pane = initObject(new TNotesPane(window->view));
        item->addDependent(pane);
        renderer = new ATextList(item, ARect(0, 0, 360, 160), nullptr);
        ARefCounted::addRef(renderer);
        item->renderer = renderer;
        gApp->processPending();
        renderer->setModelFromText(kText, nullptr);
        auto* list = new AAnnotationList;
        renderer->model()->setAnnotations(list);
        renderer->fNoteMode = 1;
        renderer->fNoteHandler = &notes;
        renderer->prepare();
        show();
        pane->seen.clear();
    }
    void TearDown() override
    {
        item->renderer = nullptr;
        ARefCounted::release(renderer);
        item->removeDependent(pane);
        delete window;
    }
    void show()
    {
        window->view->invalidate();
        window->update();
        gApp->processChanges();
    }
    std::string entries()
    {
        std::string out;
        for (const auto& [offset, ids] : renderer->model()->annotations()->fEntries)
            out += std::to_string(offset) + ":" + ids.text() + " ";
        return out;
    }
    // A point inside the character at a model offset.
    APoint pointAt(int32_t offset)
    {
        const APoint at = renderer->pointOfOffset(offset);
        return APoint(at.h + 2, at.v + 3);
    }
    // Where the note marks are drawn, by their ids.
    std::vector<std::pair<std::string, ARect>> marks()
    {
        std::vector<std::pair<std::string, ARect>> found;
        for (const auto& line : vqtest::wholeLines(renderer))
            for (ADataRun* run = line->fFirstRun; run; run = run->fNext)
                if (auto* note = dynamic_cast<ANoteFragment*>(run->fragment()))
                    found.emplace_back(note->fNote.text(),
                                       ARect(line->fLeft + run->x(), renderer->fFrame.top + line->fTop,
                                             line->fLeft + run->right(),
                                             renderer->fFrame.top + line->bottom()));
        return found;
    }
    APoint markPoint(size_t i = 0)
    {
        const ARect r = marks().at(i).second;
        return APoint((r.left + r.right) / 2, r.top + 3);
    }
    // Opens the note menu at a point and chooses the item at a position (-1: dismissed);
    // answers the labels shown, "-" before a greyed one.
    std::vector<std::string> menuAt(const APoint& at, int position, ACommand** answer = nullptr)
    {
        auto labels = std::make_shared<std::vector<std::string>>();
        vqtest::answerNextMenu([labels, position](HWND, HMENU menu) -> UINT {
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                char text[64] = {};
                GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                const bool grey = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED;
                labels->push_back((grey ? "-" : "") + std::string(text));
            }
            return position < 0 ? 0 : GetMenuItemID(menu, position);
        });
        ACommand* command = renderer->contextClick(ALocatedPoint(at));
        if (answer)
            *answer = command;
        gApp->processChanges();
        return *labels;
    }
    // A press on a point, a move and a release on another.
    ACommand* drag(const APoint& from, const APoint& to, int16_t keys = 0)
    {
        AHitTracker* tracker = renderer->trackClick(ALocatedPoint(from, keys));
        if (!tracker)
            return nullptr;
        tracker->begin();
        tracker->moveTo(APoint((from.h + to.h) / 2, to.v));
        tracker->moveTo(to);
        ACommand* command = tracker->end(to);
        delete tracker;
        gApp->processChanges();
        return command;
    }
    bool saw201() { return std::find(pane->seen.begin(), pane->seen.end(), 201) != pane->seen.end(); }

    fwtest::TestWindow* window = nullptr;
    TTextItem* item = nullptr;
    TNotesPane* pane = nullptr;
    ATextList* renderer = nullptr;
    TNotes notes;
};

TEST_F(LineNotesTest, ANoteIsAddedMovedOpenedAndDeletedWithItsMark)
{
    // Added from the menu inside "fleuve": the note goes to the word's start.
    EXPECT_EQ(menuAt(pointAt(12), 0), std::vector<std::string>{"Ajouter une note"});
    EXPECT_EQ(entries(), "9:0 ");
    EXPECT_EQ(notes.log, "created 0;");
    EXPECT_TRUE(saw201());
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_EQ(marks()[0].first, "0");
    EXPECT_LT(marks()[0].second.left, renderer->pointOfOffset(10).h) << "the mark stands before the word";

    // The tip of the mark is the note's.
    const AHelpInfo tip = renderer->helpAt(markPoint());
    EXPECT_STREQ(tip.fText.text(), "note 0");
    EXPECT_EQ(tip.fArea.right - tip.fArea.left, 20);
    EXPECT_EQ(renderer->helpAt(pointAt(30)).fValid, 0);

    // Dragged onto "plaine": it moves there and the mark follows.
    notes.log.clear();
    pane->seen.clear();
    EXPECT_EQ(drag(markPoint(), pointAt(31)), gNoChangeCommand);
    EXPECT_EQ(entries(), "28:0 ");
    EXPECT_EQ(notes.log, "moved 0 to 28;");
    EXPECT_EQ(std::count(pane->seen.begin(), pane->seen.end(), 201), 1);
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_GT(marks()[0].second.left, renderer->pointOfOffset(25).h);

    // Pressed and released on the mark: the note opens.
    notes.log.clear();
    drag(markPoint(), markPoint());
    EXPECT_EQ(notes.log, "edit 0;");
    EXPECT_EQ(entries(), "28:0 ");

    // A second note beside it gets an id not in use; the menu on a mark deletes one.
    menuAt(pointAt(48), 0);
    EXPECT_EQ(entries(), "28:0 48:1 ");
    notes.log.clear();
    EXPECT_EQ(menuAt(markPoint(0), 0),
              (std::vector<std::string>{"Supprimer la note", "Modifier ou lire la note"}));
    EXPECT_EQ(notes.log, "delete 0;removed 0;");
    EXPECT_EQ(entries(), "48:1 ");
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_EQ(marks()[0].first, "1");
    notes.log.clear();
    menuAt(markPoint(0), 1);
    EXPECT_EQ(notes.log, "edit 1;");

    // The notes' text form follows.
    EXPECT_STREQ(renderer->model()->annotations()->serialize(0, ',', '+').text(), "48,1");
}

TEST_F(LineNotesTest, NotesLandByTheNoteMode)
{
    struct Case
    {
        int16_t mode;
        int32_t click;
        const char* want;
    } cases[] = {
        {1, 12, "9:0 "},  // inside a word: its start
        {1, 15, "15:0 "}, // on a blank: there
        {2, 31, "0:0 "},  // the paragraph's start
        {3, 31, "31:0 "}, // exactly there
    };
    for (const Case& c : cases) {
        renderer->model()->annotations()->parse("");
        renderer->fNoteMode = c.mode;
        menuAt(pointAt(c.click), 0);
        EXPECT_EQ(entries(), c.want) << c.mode << " at " << c.click;
    }
    // Notes off: the menu still comes, but nothing is placed.
    renderer->model()->annotations()->parse("");
    renderer->fNoteMode = 0;
    gApp->processChanges();
    pane->seen.clear();
    menuAt(pointAt(12), 0);
    EXPECT_EQ(entries(), "");
    EXPECT_FALSE(saw201());
    // Mode 3 takes the offset it is given.
    renderer->fNoteMode = 3;
    renderer->addNoteAt(40);
    EXPECT_EQ(entries(), "40:0 ");
}

TEST_F(LineNotesTest, TheTextObjectPlacesANoteAtItsLastClick)
{
    // In word mode the offset given is ignored: the note goes to the clicked word.
    drag(pointAt(31), pointAt(31));
    renderer->addNoteAt(5);
    EXPECT_EQ(entries(), "28:0 ");
    // A refused place, or no handler: a beep and no note.
    const size_t beeps = vqtest::beeps().size();
    renderer->addNoteAtPosition(renderer->model()->annotations(), -1);
    renderer->fNoteHandler = nullptr;
    renderer->addNoteAt(5);
    EXPECT_EQ(vqtest::beeps().size(), beeps + 2);
    EXPECT_EQ(entries(), "28:0 ");
    // A drop on its own place moves nothing and posts nothing.
    renderer->fNoteHandler = &notes;
    gApp->processChanges();
    pane->seen.clear();
    notes.log.clear();
    drag(markPoint(), pointAt(30));
    EXPECT_EQ(entries(), "28:0 ");
    EXPECT_EQ(notes.log, "");
    EXPECT_FALSE(saw201());
}

TEST_F(LineNotesTest, AHandlerWithNoNumberLeftRefusesTheNote)
{
    struct TFull : TNotes
    {
        int32_t newNoteId(AAnnotationList*, int32_t) override { return -1; }
    } full;
    renderer->fNoteHandler = &full;
    const size_t beeps = vqtest::beeps().size();
    renderer->addNoteAtPosition(renderer->model()->annotations(), 28);
    EXPECT_EQ(vqtest::beeps().size(), beeps + 1);
    EXPECT_EQ(entries(), "");
    EXPECT_EQ(full.log, "") << "nothing is created";
    renderer->fNoteHandler = &notes;
}

TEST_F(LineNotesTest, NoNoteGoesOnALinkAndTextsWithoutHandlerPassClicksOn)
{
    const size_t beeps = vqtest::beeps().size();
    const size_t menus = vqtest::shownMenus().size();
    EXPECT_EQ(renderer->contextClick(ALocatedPoint(pointAt(61))), gPassThroughCommand);
    EXPECT_EQ(vqtest::shownMenus().size(), menus) << "no menu over a link";
    EXPECT_EQ(vqtest::beeps().size(), beeps + 1);
    EXPECT_EQ(entries(), "");
    // Dropping a note on a link is refused with a beep.
    renderer->model()->annotations()->parse("9,4");
    renderer->redraw(6, true);
    drag(markPoint(), pointAt(61));
    EXPECT_EQ(entries(), "9:4 ");
    EXPECT_EQ(vqtest::beeps().size(), beeps + 2);
    // Outside the text, and without a handler, the click goes on.
    EXPECT_EQ(renderer->contextClick(ALocatedPoint(APoint(350, 150))), gPassThroughCommand);
    renderer->fNoteHandler = nullptr;
    EXPECT_EQ(renderer->contextClick(ALocatedPoint(pointAt(12))), gPassThroughCommand);
    EXPECT_EQ(renderer->helpAt(markPoint()).fValid, 0);
}

TEST_F(LineNotesTest, TheHandlersExtraItemsFollowTheAddItem)
{
    notes.extra = "Copier\nColler";
    notes.greyFirst = true;
    EXPECT_EQ(menuAt(pointAt(12), 2), (std::vector<std::string>{"Ajouter une note", "-Copier", "Coller"}));
    EXPECT_EQ(notes.log, "extra 2 at 12;");
    EXPECT_EQ(entries(), "");
    // On a mark only the two note items show.
    renderer->model()->annotations()->parse("9,4");
    renderer->redraw(6, true);
    EXPECT_EQ(menuAt(markPoint(), -1).size(), 2u);
    EXPECT_EQ(entries(), "9:4 ");
}

TEST_F(LineNotesTest, LinksNoteCallsAndInternalLinksAnswerClicks)
{
    renderer->fFollowNoteCalls = 1;
    renderer->setFrame(ARect(0, 0, 360, 30), false);
    // The note call shows the note text that follows it.
    renderer->mouseClicked(pointAt(61), 1);
    gApp->processChanges();
    EXPECT_EQ(renderer->hitSegmentStart(), 91);
    EXPECT_EQ(renderer->model()->firstSelectedItem(), 91);
    EXPECT_TRUE(std::find(pane->seen.begin(), pane->seen.end(), 1) != pane->seen.end());
    // An internal link to an offset scrolls there.
    EXPECT_EQ(scrolledBy(renderer), 0);
    renderer->mouseClicked(pointAt(80), 1);
    EXPECT_STREQ(renderer->hitLink().text(), "122");
    EXPECT_GT(renderer->visibleRange().start, 54);
    EXPECT_GE(renderer->visibleRange().end, 122) << "the named place is shown";
    // Plain text makes no current hit.
    renderer->clearCurrentHit(nullptr);
    renderer->scroll(6, 0);
    EXPECT_EQ(renderer->mouseClicked(pointAt(3), 1), gNoChangeCommand);
    EXPECT_EQ(renderer->hitKind(), 0);
}

TEST_F(LineNotesTest, ANoteCallFollowedByAnotherLinkFirstOnlyFollowsTheLink)
{
    // Segments at 0, 20 and 32: a note call, another link, then the note's text.
    renderer->setModelFromText("Voir {xla note#n1}.\n{xautre#n2}\n{rRenvoi#n1} texte.\n", nullptr);
    renderer->fFollowNoteCalls = 1;
    renderer->prepare();
    show();
    renderer->mouseClicked(pointAt(7), 1);
    gApp->processChanges();
    EXPECT_EQ(renderer->hitSegmentStart(), 0) << "the call itself stays the current hit";
    EXPECT_EQ(renderer->model()->firstSelectedItem(), -1) << "no note text is shown";
}

TEST_F(LineNotesTest, SnapshotsOfNoteMarks)
{
    vqtest::TempDir dir;
    const std::vector<uint32_t> before = window->pixels();
    renderer->model()->annotations()->parse("9,1,28,2+3,97,4");
    renderer->redraw(6, true);
    show();
    const std::vector<uint32_t> after = window->pixels();
    const auto shown = marks();
    ASSERT_EQ(shown.size(), 4u);
    for (const auto& [id, r] : shown) {
        int32_t ink = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                ink += (after[static_cast<size_t>(y * 360 + x)] & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        EXPECT_GT(ink, 10) << "mark " << id;
    }
    EXPECT_NE(before, after);
    const std::string png = dir.file("notes.png");
    ASSERT_TRUE(vqtest::saveWindowPng(window->hwnd, png));
    if (const char* keep = std::getenv("VQ_KEEP_SNAPSHOTS"))
        std::system(("cp " + png + " " + keep).c_str());
}

} // namespace

// Under a closed part the text shows its words before where the model holds them: a note
// is kept at the model's place of its word, drawn there, dragged and deleted from there.
TEST_F(LineNotesTest, NotesUnderAClosedPartKeepTheModelsPlace)
{
    const std::string text = "Intro\n{XTitre#corps\n{cSous#cache ici\n}fin\n}dernier mot ici\n";
    auto* reader = new AStringReader(text.c_str(), static_cast<int32_t>(text.size()));
    auto* model = new AOutlineModel(new AOutlineParser(reader), new AFragParser('/'), nullptr);
    renderer->setModel(model);
    model->setAnnotations(new AAnnotationList);
    renderer->prepare();
    show();
    const auto mot = static_cast<int32_t>(text.find("mot"));
    const auto ici = static_cast<int32_t>(text.rfind("ici"));
    ASSERT_LT(model->keyToPosition(mot), mot) << "the closed part hides text before the word";
    struct Case
    {
        int16_t mode;
        int32_t click; // in the model
        int32_t want;
    } cases[] = {
        {1, mot + 1, mot},     // the word's start
        {3, mot + 1, mot + 1}, // exactly there
    };
    for (const Case& c : cases) {
        model->annotations()->parse("");
        renderer->fNoteMode = c.mode;
        menuAt(pointAt(model->keyToPosition(c.click)), 0);
        EXPECT_EQ(entries(), std::to_string(c.want) + ":0 ") << c.mode;
        EXPECT_EQ(marks().size(), 1u) << c.mode;
    }
    renderer->fNoteMode = 1;
    model->annotations()->parse("");
    menuAt(pointAt(model->keyToPosition(mot + 1)), 0);
    ASSERT_EQ(entries(), std::to_string(mot) + ":0 ");
    notes.log.clear();
    drag(markPoint(), pointAt(model->keyToPosition(ici + 1)));
    EXPECT_EQ(entries(), std::to_string(ici) + ":0 ");
    EXPECT_EQ(notes.log, "moved 0 to " + std::to_string(ici) + ";");
    ASSERT_EQ(marks().size(), 1u);
    menuAt(markPoint(), 0);
    EXPECT_EQ(entries(), "");
    EXPECT_EQ(marks().size(), 0u);
}
