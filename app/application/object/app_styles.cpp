// The table of the product's style sheets, read once at start-up from "vqstyles.xml" with
// the font step of the screen. The file comes from the user's configuration or the
// program's installation, never from whatever folder happens to be current.
#include "app/application/object/app.h"
#include "base/errors/berror.h"
#include "document/model/gstyles.h"

void TheApp::loadStyleSheets()
{
    getDataManager();
    const int16_t step = static_cast<int16_t>(getFontAdjustment());
    const APath path = JqStyles::descriptionPath();
    AStyleSheetTable* table = checkAlloc(new JqStyles(path, step), kAppUnit, 1976);
    delete fStyleSheets;
    fStyleSheets = table;
    if (!fStyleSheets)
        assertFailed(kAppUnit, 1977);
}
