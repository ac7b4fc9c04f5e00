// The row of the right dock beside an article that lists the documents it links to.
#pragma once

#include <cstdint>

#include "panes/lists/sections/LRPane.h"
#include "panes/rows/mediarows.h"

class LR_DocLink : public LRExtPane
{
    VQ_DECLARE_CLASS(LR_DocLink)
public:
    static constexpr int16_t kHeaderPicture = 1507;

    LR_DocLink();

    // Only inside the main frame.
    void attachToParent() override;
    void refresh() override;
};

class LR_DocLinkMedia : public AMediaDocRow<LR_DocLink>
{
    VQ_DECLARE_CLASS(LR_DocLinkMedia)
};
