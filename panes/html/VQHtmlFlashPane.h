// The base of the panes that show an HTML page or a Flash movie in the embedded browser:
// the links that come out of their pages open documents, media, a pop-up list of
// documents at the pointer, or go back to the application's page commands.
#pragma once

#include <cstdint>
#include <string>

#include "app/application/navigation/app_nav.h"
#include "panes/base/SearchPane.h"
#include "panes/lists/popups/upopup_source.h"

class ALink;
class ALo;
class AMozillaView;
class VQHtmlFlashPane;

// The pop-up list of documents reports the reader's pick to its pane.
class AHtmlFlashPopupSource : public APopupTreeSource
{
public:
    explicit AHtmlFlashPopupSource(VQHtmlFlashPane* pane);
    ~AHtmlFlashPopupSource() override;
    // The key of the picked row holds its document number.
    void entryChosen(const char* text, const char* key, int16_t index, PopupTree* root) override;

    VQHtmlFlashPane* fPane; // not owned
};

class VQHtmlFlashPane : public SearchPane, public ALinkOpener
{
    VQ_DECLARE_CLASS(VQHtmlFlashPane)
public:
    VQHtmlFlashPane() = default;
    ~VQHtmlFlashPane() override;
    void* self() override { return this; }

    void attachToParent() override { SearchPane::attachToParent(); }
    void attachItems() override;
    void detachFromParent() override;

    // The view that shows the pane's page or movie; none in this base.
    virtual ADisplayComponent* getFlashView() { return nullptr; }

    // Acts on a link of a page by its kind; nothing without a current state.
    void openLink(const ALink& link) override;
    // 1 when the hotspot or atlas line (a document, or a stored list) was acted on.
    int16_t openFSEntry(const ALink& link, const char* info);
    int16_t showDocumentPopup(const char* listText);
    void openPopupDocument(const char* text);

    ALo* fDocList = nullptr;                       // one reference held
    AHtmlFlashPopupSource* fPopupSource = nullptr; // one reference held
};

class VQFlashPane : public VQHtmlFlashPane
{
    VQ_DECLARE_CLASS(VQFlashPane)
public:
    VQFlashPane() = default;
    void* self() override { return this; }
    ADisplayComponent* getFlashView() override;
    // Shows a movie's page written from the player's template (a Windows path); a page
    // that may not replace the shown one by script is loaded whole. The movie's file, when
    // given, goes along with a page given by script.
    void showMoviePage(const AString& pagePath, bool byScript = true, const AString& movieFile = AString(""));
    // The pane is left: a movie page it gave keeps its player, stilled and unseen, for the
    // next movie; any other page gives way to the empty page (a Windows path).
    void restMoviePage(const AString& emptyPage);

    // The view shows, loaded to its end, the movie page this pane gave last.
    bool holdsPlayerPage();

    AMozillaView* fFlashView = nullptr; // a child of the pane's tree
    std::string fLoadedPage;            // the served address of the movie page last loaded whole
    std::string fPlayerPage;            // and of the one last given, loaded or by script
};
