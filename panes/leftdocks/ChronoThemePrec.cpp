/*
 * Shows a tree of themes read from one data field and passes a clicked row's link to the dock. The
 * tree is built at the first refresh or saveState, whichever comes first: a text feeder supplies a
 * tree-liner, which supplies the model that the list displays. fThemeFeeder doubles as the mark
 * that this was done, and detachFromParent clears it so that a later attachment builds afresh.
 */
#include "panes/leftdocks/ChronoThemePrec.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/lines/glines.h"
#include "document/model/goutline.h"
#include "document/model/gparser.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/leftdocks/DockLeftChronoTheme.h"
#include "panes/lists/trees/themetrees.h"
#include "panes/lists/trees/treeliner_feeder.h"

namespace {
const char kChronoThemePrecUnit[] = "ChronoThemePrec";
constexpr int32_t kThemeNoSelection = -2;
constexpr int32_t kListStyleSheet = 3;
constexpr int kRuleColor = 3;
constexpr int32_t kRuleSheetColor = 4;
} // namespace

VQ_IMPLEMENT_CLASS(ChronoThemePrec, ListPane, "ChronoThemePrec", 0)

ChronoThemePrec::ChronoThemePrec()
{
    fTopPositionKey = 1120;
    fSelectionKey = 1121;
}

void ChronoThemePrec::attachToParent()
{
    ListPane::attachToParent();
    fFrame1 = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kChronoThemePrecUnit,
                         __LINE__);
    fDockLCR = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                          kChronoThemePrecUnit, __LINE__);
    fDock = objectCast<DockLeftChronoTheme>(findAncestor(DockLeftChronoTheme::staticClassInfo()));
    if (!fDock)
        assertFailed(kChronoThemePrecUnit, __LINE__);
}

void ChronoThemePrec::attachItems()
{
    ListPane::attachItems();
    fLayoutItem->fFixedLength = kPreferredLength;
}

void ChronoThemePrec::detachFromParent()
{
    // The list view went before with the model, which read the tree-liner.
    fTreeModel = nullptr;
    ListPane::detachFromParent();
    // Gives back the reference taken in buildTree. The feeder was handed to the tree-liner, so its
    // pointer is only cleared here, not deleted.
    if (fTreeLiner)
        ARefCounted::release(fTreeLiner);
    fTreeLiner = nullptr;
    fThemeFeeder = nullptr;
}

void ChronoThemePrec::buildTree()
{
    ARenderer* list = renderer();
    // Callers test fThemeFeeder first; a second build would overwrite fTreeLiner and lose the
    // reference it holds.
    if (fThemeFeeder)
        assertFailed(kChronoThemePrecUnit, __LINE__);
    // Stays empty when the application, its data manager or the data set is absent; the tree is
    // then built from an empty text.
    AString themes;
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    if (JQAccessor* chrono = manager ? manager->getDataSet(kChronoDataSet) : nullptr)
        chrono->getDocField(themes, kThemeColumn, 0, 1);
    fThemeFeeder = checkAlloc(new ATextFeeder(themes.text(), "\n\r"), kChronoThemePrecUnit, __LINE__);
    fTreeLiner = checkAlloc(new AChronoThemeTreeLiner(fThemeFeeder), kChronoThemePrecUnit, __LINE__);
    // The pane's own reference, apart from any use the model makes of the tree-liner; it lasts
    // until detachFromParent.
    ARefCounted::addRef(fTreeLiner);
    fTreeLiner->setLabelStyle(1);
    // Without a list the feeder and tree-liner are kept but fTreeModel stays null.
    if (!list)
        return;
    auto* fragments = checkAlloc(new AMarkFragParser('/'), kChronoThemePrecUnit, __LINE__);
    fragments->setFragmentMaker(checkAlloc(new ATableFragMaker('*'), kChronoThemePrecUnit, __LINE__));
    auto* model = checkAlloc(new AEagerDocModel(new AFeederLiner(fTreeLiner), fragments, nullptr),
                             kChronoThemePrecUnit, __LINE__);
    // Refreshed before the list receives it, so the list never starts on an unfilled model.
    model->refreshAll(0);
    list->setModel(model);
    fTreeModel = model;
    // The rule between the themes takes the list style sheet's colour 4.
    AStyleSheet* sheet =
        app && app->fStyleSheets ? app->fStyleSheets->getStyleSheet(kListStyleSheet) : nullptr;
    // A renderer of another type, or a missing style sheet, leaves the list's colours and insets
    // as they were.
    if (auto* lines = dynamic_cast<ALineList*>(list); lines && sheet) {
        lines->fColors[kRuleColor] = sheet->getColor(kRuleSheetColor);
        lines->fSeparatorInsets[0] = 0;
        lines->fSeparatorInsets[1] = 0;
    }
}

void ChronoThemePrec::refresh()
{
    if (!fThemeFeeder)
        buildTree();
    ARenderer* list = renderer();
    ALeftPaneState* left = getLeftState();
    if (!list || !left)
        return;
    // A new state starts at top 0 with selection -2, and the members are set before saveState so
    // that it runs with the reset place. With neither flag set, the place is left alone and the
    // list is only redrawn.
    if (left->fNew) {
        fTopPosition = 0;
        fSelection = kThemeNoSelection;
        saveState(left);
        list->selectOnly(kThemeNoSelection);
    } else if (left->fHisto) {
        fTopPosition = left->getUserInfo(fTopPositionKey, 0);
        fSelection = left->getUserInfo(fSelectionKey, 0);
        // The lines are rebuilt before one of them is selected and shown. Both numbers go on as
        // stored: top 40 and selection 43 are passed as 40 and 43, not as the offset 3 that
        // ChronoMotsCle gives showPlace.
        if (fTreeModel)
            fTreeModel->refreshAll(0);
        if (TheApp* app = gTheAppObject)
            app->selectAndShowLine(dynamic_cast<ALineLayout*>(list), fTopPosition, fSelection);
    }
    list->invalidate();
}

void ChronoThemePrec::saveState(APaneState* state)
{
    // The dock's tab chosen saves the panes of the tab it shows before it refreshes them: a
    // tree that dock never showed is built first.
    if (!fThemeFeeder)
        buildTree();
    ListPane::saveState(state);
    if (!fTreeModel)
        assertFailed(kChronoThemePrecUnit, __LINE__);
}

void ChronoThemePrec::rowClicked(ARenderer* list)
{
    if (!list || list->hitKind() != 3 || !fDock)
        return;
    const AString link = list->hitLink();
    // An empty link is passed on too, so setStateText alone decides. The events are refreshed
    // last, once the dock has the new text and the history flag is cleared.
    if (!fDock->setStateText(link.text()))
        return;
    if (AppState* state = getAppState())
        state->setHisto(0);
    fDock->refreshEvents();
}
