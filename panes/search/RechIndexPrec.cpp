/*
 * Shows the index entries that match a simple search, led by a summary row for the full-text
 * results, and passes the chosen entry's link to the search pane. A refresh either leaves the rows
 * alone, builds them from a sorted feeder, or shows the summary alone when there is no index list;
 * it then places the list and hands over the selected link. A click sends its link the same way,
 * except that the summary row switches to the full-text results. The feeder of the last search is
 * kept with its index list, words and summary, so that showing the same search again needs no new
 * sort.
 */
#include "panes/search/RechIndexPrec.h"

#include <cstdio>
#include <cstring>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/data/rows/appclassVQ_rows_links.h"
#include "app/data/rows/appclassVQ_rows_lo.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_base.h"
#include "app/lists/sfeeders_order.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/tables/jqtab.h"
#include "document/views/glist.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/search/DockLeftRechSIPane.h"

namespace {
const char kRechIndexPrecUnit[] = "RechIndexPrec";
// The data set of the heading index and its heading field.
constexpr int16_t kIndexDataSet = 3;
constexpr int16_t kHeadingField = 0;
// The key of the saved search state's words as typed.
constexpr int32_t kIndexTypedWords = 3;
// The layout values of the product's result lists.
constexpr int32_t kRowAscent = 15;
constexpr int32_t kRowDescent = 5;
// The link text of the summary row begins so.
const char kSummaryLink[] = "-2:-2";

AString number(long value)
{
    // 24 bytes hold the longest 64-bit value: 20 characters with its sign, and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return AString(text);
}

// A model of rows read by the line-fragment parser, with tables marked by '*'.
ADocModel* rowModel(ALineSource* source, const char* text)
{
    auto* fragments = checkAlloc(new ALineFragParser('/'), kRechIndexPrecUnit, __LINE__);
    fragments->setFragmentMaker(checkAlloc(new ATableFragMaker('*'), kRechIndexPrecUnit, __LINE__));
    // With a source the rows come from it and the text is ignored; only a null source makes the
    // text the rows.
    AParser* parser = source ? static_cast<AParser*>(new ALineSourceParser(source))
                             : static_cast<AParser*>(new ATextParser(new AStringReader(text, -1)));
    return checkAlloc(new ADocModel(parser, fragments, nullptr), kRechIndexPrecUnit, __LINE__);
}
} // namespace

VQ_IMPLEMENT_CLASS(RechIndexPrec, ListPane, "RechIndexPrec", 0)

RechIndexPrec::RechIndexPrec()
{
    fTopPositionKey = kKeyTopLine;
    fSelectionKey = kKeyHitLine;
}

RechIndexPrec::~RechIndexPrec()
{
    // Passing nulls releases the two references held and takes no new ones.
    keepFeeder(nullptr, nullptr, AString(), AString());
}

void RechIndexPrec::attachToParent()
{
    ListPane::attachToParent();
    // The frame and the dock are only checked for here; just the search pane is stored.
    checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kRechIndexPrecUnit, __LINE__);
    checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())), kRechIndexPrecUnit,
               __LINE__);
    fSearchPane =
        checkAlloc(objectCast<DockLeftRechSIPane>(findAncestor(DockLeftRechSIPane::staticClassInfo())),
                   kRechIndexPrecUnit, __LINE__);
}

void RechIndexPrec::attachItems()
{
    ListPane::attachItems();
    fLayoutItem->fFixedLength = kListLength;
}

void RechIndexPrec::detachFromParent()
{
    // Cleared before the release below, which may drop the last reference to this feeder.
    fIndexFeeder = nullptr;
    keepFeeder(nullptr, nullptr, AString(), AString());
    ListPane::detachFromParent();
}

// The index list is compared by address. That is sound because keepFeeder holds a reference to it,
// so no other list can take the same address meanwhile. The words and the summary are compared by
// their text, case included, and one difference is enough to give null.
ARechIndexFeeder* RechIndexPrec::keptFeeder(ALo* index, const AString& words, const AString& summary) const
{
    if (!fKeptFeeder || index != fKeptIndex || std::strcmp(words.text(), fKeptWords.text()) != 0 ||
        std::strcmp(summary.text(), fKeptSummary.text()) != 0)
        return nullptr;
    return fKeptFeeder;
}

