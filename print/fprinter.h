// The printer object: prints a display component page by page on the system's printer, or
// renders the same pages into a preview's page contexts. The component lays out, counts
// and draws its own pages through the printing operations of every display component; the
// printer adds the page geometry, the header and footer, copies, the progress window with
// its cancel check, and the spooler job with its printed pages.
#pragma once

#include <cstdint>

#include "base/core/bgeom.h"
#include "base/strings/bstring.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/fextras.h"
#include "framework/printing/fprinting.h"
#include "framework/printing/fprintprofiles.h"
#include "framework/windows/fwindow.h"

class AFont;
class APrintProgressDialog;

// Where a preview wants a page drawn: the context of page `page` (0-based), or none to
// stop; offscreen is set when that context is an off-screen bitmap.
class APrintPageSink
{
public:
    virtual ~APrintPageSink() = default;
    virtual HDC beginPage(int16_t page, const ARect& pageRect, const ARect& paperRect,
                          int16_t& offscreen) = 0;
};

class APrintJob;

class APrinter : public ADisplayComponent
{
    VQ_DECLARE_CLASS(APrinter)
public:
    APrinter();
    APrinter(AComponent* parent, int16_t id, const AResizeRect& frame);
    ~APrinter() override;

    // --- overrides: the footer font lives while the printer is attached; the protocol
    // goes on to the target ---
    void attachToParent() override;
    void detachFromParent() override;
    bool hasPrintPage(const APrintRange& range, int16_t page) override;
    void getPrintTitle(AString& text) override;
    APrinterSettings* getPrinterRecord() override;
    int16_t getFirstPrintPage() override;
    void beginPrintDocument(const ARect& body) override;
    void beginPrintPage() override;
    void endPrintPage() override;
    bool preparePrint(intptr_t value) override;
    void endPrinting() override;
    void printingCancelled() override;
    int16_t getPageOrientation(int16_t page) override;
    // The target's page, clipped to the rectangle when it is drawn.
    void printPage(const ARect& rect, int16_t page, int16_t draw) override;
    // The target's page-number format.
    void getPageNumberFormat(AString& text) override;
    // A printer never has a window.
    bool hasOwnWindow() override { return false; }

    // --- operations added by the printer, in table order ---
    virtual int16_t getPageCount();
    virtual void getPageRect(ARect& rect);
    virtual void getPaperRect(ARect& rect);
    virtual void getBodyRect(ARect& rect);
    virtual int32_t getHeaderHeight();
    virtual int32_t getFooterHeight();
    virtual void getHeaderRect(ARect& rect);
    virtual void getFooterRect(ARect& rect);
    virtual void drawHeader(const ARect& rect, int16_t page);
    virtual void drawFooter(const ARect& rect, int16_t page);
    virtual ACommand* print(ADisplayComponent* target);
    virtual ACommand* printRange(ADisplayComponent* target, const APrintRange& range);
    virtual ACommand* runJob(const APrintRange& range);
    virtual void printPages(const APrintRange& range, APrintJob& job);
    virtual void printCopy(const APrintRange& range, APrintJob& job);
    virtual void beginTargetPrinting();
    virtual void endTargetPrinting();
    virtual void notifyPrintCancelled();
    virtual void printPage(int16_t page);
    virtual void skipPage(int16_t page);
    virtual APrintProgressDialog* makeProgressDialog();
    virtual void getHeaderText(AString& text);
    virtual void getFooterText(AString& text);
    // The cancel check that the spooler's abort procedure runs: true to go on.
    virtual bool continuePrinting(HDC device, int code);

    // --- the job ---
    void cancel() { fCancelled = 1; }
    void openProgress();
    void closeProgress();
    void preparePage(int16_t page);
    // The drawing origin moves to the area's top-left: the area in local coordinates.
    ARect moveOriginTo(const ARect& area);
    bool canContinue() const { return fPrintOK && !fCancelled; }
    // The page-number text: the format filled with the page alone, or "Page n/total".
    static AString pageNumberText(const AString& format, int16_t page, int16_t total);

    ADisplayComponent* fPrintTarget = nullptr;
    APrintProgressDialog* fProgressDialog = nullptr;
    AFont* fFooterFont = nullptr;
    int16_t fCancelled = 0;
    int16_t fPrintOK = 1;
    HDC fPreviewDC = nullptr;
    int16_t fPreviewOffscreen = 0;
    APrintPageSink* fPageSink = nullptr;
    // The page count taken for the body when the job began; the footers show it.
    int16_t fBodyPageCount = 0;

private:
    void requireTarget(int32_t line) const;
    void setPageFrame();
};

// The small window shown while a job prints; its Cancel button, Escape and its close box
// ask the printer to stop.
class APrintProgressDialog : public AWindow
{
    VQ_DECLARE_CLASS(APrintProgressDialog)
public:
    APrintProgressDialog() = default;

    void setPrinter(APrinter* printer);
    bool isClosable() override { return true; }
    ACommand* closeAction() override;

    APrinter* fPrinter = nullptr;
};

// One run of a job: the spooler document, the abort procedure and the orientation changes
// inside the job; with a page sink no spooler call is made.
class APrintJob
{
public:
    explicit APrintJob(APrinter* printer);
    virtual ~APrintJob();

    APrintJob(const APrintJob&) = delete;
    APrintJob& operator=(const APrintJob&) = delete;

    void begin();
    bool startDocument();
    bool openPage();
    // False when the document could not be ended (its pages did not reach the printer).
    bool end(bool abort);
    bool endDocument(bool abort);
    bool changeOrientation(int16_t code);
    HDC getDevice() const { return fDevice; }
    APrinter* getPrinter() const { return fPrinter; }

    int16_t fDocumentStarted = 0;

private:
    // Turns the sheet between two pages of the open document.
    bool turnBetweenPages(int16_t code);

    APrinter* fPrinter;
    int8_t fSavedOrientation = 1;
    APrinterSettings* fSettings = nullptr;
    ABORTPROC fAbortProc = nullptr;
    HDC fDevice = nullptr;
};

// One printed page copy, from StartPage to EndPage, with the graphic context the page is
// drawn with.
class APrintPageLock : public ADisplayLock
{
public:
    explicit APrintPageLock(APrintJob& job);
    ~APrintPageLock() override;

    bool finish(int16_t page);
    bool endPage();

private:
    HDC fDevice = nullptr;
    APrinter* fPrinter;
    int16_t fPageOpen = 0;
};

// The spooler's abort procedure while a job runs: the active printer's cancel check.
BOOL CALLBACK printAbortProc(HDC device, int code);

// Installs the printing layer's printer and dialogs for the framework; called at start-up.
void APrintingInstall();
