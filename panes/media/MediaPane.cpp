#include "panes/media/MediaPane.h"
#include "panes/media/MediaFlashPane.h"

#include <cstdio>
#include <cstring>

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fbmview.h"
#include "framework/files/fresourc.h"
#include "framework/printing/fprinting.h"
#include "panes/media/MediaImagePane.h"
#include "panes/media/MediaVideoPane.h"
#include "panes/media/MediaWin.h"

namespace {

const char kMediaPaneUnit[] = "MediaPane";
constexpr int16_t kRightPaneNumber = 6005;
constexpr uint16_t kTransparentFlag = 0x4;
// The settings bits the title and copyright lines take in their text objects.
constexpr uint16_t kLineSettings = 0x40 | 0x4000;

// Player buttons follow the document type, not the media kind of the state. commandStatus and
// doMenuCommand share these tests, so a button is enabled for the same types its command acts on.
bool isVideoType(int16_t type)
{
    return type >= 8 && type <= 10;
}
bool isFlashMovieType(int16_t type)
{
    return type == 11 || type == 15;
}
// These types show the frame group as a whole; the buttons inside it then decide for themselves
// from the frame number and count. Type 16 has the toggle button in place of the previous button.
bool hasImageNavigation(int16_t type)
{
    return type == 5 || type == 6 || type == 7 || type == 16 || type == 70;
}

// Shows or hides a control while its status is answered.
int16_t showIf(ADisplayComponent* item, bool shown)
{
    // The visibility is set on every query, so an item hidden for one document comes back when the
    // next one needs it.
    item->setVisible(shown);
    return shown ? 1 : 2;
}

} // namespace

VQ_IMPLEMENT_CLASS(MediaPane, VQPane, "MediaPane", 0)

MediaPane::~MediaPane()
{
    // The state is owned here. Clearing the pointer makes a late getAppState call return null
    // instead of a freed object.
    delete fAppState;
    fAppState = nullptr;
}

void MediaPane::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kMediaPaneUnit, __LINE__);
    // The window gets its pointer to this pane here, so it can call showMedia and the playback
    // methods once the pane is attached.
    fMediaWin =
        checkAlloc(objectCast<MediaWin>(findAncestor(MediaWin::staticClassInfo())), kMediaPaneUnit, __LINE__);
    fMediaWin->fMediaPane = this;
}

void MediaPane::attachItems()
{
    VQPane::attachItems();
    fTitleView = checkAlloc(objectCast<ARendererView>(getItem(kTitle)), kMediaPaneUnit, __LINE__);
    fZoomGroup = checkAlloc(objectCast<AStaticItem>(getItem(kZoomGroup)), kMediaPaneUnit, __LINE__);
    fZoomText = checkAlloc(objectCast<AStaticText>(getItem(kZoomText)), kMediaPaneUnit, __LINE__);
    fPlayerGroup = checkAlloc(objectCast<AStaticItem>(getItem(kPlayerGroup)), kMediaPaneUnit, __LINE__);
    fProjectorButton = checkAlloc(objectCast<AIconButton>(getItem(kProjector)), kMediaPaneUnit, __LINE__);
    fRewindButton = checkAlloc(objectCast<AIconButton>(getItem(kRewind)), kMediaPaneUnit, __LINE__);
    fForwardButton = checkAlloc(objectCast<AIconButton>(getItem(kForward)), kMediaPaneUnit, __LINE__);
    fFrameGroup = checkAlloc(objectCast<AStaticItem>(getItem(kFrameGroup)), kMediaPaneUnit, __LINE__);
    fFrameToggleButton = checkAlloc(objectCast<AIconButton>(getItem(kFrameToggle)), kMediaPaneUnit, __LINE__);
    fNextFrameButton = checkAlloc(objectCast<AIconButton>(getItem(kNextFrame)), kMediaPaneUnit, __LINE__);
    fPrevFrameButton = checkAlloc(objectCast<AIconButton>(getItem(kPrevFrame)), kMediaPaneUnit, __LINE__);
    // The casts give the list one element type; without them the mixed item pointers could not
    // form a single initializer list.
    for (ADisplayComponent* item :
         {static_cast<ADisplayComponent*>(fZoomGroup), static_cast<ADisplayComponent*>(fZoomText),
          static_cast<ADisplayComponent*>(fPlayerGroup), static_cast<ADisplayComponent*>(fFrameGroup),
          static_cast<ADisplayComponent*>(fTitleView)})
        item->changeFlag(kTransparentFlag, true);
    // The text object has to exist before the first refresh: setLine writes through the view's
    // renderer and, finding none, leaves the text unset.
    AAppTextObject* title = gTheAppObject->createTextObject(fTitleView, nullptr, 2);
    title->fSettings |= kLineSettings;
    fLocked = 0;

    fCopyrightView = checkAlloc(objectCast<ARendererView>(getItem(kCopyright)), kMediaPaneUnit, __LINE__);
    AAppTextObject* copyright = gTheAppObject->createTextObject(fCopyrightView, nullptr, 13);
    copyright->fSettings |= kLineSettings;
    fCopyrightView->changeFlag(kTransparentFlag, true);
    fCopyrightButton =
        checkAlloc(objectCast<AIconButton>(getItem(kCopyrightButton)), kMediaPaneUnit, __LINE__);
    fCopyrightButton->changeFlag(kTransparentFlag, true);
    checkAlloc(objectCast<AStaticItem>(getItem(kCopyrightGroup)), kMediaPaneUnit, __LINE__)
        ->changeFlag(kTransparentFlag, true);

    setItemHelp(kAddToFolder, kFolderHelpStrings, 36, 0);
    // Pairs of item number and index into kHelpStrings. The entry for kPlay is a starting value:
    // commandStatus switches it between 6 and 10 as the video pauses and plays.
    const int16_t helped[][2] = {{kLockButton, 0}, {kZoomOut, 1},  {kZoomIn, 2}, {kRewind, 3},
                                 {kForward, 4},    {kStop, 5},     {kPlay, 6},   {kPrint, 7},
                                 {kPrevFrame, 8},  {kNextFrame, 9}};
    for (const auto& h : helped)
        setItemHelp(h[0], kHelpStrings, h[1], 0);
}

