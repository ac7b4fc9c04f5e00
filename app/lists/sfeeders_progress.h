// The progress of a long operation over many rows: a busy cursor for a small phase, a
// small window with a message, a bar, a value / total counter and a cancel button for a
// larger one. A cancel is only recorded by the window; the step that ran the event-loop
// turn in which it came closes the window and marks the monitor cancelled.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "framework/windows/fwindow.h"

class AAnimatedCursor;
class AProgressBar;
class ASizerBox;
class AStaticText;
class ATextButton;

class AProgressDialog : public AWindow
{
    VQ_DECLARE_CLASS(AProgressDialog)
public:
    enum : int16_t { kMessage = 2101, kBarBox = 2102, kBar = 2103, kCounter = 2104, kCancel = 2 };
    static constexpr int16_t kDefaultWidth = 300;

    AProgressDialog() : AProgressDialog(kDefaultWidth) {}
    explicit AProgressDialog(int16_t width);

    // The items are built once the dialog is attached; no template describes it.
    void postAttach() override;
    void forgetDescendant(AComponent* descendant) override;
    // The close and cancel commands only record the cancel: the window stays open.
    ACommand* closeAction() override;

    void setProgress(int32_t value, int32_t maximum, const char* counterText);

    AStaticText* fMessage = nullptr;
    AStaticText* fCounter = nullptr;
    AProgressBar* fBar = nullptr;
    ATextButton* fCancelButton = nullptr;
    ASizerBox* fBarBox = nullptr;
    int16_t fWidth;
    int16_t fCancelled = 0;
};

class AProgressMonitor
{
public:
    // The busy cursor's first resource and frame count.
    static constexpr int16_t kFirstCursor = 257;
    static constexpr int16_t kCursorFrames = 7;

    AProgressMonitor() = default;
    ~AProgressMonitor() = default;
    AProgressMonitor(const AProgressMonitor&) = delete;
    AProgressMonitor& operator=(const AProgressMonitor&) = delete;

    // Ends the running phase, then starts one: a busy cursor when the total is not above
    // the threshold, else the dialog.
    void begin(int16_t phase, int32_t total);
    // value units of the total are done; in a dialog phase one event is handled.
    void step(int32_t value);
    void end();

    AProgressDialog* fDialog = nullptr;
    AAnimatedCursor* fBusyCursor = nullptr;
    int16_t fCancelled = 0;
    int16_t fDialogWidth = AProgressDialog::kDefaultWidth;
    AString fTitle;
    AString fFirstMessage;
    AString fSecondMessage;
    int32_t fTotal = 0;
    int32_t fThreshold = 0;
    int16_t fShowCounter = 0;
};
