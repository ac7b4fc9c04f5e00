// The country-statistics search form of the left dock: words, a year and a month picked in
// two pop-up trees, and a country; a search of the statistics base keeps what it found in
// a new saved search with the form's contents and pushes a new state, whose result list
// (item 2030) shows the entries found. Moving through the history fills the form again
// from the saved search of the state shown.
#pragma once

#include <cstdint>

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "framework/commands/fcommand.h"
#include "panes/lists/popups/upopup_source.h"
#include "panes/search/DockLeftSSPane.h"

class AEditBox;
class AIconButton;
class AStaticText;
class AVQLoSearchState;
class DockLeftRechPXRPane;
class JQQuery;
class LR_TAVUNE;

// Runs the form's search once the command processor executes it.
class ATavuneExecSearchCmd : public ACommand
{
    VQ_DECLARE_CLASS(ATavuneExecSearchCmd)
public:
    ATavuneExecSearchCmd() = default;
    ATavuneExecSearchCmd(DockLeftRechPXRPane* pane, int16_t value);
    void doIt() override;

    DockLeftRechPXRPane* fPane = nullptr; // not owned
    int16_t fValue = 0;
};

// The year button's pop-up tree hands its pick to the form.
class APxrCriterionPopupSource : public APopupTreeSource
{
public:
    explicit APxrCriterionPopupSource(DockLeftRechPXRPane* owner);
    void entryChosen(const char* text, const char* key, int16_t index, PopupTree* root) override;
};

// The month button's pop-up tree hands its pick to the form.
class APxrMonthPopupSource : public APopupTreeSource
{
public:
    explicit APxrMonthPopupSource(DockLeftRechPXRPane* owner);
    void entryChosen(const char* text, const char* key, int16_t index, PopupTree* root) override;
};

class DockLeftRechPXRPane : public DockLeftSSPane
{
    VQ_DECLARE_CLASS(DockLeftRechPXRPane)
public:
    enum : int16_t {
        kSearchEdit = 2020,
        kYearButton = 2021,
        kMonthButton = 2022,
        kSearchButton = 2023,
        kHomeButton = 2024,
        kResultList = 2030,
        kYearText = 2031,
        kMonthText = 2032,
        kCountryButton = 2042,
        kCountryText = 2043,
    };
    // The search mode of the left pane state, and the key of the state text.
    static constexpr int16_t kRechModePxr = 6;
    static constexpr int16_t kStateTextKey = 1197;
    // The statistics base and its search context.
    static constexpr int16_t kPxrDataSet = 20;
    static constexpr int16_t kPxrSearch = 20;
    // Where the result list starts: under the criteria and the brace strip below them.
    static constexpr int32_t kListTop = 128;
    // Keys of the saved search.
    enum : int16_t {
        kKeyEdit = 5,
        kKeyQuery = 6,
        kKeyYearLabel = 7,
        kKeyYearCode = 8,
        kKeyMonthLabel = 9,
        kKeyMonthCode = 10,
        kKeyCountryLabel = 11,
        kKeyCountryCode = 12,
    };

    DockLeftRechPXRPane();
    ~DockLeftRechPXRPane() override;

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    void refresh() override;
    bool isActive() override;
    // The result list takes the height under the criteria.
    void buildLayout() override;

    void search(int16_t value);
    // The context's query after a run, or null when the context has no search base.
    JQQuery* runSearchContext(int16_t context, int16_t mode, const char* words);
    void resetForm();
    void saveForm(AVQLoSearchState* state);
    int16_t showPopup(int16_t buttonId, AIconButton* button);
    void setYear(const char* label, const char* key, int16_t entry);
    void setMonth(const char* label, const char* key, int16_t entry);
    void setCountry(const char* code);
    // The name of the country of that number; empty for a number the names lack.
    AString countryName(const char* code);
    void loadPopupTexts();
    static JQAccessor* statisticsDataSet();
    void loadCountryNames();
    void clearPopupTexts();
    void clearCountryNames();
    void refreshResultList();

    AEditBox* fSearchEdit = nullptr; // the template's
    AString fQuery;
    AStaticText* fYearText = nullptr; // the template's
    AString fYearLabel;
    AString fYearCode;
    AStaticText* fMonthText = nullptr; // the template's
    AString fMonthLabel;
    AString fMonthCode;
    AStaticText* fCountryText = nullptr; // the template's
    AString fCountryLabel;
    AString fCountryCode;
    APxrCriterionPopupSource* fYearPopupHandler = nullptr; // one reference
    APxrMonthPopupSource* fMonthPopupHandler = nullptr;    // one reference
    ALongMap fPopupTexts;                                  // owned AString by button id
    ALongMap fCountryNames;                                // owned AString by country number
    LR_TAVUNE* fResultList = nullptr;                      // the template's

private:
    void showLabels();
    // Runs a search when the code of the criterion just picked is not empty.
    void searchWhenSet(const AString& code);
    void runSearchCommand();
    static void clearTexts(ALongMap& map);
};
