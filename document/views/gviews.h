// Renderer views: a layer view whose content is one renderer layer, which routes the
// framework's drawing, events, scrolling, clipboard, printing and export to a renderer;
// the standard view that makes its own layer, the hotspot view that shows a picture
// under its text, the command that loads a model later, and the export source that
// describes a layer's content to the writers.
#pragma once

#include <cstdint>

#include "base/core/bref.h"
#include "base/strings/bstring.h"
#include "document/export/gexport.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fhelpinfo.h"
#include "framework/components/flayers.h"

class AFile;
class APath;
class ARenderer;
class ARenderItem;
class ADocModel;
class ABitmapLayer;
class AList;
class APictureSpec;
class ARendererLayer;

// The source the writers read: the content of a renderer layer.
class ARendererExportSource : public AExportSource
{
public:
    ARendererExportSource(ARendererLayer* layer, int16_t custom) : fLayer(layer), fCustom(custom) {}

    void makeContext(AExportContext& out) override;
    // A custom source's own clipboard data; the export does not use it.
    virtual HGLOBAL clipboardData(uint32_t format, int16_t whole, ARenderer* renderer);

    ARendererLayer* getLayer() const { return fLayer; }
    void setLayer(ARendererLayer* layer) { fLayer = layer; }
    int16_t isCustom() const { return fCustom; }
    ARenderer* getRenderer() const;

private:
    ARendererLayer* fLayer;
    int16_t fCustom;
};

class ARendererLayer : public AViewLayer
{
    VQ_DECLARE_CLASS(ARendererLayer)
public:
    ARendererLayer() = default;
    ARendererLayer(AComponent* parent, int16_t id, const AResizeRect& frame) : AViewLayer(parent, id, frame)
    {
    }

    int32_t timerFired(int16_t id, uint32_t now) override;
    void detachFromParent() override;
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    ACommand* handleEvent2(AKeyEvent& event) override;
    bool canCopy() override;
    HGLOBAL exportData(uint32_t format) override;
    void listCopyFormats(AList& formats) override;
    void setNativeVisible(bool show) override;
    bool sizeChanged(const APoint& size) override;
    bool draw(const ARect& rect) override;
    ACommand* doRightMouseDown(ALocatedPoint& event) override;
    ACommand* doMouseClicks(ALocatedPoint& event, int16_t count) override;
    ACommand* doMouseMove(ALocatedPoint& event) override;
    void mouseEntered() override;
    void mouseExited() override;
    // The renderer's owner is the layer: the view's switch stands for it.
    bool allowsTextSelection() override;

    // Printing, through the render item.
    virtual AComponent* printObjectFor(AComponent* component);
    virtual int16_t canPrint(int16_t kind);
    int16_t printPageCount(const ARect& page) override;
    bool hasMorePrintPages() override;
    void beginPrint(const ARect& page) override;
    void endPrint() override;
    void abortPrint() override;
    int16_t printPageOrientation(int16_t page) override;
    void printPage(const ARect& rect, int16_t page, int16_t draw) override;

    // Scroll metrics and scrolling are the renderer's once it has been drawn.
    int16_t horizontalLineStep() override;
    int16_t verticalLineStep() override;
    int32_t horizontalScrollMax() override;
    int32_t verticalScrollMax() override;
    int32_t horizontalScrollPos() override;
    int32_t verticalScrollPos() override;
    int32_t horizontalPageSize() override;
    int32_t verticalPageSize() override;
    bool scrollVertically(int16_t part, int32_t amount, int16_t& blit, int32_t& distance) override;
    bool scrollHorizontally(int16_t part, int32_t amount, int16_t& blit, int32_t& distance) override;
    void scrollStateChanged() override;
    ATracker* createTracker(ALocatedPoint& event) override;
    ARegion scrollRepaintRegion() override;

    virtual AHelpInfo helpInfo(const APoint& point);
    virtual void writeContent(AFile& file, uint32_t format);
    virtual void exportRtf(AFile& file, int16_t whole);
    virtual void exportText(AFile& file, int16_t whole);
    virtual ARenderItem* createRenderItem();
    virtual void setTargetState(int16_t isTarget);

    void setRenderer(ARenderer* renderer);
    void setRenderItem(ARenderItem* item);
    ARenderItem* renderItem();
    void setExportSource(ARendererExportSource* source);
    ARendererExportSource* getExportSource() const { return fExportSource; }
    ARenderer* getRenderer() const { return fRenderer; }
    void setWholeText(int16_t whole) { fWholeText = whole; }
    int16_t wholeText() const { return fWholeText; }
    void setWriteKind(int16_t kind) { fWriteKind = kind; }
    int16_t caretTimer() const { return fCaretTimer; }

private:
    bool drawnRenderer() const;
    void exportWith(AFile& file, int16_t whole, uint32_t format, int32_t line);

