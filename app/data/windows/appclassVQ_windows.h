// Two classes that layout templates may name: the phonetic window, which prepares its
// word view and candidate list, and the media view, which prints only its first layer.
#pragma once

#include "document/views/gviews.h"
#include "framework/windows/fwindow.h"

#include <cstdint>

class PhonetiseurWin : public AWindow
{
    VQ_DECLARE_CLASS(PhonetiseurWin)
public:
    enum : int16_t { kTextView = 6901, kListView = 6902, kCommand2 = 6903, kCommand3 = 6904, kWorks = 6701 };

    PhonetiseurWin() = default;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    ARendererView* fText = nullptr; // the template's
    ARendererView* fList = nullptr; // the template's
};

class AMediaView : public AHotspotView
{
    VQ_DECLARE_CLASS(AMediaView)
public:
    AMediaView() = default;
    AMediaView(AComponent* owner, int16_t id, const AResizeRect& frame) : AHotspotView(owner, id, frame) {}

    // Only the picture layer is printed, shown on screen or not.
    void printPage(const ARect& rect, int16_t page, int16_t draw) override;
};

// Brings the product's registered window and view classes into the program.
void AProductClassesInstall();
