/*
 * Lists the sections of the article on screen, leaving the real work to the article pane.
 * setDocument prepares the line list and passes its view to loadSummary; a click passes the
 * section number back through jumpToSection. articlePane reaches that pane through the frame kept
 * by attachToParent and may return null, which both callers check.
 */
#include "panes/rows/LR_Sommaire.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/rows/rowlinks.h"

namespace {
const char kLRSommaireUnit[] = "LR_Sommaire";
constexpr int16_t kSummaryArticles = 1;
constexpr int16_t kSummaryHitLink = 3;
} // namespace

VQ_IMPLEMENT_CLASS(LR_Sommaire, LRExtPane, "LR_Sommaire", 0)

LR_Sommaire::LR_Sommaire()
{
    fTopPositionKey = 2070;
    fSelectionKey = 2071;
}

void LR_Sommaire::attachToParent()
{
    VQPane::attachToParent();
    fFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRSommaireUnit, __LINE__);
}

// Looked up on each call, so no pointer to the article is held between calls.
DocJqcfPane* LR_Sommaire::articlePane() const
{
    auto* dock = fFrame ? dynamic_cast<DockLCRPane*>(fFrame->getDockLCRPane()) : nullptr;
    return dock ? objectCast<DocJqcfPane>(dock->fDocJqcfPane) : nullptr;
}

void LR_Sommaire::setDocument(int32_t doc)
{
    AppState* state = getAppState();
    TheApp* app = checkAlloc(gTheAppObject, kLRSommaireUnit, __LINE__);
    if (AVQDataManager* manager = app->getDataManager())
        manager->getDataSet(kSummaryArticles);
    // Done before doc is tested, so an empty summary also starts from a new list.
    app->createLineList2(fListView, 0, kSummarySheet);
    DocJqcfPane* article = articlePane();
    if (doc < 0) {
        if (ARenderer* list = renderer())
            list->setModelFromLineText("", nullptr);
        // The article is called here too, with a null view in place of the list.
        if (article)
            article->loadSummary(0, nullptr);
        return;
    }
    if (!article)
        return;
    fListView->addDependent(article);
    int16_t mode = 0;
    if (state) {
        // One shot: the next summary of the same state starts at its first heading.
        mode = static_cast<int16_t>(state->getUserInfo(kPositionedInfo));
        // Cleared only after the read; the other way round mode would be 0 each time.
        state->setUserInfo(kPositionedInfo, 0);
    }
    article->loadSummary(mode, fListView);
}

void LR_Sommaire::rowClicked(ARenderer* list)
{
    if (!list || list->hitKind() != kSummaryHitLink)
        return;
    DocJqcfPane* article = articlePane();
    if (!article)
        return;
    article->jumpToSection(leadingDigits(list->hitLink().text()));
}

void LR_Sommaire::refresh()
{
    ARenderer* list = renderer();
    // Redraws the existing rows without calling the base refresh; setDocument is what loads them.
    if (list && list->model())
        list->invalidate();
    setTogglePicture(kHeaderPicture);
}
