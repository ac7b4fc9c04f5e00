// The docks' drawn parts, as the started frame holds them: each framing picture, pattern and
// button face a list's options, the statistics' grouping, the media strip, the tab bars, the
// atlas preview and the top dock's band name is the picture meant for it, loads from the
// program's resources and has the size its place was laid out for, and no face is cut by a
// button or image smaller than it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "document/model/gstyles.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/panes_support.h"

namespace {

using panestest::SampleAppTest;

// The frame started in the program's world, its errors going to the program's own hook.
class DockPictures : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
    }
};

struct PictureCase
{
    int16_t within;  // the pane or item holding the place, found first in the frame
    int16_t item;    // the place's own id (0 for the decorations)
    int16_t picture; // the bitmap resource it names
    int16_t width;   // one cell of it
    int16_t height;
};

// The room list (2811) with its options; the statistics form (2008), its year and month
// buttons and its list's grouping; the article's media strip (1427); the chronology (2005) and
// classification (2004) docks' tab bars, and the classification's keyword filter (2642), its
// field's frame, its buttons and its list's bottom frame; the atlas's preview (2705); the left
// dock (1202), its frame, its folded strip and its fold and widen buttons; the top dock
// (1206), its band's ground and frame, and its corner piece (1260); the recent searches
// buttons of the home screen's and the search screen's top docks (1026, 3105); the search
// screen's keyword and full-text lists' options (2120, 2125); the article header's authors
// button (3102); the online header's two address box frames (3115, 3116); the statistics'
// search button (in 2008).
const PictureCase kCases[] = {
    {2811, 2530, 1313, 56, 16},  {2811, 2531, 1314, 56, 16}, {2811, 0, 1567, 6, 5},
    {2811, 0, 1568, 4, 5},       {2811, 0, 1569, 6, 5},      {2811, 0, 1560, 6, 5},
    {2811, 0, 1562, 4, 5},       {2811, 0, 1561, 6, 5},      {2811, 0, 1471, 10, 27},
    {2811, 0, 1473, 4, 27},      {2811, 0, 1472, 45, 27},    {2811, 2553, 1428, 17, 15},
    {2811, 2556, 1432, 17, 15},  {2811, 0, 1052, 60, 23},    {2811, 0, 1021, 4, 23},
    {2008, 0, 1023, 4, 26},      {2008, 0, 1022, 80, 26},    {2008, 2530, 1026, 56, 16},
    {2008, 2021, 1093, 20, 20},  {2008, 2022, 1093, 20, 20}, {1026, 3151, 1002, 21, 19},
    {3105, 3151, 1002, 21, 19},  {2008, 2531, 1027, 56, 16}, {1427, 0, 1500, 4, 24},
    {1427, 2554, 1437, 17, 15},  {1427, 2555, 1438, 17, 15}, {1427, 0, 1156, 5, 6},
    {1427, 2540, 1501, 150, 19}, {2005, 0, 1465, 4, 52},     {2005, 0, 1467, 4, 52},
    {2005, 0, 1466, 4, 52},      {2004, 0, 1465, 4, 52},     {2004, 0, 1467, 4, 52},
    {2004, 0, 1466, 4, 52},      {2705, 0, 1460, 7, 189},    {2705, 0, 1462, 4, 189},
    {2705, 0, 1461, 7, 189},     {1202, 0, 1181, 4, 4},      {1202, 0, 1182, 4, 4},
    {1202, 0, 1183, 4, 4},       {1202, 0, 1184, 4, 4},      {1202, 0, 1185, 4, 4},
    {1202, 0, 1004, 4, 4},       {1202, 0, 1009, 24, 28},    {1202, 0, 1008, 24, 4},
    {1202, 0, 1012, 24, 8},      {1202, 1230, 1006, 16, 16}, {1202, 1233, 1010, 16, 16},
    {2642, 0, 1429, 10, 62},     {2642, 0, 1431, 4, 62},     {2642, 0, 1430, 45, 62},
    {2642, 2553, 1428, 17, 15},  {2642, 2556, 1432, 17, 15}, {2642, 0, 1560, 6, 5},
    {2642, 0, 1562, 4, 5},       {2642, 0, 1561, 6, 5},      {1206, 0, 1015, 4, 58},
    {1206, 0, 1172, 7, 13},      {1206, 0, 1176, 4, 4},      {1206, 0, 1174, 7, 13},
    {1206, 0, 1173, 4, 4},       {1206, 0, 1175, 4, 4},      {1206, 0, 1171, 4, 4},
    {1260, 0, 1178, 4, 3},       {1260, 0, 1179, 4, 4},      {1260, 0, 1180, 4, 3},
    {2120, 2530, 1313, 56, 16},  {2125, 2531, 1314, 56, 16}, {3102, 3014, 1170, 23, 12},
    {3115, 0, 1061, 6, 24},      {3115, 0, 1063, 4, 24},     {3115, 0, 1062, 6, 24},
    {3116, 0, 1064, 6, 24},      {3116, 0, 1066, 4, 24},     {3116, 0, 1065, 6, 24},
    {2008, 2023, 1094, 67, 20},
};

