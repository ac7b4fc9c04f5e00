#include "panes/media/MediaImagePane.h"

#include <algorithm>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghotspot.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fdraw_picture.h"
#include "panes/media/MediaPane.h"

namespace {
const char kMediaImagePaneUnit[] = "MediaImagePane";
} // namespace

const char MediaImagePane::kDefaultZones[] = "0,0,512,768#Image\n10,10,30,20#HS1\n";

VQ_IMPLEMENT_CLASS(MediaImagePane, VQPane, "MediaImagePane", 0)

MediaImagePane::~MediaImagePane()
{
    if (gInstallSettings && gInstallSettings->fInstallCD != 0)
        discardTempImage();
}

void MediaImagePane::attachToParent()
{
    VQPane::attachToParent();
    fMediaPane = checkAlloc(objectCast<MediaPane>(findAncestor(MediaPane::staticClassInfo())),
                            kMediaImagePaneUnit, __LINE__);
    fMediaPane->fImagePane = this;
    fTempImagePath = AString();
}

void MediaImagePane::attachItems()
{
    VQPane::attachItems();
    fView = checkAlloc(objectCast<AHotspotView>(getItem(kView)), kMediaImagePaneUnit, __LINE__);
    AHotspotList* zones = gTheAppObject->createHotspotObject(fView);
    // A click on a zone of kind 3 reports hit kind 5; the zones are not framed.
    zones->fTrackFlags |= AHotspotList::kDragScroll;
    zones->setZoneText(kDefaultZones);
    zones->fSettings &= static_cast<uint16_t>(~AHotspotList::kShowZones);
}

void MediaImagePane::installActions()
{
    VQPane::installActions();
    addAction(kView, this, kView, getActionHandler());
}

ACommand* MediaImagePane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kView)
        return gNoChangeCommand;
    return VQPane::doMenuCommand(command, value);
}

int16_t MediaImagePane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kView)
        return 1;
    return VQPane::commandStatus(command, value);
}

bool MediaImagePane::sizeChanged(const APoint& size)
{
    invalidate();
    const bool changed = VQPane::sizeChanged(size);
    // A picture still fitted follows the view's new size: so does the zoom shown.
    ABitmapLayer* layer = fView ? fView->getBitmapLayer() : nullptr;
    AppState* state = fMediaPane ? fMediaPane->getAppState() : nullptr;
    if (layer && layer->isFitToView() && layer->hasPicture() && state && state->getDocNo() >= 0)
        showFitZoom(state->getDocNo());
    return changed;
}

AppState* MediaImagePane::getAppState()
{
    if (!fMediaPane)
        assertFailed(kMediaImagePaneUnit, __LINE__);
    return fMediaPane->getAppState();
}

bool MediaImagePane::isActive()
{
    AppState* state = getAppState();
    ADocState* docState = state ? state->getDocState() : nullptr;
    return docState && docState->fDocType == MediaPane::kKindImage;
}

void MediaImagePane::refresh()
{
    VQPane::refresh();
    AppState* state = getAppState();
    const int32_t doc = state ? state->getDocNo() : -1;
    if (doc < 0)
        return;
    showImage(doc);
}

void MediaImagePane::showImage(int32_t doc)
{
    AVQDataManager* manager = gTheAppObject->getDataManager();
    const ADocRecord record = manager->getDocRecord(doc);
    // A record that could not be read (its file failing, told as it was read) has no data
    // set: no picture, where the look-up of the set ended the reader.
    if (record.fLetterBaseCD < 0) {
        discardTempImage();
        if (ABitmapLayer* layer = fView->getBitmapLayer())
            layer->clearPicture();
        return;
    }
    JQAccessor* dataSet =
        checkAlloc(manager->getDataSet(record.fLetterBaseCD), kMediaImagePaneUnit, __LINE__);
    ADataFileSpec file;
    try {
        dataSet->getDocFile(file, record.fLetterDoc, record.fNumber, 0);
    } catch (const AError& thrown) {
        // A damaged pictures' file, told as it was read: the window shows no picture, where
        // the error went on to a box whose Cancel ended the reader.
        if (!AJQError::sActive || !hasMessageForPerson(thrown))
            throw;
        discardTempImage();
        if (ABitmapLayer* layer = fView->getBitmapLayer())
            layer->clearPicture();
        return;
    }
    discardTempImage();
    // From a disc the picture is read from a copy in the temporary folder, which a disc
    // change leaves in place.
    const bool fromDisc = gInstallSettings && gInstallSettings->fInstallCD != 0;
    // A picture whose data file will not open is not copied: the view shows none. Nor is
    // one of a base told as broken, which gives no file: read as a picture, it was an
    // internal error at each showing.
    const char* named = dataFilePath(file);
    if ((fromDisc || !named || !*named) && !dataFileReadableOrTold(file, kMediaImagePaneUnit, __LINE__)) {
        if (ABitmapLayer* layer = fView->getBitmapLayer())
            layer->clearPicture();
        fMediaPane->fImageView = fView;
        return;
    }
    APictureSpec picture = fromDisc ? tempImagePicture(file) : APictureSpec(file, 0, 1);
    // The copy failed to read the picture's file (told as it failed): none is shown.
    if (fromDisc && fTempImagePath.length() == 0) {
        if (ABitmapLayer* layer = fView->getBitmapLayer())
            layer->clearPicture();
        fMediaPane->fImageView = fView;
        return;
    }
    picture.flags |= kPictureJpeg;
    // A smaller picture is enlarged too, so that it is drawn at the fit zoom the tool bar
    // shows and zooming out from there makes it smaller.
    if (ABitmapLayer* layer = fView->getBitmapLayer())
        layer->setFitToView(true, true);
    fView->setPicture(picture);

    showFitZoom(doc);
    fMediaPane->fImageView = fView;
}

void MediaImagePane::showFitZoom(int32_t doc)
{
    const APoint area = fView->getSize();
    const APoint media = gTheAppObject->getMediaSize(doc);
    // The longer side filling the area overflows the other side of a narrower area, where
    // the view fits the whole picture: the zoom shown is the smaller scale it draws at.
    int32_t fit = TheApp::fitScalePercent(area, media);
    if (media.h > 0 && media.v > 0)
        fit = std::min({fit, area.h * 100 / media.h, area.v * 100 / media.v});
    fMediaPane->setImageScales(static_cast<int16_t>(fit));
}

APictureSpec MediaImagePane::tempImagePicture(const ADataFileSpec& file)
{
    fTempImagePath = TheApp::copyDataToTempFile(file, ".img");
    // A copy that failed (told as it failed) has no file to name.
    if (fTempImagePath.length() == 0)
        return APictureSpec();
    return APictureSpec(APath(fTempImagePath.text()), ARange{0, 0}, 0, 1);
}

void MediaImagePane::discardTempImage()
{
    if (fTempImagePath.length() == 0)
        return;
    if (gTempFileLog && APath(fTempImagePath.text()).exists())
        gTempFileLog->add(fTempImagePath.text());
    fTempImagePath = AString();
}
