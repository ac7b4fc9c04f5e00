#include "panes/lists/trees/treeliner_feeder.h"
#include "panes/lists/trees/treeliner.h"

#include "base/errors/berror.h"
#include "document/lines/gsegment.h"

#include <memory>

AFeederLiner::AFeederLiner(ALiner* liner) : fLiner(liner) {}

int32_t AFeederLiner::textLength()
{
    if (!fLiner)
        assertFailed(kTreelinerUnit, 630);
    return fLiner->lineCount();
}

AExpandTree* AFeederLiner::makeExpander()
{
    if (!fLiner)
        assertFailed(kTreelinerUnit, 585);
    auto tree = std::unique_ptr<AExpandTree>(checkAlloc(new AExpandTree, kTreelinerUnit, 587));
    int32_t lines = textLength();
    buildLevel(tree.get(), 1, 0, lines);
    tree->fItemStart = tree->fBodyStart = 0;
    tree->fItemEnd = tree->fBodyEnd = lines;
    tree->initVisibleLengths();
    return tree.release();
}

int32_t AFeederLiner::buildLevel(AExpandItem* parent, int16_t level, int32_t from, int32_t end)
{
    int32_t i = from;
    while (i < end) {
        if (fLiner->closesLevel(i, end, level))
            return i;
        if (!fLiner->opensLevel(i, end, level)) {
            ++i;
            continue;
        }
        // Attached as the parent's last child, expanded.
        AExpandItem* node = checkAlloc(new AExpandItem(parent, true), kTreelinerUnit, 609);
        node->fItemStart = i;
        node->fBodyStart = i + 1;
        int32_t r = buildLevel(node, static_cast<int16_t>(level + 1), i + 1, end);
        node->fItemEnd = node->fBodyEnd = r;
        // Line r is looked at again at this level.
        i = r;
    }
    return i;
}

ASegment* AFeederLiner::parse(ADocModelBase* model, int32_t row, int16_t)
{
    AExpandTree* tree = model ? model->expandState() : nullptr;
    if (!tree)
        assertFailed(kTreelinerUnit, 518);
    AExpandCursor& cursor = tree->fCursor;
    cursor.seek(tree, row);
    if (!cursor.isValid())
        return nullptr;
    int32_t runEnd = cursor.fRunEnd;
    int32_t shown = row;
    // A row hidden in a collapsed part is served by the collapsed line that hides it.
    if (row > 0 && row >= runEnd)
        shown = runEnd - 1;
    int32_t end;
    if (row + 1 < runEnd)
        end = row + 1;
    else if (cursor.next())
        end = cursor.fRunStart;
    else
        end = tree->fBodyEnd;
    AString text("");
    fLiner->lineText(text, shown, 0);
    // A line of a tree list is one position: every character of it stands for the line, as
    // in a list. Outlines whose lines carry links keep their characters, which the links
    // need to be hit.
    if (fLineIsPosition)
        return checkAlloc(new ARowSegment(model, ARange{shown, end}, text), kTreelinerUnit, 557);
    return checkAlloc(new ASegment(model, ARange{shown, end}, text), kTreelinerUnit, 557);
}