// The tabbed docks' places, in the dock pane's own coordinates: the classification's and the
// chronology's share them, the two document buttons at one place over the tabs' row, the
// tabs side by side under them, all inside the tab bar; the tab areas begin under the bar.
struct TabDockPlace
{
    int16_t id, picture;
    ARect frame;
};
const TabDockPlace kTabDockButtons[] = {
    {2606, 1410, ARect(9, 32, 175, 53)},
    {2605, 1409, ARect(9, 32, 175, 53)},
    {2601, 1415, ARect(5, 58, 105, 77)},
    {2602, 1416, ARect(107, 58, 207, 77)},
};
constexpr int32_t kTabBarTop = 27;
constexpr int32_t kTabBarBottom = 79;
const int16_t kTabBarPictures[] = {1465, 1467, 1466};
// The search screen's indices of the classification and the chronology.
constexpr int16_t kClassifSearch = 3;
constexpr int16_t kChronoSearch = 4;

// The picture a place shows, whichever kind of place it is.
APicture* pictureOf(AComponent* place)
{
    if (auto* image = objectCast<AStaticImage>(place))
        return image->getPicture();
    if (auto* button = objectCast<AIconButton>(place))
        return button->getPicture();
    if (auto* pattern = objectCast<APatternView>(place))
        return pattern->getLayer() ? pattern->getLayer()->getPicture() : nullptr;
    return nullptr;
}

// The place of that id below the root that shows that picture.
AComponent* findPlace(AComponent* root, int16_t item, int16_t number)
{
    AComponentListIterator it(root->children());
    for (AComponent* child = it.first(); child; child = it.next()) {
        APicture* picture = child->getId() == item ? pictureOf(child) : nullptr;
        if (picture && (*picture)->getSpec().getResourceName().number() == number)
            return child;
        if (AComponent* deeper = findPlace(child, item, number))
            return deeper;
    }
    return nullptr;
}

} // namespace

TEST_F(DockPictures, EachPlaceShowsItsOwnPictureAtItsSize)
{
    // A picture's size is read for a display.
    AWindowDisplayLock lock(frame(), nullptr);
    for (const PictureCase& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << "in " << c.within << ", item " << c.item << ", picture " << c.picture);
        AComponent* within = frame()->findChild(c.within, false);
        ASSERT_NE(within, nullptr);
        AComponent* place = findPlace(within, c.item, c.picture);
        ASSERT_NE(place, nullptr);
        APicture* picture = pictureOf(place);
        EXPECT_NE(picture->getBitmap(false), nullptr);
        EXPECT_EQ((*picture)->getCellSize(), APoint(c.width, c.height));
        // A pattern tiles; a button or an image shows one cell, whole only if it fits.
        if (objectCast<APatternView>(place))
            continue;
        auto* shown = objectCast<ADisplayComponent>(place);
        ASSERT_NE(shown, nullptr);
        const ARect& frame = shown->getFrame();
        EXPECT_LE(c.width, frame.right - frame.left);
        EXPECT_LE(c.height, frame.bottom - frame.top);
    }
}

