// The media viewer pane that fills every media window: it keeps the application state of
// the media document it shows (screen mode 5), independent of the main frame's, shows the
// document in the child pane of its media kind, and carries the title strip with the lock
// button and the tool bar (zoom, player, image navigation, print, copyright), whose
// groups and buttons follow the document's type. The hand-off of a Director movie to the
// installation's projector program lies in MediaPane_projector.
#pragma once

#include <cstdint>

#include "app/data/records/mediaidlist.h"
#include "app/data/windows/appclassVQ_print.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "panes/base/VQPane.h"

class AIconButton;
class ARendererView;
class AStaticItem;
class AStaticText;
class MediaFlashPane;
class MediaImagePane;
class MediaVideoPane;
class MediaWin;

class MediaPane : public VQPane, public AMediaPrintSource
{
    VQ_DECLARE_CLASS(MediaPane)
public:
    // Media kinds of the document pane states the pane makes.
    enum : int16_t { kKindFlash = 3, kKindImage = 4, kKindVideo = 5 };
    // Items and commands of the template.
    enum : int16_t {
        kAddToFolder = 1048,
        kLockButton = 6010,
        kLockCommand = 6011,
        kTitle = 6012,
        kZoomGroup = 6013,
        kZoomOut = 6014,
        kZoomIn = 6015,
        kPlayerGroup = 6016,
        kRewind = 6017,
        kStop = 6018,
        kPlay = 6019,
        kForward = 6020,
        kProjector = 6021,
        kFrameGroup = 6022,
        kPrevFrame = 6023,
        kNextFrame = 6024,
        kFrameToggle = 6025,
        kZoomText = 6026,
        kPrint = 6027,
        kCopyrightButton = 6028,
        kCopyright = 6029,
        kCopyrightGroup = 6031,
    };
    enum : int16_t { kHelpStrings = 6006, kFolderHelpStrings = 6007 };

    MediaPane() = default;
    MediaPane(AComponent* parent, int16_t id, const AResizeRect& frame) : VQPane(parent, id, frame) {}
    ~MediaPane() override;

    void attachToParent() override;
    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    // --- the pane interface ---
    void refresh() override;
    AppState* getAppState() override { return fAppState; }

    // --- for the media window ---
    // Makes and installs a new state for the document (negative: none).
    void showMedia(int32_t doc, int16_t startFrame, int16_t keepDocState, int16_t keepRightState);
    int16_t isLocked() const { return fLocked == 1 ? 1 : 0; }
    void stopPlayback();
    void startPlayback();

    // --- for the media child panes ---
    // The zoom steps of "IMAGE_SCALES" with the fitting zoom slipped in and made current.
    void setImageScales(int16_t fit);
    void setFlashScales(int16_t value);
    AString getMpgPathText() const;
    AString getDcrPathText() const;

    // --- printing ---
    AString getDocTitle() override;
    // A medium prints with no title line.
    void getPrintTitle(AString& text) override { text = AString(); }
    // The print button: the medium's print dialog over the media area, its preview built.
    void openPrintPreview();
    // The print options of a medium: "ImpOption" on its image or Flash panel; null
    // without the template.
    AWindow* makePrintDialog(ADisplayComponent* parent);
    // Printing the pane renews its open print dialog with the options chosen since.
    ACommand* updatePreview();
    APrintProfile* getPrintSettings();
    AWindow* findPrintOptionsDialog(ADisplayComponent* asker) override { return makePrintDialog(asker); }
    APrintProfile* findPrintProfile(ADisplayComponent*) override { return getPrintSettings(); }
    ACommand* doPrint() override { return updatePreview(); }
    ACommand* showPrintOptions() override { return doPrintOptions(); }
    void forgetPreview() override { fPreviewDlg = nullptr; }

    // Writes the hand-off file of the Director and video files and starts the
    // installation's projector; 1 when it started.
    static int16_t launchProjector(const APath& dcrFile, const APath& videoFile, const APath* folder);
    // The title line of a document of that type: its type's icon, then the title; with
    // reference numbers, the number before the first ':' in style 3 and the text up to the
    // next ':' in style 0.
    static AString titleMarkup(int16_t docType, const char* title, bool referenceNumbers);

    void setAppState(AppState* state);
    void updateZoomText();
    // One zoom step: 1 back, 0 forward; the new zoom applied when the list moved.
    void stepZoom(int16_t direction);

    int16_t fLocked = 0;
    MediaWin* fMediaWin = nullptr;
    MediaImagePane* fImagePane = nullptr;
    MediaVideoPane* fVideoPane = nullptr;
    APath fMpgPath;
    APath fDcrPath;
    int16_t fDirectorMode = 0;
    ARendererView* fImageView = nullptr;
    AppState* fAppState = nullptr; // owned
    Frame1* fMainFrame = nullptr;
    ARendererView* fTitleView = nullptr;
    AStaticItem* fZoomGroup = nullptr;
    AStaticText* fZoomText = nullptr;
    AStaticItem* fPlayerGroup = nullptr;
    AIconButton* fProjectorButton = nullptr;
    AIconButton* fRewindButton = nullptr;
    AIconButton* fForwardButton = nullptr;
    AIconButton* fNextFrameButton = nullptr;
    AIconButton* fPrevFrameButton = nullptr;
    AMediaIdList fScales;
    AStaticItem* fFrameGroup = nullptr;
    AIconButton* fFrameToggleButton = nullptr;
    ARendererView* fCopyrightView = nullptr;
    AIconButton* fCopyrightButton = nullptr;
    AString fMovieUrl;
    int16_t fMovieFrame = 0;
    int16_t fMediaKind = 0;
    // The Flash pane and the view that shows its movie, for printing.
    MediaFlashPane* fFlashPane = nullptr;
    AComponent* fFlashView = nullptr;
    // The print dialog opened last, until it closes; not owned.
    AMediaPreview* fPreviewDlg = nullptr;

private:
    void setScales(const char* key, int16_t value);
    void setLine(ARendererView* view, const char* markup);
    int16_t docKind() const;
    int16_t docType();
    bool videoActive();
};