void MediaPane::installActions()
{
    VQPane::installActions();
    // In the pane's own table, which holds the items: the main frame binds some of the same
    // numbers (1048) in its window's.
    AActionTable* table = getActionHandler();
    // The command number first, then the item whose action sends it.
    addAction(kLockCommand, this, kLockButton, table);
    // For these, the item and its command have the same number, unlike the lock, whose button 6010
    // sends command 6011.
    for (int16_t command :
         {kZoomGroup, kZoomOut, kZoomIn, kPrint, kPlayerGroup, kRewind, kStop, kPlay, kForward, kProjector,
          kFrameGroup, kPrevFrame, kNextFrame, kFrameToggle, kCopyrightButton, kAddToFolder})
        addAction(command, this, command, table);
}

// ---- the state ----------------------------------------------------------------------------

void MediaPane::showMedia(int32_t doc, int16_t startFrame, int16_t keepDocState, int16_t keepRightState)
{
    // Both pointers belong to the state still installed. They must be copied or cloned before
    // setAppState at the end deletes that state.
    ADocState* previousDoc = fAppState ? fAppState->getDocState() : nullptr;
    ARightPaneState* previousRight = fAppState ? fAppState->getRightState() : nullptr;
    fDirectorMode = 0;
    // The defaults describe a single image, and they also serve a negative doc: its new document
    // state is of the image kind, with one frame.
    int16_t mediaKind = kKindImage;
    int16_t stateKind = 1;
    int16_t frames = 1;
    if (doc >= 0) {
        const ADocRecord record = gTheAppObject->getDataManager()->getDocRecord(doc);
        frames = record.fEntryExtra;
        switch (record.displayKind()) {
        case kKindFlash:
            mediaKind = kKindFlash;
            stateKind = 3;
            break;
        case kKindVideo:
            mediaKind = kKindVideo;
            stateKind = 2;
            break;
        default:
            break;
        }
        // Set only for a real document, so an empty state leaves the last kind in place for the
        // print methods, which read fMediaKind rather than the state.
        fMediaKind = mediaKind;
    }

    ADocState* docState = nullptr;
    // A fresh state takes over just the user information of the old one and is marked new, while a
    // kept state is a full clone. When a state is to be kept but there was none, the pointer stays
    // null and docKind answers -1.
    if (keepDocState == 0) {
        docState = checkAlloc(new ADocState(stateKind), kMediaPaneUnit, __LINE__);
        if (previousDoc)
            previousDoc->copyUserInfo7(docState);
        docState->fDocType = mediaKind;
        docState->fNew = 1;
    } else if (previousDoc) {
        docState = static_cast<ADocState*>(checkAlloc(previousDoc->clone(), kMediaPaneUnit, __LINE__));
    }

    ARightPaneState* rightState = nullptr;
    // Same choice as for the document state, except that a fresh right state is filled from the
    // old one by copyTo. The visible difference from a clone is then the fNew mark.
    if (keepRightState == 0) {
        rightState = checkAlloc(new ARightPaneState(kRightPaneNumber, -1), kMediaPaneUnit, __LINE__);
        if (previousRight)
            previousRight->copyTo(rightState);
        rightState->fNew = 1;
    } else if (previousRight) {
        rightState =
            static_cast<ARightPaneState*>(checkAlloc(previousRight->clone(), kMediaPaneUnit, __LINE__));
    }

    auto* state = checkAlloc(new AppState(kScreenModeMedia, -1, docState, nullptr, rightState, nullptr, -1),
                             kMediaPaneUnit, __LINE__);
    // The document and frame numbers must be in place before setAppState, since its refresh reads
    // the document number at once.
    state->setDocNo(doc);
    state->fNbFrame = frames;
    state->fNumFrame = startFrame;
    setAppState(state);
}

