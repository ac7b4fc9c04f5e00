// Bitmap views: a view that shows one picture through a layer that fills it. The layer
// draws the picture at a zoom in per cent, scaled to fit the view, or tiled over it, and
// gives the view its content size.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "framework/components/flayers.h"
#include "framework/drawing/fdraw_picture.h"

class ABitmapView;
class AFile;

class ABitmapLayer : public AViewLayer
{
    VQ_DECLARE_CLASS(ABitmapLayer)
public:
    ABitmapLayer() = default;
    ABitmapLayer(AComponent* owner, int16_t id, const AResizeRect& frame);
    ~ABitmapLayer() override;

    // The picture goes before the layer leaves its view.
    void detachFromParent() override;
    // Always reports success; nothing is drawn without a picture.
    bool draw(const ARect& area) override;
    // A printed page shows the picture as draw does on the printer.
    void drawPrintPage(const ARect& rect, int16_t page) override;
    // The view changed size: a fitted picture is scaled anew.
    void viewResized();
    void scrollStateChanged() override { viewResized(); }
    bool stopsLayerSearch() override { return true; }

    // The picture of the spec at the current zoom, not tiled; or repeated over the layer.
    void setPicture(const APictureSpec& spec);
    void setTiledPicture(const APictureSpec& spec);
    void clearPicture();
    // Hands the view its content size: none for no picture, a tiled or a fitted one
    // (nothing to scroll then), else the zoomed size.
    void updateSize();
    // The natural size at the zoom, rounded.
    APoint getScaledSize() const;
    // Nothing happens when fit is already in force; switching it on sets the zoom to 0.
    void setFitToView(bool fit, bool always);
    void setZoom(int16_t percent, bool centreH, bool centreV);
    // Where cell 0 goes when the layer is shown in its own frame (not tiled).
    ARect getPlacement();
    // The same inside a target: printing scales to it and frames it.
    ARect placeIn(const ARect& target, bool printing) const;

    APicture* getPicture() const { return fPicture; }
    bool hasPicture() const { return fPicture != nullptr; }
    // A new movable block with the picture as a device-independent bitmap; null without
    // a picture.
    HGLOBAL copyPictureBits() const;
    // The picture in its bitmap file form; nothing without a picture.
    void writePictureBMP(AFile& file) const;
    int32_t getPictureWidth() const { return fPictureWidth; }
    int32_t getPictureHeight() const { return fPictureHeight; }
    int16_t getZoom() const { return fZoom; }
    bool isTiled() const { return fTiled != 0; }
    bool isFitToView() const { return fFitToView != 0; }

private:
    ABitmapView* getView() const;
    static bool usesOwnPalette(const APicture* picture);
    void releasePicture(APicture* picture);
    void loadPicture(const APictureSpec& spec, bool tiled);
    void drawTiles(const ARect& area);

    APicture* fPicture = nullptr;
    int32_t fPictureWidth = 0;
    int32_t fPictureHeight = 0;
    int16_t fZoom = 100;
    int16_t fTiled = 0;
    int16_t fFitToView = 0;
    int16_t fFitAlways = 0;
    int16_t fCenterH = 0;
    int16_t fCenterV = 0;
};

class ABitmapView : public ALayerView
{
    VQ_DECLARE_CLASS(ABitmapView)
public:
    // A bitmap view can be printed.
    ABitmapView();
    ABitmapView(AComponent* owner, int16_t id, const AResizeRect& frame);

    // Makes the layer once the view is in place.
    void postAttach() override;
    void forgetDescendant(AComponent* descendant) override;

    // The picture goes to the clipboard as a device-independent bitmap.
    bool canCopy() override;
    void listCopyFormats(AList& formats) override;
    HGLOBAL exportData(uint32_t format) override;

    // Each needs the layer (made when the view attached). A new picture is shown from
    // the view's origin.
    void setPicture(const APictureSpec& spec);
    void setTiledPicture(const APictureSpec& spec);
    bool hasPicture();

    ABitmapLayer* getLayer() const { return fLayer; }

private:
    ABitmapLayer* fLayer = nullptr;
};

// A bitmap view tiling a picture named in its template ("#130" for the bitmap resource
// 130, or a picture name): the background of pane areas and custom scroll bars.
class APatternView : public ABitmapView
{
    VQ_DECLARE_CLASS(APatternView)
public:
    APatternView();
    APatternView(AComponent* owner, int16_t id, const AResizeRect& frame, const char* patternName);

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void postAttach() override;

    const AString& getPatternName() const { return fPatternName; }

private:
    AString fPatternName;
};
