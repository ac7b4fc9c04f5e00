// The feeder liner: the lines of a tree-liner served to an expandable document model,
// with the expansion tree that says which lines fold under which.
#pragma once

#include "document/model/goutline.h"
#include "panes/lists/trees/treeliner.h"

#include <cstdint>

class AFeederLiner : public AExpandableParser
{
public:
    // Borrows the liner: its creator keeps it as long as the model lives.
    explicit AFeederLiner(ALiner* liner);

    // The segment that shows a line: the line itself, or the collapsed line that hides it.
    ASegment* parse(ADocModelBase* model, int32_t row, int16_t flag) override;
    int32_t textLength() override;
    // A new expansion tree over all the lines: one node per line with children, every node
    // expanded. The model asks for it once, while it is made.
    AExpandTree* makeExpander();
    AExpandTree* buildExpander() override { return makeExpander(); }

    // Attaches the nodes of one level under the parent; answers where the level ended.
    int32_t buildLevel(AExpandItem* parent, int16_t level, int32_t from, int32_t end);

    ALiner* fLiner;
    // Each line one position, as the rows of a list (tree lists), rather than one per
    // character.
    bool fLineIsPosition = false;
};
