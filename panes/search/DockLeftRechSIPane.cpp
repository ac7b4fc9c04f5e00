/*
 * Shows the result of a simple search as blocks in a layout box, and answers the blocks when they
 * ask for their state text or result count. The lists are read from the current search state at
 * each call, while the open block and the chosen entry are kept in the left pane state. A refresh
 * reads the saved visibility, rebuilds the box when needed, restores the state text and then
 * refreshes the children. Folding or opening a block refreshes both blocks under a guard that
 * keeps the reader's choices.
 */
#include "panes/search/DockLeftRechSIPane.h"

#include <cstdlib>

#include "app/application/online/app_search_online.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appclass.h"
#include "app/lists/lo_base.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/results/LROptionsNetPane.h"
#include "panes/search/LR_DVD.h"
#include "panes/search/RechIndexPrec.h"

namespace {
const char kDockLeftRechSIPaneUnit[] = "DockLeftRechSIPane";
constexpr int32_t kLeadingMargin = 28;
constexpr int32_t kGap = 10;
constexpr int32_t kBlockMinimum = 46;
// The online block keeps its own height under the blocks that share the rest.
constexpr int32_t kOnlineBlockLength = 170;
// The first field of a pane-state text without words (the summary row's).
constexpr long kNoWords = -2;

// Folding a block or opening the full-text block from the index stays on the step shown:
// while one lives, both blocks' refreshes keep the choices the reader made there instead of
// taking the step's saved ones or, on a new step, the defaults.
class AChoicesKept
{
public:
    AChoicesKept(LROptionsDVDPane* first, LROptionsDVDPane* second)
        : fFirst(first), fSecond(second), fFirstWas(first->fKeepChoices), fSecondWas(second->fKeepChoices)
    {
        // The initializers have already stored the old values, so a guard made inside another one
        // saves 1 and puts 1 back, and the outer one stays in force.
        fFirst->fKeepChoices = 1;
        fSecond->fKeepChoices = 1;
    }
    ~AChoicesKept()
    {
        fFirst->fKeepChoices = fFirstWas;
        fSecond->fKeepChoices = fSecondWas;
    }
    AChoicesKept(const AChoicesKept&) = delete;
    AChoicesKept& operator=(const AChoicesKept&) = delete;

private:
    LROptionsDVDPane* fFirst;
    LROptionsDVDPane* fSecond;
    int16_t fFirstWas, fSecondWas;
};
} // namespace

VQ_IMPLEMENT_CLASS(DockLeftRechSIPane, DockLeftSSPane, "DockLeftRechSIPane", 0)

DockLeftRechSIPane::DockLeftRechSIPane()
{
    fVisibilityKey = kKeyVisibility;
    fStateTextKey = kKeyStateText;
}

void DockLeftRechSIPane::attachToParent()
{
    DockLeftSSPane::attachToParent();
    auto* dock = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                            kDockLeftRechSIPaneUnit, __LINE__);
    dock->fDockLeftRechSIPane = this;
}

void DockLeftRechSIPane::attachItems()
{
    DockLeftSSPane::attachItems();
    fBox->fMargin = kLeadingMargin;
    fBox->fGap = kGap;
    fIndexBlock = checkAlloc(objectCast<LR_DVD_VQ>(getItem(kIndexBlock)), kDockLeftRechSIPaneUnit, __LINE__);
    fFullTextBlock =
        checkAlloc(objectCast<LR_DVD_FT>(getItem(kFullTextBlock)), kDockLeftRechSIPaneUnit, __LINE__);
    if (!fIndexBlock || !fFullTextBlock)
        assertFailed(kDockLeftRechSIPaneUnit, __LINE__);
    // The list is borrowed from the index block. The online block is looked up without a check,
    // and the methods that use it test for null.
    fIndexList = fIndexBlock->fRechIndexPrec;
    fOnlineBlock = objectCast<LROptionsNetPane>(getItem(kOnlineBlock));
}

AVQLoSearchState* DockLeftRechSIPane::searchState()
{
    AppState* state = getAppState();
    return state ? state->getSearchState() : nullptr;
}

bool DockLeftRechSIPane::isActive()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    return left && state->fScreenMode == kScreenModeRech && left->fMode == 1;
}

