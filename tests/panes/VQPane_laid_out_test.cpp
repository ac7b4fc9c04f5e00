// As the panes and windows are laid out: the views given a vertical bar scroll by it, the bar
// along the view's right edge, a one-line view has none; records sit in their holders.
#include <gtest/gtest.h>

#include "framework/controls/fscroll.h"
#include "framework/windows/fwindow.h"
#include "panes_support.h"

using namespace panestest;

namespace {

struct BarCase
{
    const char* window; // a window built for the case, or null for the frame's own screens
    int16_t within;     // the component to look in (0: the window or the frame)
    int16_t view;
    bool barred;
};

// The on-this-day event text and its linked document's title line; the lists of two left
// docks (on this day, the chronology's themes); the sound-alike candidates and the word
// line; the folders and the folder's documents; the glossary's and the dictionary's words,
// their entries and the entries' one-line titles; the notes and the note's text.
const BarCase kBarCases[] = {
    {nullptr, 1207, 1275, true},  {nullptr, 1207, 1277, false},   {nullptr, 2016, 2551, true},
    {nullptr, 2632, 2551, true},  {"Phonetiseur", 0, 6902, true}, {"Phonetiseur", 0, 6901, false},
    {"Dossier", 0, 6506, true},   {"Dossier", 0, 6507, true},     {"GLOSSAIRE", 0, 6802, true},
    {"GLOSSAIRE", 0, 6804, true}, {"GLOSSAIRE", 0, 6803, false},  {"Dico", 0, 6802, true},
    {"Dico", 0, 6804, true},      {"Dico", 0, 6803, false},       {"Note", 0, 6622, true},
    {"Note", 0, 6644, true},
};

AScroller* enclosingScroller(AComponent* view)
{
    for (AComponent* up = view->getParent(); up; up = up->getParent())
        if (auto* scroller = objectCast<AScroller>(up))
            return scroller;
    return nullptr;
}

class LaidOutTest : public SampleAppTest
{
};

} // namespace

TEST_F(LaidOutTest, TheViewsLaidOutWithABarScrollByIt)
{
    ASSERT_TRUE(start());
    for (const BarCase& c : kBarCases) {
        SCOPED_TRACE(testing::Message() << (c.window ? c.window : "frame") << " view " << c.view);
        AComponent* root = frame();
        if (c.window) {
            root = loadComponent(frame(), c.window, 0);
            auto* window = objectCast<AWindow>(root);
            ASSERT_NE(window, nullptr);
            // Laid out once shown.
            window->show();
            drain();
        }
        AComponent* within = c.within ? root->findChild(c.within, false) : root;
        ASSERT_NE(within, nullptr);
        auto* view = objectCast<ADisplayComponent>(within->findChild(c.view, false));
        ASSERT_NE(view, nullptr);
        AScroller* scroller = enclosingScroller(view);
        AScrollBarLink* bar = scroller ? scroller->getLink(1) : nullptr;
        EXPECT_EQ(bar != nullptr, c.barred);
        if (bar && c.barred) {
            // The bar has a window of its own; the group that holds it takes its place: the 19
            // pixels right of the view, all along it.
            auto* shown = dynamic_cast<ADisplayComponent*>(bar);
            ASSERT_NE(shown, nullptr);
            auto* group = objectCast<ADisplayComponent>(shown->getParent());
            ASSERT_NE(group, nullptr);
            const ARect barPlace = group->getBoundsInWindow();
            const ARect viewPlace = scroller->getBoundsInWindow();
            EXPECT_EQ(barPlace.right, viewPlace.right + 19) << "the bar follows the view";
            EXPECT_EQ(barPlace.top, viewPlace.top);
            EXPECT_EQ(barPlace.bottom, viewPlace.bottom);
        }
        if (c.window)
            deleteObject(root);
    }
}

namespace {

// A record and the classes of the two records that hold it.
struct NestCase
{
    const char* window;
    int16_t within;
    int16_t id;
    const char* classes[3]; // the record's, its holder's, the holder's holder's
};

// The country chooser's map in its sizer box in the bounding box over "Annuler"; the
// bottom dock's country-statistics strip in its slot; a left-dock list's two bars in the
// frame of the list.
const NestCase kNestCases[] = {
    {"PXRPays", 0, 6630, {"AMozillaView", "ASizerBox", "ABoundingBox"}},
    {nullptr, 1210, 3205, {"DockBottomPxrPane", "AStaticItem", "DockBottomPane"}},
    {nullptr, 2016, 2537, {"AStaticItem", "AStaticItem", "LREphemeride"}},
    {nullptr, 2016, 2536, {"AStaticItem", "AStaticItem", "LREphemeride"}},
};

} // namespace

TEST_F(LaidOutTest, TheRecordsSitInTheirHolders)
{
    ASSERT_TRUE(start());
    for (const NestCase& c : kNestCases) {
        SCOPED_TRACE(testing::Message() << (c.window ? c.window : "frame") << " item " << c.id);
        AComponent* root = c.window ? loadComponent(frame(), c.window, 0) : frame();
        ASSERT_NE(root, nullptr);
        AComponent* within = c.within ? root->findChild(c.within, false) : root;
        ASSERT_NE(within, nullptr);
        AComponent* record = within->findChild(c.id, false);
        for (const char* name : c.classes) {
            ASSERT_NE(record, nullptr);
            EXPECT_STREQ(record->classInfo()->fName, name);
            record = record->getParent();
        }
        if (c.window)
            deleteObject(root);
    }
    // The bottom dock's slots lie in one place, the country statistics' with the others; a
    // list's two bars too, one shown over the other.
    AComponent* bottom = frame()->findChild(1210, false);
    ASSERT_NE(bottom, nullptr);
    auto place = [](AComponent* within, int16_t id) {
        auto* item = objectCast<ADisplayComponent>(within->findChild(id, false));
        return item ? item->getFrame() : ARect(-1, -1, -1, -1);
    };
    EXPECT_EQ(place(bottom, 1259), place(bottom, 1251));
    AComponent* dock = frame()->findChild(2016, false);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(place(dock, 2536), place(dock, 2537));
    EXPECT_EQ(place(dock, 2536).bottom - place(dock, 2536).top, 5);
    // The left docks' titles are pictures without a number: the frame's items 1203 and 1204
    // are the article pane and the browser container, whichever dock is built first.
    const struct
    {
        int16_t id;
        const char* className;
    } panes[] = {{1203, "DocJqcfPane"}, {1204, "DocMozillaPane"}};
    for (const auto& p : panes) {
        AComponent* pane = frame()->findChild(p.id, false);
        ASSERT_NE(pane, nullptr);
        EXPECT_STREQ(pane->classInfo()->fName, p.className);
    }
}
