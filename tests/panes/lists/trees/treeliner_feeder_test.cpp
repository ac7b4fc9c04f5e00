// The feeder liner: the expansion tree built from a tree-liner's levels, and the segments
// that show its lines, expanded and with a part collapsed.
#include "panes/lists/trees/treeliner_feeder.h"
#include "panes/lists/trees/treeliner_group.h"

#include "app/lists/sfeeders_concrete.h"

#include "document/lines/gsegment.h"
#include "fw_support.h"

#include <string>
#include <utility>
#include <vector>

namespace {

class Rows : public ALineSource
{
public:
    explicit Rows(std::vector<std::string> rows) : fRows(std::move(rows)) {}
    void lineText(AString& out, int32_t row, int16_t) override
    {
        out = fRows.at(static_cast<size_t>(row)).c_str();
    }
    int32_t lineCount() override { return static_cast<int32_t>(fRows.size()); }
    std::vector<std::string> fRows;
};

// A node as (item start, item end, body start, body end, children).
std::string shape(const AExpandItem* item)
{
    std::string s = "(" + std::to_string(item->fItemStart) + "," + std::to_string(item->fItemEnd) + "," +
                    std::to_string(item->fBodyStart) + "," + std::to_string(item->fBodyEnd);
    if (const AExpandItem* child = item->fFirstChild)
        do {
            s += " " + shape(child);
            child = child->fNext;
        } while (child != item->fFirstChild);
    return s + ")";
}

class FeederLiner : public fwtest::FrameworkTest
{
protected:
    // The outline model over the liner, as the outline panes build it.
    AOutlineModel* model(ALiner* liner)
    {
        fLiner = liner;
        ARefCounted::addRef(fLiner);
        fParser = new AFeederLiner(liner);
        fModel = new AOutlineModel(fParser, new AMarkFragParser('/'), nullptr);
        ARefCounted::addRef(fModel);
        return fModel;
    }
    void dropModel()
    {
        if (fModel)
            ARefCounted::release(fModel);
        fModel = nullptr;
    }
    void TearDown() override
    {
        dropModel();
        if (fLiner)
            ARefCounted::release(fLiner);
        FrameworkTest::TearDown();
    }
    // The line shown for a row and where its segment ends.
    std::string segment(int32_t row)
    {
        ASegment* s = fParser->parse(fModel, row, 0);
        if (!s)
            return "none";
        ARefCounted::addRef(s);
        std::string out = std::to_string(s->start()) + "-" + std::to_string(s->end()) + " " + s->fText.text();
        ARefCounted::release(s);
        return out;
    }

    ALiner* fLiner = nullptr;
    AFeederLiner* fParser = nullptr;
    AOutlineModel* fModel = nullptr;
};

TEST_F(FeederLiner, LevelOutlineFoldsUnderItsParents)
{
    model(new ALevelTreeLiner(new Rows({"Asia#1", "\tIran#2", "\t\tTehran#3", "\tIraq#4", "Europe#5"})));
    EXPECT_EQ(shape(fModel->expandState()), "(0,5,0,5 (0,4,1,4 (1,3,2,3)))");
    EXPECT_EQ(segment(0), "0-1 Asia>1");
    EXPECT_EQ(segment(2), "2-3 \t\tTehran#3");
    EXPECT_EQ(segment(4), "4-5 Europe#5");

    // Iran collapsed: Tehran is hidden, and a request for it is served by Iran's line.
    AExpandItem* iran = fModel->expandState()->fFirstChild->fFirstChild;
    iran->toggle();
    EXPECT_EQ(segment(1), "1-3 \tIran>2");
    EXPECT_EQ(segment(2), "1-3 \tIran>2");
    EXPECT_EQ(segment(3), "3-4 \tIraq#4");
}

// A tree of more lines than 16 bits count, from its text as the tree panes feed it: every
// line is there, the last one too.
TEST_F(FeederLiner, AFortyThousandLineTreeFromItsTextIsWhole)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text +=
            "Pays " + std::to_string(i) + "#" + std::to_string(i) + "\n\tVille#" + std::to_string(i) + "\n";
    model(new ALevelTreeLiner(new ATextFeeder(text.c_str(), "\n\r")));
    EXPECT_EQ(fLiner->lineCount(), 40000);
    EXPECT_EQ(fModel->expandState()->fItemEnd, 40000);
    EXPECT_EQ(segment(39998), "39998-39999 Pays 19999>19999");
    EXPECT_EQ(segment(39999), "39999-40000 \tVille#19999");
}