// The tabbed docks on their search screens: the bar, the document and tab buttons and the
// tab areas at their places and in their order, each button's face of its button's size.
TEST_F(DockPictures, TheTabbedDocksPartsStandAtTheirPlacesWithFacesOfTheirSize)
{
    for (int16_t mode : {kClassifSearch, kChronoSearch}) {
        SCOPED_TRACE(testing::Message() << "search screen " << mode);
        frame()->showSearchScreen(0, mode, kScreenModeRech, 0, 1);
        drain();
        auto* pane = objectCast<ADisplayComponent>(mode == kClassifSearch ? dock()->fDockLeftClassifPane
                                                                          : dock()->fDockLeftChronoPane);
        ASSERT_NE(pane, nullptr);
        AWindowDisplayLock lock(frame(), nullptr);
        const ARect whole = windowFrame(pane);
        const auto within = [&](ADisplayComponent* child) {
            const ARect c = windowFrame(child);
            return ARect(c.left - whole.left, c.top - whole.top, c.right - whole.left, c.bottom - whole.top);
        };
        std::vector<int16_t> order;
        std::vector<ADisplayComponent*> bar;
        AComponentListIterator it(pane->children());
        for (AComponent* child = it.first(); child; child = it.next()) {
            if (child->getId() != 0)
                order.push_back(child->getId());
            APicture* picture = child->getId() == 0 ? pictureOf(child) : nullptr;
            for (int16_t number : kTabBarPictures)
                if (picture && (*picture)->getSpec().getResourceName().number() == number)
                    bar.push_back(objectCast<ADisplayComponent>(child));
        }
        EXPECT_EQ(order, (std::vector<int16_t>{2606, 2605, 2601, 2602, 2603, 2604}));
        ASSERT_EQ(bar.size(), 3u);
        for (ADisplayComponent* piece : bar) {
            const ARect at = within(piece);
            EXPECT_EQ(at.top, kTabBarTop);
            EXPECT_EQ(at.bottom, kTabBarBottom);
            EXPECT_EQ((*pictureOf(piece))->getCellSize().v, kTabBarBottom - kTabBarTop) << "the bar's height";
        }
        for (const TabDockPlace& p : kTabDockButtons) {
            SCOPED_TRACE(testing::Message() << "button " << p.id);
            auto* button = objectCast<AIconButton>(pane->findChild(p.id, false));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(within(button), p.frame);
            APicture* picture = button->getPicture();
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ((*picture)->getSpec().getResourceName().number(), p.picture);
            EXPECT_NE(picture->getBitmap(false), nullptr);
            EXPECT_EQ((*picture)->getCellSize(),
                      APoint(p.frame.right - p.frame.left, p.frame.bottom - p.frame.top));
            EXPECT_LE(p.frame.right, whole.right - whole.left) << "inside the dock";
        }
        for (int16_t area : {2603, 2604}) {
            auto* shown = objectCast<ADisplayComponent>(pane->findChild(area, false));
            ASSERT_NE(shown, nullptr);
            const ARect at = within(shown);
            EXPECT_EQ(at.top, kTabBarBottom) << "tab area " << area;
            EXPECT_EQ(at.bottom, whole.bottom - whole.top) << "tab area " << area;
        }
    }
}

// The classification's two pages, each shown on its tab: the chooser on top, the brace under
// it and the documents from the brace down to the page's foot.
TEST_F(DockPictures, TheClassificationsPagesStackChooserBraceAndDocumentsAtTheirPlaces)
{
    frame()->showSearchScreen(0, kClassifSearch, kScreenModeRech, 0, 1);
    drain();
    auto* dockPane = objectCast<ADisplayComponent>(dock()->fDockLeftClassifPane);
    ASSERT_NE(dockPane, nullptr);
    const struct
    {
        int16_t tab, page, chooser, list;
        int32_t chooserTop, chooserBottom;
    } pages[] = {{0, 2503, 2632, 2635, 3, 213}, {1, 2504, 2642, 2645, 0, 217}};
    for (const auto& c : pages) {
        SCOPED_TRACE(testing::Message() << "page " << c.page);
        if (c.tab == 1) {
            AActionEvent event(nullptr, 0, 0, 1, 0, 0, 0);
            dockPane->doMenuCommand(2600, &event);
            drain();
        }
        auto* page = objectCast<ADisplayComponent>(dockPane->findChild(c.page, false));
        ASSERT_NE(page, nullptr);
        const ARect whole = windowFrame(page);
        const auto span = [&](int16_t id) {
            auto* shown = objectCast<ADisplayComponent>(page->findChild(id, false));
            EXPECT_NE(shown, nullptr) << "item " << id;
            const ARect r = shown ? windowFrame(shown) : ARect();
            return std::pair<int32_t, int32_t>(r.top - whole.top, r.bottom - whole.top);
        };
        EXPECT_EQ(span(c.chooser), std::make_pair(c.chooserTop, c.chooserBottom));
        EXPECT_EQ(span(2539), std::make_pair(219, 236)) << "the brace";
        EXPECT_EQ(span(c.list), std::make_pair(236, whole.bottom - whole.top)) << "the documents";
    }
}