void RechIndexPrec::keepFeeder(ARechIndexFeeder* feeder, ALo* index, const AString& words,
                               const AString& summary)
{
    // The new references are taken before the old ones are released: if the same feeder or index
    // is passed again, releasing first could destroy it.
    if (feeder)
        ARefCounted::addRef(feeder);
    if (index)
        ARefCounted::addRef(index);
    if (fKeptFeeder)
        ARefCounted::release(fKeptFeeder);
    if (fKeptIndex)
        ARefCounted::release(fKeptIndex);
    fKeptFeeder = feeder;
    fKeptIndex = index;
    fKeptWords = words;
    fKeptSummary = summary;
    // The last page found belongs to the rows of the feeder before, so it must not outlive them.
    fKeptLastPage = ALineLayout::ALastPage();
}

// Builds the tab-separated summary row, or an empty string without a full-text list. With 12
// documents and 4 index entries the title is followed by 12, -2, -2, -1 and 5; without an index
// list the last field is 0.
AString RechIndexPrec::summaryLine(AVQLoSearchState* search)
{
    ALo* full = search ? search->getFullList() : nullptr;
    if (!full)
        return AString();
    ALo* index = search->getIndexList();
    AString title;
    const char* key = full->fCount > 1 ? "R\xE9sultats texte int\xE9gral" : "R\xE9sultat";
    if (gDocBase)
        gDocBase->keyText(title, key);
    else
        title = key;
    AString line = title;
    line += "\t";
    line += number(full->fCount);
    line += "\t-2\t-2\t-1\t";
    line += number(index ? index->fCount + 1 : 0);
    return line;
}

// Returns true only when the rows shown were left untouched, which lets refresh skip the full
// redraw. The search must not be null.
bool RechIndexPrec::buildList(ARenderer* list, AVQLoSearchState* search)
{
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    JQAccessor* headings = manager ? manager->getDataSet(kIndexDataSet) : nullptr;
    ALo* index = search->getIndexList();
    const AString words = search->get(kIndexTypedWords);
    const AString summary = summaryLine(search);
    auto* lines = dynamic_cast<ALineList*>(list);
    // The same search shown again by the model it already shows: its rows stay as they are
    // laid out, and only the place and the selection follow the step.
    if (lines && fKeptModel && lines->model() == fKeptModel && fIndexFeeder && fFeeder == fIndexFeeder &&
        index && headings && keptFeeder(index, words, summary) == fIndexFeeder)
        return true;
    // The layout is about to be replaced, so the last page it found is saved first. A negative
    // length is not taken over, which leaves the earlier value standing.
    if (lines && fKeptModel && lines->model() == fKeptModel) {
        const ALineLayout::ALastPage found = lines->lastPageFound();
        if (found.length >= 0)
            fKeptLastPage = found;
    }
    // These stay null on the summary-only route, and rowLink relies on the missing feeder to
    // answer for the summary row.
    fKeptModel = nullptr;
    fIndexFeeder = nullptr;
    setFeeder(nullptr);
    list->fMinAscent = kRowAscent;
    list->fMinDescent = kRowDescent;
    if (index && headings) {
        ARechIndexFeeder* feeder = keptFeeder(index, words, summary);
        const bool kept = feeder != nullptr;
        if (!feeder) {
            feeder = checkAlloc(
                new ARechIndexFeeder(headings, kHeadingField, index, summary.text(), "", words.text()),
                kRechIndexPrecUnit, __LINE__);
            setFeeder(feeder);
            // A sort order needs rows: an index list without entries and no summary row
            // shows an empty list.
            if (feeder->count() > 0) {
                auto* order = checkAlloc(new AFeederSortOrder(feeder, "NORM", -1, nullptr),
                                         kRechIndexPrecUnit, __LINE__);
                feeder->setOrder(order);
                order->sortBy(0, 0);
            }
            // Kept only once sorted: a base error while sorting keeps nothing.
            keepFeeder(feeder, index, words, summary);
        }
        setFeeder(feeder);
        fIndexFeeder = feeder;
        list->setModel(rowModel(feeder, nullptr));
        if (lines) {
            lines->setRowLink(checkAlloc(new AFeederRowLink(feeder), kRechIndexPrecUnit, __LINE__));
            // A kept feeder gives the same rows in the same order, so the last page found for it
            // still holds; a new feeder starts with none.
            lines->reuseLastPage(kept ? fKeptLastPage : ALineLayout::ALastPage());
            fKeptModel = lines->model();
        }
        return false;
    }
    ARechIndexLineFormatter formatter(-1);
    formatter.fTable = 1;
    AString row;
    if (summary.length() > 0)
        formatter.format(row, 0, summary.text(), 0, 0);
    list->setModel(rowModel(nullptr, row.text()));
    // The mark goes into the left pane state, so it is set only when there is one.
    if (ALeftPaneState* left = getLeftState())
        left->setUserInfo(kKeySummaryOnly, 1);
    if (lines)
        lines->setRowLink(nullptr);
    return false;
}

