// The pop-up tree's entries: the text and line grammars, entry makers that skip lines,
// the texts of entries and sub-entries, the placement of sub-lists, and the markup of
// the lines a tree shows.
#include "panes/lists/popups/upopup_source.h"
#include "panes/lists/popups/upopup_tree.h"
#include "panes/lists/popups/upopup_view.h"

#include "fw_support.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Plain copy of an entry's three texts, so that whole lists can be compared with one EXPECT_EQ.
struct Entry
{
    std::string label, key, line;
};

std::vector<Entry> entriesOf(APopupTreeEntryMap* map)
{
    std::vector<Entry> out;
    // A null map gives the same empty list as a map without entries, so a caller that must tell
    // them apart checks the pointer itself.
    for (int32_t i = 0; map && i < map->entryCount(); ++i) {
        APopupTreeEntry* e = map->entryAt(i);
        out.push_back({e->fLabel.text(), e->fKey.text(), e->fLine.text()});
    }
    return out;
}

bool operator==(const Entry& a, const Entry& b)
{
    return a.label == b.label && a.key == b.key && a.line == b.line;
}

// Lists by key; entries whose label starts with '>' open their sub-list.
class Source : public APopupTreeSource
{
public:
    Source() : APopupTreeSource(nullptr) {}
    AString getText(const char* key, int16_t level) override
    {
        // Noted before the lookup, so requests for unknown keys are recorded too, in the form
        // "vide@1".
        fAsked.push_back(std::string(key) + "@" + std::to_string(level));
        auto it = fLists.find(key);
        return AString(it == fLists.end() ? "" : it->second.c_str());
    }
    APopupTreeEntry* makeEntry(const char* line, int16_t level, int16_t index) override
    {
        // Recorded before the skip test, so the list also holds the index offered to a line that
        // is then refused.
        fIndexes.push_back(index);
        if (fSkip.count(line))
            return nullptr;
        APopupTreeEntry* entry = APopupTreeSource::makeEntry(line, level, index);
        // The '>' stays in the label. An empty line has its terminating zero here and remains a
        // leaf.
        if (line[0] == '>')
            entry->fLeaf = 0;
        return entry;
    }
    std::map<std::string, std::string> fLists;
    std::map<std::string, int> fSkip;
    std::vector<int16_t> fIndexes;
    std::vector<std::string> fAsked;
};

// A final line break adds no entry, but CR and LF each end a line, so "\r\n" leaves an empty entry
// between its neighbours. The key stops at a second '#': "a#b#c#d" gives label "a" and key "b",
// while the line keeps everything.
TEST(PopupTreeSource, TextIsCutIntoLinesAndLinesIntoLabelAndKey)
{
    struct Case
    {
        const char* text;
        bool noMap;
        std::vector<Entry> entries;
    } cases[] = {
        {"", true, {}},
        {"Rouge#12\nVert#13\n", false, {{"Rouge", "12", "Rouge#12"}, {"Vert", "13", "Vert#13"}}},
        {"Rouge#12\nVert#13", false, {{"Rouge", "12", "Rouge#12"}, {"Vert", "13", "Vert#13"}}},
        {"Rouge#12\r\nVert#13",
         false,
         {{"Rouge", "12", "Rouge#12"}, {"", "", ""}, {"Vert", "13", "Vert#13"}}},
        {"\n", false, {{"", "", ""}}},
        {"\n\n", false, {{"", "", ""}, {"", "", ""}}},
        {"Sans clef", false, {{"Sans clef", "", "Sans clef"}}},
        {"#k", false, {{"", "k", "#k"}}},
        {"a#b#c#d", false, {{"a", "b", "a#b#c#d"}}},
    };
    Source source;
    for (const Case& c : cases) {
        std::unique_ptr<APopupTreeEntryMap> map(source.parseText(c.text, 0));
        EXPECT_EQ(map == nullptr, c.noMap) << c.text;
        EXPECT_EQ(entriesOf(map.get()), c.entries) << c.text;
    }
    APopupTreeEntry parts("Rouge", "12", 0, 1);
    EXPECT_STREQ(parts.fLine.text(), "Rouge#12");
    EXPECT_EQ(parts.fEnabled, 0);
    EXPECT_EQ(parts.fMarked, 1);
    EXPECT_EQ(parts.fLeaf, 1);
}

TEST(PopupTreeSource, SkippedLinesTakeNoIndex)
{
    Source source;
    source.fSkip["b"] = 1;
    std::unique_ptr<APopupTreeEntryMap> map(source.parseText("a\nb\nc", 0));
    // "b" is offered index 1 and refused, so "c" is offered 1 again: indexes count the entries
    // kept, not the lines read.
    EXPECT_EQ(source.fIndexes, (std::vector<int16_t>{0, 1, 1}));
    EXPECT_EQ(entriesOf(map.get()), (std::vector<Entry>{{"a", "", "a"}, {"c", "", "c"}}));
    source.fSkip["a"] = 1;
    source.fSkip["c"] = 1;
    std::unique_ptr<APopupTreeEntryMap> none(source.parseText("a\nb\nc", 0));
    ASSERT_NE(none, nullptr) << "all skipped: an empty map, not none";
    EXPECT_EQ(none->entryCount(), 0);
    EXPECT_EQ(none->entryAt(0), nullptr);
    EXPECT_EQ(none->entryAt(-1), nullptr);
    // entryAt must not insert an empty slot for an index it does not find.
    EXPECT_EQ(none->count(), 0) << "looking up adds nothing";
}