// Takes ownership of the state. The old state is deleted first, so the argument must be a
// different object from the current one; null is accepted and leaves refresh with nothing to
// rewrite.
void MediaPane::setAppState(AppState* state)
{
    delete fAppState;
    fAppState = state;
    refresh();
}

// Reads the kind from the document state. The -1 for a missing state equals none of the three
// kinds, so callers can compare without a null test of their own.
int16_t MediaPane::docKind() const
{
    ADocState* docState = fAppState ? fAppState->getDocState() : nullptr;
    return docState ? docState->fDocType : int16_t(-1);
}

// Asks the application for the finer type behind the kind. Without a document it gives 0, which
// lies outside the video, Flash and navigation types, so their buttons are hidden or disabled.
int16_t MediaPane::docType()
{
    const int32_t doc = fAppState ? fAppState->getDocNo() : -1;
    return doc >= 0 ? gTheAppObject->getDocType(doc) : int16_t(0);
}

void MediaPane::stopPlayback()
{
    // An animation stops too, or it would play on in a locked window behind the reader.
    if (docKind() == kKindFlash && fFlashPane)
        fFlashPane->stop();
    else if (docKind() == kKindVideo && fVideoPane)
        fVideoPane->stop();
}

void MediaPane::startPlayback()
{
    // Only a video starts by itself, in its pane.
    if (docKind() == kKindVideo && fVideoPane)
        fVideoPane->play();
}

// Tests the pointer first, so commandStatus can use fVideoPane directly after this has answered
// true.
bool MediaPane::videoActive()
{
    return fVideoPane && fVideoPane->isActive();
}

AString MediaPane::getMpgPathText() const
{
    return fMpgPath.path();
}

AString MediaPane::getDcrPathText() const
{
    return fDcrPath.path();
}

AString MediaPane::getDocTitle()
{
    if (!fAppState)
        return AString();
    return gTheAppObject->getDataManager()->getDocTableTitle(fAppState->getDocNo());
}

// ---- showing ------------------------------------------------------------------------------

void MediaPane::setLine(ARendererView* view, const char* markup)
{
    // A view without a layer or renderer is only redrawn. An empty markup string is the way
    // refresh clears a line.
    ARendererLayer* layer = view->getRendererLayer();
    if (ARenderer* renderer = layer ? layer->getRenderer() : nullptr)
        renderer->setModelFromText(markup, nullptr);
    view->invalidate();
}

AString MediaPane::titleMarkup(int16_t docType, const char* title, bool referenceNumbers)
{
    char icon[32];
    // The sum is computed as int, so it cannot overflow the 16-bit type, and the result is at most
    // 11 characters. Type 8 gives "/!12!/ ".
    std::snprintf(icon, sizeof icon, "/!%ld!/ ", static_cast<long>(docType + 4));
    AString markup(icon);
    const char* text = title ? title : "";
    // A title without ':' carries no number: it shows whole.
    if (!referenceNumbers || !std::strchr(text, ':')) {
        markup += text;
        return markup;
    }
    // With reference numbers on, type 8 and the title "12:Heart" become "/!12!/ /312 : /0Heart":
    // the number in style 3, then the name in style 0.
    const ASplitString parts(text, ':');
    markup += "/3";
    markup += parts.item(0);
    markup += " : /0";
    markup += parts.item(1);
    return markup;
}

