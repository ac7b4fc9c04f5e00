// The rows of the history pop-up over the sample: the window of the full history around
// the current state, its temporary states left out, and the title and picture of each kind
// of state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_history.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/tested_app_support.h"
#include "base/strings/bstrutil.h"
#include "support/isolated_home.h"

namespace {

using apptest::TestedApp;

constexpr int16_t kDocTable = 13;
constexpr int16_t kPxrTable = 20;

class HistoryFeederOnSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::installSample(home);
        app = new TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        fwtest::drainApp(app);
        ASSERT_NE(app->fFrame, nullptr);
    }
    void TearDown() override
    {
        // Deleting the newest state deletes the older ones.
        if (!chain.empty())
            delete chain.back();
        apptest::uninstallSample(app);
    }

    // A chain of states, oldest first; the flagged ones are temporary.
    void makeChain(const std::vector<bool>& temporary)
    {
        for (bool t : temporary) {
            auto* s = new AppState(kScreenModeAccueil, 1, nullptr, nullptr, nullptr, nullptr, -1);
            s->fTemporaire = t ? 1 : 0;
            s->setTitle(std::to_string(chain.size()).c_str());
            if (!chain.empty()) {
                s->setPrevState(chain.back());
                chain.back()->setNextState(s);
            }
            chain.push_back(s);
        }
    }
    AHistoryFeeder* feeder(AppState* current, int16_t lines)
    {
        AVQDataManager* data = app->getDataManager();
        auto* f = new AHistoryFeeder(0, data->getDataSet(kDocTable), 0, "", chain.back(), current, lines);
        f->addColumn(2, data->getDataSet(kPxrTable), 0, "7");
        return f;
    }
    // The titles of the rows, which are the states' places in the chain.
    static std::string titles(AHistoryFeeder& f)
    {
        std::string out;
        for (int32_t row = 0; row < f.count(); ++row) {
            AString line;
            f.rawLine(line, row, row, 0);
            const ASplitString fields(line.text(), '\t');
            out += std::string(out.empty() ? "" : " ") + fields.item(2);
        }
        return out;
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    std::vector<AppState*> chain;
};

TEST_F(HistoryFeederOnSample, TheWindowHoldsTheNonTemporaryStatesAroundTheCurrentOne)
{
    // Fifteen states; 3 and 12 are temporary.
    std::vector<bool> temporary(15, false);
    temporary[3] = temporary[12] = true;
    makeChain(temporary);
    const struct
    {
        int current;
        int16_t lines;
        const char* titles;
        int32_t currentRow;
    } cases[] = {
        // The newest: the newest eleven, newest first.
        {14, 10, "14 13 11 10 9 8 7 6 5 4 2", 0},
        // Eight newer ones: the four nearest newer, then the current one and six older.
        {5, 10, "9 8 7 6 5 4 2 1 0", 4},
        {5, 0, "5", 0},
        // A temporary current state is not shown: the first one newer stands alone.
        {3, 0, "4", 0},
        {3, 10, "8 7 6 5 4 2 1 0", 0},
        {5, 1, "5 4", 0},
        {0, 7, "2 1 0", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        SCOPED_TRACE(c.lines);
        AHistoryFeeder* f = feeder(chain[c.current], c.lines);
        EXPECT_EQ(titles(*f), c.titles);
        EXPECT_EQ(f->fCurrentRow, c.currentRow);
        delete f;
    }
}

TEST_F(HistoryFeederOnSample, EachRowNamesTheFramesStateItShows)
{
    Frame1* frame = app->fFrame;
    for (const char* title : {"un", "deux", "trois"}) {
        AppState* s = frame->buildAppState(0, 0, 0, 0, 1, 1, kScreenModeRech);
        s->setTitle(title);
        frame->pushState(s, 1, 1);
    }
    AppState* head = frame->getFullHistoryHead();
    AVQDataManager* data = app->getDataManager();
    AHistoryFeeder f(0, data->getDataSet(kDocTable), 0, "", head, head, 10);
    ASSERT_GE(f.count(), 3);
    for (int32_t row = 0; row < f.count(); ++row) {
        AString line;
        f.rawLine(line, row, row, 0);
        const ASplitString fields(line.text(), '\t');
        const AppState* named = frame->findHistoryEntry(fields.item(0));
        ASSERT_NE(named, nullptr) << line.text();
        const AString expected = named->getTitle();
        if (row < 3) {
            EXPECT_STREQ(fields.item(2), row == 0 ? "trois" : row == 1 ? "deux" : "un");
        }
        if (expected.length() > 0) {
            EXPECT_STREQ(fields.item(2), expected.text());
        }
    }
}

TEST_F(HistoryFeederOnSample, TitlesAndPicturesFollowTheKindOfState)
{
    AVQDataManager* data = app->getDataManager();
    // An article of the sample and its title, read apart from the feeder.
    const int32_t doc = 1;
    const AString articleTitle = data->getDocTitle(doc);
    ASSERT_GT(articleTitle.length(), 0u);
    ASSERT_GT(app->getDocType(doc), 0);

    const struct
    {
        int16_t screenMode, salle, docType;
        int32_t docNo;
        const char* ownTitle;
        const char* title;
        int32_t picture;
    } cases[] = {
        {kScreenModeAccueil, -1, -1, -1, "", "Accueil", 17},
        {kScreenModeAccueil, -1, -1, -1, "Mon accueil", "Mon accueil", 17},
        // The classification's pages, by the sample's own title of the thematic search.
        {kScreenModeRech, 12, 3, -1, "", "Classification", 17},
        {kScreenModeRech, 0, 1, -1, "", "Guide", 17},
        {kScreenModeRech, 0, 8, 5, "", "Sans titre", 19},
        // An article: the picture is the document record's item 1, its type code, and the
        // title its item 2 unless the state has its own.
        {kScreenModeRech, 0, 0, doc, "", articleTitle.text(), app->getDocType(doc)},
        {kScreenModeRech, 0, 0, doc, "Titre", "Titre", app->getDocType(doc)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ADocState* docState = nullptr;
        if (c.docType >= 0) {
            docState = new ADocState();
            docState->fDocType = c.docType;
        }
        auto* s = new AppState(c.screenMode, 1, docState, nullptr, nullptr, nullptr, c.docNo);
        s->fSalle = c.salle;
        s->setTitle(c.ownTitle);
        AHistoryFeeder f(0, data->getDataSet(kDocTable), 0, "", s, s, 10);
        AString line;
        f.rawLine(line, 0, 0, 0);
        EXPECT_EQ(std::string(line.text()), "0\t" + std::to_string(c.picture) + "\t" + c.title);
        delete s;
    }

    // A PXR entry always shows item 7 of its record, its own title or not, with picture 17.
    AString record;
    data->getDataSet(kPxrTable)->getDocField(record, 0, 0, 1);
    const ASplitString items(record.text(), '\t', 0, "\n");
    ASSERT_GE(items.count(), 8) << record.text();
    for (const char* ownTitle : {"", "Titre"}) {
        SCOPED_TRACE(ownTitle);
        auto* docState = new ADocState();
        docState->fDocType = 9;
        auto* s = new AppState(kScreenModeRech, 1, docState, nullptr, nullptr, nullptr, 0);
        s->setTitle(ownTitle);
        AHistoryFeeder f(0, data->getDataSet(kDocTable), 0, "", s, s, 10);
        f.addColumn(2, data->getDataSet(kPxrTable), 0, "7");
        AString line;
        f.rawLine(line, 0, 0, 0);
        EXPECT_EQ(std::string(line.text()), std::string("0\t17\t") + items.item(7));
        delete s;
    }
}

} // namespace
