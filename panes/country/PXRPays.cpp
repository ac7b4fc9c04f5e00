#include "panes/country/PXRPays.h"
#include "panes/country/PXRPays_movie.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "base/errors/apphooks.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "panes/html/roompaths.h"
#include "panes/rows/rowlinks.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/paths.h"
#include "platform/user/user.h"

namespace {

const char kPXRPaysUnit[] = "PXRPays";
const char kTitle[] = "Choix du pays";
const char kMovie[] = "pxr.swf";
const char kDataFile[] = "pxr.xml";
// The name under which the page scheme serves the map's folder.
const char kMapMount[] = "pxr";
// The page's close result as the main frame's wait reads it.
constexpr int16_t kClosed = 2;

// The map's movie as the player reads it. A movie missing, unreadable, cut, zeroed or
// turned over would leave the map undrawn, nothing said.
bool isFlashMovie(const char* path)
{
    std::string linux, bytes;
    return VqLinuxPathOf(path, &linux) && VqReadWholeFile(linux, &bytes) && isFlashMovieBytes(bytes);
}

// The base name of a file name: what comes before its last '.'; false without one.
bool baseName(const AString& name, AString& base)
{
    const char* dot = std::strrchr(name.text(), '.');
    if (!dot)
        return false;
    base = AString(name.text(), static_cast<uint32_t>(dot - name.text()));
    return true;
}

} // namespace

bool isFlashMovieBytes(std::string_view bytes)
{
    if (bytes.size() < 8)
        return false;
    const std::string_view signature = bytes.substr(0, 3);
    if (signature == "CWS" || signature == "ZWS")
        return true;
    uint32_t length = 0;
    for (int i = 7; i >= 4; --i)
        length = length << 8 | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    return signature == "FWS" && bytes.size() >= length;
}

VQ_IMPLEMENT_CLASS(PXRPaysDlg, AWindow, "PXRPaysDlg", 0)
VQ_IMPLEMENT_CLASS(PXRPaysFlashPaneCmd, AMozillaFlashCmd, "PXRPaysFlashPaneCmd", 0)

PXRPaysDlg::~PXRPaysDlg() = default;

void PXRPaysDlg::destroy()
{
    // The view and its listener go with the children: the listener must not keep the
    // dialog past this point.
    if (fListener)
        fListener->fDialog = nullptr;
    fListener = nullptr;
    AWindow::destroy();
}

void PXRPaysDlg::attachToParent()
{
    AWindow::attachToParent();
    fSwfPath = "";
    fPagePath = "";
}

void PXRPaysDlg::attachItems()
{
    AWindow::attachItems();
    fView = checkAlloc(objectCast<AMozillaView>(getItem(kView)), kPXRPaysUnit, 135);
    fListener = checkAlloc(new PXRPaysListener(this), kPXRPaysUnit, 139);
    fView->addEventListener(fListener, "AllEvent");
    fView->addDependent(this);
}

void PXRPaysDlg::detachFromParent()
{
    AWindow::detachFromParent();
}

void PXRPaysDlg::installActions()
{
    AWindow::installActions();
    addAction(kView, this, kView, nullptr);
    addAction(kCancelButton, this, kCancelButton, nullptr);
}

int16_t PXRPaysDlg::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kCancelButton || command == kView)
        return 1;
    return AWindow::commandStatus(command, value);
}

ACommand* PXRPaysDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kCancelButton) {
        closeCommand();
        return gNoChangeCommand;
    }
    if (command == kView)
        return gNoChangeCommand;
    return AWindow::doMenuCommand(command, value);
}

ACommand* PXRPaysDlg::closeCommand()
{
    return close();
}

ACommand* PXRPaysDlg::close()
{
    ACommand* command = AWindow::close();
    removePageFiles();
    if (gApp)
        gApp->fModalResult = kClosed;
    return command;
}

ACommand* PXRPaysDlg::handleKeyEvent(AKeyEvent& event)
{
    if (event.fDown != 0 && event.fKey == VK_ESCAPE)
        return doMenuCommand(kCancelButton, nullptr);
    return AWindow::handleKeyEvent(event);
}

void PXRPaysDlg::loadPage()
{
    // The map lies in the rooms' folder, which a damaged file of theirs does not hide;
    // without the rooms' data set there is no map: the view stays empty until closed.
    const APath baseFile = roomsBaseFile();
    if (baseFile.isEmpty())
        return;
    const APath folder(baseFile.parent(0, nullptr), "PXR");
    AString dataName;
    if (gDocBase)
        gDocBase->lookupUserString(dataName, "PXR_CHX_PAYS");

    fSwfPath = APath(folder, kMovie).path();
    // A damaged movie is named once, and the view stays empty until closed.
    if (!isFlashMovie(fSwfPath.text())) {
        tellDamagedDataFile(fSwfPath.text());
        return;
    }
    // The page is served to the engine, which lets it fetch no local file: the player
    // fetches the movie from the page's own origin, so its folder is served too.
    VqPageSchemeMount(kMapMount, folder.path().text());
    const AString movieUrl = TheApp::makeFileUrl(fSwfPath.text());
    fPagePath = TheApp::makeFlashMediaPage("HTMLPXRFLASH", movieUrl.text(), kTitle, "play()", "", 0, 0, 1,
                                           "#000000", "", "", "");
    // A page the disk refused (told as it was refused): no map.
    if (fPagePath.length() == 0)
        return;

    // The data file is named by the base: only a plain name of the movie's folder is copied.
    if (isPlainFileName(dataName.text())) {
        TheApp::copyMediaToTemp(folder, dataName.text());
        const APath source(folder, dataName.text());
        const APath pageFolder = APath(fPagePath.text()).parent(0, nullptr);
        if (source.exists() && source.copyTo(APath(pageFolder, dataName.text())) == 0)
            fDataFile = dataName;
    }

    fView->loadUrl(TheApp::makeFileUrl(fPagePath.text()));
    fView->setObserving(1);
    postChange(0);
}

