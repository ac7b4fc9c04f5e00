#include "panes/search/LR_DVD.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fdraw_env.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/search/DockLeftRechSIPane.h"
#include "panes/search/RechIndexPrec.h"

namespace {
const char kLRDVDUnit[] = "LR_DVD";
constexpr int32_t kToggledKey = DockLeftRechSIPane::kKeyToggled;
} // namespace

VQ_IMPLEMENT_CLASS(LR_DVD, LROptionsDVDPane, "LR_DVD", 0)
VQ_IMPLEMENT_CLASS(LR_DVD_VQ, LR_DVD, "LR_DVD_VQ", 0)
VQ_IMPLEMENT_CLASS(LR_DVD_FT, LR_DVD, "LR_DVD_FT", 0)

// ---- LR_DVD -------------------------------------------------------------------------------

void LR_DVD::attachToParent()
{
    LROptionsDVDPane::attachToParent();
    fOwnerFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRDVDUnit, __LINE__);
    fDockLCR = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())), kLRDVDUnit,
                          __LINE__);
    fSearchPane =
        checkAlloc(objectCast<DockLeftRechSIPane>(findAncestor(DockLeftRechSIPane::staticClassInfo())),
                   kLRDVDUnit, __LINE__);
}

int32_t LR_DVD::linkNumber(const char* link)
{
    if (!link)
        return 0;
    while (*link == ' ')
        ++link;
    const bool negative = *link == '-';
    if (negative || *link == '+')
        ++link;
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*link)) && value <= INT32_MAX; ++link)
        value = value * 10 + (*link - '0');
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(negative ? -value : value);
}

bool LR_DVD::dockHasMode()
{
    return fOwnerFrame->getLeftDockMode() != 0;
}

int16_t LR_DVD::displayKindOf(int32_t doc)
{
    TheApp* app = gTheAppObject;
    ADocState* docState = getDocState();
    const int16_t fallback = docState ? docState->fDocType : (app ? app->gDefaultDocType : 0);
    return app ? app->docDisplayKind(doc, fallback) : fallback;
}

void LR_DVD::openRowDocument(int32_t row, int16_t screenMode)
{
    const int32_t doc = linkNumber(rowLink(row).text());
    // The document the step already shows is no new step, as a click on its row is none: a
    // block unfolded or refreshed again would list one article in the history over and over.
    // A passing step still gives way to the document's own.
    if (AppState* state = getAppState(); state && !state->fTemporaire && state->showsTableDocument(doc) &&
                                         (screenMode < 0 || screenMode == state->fScreenMode))
        return;
    const AString words = fSearchPane->getStateWords();
    AppState* next = fOwnerFrame->buildAppState(1, 0, 0, 1, -1, displayKindOf(doc), screenMode);
    next->setDocNo(doc);
    next->setUserText(kKeyWords, words.text());
    pushAppState(next);
}

void LR_DVD::rowClicked(ARenderer* list)
{
    if (!list || list->hitKind() != 3)
        return;
    const AString link = list->hitLink();
    if (link.length() == 0)
        return;
    const int32_t doc = linkNumber(link.text());
    TheApp* app = gTheAppObject;
    if (doc >= 0 && app && app->isMediaDoc(doc)) {
        app->openMediaDoc(doc, 0, 0);
        return;
    }
    AppState* state = getAppState();
    if (!state || state->showsTableDocument(doc))
        return;
    const int16_t locked = state->isRightPaneLocked() ? 1 : 0;
    AppState* next = fOwnerFrame->buildAppState(1, 0, locked, 1, -1, displayKindOf(doc), -1);
    next->setDocNo(doc);
    next->setUserText(kKeyWords, fSearchPane->getStateWords().text());
    pushAppState(next);
    fOwnerFrame->saveLeftState(getLeftState());
}

