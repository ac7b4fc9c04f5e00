// Layer views: a view whose content is a stack of layers, each a child component that
// covers the view's visible area in its content coordinates. The view registers every
// layer attached below it, in order (the first is the bottom layer), and shares out its
// events, scroll metrics, scrolling and printing among them.
#pragma once

#include "base/containers/clist.h"
#include "framework/components/fresize.h"
#include "framework/drawing/fview.h"

class AViewLayer;

// The view's layers, bottom first; the list owns its nodes, never the layers.
class ALayerList : public AList
{
public:
    AViewLayer* at(int16_t index) const;
};

class ALayerView : public AView
{
    VQ_DECLARE_CLASS(ALayerView)
public:
    ALayerView() = default;
    ALayerView(AComponent* owner, int16_t id, const AResizeRect& frame) : AView(owner, id, frame) {}

    ACommand* dispatchKeyEvent(AKeyEvent& event) override;
    ACommand* dispatchEvent2(AKeyEvent& event) override;
    void detachFromParent() override;
    void adoptDescendant(AComponent* descendant) override;
    void forgetDescendant(AComponent* descendant) override;
    void setTransparent(bool on) override;
    void setRedrawFromAncestor(bool on) override;
    void setDeferredDrawing(bool on) override;

    int16_t getFirstPrintPage() override;
    bool hasMorePrintPages() override;
    void beginPrintDocument(const ARect& body) override;
    void printPage(const ARect& rect, int16_t page, int16_t draw) override;
    int16_t countPrintPages(const ARect& body) override { return layerPrintPageCount(body); }
    void endPrinting() override { endPrint(); }
    void printingCancelled() override { abortPrint(); }
    int16_t getPageOrientation(int16_t page) override { return printPageOrientation(page); }
    // Further printing queries and notices shared out among the layers.
    int16_t layerPrintPageCount(const ARect& page);
    void endPrint();
    void abortPrint();
    int16_t printPageOrientation(int16_t page);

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
    void updateScroller() override;
    int32_t dialogCode() override;
    void willScroll(AScrollState* state) override;
    void didScroll(AScrollState* state) override;
    ATracker* createTracker(ALocatedPoint& event) override;
    void pictureRecorded() override;
    void pictureReleased() override;
    ARegion scrollRepaintRegion() override;
    void scrollTo(const APoint& origin) override;

    AViewLayer* getLayer(int16_t index) const { return fLayers.at(index); }
    // The first layer from the top that ends the search (stopsLayerSearch), else null.
    AViewLayer* searchLayers() const;
    int16_t layerCount() const { return static_cast<int16_t>(fLayers.count()); }
    void setLayerNoPrint(int16_t index, int16_t value);
    // The view's own scroll, done once, for the bottom layer only.
    bool scrollViewVertically(AViewLayer* layer, int16_t part, int32_t amount, int16_t& blit,
                              int32_t& distance);
    bool scrollViewHorizontally(AViewLayer* layer, int16_t part, int32_t amount, int16_t& blit,
                                int32_t& distance);

private:
    ALayerList fLayers;
};

class AViewLayer : public ADisplayComponent
{
    VQ_DECLARE_CLASS(AViewLayer)
public:
    AViewLayer() = default;
    AViewLayer(AComponent* parent, int16_t id, const AResizeRect& frame)
        : ADisplayComponent(parent, id, frame)
    {
    }

    APoint getOrigin() override;
    APoint getContentSize() override;
    void setContentSize(const APoint& size) override;
    AResizeRecord* makeResizeRecord(const AResizeRect& rect) override;
    // The view's automatic-scroll zone sees the moves over its layers first, and stops
    // when the pointer leaves them.
    ACommand* handleMouseMove(ALocatedPoint& event) override;
    void mouseExited() override;

    // -1 is no answer: the view asks the next layer up, then itself.
    virtual int16_t horizontalLineStep() { return -1; }
    virtual int16_t verticalLineStep() { return -1; }
    virtual int32_t horizontalScrollMax() { return -1; }
    virtual int32_t verticalScrollMax() { return -1; }
    virtual int32_t horizontalScrollPos() { return -1; }
    virtual int32_t verticalScrollPos() { return -1; }
    virtual int32_t horizontalPageSize() { return -1; }
    virtual int32_t verticalPageSize() { return -1; }
    virtual bool scrollVertically(int16_t part, int32_t amount, int16_t& blit, int32_t& distance);
    virtual bool scrollHorizontally(int16_t part, int32_t amount, int16_t& blit, int32_t& distance);
    virtual void scrollStateChanged() {}
    virtual int32_t dialogCode() { return DLGC_WANTARROWS; }
    virtual void willScroll(AScrollState*) {}
    virtual void didScroll(AScrollState*) {}
    virtual void trackBegin(ATracker*) {}
    virtual void drawTrackFeedback(ATracker*) {}
    virtual void trackMove(ATracker*) {}
    virtual ACommand* trackEnd(ATracker*);
    virtual ATracker* createTracker(ALocatedPoint& event);
    virtual void pictureRecorded() {}
    virtual void pictureReleased() {}
    virtual ARegion scrollRepaintRegion() { return ARegion(); }
    // The view's search among its layers, from the top, stops at a layer answering true.
    virtual bool stopsLayerSearch() { return false; }
    // Printing answers of a layer: 0 is no answer.
    virtual int16_t printPageCount(const ARect&) { return 0; }
    virtual void beginPrint(const ARect&) {}
    virtual void endPrint() {}
    virtual void abortPrint() {}
    virtual int16_t printPageOrientation(int16_t) { return 0; }

    ALayerView* getOwnerView() const { return fView; }
    int16_t getNoPrint() const { return fNoPrint; }
    void updateViewScroller();

private:
    friend class ALayerView;
    ALayerView* fView = nullptr;
    int16_t fNoPrint = 0;
};

// Whatever its coordinates, a layer laid out through this record takes its view's local
// bounds.
class ALayerResizeRecord : public AResizeRecord
{
public:
    using AResizeRecord::AResizeRecord;
    void resolve(ARect& out, AResizeContext* context) override;
};
