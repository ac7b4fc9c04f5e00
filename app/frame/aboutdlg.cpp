#include "app/frame/aboutdlg.h"

#include "framework/fitems.h"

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
