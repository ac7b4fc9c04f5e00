// The left dock's advanced search form: a query written with operator buttons, narrowed to
// one source and one theme picked from two pop-up trees, with or without the inflected
// forms of its words, and to a period of the documents' dates. A search that finds documents becomes a new
// step of the history whose saved search keeps the form's fields; the rows under the form list its documents.
#pragma once

#include <cstdint>

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "framework/commands/fcommand.h"
#include "panes/lexicon/Lexique.h"
#include "panes/lists/popups/upopup_source.h"
#include "panes/search/DockLeftSSPane.h"

class AEditBox;
class AIconButton;
class AStaticText;
class AVQDataManager;
class AVQLoSearchState;
class DockLeftRechAVPane;
class JQQuery;
class LR_DVDAV;

// Runs the form's search once the command processor executes it.
class AAVExecSearchCmd : public ACommand
{
    VQ_DECLARE_CLASS(AAVExecSearchCmd)
public:
    AAVExecSearchCmd() = default;
    // kind: 1 tells the reader when nothing is found.
    AAVExecSearchCmd(DockLeftRechAVPane* target, int16_t kind);
    void doIt() override;

    int16_t fKind = 0;
    DockLeftRechAVPane* fTargetPane = nullptr; // not owned
};

// The sources tree's source: a pick becomes the form's source and runs the search.
class AAVSourcesPopupSource : public APopupTreeSource
{
public:
    explicit AAVSourcesPopupSource(DockLeftRechAVPane* owner);
    void entryChosen(const char* text, const char* key, int16_t index, PopupTree* root) override;
};

// The themes tree's source: a pick becomes the form's theme and runs the search.
class AAVThemesPopupSource : public APopupTreeSource
{
public:
    explicit AAVThemesPopupSource(DockLeftRechAVPane* owner);
    void entryChosen(const char* text, const char* key, int16_t index, PopupTree* root) override;
};

// The form as the lexicon window sees it: a picked word goes into the query field and the
// form runs its search.
class AAVLexiqueClient : public LexiqueClient
{
public:
    explicit AAVLexiqueClient(DockLeftRechAVPane* pane) : fPane(pane) {}
    ~AAVLexiqueClient() override { release(); }
    LexiqueContext* getContext() override;
    // The lexicon's accessor given back while the document base is still open.
    void release();
    void execSearch(int16_t itemId, int32_t value) override;

    DockLeftRechAVPane* fPane; // not owned
    LexiqueContext fContext;   // its accessor is owned, made at the first opening
};

class DockLeftRechAVPane : public DockLeftSSPane
{
    VQ_DECLARE_CLASS(DockLeftRechAVPane)
public:
    enum : int16_t {
        kQueryField = 2020,
        kSourcesButton = 2021,
        kThemesButton = 2022,
        kStartButton = 2023,
        kDateField = 2025,
        kLexiconButton = 2026,
        kResultRows = 2030,
        kSourceLabel = 2031,
        kThemeLabel = 2032,
        kAndButton = 2041,
        kOrButton = 2042,
        kExceptButton = 2043,
        kAnyCharButton = 2044,
        kTruncateButton = 2045,
        kPhraseButton = 2046,
        kParenthesesButton = 2047,
        kInflectButton = 2048,
        kProximityButton = 2049
    };
    // The left pane state's text under which the pane-state text is kept.
    static constexpr int16_t kKeyStateText = 1112;
    // The saved search's texts of the form: the field, the query run, the source's label
    // and code, the theme's label and filter, the inflected-forms switch.
    enum : int16_t {
        kKeyField = 5,
        kKeyQuery = 6,
        kKeySourceLabel = 7,
        kKeySourceCode = 8,
        kKeyThemeLabel = 9,
        kKeyThemeFilter = 10,
        kKeyInflect = 11,
        kKeyDate = 12
    };
    static constexpr int32_t kMaxLength = 128;
    // The search context of the advanced search.
    static constexpr int16_t kSearchContext = 2;

    DockLeftRechAVPane();
    ~DockLeftRechAVPane() override;

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;

    // The form shows the current state's saved search, or its defaults without one.
    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }

    // One search from the form; kind 1 says "Recherche infructueuse" when nothing is found.
    void runSearch(int16_t kind);
    // Fills the context's query fields (the second half with the inflected forms) and runs
    // it; the query, or null when the context's base has none.
    JQQuery* submitQuery(int16_t context, int16_t mode, int16_t inflect, const char* text,
                         const char* proximity);
    // The query field the base's form keeps for a date after its two halves; 0 when it has
    // none.
    static int16_t dateFieldOf(int16_t fieldCount);
    // Whether the engine refuses the date line alone (a word it cannot read, an operator
    // without its year), so that the form can say so rather than "nothing found".
    bool dateUnreadable();
    void saveFields(AVQLoSearchState* state, AVQDataManager* manager);
    // An operator button's text typed in place of the field's selection.
    void insertQueryText(int16_t command);
    int16_t showScopeTree(int16_t command, AIconButton* button);
    void setSource(const char* label, const char* code, int32_t, int32_t);
    void setThemes(const char* label, const char* value, int32_t, int32_t);
    void loadScopeLists();
    void freeScopeLists();
    // The result rows reset and refreshed, when they are shown.
    void refreshResultRows();
    // The lexicon's window over the form, listing the words of the base's lexicon.
    Lexique* openLexicon();

    AEditBox* fQueryField = nullptr; // the template's
    AString fQueryText;
    AStaticText* fSourceLabelField = nullptr; // the template's
    AString fSourceLabel;
    AString fSourceCode;
    AEditBox* fDateField = nullptr;          // the template's
    AString fDateText;                       // the date as taken by the last search
    int32_t fRunResult = 0;                  // the engine's answer to the last run (0: ran)
    AStaticText* fThemeLabelField = nullptr; // the template's
    AString fThemeLabel;
    AString fThemeFilter;
    AAVSourcesPopupSource* fSourceTreeSource = nullptr; // one reference
    AAVThemesPopupSource* fThemeTreeSource = nullptr;   // one reference
    // Button id -> the entry text of its tree (an owned AString).
    ALongMap fScopeLists{nullptr};
    LR_DVDAV* fResultRows = nullptr; // the template's
    int16_t fInflect = 0;
    AAVLexiqueClient fLexiqueClient{this};

private:
    void execSearch();
    void releaseSources();
};
