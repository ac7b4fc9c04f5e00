// The two tab pages of the classification's left dock: each holds a chooser (the theme
// path or the keyword list) above the list of the documents classified under the choice,
// which is the page's text, kept in the left state.
#pragma once

#include <cstdint>

#include "panes/lists/sections/layout.h"

class LR_ClassifDVD;
class ListPane;

// Not a registered class: the two pages keep ALayoutPane as their registered parent.
class AClassifPage : public ALayoutPane
{
public:
    AClassifPage() = default;

    void attachToParent() override;
    // The chooser and the document list, by their template ids.
    void attachItems() override;
    // A revisited or copied left state gives back the choice, a new one has none; then
    // the chooser and the list refresh.
    void refresh() override;
    // Asserts a left state of the classification search.
    bool isActive() override;

    // The chooser changed the choice: the list forgets its place and shows the new one.
    void refreshList();

    Frame1* fFrame1 = nullptr;         // not owned
    ListPane* fSelector = nullptr;     // the template's
    LR_ClassifDVD* fDocList = nullptr; // the template's

protected:
    struct Setup
    {
        const char* unit;
        int16_t selectorId, listId, sizeKey, textKey;
        int32_t tab;
    };
    void setUp(const Setup& setup);

    Setup fSetup{"AClassifPage", 0, 0, -1, -1, 0};
};

class DockLeftClassifTheme : public AClassifPage
{
    VQ_DECLARE_CLASS(DockLeftClassifTheme)
public:
    enum : int16_t { kPaneId = 2503, kSelector = 2632, kDocList = 2635 };
    DockLeftClassifTheme();
};

class DockLeftClassifMotsCle : public AClassifPage
{
    VQ_DECLARE_CLASS(DockLeftClassifMotsCle)
public:
    enum : int16_t { kPaneId = 2504, kSelector = 2642, kDocList = 2645 };
    DockLeftClassifMotsCle();
};
