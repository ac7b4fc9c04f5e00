/*
 * Supplies the frame's tool-bar pop-ups through one factory object, which installFramePopups
 * registers. The frame then asks it for sources, tells a tool source which button it stands for,
 * and has a tree shown from a request. Apart from that button, a tool source adds no state of its
 * own: it asks the frame for the text, the enabled states and the marks, and passes the chosen
 * entry back to it.
 */
#include "panes/lists/popups/toolmenu_source.h"
#include "app/data/records/appclassVQ.h"

#include "app/frame/frame1.h"
#include "app/frame/frame1_popups.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "framework/components/fitems.h"
#include "panes/lists/popups/upopup_tree.h"

#include <cstdlib>

namespace {

// The frame holds one reference to each of its sources.
APopupTreeSource* held(APopupTreeSource* source)
{
    // This reference is the one deleteSource releases; a source made without it would break that
    // balance.
    ARefCounted::addRef(source);
    return source;
}

class APanesFramePopups : public AFramePopups
{
public:
    APopupTreeSource* makeToolMenuSource(Frame1* frame) override
    {
        return held(checkAlloc(new AToolMenuSource(frame), kAppclassVQUnit, __LINE__));
    }
    APopupTreeSource* makeHistoryMenuSource(Frame1* frame) override
    {
        return held(checkAlloc(new AHistoryPopupSource(frame), kAppclassVQUnit, __LINE__));
    }
    void deleteSource(APopupTreeSource* source) override { ARefCounted::release(source); }
    void setToolMenuGroup(APopupTreeSource* source, int16_t button) override
    {
        // A source of another kind, such as the history's, has no button and is left as it is.
        if (auto* tools = dynamic_cast<AToolMenuSource*>(source))
            tools->fGroup = button;
    }
    void showTree(AComponent* component, const AFramePopupRequest& request) override
    {
        auto* tree = checkAlloc(objectCast<PopupTree>(component), kAppclassVQUnit, __LINE__);
        if (request.params)
            tree->setParams(*request.params);
        tree->setup(request.frame, request.source, "PopupTree", request.flags, request.initialEntry);
        // Rows take precedence over a text of entries, and the selected row is used only with
        // them. A null entries text is loaded as an empty one.
        if (request.rows) {
            tree->setLineSource(request.rows, 1);
            tree->setSelection(request.selectedRow);
        } else {
            tree->loadEntries(request.entries ? request.entries : "");
        }
        tree->setAnchorItem(request.anchor);
        tree->showAt(request.anchorRect);
    }
};

// It has static storage, so the pointer given to setFramePopups stays valid while the program
// runs.
APanesFramePopups gPopups;

} // namespace

void installFramePopups()
{
    setFramePopups(&gPopups);
}

// ---------------------------------------------------------------- AToolMenuSource

AToolMenuSource::AToolMenuSource(Frame1* frame) : APopupTreeSource(frame) {}

AToolMenuSource::~AToolMenuSource() = default;

Frame1* AToolMenuSource::frame() const
{
    // The unchecked cast rests on the constructor, which accepts only a Frame1 as owner.
    return static_cast<Frame1*>(fOwner);
}

void AToolMenuSource::entryChosen(const char*, const char* key, int16_t index, PopupTree*)
{
    frame()->toolMenuEntryChosen(this, key, index, 0);
}

AString AToolMenuSource::getText(const char*, int16_t)
{
    AString text;
    // The answer depends on fGroup, so setToolMenuGroup has to run before the text is asked for;
    // until then the group is 0.
    frame()->getToolMenuText(text, fGroup);
    return text;
}

int16_t AToolMenuSource::isEnabled(int16_t item, int16_t)
{
    return frame()->isToolItemEnabled(fGroup, item);
}

int16_t AToolMenuSource::isMarked(int16_t item, int16_t)
{
    return frame()->isToolItemChecked(fGroup, item);
}

int32_t AToolMenuSource::subTreeFlags(const char*, int16_t, int32_t flags)
{
    return flags;
}

APopupTreeEntry* AToolMenuSource::makeEntry(const char* line, int16_t level, int16_t index)
{
    const ASplitString parts(line ? line : "", '#');
    const char* label = parts.item(0);
    const char* value = parts.item(1);
    int16_t enabled;
    // The enabled state follows the number after the colon when the line has a value: "Sort#7:3"
    // asks about item 3, wherever the line stands. Without a value the place decides, so index 4
    // asks about item 5.
    if (*value) {
        const ASplitString numbers(value, ':');
        enabled = isEnabled(static_cast<int16_t>(std::atol(numbers.item(1))), level);
    } else {
        enabled = isEnabled(static_cast<int16_t>(index + 1), level);
    }
    auto* entry = checkAlloc(new APopupTreeEntry(label, value, enabled, 0), kAppclassVQUnit, __LINE__);
    entry->fLeaf = 1;
    // The mark goes by place even when the line carries a number: "Sort#7:3" at index 0 asks about
    // item 1. Reordering the lines therefore changes which item each mark reflects.
    entry->fMarked = isMarked(static_cast<int16_t>(index + 1), level);
    return entry;
}

// ---------------------------------------------------------------- AHistoryPopupSource

AHistoryPopupSource::AHistoryPopupSource(Frame1* frame) : APopupTreeSource(frame) {}

AHistoryPopupSource::~AHistoryPopupSource() = default;

void AHistoryPopupSource::entryChosen(const char*, const char* key, int16_t, PopupTree*)
{
    // Only the key identifies the state; the row's text and place are ignored.
    checkAlloc(objectCast<Frame1>(fOwner), kAppclassVQUnit, __LINE__)->showHistoryEntry(key);
}
