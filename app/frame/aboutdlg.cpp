#include "app/frame/aboutdlg.h"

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
    AStaticText* item = infoItem(this);
    return item ? item->getText() : AString("");
}

void AboutDlg::setInfoText(const AString& text)
{
    if (AStaticText* item = infoItem(this))
        item->setText(text);
}

ACommand* AboutDlg::handleKeyEvent(AKeyEvent& event)
{
    // The box has OK and its close box but no cancel item: Escape closes it as they do.
    if (event.fDown != 0 && event.fKey == VK_ESCAPE)
        return closeAction();
    return AWindow::handleKeyEvent(event);
}
