// The result-list panes: a list section with a header button that opens and closes it,
// showing a document list, one row per document; the variant with a result-count line
// also loads the current search's full result list and every entry of the PXR data set.
#pragma once

#include <cstdint>

#include "panes/lists/sections/ListPane.h"

class AIconButton;
class ALo;
class JQAccessor;
class AStaticItem;
class AStaticText;

class LRPane : public ListPane
{
    VQ_DECLARE_CLASS(LRPane)
public:
    enum : int16_t { kToggleButton = 2540, kListArea = 2550 };
    // The data set of the stored document lists.
    static constexpr int16_t kStoredLists = 4;

    LRPane() = default;
    LRPane(AComponent* parent, int16_t id, const AResizeRect& frame) : ListPane(parent, id, frame) {}

    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override { ListPane::update(source, codes); }
    void refresh() override {}

    // The text that designates the list; nothing here.
    virtual void setQuery(const char*) {}
    // The row's list given as a text by the pane that holds it; nothing here.
    virtual void setListText(const char*) {}
    // "k:N": entry N of the stored lists (k designates nothing); N = -1 is no list. True
    // when a list was loaded.
    virtual int16_t loadStoredList(const char* reference);
    virtual int32_t getResultCount();
    // The number of entries of the pane's document list, 0 without a list.
    int32_t documentCount() const;
    // The header button shows that bitmap resource; a negative number does nothing.
    void setTogglePicture(int16_t picture);
    // The list's plain text takes the font of that display environment; a negative number,
    // or an environment without a font of its own, changes nothing.
    void setListFont(int16_t style);

    // Replaces the list; the pane takes its own reference.
    void setList(ALo* list);
    // The rows of a document list: the number, then the document's fields 0, 2 and 4 of
    // the table, the number being the row's link. The line names the caller's check.
    static AFeeder* makeDocumentRows(JQAccessor* table, ALo* list, int32_t line);
    // The list's documents shown as rows of that table, in their order; the lines of the
    // rows' and the order's checks.
    void showDocumentRows(JQAccessor* table, int32_t rowsLine, int32_t orderLine);

    AIconButton* fToggleButton = nullptr; // the template's, optional
    AStaticItem* fListArea = nullptr;     // the template's
    ALo* fList = nullptr;                 // one reference

protected:
    // The two numbers of a reference; a missing one reads as 0.
    static void readReference(const char* reference, int16_t& k, int32_t& n);
    // The stored list N as a new list; null when there is no data manager.
    static ALo* storedList(int16_t k, int32_t n, int32_t line);
};

class LRExtPane;

// What a result list of the right dock asks of the article pane that holds it: that the
// pane's other lists in use for the current document forget their selection.
class AArticleListsOwner
{
public:
    virtual ~AArticleListsOwner() = default;
    virtual void resetOtherRows(LRExtPane* list) = 0;
};

// A result list of the right-dock article pane: documents from a list text, opened in the
// centre dock on a click; its place is kept in the right-pane state.
class LRExtPane : public LRPane
{
    VQ_DECLARE_CLASS(LRExtPane)
public:
    // The document table, whose fields make the rows.
    static constexpr int16_t kDocTable = 13;

    LRExtPane() = default;
    LRExtPane(AComponent* parent, int16_t id, const AResizeRect& frame) : LRPane(parent, id, frame) {}

    void attachItems() override;
    void detachFromParent() override { LRPane::detachFromParent(); }
    // The place saved in a cloned or revisited right-pane state is shown again.
    void refresh() override;
    // Top 0 and no selection; with the flag the list shows none either.
    void resetState(int32_t flag) override;
    void rowClicked(ARenderer* renderer) override;
    // "count:max:a,b,...": the rows; "" or " " empties the list, "0:0:" only beeps.
    void setListText(const char* text) override;
    // The list text, as the result lists hand it.
    void setQuery(const char* text) override { setListText(text); }
    // The document the article pane shows (-1: none); the rows of the dock redefine it.
    virtual void setDocument(int32_t) {}

    AArticleListsOwner* fArtPane = nullptr; // the enclosing article pane
    AComponent* fExtraItem = nullptr;       // a template item some subclasses keep

protected:
    // A list text that names no list ("" or " ") empties the list; true then, and without a
    // list view.
    bool emptiedFor(const char* text);
    // After the rows are filled: a new right-pane state starts without a place and keeps
    // that, a revisited one gives its place back; then the place is shown.
    void placeFromRightState();

private:
    void readSavedPlace(APaneState* state);
};

class LRNbResPane : public LRPane
{
    VQ_DECLARE_CLASS(LRNbResPane)
public:
    enum : int16_t { kCountText = 2532 };
    // The data set whose entries make the list of reference -3.
    static constexpr int16_t kPxrEntries = 20;

    LRNbResPane() = default;
    LRNbResPane(AComponent* parent, int16_t id, const AResizeRect& frame) : LRPane(parent, id, frame) {}

    void attachItems() override;
    // -2: the current search's full result list; -3: every entry of the PXR data set.
    int16_t loadStoredList(const char* reference) override;
    int32_t getResultCount() override { return fResultCount; }
    // The current search's full result list (the list of reference -2), or null.
    ALo* currentFullList();

    // "Aucun document", or the count and " Document(s)"; highlighted in the style sheet's
    // colour. The application keeps the count as the last one shown.
    void setResultCount(int32_t count, int16_t highlight);

    int16_t fFromSearch = 0;
    uint32_t fCountColor = 0;
    uint32_t fHighlightColor = 0;
    AStaticText* fCountText = nullptr; // the template's
    int32_t fResultCount = -1;
};
