#include <cstdlib>

#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/fresourc.h"
#include "framework/windows/wxchilds.h"

VQ_IMPLEMENT_CLASS(AIconButton, APushButton, "AIconButton", 127)

AIconButton::AIconButton()
{
    fItemFlags |= kRolloverCell;
}

AIconButton::AIconButton(AComponent* parent, int16_t id, const AResizeRect& frame, const char* pictureName)
    : APushButton(parent, id, frame, false), fPictureName(pictureName ? pictureName : "")
{
    fItemFlags |= kRolloverCell;
}

AIconButton::~AIconButton()
{
    fwCheck(fPicture == nullptr && fNative == nullptr, kFcontrolUnit, 4100);
}

void AIconButton::readFrom(ATemplateStream& stream)
{
    APushButton::readFrom(stream);
    // The template's own bits replace the code-made rollover default.
    fItemFlags = static_cast<uint16_t>((fItemFlags & ~kRolloverCell) | stream.readUShort());
    fPictureName = stream.readString();
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 4110);
}

void AIconButton::attachToParent()
{
    APushButton::attachToParent();
    if (fItemFlags & kNativeButton) {
        // Clicks come through the control, as for the text buttons; no picture of its own.
        fNative = checkAlloc(static_cast<ANativeControl*>(new ANativeBorButton(
                                 this, "", extraStyles(fItemFlags), getPlacementFrame(), true)),
                             kFcontrolUnit, 4120);
        checkAlloc(static_cast<void*>(fNative->getHandle()), kFcontrolUnit, 4121);
        return;
    }
    // The button covers its whole frame with its cell: no erase before drawing it.
    setOpaque(false);
    if (fItemFlags & kTransparentLook)
        setTransparent(true);
    releasePicture();
    fPicture = makePicture(fPictureName);
}

void AIconButton::detachFromParent()
{
    delete fNative;
    fNative = nullptr;
    releasePicture();
    APushButton::detachFromParent();
}

void AIconButton::releasePicture()
{
    delete fPicture;
    fPicture = nullptr;
}

int16_t AIconButton::cellLayout(uint16_t style)
{
    int16_t columns = (style & kSingleCell) ? 1 : 2;
    for (uint16_t bit : {kDisabledCell, kActiveCell, kRolloverCell})
        if (style & bit)
            ++columns;
    if (style & kTwoRows)
        columns |= 0x200;
    return columns;
}

int16_t AIconButton::cellIndex(uint16_t style, uint16_t state, bool pressed, bool rollover)
{
    const int16_t base = (style & kDisabledCell) ? 1 : 0;
    const bool rolloverCell = (style & kRolloverCell) != 0;
    int16_t cell;
    if (!(state & kEnabled) || ((style & kOnlyWhenEffective) && !hasFlag(ADisplayComponent::kEnabled)))
        cell = static_cast<int16_t>(base - 1);
    else if (style & kSingleCell)
        cell = base;
    else if (pressed)
        cell = static_cast<int16_t>(base + (rolloverCell ? 2 : 1));
    else if (rollover)
        cell = static_cast<int16_t>(base + (rolloverCell ? 1 : 0));
    else if ((getFlags() & kTargetChain) && (style & kActiveCell))
        cell = static_cast<int16_t>(base + (rolloverCell ? 3 : 2));
    else
        cell = base;
    if ((state & kChecked) && cell >= 0) {
        fwCheck(fPicture != nullptr, kFcontrolUnit, 4160);
        cell = static_cast<int16_t>(cell + (*fPicture)->getSpec().columns());
    }
    return cell;
}

bool AIconButton::hasRolloverCell()
{
    return (fItemFlags & kRolloverCell) != 0;
}

APicture* AIconButton::makePicture(const AString& name)
{
    const char* text = name.text();
    if (!text || !*text)
        return nullptr;
    const int16_t layout = cellLayout(fItemFlags);
    if (text[0] == '#') {
        auto number = static_cast<int16_t>(std::atoi(text + 1));
        if (number == 0)
            return nullptr;
        return checkAlloc(new APicture(APictureSpec(number, layout, false, 0)), kFcontrolUnit, 4180);
    }
    return checkAlloc(new APicture(APictureSpec(text, layout, 0)), kFcontrolUnit, 4182);
}

