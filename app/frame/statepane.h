// What the main frame and the application states ask of a product pane. The panes
// implement it; the frame holds its panes through it, so that it needs nothing of them
// beyond these operations.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "framework/commands/fcommand.h"

class APaneState;
class ARendererView;
class VQPane;

class AStatePane
{
public:
    virtual ~AStatePane() = default;

    virtual bool isActive() = 0;
    // Whether the pane is shown on screen.
    virtual bool isShown() = 0;
    virtual void setVisible(int16_t visible) = 0;
    virtual void refresh() = 0;
    // Stores the pane's contents into the state, so that the reader finds the place again.
    virtual void saveState(APaneState* state) = 0;
    // A dock: each active child pane stores its contents into the state.
    virtual void saveChildStates(APaneState* state) = 0;
    // Runs after the frame had the pane store its contents.
    virtual void redisplay() = 0;
    // Looks the text up in the pane's document; a pane without one changes nothing.
    virtual ACommand* findInText(const char*) { return gNoChangeCommand; }
    // A dock lays its panes out again after the frame's size changed.
    virtual void resyncSizer() {}
    // The document panes move their text to a position the frame was asked to open at.
    virtual void goToPosition(int32_t) {}
    // The left-centre-right dock tells the top and bottom docks of a document view to
    // refresh: view 0 the article's, 1 the country-statistics entry's.
    virtual void refreshDocumentDocks(int16_t) {}
    // The left-centre-right dock: the address and title of the page its online-site top
    // pane shows; false without that pane.
    virtual bool getShownPage(AString&, AString&) { return false; }
    // The left-centre-right dock: the document pane that takes the post-its of that kind,
    // the one that shows them (2: the country-statistics entry's, else the article's), the
    // other when it has only that; none elsewhere.
    virtual VQPane* getNotePane(int16_t) { return nullptr; }
    // The left dock's mode number, which the panes test and the preferences set; the
    // other panes have none.
    // The view of the article's summary, which prints at the article's head; none
    // elsewhere.
    virtual ARendererView* getSummaryView() { return nullptr; }
    virtual int16_t getDockMode() { return 0; }
    virtual void setDockMode(int16_t) {}
};
