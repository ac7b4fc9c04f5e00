/*
 * Two components that act on typed text. SearchInList listens to an edit box and, at each text
 * change, asks its matcher for a row and scrolls the list around it. LexDelegator collects
 * characters for a target item that does not take the keyboard: it shows them in the target, runs
 * an action after a pause, on Return or on a click, then puts the earlier text back. Its fTimer is
 * nonzero while typing is in progress, and fSavedText and fTyped belong to that stretch of typing.
 */
#include "panes/lists/typeahead/ulexique.h"

#include <cctype>

#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxwins.h"

VQ_IMPLEMENT_CLASS(SearchInList, AComponent, "SearchInList", 0)

namespace {

// Change codes of the bound items.
constexpr int32_t kTextChanged = 6;
constexpr int32_t kGoingAway = 9;

// The rows that fit when the row height is unknown, halved.
constexpr int32_t kDefaultHalf = 10;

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
    // An id of 0 is accepted only when the item pointer is already set; a pointer that is set also
    // skips the search by id.
    if (fEditId == 0 && !fEdit)
        assertFailed(kUlexiqueUnit, 646);
    if (fListId == 0 && !fList)
        assertFailed(kUlexiqueUnit, 648);
    if (!fEdit) {
        AComponent* found = findNearById(fEditId, false);
        if (!found)
            assertFailed(kUlexiqueUnit, 652);
        fEdit = checkAlloc(objectCast<AEditBox>(found), kUlexiqueUnit, 653);
    }
    if (!fList) {
        AComponent* found = findNearById(fListId, false);
        if (!found)
            assertFailed(kUlexiqueUnit, 656);
        fList = checkAlloc(objectCast<ARendererView>(found), kUlexiqueUnit, 657);
    }
    fWindow = getWindowChecked();
    if (!fWindow)
        assertFailed(kUlexiqueUnit, 659);
    // Registered before the change is posted below, because update() is what turns that change
    // into a search.
    fEdit->addDependent(this);
    fWindow->addDependent(this);
    fList->addDependent(this);
    // A text the field holds already is searched at once.
    fEdit->selectAll();
    fEdit->postChange(kTextChanged);
}

void SearchInList::detachFromParent()
{
    // With the pointers cleared first, a change that arrives while the base class detaches matches
    // no branch of update().
    fEdit = nullptr;
    fList = nullptr;
    fWindow = nullptr;
    AComponent::detachFromParent();
}

void SearchInList::update(AComponent* source, AChangeSet& codes)
{
    AComponent::update(source, codes);
    const bool goingAway = codes.seek(kGoingAway) != 0;
    // The source is tested for null first, since a null source would equal a pointer already
    // cleared. An item that is going away is dropped without a search, even if its text changed
    // too.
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
        assertFailed(kUlexiqueUnit, 700);
    AString key;
    // With prefix 'a' and the text "bc" the key is "abc"; a prefix of 0 adds nothing. The length
    // is passed because a single char has no terminator.
    if (fPrefix != 0)
        key = AString(&fPrefix, 1);
    key += fEdit->getText();
    showRow(findRow(key.text()));
}

int32_t SearchInList::findRow(const char* key)
{
    // Without a matcher the answer is row 0.
    return fMatcher ? fMatcher->find(key, nullptr) : 0;
}

void SearchInList::showRow(int32_t row)
{
    if (!fList)
        assertFailed(kUlexiqueUnit, 726);
    ARendererLayer* layer = fList->getRendererLayer();
    ARenderer* renderer = layer ? layer->getRenderer() : nullptr;
    if (!renderer)
        assertFailed(kUlexiqueUnit, 728);
    // The row height is what the list's two row metrics add up to, as the lists set them.
    int32_t half = kDefaultHalf;
    const int32_t height = renderer->fMinAscent + renderer->fMinDescent;
    // Guards the division when the metrics are not set. A frame 200 high with rows of 20 gives a
    // half of 5, so row 12 calls showLines with 7 and 5.
    if (height > 0)
        half = (renderer->fFrame.bottom - renderer->fFrame.top) / height / 2;
    renderer->showLines(row - half, half);
}

// ---- LexDelegator ----------------------------------------------------------------------

VQ_IMPLEMENT_CLASS(LexDelegator, ASizerBox, "LexDelegator", 0)

namespace {
const char kDelegatorUnit[] = "ulexique";
constexpr int16_t kReturnKey = 13;
constexpr int16_t kTabKey = 9;
constexpr int32_t kTextChange = 6;
// The key target's item number is sought from the target's plus this.
constexpr int16_t kKeyTargetOffset = 1000;
} // namespace

// The three shorts must be read in this order after the base class's data. The unused one is read
// too, or the end marker check would meet the wrong bytes.
void LexDelegator::readFrom(ATemplateStream& stream)
{
    ASizerBox::readFrom(stream);
    fActionId = stream.readShort();
    fTargetId = stream.readShort();
    fUnused = stream.readShort();
    if (!stream.readEndMarker())
        assertFailed(kDelegatorUnit, __LINE__);
}

