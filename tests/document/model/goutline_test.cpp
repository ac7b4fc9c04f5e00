/*
 * Checks the parser that turns brace markup into a tree of expandable items, and the model that
 * leaves collapsed bodies out of the shown text. The parser tests go through scan() and compare
 * trees flattened by describeTree(), or look at the error left in gCurrentError. The model tests
 * share a fixture that builds a model over kOutline and records its change codes. Two coordinates
 * run through them: a key is an offset in the full source, a position an offset in what is shown.
 * They differ after the first collapsed body, so tests convert between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doc_support.h"
#include "document/model/goutline.h"

using namespace doctest;

namespace {

// "X[4,6) c[9,12)<0": each item with its letter, ranges and parent index (root: none).
std::string describeTree(AExpandTree* tree)
{
    std::string out;
    std::vector<AExpandItem*> seen;
    std::function<void(AExpandItem*)> walk = [&](AExpandItem* first) {
        AExpandItem* item = first;
        do {
            // An item is recorded before its children are walked, so its index is known when they
            // look up their parent. Siblings form a ring, and the loop ends on returning to the
            // first one.
            seen.push_back(item);
            if (!out.empty())
                out += " ";
            out += std::string(item->fExpanded ? "X" : "c") + "[" + std::to_string(item->fBodyStart) + "," +
                   std::to_string(item->fBodyEnd) + ")";
            if (item->fParent != tree)
                for (size_t i = 0; i < seen.size(); ++i)
                    if (seen[i] == item->fParent)
                        out += "<" + std::to_string(i);
            if (item->fFirstChild)
                walk(item->fFirstChild);
            item = item->fNext;
        } while (item != first);
    };
    if (tree->fFirstChild)
        walk(tree->fFirstChild);
    return out;
}

// Returns a tree that the caller must delete; it stays usable after the parser is released. The
// parser's reference is dropped on both paths, and a parse error is passed on to the caller.
AExpandTree* scan(const std::string& text)
{
    auto* parser = new AOutlineParser(new AStringReader(text.c_str(), static_cast<int32_t>(text.size())));
    ARefCounted::addRef(parser);
    AExpandTree* tree = nullptr;
    try {
        tree = parser->buildExpander();
    } catch (...) {
        ARefCounted::release(parser);
        throw;
    }
    ARefCounted::release(parser);
    return tree;
}

TEST(OutlineParser, FindsTheButtonsOfTheMarkup)
{
    struct Case
    {
        // A body starts after its '#' and ends after its '}', so "{XA#b}" gives [4,6). X is an
        // expanded item, c or C a collapsed one. A '#' after a backslash or between "/&" and "&/"
        // belongs to the label: in "{XA/&t#u&/B#c}" the one at 6 is passed over and the one at 11
        // opens the body at 12. A body left open runs to the end of the text.
        const char* text;
        const char* items;
    } cases[] = {
        {"plain text\nno buttons", ""},
        {"{XA#b}", "X[4,6)"},
        {"{cA#b}", "c[4,6)"},
        {"{@XA#b}", "X[5,7)"},
        {"{XA#b{CI#j}k}z", "X[4,13) c[9,11)<0"},
        {"{XA/&t#u&/B#c}", "X[12,14)"},
        {"{XA\\#B#c}", "X[7,9)"},
        {"{Lx#y}{XA#b}", "X[10,12)"},
        // A skipped group ends at its first '}': the rest is outline markup again, and
        // its own '}' ends the level before the button.
        {"{La{b}c}{XA#b}", ""},
        {"a}{XA#b}", ""},
        {"{XA#b{CI#j}", "X[4,11) c[9,11)<0"},
        {"{cA7{CI#j}", "c[8,10)"}, // a button opened again before its '#' stays text
        {"{XAb", ""},
        {"{XA/&t#u&/", ""},
    };
    for (const Case& c : cases) {
        AExpandTree* tree = scan(c.text);
        EXPECT_EQ(describeTree(tree), c.items) << c.text;
        // The root is an item too, and its body spans the whole text even when no button is found.
        EXPECT_EQ(tree->fBodyStart, 0);
        EXPECT_EQ(tree->fBodyEnd, static_cast<int32_t>(std::string(c.text).size())) << c.text;
        delete tree;
    }
}

TEST(OutlineParser, MalformedButtonsAreRefused)
{
    // A '#' with no button open, a group never closed, a '}' before the '#', and buttons
    // nested beyond reason.
    std::string deep;
    // Each level is well formed by itself, so it is the depth that gets this text refused.
    for (int i = 0; i < 400; ++i)
        deep += "{XA#";
    const std::string bad[] = {std::string(50, 'a') + "#b", "{Lxy", "{XA}b#c", deep, "ab{", "{La{b}#c}"};
    // The delete frees the tree should a text be accepted after all.
    for (const std::string& text : bad)
        EXPECT_ANY_THROW(delete scan(text)) << text.substr(0, 20);
    // Each is the parser's own error, which the reader survives, never an assertion.
    for (const std::string& text : bad) {
        try {
            delete scan(text);
        } catch (const AError&) {
            ASSERT_NE(gCurrentError, nullptr);
            EXPECT_STREQ(gCurrentError->className(), "AParserError") << text.substr(0, 20);
        }
    }
}

// The message of a '#' outside a button quotes up to a hundred bytes either side of it,
// cut at both ends of the text.
TEST(OutlineParser, AnUnopenedHashQuotesTheTextAroundIt)
{
    const std::string before(50, 'a');
    const std::string after(200, 'b');
    const std::string tail = std::string(280, 'c') + "#" + std::string(19, 'd');
    struct Case
    {
        // The quote runs from 100 bytes before the '#' up to 100 bytes counted from the '#'
        // itself. With '#' at 50 it is cut at the start and covers [0,150); with '#' at 280 in 300
        // bytes it covers [180,300).
        std::string text;
        std::string quoted;
    } cases[] = {
        {before + "#" + after, (before + "#" + after).substr(0, 150)},
        {tail, tail.substr(180)},
        {"#", "#"},
    };
    for (const Case& c : cases) {
        try {
            delete scan(c.text);
            ADD_FAILURE() << "accepted " << c.text.substr(0, 20);
        } catch (const AError&) {
            auto* error = dynamic_cast<AParserError*>(gCurrentError);
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(std::string(error->fMessage.text()), "No opened button for # at :" + c.quoted)
                << c.text.substr(0, 20);
        }
    }
}

TEST(OutlineParser, AModelOverRefusedMarkupKeepsNoReferenceToItsParser)
{
    std::string deep;
    for (int i = 0; i < 400; ++i)
        deep += "{XA#";
    // In the first text both buttons are closed before the last '#', so the error comes after
    // items have already been built.
    for (const std::string& text :
         {std::string("Intro\n{XTitre#corps\n{cSous#cache\n}fin\n}dous#cac"), std::string("{Lxy"), deep}) {
        auto* parser = new AOutlineParser(new AStringReader(text.c_str(), static_cast<int32_t>(text.size())));
        // The test's own reference keeps the parser alive through the failed constructor, so its
        // count can be read afterwards. A count of 1 means the model left none behind.
        ARefCounted::addRef(parser);
        EXPECT_ANY_THROW(new AOutlineModel(parser, new AFragParser('/'), nullptr)) << text.substr(0, 20);
        EXPECT_EQ(parser->fRefCount, 1) << text.substr(0, 20);
        ARefCounted::release(parser);
    }
}

TEST(OutlineParser, ArbitraryMarkupStaysInsideTheText)
{
    const char alphabet[] = "{}#XxCcL@/&\\\n"
                            "ab";
    // A fixed seed gives the same texts on each run, so a failure can be repeated. Lengths cycle
    // from 0 to 39.
    uint32_t seed = 7;
    for (int n = 0; n < 500; ++n) {
        std::string t;
        for (int i = 0; i < n % 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The terminating null is taken off the size, so it is never picked as a character.
            t += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        AExpandTree* tree = nullptr;
        try {
            tree = scan(t);
        } catch (...) {
            // Random markup may be refused; the bounds are checked on the trees that are accepted.
            continue;
        }
        std::function<void(AExpandItem*)> check = [&](AExpandItem* item) {
            EXPECT_LE(0, item->fBodyStart) << t;
            EXPECT_LE(item->fBodyStart, item->fBodyEnd) << t;
            EXPECT_LE(item->fBodyEnd, static_cast<int32_t>(t.size())) << t;
            // The sibling ring is turned into a plain list by stopping where fNext leads back to
            // the first child.
            for (AExpandItem* c = item->fFirstChild; c;
                 c = c->fNext == item->fFirstChild ? nullptr : c->fNext)
                check(c);
        };
        check(tree);
        delete tree;
    }
}

class TCodes : public AListener
{
public:
    void update(ANotifier*, int32_t code, intptr_t) override { codes.push_back(code); }
    std::vector<int32_t> codes;
};

// Lines: "Intro", the heading with its body, a collapsed sub-item, and the last line.
const std::string kOutline = "Intro\n{XTitre#corps\n{cSous#cache\n}fin\n}dernier\n";

class OutlineModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* reader = new AStringReader(kOutline.c_str(), static_cast<int32_t>(kOutline.size()));
        model = new AOutlineModel(new AOutlineParser(reader), new AFragParser('/'), nullptr);
        ARefCounted::addRef(model);
        listener.listenTo(model);
    }
    void TearDown() override
    {
        // Listening stops first, because the release may destroy the model.
        listener.stopListening(model);
        ARefCounted::release(model);
    }
    // Gives the key of the first occurrence in the source. A text that does not occur would give
    // -1.
    int32_t at(const char* text) { return static_cast<int32_t>(kOutline.find(text)); }
    std::string segmentText(int32_t key)
    {
        ASegmentRef s(model->segmentAt(key, true));
        return s.get() ? std::string(s.get()->fText.text(), s.get()->fText.length()) : "null";
    }

    AOutlineModel* model = nullptr;
    TCodes listener;
};

TEST_F(OutlineModelTest, CollapsedItemsAreLeftOutOfPositionsAndParagraphs)
{
    const int32_t length = static_cast<int32_t>(kOutline.size());
    // The hidden stretch is the body with its closing brace: "cache" starts at 27 and "}fin" at
    // 33, so 33 + 1 - 27 = 7 of the 47 bytes are left out.
    const int32_t hidden = at("}fin") + 1 - at("cache");
    EXPECT_EQ(model->sourceLength(), length);
    EXPECT_EQ(model->modelLength(), length - hidden);
    EXPECT_TRUE(model->hasCollapsedItems());
    EXPECT_TRUE(model->hasExpandedItems());
    EXPECT_FALSE(model->isKeyShown(at("cache")));
    // The line of the collapsed item joins its label and what follows its body.
    EXPECT_EQ(segmentText(at("Sous")), "{cSous#fin\n");
    EXPECT_EQ(segmentText(at("fin")), "{cSous#fin\n");
    // Key 34 lands on position 27, the place the hidden body would have taken, and position 27
    // leads back to 34 rather than to the hidden key. Beyond the end the distance is kept, and
    // negative values pass unchanged.
    EXPECT_EQ(model->keyToPosition(at("fin")), at("cache"));
    EXPECT_EQ(model->positionToKey(at("cache")), at("fin"));
    EXPECT_EQ(model->positionToKey(model->modelLength() + 3), length + 3);
    EXPECT_EQ(model->keyToPosition(length + 2), model->modelLength() + 2);
    EXPECT_EQ(model->positionToKey(-4), -4);
    // The round trip is checked from the position side because 47 keys share 40 positions, so it
    // cannot hold for each key.
    for (int32_t p = 0; p < model->modelLength(); ++p)
        EXPECT_EQ(model->keyToPosition(model->positionToKey(p)), p);

    std::map<int32_t, int32_t> path;
    // The map goes from nesting level to key: the body starts of the enclosing items, outermost
    // first, then the key asked for at the deepest level.
    model->outlinePath(path, at("cache") + 2);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0], at("corps"));
    EXPECT_EQ(path[1], at("cache"));
    EXPECT_EQ(path[2], at("cache") + 2);
}

TEST_F(OutlineModelTest, ExpandAndCollapseNotifyOnceAndKeepTheSelection)
{
    const int32_t dernier = at("dernier");
    // Selections are positions, so the same text moves as items open and close. "dernier" has key
    // 39 and is at position 32 here, 39 with everything open and 14 with everything collapsed. The
    // test therefore compares keys.
    model->setSelectionRange(ARange{model->keyToPosition(dernier), model->keyToPosition(dernier) + 3}, 0);
    listener.codes.clear();
    model->expandAll(0);
    EXPECT_EQ(std::count(listener.codes.begin(), listener.codes.end(), 6), 1);
    EXPECT_EQ(model->modelLength(), model->sourceLength());
    EXPECT_FALSE(model->hasCollapsedItems());
    for (int32_t p : {0, 10, dernier})
        EXPECT_EQ(model->positionToKey(p), p);
    EXPECT_EQ(model->positionToKey(model->getSelectionRange().start), dernier);
    EXPECT_EQ(segmentText(at("Sous")), "{cSous#cache\n");

    listener.codes.clear();
    model->collapseAll(0);
    EXPECT_EQ(std::count(listener.codes.begin(), listener.codes.end(), 6), 1);
    EXPECT_FALSE(model->hasExpandedItems());
    EXPECT_EQ(model->positionToKey(model->getSelectionRange().start), dernier);
    // The text leaves out the button markup, joins the collapsed heading's label to what follows
    // its body, and ends lines with \r\n.
    EXPECT_EQ(model->getText(ARange{0, model->modelLength()}).text(),
              std::string("Intro\r\nTitredernier\r\n"));

    // Reveal opens both items, outer first; toggling the list back closes them again.
    std::vector<int32_t> list;
    listener.codes.clear();
    // The list receives the body starts of the items that had to be opened, and the result tells
    // whether anything changed. toggleItems later uses up that list and leaves it empty.
    EXPECT_TRUE(model->revealKey(at("cache"), &list, 0));
    EXPECT_EQ(list, (std::vector<int32_t>{at("corps"), at("cache")}));
    EXPECT_EQ(std::count(listener.codes.begin(), listener.codes.end(), 6), 1);
    EXPECT_TRUE(model->isKeyShown(at("cache")));
    EXPECT_FALSE(model->revealKey(at("cache"), nullptr, 0));
    EXPECT_TRUE(model->toggleItems(&list, 0));
    EXPECT_TRUE(list.empty());
    // The codes were not cleared after the reveal, so the count covers one notice from each of the
    // two calls.
    EXPECT_EQ(std::count(listener.codes.begin(), listener.codes.end(), 6), 2);
    EXPECT_FALSE(model->isKeyShown(at("corps")));

    // The same state again changes nothing; a copy keeps its own state.
    listener.codes.clear();
    model->setExpandState(model->expandState());
    EXPECT_TRUE(listener.codes.empty());
    auto* copy = static_cast<AOutlineModel*>(model->clone());
    // The clone needs a reference of its own, released below. Expanding it must leave the
    // original's collapsed items as they are.
    ARefCounted::addRef(copy);
    copy->expandAll(0);
    EXPECT_EQ(copy->modelLength(), copy->sourceLength());
    EXPECT_LT(model->modelLength(), model->sourceLength());
    ARefCounted::release(copy);
}

TEST_F(OutlineModelTest, AButtonFragmentTogglesItsItem)
{
    ASegmentRef heading(model->segmentAt(at("Titre"), true));
    AFragment* button = nullptr;
    // Link kinds 1 and 2 mark the fragment that acts as the button. The loop does not stop at a
    // match, so the last one on the line is used.
    for (AFragment* f = heading.get()->fragment(); f; f = f->fNext)
        if (f->linkKind() == 1 || f->linkKind() == 2)
            button = f;
    ASSERT_NE(button, nullptr);

    // A fragment at whose key no item starts (the text after the heading's closing brace)
    // changes nothing and tells nobody.
    ASegmentRef last(model->segmentAt(at("dernier"), true));
    AFragment* text = last.get()->fragment()->fNext;
    ASSERT_NE(text, nullptr);
    const int32_t length = model->modelLength();
    listener.codes.clear();
    model->toggleItem(text, 0);
    EXPECT_TRUE(listener.codes.empty());
    EXPECT_EQ(model->modelLength(), length);

    listener.codes.clear();
    model->toggleItem(button, 0);
    // The heading starts out expanded, so one toggle hides its body and sends a single code 6.
    EXPECT_FALSE(model->isKeyShown(at("corps")));
    EXPECT_EQ(std::count(listener.codes.begin(), listener.codes.end(), 6), 1);

    EXPECT_THROW(model->toggleItem(nullptr, 0), AError);
}

} // namespace
