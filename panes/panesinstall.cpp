#include "panes/panesinstall.h"

#include "browser/appmoz.h"
#include "panes/base/CenterPane.h"
#include "panes/base/TextPane.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/doc/DocMozillaPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"
#include "panes/docks/DockRightPane.h"
#include "panes/docks/DockTopPane.h"
#include "panes/folders/DossierPane.h"
#include "panes/lists/LRPane.h"

void APanesInstall()
{
    // The classes register themselves in their units, which this brings into the program.
    for (const AClassInfo* info :
         {APane::staticClassInfo(), VQPane::staticClassInfo(), SearchPane::staticClassInfo(),
          RechPane::staticClassInfo(), TextPane::staticClassInfo(), FindDialog::staticClassInfo(),
          CenterPane::staticClassInfo(), GoAwayPane::staticClassInfo(), CredPane::staticClassInfo(),
          DockLCRPane::staticClassInfo(), DockTopPane::staticClassInfo(), DockLeftPane::staticClassInfo(),
          AppDockRightPane::staticClassInfo(), DockRightPane::staticClassInfo(),
          ADockLeftCmd::staticClassInfo(),
          // The article pane and the browser document container with its views.
          DocJqcfPane::staticClassInfo(), DocMozillaPane::staticClassInfo(),
          AMozillaTargetView::staticClassInfo(), AMozillaProtectedView::staticClassInfo(),
          // The list panes.
          ALayoutPane::staticClassInfo(), AClientPane::staticClassInfo(), ListPane::staticClassInfo(),
          ListEditPane::staticClassInfo(), ListEditFilterPane::staticClassInfo(), LRPane::staticClassInfo(),
          LRExtPane::staticClassInfo(), LRNbResPane::staticClassInfo(),
          // The folders window's dialogs.
          VQDialog::staticClassInfo(), VQGetTextDialog::staticClassInfo()})
        (void)info;
}
