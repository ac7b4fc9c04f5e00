// The About box: the information line (item 2011) carries the version of the program.
#pragma once

#include "base/strings/bstring.h"
#include "framework/windows/fwindow.h"

class AboutDlg : public AWindow
{
    VQ_DECLARE_CLASS(AboutDlg)
public:
    static constexpr int16_t kInfoItem = 2011;

    // A box without the static text 2011 raises the allocation error.
    AString getInfoText();
    void setInfoText(const AString& text);

    ACommand* handleKeyEvent(AKeyEvent& event) override;
};
