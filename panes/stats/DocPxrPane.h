// The country-statistics document pane (template "DOCPXR", item 1212): one entry of the
// statistics base laid out as an outline with its tables and pictures, the words of the
// saved search lit, the reader's notes marked, and links to other documents, media, the
// chronology, the online search and pages. The title line above it and the tool bar below
// it drive it through the centre container.
#pragma once

#include <cstdint>

#include "app/data/readerfiles/appdataVQ_settings.h"
#include "panes/base/SearchPane.h"

class AAppTextObject;
class ARendererView;
class DockLCRPane;
class DocPxrPane;

// Hands the reader's new preferences to the statistics pane.
class APxrSettingsListener : public AVQSettingsListener
{
public:
    explicit APxrSettingsListener(DocPxrPane* pane) : fPane(pane) {}
    void settingsChanged(AVQSettingsFile* settings) override;

    DocPxrPane* fPane; // not owned
};

class DocPxrPane : public SearchPane
{
    VQ_DECLARE_CLASS(DocPxrPane)
public:
    enum : int16_t { kPaneId = 1212, kView = 1235 };
    // The statistics base and its document and picture bases.
    static constexpr int16_t kPxrDataSet = 20;
    static constexpr int16_t kDocBase = 1;
    static constexpr int16_t kPictureBase = 6;
    static constexpr int16_t kPxrDocType = 9;

    DocPxrPane();
    DocPxrPane(AComponent* parent, int16_t id, const AResizeRect& frame);
    ~DocPxrPane() override;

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
    // Adds a note at a text position in note mode.
    void setTextSelection(int32_t position) override;
    void redrawText() override;
    void showNotes(int32_t docNo) override;

    // --- the reader's commands and settings ---
    void followLink();
    // Follows a link text as a click on it would: a page command ("P"), an online search
    // ("@"), a date of the chronology ("C"), or, alone or after a ">" and ":", a target.
    void followLinkText(const char* text);
    void applySettings(AVQSettingsFile* settings);
    void applyMargin();
    void setHighlightHidden(int16_t off);
    void changeTextSize(int16_t step);
    bool canEnlargeText() const { return fSizeStep < fMaxSizeStep; }
    bool canShrinkText() const { return fSizeStep > -fMaxSizeStep; }
    void scrollToPosition(int32_t position);
    void installSelectionMenu(int32_t docNo);

    AAppTextObject* textObject() const;

    DockLCRPane* fCenterPane = nullptr; // not owned
    ARendererView* fView = nullptr;     // not owned
    int16_t fHasHits = 0;
    int16_t fSizeStep = 0;
    int32_t fMaxSizeStep = 2;
    int16_t fWithoutMedia = 0;
    int32_t fMargin = 0;
    int32_t fBigMargin = 0;
    // The settings file owns it; the pane takes it out again when it goes.
    APxrSettingsListener* fSettingsListener = nullptr;

private:
    // A media, an author or a document that a link names.
    void followTargetText(const char* text);
    // Reads the entry's document into the text; false when the base cannot give it.
    bool loadEntry(AppState* state, int32_t entry);
    void positionText(AppState* state, ADocState* docState);
    void tellNeighbours();
};
