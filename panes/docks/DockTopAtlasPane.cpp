/*
 * Refreshes the header line above an atlas map by looking up the current state's document title in
 * the data manager and showing it in the title view.
 */
#include "panes/docks/DockTopAtlasPane.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockheader.h"

VQ_IMPLEMENT_CLASS(DockTopAtlasPane, ADockTopHeaderPane, "DockTopAtlasPane", 0)

void DockTopAtlasPane::refresh()
{
    VQPane::refresh();
    AppState* state = getAppState();
    AVQDataManager* manager = gTheAppObject ? gTheAppObject->getDataManager() : nullptr;
    // Style 3 of the header's sheet; a map without a number has no title.
    AString text("/3");
    // Without a state or a data manager the text stays at the bare style prefix.
    if (state && manager)
        text += manager->getDocTitle(state->getDocNo());
    showHeaderText(fTitleView, text.text());
    postChange(0);
}
