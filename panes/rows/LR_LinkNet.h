// The online-links row of the right dock: one line, a click on which opens the online
// page of the current document's web links.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/lists/sections/LRPane.h"
#include "panes/rows/mediarows.h"

class LR_LinkNet : public LRExtPane
{
    VQ_DECLARE_CLASS(LR_LinkNet)
public:
    // The list style that the line switches to.
    static constexpr int32_t kLineStyle = 23;
    // The header button's title picture ("SUR LA TOILE").
    static constexpr int16_t kHeaderPicture = 1504;

    LR_LinkNet();

    // Only inside the main frame.
    void attachToParent() override;
    // The saved selection shown again, under the row's own title.
    void refresh() override;
    // The document's online reference: the line "LINKNET_LIBEL" carrying it as its link;
    // "" or " " empties the list.
    void setListText(const char* text) override;
    // A line whose link starts with '@' opens the online links of what follows.
    void rowClicked(ARenderer* renderer) override;

    // The line showing the label, literally, and carrying "@" and the link text.
    static AString buildLinkLine(const char* label, const char* link);
};

class LR_LinkNetMedia : public AMediaRow<LR_LinkNet>
{
    VQ_DECLARE_CLASS(LR_LinkNetMedia)
};
