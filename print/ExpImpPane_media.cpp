// The product's print dialogs of a medium: the shared base and the image's dialog.
#include "print/ExpImpPane.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghotspot.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fdraw_picture.h"

VQ_IMPLEMENT_CLASS(AVQMediaPreviewDlg, AWindow, "AVQMediaPreviewDlg", 0)
VQ_IMPLEMENT_CLASS(AVQJpegPreviewDlg, AVQMediaPreviewDlg, "AVQJpegPreviewDlg", 0)

namespace {

// Must equal AVQTextOptions::kWithLegend, the key under which the print options dialog stores the
// choice.
constexpr int32_t kMediaWithLegend = 10;

// The media print choice: 0, the medium alone, when there is no profile.
int32_t mediaChoice()
{
    // The profile is read at each call and nothing is cached, so a change made in the print
    // options is seen by the next build or print.
    Frame1* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr;
    APrintProfile* profile = frame ? frame->getPrintProfile() : nullptr;
    return profile ? profile->get(kMediaWithLegend) : 0;
}

// The title line over a view's pages: the document's title, underlined.
void setTitle(ARendererView* view, AMediaPrintSource* pane, int32_t line)
{
    ARendererLayer* layer = view->getRendererLayer();
    if (!layer)
        assertFailed(kExpImpPaneUnit, line);
    // Each call gives the layer a new title renderer, which receives its settings and its place in
    // the layer before its text.
    auto* title = checkAlloc(new AExportListRenderer(), kExpImpPaneUnit, line);
    Frame1* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr;
    title->setSettings(frame ? frame->getPrintProfile() : nullptr);
    layer->setRenderItem(title);
    // Without a pane, as when the main frame opened the dialog, the title is the prefix alone.
    const AString text = AString("/|") + (pane ? pane->getDocTitle() : AString());
    AStyleSheet* sheet =
        gTheAppObject->fStyleSheets ? gTheAppObject->fStyleSheets->getStyleSheet(2) : nullptr;
    title->setText(text.text(), view, sheet, checkAlloc(new ATableFragMaker('#'), kExpImpPaneUnit, line));
}

} // namespace

// ----------------------------------------------------------------------- AVQMediaPreviewDlg

void AVQMediaPreviewDlg::installActions()
{
    AWindow::installActions();
    // The buttons answer in the dialog's own table only: in the table of the window that
    // opened it they would clash with that window's numbers (1015 is the main frame's tool
    // bar).
    for (int16_t command : {1002, 1010, 1015, 1020})
        addAction(command, this, command, getActionHandler());
}

int16_t AVQMediaPreviewDlg::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    // 1002 is also the number of the image dialog's picture view. It is reported as disabled, and
    // doMenuCommand ignores it as well.
    case 1002:
        return 2;
    case 1010:
    case 1015:
    case 1020:
        return 1;
    default:
        return AWindow::commandStatus(command, value);
    }
}

ACommand* AVQMediaPreviewDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 1002:
    // Print does nothing at this level; a derived dialog has to handle 1010 before passing
    // commands on, as the image dialog does.
    case 1010:
        return gNoChangeCommand;
    case 1015:
        return close();
    case 1020:
        // The print options belong to the pane, so a dialog opened without one can only beep.
        if (fSourcePane)
            return fSourcePane->showPrintOptions();
        beep(0);
        return gNoChangeCommand;
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

ACommand* AVQMediaPreviewDlg::close()
{
    // The pane drops its reference first, while the dialog still exists.
    if (fSourcePane)
        fSourcePane->forgetPreview();
    ACommand* command = AWindow::close();
    if (auto* parent = objectCast<ADisplayComponent>(getParent()))
        if (AWindow* window = parent->getWindow())
            window->bringToFront();
    return command;
}

AppState* AVQMediaPreviewDlg::getSourceState()
{
    // May return null when there is neither a pane nor a main frame; buildPreview then takes the
    // document number as -1 and builds nothing.
    if (fSourcePane)
        return fSourcePane->getAppState();
    Frame1* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr;
    return frame ? frame->getAppState() : nullptr;
}

// ----------------------------------------------------------------------- AVQJpegPreviewDlg

void AVQJpegPreviewDlg::attachToParent()
{
    AVQMediaPreviewDlg::attachToParent();
    // Starts with no copy on record, so that releasePreview has nothing to list until loadPicture
    // makes one.
    fTempImagePath = AString();
}

void AVQJpegPreviewDlg::attachItems()
{
    AVQMediaPreviewDlg::attachItems();
    // buildPreview and loadPicture use both views without testing them, so they may run only after
    // this method.
    fPictureView = checkAlloc(objectCast<AHotspotView>(getItem(1002, 1)), kExpImpPaneUnit, 5010);
    fTextView = checkAlloc(objectCast<AStandardView>(getItem(1003, 1)), kExpImpPaneUnit, 5011);
}

