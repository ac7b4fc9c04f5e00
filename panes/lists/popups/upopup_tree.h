// The pop-up tree window: a small window of choices opened under a button or at the
// mouse. A click opens an entry's sub-list in a second window beside it, or closes the
// whole chain and tells the opener's source; a window closes itself when it loses the
// activation with no sub-list open.
#pragma once

#include "base/strings/bstring.h"
#include "framework/windows/fwindow.h"
#include "panes/lists/popups/upopup_source.h"

#include <cstdint>

class ALineList;
class ALineSource;
class ARendererView;

class PopupTree : public AWindow
{
    VQ_DECLARE_CLASS(PopupTree)
public:
    // Placement and display flags.
    enum : int32_t {
        kCentreX = 0x0001,
        kLeftX = 0x0002,
        kRightX = 0x0004,
        kMiddleY = 0x0010,
        kTopY = 0x0020,
        kBottomY = 0x0040,
        kEndAtX = 0x0100,
        kUpwards = 0x0200,
        kCentred = 0x0400,
        kTableMode = 0x1000,
        kShowDisabled = 0x2000,
        kMarkColumn = 0x4000,
    };
    static constexpr int16_t kViewItem = 2071;

    PopupTree();
    ~PopupTree() override;

    // --- for openers ---
    void setParams(const APopupTreeParams& params);
    void setMinWidth(int16_t width) { fMinWidth = width; }
    void setup(AComponent* opener, APopupTreeSource* source, const char* templateName, int32_t flags,
               int32_t selection);
    void setSelection(int32_t index) { fSelection = index; }
    void loadEntries(const char* text);
    // Takes over one reference that the caller added.
    void setLineSource(ALineSource* rows, int16_t table);
    void setEntryValue(int16_t index, int16_t value);
    void setAnchorItem(AClusterItem* item) { fAnchorItem = item; }
    // Fills, sizes, places and shows the window around the anchor (window coordinates).
    void showAt(const ARect& anchor);
    ACommand* escape();
    ACommand* back();
    ACommand* forward();
    // fLine of entry index.
    using AWindow::getItemText;
    void getItemText(AString& out, int16_t index);
    // The entry of that index, null outside the map.
    APopupTreeEntry* entryAt(int32_t index) const;
    // The window's frame for an anchor, before it is kept inside its parent: cw and ch are
    // the content's width and height, frame the window's sized frame.
    static ARect placement(const ARect& anchor, int32_t flags, int32_t cw, int32_t ch, const ARect& frame);
    PopupTree* firstOfChain();

    // --- window ---
    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void forgetDescendant(AComponent* descendant) override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    void setActive(bool active) override;
    // Sizes a table-mode window on plain lines.
    virtual void relayout();

    AComponent* fOpener = nullptr;
    APopupTreeSource* fSource = nullptr;
    APopupTreeParams fParams;
    APopupTreeEntryMap* fEntries = nullptr;
    PopupTree* fParent = nullptr;
    PopupTree* fChild = nullptr;
    ARendererView* fView = nullptr;
    int16_t fLevel = 0;
    int32_t fSelection = 0;
    int32_t fFlags = 0;
    AString fTemplateName;
    int16_t fKeepOnChildClose = 0;
    int32_t fListSpacing[2] = {0, 0};
    uint32_t fListColor3 = 0xFE000000;
    AClusterItem* fAnchorItem = nullptr;
    ALineSource* fLineSource = nullptr;
    int16_t fLineSourceTable = 0;
    int16_t fMinWidth = 0;
    AString fSavedHelp;

private:
    ALineList* lineList() const;
    void fill(int16_t level, int32_t index);
    void placeAt(const ARect& anchor);
    ACommand* click();
    bool openSubList(const char* key, const char* text, int32_t index);
    PopupTree* createChild(int32_t flags, int32_t index);
    ACommand* closeAll();
    void deleteSelf();
    // The list's model over the rows, with the table maker when they are tables.
    void giveModel(ALineSource* rows, bool tables);
    void contentSize(int32_t* width, int32_t* height, bool withMinimum) const;
};
