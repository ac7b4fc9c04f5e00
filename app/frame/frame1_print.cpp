// The main frame's print and export: the profiles (one file each, in the network user's
// folder on a network installation, else in the default folder of settings files) that
// carry what the document offers to the dialogs, the print and export commands on the
// targets the panes registered, and the result list's export.
#include "app/frame/frame1.h"

#include <cstdio>

#include "app/data/records/appdataVQ.h"
#include "app/data/windows/appclassVQ_print.h"
#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "app/install/installsettings.h"
#include "app/notes/Postit.h"
#include "base/errors/berror.h"
#include "document/export/gexport.h"
#include "document/model/gmodel.h"
#include "document/tables/jqtab.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/ffilebox.h"
#include "framework/files/fresourc.h"
#include "framework/printing/fprinting.h"

namespace {

template <class Profile> Profile* makeProfile(const char* fileName, int32_t line)
{
    if (gInstallSettings && gInstallSettings->fIsNetwork)
        return checkAlloc(new Profile(gInstallSettings->getNetworkUserFolder(), fileName), kFrame1Unit, line);
    return checkAlloc(new Profile(fileName), kFrame1Unit, line);
}

// The RTF writer leaves out paragraph marks while this lives: a list written row after row,
// and every later export written whole again, also after a write that throws.
class AResultListExportFlag
{
public:
    AResultListExportFlag() { gResultListExport = 1; }
    ~AResultListExportFlag() { gResultListExport = 0; }
    AResultListExportFlag(const AResultListExportFlag&) = delete;
    AResultListExportFlag& operator=(const AResultListExportFlag&) = delete;
};

} // namespace

APrintProfile* Frame1::getPrintProfile()
{
    if (!fPrintProfile)
        fPrintProfile = makeProfile<APrintProfile>("print.prf", 2010);
    return fPrintProfile;
}

AExportProfile* Frame1::getExportProfile()
{
    if (!fExportProfile)
        fExportProfile = makeProfile<AExportProfile>("export.prf", 2020);
    return fExportProfile;
}

APrintProfile* Frame1::findPrintProfile(ADisplayComponent*)
{
    return getPrintProfile();
}

// ---- print and export commands ------------------------------------------------------------

namespace {

// The view of a target whose layer holds a renderer with a document; null otherwise.
ARendererView* documentView(AComponent* component)
{
    auto* view = objectCast<ARendererView>(component);
    if (!view || !view->getRendererLayer())
        return nullptr;
    ARenderer* renderer = view->getRendererLayer()->getRenderer();
    return renderer && renderer->model() ? view : nullptr;
}

// The movie's print dialog over the whole frame, showing the movie's print page.
void openFlashPrint(Frame1* frame, AComponent* movie, const AString& url, int16_t value)
{
    AComponent* loaded = loadComponent(movie, "ImpFlash", 0);
    auto* dialog = checkAlloc(dynamic_cast<AMediaPreview*>(loaded), kFrame1Unit, 2100);
    auto* window = checkAlloc(objectCast<AWindow>(loaded), kFrame1Unit, 2101);
    dialog->setMovie(url.text(), value);
    window->setFrame(frame->getBoundsInWindow(), false);
    window->show();
    dialog->buildPreview();
}

} // namespace

Frame1::DocumentOffer Frame1::documentOffer()
{
    DocumentOffer offer;
    APostitStore* store = postitStore();
    AppState* state = getAppState();
    if (store && state) {
        ADocState* doc = getDocState();
        const int16_t kind = doc && doc->fDocType == 9 ? 2 : 0;
        offer.note = store->hasNote(state->getDocNo(), kind) ? 1 : 0;
    }
    ADocRecord record;
    offer.summary = getCurrentDocRecord(record).fRoomFlags.has(9);
    return offer;
}

ACommand* Frame1::print(int16_t kind)
{
    if (AComponent* target = getPrintTarget())
        return printComponent(kind, target);
    // A movie prints through its own page, whatever was asked.
    if (AComponent* movie = getFlashPrintSource()) {
        if (AResource(RT_TEMPLATE, "ImpFlash").exists())
            openFlashPrint(this, movie, fFlashPrintMovie, fFlashPrintValue);
        return gNoChangeCommand;
    }
    if (AComponent* page = getWebPagePrintSource()) {
        auto* dialog = checkAlloc(objectCast<AWindow>(loadComponent(page, "ImpNet", 0)), kFrame1Unit, 2110);
        dialog->center(true, objectCast<ADisplayComponent>(page));
        dialog->show();
    }
    return gNoChangeCommand;
}

AComponent* Frame1::getWebPagePrintSource()
{
    AComponent* page = getAltExportTarget();
    return page && AResource(RT_TEMPLATE, "ImpNet").exists() ? page : nullptr;
}

