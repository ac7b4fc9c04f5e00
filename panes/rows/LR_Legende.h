// The legend row of the right dock: the caption of the current document as styled text,
// the current search's words highlighted, a new state opened on the first of them.
#pragma once

#include <cstdint>

#include "panes/lists/sections/LRPane.h"
#include "panes/rows/mediarows.h"

class LR_Legende : public LRExtPane
{
    VQ_DECLARE_CLASS(LR_Legende)
public:
    static constexpr int16_t kHeaderPicture = 1511;
    static constexpr int32_t kLegendSheet = 6;

    LR_Legende();

    // Only inside the main frame.
    void attachToParent() override;
    void refresh() override;
    // The legend of document n; below 0 the row shows nothing.
    void setDocument(int32_t doc) override;
};

class LR_LegendeMedia : public AMediaRow<LR_Legende>
{
    VQ_DECLARE_CLASS(LR_LegendeMedia)
};