void AVQJpegPreviewDlg::buildPreview()
{
    AppState* state = getSourceState();
    const int32_t doc = state ? state->getDocNo() : -1;
    if (doc < 0)
        return;
    const int32_t choice = mediaChoice();
    // Both views stay in the dialog and the choice only decides which panel is visible, so each
    // build sets the two panels and can follow a build of the other kind.
    auto* picturePanel =
        checkAlloc(objectCast<AStaticItem>(fPictureView->findAncestor(AStaticItem::staticClassInfo())),
                   kExpImpPaneUnit, 5020);
    auto* textPanel =
        checkAlloc(objectCast<AStaticItem>(fTextView->findAncestor(AStaticItem::staticClassInfo())),
                   kExpImpPaneUnit, 5021);
    if (choice != 0) {
        picturePanel->setVisible(false);
        textPanel->setVisible(true);
        auto* resolver = checkAlloc(new ADocPictureResolver(doc), kExpImpPaneUnit, 5022);
        // The text object is tied to the text view and finds its pictures through the resolver,
        // which is bound to this document.
        AAppTextObject* text = gTheAppObject->createTextObject(fTextView, resolver, 6);
        AVQDataManager* manager = gTheAppObject->getDataManager();
        // Legend and copyright are the base's own markup, taken as they stand.
        const AString markup =
            AString("/|/!-1!foo/\n\n") + manager->getDocLegend(doc) + "\n\n" + manager->getDocCopyright(doc);
        text->setModelFromText(markup.text(), nullptr);
        text->fSettings |= 0x4000;
        text->setActive(false);
        setTitle(fTextView, fSourcePane, 5023);
        fTextView->invalidate();
        return;
    }
    picturePanel->setVisible(true);
    textPanel->setVisible(false);
    AHotspotList* zones = gTheAppObject->createHotspotObject(fPictureView);
    zones->fTrackFlags |= 0x4;
    // The fixed zones of an image without its own: nothing on the page reacts.
    zones->setZoneText("0,0,512,768#Image\n10,10,30,20#HS1\n");
    // The complement is computed as an int; the cast brings the mask back to the sixteen bits of
    // the settings and clears the one flag.
    zones->fSettings &= static_cast<uint16_t>(~AHotspotList::kShowZones);
    fPictureView->invalidate();
    loadPicture(doc);
}

void AVQJpegPreviewDlg::loadPicture(int32_t doc)
{
    AVQDataManager* manager = gTheAppObject->getDataManager();
    // The record leads to the file: its base letter selects the data set, then its document letter
    // and number select the file in that set.
    const ADocRecord record = manager->getDocRecord(doc);
    JQAccessor* dataSet = checkAlloc(manager->getDataSet(record.fLetterBaseCD), kExpImpPaneUnit, 5030);
    ADataFileSpec file;
    dataSet->getDocFile(file, record.fLetterDoc, record.fNumber, 0);
    // Has to come before a new copy is made: the assignment below overwrites fTempImagePath, and
    // the name of the earlier copy would be lost without being listed for deletion.
    releasePreview();
    APictureSpec picture;
    if (gInstallSettings && gInstallSettings->fInstallCD != 0) {
        // A picture whose data file will not open is not copied: the preview shows none.
        if (!dataFileReadableOrTold(file, kExpImpPaneUnit, __LINE__)) {
            // Clears what an earlier build left, so that the old image does not stand under the
            // new title.
            if (ABitmapLayer* layer = fPictureView->getBitmapLayer())
                layer->clearPicture();
            setTitle(fPictureView, fSourcePane, 5031);
            return;
        }
        // From a disc the picture is read from a copy, listed for deletion at the next start.
        fTempImagePath = TheApp::copyDataToTempFile(file, ".img");
        picture = APictureSpec(APath(fTempImagePath.text()), ARange(), 0, 1);
    } else {
        picture = APictureSpec(file, 0, 1);
    }
    // Set for both sources: the temporary copy ends in .img, so its name does not tell the format.
    picture.flags |= kPictureJpeg;
    if (ABitmapLayer* layer = fPictureView->getBitmapLayer())
        layer->setFitToView(true, false);
    fPictureView->setPicture(picture);
    setTitle(fPictureView, fSourcePane, 5031);
}

void AVQJpegPreviewDlg::releasePreview()
{
    // Without a disc installation the picture is read in place and no copy exists, so the data
    // file itself is never listed.
    if (!gInstallSettings || gInstallSettings->fInstallCD == 0)
        return;
    if (fTempImagePath.length() == 0)
        return;
    // The copy is only listed here, not deleted, and one that has already gone is left out.
    if (gTempFileLog && APath(fTempImagePath.text()).exists())
        gTempFileLog->add(fTempImagePath.text());
    // Forgetting the path makes a second call harmless: it stops at the length test instead of
    // listing the file twice.
    fTempImagePath = AString();
}

ACommand* AVQJpegPreviewDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    // Only Print differs from the shared base; cancel and the print options are handled there.
    if (command != 1010)
        return AVQMediaPreviewDlg::doMenuCommand(command, value);
    // The choice is read again: the print options may have changed it since the build.
    ARendererView* view = mediaChoice() != 0 ? static_cast<ARendererView*>(fTextView) : fPictureView;
    // The print command is carried out before close(), which detaches the dialog from its pane,
    // while the view being printed is still in place.
    doCommand(view->doPrint());
    return close();
}
