// The print preview: a view that has the printer render one page of its source into an
// off-screen bitmap and paints it, scaled, as a sheet of paper with a shadow on a coloured
// surround; the preview dialogs around it (pages, zoom, print, printer set-up, options);
// and the print options dialog, which renews an open preview instead of opening another.
#pragma once

#include <cstdint>
#include <vector>

#include "base/core/bgeom.h"
#include "framework/drawing/fview.h"
#include "framework/windows/fwindow.h"
#include "print/fprinter.h"

class AEditBox;
class APopupButton;
class APreviewView;

// The off-screen image of one page: a bitmap compatible with the screen in a memory
// device context of its own.
class APreviewBuffer
{
public:
    APreviewBuffer(const APoint& size, uint16_t flags);
    virtual ~APreviewBuffer();

    APreviewBuffer(const APreviewBuffer&) = delete;
    APreviewBuffer& operator=(const APreviewBuffer&) = delete;

    enum : uint16_t { kFailed = 0x1000 };

    void setSize(const APoint& size, uint16_t flags);
    HDC getDC() const { return fMemoryDC; }
    // Copies the whole bitmap stretched into the rectangle of the context.
    void drawTo(const ARect& rect, AGraphicContext* context);
    void invalidate()
    {
        fValid = 0;
        fShrunk.clear();
    }
    bool isValid() const { return fValid != 0; }

    int32_t fWidth = 0;
    int32_t fHeight = 0;
    HDC fMemoryDC = nullptr;
    HBITMAP fBitmap = nullptr;
    HGDIOBJ fOldBitmap = nullptr;
    uint16_t fBufferFlags = 0;
    int16_t fValid = 0;

private:
    // The page made smaller than the buffer, each pixel from the darkest pixel of the patch
    // it takes in and the patch's mean: a rule one pixel thick keeps a dark pixel at any
    // size. Kept until the page or the size changes.
    bool drawShrunk(HDC dest, const ARect& frame, bool keep);

    std::vector<uint32_t> fShrunk;
    int32_t fShrunkWidth = 0;
    int32_t fShrunkHeight = 0;
};

class APreviewView : public AView, public APrintPageSink
{
    VQ_DECLARE_CLASS(APreviewView)
public:
    APreviewView();
    APreviewView(AComponent* owner, int16_t id, const AResizeRect& frame);
    ~APreviewView() override;

    void attachToParent() override;
    void detachFromParent() override;
    void update(AComponent* source, AChangeSet& codes) override;
    // The view's painting goes to its content hook.
    bool draw(const ARect&) override { return drawContent(); }
    // Paints the surround, the shadow, the sheet and the page's image.
    virtual bool drawContent();

    HDC beginPage(int16_t page, const ARect& pageRect, const ARect& paperRect, int16_t& offscreen) override;

    void setSource(ADisplayComponent* component);
    void showPage(int16_t page, int16_t force);
    int32_t countPages();
    void setZoom(int16_t percent);
    void setMargins(const APoint& margin);
    void setBackgroundColor(COLORREF colour);
    void layoutPage();

    COLORREF fBackgroundColor = 0x808080;
    APreviewBuffer fBuffer{APoint(0, 0), 0};
    APrinter* fPrinter = nullptr;
    ADisplayComponent* fPreviewSource = nullptr;
    ARect fPaperFrame, fShadowFrame, fImageFrame;
    APoint fScaledMargin{0, 0};
    ARect fPaperRect, fPageRect;
    APoint fMargin{50, 50};
    int16_t fCurrentPage = -1;
    int16_t fZoom = 100;

private:
    void releasePrinter();
    // The printer renders the range into this view.
    void render(int16_t first, int16_t last);
};

// The base of the preview dialogs: the page, zoom and command logic around item 1002.
class APreviewDlg : public AWindow
{
    VQ_DECLARE_CLASS(APreviewDlg)
public:
    APreviewDlg();
    ~APreviewDlg() override;

    static APreviewDlg* current();

    void attachItems() override;
    void detachFromParent() override;
    void update(AComponent* source, AChangeSet& codes) override;
    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;

    virtual void selectZoom(int16_t index);
    virtual void gotoPage(int16_t page, int16_t force);
    virtual void showPageNumber(int16_t number);

    void recountPages();
    int16_t getPageCount() const { return fPageCount; }
    // A zoom in per cent, or -1 the whole page, -2 the page's width.
    void setZoom(int16_t percent);
    int16_t getZoom() const;
    void setViewMargins(const APoint& margin);
    void setViewBackground(COLORREF colour);
    // The zoom that fits the page (-1) or its width (-2); 0 while no page was rendered.
    int16_t fitZoom(int16_t kind) const;

    APreviewView* fPreviewView = nullptr;
    int16_t fPageCount = 0;

protected:
    ADisplayComponent* printSource(int32_t line) const;
};

// The framework's ready-made preview dialog: a page-number field and a zoom menu.
class AStandardPreviewDlg : public APreviewDlg
{
    VQ_DECLARE_CLASS(AStandardPreviewDlg)
public:
    AStandardPreviewDlg() = default;

    void attachItems() override;
    void update(AComponent* source, AChangeSet& codes) override;
    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    void selectZoom(int16_t index) override;
    void gotoPage(int16_t page, int16_t force) override;
    void showPageNumber(int16_t number) override;

    AEditBox* fPageField = nullptr;
    APopupButton* fZoomMenu = nullptr;
};

// The base of the print options dialogs: print now, preview, cancel.
class APrintOptionsDlg : public AWindow
{
    VQ_DECLARE_CLASS(APrintOptionsDlg)
public:
    APrintOptionsDlg();
    ~APrintOptionsDlg() override;

    static APrintOptionsDlg* current();

    void attachItems() override;
    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;

    APrintProfile* fProfile = nullptr;
    ADisplayComponent* fPrintSource = nullptr;

private:
    ADisplayComponent* printSource(int32_t line) const;
};