void MediaPane::refresh()
{
    VQPane::refresh();
    // A refresh that arrives before the first showMedia ends here, ahead of the code that needs a
    // state.
    if (!fAppState)
        return;
    const int32_t doc = fAppState->getDocNo();
    if (doc < 0) {
        setLine(fTitleView, "");
        setLine(fCopyrightView, "");
        postChange(0);
        return;
    }
    AVQDataManager* manager = gTheAppObject->getDataManager();
    const bool referenceNumbers = gInstallSettings && gInstallSettings->fHasNetworkMarker;
    setLine(fTitleView, titleMarkup(gTheAppObject->getDocType(doc), manager->getDocTableTitle(doc).text(),
                                    referenceNumbers)
                            .text());
    // Held in a local because the same text goes both to the line and to the button's help, where
    // the whole notice can be read.
    const AString copyright = manager->getDocCopyright(doc);
    setLine(fCopyrightView, copyright.text());
    fCopyrightButton->setHelp(copyright.text(), 0);
    postChange(0);
}

// ---- zoom ---------------------------------------------------------------------------------

void MediaPane::setScales(const char* key, int16_t value)
{
    // Without a document base the list of steps stays empty, and the passed value is all that
    // setFromText gets to work with.
    AString steps;
    if (gDocBase)
        gDocBase->userString(steps, key);
    fScales.setFromText(steps.text(), value);
    updateZoomText();
}

// Called by the image pane after it has fitted a picture. A fit of 37, for example, is passed with
// the configured steps, so that later zoom steps start from what is on screen.
void MediaPane::setImageScales(int16_t fit)
{
    setScales("IMAGE_SCALES", fit);
}

void MediaPane::setFlashScales(int16_t value)
{
    setScales("FLASH_SCALES", value);
}

void MediaPane::updateZoomText()
{
    const int32_t step = fScales.current();
    char text[16];
    // At 100 percent the label reads "ZOOM" instead of a number; a step of 75 reads "75%". Sixteen
    // bytes hold even the longest 32-bit value with its sign and percent mark.
    if (step == 100)
        std::snprintf(text, sizeof text, "ZOOM");
    else
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(step));
    fZoomText->setText(AString(text));
    postChange(0);
}

void MediaPane::stepZoom(int16_t direction)
{
    // At the end of the list nothing moves, so neither the view nor the label is touched.
    if (!fScales.step(direction))
        return;
    // The Flash pane is given the zoom it leaves as well as the new one.
    if (docKind() == kKindFlash && fFlashPane)
        fFlashPane->setZoom(static_cast<int16_t>(fScales.current()),
                            static_cast<int16_t>(fScales.atPrevious()));
    // The kind is tested as well as the pointer, because fImageView can still hold the view of an
    // earlier picture. The cast is valid because MediaImagePane stores its AHotspotView there.
    if (docKind() == kKindImage && fImageView) {
        if (ABitmapLayer* layer = static_cast<AHotspotView*>(fImageView)->getBitmapLayer()) {
            // Fitting must be turned off before the zoom is set. The image pane recomputes the fit
            // zoom on each resize while the layer is fitted, which would replace the step chosen
            // here.
            layer->setFitToView(false, true);
            layer->setZoom(static_cast<int16_t>(fScales.current()), true, true);
        }
    }
    updateZoomText();
}

// ---- commands -----------------------------------------------------------------------------

