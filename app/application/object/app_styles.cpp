// The table of the product's style sheets, read once at start-up from "vqstyles.xml" with
// the font step of the screen. The file comes from the user's configuration or the
// program's installation, never from whatever folder happens to be current.
#include "app/application/object/app.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "base/files/shownpath.h"
#include "document/model/gstyles.h"
#include "framework/xml/xmlfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// A warning with its OK alone.
constexpr int32_t kStylesReplacedBox = 0x30;

// A file cut short leaves sheets missing far from it, the installation's as much as the
// user's: it counts as damaged. So does a file gone, one the system will not give (no right
// to read it) and one that holds no sheet at all (emptied, or a folder in its place): the
// reading's assertion told an internal error, its file error escaped every handler, and
// the table without sheets failed later, in the first pane that wanted one.
JqStyles* readWhole(const APath& path, int16_t step, int32_t line)
{
    JqStyles* read = nullptr;
    if (path.exists()) {
        try {
            read = checkAlloc(new JqStyles(path, step), kAppUnit, line);
        } catch (const XML::FileException&) {
            read = nullptr;
        }
    }
    const bool noSheet = read && std::none_of(read->fSheets.begin(), read->fSheets.end(),
                                              [](const auto& entry) { return entry.second != nullptr; });
    if (!read || read->fCutShort || noSheet) {
        delete read;
        AError(kAppUnit, 1979).raise();
    }
    return read;
}

// The start cannot go on without the installation's styles, and says which file.
[[noreturn]] void refuseDamaged(const APath& path)
{
    formatErrorMessage("Le fichier des styles \xAB %.120s \xBB est endommag\xE9.\nR\xE9installez Vastoria.",
                       shownPath(path).text());
    gErrorMessageForPerson = 1;
    rethrowWithMessage();
}
} // namespace

void TheApp::loadStyleSheets()
{
    getDataManager();
    const int16_t step = static_cast<int16_t>(getFontAdjustment());
    const APath path = JqStyles::descriptionPath();
    AStyleSheetTable* table = nullptr;
    try {
        table = readWhole(path, step, 1976);
    } catch (const AError&) {
        // Whatever the damage (cut short, not XML, a wrong value): the base's own file, else the program's.
        APath installed =
            gInstallSettings ? APath(gInstallSettings->getHdDataPath(), "vqstyles.xml") : APath();
        if (installed.isEmpty() || !installed.exists())
            installed = JqStyles::installationPath();
        if (std::strcmp(path.path().text(), installed.path().text()) == 0 || !installed.exists())
            refuseDamaged(path);
        try {
            table = readWhole(installed, step, 1978);
        } catch (const AError&) {
            refuseDamaged(installed);
        }
        // The user's copy damaged: the installation's styles serve, and the person is told.
        char text[400];
        std::snprintf(text, sizeof text,
                      "Le fichier des styles \xAB %.120s \xBB est endommag\xE9 : Vastoria reprend les styles "
                      "de son installation.",
                      shownPath(path).text());
        messageBox(text, getAppTitle().text(), kStylesReplacedBox);
    }
    delete fStyleSheets;
    fStyleSheets = table;
    if (!fStyleSheets)
        assertFailed(kAppUnit, 1977);
}