void AIconButton::setPicture(const APictureSpec& spec)
{
    releasePicture();
    fPicture = checkAlloc(new APicture(spec), kFcontrolUnit, 4190);
    invalidate();
}

void AIconButton::setAutoRepeat(int32_t interval, int32_t firstDelay)
{
    fRepeatInterval = interval;
    fFirstDelay = firstDelay != 0 ? firstDelay : interval;
}

void AIconButton::setStyleBits(uint16_t bits, bool on)
{
    fItemFlags = static_cast<uint16_t>(on ? (fItemFlags | bits) : (fItemFlags & ~bits));
}

void AIconButton::setSingleCell(bool on)
{
    setStyleBits(kSingleCell, on);
    if (!fPicture)
        return;
    const APictureSpec spec = (*fPicture)->getSpec();
    APictureSpec wanted = spec;
    wanted.cells = cellLayout(fItemFlags);
    wanted.normaliseCells();
    // A picture from a file keeps its layout; a resource one is made again for the new one.
    if (!(spec.flags & 0x2000) && !(wanted.cells == spec.cells)) {
        releasePicture();
        fPicture = checkAlloc(new APicture(wanted), kFcontrolUnit, 4210);
    }
}

APoint AIconButton::getPictureSize()
{
    return fPicture ? (*fPicture)->getCellSize() : APoint(0, 0);
}

bool AIconButton::draw(const ARect& area)
{
    const int16_t cell = cellIndex(fItemFlags, fState, fPressed != 0 || fHeld != 0, fRollover != 0);
    if (fPicture) {
        if (cell >= 0) {
            APoint size = (*fPicture)->getCellSize();
            (*fPicture)->drawCell(ARect(0, 0, size.h, size.v), nullptr, cell, kDrawFromOwner);
        } else {
            eraseBackground(area);
        }
    } else if (fLinkedImages.count() > 0) {
        // The images are painted after the button, each with the button's cell.
        if (cell >= 0) {
            AListIterator it(fLinkedImages);
            for (void* p = it.first(); it.isValid(); p = it.next())
                static_cast<AStaticImage*>(p)->setCell(cell);
        }
    } else {
        eraseBackground(area);
    }
    return true;
}

void AIconButton::adoptDescendant(AComponent* descendant)
{
    APushButton::adoptDescendant(descendant);
    fwCheck(descendant != nullptr, kFcontrolUnit, 4230);
    if (auto* image = objectCast<AStaticImage>(descendant)) {
        image->setCellLayout(cellLayout(fItemFlags));
        image->setTile(1);
        // The image never takes the mouse: presses reach the button.
        image->setEnabled(false);
        fLinkedImages.append(image);
    }
}

void AIconButton::forgetDescendant(AComponent* descendant)
{
    fwCheck(descendant != nullptr, kFcontrolUnit, 4240);
    if (objectCast<AStaticImage>(descendant))
        fLinkedImages.remove(descendant);
    APushButton::forgetDescendant(descendant);
}

void AIconButton::setHilite(bool on)
{
    fPressed = on ? 1 : 0;
    redraw(false);
}

// ---------------------------------------------------------------------------
// Mouse handling and tracking

ATracker* AIconButton::makeTracker(ALocatedPoint& event)
{
    return checkAlloc(static_cast<ATracker*>(new AComponentTracker(this, event)), kFcontrolUnit, 4250);
}

ANativeHandler* AIconButton::nativeWindowRecord()
{
    return fNative;
}

ACommand* AIconButton::doMouseDown(ALocatedPoint& event)
{
    if (fNative)
        return APushButton::doMouseDown(event);
    ATracker* tracker = makeTracker(event);
    if (!tracker)
        return APushButton::doMouseDown(event);
    if (fRepeatInterval != 0 && tracker->timerId() == 0)
        tracker->startTimer(static_cast<uint32_t>(fFirstDelay));
    return tracker->start(event);
}

ACommand* AIconButton::doMouseClicks(ALocatedPoint& event, int16_t count)
{
    if (count >= 2)
        return doMouseDown(event);
    return APushButton::doMouseClicks(event, count);
}

ACommand* AIconButton::doMouseMove(ALocatedPoint& event)
{
    if (event.value & MK_LBUTTON)
        return APushButton::doMouseMove(event);
    if (!fRollover && (fState & kEnabled)) {
        fRollover = 1;
        invalidate();
    }
    return gNoChangeCommand;
}

