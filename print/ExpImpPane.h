// The export dialog of the reader, whose Export asks for the file and has the document
// view write it as RTF; and the product's print options, export options and preview
// dialogs, whose picture buttons edit the numbered choices of the print and export
// profiles.
#pragma once

#include <cstdint>

#include "app/data/windows/appclassVQ_print.h"
#include "base/files/bstream.h"
#include "browser/jqMozillaEvents.h"
#include "framework/commands/fcommand.h"
#include "framework/files/fextras.h"
#include "framework/printing/fprintprofiles.h"
#include "framework/windows/fwindow.h"
#include "print/fpreview.h"

// The unit its sources' errors name.
inline constexpr char kExpImpPaneUnit[] = "ExpImpPane";

class ARendererView;

class AExportOptionsDlg : public AWindow
{
    VQ_DECLARE_CLASS(AExportOptionsDlg)
public:
    AExportOptionsDlg();
    ~AExportOptionsDlg() override;
    AExportOptionsDlg(const AExportOptionsDlg&) = delete;
    AExportOptionsDlg& operator=(const AExportOptionsDlg&) = delete;

    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    // Sets the dialog's items from the profile; the product's dialog has items to set.
    virtual void readOptions() {}
    // Asks for the file, writes the RTF, reports a file that cannot be opened and keeps
    // the folder.
    ACommand* doExport();

    AExportProfile* fProfile = nullptr;
    ARendererView* fExportSource = nullptr;
    int16_t fWholeDocument = 1;
};

// The export dialog open, or null.
extern AExportOptionsDlg* gExportDialog;

class AIconButton;
class AStaticText;

// The choices the product's options dialogs share, copied from the profile as it opens;
// each option button writes its key at once, so Cancel undoes nothing.
class AVQTextOptions
{
public:
    // Keys of the profile.
    enum : int32_t {
        kHasSelection = 1,
        kHasSummary = 2,
        kHasNotes = 3,
        kSelectionOnly = 5,
        kWithSummary = 6,
        kWithNotes = 7,
        kWithMedia = 8,
        kFontSize = 9,
        kWithLegend = 10,
    };
    // The text options' buttons.
    static constexpr int16_t kTextButtons[] = {6110, 6111, 6118, 6119, 6120, 6115, 6116, 6117};

    void readTextOptions(ALongSettings& profile);
    // A selection kept from an earlier export counts only while the document has one.
    bool selectionOnly() const { return fHasSelection != 0 && fSelectionOnly != 0; }
    // 0 when the command is not a text option.
    int16_t textOptionStatus(int16_t command) const;
    // False when the command is not a text option.
    bool doTextOption(int16_t command, ALongSettings* profile);

    int16_t fHasSelection = 0;
    int16_t fHasSummary = 0;
    int16_t fHasNotes = 0;
    int16_t fFontSize = 0;
    int16_t fSelectionOnly = 0;
    int16_t fWithSummary = 0;
    int16_t fWithNotes = 0;
    int16_t fWithMedia = 0;
};

// "ImpOption": one panel per print kind (text, medium, web page) over OK and Cancel. OK
// on a text leads to the preview; on a medium it prints, which renews the medium's
// preview.
class AVQPrintOptionsDlg : public APrintOptionsDlg, public AVQTextOptions
{
    VQ_DECLARE_CLASS(AVQPrintOptionsDlg)
public:
    AVQPrintOptionsDlg() = default;

    enum : int16_t { kText = 0, kImage = 1, kWebPage = 2, kFlash = 3 };

    void setKind(int16_t kind);
    // The main frame's profile, whoever asks.
    APrintProfile* findPrintProfile(ADisplayComponent* asker) override;
    void attachItems() override;
    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;

    int16_t fPrintKind = kText;
    int16_t fWithLegend = 0;
};

// "Export": the text options over Export and Cancel.
class AVQExportOptionsDlg : public AExportOptionsDlg, public AVQTextOptions
{
    VQ_DECLARE_CLASS(AVQExportOptionsDlg)
public:
    AVQExportOptionsDlg() = default;

    void readOptions() override;
    // The buttons show the states of the options read.
    void refresh();
    void attachItems() override;
    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
};

// "Impression": the pages with "Page n sur N", the whole-page/100 % switch, print,
// printer set-up and the print options.
class AVQPreviewDlg : public APreviewDlg
{
    VQ_DECLARE_CLASS(AVQPreviewDlg)
public:
    AVQPreviewDlg() = default;

    void attachItems() override;
    // Each new frame fits the whole page again.
    bool frameChanged(const ARect& newFrame) override;
    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    void selectZoom(int16_t) override {}
    void showPageNumber(int16_t number) override;
    void toggleZoom();

    AStaticText* fPageLabel = nullptr;
    int16_t fFitPage = 1;
};