    ARenderer* fRenderer = nullptr;
    ARenderItem* fRenderItem = nullptr;
    ARendererExportSource* fExportSource = nullptr;
    int16_t fWholeText = 0;
    int16_t fWriteKind = 0;
    int16_t fCaretTimer = 0;
};

class ARendererView : public ALayerView
{
    VQ_DECLARE_CLASS(ARendererView)
public:
    ARendererView();
    ARendererView(AComponent* owner, int16_t id, const AResizeRect& frame);

    void targetChainChanged(bool on) override;
    void adoptDescendant(AComponent* descendant) override;
    void forgetDescendant(AComponent* descendant) override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // Edition's copy and Ctrl+C reach the text's selection.
    bool handlesClipboard() override { return true; }
    bool canCopy() override;
    HGLOBAL exportData(uint32_t format) override;
    void listCopyFormats(AList& formats) override;
    HGLOBAL convertForClipboard(uint32_t format, HGLOBAL data) override;
    COLORREF getBackgroundColor() override;

    virtual AComponent* printObjectFor(AComponent* component);
    virtual int16_t canPrintFor(AComponent* component, int16_t kind);
    // The printer's sections are the render item's parts.
    bool findPrintSection(ADisplayComponent* asker, int16_t section) override;
    AHelpInfo getHelpInfo(const APoint& point) override;

    virtual void writeContent(AFile& file, uint32_t format);
    // What the saves answer: a file is written whole or not at all, the old one kept.
    static constexpr int16_t kSaveNotOpened = 0;
    static constexpr int16_t kSaveWritten = 1;
    static constexpr int16_t kSaveNotWritten = -1;
    // The message that tells the reader a save failed and why (the system's reason for the
    // last save's failure).
    static AString saveFailureText(int16_t answer, const APath& path);
    int16_t saveRtf(const APath& path);
    int16_t saveRtf(const APath& path, int16_t whole);
    void writeRtf(AFile& file);
    void writeRtf(AFile& file, int16_t whole);
    int16_t saveText(const APath& path);
    int16_t saveText(const APath& path, int16_t whole);
    void writeText(AFile& file);
    void writeText(AFile& file, int16_t whole);

    ARendererLayer* getRendererLayer() const { return fRendererLayer; }
    // On from construction; off, a press on a link or a word follows it however far the
    // pointer is dragged.
    bool allowsTextSelection() override { return fAllowsTextSelection != 0; }
    void setAllowsTextSelection(bool on) { fAllowsTextSelection = on ? 1 : 0; }

protected:
    int16_t wholeFlag() const;
    int16_t saveAs(const APath& path, int16_t whole, const char* extension, bool rtf);

    ARendererLayer* fRendererLayer = nullptr;
    int16_t fAllowsTextSelection = 1;

private:
    // The system error that made the last save fail; 0 when it failed otherwise.
    static unsigned long sSaveError;
};

class AStandardView : public ARendererView
{
    VQ_DECLARE_CLASS(AStandardView)
public:
    AStandardView() = default;
    AStandardView(AComponent* owner, int16_t id, const AResizeRect& frame) : ARendererView(owner, id, frame)
    {
    }
    void postAttach() override;
};

class AHotspotView : public ARendererView
{
    VQ_DECLARE_CLASS(AHotspotView)
public:
    AHotspotView() = default;
    AHotspotView(AComponent* owner, int16_t id, const AResizeRect& frame) : ARendererView(owner, id, frame) {}
    void postAttach() override;
    void forgetDescendant(AComponent* descendant) override;
    bool canCopy() override;
    HGLOBAL exportData(uint32_t format) override;
    void listCopyFormats(AList& formats) override;
    void writeContent(AFile& file, uint32_t format) override;

    void setPicture(const APictureSpec& spec);
    ABitmapLayer* getBitmapLayer() const { return fBitmapLayer; }

private:
    ABitmapLayer* fBitmapLayer = nullptr;
};

// Puts a model into a renderer when executed, then shows a place of it.
class ALoadModelCmd : public ACommand
{
    VQ_DECLARE_CLASS(ALoadModelCmd)
public:
    ALoadModelCmd() : ALoadModelCmd(nullptr, nullptr, 0, 0) {}
    ALoadModelCmd(ARenderer* renderer, ADocModel* model, int32_t position, int32_t offset);
    ~ALoadModelCmd() override;

    void doIt() override;
    void cleanUp() override;

private:
    void dropReferences();

    ARenderer* fRenderer = nullptr;
    ADocModel* fModel = nullptr;
    int32_t fPosition = 0;
    int32_t fOffset = 0;
};
