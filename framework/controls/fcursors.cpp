#include "framework/controls/fcursors.h"

#include "base/errors/berror.h"
#include "framework/application/fappli.h"

namespace {
const char kFcursorsUnit[] = "fcursors";
constexpr int16_t kSystemCursors = 0x7F00;

HWND captureWindow(AApp* app)
{
    return app ? app->getFrameWindow() : nullptr;
}
} // namespace

ACursor::ACursor(AApp* owner, int16_t id) : fOwner(owner), fId(id), fHandle(nullptr), fSystem(0)
{
    auto unsignedId = static_cast<uint16_t>(id);
    fSystem = unsignedId >= static_cast<uint16_t>(kSystemCursors) ? 1 : 0;
    if (!fSystem && !owner) {
        fId = kSystemCursors;
        fSystem = 1;
    }
    HINSTANCE instance = (fSystem || !owner) ? nullptr : owner->getInstanceHandle();
    fHandle = LoadCursorA(instance, MAKEINTRESOURCEA(static_cast<uint16_t>(fId)));
}

ACursor::~ACursor()
{
    if (!fSystem && fHandle)
        DestroyCursor(fHandle);
}

void ACursor::apply() const
{
    SetCursor(fHandle);
}

int16_t ACursor::show()
{
    if (fOwner)
        return fOwner->setCursor(fId);
    apply();
    return kSystemCursors;
}

void setArrowCursor()
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

ACursorChanger::ACursorChanger(AApp* owner, int16_t id) : fOwner(owner)
{
    if (owner) {
        fPreviousId = owner->setCursor(id);
        if (HWND hwnd = captureWindow(owner))
            SetCapture(hwnd);
    } else {
        fOwnCursor = checkAlloc(new ACursor(nullptr, id), kFcursorsUnit, 163);
        fOwnCursor->show();
    }
}

ACursorChanger::~ACursorChanger()
{
    if (fOwner) {
        ReleaseCapture();
        fOwner->setCursor(fPreviousId);
    } else {
        setArrowCursor();
    }
    delete fOwnCursor;
}

AAnimatedCursor::AAnimatedCursor(AApp* owner, int16_t firstId, int16_t count)
    : ACursorChanger(owner, firstId), fFirstId(firstId), fCount(count > 0 ? count : 1)
{
    if (owner)
        fPrevious = owner->setBusyCursor(this);
}

AAnimatedCursor::~AAnimatedCursor()
{
    if (fOwner) {
        fOwner->setBusyCursor(fPrevious);
        if (!fPrevious)
            fPreviousId = -4;
    }
}

void AAnimatedCursor::detachOwner()
{
    ACursorChanger::detachOwner();
    if (fPrevious)
        fPrevious->detachOwner();
}

void AAnimatedCursor::step()
{
    if (++fFrame >= fCount)
        fFrame = 0;
    if (fOwner)
        fOwner->setCursor(static_cast<int16_t>(fFirstId + fFrame));
}

AWaitCursor::AWaitCursor() : fPrevious(SetCursor(LoadCursorA(nullptr, IDC_WAIT)))
{
    if (HWND hwnd = captureWindow(gApp))
        SetCapture(hwnd);
}

AWaitCursor::~AWaitCursor()
{
    ReleaseCapture();
    SetCursor(fPrevious);
}
