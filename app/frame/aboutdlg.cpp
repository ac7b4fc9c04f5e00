#include "app/frame/aboutdlg.h"

#include "base/errors/berror.h"
#include "framework/components/fitems.h"
#include "platform/user/user.h"

VQ_IMPLEMENT_CLASS(AboutDlg, AWindow, "AboutDlg", 0)

namespace {

AStaticText* infoItem(AComponent* dialog)
{
    return objectCast<AStaticText>(dialog->findChildById(AboutDlg::kInfoItem, false));
}

} // namespace

AString AboutDlg::getInfoText()
{
    return checkAlloc(infoItem(this), "appclass", 129)->getText();
}

void AboutDlg::setInfoText(const AString& text)
{
    checkAlloc(infoItem(this), "appclass", 123)->setText(text);
}

ACommand* AboutDlg::handleKeyEvent(AKeyEvent& event)
{
    // The box has OK and its close box but no cancel item: Escape closes it as they do.
    if (event.fDown != 0 && event.fKey == VK_ESCAPE)
        return closeAction();
    return AWindow::handleKeyEvent(event);
}