TEST_F(FeederLiner, FlatAndEmptyLinersHaveTheRootOnly)
{
    model(new ATreeLiner(new Rows({"a#1", "\tb#2"})));
    EXPECT_EQ(shape(fModel->expandState()), "(0,2,0,2)");
    EXPECT_EQ(segment(1), "1-2 \tb#2");
    dropModel();
    ARefCounted::release(fLiner);

    model(new ALevelTreeLiner(new Rows({})));
    EXPECT_EQ(shape(fModel->expandState()), "(0,0,0,0)");
}

TEST_F(FeederLiner, GroupOutlineHasANodePerHeader)
{
    ATreeLabels labels("7\tArts\n9\tSciences\n");
    auto* pairs = new Rows({"7\t0", "7\t1", "9\t2"});
    ARefCounted::addRef(pairs);
    model(new AGroupTreeLiner(new Rows({"r0#0", "r1#1", "r2#2"}), &labels, new AFeederGroupIndex(pairs)));
    EXPECT_EQ(shape(fModel->expandState()), "(0,5,0,5 (0,3,1,3) (3,5,4,5))");
    EXPECT_EQ(segment(3), "3-4 Sciences (1 )>-1");
    dropModel();
    ARefCounted::release(fLiner);
    fLiner = nullptr;
    ARefCounted::release(pairs);

    // No pairs: the root alone.
    auto* none = new Rows({});
    ARefCounted::addRef(none);
    model(new AGroupTreeLiner(new Rows({"r0#0"}), &labels, new AFeederGroupIndex(none)));
    EXPECT_EQ(shape(fModel->expandState()), "(0,0,0,0)");
    dropModel();
    ARefCounted::release(fLiner);
    fLiner = nullptr;
    ARefCounted::release(none);
}

// What a view hears from its model: each change code with its argument.
class Heard : public AListener
{
public:
    void update(ANotifier*, int32_t code, intptr_t argument) override
    {
        changes.emplace_back(code, argument);
    }
    std::vector<std::pair<int32_t, intptr_t>> changes;
};

TEST_F(FeederLiner, AnEagerModelParsesEveryLineUpFrontAndRefreshesThemAllAtOnce)
{
    auto* rows = new Rows({"Asia#1", "\tIran#2", "\t\tTehran#3", "\tIraq#4", "Europe#5"});
    fLiner = new ALevelTreeLiner(rows);
    ARefCounted::addRef(fLiner);
    fParser = new AFeederLiner(fLiner);
    auto* eager = new AEagerDocModel(fParser, new AMarkFragParser('/'), nullptr);
    fModel = eager;
    ARefCounted::addRef(fModel);
    auto lineAt = [&](int32_t row) {
        ASegmentRef s(fModel->segmentAt(row, true));
        return s.get() ? std::string(s->fText.text()) : std::string("none");
    };
    // Every line is parsed before any view asks, and none is dropped to save room.
    EXPECT_EQ(eager->registeredCount(), 5);
    EXPECT_EQ(eager->fIdleLimit, 0);
    {
        auto* lazyParser = new AFeederLiner(fLiner);
        auto* lazy = new AOutlineModel(lazyParser, new AMarkFragParser('/'), nullptr);
        ARefCounted::addRef(lazy);
        EXPECT_EQ(lazy->registeredCount(), 0);
        // A lazy model lays itself out when drawn: refreshing it tells no one.
        Heard quiet;
        quiet.listenTo(lazy);
        lazy->refreshAll(1);
        EXPECT_TRUE(quiet.changes.empty());
        quiet.stopListening(lazy);
        ARefCounted::release(lazy);
    }

    Heard view;
    view.listenTo(eager);
    rows->fRows[2] = "\t\tShiraz#3";
    // Until it is refreshed the model keeps the line it parsed.
    EXPECT_EQ(lineAt(2), "\t\tTehran#3");
    eager->refreshAll(42);
    ASSERT_EQ(view.changes.size(), 1u);
    EXPECT_EQ(view.changes[0], (std::pair<int32_t, intptr_t>(6, 42)));
    EXPECT_EQ(lineAt(2), "\t\tShiraz#3");
    EXPECT_EQ(eager->registeredCount(), 5);
    // A copy is parsed whole too.
    auto* copy = static_cast<ADocModel*>(eager->clone());
    ARefCounted::addRef(copy);
    EXPECT_EQ(copy->registeredCount(), 5);
    ARefCounted::release(copy);
    view.stopListening(eager);
}

TEST_F(FeederLiner, NoLinerIsAnAssertion)
{
    AFeederLiner none(nullptr);
    EXPECT_NE(fwtest::assertionOf([&] { none.textLength(); }), "");
    EXPECT_NE(fwtest::assertionOf([&] { delete none.makeExpander(); }), "");
}

} // namespace
