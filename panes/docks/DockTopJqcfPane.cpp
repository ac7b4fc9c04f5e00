/*
 * Fills the title and author lines of a document and runs the pop-down list of the same authors. A
 * refresh turns the authors field into two markups, one shown at once and one handed to
 * APopDownController when the button opens the box. Clicks in the author line and in the box both
 * end in openAuthor, which needs a current state. Controller and box hold plain pointers to each
 * other, so the destructor of each clears the other's pointer. A box hidden from its own side
 * calls the controller's close, which resets fOpen.
 */
#include "panes/docks/DockTopJqcfPane.h"

#include <cstdlib>
#include <utility>

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockheader.h"
#include "panes/docks/dockitems.h"

namespace {

const char kDockTopJqcfPaneUnit[] = "DockTopJqcfPane";
const char kFromInside[] = "from Inside";

constexpr int32_t kListSheet = 3;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr int16_t kArticleDocType = 0;

// The number that leads a link; -1 when it has none (an editorial staff's name, which is
// no entry of the authors' table).
int32_t leadingDigits(const AString& link)
{
    // An empty link ends in the zero byte, which is below '0', and so gives -1 too; "12 x" gives
    // 12 and "x 12" gives -1.
    const char* text = link.text();
    if (!text || *text < '0' || *text > '9')
        return -1;
    return atol32(text);
}

} // namespace

// ---------------------------------------------------------------------------
// The pop-down box

VQ_IMPLEMENT_CLASS(APopDownCluster, APane, "APopDownCluster", 0)

APopDownCluster::~APopDownCluster()
{
    // The controller may still be alive and would otherwise call into a destroyed box; the test
    // leaves alone a controller that has another box.
    if (fController && fController->fCluster == this)
        fController->fCluster = nullptr;
}

void APopDownCluster::attachItems()
{
    APane::attachItems();
    fListView = dockItem<ARendererView>(this, kList, kDockTopJqcfPaneUnit, __LINE__);
    fListView->setTransparent(false);
    ALineList* list = checkAlloc(
        checkAlloc(gTheAppObject, kDockTopJqcfPaneUnit, __LINE__)->createLineList(fListView, 0, kListSheet),
        kDockTopJqcfPaneUnit, __LINE__);
    if (AStyleSheet* sheet = list->fStyleSheet) {
        list->fColors[0] = sheet->getColor(8);
        list->fColors[2] = sheet->getColor(9);
    }
    list->fColors[3] = kWhite;
    list->fMinAscent = 15;
    list->fMinDescent = 5;
    // Makes the list report its changes to update, where a click is recognised.
    fListView->addDependent(this);
}

void APopDownCluster::update(AComponent* source, AChangeSet& codes)
{
    APane::update(source, codes);
    if (isViewHit(source, fListView, codes))
        doMenuCommand(kList, nullptr);
}

void APopDownCluster::detachFromParent()
{
    // The framework must not keep a detached box as its current pop-up.
    if (getPopDown() == this)
        setPopDown(nullptr);
    APane::detachFromParent();
}

void APopDownCluster::installActions()
{
    APane::installActions();
    addAction(kList, this, kList, nullptr);
    addAction(kCloseButton, this, kCloseButton, nullptr);
}

int16_t APopDownCluster::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kList || command == kCloseButton)
        return 1;
    return APane::commandStatus(command, value);
}

ACommand* APopDownCluster::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kList:
        if (fController)
            fController->handleClick(command, value);
        postChange(0);
        return gNoChangeCommand;
    case kCloseButton:
        setVisible(false);
        // When the hide has already told the controller, this second call finds fOpen at 0 and
        // only sets the area's mouse transparency again.
        if (fController)
            fController->close(kFromInside);
        return gNoChangeCommand;
    default:
        return APane::doMenuCommand(command, value);
    }
}

void APopDownCluster::setNativeVisible(bool show)
{
    APane::setNativeVisible(show);
    if (show) {
        // A click outside the box hides it; so does another pop-up shown after it.
        if (getPopDown() != this)
            setPopDown(this);
    } else if (fController) {
        // Without this a box hidden by an outside click would leave fOpen at 1, and the header's
        // button would close instead of open on the next click.
        fController->close(kFromInside);
    }
}

