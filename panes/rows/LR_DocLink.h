// The row of the right dock beside an article that lists the documents it links to.
#pragma once

#include <cstdint>

#include "panes/lists/LRPane.h"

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
