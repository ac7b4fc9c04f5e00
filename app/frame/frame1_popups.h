// The pop-up windows of the main frame's tool bar are the panes' pop-up trees, above the
// frame: the panes install this at start-up. Without it the pop-up buttons do nothing.
#pragma once

#include "base/core/bgeom.h"

#include <cstdint>

class AClusterItem;
class AComponent;
class ALineSource;
class APopupTreeParams;
class APopupTreeSource;
class Frame1;

// What the frame gives a pop-up tree it made from the template "PopupTree".
struct AFramePopupRequest
{
    Frame1* frame = nullptr;
    APopupTreeSource* source = nullptr;
    const APopupTreeParams* params = nullptr;
    int32_t flags = 0;
    int32_t initialEntry = 0;
    // The entries' text, or null when the rows come from a row source.
    const char* entries = nullptr;
    // The row source; the tree takes over one reference the caller added.
    ALineSource* rows = nullptr;
    int32_t selectedRow = 0;
    // The button the tree keeps pressed while open, and its rectangle in the window.
    AClusterItem* anchor = nullptr;
    ARect anchorRect;
};

class AFramePopups
{
public:
    virtual ~AFramePopups() = default;
    virtual APopupTreeSource* makeToolMenuSource(Frame1* frame) = 0;
    virtual APopupTreeSource* makeHistoryMenuSource(Frame1* frame) = 0;
    virtual void deleteSource(APopupTreeSource* source) = 0;
    // The button whose tool pop-up opens.
    virtual void setToolMenuGroup(APopupTreeSource* source, int16_t button) = 0;
    // Sets the tree up as the request says and shows it.
    virtual void showTree(AComponent* tree, const AFramePopupRequest& request) = 0;
};

// The installed pop-ups, or null.
AFramePopups* framePopups();
// Null takes them away.
void setFramePopups(AFramePopups* popups);
