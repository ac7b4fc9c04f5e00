// The image pane of the media viewer (template "MEDIAIMAGE"): shows the picture of an
// image media document fitted to its view, works out the zoom that fitting amounts to and
// hands that zoom and the view to the media viewer pane, which owns the zoom control.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "framework/drawing/fdraw_picture.h"
#include "panes/base/VQPane.h"

class AHotspotView;
class MediaPane;

class MediaImagePane : public VQPane
{
    VQ_DECLARE_CLASS(MediaImagePane)
public:
    enum : int16_t { kView = 6010 };
    // The zones of the picture's hotspot list until a document gives its own.
    static const char kDefaultZones[];

    MediaImagePane() = default;
    MediaImagePane(AComponent* parent, int16_t id, const AResizeRect& frame) : VQPane(parent, id, frame) {}
    ~MediaImagePane() override;

    void attachToParent() override;
    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    bool sizeChanged(const APoint& size) override;

    // --- the pane interface ---
    void refresh() override;
    // Media kind 4 of the media viewer's state.
    bool isActive() override;
    AppState* getAppState() override;

    void showImage(int32_t doc);
    // Hands the zoom that fits the document's picture to the view to the media viewer.
    void showFitZoom(int32_t doc);
    // Hands the temporary copy of the picture to the run's path log, which deletes it at
    // the next start.
    void discardTempImage();
    // The picture read from a new ".img" copy of the data in the temporary folder.
    APictureSpec tempImagePicture(const ADataFileSpec& file);

    MediaPane* fMediaPane = nullptr; // not owned
    AHotspotView* fView = nullptr;   // owned by the component tree
    AString fTempImagePath;
};
