// The right dock beside the current document: a narrow page with the button that shows
// the document's extensions, or a wide page with the button that hides them above the
// article pane. Switching pages widens or narrows the dock's region, and the centre gives
// or takes the difference.
#pragma once

#include <cstdint>

#include "panes/base/VQPane.h"

class AIconButton;
class ARightPaneState;
class AStaticItem;
class DockLCRPane;

class AppDockRightPane : public VQPane
{
    VQ_DECLARE_CLASS(AppDockRightPane)
public:
    enum : int16_t {
        kWidePage = 1420,
        kHideButton = 1421,
        kArtHolder = 1422,
        kNarrowPage = 1430,
        kShowButton = 1431
    };

    void attachItems() override;
    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // The buttons switch pages at once; neither the state nor the history changes.
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    bool isActive() override;
    // The dock's page: 1 narrow, 2 wide; the holder's regions give or take the width.
    virtual void setPage(int16_t) {}
    // After the buttons switched pages.
    virtual void layoutPages() {}

    AStaticItem* fWidePage = nullptr;
    AStaticItem* fArtHolder = nullptr;
    AIconButton* fHideButton = nullptr;
    AIconButton* fShowButton = nullptr;
    AStaticItem* fNarrowPage = nullptr;
    int32_t fWideWidth = 0;
    int32_t fNarrowWidth = 0;
    int16_t fPage = -1;
    int16_t fCanShow = 0;

protected:
    // Shows the wide page for page 2, else the narrow one.
    void showPage(int16_t page);
    // Page 0 counts as 1. The page shown already only has its visibility set again: false.
    // Otherwise the page becomes fPage, hadPage tells whether there was one before: true.
    bool takePage(int16_t& page, bool& hadPage);
    // The first steps of a refresh: nothing without a right pane state or with a carried
    // over one; without a document the narrow page. The right pane state and the effective
    // document when the refresh goes on, else null.
    ARightPaneState* beginRefresh(int32_t& doc);
};

class DockRightPane : public AppDockRightPane
{
    VQ_DECLARE_CLASS(DockRightPane)
public:
    void attachToParent() override;
    void attachItems() override;
    // The page follows the document's relations, unless the state was carried over.
    void refresh() override;
    void setPage(int16_t page) override;
    void layoutPages() override;

    DockLCRPane* fDockLCR = nullptr;  // not owned
    DockLCRPane* fPageDock = nullptr; // the same, once the items are attached
};