ACommand* Frame1::printComponent(int16_t kind, AComponent* component)
{
    ARendererView* view = documentView(component);
    if (!view)
        return gNoChangeCommand;
    const DocumentOffer offer = documentOffer();
    APrintProfile* profile = getPrintProfile();
    profile->set(1, view->canCopy() ? 1 : 0);
    profile->set(2, offer.summary);
    profile->set(3, offer.note);
    // The printed pages carry the document's title, underlined, over the parts the
    // choices ask for.
    auto* pages = checkAlloc(new AHistoryListRenderer(), kFrame1Unit, 2120);
    pages->setSettings(profile);
    view->getRendererLayer()->setRenderItem(pages);
    AppState* state = getAppState();
    const AString title =
        state && gProductDataManager ? gProductDataManager->getDocTitle(state->getDocNo()) : AString();
    pages->setText((AString("/|") + title).text(), view, appServices().getStyleSheet(2),
                   checkAlloc(new ATableFragMaker('#'), kFrame1Unit, 2121));
    pages->fMargins = ARect(0, 30, 0, 30);
    switch (kind) {
    case 0:
        return view->doPrint();
    case 1:
        return view->doPrintPreview();
    case 2:
        return view->doPrintOptions();
    default:
        return gNoChangeCommand;
    }
}

ACommand* Frame1::exportDocument()
{
    if (AComponent* target = getExportTarget())
        return openExportDialog(target);
    // A web page saves itself: its "save as" command, with its own save dialog.
    constexpr int16_t kPageSaveAs = 12;
    if (AComponent* page = getAltExportTarget())
        return page->doMenuCommand(kPageSaveAs, nullptr);
    return gNoChangeCommand;
}

ACommand* Frame1::openExportDialog(AComponent* component)
{
    ARendererView* view = documentView(component);
    if (!view || isPrintJobRunning())
        return gNoChangeCommand;
    const DocumentOffer offer = documentOffer();
    AExportProfile* profile = getExportProfile();
    profile->set(1, view->canCopy() ? 1 : 0);
    profile->set(2, offer.summary);
    if (offer.summary == 0)
        profile->set(6, 0);
    profile->set(3, offer.note);
    if (offer.note == 0)
        profile->set(7, 0);
    // Without the printing layer there is no dialog to build.
    if (!gPrintServices || !AResource(RT_TEMPLATE, "Export").exists())
        return gNoChangeCommand;
    AWindow* dialog = checkAlloc(objectCast<AWindow>(loadComponent(this, "Export", 0)), kFrame1Unit, 2130);
    if (!gPrintServices->setUpExportDialog(dialog, view, profile))
        checkAlloc(static_cast<AWindow*>(nullptr), kFrame1Unit, 2131);
    dialog->postChange(0);
    dialog->bringToFront();
    dialog->center(true, nullptr);
    dialog->show();
    return gNoChangeCommand;
}

ACommand* Frame1::exportResultList()
{
    ARendererView* list = documentView(getResultList());
    if (!list || isPrintJobRunning())
        return gNoChangeCommand;
    AExportProfile* profile = getExportProfile();
    const AFileFilter filter(AString("*.rtf"), "Fichier RTF");
    APath folder = profile->getFolder();
    if (folder.isEmpty())
        folder = APersonalFolder();
    ASaveFileBox box(APath(folder, "resultats.rtf"), filter, "Enregistrer sous");
    if (!box.isConfirmed())
        return gNoChangeCommand;
    const APath chosen = box.getPath();
    APath written(chosen);
    written.setExtension("rtf", 0);
    if (!box.mayReplace(written, this))
        return gNoChangeCommand;
    AMeasureDisplayLock lock(this);
    const APath chosenFolder = chosen.parent(1, nullptr);
    const AResultListExportFlag exporting;
    const AString caption = gApp ? gApp->getAppTitle() : AString();
    ADocModel* rows = list->getRendererLayer()->getRenderer()->model();
    // Every export tells the reader how far it goes, whatever the length of the list.
    char limit[96];
    std::snprintf(limit, sizeof limit, "L'export sera limit\xE9 aux %ld premi\xE8res lignes.",
                  static_cast<long>(fMaxExportList));
    messageBox(limit, caption.text(), MB_ICONINFORMATION | MB_OK);
    rows->setSelectionRange(ARange{0, fMaxExportList}, 0);
    const int16_t saved = list->saveRtf(chosen, 0);
    if (saved != ARendererView::kSaveWritten) {
        const AString text = ARendererView::saveFailureText(saved, chosen);
        messageBox(text.text(), caption.text(), MB_ICONEXCLAMATION | MB_OK);
    }
    if (chosenFolder != folder)
        profile->setFolder(chosenFolder);
    return gNoChangeCommand;
}
