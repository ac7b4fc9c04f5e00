// Printing as the display component's printing commands reach it: the page range of a
// job, the printer settings record and the family of print dialogs. The printing layer
// builds its printer, progress window and previews on these.
#pragma once

#include <cstdint>

#include "base/core/bgeom.h"
#include "platform/win32/win32.h"

// The unit its sources' errors name.
inline constexpr char kFprinterUnit[] = "fprinter";

class ACommand;
class AComponent;
class ADisplayComponent;
class AWindow;
class AExportProfile;

struct APrintRange
{
    int16_t fFirstPage = 0;
    int16_t fLastPage = 0; // 0-based
    int16_t fCopies = 1;
    int16_t fPageCopies = 1;
    int16_t fCountKnown = 0;
};

// The device settings of a printer: its device context and the two global blocks that
// describe the device and its mode, all three owned, with the resolutions read from the
// device.
class APrinterSettings
{
public:
    APrinterSettings() = default;
    virtual ~APrinterSettings();

    APrinterSettings(const APrinterSettings&) = delete;
    APrinterSettings& operator=(const APrinterSettings&) = delete;

    // The system's default printer, asked of the print dialog without showing it; null
    // when there is no printer.
    static APrinterSettings* makeDefault();

    // The printable page, (0, 0, width, height) in device pixels.
    void getPageRect(ARect& rect) const;
    // The whole sheet around the printable page, its left and top negative.
    void getPaperRect(ARect& rect) const;
    // The mode's orientation: false without a mode.
    bool isLandscape() const;
    // 2 landscape, 1 portrait.
    int16_t getOrientation() const { return isLandscape() ? 2 : 1; }
    // Before a page: 0 or the current orientation succeed at once; inside a job the job
    // turns the sheet, else applyOrientation.
    bool requestOrientation(int16_t code);
    // Turns the mode and remakes the device; true when the device now has that
    // orientation.
    bool applyOrientation(int16_t code);
    // Turns the mode and makes the device anew from it; nothing without a mode or when
    // the orientation is already the one asked.
    void setLandscape(bool landscape);
    // Takes the given handles (each one that is set, or all with force); the source's
    // variables then hold what it must give back, which is released here.
    void takeOver(HDC& device, HGLOBAL& devMode, HGLOBAL& devNames, bool force);
    // Dots per inch of the device (72 without one) and of the layout.
    void updateResolution();
    // Takes the device (owned from then on) and reads its resolutions; the graphic
    // contexts on the old device follow.
    void setDevice(HDC device);
    // Gives the three handles back to the system.
    void release();

    HDC fDevice = nullptr;
    HGLOBAL fDevMode = nullptr;
    HGLOBAL fDevNames = nullptr;
    // Dots per inch of the device, and units per inch of the layout: the screen's while
    // the output mode is 0, else 72.
    APoint fDeviceRes{72, 72};
    APoint fLogicalRes{72, 72};
};

// The dialog procedure of the box the line layout shows while it prints (dialog 204, made
// modeless with no owner): any command, Escape's among them, ends it with the
// command's value.
INT_PTR printProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
constexpr int kPrintProgressDialog = 204;

// The printer object and the running job live in the printing layer; the framework holds
// the two while a job runs (jobs never nest) and reaches the printer through the services
// that layer installs at start-up. Without them no printer is made.
class APrintJob;
class APrinter;
class APrintProfile;

extern APrinter* gActivePrinter;
extern APrintJob* gActivePrintJob;
// Jobs the browser engine prints itself: its wait lets input through the same way.
extern int32_t gEnginePrintJobs;
// While a job runs, the commands that would start another one (print, preview, page
// set-up, export) are refused: the job's cancel check lets input reach every window.
inline bool isPrintJobRunning()
{
    return gActivePrintJob != nullptr || gEnginePrintJobs > 0;
}

class APrintServices
{
public:
    virtual ~APrintServices() = default;
    // A new printer under the target, attached.
    virtual APrinter* makePrinter(ADisplayComponent* target) = 0;
    virtual AComponent* asComponent(APrinter* printer) = 0;
    // Prints the target after the print dialog.
    virtual ACommand* print(APrinter* printer, ADisplayComponent* target) = 0;
    virtual APrinterSettings* getPrinterSettings(APrinter* printer) = 0;
    virtual int16_t getFirstPrintPage(APrinter* printer) = 0;
    virtual int16_t getPageCount(APrinter* printer) = 0;
    // The running job turns the sheet between two pages.
    virtual bool changeJobOrientation(int16_t code) = 0;
    // Has the product's print options dialog show the panel of a print kind (0 text,
    // 1 image, 2 web page, 3 Flash movie); false when the window is not that dialog.
    virtual bool setPrintKind(AWindow*, int16_t) { return false; }
    // Gives the product's export dialog the view to export and the profile, and has it
    // read its options; false when the window is not that dialog.
    virtual bool setUpExportDialog(AWindow*, ADisplayComponent*, AExportProfile*) { return false; }
};
extern APrintServices* gPrintServices;

// The system's print dialog (PrintDlgA) over one record.
class APrintDialog
{
public:
    APrintDialog();
    virtual ~APrintDialog();

    APrintDialog(const APrintDialog&) = delete;
    APrintDialog& operator=(const APrintDialog&) = delete;

    // True when the dialog answered (the user accepted).
    virtual bool run();

    PRINTDLGA fRecord;
};

// Asks the default printer without showing anything.
class ADefaultPrinterDialog : public APrintDialog
{
public:
    ADefaultPrinterDialog();
    // New settings of the default printer, or null without one.
    APrinterSettings* makeSettings();
};

// A dialog on the settings of a component (the default settings without one): it opens
// on their mode and names, which it lends, and gives its choice back to them.
class APrinterSettingsDialog : public APrintDialog
{
public:
    explicit APrinterSettingsDialog(ADisplayComponent* component);
    ~APrinterSettingsDialog() override;

    bool run() override;

protected:
    // The settings, or the message that there is no printer and null.
    APrinterSettings* checkedSettings();
    virtual APrinterSettings* getSettings();

    ADisplayComponent* fComponent;
    // The blocks lent to the record.
    HGLOBAL fLentMode = nullptr;
    HGLOBAL fLentNames = nullptr;
};

// The print dialog of a job: copies and collation, its pages from the printer's target.
class APrintJobDialog : public APrinterSettingsDialog
{
public:
    explicit APrintJobDialog(APrinter* printer);

    bool run() override;
    APrintRange getRange() const;

protected:
    APrinterSettings* getSettings() override;

private:
    APrinter* fPrinter;
    int16_t fCountKnown = 0;
};

// The system's print dialog in page-setup mode.
class APrintSetupDialog : public APrinterSettingsDialog
{
public:
    explicit APrintSetupDialog(ADisplayComponent* component);
};
