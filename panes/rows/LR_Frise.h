// The media strip of the article's right dock: the article's pictures one at a time, with
// a previous and a next button and a count line; a click on the picture scrolls the
// article to where that picture belongs.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/lists/sections/LRPane.h"

class AFriseDataView;
class APictureResolver;
class AStaticText;

class LR_Frise : public LRExtPane
{
    VQ_DECLARE_CLASS(LR_Frise)
public:
    enum : int16_t { kCountText = 2532, kPrevious = 2554, kNext = 2555 };
    static constexpr int16_t kHeaderPicture = 1508;
    // Data set 1: item 8 holds the strips, item 9 the pictures.
    static constexpr int16_t kArticles = 1;
    static constexpr int16_t kStripItem = 8;
    static constexpr int16_t kPictureItem = 9;
    static constexpr int32_t kStateKey = 2080;
    // The picture's two zones: the whole picture, and a small one.
    static constexpr const char* kZoneText = "0,0,512,768#Image\n10,10,30,20#HS1\n";

    LR_Frise();

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    void refresh() override;
    void saveState(APaneState* state) override;
    void resetState(int32_t flag) override;
    void forgetSelection(APaneState* state) override;
    void rowClicked(ARenderer* renderer) override;
    // The strip of document n; below 0 only the picture's zones go.
    void setDocument(int32_t doc) override;

    bool canGoPrevious();
    bool canGoNext();
    // ">position:G:picture:0": the article scrolls to the position (unfolded first).
    void followLink(const char* link);
    // "n media", "n medias", nothing for none.
    void showCount(int32_t count);
    void showCurrentPicture();
    // The count line's text for a count.
    static AString countText(int32_t count);
    // The text position a link names: the digits after an optional '>', 0 without any.
    static int32_t linkPosition(const char* link);

    Frame1* fFrame = nullptr;                     // not owned
    APictureResolver* fPictureResolver = nullptr; // one reference
    int32_t fStateValue = 0;
    AFriseDataView* fStrip = nullptr;  // owned
    AStaticText* fCountText = nullptr; // the template's
    int32_t fPictureDoc = 0;
    int32_t fArticlePos = 0;
    // The zones were dropped for a document without a strip; the next strip brings them back.
    bool fZonesDropped = false;

private:
    void showZones();
};
