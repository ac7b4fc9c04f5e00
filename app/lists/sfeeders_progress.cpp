#include "app/lists/sfeeders_progress.h"
#include "app/lists/sfeeders.h"

#include <cstdio>

#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fcursors.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/files/fextras.h"
#include "framework/files/fresourc.h"

namespace {
constexpr int16_t kStyle = 100;
constexpr uint16_t kTextFlags = 8;
// The bar and the button are tab stops (and so take the focus).
constexpr uint16_t kTabStopFlags = AClusterItem::kTabStop;
constexpr COLORREF kGround = 0xC0C0C0;

AResizeRect plain(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return AResizeRect(ARect(left, top, right, bottom));
}
} // namespace

VQ_IMPLEMENT_CLASS(AProgressDialog, AWindow, "AProgressDialog", 0)

// ---- AProgressDialog --------------------------------------------------------------------

AProgressDialog::AProgressDialog(int16_t width)
    : AWindow(gApp, 0, plain(0, 0, width, 100), "", "", 0x829, 0, 0, 0, 0, 0), fWidth(width)
{
    // The monitor closes, destroys and deletes the dialog itself.
    setDeleteOnClose(false);
}

void AProgressDialog::postAttach()
{
    AWindow::postAttach();
    if (fMessage)
        return;
    ADisplayEnv env{AResourceName(kStyle)};
    env.setBackColor(kGround);
    setEnv(env);
    const int32_t w = fWidth;
    fMessage = initObject(
        checkAlloc(new AStaticText(this, kMessage, plain(10, 10, w - 10, 30), 0, 1, "", "", kTextFlags),
                   kSfeedersUnit, __LINE__));
    fMessage->show();
    fBarBox = initObject(
        checkAlloc(new ASizerBox(this, kBarBox, plain(10, 40, w - 10, 50)), kSfeedersUnit, __LINE__));
    fBarBox->show();
    auto* bar = checkAlloc(new AProgressBar(fBarBox, kBar, plain(0, 0, w - 20, 10)), kSfeedersUnit, __LINE__);
    bar->setItemFlags(kTabStopFlags);
    fBar = initObject(bar);
    fCounter = initObject(
        checkAlloc(new AStaticText(this, kCounter, plain(10, 60, 100, 80), 0, 1, "", "", kTextFlags),
                   kSfeedersUnit, __LINE__));
    fCounter->show();
    auto* cancel = checkAlloc(new ATextButton(this, kCancel, plain(w - 100, 60, w - 10, 80), false, ""),
                              kSfeedersUnit, __LINE__);
    cancel->setItemFlags(kTabStopFlags);
    fCancelButton = initObject(cancel);
    fCancelButton->setText(AString("Annuler"));
    fCancelButton->show();
}

void AProgressDialog::forgetDescendant(AComponent* descendant)
{
    if (descendant == fMessage)
        fMessage = nullptr;
    if (descendant == fCounter)
        fCounter = nullptr;
    if (descendant == fBar)
        fBar = nullptr;
    if (descendant == fCancelButton)
        fCancelButton = nullptr;
    if (descendant == fBarBox)
        fBarBox = nullptr;
    AWindow::forgetDescendant(descendant);
}

ACommand* AProgressDialog::closeAction()
{
    fCancelled = 1;
    return gNoChangeCommand;
}

void AProgressDialog::setProgress(int32_t value, int32_t maximum, const char* counterText)
{
    if (fCounter)
        fCounter->setText(AString(counterText ? counterText : ""));
    if (!fBar)
        return;
    fBar->setMaximum(maximum);
    fBar->setValue(value);
    fBar->redraw(true);
}

// ---- AProgressMonitor -------------------------------------------------------------------

void AProgressMonitor::begin(int16_t phase, int32_t total)
{
    end();
    if (total <= fThreshold) {
        fBusyCursor =
            checkAlloc(new AAnimatedCursor(gApp, kFirstCursor, kCursorFrames), kSfeedersUnit, __LINE__);
        return;
    }
    fTotal = total;
    fDialog = initObject(checkAlloc(new AProgressDialog(fDialogWidth), kSfeedersUnit, __LINE__));
    fDialog->setText(fTitle);
    if (fDialog->fMessage)
        fDialog->fMessage->setText(phase == 1 ? fFirstMessage : fSecondMessage);
    fDialog->setProgress(0, total, "");
    fDialog->center(false, nullptr);
    fDialog->show();
    fDialog->redrawUpdateRegion();
}

void AProgressMonitor::step(int32_t value)
{
    if (!fDialog) {
        if (fBusyCursor)
            fBusyCursor->step();
        return;
    }
    char counter[48] = "";
    if (fShowCounter)
        std::snprintf(counter, sizeof counter, "%ld / %ld", static_cast<long>(value),
                      static_cast<long>(fTotal));
    fDialog->setProgress(value, fTotal, counter);
    if (gApp)
        gApp->processNextEvent();
    if (fDialog && fDialog->fCancelled) {
        fCancelled = 1;
        end();
    }
}

void AProgressMonitor::end()
{
    if (AProgressDialog* dialog = fDialog) {
        fDialog = nullptr;
        dialog->close();
        dialog->destroy();
        delete dialog;
        return;
    }
    AAnimatedCursor* cursor = fBusyCursor;
    fBusyCursor = nullptr;
    delete cursor;
}
