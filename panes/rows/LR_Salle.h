// The row of the right dock that lists the documents of the thematic room the current
// document belongs to; its header shows that room.
#pragma once

#include <cstdint>

#include "panes/lists/sections/LRPane.h"
#include "panes/rows/mediarows.h"

class LR_Salle : public LRExtPane
{
    VQ_DECLARE_CLASS(LR_Salle)
public:
    LR_Salle();

    // Only inside the main frame.
    void attachToParent() override;
    // The header takes the picture of the first room (4 to 8) of the state's own document;
    // a document in none keeps the picture shown.
    void refresh() override;
};

class LR_SalleMedia : public AMediaDocRow<LR_Salle>
{
    VQ_DECLARE_CLASS(LR_SalleMedia)
};