class AHotspotView;
class AStandardView;
class AppState;

// The base of a medium's print dialogs: the cancel and page set-up buttons, the media
// pane that opened it (none when the main frame did) and the state whose document it
// prints; each dialog builds and releases its own preview.
class AVQMediaPreviewDlg : public AWindow, public AMediaPreview
{
    VQ_DECLARE_CLASS(AVQMediaPreviewDlg)
public:
    AVQMediaPreviewDlg() = default;

    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    // The pane forgets the dialog; the window that holds it comes to the front.
    ACommand* close() override;

    void setSourcePane(AMediaPrintSource* pane) override { fSourcePane = pane; }
    AMediaPrintSource* getSourcePane() override { return fSourcePane; }
    void buildPreview() override {}
    void releasePreview() override {}
    // The source pane's state, else the main frame's.
    AppState* getSourceState();

    AMediaPrintSource* fSourcePane = nullptr;
};

// "ImpJpeg": an image alone fitted to the page, or with its legend and copyright as one
// text, as the media print choice says; Print prints the view of that choice.
class AVQJpegPreviewDlg : public AVQMediaPreviewDlg
{
    VQ_DECLARE_CLASS(AVQJpegPreviewDlg)
public:
    AVQJpegPreviewDlg() = default;

    void attachToParent() override;
    void attachItems() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    void buildPreview() override;
    void releasePreview() override;
    void loadPicture(int32_t doc);

    AHotspotView* fPictureView = nullptr;
    AStandardView* fTextView = nullptr;
    AString fTempImagePath;
};

class AMozillaView;
class AVQFlashPreviewDlg;

// Once the print page has loaded (an empty status while the view is idle), stops the
// movie and sends it to the frame the reader was looking at, once per page shown.
class AFlashPreviewListener : public AMozillaHandler
{
public:
    AFlashPreviewListener(AVQFlashPreviewDlg* dialog, int16_t frame) : fOwnerDialog(dialog), fGotoFrame(frame)
    {
    }
    // 1 when the movie stands at a frame.
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    AVQFlashPreviewDlg* fOwnerDialog;
    // -1: no frame; -2 while its own loads run, whose events it ignores.
    int16_t fGotoFrame;
    // 1 once the shown page's movie is stopped, until another page is shown; 1 too until the
    // built page is shown: the view's empty page before it (whose status the pointer over it
    // changes) has no movie to stop.
    int16_t fPageStopped = 1;
};

// Loads a text into a browser view.
class AFlashPreviewDlgCmd : public ACommand
{
    VQ_DECLARE_CLASS(AFlashPreviewDlgCmd)
public:
    AFlashPreviewDlgCmd() : AFlashPreviewDlgCmd(nullptr, nullptr, AString("")) {}
    AFlashPreviewDlgCmd(AComponent* target, AMozillaView* view, const AString& text)
        : ACommand(target, 0, 1), fBrowserView(view), fScript(text), fCommandTarget(target)
    {
    }
    void* self() override { return this; }
    void doIt() override;

    AMozillaView* fBrowserView;
    AString fScript;
    AComponent* fCommandTarget;
};

// "ImpFlash": the movie on a white print page, with its title, legend and copyright when
// the media print choice asks for them, shown in the dialog's browser view and printed
// by the browser.
class AVQFlashPreviewDlg : public AVQMediaPreviewDlg
{
    VQ_DECLARE_CLASS(AVQFlashPreviewDlg)
public:
    AVQFlashPreviewDlg() = default;
    ~AVQFlashPreviewDlg() override;
    AVQFlashPreviewDlg(const AVQFlashPreviewDlg&) = delete;
    AVQFlashPreviewDlg& operator=(const AVQFlashPreviewDlg&) = delete;

    void attachItems() override;
    void detachFromParent() override { AVQMediaPreviewDlg::detachFromParent(); }
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override { AVQMediaPreviewDlg::update(source, codes); }
    // While the movie prints the dialog stays: it closes once the job ends.
    ACommand* close() override;
    bool canClose(int16_t mayRefuse) override;
    void buildPreview() override;
    // The page file goes to the log of files deleted at the next start.
    void releasePreview() override;
    void setMovie(const char* movie, int16_t frame) override;

    AMozillaView* fBrowserView = nullptr;
    AFlashPreviewListener* fListener = nullptr;
    int16_t fFrameNumber = 0;
    AString fMovie;
    AString fPagePath;
};

// "ImpNet": print, the browser's page set-up and cancel for the page of the browser view
// that holds the dialog.
class AVQImpNetDlg : public AWindow
{
    VQ_DECLARE_CLASS(AVQImpNetDlg)
public:
    AVQImpNetDlg() = default;

    void attachItems() override;
    void detachFromParent() override { AWindow::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override { AWindow::update(source, codes); }

    AMozillaView* fBrowserView = nullptr;
};
