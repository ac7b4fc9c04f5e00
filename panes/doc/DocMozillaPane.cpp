#include "panes/doc/DocMozillaPane.h"

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/components/fitems.h"
#include "panes/docks/DockLCRPane.h"

namespace {
const char kDocMozillaPaneUnit[] = "DocMozillaPane";
} // namespace

VQ_IMPLEMENT_CLASS(DocMozillaPane, VQPane, "DocMozillaPane", 0)

void DocMozillaPane::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kDocMozillaPaneUnit,
                            __LINE__);
    fMainFrame->fDocPanes[2] = this;
    fDockLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                              kDocMozillaPaneUnit, __LINE__);
}

void DocMozillaPane::attachItems()
{
    VQPane::attachItems();
    // The container takes no click of its own, nor do the items that wrap it up to its
    // holder: in use with none of its panes shown (a country-statistics entry's state), it
    // lies over the pane beneath, whose text and menus the reader still reaches.
    for (AComponent* c = this; c; c = c->getParent()) {
        auto* shown = objectCast<ADisplayComponent>(c);
        if (!shown)
            break;
        shown->setMouseTransparent(true);
        if (objectCast<AStaticItem>(c))
            break;
    }
    fHtmlNetHolder =
        checkAlloc(objectCast<AStaticItem>(getItem(kHtmlNetHolder)), kDocMozillaPaneUnit, __LINE__);
    fFlashHolder = checkAlloc(objectCast<AStaticItem>(getItem(kFlashHolder)), kDocMozillaPaneUnit, __LINE__);
}

void DocMozillaPane::detachFromParent()
{
    if (fMainFrame && fMainFrame->fDocPanes[2] == this)
        fMainFrame->fDocPanes[2] = nullptr;
    VQPane::detachFromParent();
}

bool DocMozillaPane::isActive()
{
    AppState* state = getAppState();
    ADocState* docState = getDocState();
    if (!state || !docState || docState->fDocType == 0)
        return false;
    // A media document is the article pane's, whatever its kind.
    return !(state->fDocNo >= 0 && gTheAppObject && gTheAppObject->isMediaDoc(state->fDocNo) != 0);
}

void DocMozillaPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    AChildPaneList panes(this);
    AChildPaneList::Iterator it(panes);
    while (VQPane* child = it.next())
        child->setVisible(visible);
}

void DocMozillaPane::refresh()
{
    ADocState* docState = getDocState();
    VQPane::refresh();
    // The panes inside saw the flags as the navigation left them; they are spent now.
    if (docState) {
        docState->fClone = 0;
        docState->fHisto = 0;
        docState->fNew = 0;
    }
}