void APopDownCluster::setText(const char* text)
{
    ARenderer* list = viewRenderer(fListView);
    if (!list)
        return;
    auto* feeder = checkAlloc(new ATextFeeder(text ? text : "", "\n\r"), kDockTopJqcfPaneUnit, __LINE__);
    // The local reference keeps the feeder alive until the parse is over, whatever the renderer
    // does with its own.
    ARefCounted::addRef(feeder);
    list->setModelFromParser(feeder, nullptr);
    ARefCounted::release(feeder);
    list->prepare();
}

// ---------------------------------------------------------------------------
// The controller

APopDownController::APopDownController(DockTopJqcfPane* pane, APopDownCluster* cluster)
    : fPane(pane), fCluster(cluster)
{
}

APopDownController::~APopDownController()
{
    // A later hide of the box would otherwise call close on a deleted controller.
    if (fCluster && fCluster->fController == this)
        fCluster->setController(nullptr);
}

void APopDownController::open(AActionEvent*)
{
    if (!fCluster)
        return;
    // A box already open is neither refilled nor announced again; a new fText shows at the next
    // opening.
    if (fOpen == 0) {
        fCluster->setText(fText.text());
        fCluster->setVisible(true);
        stateChanged();
    }
    fOpen = 1;
    // The header's button closes the box again by its own click.
    if (fPane)
        ADisplayComponent::setPopDownOpener(
            objectCast<ADisplayComponent>(fPane->getItem(DockTopJqcfPane::kPopDownButton)));
    if (ADisplayComponent* area = fCluster->getDisplayParent())
        area->setMouseTransparent(false);
}

void APopDownController::close(const char* origin)
{
    if (!fCluster)
        return;
    if (fOpen == 1) {
        // Closed first: hiding the box tells this controller again, from inside.
        fOpen = 0;
        if (!origin)
            fCluster->setVisible(false);
        stateChanged();
    }
    // Also reached when the box was closed already, as from attachItems, where only the
    // transparency below matters.
    fOpen = 0;
    // While the box is closed a click on a bare spot of the document area is not its own.
    if (ADisplayComponent* area = fCluster->getDisplayParent())
        area->setMouseTransparent(true);
}

void APopDownController::handleClick(int16_t, AActionEvent*)
{
    AString link;
    // takeLinkHit runs last, so a hit is taken only when there is a pane to pass it to.
    if (fCluster && fPane && takeLinkHit(fCluster->getView(), &link))
        fPane->openAuthor(link);
}

// ---------------------------------------------------------------------------
// The header

VQ_IMPLEMENT_CLASS(DockTopJqcfPane, VQPane, "DockTopJqcfPane", 0)

DockTopJqcfPane::~DockTopJqcfPane()
{
    delete std::exchange(fPopDown, nullptr);
}

void DockTopJqcfPane::attachToParent()
{
    VQPane::attachToParent();
    const ADockHeaderFrames frames =
        attachDockHeader(this, &DockLCRPane::fDockTopJqcfPane, kDockTopJqcfPaneUnit, __LINE__);
    fMainFrame = frames.mainFrame;
    fDockFrame = frames.dockFrame;
}

void DockTopJqcfPane::attachItems()
{
    VQPane::attachItems();
    fTitleView = attachHeaderView(this, kTitleView, kDockTopJqcfPaneUnit, __LINE__);
    fAuthorsView = attachHeaderView(this, kAuthorsView, kDockTopJqcfPaneUnit, __LINE__);
    // fMainFrame comes from attachToParent, which has to run first.
    auto* dockFrame =
        checkAlloc(dynamic_cast<DockLCRPane*>(fMainFrame->getDockLCRPane()), kDockTopJqcfPaneUnit, __LINE__);
    auto* cluster =
        dockItem<APopDownCluster>(dockFrame, APopDownCluster::kClusterId, kDockTopJqcfPaneUnit, __LINE__);
    fPopDown = checkAlloc(new APopDownController(this, cluster), kDockTopJqcfPaneUnit, __LINE__);
    cluster->setController(fPopDown);
    // fOpen is still 0, so this only makes the document area transparent to the mouse; the box
    // itself is hidden by the next line.
    fPopDown->close(nullptr);
    cluster->setVisible(false);
}

void DockTopJqcfPane::detachFromParent()
{
    delete std::exchange(fPopDown, nullptr);
    // A newer header may have taken the slot; only this pane's own entry is cleared.
    if (fDockFrame && fDockFrame->fDockTopJqcfPane == this)
        fDockFrame->fDockTopJqcfPane = nullptr;
    VQPane::detachFromParent();
}

