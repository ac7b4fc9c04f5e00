// The painter of the MDI client area and the three application commands.
#include "app/application/object/app.h"
#include "base/errors/berror.h"
#include "framework/components/fresize.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fregion.h"
#include "framework/windows/wxframes.h"

namespace {

// The painter never limits what it draws.
const AResizeRect& wholeFrame()
{
    static const AResizeRect frame(ARect(0, 0, 32000, 32000));
    return frame;
}

} // namespace

// The ground around the picture is the MDI client window's own fill: the painter never
// erases it.
AMdiClientPainter::AMdiClientPainter() : ADisplayComponent(nullptr, 0, wholeFrame())
{
    changeFlag(kOpaque, false);
}

AMdiClientPainter::AMdiClientPainter(AComponent* parent, int16_t id, const AResizeRect&)
    : ADisplayComponent(parent, id, wholeFrame())
{
    changeFlag(kOpaque, false);
}

AMdiClientPainter::~AMdiClientPainter()
{
    uninstall();
    delete fPicture;
}

void AMdiClientPainter::attachToParent()
{
    ADisplayComponent::attachToParent();
    AMdiClientWindow* client = gApp ? gApp->getMdiClientWindow() : nullptr;
    if (!client)
        return;
    APath file = gApp->getSplashFile();
    if (file.isEmpty() || !file.exists())
        return;
    fPicture = checkAlloc(new APicture(APictureSpec(file, ARange(), 8, 1)), kAppUnit, 123);
    fMdiClient = client;
    fMdiClient->setBackgroundComponent(this);
}

void AMdiClientPainter::detachFromParent()
{
    // The MDI client window must not call a painter that is going away.
    uninstall();
    delete fPicture;
    fPicture = nullptr;
    ADisplayComponent::detachFromParent();
}

void AMdiClientPainter::uninstall()
{
    if (fMdiClient)
        fMdiClient->setBackgroundComponent(nullptr);
    fMdiClient = nullptr;
}

ANativeHandler* AMdiClientPainter::nativeWindowRecord()
{
    return fMdiClient ? fMdiClient->getHandler() : nullptr;
}

bool AMdiClientPainter::drawRegion(ARegion&)
{
    paint();
    return true;
}

bool AMdiClientPainter::draw(const ARect&)
{
    paint();
    return true;
}

void AMdiClientPainter::paint()
{
    if (!fPicture || !fMdiClient)
        return;
    RECT client{};
    GetClientRect(fMdiClient->getHandle(), &client);
    try {
        APoint cell = (*fPicture)->getCellSize();
        // Truncated toward zero: a picture larger than the area stays centred.
        int32_t left = ((client.right - client.left) - cell.h) / 2;
        int32_t top = ((client.bottom - client.top) - cell.v) / 2;
        (*fPicture)->drawCell(ARect(left, top, left + cell.h, top + cell.v), nullptr, 0, kDrawFromOwner);
    } catch (const AError&) {
        // A picture that cannot be read only costs the ground its picture, as it costs the
        // start its splash: told at each paint, its box would come back with every close.
        errorStream(5) << "#the frame's ground shows no picture: "
                       << fPicture->getSpec().getPath().path().text() << " cannot be read\n";
        // Still installed: the paint under way draws through this painter's window.
        delete fPicture;
        fPicture = nullptr;
        InvalidateRect(fMdiClient->getHandle(), nullptr, TRUE);
    }
}

void ADoStartCommand::doIt()
{
    if (gTheAppObject)
        gTheAppObject->afterStart();
}

void ABringToFrontCommand::doIt()
{
    if (gTheAppObject)
        gTheAppObject->bringToFront();
}

void ALoadFrameCmd::doIt()
{
    if (gTheAppObject)
        gTheAppObject->openMainFrame();
}