void RechIndexPrec::refresh()
{
    AppState* state = getAppState();
    ARenderer* list = renderer();
    if (!state || !list)
        return;
    ALeftPaneState* left = state->fLeftState;
    Frame1* frame = getFrame();
    const int16_t dockMode = frame ? frame->getLeftDockMode() : 0;
    AVQLoSearchState* search = state->getSearchState();
    // Without a search the list and the pane's text are emptied, but the kept feeder stays, ready
    // if the same search comes back.
    if (!search) {
        fIndexFeeder = nullptr;
        fKeptModel = nullptr;
        setFeeder(nullptr);
        list->setModelFromLineText("", nullptr);
        fSearchPane->setStateText("");
        return;
    }
    const bool kept = buildList(list, search);
    // A revisited or linked step takes its saved place, or -1 without a left pane state. A new
    // search starts at the top, with row 0 selected unless the dock mode is 0. In other cases the
    // fields keep their present values.
    if ((left && left->fHisto) || state->fLink) {
        fTopPosition = left ? left->getUserInfo(kKeyTopLine, -1) : -1;
        fSelection = left ? left->getUserInfo(kKeyHitLine, -1) : -1;
    } else if (left && left->fNew) {
        fTopPosition = 0;
        fSelection = dockMode == 0 ? -1 : 0;
    }
    // The second argument counts from the top row: top 20 and selection 23 give 3.
    showPlace(fTopPosition, fSelection - fTopPosition);
    if (fSelection < 0) {
        list->selectOnly(-2);
        state->fTemporaire = state->fLink == 0 ? 1 : 0;
    }
    // Kept rows redraw only where the place or the selection moved them.
    if (!kept)
        list->invalidate();
    // A history step keeps the text it already has, and a negative selection has no link to hand
    // over.
    if (left && !left->fHisto && fSelection >= 0)
        fSearchPane->setStateText(rowLink(fSelection).text());
}

AString RechIndexPrec::rowLink(int32_t row)
{
    if (fFeeder) {
        // A saved selection can lie beyond a shorter list; it then gets an empty link.
        if (row < 0 || row >= fFeeder->count())
            return AString();
        return ListPane::rowLink(row);
    }
    // Without a feeder at most the summary row is shown, so the row number is not looked at.
    AppState* state = getAppState();
    AVQLoSearchState* search = state ? state->getSearchState() : nullptr;
    return AString(search && search->getFullList() ? kSummaryLink : "");
}

void RechIndexPrec::rowClicked(ARenderer* list)
{
    const int16_t kind = list ? list->hitKind() : 0;
    if (kind < 1 || kind > 3)
        return;
    AString link = list->hitLink();
    if (link.length() == 0) {
        // A hit without a link moves to the row after the selection: from -1 it becomes row 0.
        ++fSelection;
        link = rowLink(fSelection < 0 ? 0 : fSelection);
        showPlace(fTopPosition, fSelection - fTopPosition);
    }
    ALeftPaneState* left = getLeftState();
    // The terminator is left out of the length, so a link that merely begins with these five
    // characters matches too.
    if (std::strncmp(link.text(), kSummaryLink, sizeof kSummaryLink - 1) == 0) {
        // The saved selection stays on the entry chosen before.
        fTopPosition = left ? left->getUserInfo(kKeyTopLine, -1) : -1;
        fSelection = left ? left->getUserInfo(kKeyHitLine, -1) : -1;
        fSearchPane->showFullTextResults();
        return;
    }
    // The history mark is cleared before the results are refreshed, so that they are not treated
    // as a revisited step.
    if (fSearchPane->setStateText(link.text()) == 1)
        if (AppState* state = getAppState())
            state->setHisto(0);
    fSearchPane->refreshIndexResults();
}