int16_t MediaPane::commandStatus(int16_t command, AActionEvent* value)
{
    const int16_t kind = docKind();
    const int16_t type = docType();
    const int16_t frames = fAppState ? fAppState->fNbFrame : int16_t(1);
    const int16_t frame = fAppState ? fAppState->fNumFrame : int16_t(0);
    // The zoom depends on the kind in the state, while the player and frame buttons below depend
    // on the document type.
    const bool zoomable = kind == kKindFlash || kind == kKindImage;
    switch (command) {
    case kAddToFolder:
    case kCopyrightButton:
        return 1;
    case kLockCommand:
        return fLocked == 0 ? 5 : 1;
    case kZoomGroup:
        return showIf(fZoomGroup, zoomable);
    case kZoomOut:
        return zoomable && fScales.hasPrevious() ? 1 : 2;
    case kZoomIn:
        return zoomable && fScales.hasNext() ? 1 : 2;
    case kPlayerGroup:
        if (isVideoType(type) || isFlashMovieType(type)) {
            fPlayerGroup->setVisible(true);
            // Flash movies get the player group with stop and play, but no winding, so these two
            // buttons are hidden inside the visible group.
            fForwardButton->setVisible(isVideoType(type));
            fRewindButton->setVisible(isVideoType(type));
            return 1;
        }
        return showIf(fPlayerGroup, false);
    case kRewind:
    case kStop:
        if (isVideoType(type))
            return videoActive() && fVideoPane->canRewind() ? 1 : 2;
        if (isFlashMovieType(type))
            return 1;
        // This branch is reached for types that are neither video nor Flash movie. Type 9, which
        // shows the projector button, is a video type and has already returned.
        fProjectorButton->setVisible(false);
        return 2;
    case kPlay:
        if (isVideoType(type)) {
            // The status and the help text change together: help 6 while the video can be played,
            // help 10 while it is playing and a press would pause it. With neither true, the
            // button is disabled and keeps its last help.
            if (videoActive() && fVideoPane->canPlay()) {
                setItemHelp(kPlay, kHelpStrings, 6, 0);
                return 1;
            }
            if (videoActive() && fVideoPane->isPlaying()) {
                setItemHelp(kPlay, kHelpStrings, 10, 0);
                return 5;
            }
            return 2;
        }
        if (isFlashMovieType(type))
            return 1;
        fProjectorButton->setVisible(false);
        return 2;
    case kForward:
        if (isVideoType(type))
            return videoActive() && fVideoPane->canFastForward() ? 1 : 2;
        fProjectorButton->setVisible(false);
        return 2;
    case kProjector:
        return showIf(fProjectorButton, type == 9);
    case kFrameGroup:
        return showIf(fFrameGroup, hasImageNavigation(type));
    case kPrevFrame:
        return showIf(fPrevFrameButton, frame > 0 && type != 16);
    case kNextFrame:
        // Frames count from 0. With three frames, next is shown at frames 0 and 1 and previous at
        // 1 and 2; a single frame shows neither when it is at 0.
        return showIf(fNextFrameButton, frames > 1 && frame < frames - 1);
    case kFrameToggle:
        if (type != 16)
            return showIf(fFrameToggleButton, false);
        fFrameToggleButton->setVisible(true);
        return frame == 1 ? 5 : 1;
    case kPrint:
        // Video types 8 to 10 and types 11 and 12 cannot be printed, while Flash movie type 15
        // can.
        return type >= 8 && type <= 12 ? 2 : 1;
    default:
        return VQPane::commandStatus(command, value);
    }
}

ACommand* MediaPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kLockCommand:
        fLocked = fLocked == 1 ? 0 : 1;
        postChange(0);
        return gNoChangeCommand;
    case kZoomOut:
        stepZoom(1);
        return gNoChangeCommand;
    case kZoomIn:
        stepZoom(0);
        return gNoChangeCommand;
    case kPrevFrame:
        // The bounds tested in commandStatus are tested again here, so a command that arrives by
        // another way than the button cannot move the frame below 0.
        if (fAppState && fAppState->fNumFrame > 0) {
            --fAppState->fNumFrame;
            if (docKind() == kKindFlash && fFlashPane)
                fFlashPane->gotoFrame(fAppState->fNumFrame);
            postChange(0);
        }
        return gNoChangeCommand;
    case kNextFrame:
        // The last frame is fNbFrame - 1, so with three frames the step from 1 to 2 is taken and a
        // further one is ignored.
        if (fAppState && fAppState->fNbFrame > 1 && fAppState->fNumFrame < fAppState->fNbFrame - 1) {
            ++fAppState->fNumFrame;
            if (docKind() == kKindFlash && fFlashPane)
                fFlashPane->gotoFrame(fAppState->fNumFrame);
            postChange(0);
        }
        return gNoChangeCommand;
    case kFrameToggle:
        if (fAppState) {
            // Switches between frames 0 and 1; a frame number other than 1 goes to 1 first.
            fAppState->fNumFrame = fAppState->fNumFrame == 1 ? 0 : 1;
            if (fFlashPane)
                fFlashPane->gotoFrame(fAppState->fNumFrame);
        }
        return gNoChangeCommand;
    case kRewind:
        if (isVideoType(docType()) && fVideoPane)
            return fVideoPane->rewind();
        return gNoChangeCommand;
    case kStop:
        if (isVideoType(docType()) && fVideoPane) {
            // A medium that had played to its end changes no play state when stopped: its
            // rewind to the start would leave the buttons as they were.
            ACommand* done = fVideoPane->stop();
            postChange(0);
            return done;
        }
        if (isFlashMovieType(docType()) && fFlashPane)
            fFlashPane->stop();
        return gNoChangeCommand;
    case kPlay:
        if (isFlashMovieType(docType()) && fFlashPane) {
            fFlashPane->play();
            return gNoChangeCommand;
        }
        // One button serves for both play and pause, and the state of the video pane at the time
        // of the press decides between them.
        if (isVideoType(docType()) && fVideoPane)
            return fVideoPane->isPlaying() ? fVideoPane->pause() : fVideoPane->play();
        return gNoChangeCommand;
    case kForward:
        if (isVideoType(docType()) && fVideoPane)
            return fVideoPane->fastForward();
        return gNoChangeCommand;
    case kProjector:
        // The projector needs both the video and the Director file, so nothing is started unless
        // both paths are set and exist. The video is stopped first so that it does not play on
        // behind the projector.
        if (!fMpgPath.isEmpty() && fMpgPath.exists() && !fDcrPath.isEmpty() && fDcrPath.exists()) {
            if (fVideoPane)
                fVideoPane->stop();
            // The hand-off goes to the person's temporary folder: the projector's own
            // folder is the installation's, which an ordinary user cannot write.
            if (gInstallSettings) {
                const APath temp = gInstallSettings->getTempFolder();
                launchProjector(fDcrPath, fMpgPath, &temp);
            }
        }
        return gNoChangeCommand;
    case kPrint:
        openPrintPreview();
        return gNoChangeCommand;
    case kAddToFolder:
        if (fMainFrame && fAppState)
            fMainFrame->addDocToCurrentFolder(fAppState);
        return gNoChangeCommand;
    case kCopyrightButton:
        return gNoChangeCommand;
    default:
        return VQPane::doMenuCommand(command, value);
    }
}

