/*
 * Binds an entry field to a list so that the list follows what is typed. attachItems() finds both
 * by id and registers this component as their dependent; from then on update() receives their
 * changes and starts search(), which builds the key, asks the index for a row and centres the list
 * on it. The field, list and window pointers are borrowed, and are cleared when their object goes
 * away or on detaching.
 */
#include "panes/lists/ulexique.h"

#include "base/berror.h"
#include "document/glist.h"
#include "document/grender.h"
#include "document/gviews.h"
#include "document/jqdocbase.h"
#include "framework/fcontrol.h"
#include "framework/fwindow.h"

VQ_IMPLEMENT_CLASS(SearchInList, AComponent, "SearchInList", 0)

namespace {

const char kUnit[] = "ulexique";

// Change codes of the bound items.
constexpr int32_t kTextChanged = 6;
constexpr int32_t kGoingAway = 9;

// The rows that fit when the row height is unknown, halved.
constexpr int32_t kDefaultHalf = 10;

// The height of the list's row at its top; 0 when it shows none.
int32_t rowHeight(ARenderer* renderer)
{
    auto* list = dynamic_cast<ALineList*>(renderer);
    // A renderer of another class, or a list without a model, gives 0, and showRow() then keeps
    // its default half.
    if (!list || !list->model())
        return 0;
    const ARect r = list->itemRect(list->getOffsetAtTop());
    return r.bottom - r.top;
}

} // namespace

SearchInList::SearchInList() = default;

SearchInList::SearchInList(AComponent* parent, int16_t editId, int16_t listId, JQAbpBase* matcher,
                           char prefix)
    : AComponent(parent, 0), fEditId(editId), fListId(listId), fMatcher(matcher), fPrefix(prefix)
{
}

SearchInList::~SearchInList() = default;

void SearchInList::attachItems()
{
    AComponent::attachItems();
    if (fEditId == 0 && !fEdit)
        assertFailed(kUnit, 646);
    if (fListId == 0 && !fList)
        assertFailed(kUnit, 648);
    // A field or list set before attaching is kept; the id is used only where the pointer is still
    // null.
    if (!fEdit) {
        AComponent* found = findNearById(fEditId, false);
        if (!found)
            assertFailed(kUnit, 652);
        fEdit = checkAlloc(objectCast<AEditBox>(found), kUnit, 653);
    }
    if (!fList) {
        AComponent* found = findNearById(fListId, false);
        if (!found)
            assertFailed(kUnit, 656);
        fList = checkAlloc(objectCast<ARendererView>(found), kUnit, 657);
    }
    fWindow = getWindowChecked();
    if (!fWindow)
        assertFailed(kUnit, 659);
    // Being a dependent is what brings the calls to update(), so this must come before the change
    // posted below.
    fEdit->addDependent(this);
    fWindow->addDependent(this);
    fList->addDependent(this);
    // A text the field holds already is searched at once.
    fEdit->selectAll();
    fEdit->postChange(kTextChanged);
}

void SearchInList::detachFromParent()
{
    fEdit = nullptr;
    fList = nullptr;
    fWindow = nullptr;
    AComponent::detachFromParent();
}

void SearchInList::update(AComponent* source, AChangeSet& codes)
{
    AComponent::update(source, codes);
    // Going away is tested before the text change, so a field that reports both is forgotten and
    // not searched.
    const bool goingAway = codes.seek(kGoingAway) != 0;
    if (source && source == fEdit) {
        if (goingAway)
            fEdit = nullptr;
        else if (codes.seek(kTextChanged))
            search();
    } else if (source && source == fWindow) {
        if (goingAway)
            fWindow = nullptr;
    } else if (source && source == fList) {
        if (goingAway)
            fList = nullptr;
    }
}

void SearchInList::search()
{
    if (!fEdit)
        assertFailed(kUnit, 700);
    AString key;
    if (fPrefix != 0)
        key = AString(&fPrefix, 1);
    // With prefix 'A' and the text "bc" the key is "Abc".
    key += fEdit->getText();
    showRow(findRow(key.text()));
}

int32_t SearchInList::findRow(const char* key)
{
    return fMatcher ? fMatcher->find(key, nullptr) : 0;
}

void SearchInList::showRow(int32_t row)
{
    if (!fList)
        assertFailed(kUnit, 726);
    ARendererLayer* layer = fList->getRendererLayer();
    ARenderer* renderer = layer ? layer->getRenderer() : nullptr;
    if (!renderer)
        assertFailed(kUnit, 728);
    int32_t half = kDefaultHalf;
    const int32_t height = rowHeight(renderer);
    // The test also keeps a height of 0 out of the division. A frame 300 high with rows of 20
    // holds 15, so half is 7 and row 40 gives showLines(33, 7).
    if (height > 0)
        half = (renderer->fFrame.bottom - renderer->fFrame.top) / height / 2;
    renderer->showLines(row - half, half);
}
