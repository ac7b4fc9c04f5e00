// The pane bases that derive straight from VQPane: SearchPane, a pane showing a text in
// which the reader finds a word (the find window, the highlighter, the steps through the
// occurrences with wrap-around and beeps), and RechPane, the base of the search forms.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/base/VQPane.h"

class ARenderer;
class AVQLoSearchState;
class AWordHilite;
class FindDialog;

class SearchPane : public VQPane
{
    VQ_DECLARE_CLASS(SearchPane)
public:
    SearchPane() = default;
    SearchPane(AComponent* parent, int16_t id, const AResizeRect& frame) : VQPane(parent, id, frame) {}
    ~SearchPane() override;

    // Makes the highlighter over the description's "HILITEMAJ" filter.
    void attachToParent() override;
    void detachFromParent() override;

    bool canFindInText() override { return true; }
    // The main frame's find command: a new cycle when asked, the word, the find window.
    ACommand* findInText(const char* text) override;

    virtual ACommand* findNext();
    virtual ACommand* findPrevious();
    virtual ACommand* findFirst();
    virtual ACommand* findLast();
    // The renderer of the text shown; none in this base.
    virtual ARenderer* getTextRenderer() { return nullptr; }
    virtual void setTextSelection(int32_t) {}
    virtual void redrawText() {}
    virtual void showNotes(int32_t) {}

    AString getFindText() const { return fFindText; }
    void setFindText(const char* text);
    void openFindDialog();
    void forgetFindDialog() { fFindDialog = nullptr; }
    // Marks every occurrence of the pattern in the text shown.
    void highlightQuery();

    FindDialog* fFindDialog = nullptr; // a child of the pane's tree
    AString fFindText;
    AString fFindPattern;
    AWordHilite* fWordHighlight = nullptr; // one reference held
    int16_t fKeepStart = 0;
    int32_t fStartPosition = 0;
    int16_t fForward = 0;
    int16_t fWrapped = 0;

private:
    enum class Step { kNext, kPrevious, kFirst, kLast };
    ACommand* step(Step how);
    void afterStep(bool found);
};

class RechPane : public VQPane
{
    VQ_DECLARE_CLASS(RechPane)
public:
    void refresh() override { VQPane::refresh(); }
    // Drops the saved search state of the current application state.
    void clearSearchState() override;
    virtual void runSearch(int16_t) {}
    virtual void loadSearchState(AVQLoSearchState*) {}
    virtual void storeSearchState(AVQLoSearchState*, int32_t) {}
};