void AIconButton::mouseEntered()
{
    APushButton::mouseEntered();
    if (fHoverNotify)
        postChange(3);
}

void AIconButton::mouseExited()
{
    APushButton::mouseExited();
    if (fRollover) {
        fRollover = 0;
        invalidate();
    }
    if (fHoverNotify)
        postChange(3);
}

bool AIconButton::insideTrackerBounds(ATracker* tracker)
{
    const APoint m = tracker->mouse();
    const ARect& b = tracker->bounds();
    return m.h >= b.left && m.h <= b.right - 1 && m.v >= b.top && m.v <= b.bottom - 1;
}

void AIconButton::trackBegin(ATracker*)
{
    fPressed = 1;
    fRollover = 0;
    fRepeated = 0;
    invalidate();
}

void AIconButton::trackStep(ATracker* tracker)
{
    if (tracker->hasMoved()) {
        const int16_t inside = insideTrackerBounds(tracker) ? 1 : 0;
        if (inside != fPressed) {
            fPressed = inside;
            invalidate();
        }
    }
    if (!fPressed || fRepeatInterval == 0)
        return;
    const ARect local = getLocalBounds();
    if (!(local == tracker->bounds())) {
        // The button moved or changed size since the press: judge by where the cursor is.
        tracker->setBounds(local);
        POINT pt{0, 0};
        GetCursorPos(&pt);
        HWND hwnd = findNativeHwnd();
        if (hwnd)
            ScreenToClient(hwnd, &pt);
        const APoint offset = getWindowOffset();
        const int32_t x = pt.x - offset.h, y = pt.y - offset.v;
        if (!(x >= local.left && x <= local.right - 1 && y >= local.top && y <= local.bottom - 1)) {
            fPressed = 0;
            invalidate();
        }
    }
    if (fPressed) {
        notifyTarget(3);
        tracker->restartTimer(static_cast<uint32_t>(fRepeatInterval));
        fRepeated = 1;
    }
}

ACommand* AIconButton::trackEnd(ATracker* tracker)
{
    const bool releasedInside = fPressed && insideTrackerBounds(tracker);
    fPressed = 0;
    invalidate();
    if (releasedInside && !fRepeated)
        notifyTarget(1);
    return gNoChangeCommand;
}

// ---------------------------------------------------------------------------
// Framed button

VQ_IMPLEMENT_CLASS(AFramedButton, AIconButton, "AFramedButton", 343)

void AFramedButton::readFrom(ATemplateStream& stream)
{
    AIconButton::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 4300);
}

void AFramedButton::attachToParent()
{
    setSingleCell(true);
    AIconButton::attachToParent();
    AMeasureDisplayLock lock(this);
    fAcceptedParts = 0xff;
    attributesChanged(getDisplayEnv(), 0xff);
    // Placed once: later size changes keep the offsets.
    const APoint size = getSize();
    const APoint cell = getPictureSize();
    fPictureX = (size.h - cell.h) / 2;
    fPictureY = (size.v - cell.v) / 2;
}

bool AFramedButton::draw(const ARect& area)
{
    const int16_t cell = cellIndex(fItemFlags, fState, fPressed != 0, fRollover != 0);
    if (cell < 0 || !fPicture)
        eraseBackground(area);
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    if (context) {
        if (fRollover)
            context->fillRect(area, fHoverFill);
        else if (fPressed)
            context->fillRect(area, fPressedFill);
    }
    if (cell >= 0 && fPicture) {
        const APoint size = (*fPicture)->getCellSize();
        (*fPicture)->drawCell(ARect(fPictureX, fPictureY, fPictureX + size.h, fPictureY + size.v), nullptr,
                              cell, kDrawFromOwner);
    }
    return true;
}

void AFramedButton::attributesChanged(void* holder, int32_t changedBits)
{
    AIconButton::attributesChanged(holder, changedBits);
    auto* env = static_cast<ADisplayEnv*>(holder);
    if (!env)
        return;
    if (changedBits & fAcceptedParts & ADisplayEnv::kTextColorPart)
        fPressedFill = env->textColor;
    if (changedBits & fAcceptedParts & ADisplayEnv::kBackColorPart)
        fHoverFill = env->backColor;
}
