// Printing as the display component's printing commands reach it: the page range of a
// job, the printer settings record, the printer object and the two print dialogs. The
// printing subsystem builds its printers and dialogs on these.
#pragma once

#include <cstdint>

#include "base/bgeom.h"
#include "framework/fcompo.h"
#include "framework/fwindow.h"
#include "platform/win32/win32.h"

class ADisplayComponent;

struct APrintRange
{
    int16_t fFirstPage = 0;
    int16_t fLastPage = 0; // 0-based
    int16_t fCopies = 1;
    int16_t fPageCopies = 1;
    int16_t fCountKnown = 0;
};

// The device settings of a printer: its device context and the two global blocks that
// describe the device and its mode, all three owned.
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
    // Takes the device (owned from then on) and reads its resolutions; the graphic
    // contexts on the old device follow.
    void setDevice(HDC device);

    // Forgets the three handles without giving them back.
    void clear();
    // Takes over the print dialog's handles, which the record then owns alone (the
    // dialog's are set to null); handles held before are given back first.
    void adopt(PRINTDLGA& record);
    // Gives the three handles back to the system.
    void release();
    // The mode's orientation: false without a mode.
    bool isLandscape() const;
    // Turns the mode and makes the device anew from it; nothing without a mode or when
    // the orientation is already the one asked.
    void setLandscape(bool landscape);
    // 2 landscape, 1 portrait.
    int16_t getOrientation() const { return isLandscape() ? 2 : 1; }

    HDC fDevice = nullptr;
    HGLOBAL fDevMode = nullptr;
    HGLOBAL fDevNames = nullptr;
    // Dots per inch of the device, and units per inch of the layout: the screen's while
    // the scaled output mode is 0, else 72.
    APoint fDeviceRes{72, 72};
    APoint fLogicalRes{72, 72};
};

// The dialog procedure of the box shown while printing (dialog 204, made modeless with no
// owner): any command, the Cancel button's among them, ends it with the command's value.
INT_PTR printProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
constexpr int kPrintProgressDialog = 204;

// The printer object made by the application for a component; its print operation runs
// the job and answers a command.
class APrinter : public AComponent
{
public:
    APrinter() = default;
    explicit APrinter(AComponent* parent) : AComponent(parent, 0) {}
    virtual ACommand* print(ADisplayComponent* component) = 0;
};

// The system's print dialog in page-setup mode on a component's printer settings.
class APrintSetupDialog
{
public:
    explicit APrintSetupDialog(ADisplayComponent* component) : fComponent(component) {}
    virtual ~APrintSetupDialog() = default;

    APrintSetupDialog(const APrintSetupDialog&) = delete;
    APrintSetupDialog& operator=(const APrintSetupDialog&) = delete;

    // True when the user accepted a choice.
    bool run();

private:
    ADisplayComponent* fComponent;
};

// The print options window, built from the template "AStandardPrintOptionDlg".
class APrintOptionsDlg : public AWindow
{
public:
    // Runs the window as a modal dialog; true when accepted.
    virtual bool run() = 0;
};
