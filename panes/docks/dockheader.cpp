/*
 * Wires one-line header panes into the dock. attachDockHeader finds the two enclosing frames and
 * stores the pane in the dock frame's directory; attachHeaderView gives an item its text object
 * and makes the pane depend on it, so that a click comes back as a change isViewHit can recognise.
 * ADockTopHeaderPane builds on both and asks virtual methods for the directory entry, the display
 * kind and the unit name.
 */
#include "panes/docks/dockheader.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/views/gviews.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockitems.h"

namespace {

constexpr int32_t kHeaderSheet = 2;
// Laid out at once, no text cursor.
constexpr uint16_t kHeaderFlags = 0x0040 | 0x4000;

} // namespace

ADockHeaderFrames attachDockHeader(VQPane* pane, ADockEntry entry, const char* unit, int32_t line)
{
    ADockHeaderFrames frames;
    frames.mainFrame =
        checkAlloc(objectCast<Frame1>(pane->findAncestor(Frame1::staticClassInfo())), unit, line);
    frames.dockFrame =
        checkAlloc(objectCast<DockLCRPane>(pane->findAncestor(DockLCRPane::staticClassInfo())), unit, line);
    // A null entry, the base class's own answer, gets the frames without entering the pane
    // anywhere.
    if (entry)
        frames.dockFrame->*entry = pane;
    return frames;
}

ARendererView* attachHeaderView(AItemCluster* cluster, int16_t id, const char* unit, int32_t line)
{
    auto* view = dockItem<ARendererView>(cluster, id, unit, line);
    view->setTransparent(true);
    AAppTextObject* text = checkAlloc(
        checkAlloc(gTheAppObject, unit, line)->createTextObject(view, nullptr, kHeaderSheet), unit, line);
    text->fSettings |= kHeaderFlags;
    view->addDependent(cluster);
    return view;
}

void showHeaderText(ARendererView* view, const char* markup)
{
    if (ARenderer* renderer = viewRenderer(view)) {
        // A null markup empties the header.
        renderer->setModelFromText(markup ? markup : "", nullptr);
        renderer->prepare();
    }
}

bool isViewHit(AComponent* source, ARendererView* view, AChangeSet& codes)
{
    return view && source == view && hasChangeCode(codes, kHitChange);
}

VQ_IMPLEMENT_CLASS(ADockTopHeaderPane, VQPane, "ADockTopHeaderPane", 0)

void ADockTopHeaderPane::attachToParent()
{
    VQPane::attachToParent();
    const ADockHeaderFrames frames = attachDockHeader(this, dockEntry(), unitName(), __LINE__);
    fMainFrame = frames.mainFrame;
    fDockFrame = frames.dockFrame;
}

void ADockTopHeaderPane::attachItems()
{
    VQPane::attachItems();
    fTitleView = attachHeaderView(this, kTitleView, unitName(), __LINE__);
}

void ADockTopHeaderPane::detachFromParent()
{
    // The entry is cleared only while it still names this pane, so a pane entered there since
    // keeps its place.
    if (fDockFrame && dockEntry() && fDockFrame->*dockEntry() == this)
        fDockFrame->*dockEntry() = nullptr;
    VQPane::detachFromParent();
}

void ADockTopHeaderPane::installActions()
{
    VQPane::installActions();
    addAction(kTitleView, this, kTitleView, nullptr);
}

int16_t ADockTopHeaderPane::commandStatus(int16_t command, AActionEvent* value)
{
    // The title command is answered here, so that doMenuCommand() below can swallow the click.
    return command == kTitleView ? 1 : VQPane::commandStatus(command, value);
}

// A click on the header does nothing.
ACommand* ADockTopHeaderPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    return command == kTitleView ? gNoChangeCommand : VQPane::doMenuCommand(command, value);
}

bool ADockTopHeaderPane::isActive()
{
    // Without a document state the header is inactive.
    ADocState* state = getDocState();
    return state && state->fDocType == docType();
}
