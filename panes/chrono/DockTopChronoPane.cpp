/*
 * Serves the text area at the top of the chronology screen, creating its text object once and
 * giving it an empty model at each refresh. attachToParent() enters the pane into the central
 * dock's slot, and attachItems() makes the text object that refresh() uses without testing it, so
 * the items have to be attached before the first refresh. The pane is active for document type 7,
 * the type ChronoPane also tests for.
 */
#include "panes/chrono/DockTopChronoPane.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/views/gviews.h"
#include "panes/docks/DockLCRPane.h"

namespace {

const char kDockTopChronoPaneUnit[] = "DockTopChronoPane";

constexpr int32_t kTextSheet = 2;
// The text is laid out at once and shows no text cursor.
constexpr uint16_t kTextFlags = 0x0040 | 0x4000;
constexpr int16_t kChronoDocType = 7;

} // namespace

VQ_IMPLEMENT_CLASS(DockTopChronoPane, VQPane, "DockTopChronoPane", 0)

void DockTopChronoPane::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())),
                            kDockTopChronoPaneUnit, __LINE__);
    fLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                          kDockTopChronoPaneUnit, __LINE__);
    fLCRPane->fDockTopChronoPane = this;
}

void DockTopChronoPane::attachItems()
{
    VQPane::attachItems();
    fTextView = checkAlloc(objectCast<ARendererView>(getItem(kTextView)), kDockTopChronoPaneUnit, __LINE__);
    fTextView->setTransparent(true);
    // The application object is checked before it is used to create the text, so a missing one is
    // reported under this unit's name.
    fText = checkAlloc(checkAlloc(gTheAppObject, kDockTopChronoPaneUnit, __LINE__)
                           ->createTextObject(fTextView, nullptr, kTextSheet),
                       kDockTopChronoPaneUnit, __LINE__);
    fText->fSettings |= kTextFlags;
}

void DockTopChronoPane::installActions()
{
    VQPane::installActions();
    addAction(kTextView, this, kTextView, nullptr);
}

int16_t DockTopChronoPane::commandStatus(int16_t command, AActionEvent* value)
{
    return command == kTextView ? 1 : VQPane::commandStatus(command, value);
}

// The text view's command is answered here and changes nothing, so it does not travel on to the
// base class.
ACommand* DockTopChronoPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    return command == kTextView ? gNoChangeCommand : VQPane::doMenuCommand(command, value);
}

bool DockTopChronoPane::isActive()
{
    ADocState* state = getDocState();
    return state && state->fDocType == kChronoDocType;
}

void DockTopChronoPane::refresh()
{
    VQPane::refresh();
    // The model is replaced before prepare(), which then works on the new text and not on the one
    // before.
    fText->setModelFromText("", nullptr);
    fText->prepare();
    postChange(0);
}
