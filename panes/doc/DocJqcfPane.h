// The article pane (template "DOCJQCF", item 1203): the document pane of the main frame
// that lays out one text document of the base, an article or the accompanying text of a
// media document, with the words of the saved search highlighted. It keeps the summary
// pane in step with the text, restores the reader's place when the reader comes back
// through the history, follows the links of the text, and answers the hit steps, text
// sizes, media parts and notes that the docks around it ask of it.
#pragma once

#include <cstdint>
#include <string>

#include "app/data/readerfiles/appdataVQ_settings.h"
#include "base/containers/cbinary.h"
#include "document/hits/ghilite.h"
#include "panes/base/SearchPane.h"

// The unit its sources' errors name.
inline constexpr char kDocJqcfPaneUnit[] = "DocJqcfPane";

class AAppTextObject;
class AIncludeReader;
class AHitNavigator;
class ARendererView;
class AStaticImage;
class AVQMultiPictureResolver;
class DockLCRPane;
class DocJqcfPane;

// Hands the reader's new preferences to the article pane.
class AArticleSettingsListener : public AVQSettingsListener
{
public:
    explicit AArticleSettingsListener(DocJqcfPane* pane) : fPane(pane) {}
    void settingsChanged(AVQSettingsFile* settings) override;

    DocJqcfPane* fPane; // not owned
};

class DocJqcfPane : public SearchPane
{
    VQ_DECLARE_CLASS(DocJqcfPane)
public:
    enum : int16_t {
        kPaneId = 1203,
        kHolder = 1211,
        kMusicImage = 1230,
        kLibraryImage = 1231,
        kView = 1235,
    };
    // The reader's preferences: text size and whether documents show their media.
    static constexpr int32_t kTextSizeSetting = 1001;
    static constexpr int32_t kMediaSetting = 1005;

    DocJqcfPane();
    DocJqcfPane(AComponent* parent, int16_t id, const AResizeRect& frame);
    ~DocJqcfPane() override;

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    bool sizeChanged(const APoint& size) override;

    // --- the pane interface ---
    void refresh() override;
    // The frame's position is the model's (a post-it's anchor), not where it shows.
    void goToPosition(int32_t position) override;
    bool isActive() override;
    void setVisible(int16_t visible) override;
    void saveState(APaneState* state) override;
    bool hasHits() override { return fHasHits != 0; }
    bool hasPreviousHit() override;
    bool hasNextHit() override;
    ACommand* previousHit() override;
    ACommand* nextHit() override;
    ARenderer* getTextRenderer() override;
    // Edits the note at a text position.
    void setTextSelection(int32_t position) override;
    void redrawText() override;
    // Binds the reader's post-its of the document to the text.
    void showNotes(int32_t docNo) override;
    void hideNotes();

    // --- set-up, settings and the reader's commands ---
    void applySettings(AVQSettingsFile* settings);
    void updateMargin();
    void hideHighlights(int16_t off);
    void installSelectionMenu();
    void followLink();
    // Follows a link text as a click on it would (the text after a ">" and ":" too).
    void followLinkText(const char* link);
    void changeFontSize(int16_t step);
    bool canEnlargeFont() const { return fFontStep < fFontStepMax; }
    bool canReduceFont() const { return fFontStep > -fFontStepMax; }
    bool isMediaShown() const { return fMediaHidden == 0; }
    void toggleMedia();

    // --- the summary and the text positions ---
    void loadSummary(int16_t articlePositioned, ARendererView* summaryView);
    ARendererView* getSummaryView() override { return fSummaryView; }
    void setSectionPositions(const char* text, int32_t summaryEnd, int32_t articleEnd);
    void syncSummary();
    void textPositionChanged();
    // The section's place and the stored one are the base's, read as kept places of the
    // text; scrollToPosition takes a place where the text shows.
    void jumpToSection(int32_t position);
    void scrollToPosition(int32_t position);
    void scrollToStoredPosition(int32_t position);
    // A stored article position in the text read, past what the includes add before it.
    int32_t mapPosition(int32_t position) const;
    // The section holding a kept place of the text: -1 before the first one.
    int32_t sectionOf(int32_t position) const;

    AAppTextObject* textObject() const;

    AIncludeReader* fIncludeReader = nullptr; // owned
    Frame1* fMainFrame = nullptr;             // not owned
    DockLCRPane* fDockLCRPane = nullptr;      // not owned
    ARendererView* fView = nullptr;
    AStaticImage* fMusicImage = nullptr;
    AStaticImage* fLibraryImage = nullptr;
    int16_t fHasHits = 0;
    // The hits of the articles shown last, for a step back or forward to one of them.
    AHitMemo fHitMemo;
    std::string fTextName;
    ARendererView* fSummaryView = nullptr; // not owned
    ALongArray fSummaryPositions;
    ALongArray fSectionPositions;
    int32_t fSectionStart = 0;
    int32_t fSectionEnd = 0;
    int16_t fSummaryJump = 0;
    AVQMultiPictureResolver* fPictureResolver = nullptr; // one reference held
    int16_t fFontStep = 0;
    int32_t fFontStepMax = 2;
    int16_t fMediaHidden = 0;
    int32_t fMarginBig = 0;
    int32_t fMargin = 0;
    AArticleSettingsListener* fSettingsListener = nullptr; // the settings file's

private:
    // The hit navigator of the model: the saved search's hits.
    AHitNavigator* hitNavigator() const;
    void redraw();
    // Where a shown document's text lies: false when it has none to show.
    bool findDocText(int32_t doc, bool media, int16_t& dataSet, int16_t& base, int32_t& docInBase);
    void loadText(int32_t doc, int16_t dataSet, int16_t base, int32_t docInBase);
    void positionText(AppState* state, ADocState* docState, bool highlighted);
    void tellNeighbours();
    void openLinkedDocument(const char* text);
};
