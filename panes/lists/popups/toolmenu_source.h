// The sources of the main frame's tool-bar pop-ups: the tool menus, whose entries are the
// frame's tool commands, and the history, whose rows name full-history states; and the
// pop-ups the panes install for the frame.
#pragma once

#include "panes/lists/popups/upopup_source.h"

#include <cstdint>

class Frame1;

class AToolMenuSource : public APopupTreeSource
{
public:
    explicit AToolMenuSource(Frame1* frame);
    ~AToolMenuSource() override;

    void entryChosen(const char* text, const char* key, int16_t index, PopupTree* root) override;
    // The frame's menu text of the button, whatever the key and the level.
    AString getText(const char* key, int16_t level) override;
    int16_t isEnabled(int16_t item, int16_t level) override;
    // Sub-lists open with the flags of the list above.
    int32_t subTreeFlags(const char* key, int16_t level, int32_t flags) override;
    // "label#group:item": enabled as the item says, marked by the entry's place.
    APopupTreeEntry* makeEntry(const char* line, int16_t level, int16_t index) override;
    virtual int16_t isMarked(int16_t item, int16_t level);

    Frame1* frame() const;

    // The button whose pop-up is shown: 1041, 1042, 1046, 1047 or 1048.
    int16_t fGroup = 0;
};

class AHistoryPopupSource : public APopupTreeSource
{
public:
    explicit AHistoryPopupSource(Frame1* frame);
    ~AHistoryPopupSource() override;

    // The row's key names a full-history state; the frame decides whether to go there.
    void entryChosen(const char* text, const char* key, int16_t index, PopupTree* root) override;
};

// Installs the pop-ups of the frame's tool bar.
void installFramePopups();
