// The table of the product's style sheets, read once at start-up from "vqstyles.xml" with
// the font step of the screen. The file comes from the user's configuration or the
// program's installation, never from whatever folder happens to be current.
#include "app/application/object/app.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "base/files/shownpath.h"
#include "document/model/gstyles.h"

#include <cstdio>
#include <cstring>

namespace {
// A warning with its OK alone.
constexpr int32_t kStylesReplacedBox = 0x30;
} // namespace

void TheApp::loadStyleSheets()
{
    getDataManager();
    const int16_t step = static_cast<int16_t>(getFontAdjustment());
    const APath path = JqStyles::descriptionPath();
    AStyleSheetTable* table = nullptr;
    try {
        auto* read = checkAlloc(new JqStyles(path, step), kAppUnit, 1976);
        table = read;
        // A part of the user's file would leave sheets missing far from it.
        if (read->fCutShort &&
            std::strcmp(path.path().text(), JqStyles::installationPath().path().text()) != 0) {
            table = nullptr;
            delete read;
            AError(kAppUnit, 1979).raise();
        }
    } catch (const AError&) {
        // Whatever the damage (cut short, not XML, a wrong value): the base's own file, else the program's.
        APath installed =
            gInstallSettings ? APath(gInstallSettings->getHdDataPath(), "vqstyles.xml") : APath();
        if (installed.isEmpty() || !installed.exists())
            installed = JqStyles::installationPath();
        if (std::strcmp(path.path().text(), installed.path().text()) == 0 || !installed.exists()) {
            // The installation's own file: the start cannot go on, and says which file.
            formatErrorMessage(
                "Le fichier des styles \xAB %.120s \xBB est endommag\xE9.\nR\xE9installez Vastoria.",
                shownPath(path).text());
            gErrorMessageForPerson = 1;
            throw;
        }
        // The user's copy damaged: the installation's styles serve, and the person is told.
        char text[400];
        std::snprintf(text, sizeof text,
                      "Le fichier des styles \xAB %.120s \xBB est endommag\xE9 : Vastoria reprend les styles "
                      "de son installation.",
                      shownPath(path).text());
        messageBox(text, getAppTitle().text(), kStylesReplacedBox);
        table = checkAlloc(new JqStyles(installed, step), kAppUnit, 1978);
    }
    delete fStyleSheets;
    fStyleSheets = table;
    if (!fStyleSheets)
        assertFailed(kAppUnit, 1977);
}