void DockTopJqcfPane::update(AComponent* source, AChangeSet& codes)
{
    VQPane::update(source, codes);
    if (isViewHit(source, fAuthorsView, codes))
        doMenuCommand(kAuthorsView, nullptr);
}

void DockTopJqcfPane::installActions()
{
    VQPane::installActions();
    for (int16_t command : {kTitleView, kAuthorsView, kPopDownButton})
        addAction(command, this, command, nullptr);
}

int16_t DockTopJqcfPane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kTitleView:
        return 2;
    case kAuthorsView:
    case kPopDownButton:
        return 1;
    default:
        return VQPane::commandStatus(command, value);
    }
}

ACommand* DockTopJqcfPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kTitleView:
        return gNoChangeCommand;
    case kAuthorsView: {
        // Without a state there is no document to come back to: the click is taken, and
        // goes nowhere.
        AString link;
        // The hit is tested before the state, so it is used up even without one; openAuthor would
        // assert there.
        if (takeLinkHit(fAuthorsView, &link) && getAppState())
            openAuthor(link);
        return gNoChangeCommand;
    }
    case kPopDownButton:
        if (fPopDown) {
            if (fPopDown->isOpen()) {
                fPopDown->close(nullptr);
            } else {
                // The rows are handed over just before opening, because open copies the
                // controller's text into the box.
                fPopDown->setText(fPopDownMarkup.text());
                fPopDown->open(value);
            }
        }
        postChange(0);
        return gNoChangeCommand;
    default:
        return VQPane::doMenuCommand(command, value);
    }
}

void DockTopJqcfPane::openAuthor(const AString& link)
{
    AppState* state = getAppState();
    if (!state)
        assertFailed(kDockTopJqcfPaneUnit, __LINE__);
    const int32_t author = leadingDigits(link);
    // 0 is a valid number; -1 from leadingDigits opens no window.
    if (author >= 0)
        fMainFrame->showAuthorWindow(author, state->getDocNo());
}

bool DockTopJqcfPane::isActive()
{
    AppState* state = getAppState();
    ADocState* doc = state ? state->getDocState() : nullptr;
    if (!doc)
        return false;
    // Type 0 is enough for an article; another type needs a document number from 0 up that the
    // application counts as a media document.
    if (doc->fDocType == kArticleDocType)
        return true;
    return state->getDocNo() >= 0 && gTheAppObject && gTheAppObject->isMediaDoc(state->getDocNo());
}

void DockTopJqcfPane::refresh()
{
    VQPane::refresh();
    AppState* state = getAppState();
    const int32_t doc = state ? state->getDocNo() : -1;
    AVQDataManager* manager = gTheAppObject ? gTheAppObject->getDataManager() : nullptr;
    if (doc >= 0 && manager) {
        // Style 3 of the header's sheet.
        showHeaderText(fTitleView, (AString("/3") + manager->getDocTitle(doc)).text());
        // Must come before the author line is shown, since it rebuilds fAuthorsMarkup.
        buildAuthorTexts(manager->getDocAuthor(doc).text());
        showHeaderText(fAuthorsView, fAuthorsMarkup.text());
    } else {
        // The last authors stay: the pop-down still lists them.
        showHeaderText(fTitleView, "");
        showHeaderText(fAuthorsView, "");
    }
    postChange(0);
}

// With the lines "A TAB 12" and "B TAB 7" the author line becomes "///F/4Par {r/E/4A#12}/F/4,
// {r/E/4B#7}" and the pop-down gets the rows "/B/0 A#12" and "/B/0 B#7".
void DockTopJqcfPane::buildAuthorTexts(const char* authors)
{
    const char* text = authors ? authors : "";
    fAuthorsMarkup = *text ? "///F/4Par " : "/4";
    fPopDownMarkup = "";
    ASplitString lines(text, "\n\r", 0, "\n");
    for (int16_t i = 0; i < lines.count(); ++i) {
        ASplitString fields(lines.item(i), '\t', 0, "\n");
        const AString name = fields.item(0);
        // A line without a tab has a name only; its link ends in a bare #.
        const AString number = fields.count() > 1 ? AString(fields.item(1)) : AString("");
        // The comma goes before every author but the first, outside the link's braces.
        if (i > 0)
            fAuthorsMarkup += "/F/4, ";
        fAuthorsMarkup += "{r/E/4" + name + "#" + number + "}";
        fPopDownMarkup += "/B/0 " + name + "#" + number + "\n";
    }
}
