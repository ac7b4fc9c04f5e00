// The theme label tables and the atlas link, made from the description through the
// service that the panes' owner installs.
#include "app/application/shared/app_shared_panes.h"
#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"

namespace {

// Data set 1 ("GLB"): its column of the theme titles.
constexpr int16_t kThemes = 1;
constexpr int16_t kThemeTitles = 4;
// A warning with its OK alone.
constexpr int32_t kAtlasUnavailableBox = 0x30;

APanesService* gPanesService = nullptr;

} // namespace

APanesService* panesService()
{
    return gPanesService;
}

void setPanesService(APanesService* service)
{
    gPanesService = service;
}

AString TheApp::themeTitleLines()
{
    JQAccessor* themes = getDataManager()->getDataSet(kThemes);
    AString lines;
    if (!themes)
        return lines;
    // Counted in 32 bits: a column of more than 32767 titles is read whole.
    const int32_t count = themes->getDocCount(kThemeTitles);
    for (int32_t entry = 0; entry < count; ++entry) {
        AString field;
        themes->getDocField(field, kThemeTitles, entry, 0);
        lines += field;
        lines += "\n";
    }
    return lines;
}

void TheApp::makeThemeLabels()
{
    // Without the panes nothing reads the labels: the titles are not read either.
    if (!gPanesService)
        return;
    AString lines = themeTitleLines();
    fThemeLabels = checkAlloc(gPanesService->makeThemeLabels(lines), kAppUnit, 1240);
    fThemeHeadingLabels = checkAlloc(gPanesService->makeThemeHeadingLabels(), kAppUnit, 1244);
}

void TheApp::createAtlasLink()
{
    APath program(gInstallSettings->getAtlasPath().text(), false);
    if (program.isEmpty() || !program.exists() || !gPanesService)
        return;
    AString title;
    AString windowClass;
    if (gDocBase) {
        gDocBase->lookupUserString(title, "ATLAS3D_WINDOWNAME");
        gDocBase->lookupUserString(windowClass, "ATLAS3D_WINDOWCLASS");
    }
    try {
        fAtlasLink =
            checkAlloc(gPanesService->makeAtlasLink(program.path(), title, windowClass), kAppUnit, 1252);
    } catch (const AError& thrown) {
        // A damaged file of the atlas's links sets the atlas aside, told; the rest starts.
        if (!AJQError::sActive || !hasMessageForPerson(thrown))
            throw;
        fAtlasLink = nullptr;
        const AString text = AString("L'atlas en 3D n'est pas disponible.\n") + errorMessage;
        messageBox(text.text(), getAppTitle().text(), kAtlasUnavailableBox);
    }
}

void TheApp::deletePanesObjects()
{
    if (gPanesService) {
        if (fThemeLabels)
            gPanesService->deleteThemeLabels(fThemeLabels);
        if (fThemeHeadingLabels)
            gPanesService->deleteThemeHeadingLabels(fThemeHeadingLabels);
    }
    fThemeLabels = nullptr;
    fThemeHeadingLabels = nullptr;
}

void TheApp::deleteAtlasLink()
{
    if (fAtlasLink && gPanesService)
        gPanesService->deleteAtlasLink(fAtlasLink);
    fAtlasLink = nullptr;
}