// A button's picture holds one cell for each state its button draws: a picture drawn with
// more faces than its button has states is cut into cells of the wrong width.
TEST_F(DockPictures, EachButtonsPictureHoldsItsStates)
{
    AWindowDisplayLock lock(frame(), nullptr);
    const struct
    {
        int16_t within, item, picture, states;
        APoint whole;
    } cases[] = {
        // The lists' options, closed then open below.
        {2811, 2530, 1313, 4, APoint(224, 32)},
        // The authors button: normal, under the pointer, pressed.
        {3102, 3014, 1170, 3, APoint(69, 12)},
        // The statistics' search: disabled, normal, under the pointer, pressed.
        {2008, 2023, 1094, 4, APoint(268, 20)},
        // A tabbed dock's tab, and its faces of the tab shown below; its document button.
        {2004, 2601, 1415, 4, APoint(400, 38)},
        {2005, 2606, 1410, 4, APoint(664, 21)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << ", picture " << c.picture);
        AComponent* within = frame()->findChild(c.within, false);
        ASSERT_NE(within, nullptr);
        AComponent* place = findPlace(within, c.item, c.picture);
        ASSERT_NE(place, nullptr);
        APicture* picture = pictureOf(place);
        const APictureSpec spec = (*picture)->getSpec();
        EXPECT_EQ(spec.columns(), c.states);
        const APoint cell = (*picture)->getCellSize();
        EXPECT_EQ(APoint(cell.h * spec.columns(), cell.v * spec.rows()), c.whole);
    }
}

// The timeline's event icons and date marker, as the sample's style sheet names them, are
// pictures of their own, apart from every number the docks draw from.
TEST_F(DockPictures, TheTimelineIconsAreNoneOfTheDocksPictures)
{
    ASSERT_NE(app->fStyleSheets, nullptr);
    AStyleSheet* sheet = app->fStyleSheets->getStyleSheet(10);
    AWindowDisplayLock lock(frame(), nullptr);
    ASSERT_NE(sheet, nullptr);
    for (int32_t icon = 0; icon <= 10; ++icon) {
        SCOPED_TRACE(testing::Message() << "icon " << icon);
        APictureObject* object = sheet->getBitmap(icon);
        ASSERT_NE(object, nullptr);
        const int16_t number = object->fPicture->getSpec().getResourceName().number();
        for (const PictureCase& c : kCases)
            EXPECT_NE(number, c.picture);
        EXPECT_NE(object->fPicture.getBitmap(false), nullptr);
        EXPECT_GT(object->fPicture->getCellSize().v, 0);
    }
}

// Every word filter's apply button wears the "OK" face and its clear button the cross, in
// each list and tree that has a filter: the result lists' options and the rooms' tree wore
// the search face's magnifier.
TEST_F(DockPictures, EveryFiltersButtonsWearTheOkAndTheCross)
{
    AWindowDisplayLock lock(frame(), nullptr);
    struct Face
    {
        int16_t item, picture;
        int found;
    };
    Face faces[] = {{2553, 1428, 0}, {2556, 1432, 0}};
    ADisplayChildList all(frame(), true);
    AComponentIterator it(all);
    for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next())
        for (Face& face : faces) {
            auto* button = c->getId() == face.item ? objectCast<AIconButton>(c) : nullptr;
            if (!button)
                continue;
            ++face.found;
            APicture* picture = button->getPicture();
            ASSERT_NE(picture, nullptr);
            const int16_t number = (*picture)->getSpec().getResourceName().number();
            const AComponent* holder = c->getParent();
            while (holder && holder->getId() == 0)
                holder = holder->getParent();
            EXPECT_EQ(number, face.picture)
                << "button " << face.item << " in " << (holder ? holder->getId() : 0);
        }
    // The two result lists' options, the rooms' list and tree, the classification's filter.
    EXPECT_GE(faces[0].found, 5);
    EXPECT_GE(faces[1].found, 4);
}