void LexDelegator::postAttach()
{
    ASizerBox::postAttach();
    AItemCluster* cluster = getItemClusterChecked();
    if (!cluster)
        assertFailed(kDelegatorUnit, __LINE__);
    fTarget = cluster->getItem(fTargetId);
    if (!fTarget)
        assertFailed(kDelegatorUnit, __LINE__);
    // A target that takes the keyboard itself needs no help.
    if (fTarget->getItemFlags() & AClusterItem::kTakesFocus)
        return;
    // For target 40 the search starts at 1040 and goes up to the first number the cluster does not
    // hold.
    int16_t id = static_cast<int16_t>(fTargetId + kKeyTargetOffset);
    while (cluster->hasItem(id))
        ++id;
    // An item of zero size, there to take the keyboard in the target's place. The key handlers
    // leave events to ASizerBox when it does not exist.
    fKeyTarget = checkAlloc(
        initObject(new AAtomicItem(this, id, AResizeRect(ARect(0, 0, 0, 0)), 0, 1, nullptr, 0x1000)),
        kDelegatorUnit, __LINE__);
    fTarget->setEnabled(false);
}

ACommand* LexDelegator::handleEvent2(AKeyEvent& event)
{
    // Made unsigned because isalnum must not get a negative value and the 0x80 test needs the full
    // byte: 0xE9 is 233 here, but -23 as a signed char.
    const int character = static_cast<unsigned char>(event.fChar);
    if (!fKeyTarget || !(std::isalnum(character) || character >= 0x80))
        return ASizerBox::handleEvent2(event);
    // Every accepted character restarts the pause, so the action waits until typing stops.
    if (fTimer)
        cancelTimer(fTimer);
    fTimer = startTimer(kTypingPause);
    // The target's own text is saved at the first character only; after that the target shows what
    // was typed.
    if (fTyped.length() == 0) {
        if (!fTarget)
            assertFailed(kDelegatorUnit, __LINE__);
        fSavedText = fTarget->getText();
    }
    const char typed = static_cast<char>(character);
    fTyped.append(&typed, 1);
    setTargetText(fTyped.text(), 1);
    return gNoChangeCommand;
}

ACommand* LexDelegator::handleKeyEvent(AKeyEvent& event)
{
    if (!fKeyTarget)
        return ASizerBox::handleKeyEvent(event);
    // Key 0 is handled like Return. A release is swallowed; a press ends running typing with its
    // action, and otherwise activates the cluster's default item or, failing that, the target's
    // action.
    if (event.fKey == kReturnKey || event.fKey == 0) {
        if (!event.fDown)
            return gNoChangeCommand;
        if (fTimer) {
            commit(1, 2);
            return gNoChangeCommand;
        }
        AItemCluster* cluster = fTarget ? fTarget->getItemClusterChecked() : nullptr;
        if (!cluster)
            assertFailed(kDelegatorUnit, __LINE__);
        if (!cluster->activateDefaultItem(1))
            cluster->doItemAction(fTargetId, 1, nullptr);
        return gNoChangeCommand;
    }
    // Tab abandons the typing: the old text returns and no action runs, then the key goes on to
    // the base class. The text is restored first because stopTyping empties fSavedText.
    if (event.fKey == kTabKey && event.fDown && fTimer) {
        setTargetText(fSavedText.text(), 1);
        stopTyping(1);
    }
    return ASizerBox::handleKeyEvent(event);
}

int32_t LexDelegator::timerFired(int16_t id, uint32_t now)
{
    // An id of 0 is refused explicitly, because fTimer is also 0 when nobody is typing.
    if (id != fTimer || id == 0)
        return ASizerBox::timerFired(id, now);
    // The ending timer is not killed here: the answer 1 ends it.
    commit(0, 1);
    return 1;
}

ACommand* LexDelegator::doMouseDown(ALocatedPoint& event)
{
    if (fKeyTarget) {
        fKeyTarget->becomeTarget(true);
        // While typing runs, fSavedText already holds the original and the target shows the typed
        // text, so saving again would lose the original. With no typing, the action runs on the
        // target's present text.
        if (!fTimer) {
            if (!fTarget)
                assertFailed(kDelegatorUnit, __LINE__);
            fSavedText = fTarget->getText();
        }
        commit(1, 1);
    }
    return ASizerBox::doMouseDown(event);
}

// The order matters: action, then restored text, then reset. The argument tells the handler what
// ended the typing: 2 for Return, 1 for the pause or a click.
void LexDelegator::commit(int16_t killTimer, int32_t argument)
{
    AItemCluster* cluster = fTarget ? fTarget->getItemClusterChecked() : nullptr;
    if (!cluster)
        assertFailed(kDelegatorUnit, __LINE__);
    // The action's handler reads the typed text from the target, which still shows it; a
    // sizer box is no cluster item, so no source item goes with it.
    cluster->doItemAction(fActionId, argument, nullptr);
    setTargetText(fSavedText.text(), 1);
    stopTyping(killTimer);
}

// Emptying fTyped makes the next character start a new stretch and save the target's text again.
// killTimer is 0 when called for a timer that is just firing.
void LexDelegator::stopTyping(int16_t killTimer)
{
    if (fTimer && killTimer)
        cancelTimer(fTimer);
    fTimer = 0;
    fSavedText = "";
    fTyped = "";
}

void LexDelegator::setTargetText(const char* text, int16_t quiet)
{
    if (!fTarget)
        assertFailed(kDelegatorUnit, __LINE__);
    fTarget->setText(AString(text ? text : ""));
    // Cancelled after setText, so that the change this text causes is the one withdrawn.
    if (quiet)
        fTarget->cancelChange(kTextChange);
}
