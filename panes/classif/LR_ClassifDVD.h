// The documents classified under the theme or keyword chosen in a tab of the
// classification's dock: the tab page's text names a stored document list ("k:N", maybe
// followed by "|" and a caption); the rows open their document on a click.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/lists/sections/LRPane.h"

class ALayoutPane;
class DockLCRPane;

class LR_ClassifDVD : public LRNbResPane
{
    VQ_DECLARE_CLASS(LR_ClassifDVD)
public:
    static constexpr int16_t kHeaderPicture = 1509;
    // The application state's text that a caption must match to keep an empty list shown.
    static constexpr int16_t kCaptionText = 1176;

    LR_ClassifDVD();

    void attachToParent() override;
    void attachItems() override;
    void refresh() override;
    void resetState(int32_t flag) override;
    void rowClicked(ARenderer* renderer) override;

    // The list the text names, with its count; a text that names none empties the list.
    void loadList(const char* text);
    // The stored list's number in a selection text: the second ":" item up to any "|";
    // -1 when the text names none (empty, or no number there).
    static int32_t listNumber(const char* text);

    Frame1* fFrame1 = nullptr;           // not owned
    DockLCRPane* fDockLCRPane = nullptr; // not owned
    ALayoutPane* fDock = nullptr;        // not owned: the tab page
};

// Opens a document of a list as a click does: a media document in a media window, the
// document shown already not again, any other in a new state pushed on the history. True
// when a state was pushed.
bool openListDocument(VQPane* pane, Frame1* frame, int32_t doc, bool inheritContext);
// A new state showing the document pushed on the history, in the document's own display
// kind, or else the document pane's or the application's.
void pushDocumentState(VQPane* pane, Frame1* frame, int32_t doc, bool inheritContext);
