/*
 * Keeps a text renderer on the title view in step with the entry number of the application state.
 * attachToParent registers the pane with the DockLCRPane above it, attachItems creates the
 * renderer, and refresh fetches the title from the data manager and hands it over as the new
 * model. No pointer to the renderer is kept here: textObject looks it up through the view's layer
 * on every call.
 */
#include "panes/stats/DockTopPxrPane.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/views/gviews.h"
#include "panes/docks/DockLCRPane.h"

namespace {

const char kDockTopPxrPaneUnit[] = "DockTopPxrPane";

constexpr int32_t kTitleSheet = 2;
// The title is laid out at once and shows no text cursor.
constexpr uint16_t kTitleFlags = 0x0040 | 0x4000;
constexpr int16_t kPxrDocType = 9;

} // namespace

VQ_IMPLEMENT_CLASS(DockTopPxrPane, VQPane, "DockTopPxrPane", 0)

void DockTopPxrPane::attachToParent()
{
    VQPane::attachToParent();
    checkAlloc(fFrame, kDockTopPxrPaneUnit, __LINE__);
    fCenterPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                             kDockTopPxrPaneUnit, __LINE__);
    fCenterPane->fDockTopPxrPane = this;
}

void DockTopPxrPane::attachItems()
{
    VQPane::attachItems();
    fTitleView = checkAlloc(objectCast<ARendererView>(getItem(kTitleView)), kDockTopPxrPaneUnit, __LINE__);
    fTitleView->setActive(true);
    AAppTextObject* text = checkAlloc(checkAlloc(gTheAppObject, kDockTopPxrPaneUnit, __LINE__)
                                          ->createTextObject(fTitleView, nullptr, kTitleSheet),
                                      kDockTopPxrPaneUnit, __LINE__);
    // Or-ed in, so that the settings createTextObject made stay as they are.
    text->fSettings |= kTitleFlags;
}

void DockTopPxrPane::installActions()
{
    VQPane::installActions();
    // The item number doubles as the command number, which is what the two command methods below
    // test for.
    addAction(kTitleView, this, kTitleView, nullptr);
}

int16_t DockTopPxrPane::commandStatus(int16_t command, AActionEvent* value)
{
    // A click in the title does nothing.
    return command == kTitleView ? 2 : VQPane::commandStatus(command, value);
}

ACommand* DockTopPxrPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    return command == kTitleView ? gNoChangeCommand : VQPane::doMenuCommand(command, value);
}

bool DockTopPxrPane::isActive()
{
    ADocState* state = getDocState();
    return state && state->fDocType == kPxrDocType;
}

AAppTextObject* DockTopPxrPane::textObject() const
{
    // Null until attachItems has run, or when the layer holds another kind of renderer; refresh
    // then skips the text.
    ARendererLayer* layer = fTitleView ? fTitleView->getRendererLayer() : nullptr;
    return layer ? dynamic_cast<AAppTextObject*>(layer->getRenderer()) : nullptr;
}

void DockTopPxrPane::refresh()
{
    VQPane::refresh();
    AppState* state = getAppState();
    // Entry numbers start at 0. A negative one leaves the title empty, and the empty text still
    // goes to the renderer, so the title of the entry before does not linger.
    const int32_t entry = state ? state->getDocNo() : -1;
    AString title;
    if (entry >= 0 && gTheAppObject && gTheAppObject->getDataManager()) {
        // Style 3 of the title's sheet.
        title = "/3";
        // A title "Population" becomes "/3Population".
        title += gTheAppObject->getDataManager()->getPxrTitle(entry);
    }
    if (AAppTextObject* text = textObject()) {
        text->setModelFromText(title.text(), nullptr);
        text->prepare();
    }
    postChange(0);
}