// ---- printing ---------------------------------------------------------------------------

void MediaPane::openPrintPreview()
{
    // Cleared before the early return, so that updatePreview cannot reach a dialog from an earlier
    // call when no new one is opened.
    fPreviewDlg = nullptr;
    // The dialog of the medium shown: a view of the other kind may remain from before.
    const bool flash = fMediaKind == kKindFlash;
    AComponent* parent = flash ? fFlashView : fImageView;
    const char* name = flash ? "ImpFlash" : "ImpJpeg";
    if (!parent || !AResource(RT_TEMPLATE, name).exists())
        return;
    AComponent* loaded = loadComponent(parent, name, 0);
    // The loaded component is used in two roles, as preview and as window, and has to pass both
    // casts.
    auto* dialog = checkAlloc(dynamic_cast<AMediaPreview*>(loaded), kMediaPaneUnit, __LINE__);
    auto* window = checkAlloc(objectCast<AWindow>(loaded), kMediaPaneUnit, __LINE__);
    // The movie and the source pane must be set before buildPreview, which makes the preview from
    // them.
    if (flash)
        dialog->setMovie(fMovieUrl.text(), fMovieFrame);
    dialog->setSourcePane(this);
    // Over the media window, in its place.
    if (fMediaWin)
        window->setFrame(fMediaWin->getGlobalFrame(), false);
    window->show();
    window->bringToFront();
    dialog->buildPreview();
    fPreviewDlg = dialog;
}

AWindow* MediaPane::makePrintDialog(ADisplayComponent* parent)
{
    if (!AResource(RT_TEMPLATE, "ImpOption").exists() || !gPrintServices)
        return nullptr;
    auto* dialog =
        checkAlloc(objectCast<AWindow>(loadComponent(parent, "ImpOption", 0)), kMediaPaneUnit, __LINE__);
    // The options dialog is set up as print kind 3 for Flash and 1 for other media, the same
    // numbers showMedia uses for the document state.
    if (!gPrintServices->setPrintKind(dialog, fMediaKind == kKindFlash ? 3 : 1))
        checkAlloc(static_cast<AWindow*>(nullptr), kMediaPaneUnit, __LINE__);
    return dialog;
}

ACommand* MediaPane::updatePreview()
{
    // With no preview open there is nothing to rebuild. forgetPreview clears the pointer, which is
    // not owned here, when the dialog goes away.
    if (fPreviewDlg)
        fPreviewDlg->buildPreview();
    return gNoChangeCommand;
}

APrintProfile* MediaPane::getPrintSettings()
{
    return fMainFrame ? fMainFrame->getPrintProfile() : nullptr;
}
