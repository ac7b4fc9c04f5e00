/*
 * Moves a list to the entry the key index finds for the text of an entry field. The base class
 * binds the field and the list and calls search() on each text change; the classes here replace
 * that step. The filtered one first turns the entry number into a row of the shorter list. Without
 * an index both work from entry 0.
 */
#include "panes/lists/typeahead/vqsearchinlist.h"

#include "base/containers/cbinary.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"

#include <algorithm>

VQ_IMPLEMENT_CLASS(AVQSearchInList, SearchInList, "AVQSearchInList", 0)
VQ_IMPLEMENT_CLASS(AVQFilterSearchInList, AVQSearchInList, "AVQFilterSearchInList", 0)

namespace {

const char kAppclassUnit[] = "appclass";

// The found row stands this many rows below the top of the list.
constexpr int32_t kRowsAbove = 5;

ARenderer* listRenderer(ARendererView* list, int32_t line)
{
    ARendererLayer* layer = list->getRendererLayer();
    ARenderer* renderer = layer ? layer->getRenderer() : nullptr;
    if (!renderer)
        assertFailed(kAppclassUnit, line);
    return renderer;
}

} // namespace

AVQSearchInList::AVQSearchInList() = default;

AVQSearchInList::AVQSearchInList(AComponent* parent, int16_t editId, int16_t listId, JQAbpBase* matcher,
                                 char prefix)
    : SearchInList(parent, editId, listId, matcher, prefix)
{
}

AVQSearchInList::~AVQSearchInList() = default;

void AVQSearchInList::search()
{
    if (!fEdit || !fList)
        assertFailed(kAppclassUnit, 577);
    // A hidden list keeps its position; the field is read again at the next search.
    if (!fList->isShown())
        return;
    const AString text = fEdit->getText();
    const int32_t row = fMatcher ? fMatcher->find(text.text(), nullptr) : 0;
    // Row 12 gives showLines(7, 5); row 2 gives a first line of -3, passed on as it is.
    listRenderer(fList, 587)->showLines(row - kRowsAbove, kRowsAbove);
}

AVQFilterSearchInList::AVQFilterSearchInList() = default;

AVQFilterSearchInList::AVQFilterSearchInList(AComponent* parent, const ALongArray* rowSource, int16_t editId,
                                             int16_t listId, JQAbpBase* matcher, char prefix)
    : AVQSearchInList(parent, editId, listId, matcher, prefix), fRowSource(rowSource)
{
}

AVQFilterSearchInList::~AVQFilterSearchInList() = default;

int32_t AVQFilterSearchInList::rowOf(const ALongArray* rowSource, int32_t entry)
{
    if (!rowSource)
        return entry;
    const int32_t* rows = rowSource->fStorage;
    // A source without storage gives row 0 before any pointer arithmetic is done on it.
    if (!rows)
        return 0;
    // The binary search relies on ascending entries. With rows 2, 5, 9: entry 5 gives row 1, entry
    // 6 gives row 2, entry 10 gives 3, the count.
    return static_cast<int32_t>(std::lower_bound(rows, rows + rowSource->fCount, entry) - rows);
}

void AVQFilterSearchInList::showMatch()
{
    if (!fEdit || !fList)
        assertFailed(kAppclassUnit, __LINE__);
    const AString text = fEdit->getText();
    const int32_t entry = fMatcher ? fMatcher->find(text.text(), nullptr) : 0;
    const int32_t row = rowOf(fRowSource, entry);
    listRenderer(fList, __LINE__)->showLines(row - kRowsAbove, kRowsAbove);
}