class PopupTreeSourceErrors : public fwtest::FrameworkTest
{
};

TEST_F(PopupTreeSourceErrors, EntryAndSubEntryTexts)
{
    Source source;
    // The empty key names the top list; the other keys are those its entries carry after '#'.
    source.fLists[""] = ">Couleurs#col\nFormes#forme\n>Vide#vide";
    source.fLists["col"] = "Rouge#12\nVert#13";
    source.fLists["forme"] = "Carre#1";
    // The second argument picks the part: 1 the label, 2 the key.
    EXPECT_STREQ(source.entryText(0, 1, "").text(), ">Couleurs");
    EXPECT_STREQ(source.entryText(1, 2, "").text(), "forme");
    EXPECT_STREQ(source.entryText(1, 1, "col").text(), "Vert");
    // Row 1 of the list opened by top entry 0. A last argument of 1 asks for the label, 0 for the
    // key.
    EXPECT_STREQ(source.subEntryText(0, 1, 1).text(), "Vert");
    EXPECT_STREQ(source.subEntryText(0, 0, 0).text(), "12");
    EXPECT_STREQ(source.subEntryText(1, 0, 1).text(), "") << "a leaf, though its list exists";
    EXPECT_STREQ(source.subEntryText(2, 0, 1).text(), "vide") << "no sub-list: the key";
    EXPECT_EQ(source.fAsked.back(), "vide@1");

    // With no top list at all, subEntryText answers with an empty text, whereas entryText below
    // asserts.
    Source empty;
    EXPECT_STREQ(empty.subEntryText(0, 0, 1).text(), "");
    // The failures name the unit, not wherever the tree was built.
    EXPECT_EQ(fwtest::assertionOf([&] { empty.entryText(0, 1, "none"); }).rfind("upopup:", 0), 0u);
    EXPECT_EQ(fwtest::assertionOf([&] { source.entryText(5, 1, ""); }).rfind("upopup:", 0), 0u);
}

// Level 0 keeps its flags. Deeper levels get 0x1, the horizontal centre, in place of 0x2 or 0x4.
// Where 0x0200 is set, the vertical choice becomes 0x20, the anchor's top: 0x0242 turns into
// 0x0221, while 0x2146 keeps its 0x40.
TEST(PopupTreeSource, SubListsCentreOnTheirAnchor)
{
    Source source;
    struct Case
    {
        int16_t level;
        int32_t flags, wanted;
    } cases[] = {
        {0, 0x2146, 0x2146}, {1, 0x2146, 0x2141}, {1, 0x0242, 0x0221},
        {2, 0x0000, 0x0001}, {1, 0x4236, 0x4221},
    };
    for (const Case& c : cases)
        EXPECT_EQ(source.subTreeFlags("k", c.level, c.flags), c.wanted) << std::hex << c.flags;
    EXPECT_EQ(source.accepts(3, 4), 1);
    EXPECT_EQ(source.isEnabled(3, 4), 1);
}

// The low digit picks the anchor's x: 1 centre, 2 left, 4 right; the next digit picks y likewise,
// with 0x20 top and 0x40 bottom. 0x0100 then moves the pop-up left by its width, 0x0200 up by its
// height, and 0x0400 centres it on the point. Where bits compete, left beats right, right beats
// centre, top beats bottom, and 0x0100 beats 0x0400 horizontally.
TEST(PopupTreePlacement, FlagsChooseAPointOfTheAnchor)
{
    const ARect frame(0, 0, 80, 60);
    // Smaller than the frame on purpose: offsets are taken from these sizes, as in 310 - 70 = 240,
    // while the resulting rectangle has the frame's 80 by 60.
    const int32_t cw = 70, ch = 50;
    struct Case
    {
        int32_t flags;
        ARect anchor;
        int32_t x, y;
    } cases[] = {
        {0x0042, ARect(100, 20, 140, 40), 100, 40},
        {0x2145, ARect(300, 200, 310, 210), 310 - cw, 210},
        {0x0400, ARect(100, 20, 140, 40), 100 - cw / 2, 20 - ch / 2},
        {0x0000, ARect(100, 20, 140, 40), 100, 20},
        {0x0011, ARect(100, 20, 141, 41), 120, 30},
        {0x0066, ARect(100, 20, 140, 40), 100, 20},
        {0x0204, ARect(100, 20, 140, 40), 140, 20 - ch},
        {0x0501, ARect(100, 20, 140, 40), 120 - cw, 20 - ch / 2},
    };
    for (const Case& c : cases) {
        ARect placed = PopupTree::placement(c.anchor, c.flags, cw, ch, frame);
        EXPECT_EQ(placed.left, c.x) << std::hex << c.flags;
        EXPECT_EQ(placed.top, c.y) << std::hex << c.flags;
        EXPECT_EQ(placed.right - placed.left, 80);
        EXPECT_EQ(placed.bottom - placed.top, 60);
    }
}

} // namespace