bool PXRPaysDlg::isOwnNotification(const AMozillaView* sender, const char* origin) const
{
    if (!fView || sender != fView || fPagePath.length() == 0)
        return false;
    // The engine loads a page of a served folder through the page scheme, any other as a
    // local file: the page's origin is that of the address the engine loads.
    const AString fileUrl = TheApp::makeFileUrl(fPagePath.text());
    const std::string served = VqPageSchemeUrlOf(fileUrl.text());
    if (served.empty())
        return origin && urlOrigin(origin) == "file://";
    const std::string pageOrigin = urlOrigin(served.c_str());
    return origin && !pageOrigin.empty() && pageOrigin == origin;
}

void PXRPaysDlg::chooseCountry(const ALink& link)
{
    if (link.getKind() != kCountryLink)
        return;
    const int32_t number = leadingDigits(link.getTarget().text());
    if (fResult)
        *fResult = AString(static_cast<long>(number), "%ld");
    close();
}

void PXRPaysDlg::removePageFiles()
{
    if (fPagePath.length() == 0)
        return;
    const APath page(fPagePath.text());
    if (page.exists()) {
        const APath folder = page.parent(0, nullptr);
        page.remove(0);
        // The copies made beside the page: the data file and what shares its base name.
        AString base;
        for (const AString& name : {AString(kDataFile), fDataFile}) {
            if (name.length() == 0)
                continue;
            const APath copy(folder, name.text());
            if (copy.exists())
                copy.remove(0);
        }
        if (baseName(fDataFile, base)) {
            const AString upperBase = base.toUpper();
            ADirIterator entries(folder);
            for (entries.first(); entries.isValid(); entries.next()) {
                AString entryBase;
                const APath entry = entries.current();
                if (!entries.isDirectory() && baseName(entry.name(), entryBase) &&
                    entryBase.toUpper() == upperBase)
                    entry.remove(0);
            }
        }
    }
    fPagePath = "";
}

void PXRPaysDlg::choose(Frame1* frame, AString& result)
{
    if (!gApp || !frame)
        return;
    auto* dialog = checkAlloc(objectCast<PXRPaysDlg>(loadComponent(frame, "PXRPays", 0)), kFrame1Unit, 3703);
    // The wait below deletes the dialog whichever way it closes.
    dialog->setDeleteOnClose(false);
    dialog->center(true, nullptr);
    dialog->setResultText(&result);
    try {
        // A page that cannot be built (its template missing) ends the reader after its box:
        // the dialog goes first, then the assertion is reported as it was raised.
        AErrorsThrough toHere(
            [](const AError& error) { return dynamic_cast<const AAssertError*>(&error) != nullptr; });
        dialog->loadPage();
    } catch (const AAssertError& error) {
        dialog->setResultText(nullptr);
        deleteObject(dialog);
        throwAssertError(error);
    }
    dialog->show();
    gApp->fModalResult = 0;
    gApp->runModalWait();
    dialog->setResultText(nullptr);
    dialog->removePageFiles();
    deleteObject(dialog);
}

int16_t PXRPaysListener::handleEvent(AMozillaView* view, AMozillaEvent* event)
{
    if (event->fName == "UpdateTitle")
        return 1;
    if (event->fName != "Observe")
        return 0;
    auto* observe = objectCast<AMozillaObserveEvent>(event);
    if (!fDialog || !view || !view->isVisible() || !observe)
        return 0;
    // A notification counts only from the dialog's own page in its own view.
    if (!fDialog->isOwnNotification(observe->fSender, observe->fOrigin.text()))
        return 0;
    auto* command = checkAlloc(new PXRPaysFlashPaneCmd(fDialog, observe->fData, this), kPXRPaysUnit, 86);
    AComponent::doCommand(initObject(command));
    return 1;
}

void PXRPaysFlashPaneCmd::doIt()
{
    const ALink link = ALink::fromText(fCommandText.text());
    if (TheApp* app = gTheAppObject)
        app->setCurrentStateText(link.getPart2().text());
    auto* listener = static_cast<PXRPaysListener*>(fContext);
    if (link.getTarget().length() > 0 && link.getKind() == PXRPaysDlg::kCountryLink && listener &&
        listener->fDialog)
        listener->fDialog->chooseCountry(link);
    AMozillaFlashCmd::doIt();
}