void DockLeftRechSIPane::buildLayout()
{
    if (!fBox)
        assertFailed(kDockLeftRechSIPaneUnit, __LINE__);
    // The box is emptied first because a refresh can come here again, and the items would
    // otherwise be added a second time.
    fBox->removeAll();
    ALayoutItem* index = fIndexBlock->fLayoutItem;
    ALayoutItem* fullText = fFullTextBlock->fLayoutItem;
    index->fHeaderLength = kBlockMinimum;
    fullText->fHeaderLength = kBlockMinimum;
    AVQLoSearchState* search = searchState();
    const bool hasIndex = search && search->getIndexList();
    const bool hasFullText = search && search->getFullList();
    // The index opens unless it has no list and the full text has one: both lists give the index,
    // the full-text list alone gives the full text, and no list at all still gives the index.
    const bool showFullText = !hasIndex && hasFullText;
    // Linking both ways makes them exclusive: showing one hides the other.
    fBox->addItem(index, 1, showFullText ? 0 : 1, nullptr);
    fBox->addItem(fullText, 1, showFullText ? 1 : 0, index);
    if (fOnlineBlock && fOnlineBlock->fLayoutItem) {
        const bool online = onlineResults().length() > 0;
        if (online) {
            ALayoutItem* item = fOnlineBlock->fLayoutItem;
            item->fHeaderLength = kBlockMinimum;
            item->fOpenLength = kOnlineBlockLength;
            fBox->addItem(item, 1, 1, nullptr);
        }
        fOnlineBlock->setVisible(online ? 1 : 0);
    }
    // The saved visibility is applied once the items are in the box, and arranging comes last so
    // that it works on the final choice.
    applySavedVisibility();
    fBox->arrange();
}

void DockLeftRechSIPane::refresh()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    fSavedVisibility = left ? static_cast<uint32_t>(left->getUserInfo(kKeyVisibility, 0)) : 0;
    // A left state that is neither new nor has a saved visibility leaves the box as it stands.
    if (left && (left->fNew || fSavedVisibility != 0)) {
        buildLayout();
        if (state->fNew) {
            setStateText("");
            fFullTextBlock->resetState(0);
        }
    }
    // This comes after the clearing above, so a state that is both new and a clone ends with its
    // stored text, not an empty one.
    if (left && (left->fHisto || left->fClone))
        setStateText(left->getUserText(kKeyStateText).text());
    if (fIndexList)
        fIndexList->refresh();
    VQPane::refresh();
    showOnlineResults();
    postChange(0);
}

AString DockLeftRechSIPane::onlineResults()
{
    AVQLoSearchState* search = searchState();
    return search ? netResultsName(*search) : AString();
}

void DockLeftRechSIPane::showOnlineResults()
{
    if (!fOnlineBlock)
        return;
    const AString name = onlineResults();
    // An unchanged name is not sent again, so a plain refresh does not set the block's query anew.
    // Going from a result to none sends null once; later refreshes find both names empty and stop
    // here.
    if (name == fOnlineShown)
        return;
    fOnlineShown = name;
    fOnlineBlock->setQuery(name.length() ? name.text() : nullptr);
}

int16_t DockLeftRechSIPane::itemVisibilityChanged(int16_t, int16_t)
{
    if (ALeftPaneState* left = getLeftState())
        left->setUserInfo(kKeyToggled, 1);
    const AChoicesKept kept(fIndexBlock, fFullTextBlock);
    fIndexBlock->refresh();
    fFullTextBlock->refresh();
    return 1;
}

void DockLeftRechSIPane::showFullTextResults()
{
    const AChoicesKept kept(fIndexBlock, fFullTextBlock);
    if (fFullTextBlock->fLayoutItem)
        fFullTextBlock->fLayoutItem->toggleInBox();
    fFullTextBlock->resetState(0);
    fFullTextBlock->refresh();
    // The refresh below reads the visibility back from the left state, so the state is saved
    // first; otherwise the value from before the toggle would be read.
    saveState(getLeftState());
    refresh();
}

void DockLeftRechSIPane::refreshIndexResults()
{
    fIndexBlock->resetState(0);
    fIndexBlock->refresh();
}

AString DockLeftRechSIPane::getStateWords() const
{
    const ASplitString fields(fStateText.text(), ':');
    // The words are the third field: "5:2:loi" gives "loi", while "5:2" has too few fields and
    // "-2:0:loi" starts with the no-words mark, so both give an empty text.
    if (fields.count() < 3 || std::strtol(fields.item(0), nullptr, 10) == kNoWords)
        return AString();
    return AString(fields.item(2));
}

AString DockLeftRechSIPane::getStateTextFor(AComponent* component)
{
    AVQLoSearchState* search = searchState();
    // The null test keeps a null argument from matching a block or list pointer that is itself
    // null.
    if (component && component == static_cast<AComponent*>(fIndexList))
        return AString(search && search->getIndexList() ? "-1:-1" : "");
    if (component && component == static_cast<AComponent*>(fIndexBlock))
        return fStateText;
    if (component && component == static_cast<AComponent*>(fFullTextBlock))
        return AString(search && search->getFullList() ? "-2:-2" : "");
    return AString();
}

int32_t DockLeftRechSIPane::getResultCountFor(AComponent* component)
{
    AVQLoSearchState* search = searchState();
    if (!search || !component)
        return 0;
    ALo* list = nullptr;
    if (component == static_cast<AComponent*>(fIndexBlock))
        list = search->getIndexList();
    else if (component == static_cast<AComponent*>(fFullTextBlock))
        list = search->getFullList();
    return list ? list->fCount : 0;
}