void LR_DVD::refreshBlock(bool indexBlock)
{
    LROptionsDVDPane::refresh();
    const int32_t count = fSearchPane->getResultCountFor(this);
    if (indexBlock)
        static_cast<LR_DVD_VQ*>(this)->setKeywordCount(count, 0);
    else
        setResultCount(count, 0);
    if (!isUnfolded()) {
        // A folded block keeps a strip of its list in view (the panel's block minimum): it
        // shows this search's list once it holds one (the search state's, no query), and
        // never the rows of the last search it was open for.
        if (!indexBlock && fList)
            setQuery(fSearchPane->getStateTextFor(this).text());
        else
            clearList();
        postChange(0);
        return;
    }
    if (indexBlock) {
        if (auto* grey = objectCast<AStaticItem>(getItem(LR_DVD_VQ::kEdgeGrey)))
            grey->setVisible(true);
        if (auto* white = objectCast<AStaticItem>(getItem(LR_DVD_VQ::kEdgeWhite)))
            white->setVisible(false);
    }
    const AString text = fSearchPane->getStateTextFor(this);
    setQuery(text.text());
    if (text.length() == 0)
        return;
    ARenderer* list = renderer();
    AppState* state = getAppState();
    ALeftPaneState* left = getLeftState();
    if (!list || !list->model() || !state) {
        postChange(0);
        return;
    }
    const bool restore = left && left->getUserInfo(kToggledKey, 0) != 0 && state->fHisto == 0;
    if (left)
        left->setUserInfo(kToggledKey, 0);
    // No row shown (a kind chosen of which a word left none) has none to place or open: a
    // missing link would read as document 0.
    if (getResultCount() <= 0) {
        postChange(0);
        return;
    }
    // A key never saved reads 0 and is entered so.
    auto readSaved = [&]() {
        if (!left)
            return;
        fTopPosition = left->getUserInfo(fTopPositionKey, 0);
        fSelection = left->getUserInfo(fSelectionKey, 0);
        left->setUserInfo(fTopPositionKey, fTopPosition);
        left->setUserInfo(fSelectionKey, fSelection);
    };
    const bool hasMode = dockHasMode();
    const bool leftNew = left && left->fNew;
    if (state->fHisto || restore)
        readSaved();
    if (state->fLink == 0 && leftNew && !hasMode)
        fSelection = -1;
    const bool open = fSelection >= 0 && (state->fHisto || (state->fLink == 0 && hasMode));
    if (open) {
        if (restore) {
            // A fresh search whose index list is its summary alone opens its first document
            // here: the searching state is no step of its own, as when the index opens it.
            if (leftNew && state->fLink == 0)
                state->fTemporaire = 1;
            openRowDocument(fSelection, state->fScreenMode);
        } else if (leftNew) {
            if (indexBlock) {
                fTopPosition = 0;
                fSelection = 0;
                fSearchPane->saveState(left);
                state->fTemporaire = 1;
                openRowDocument(0, state->fScreenMode);
            } else {
                fTopPosition = 0;
                fSelection = -1;
            }
        } else if (left && (left->fHisto || left->fClone)) {
            readSaved();
        } else {
            openRowDocument(fSelection, -1);
        }
        restoreRowPosition();
    } else {
        if (state->fLink == 0 && left && (left->fHisto || left->fClone) && hasMode)
            readSaved();
        else
            fSelection = -2;
        showPlaceOrNone(state);
    }
    publishRows(fOwnerFrame);
    postChange(0);
}

// ---- LR_DVD_VQ ----------------------------------------------------------------------------

LR_DVD_VQ::LR_DVD_VQ()
{
    fTopPositionKey = 1010;
    fSelectionKey = 1011;
}

void LR_DVD_VQ::attachItems()
{
    LR_DVD::attachItems();
    setTogglePicture(kTitlePicture);
    fRechIndexPrec = checkAlloc(objectCast<RechIndexPrec>(getItem(kIndexList)), kLRDVDUnit, __LINE__);
    fKeywordCountText = checkAlloc(objectCast<AStaticText>(getItem(kKeywordCount)), kLRDVDUnit, __LINE__);
    fKeywordCountText->setTransparent(true);
    checkAlloc(objectCast<AStaticItem>(getItem(kCountHolder)), kLRDVDUnit, __LINE__)->setTransparent(true);
    checkAlloc(objectCast<AStaticItem>(getItem(kBraceHolder)), kLRDVDUnit, __LINE__)->setTransparent(true);
    setResultCount(-1, 0);
}

void LR_DVD_VQ::setKeywordCount(int32_t count, int16_t alternateColour)
{
    if (ADisplayEnv* env = fKeywordCountText->getDisplayEnv())
        env->setTextColor(alternateColour ? fHighlightColor : fCountColor);
    char text[48];
    if (count <= 0)
        std::snprintf(text, sizeof text, " Aucun mot cl\xE9 Vastoria");
    else
        std::snprintf(text, sizeof text, "%ld%s", static_cast<long>(count),
                      count == 1 ? " mot cl\xE9 Vastoria" : " mots cl\xE9s Vastoria");
    fKeywordCountText->setText(AString(text));
    fKeywordCount = count;
    if (TheApp* app = gTheAppObject)
        app->fResultCount = count;
    postChange(0);
}

// ---- LR_DVD_FT ----------------------------------------------------------------------------

LR_DVD_FT::LR_DVD_FT()
{
    fTopPositionKey = 1012;
    fSelectionKey = 1013;
    // The index block saves its options in the same left pane state under the first run.
    fOptionKeys = kFullTextOptionKeys;
}

void LR_DVD_FT::attachItems()
{
    LR_DVD::attachItems();
    setTogglePicture(kTitlePicture);
}
