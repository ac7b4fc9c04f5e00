// The lexicon pop-up: a transient window listing the entries of a base of the document
// base. A picked word goes into the search field of the form that uses the window, which
// then runs its search; a picked category opens a sub-list of its documents just below
// the row, whose picked word travels back up to the window that opened it. The windows
// close themselves when the reader turns to another window.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "framework/commands/fcommand.h"
#include "framework/windows/fwindow.h"

class AEditBox;
class ARenderer;
class ARendererView;
class JQAccessor;

// What the form that uses the window keeps for it.
struct LexiqueContext
{
    AString fPictureName;             // the list's reference picture; empty keeps the sheet's
    JQAccessor* fAccessor = nullptr;  // null: nothing to list
    AEditBox* fMainField = nullptr;   // receives the picked word; required
    AEditBox* fSecondField = nullptr; // receives what follows the word's first ":"
    int16_t fBase = 0;
};

// The form seen by the window.
class LexiqueClient
{
public:
    virtual ~LexiqueClient() = default;
    virtual LexiqueContext* getContext() = 0;
    // The field just filled and the window's value.
    virtual void execSearch(int16_t itemId, int32_t value) = 0;
};

// Carries the search request to the form once the application runs it.
class ExecSearchCmd : public ACommand
{
    VQ_DECLARE_CLASS(ExecSearchCmd)
public:
    ExecSearchCmd() = default;
    ExecSearchCmd(AComponent* target, LexiqueClient* client, int16_t itemId, int32_t value)
        : ACommand(target, 0, 1), fClient(client), fItemId(itemId), fValue(value)
    {
    }
    void doIt() override;

    LexiqueClient* fClient = nullptr; // not owned
    int16_t fItemId = 0;
    int32_t fValue = 0;
};

class Lexique : public AWindow
{
    VQ_DECLARE_CLASS(Lexique)
public:
    enum : int16_t {
        kField = 1054,
        kClose = 1055,
        kList = 1056,
        kPick = 1057,
        kTitle = 1058,
        kSeek = 1059,
        kSeekField = 1060
    };
    enum : int16_t { kFieldCmd = 2054, kCloseCmd = 2055, kListCmd = 2056, kPickCmd = 2057, kSeekCmd = 2059 };

    Lexique() = default;

    // The window's properties, then the template name of the sub-lists.
    void readFrom(ATemplateStream& stream) override;
    void attachItems() override;
    void forgetDescendant(AComponent* descendant) override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A hit in the list is its command: the list view performs no action of its own.
    void update(AComponent* source, AChangeSet& codes) override;
    // The window's title, and the title item's text when the template has one.
    void setText(const AString& text) override;
    // The window has no cancel item: Escape closes it as "Fermer" does.
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    // Losing the activation with no sub-list open closes the window.
    void setActive(bool active) override;

    // A top-level window of that template under the parent, for the client, listing every
    // document of the client's base; null when the template makes no lexicon window.
    static Lexique* open(AComponent* parent, const char* templateName, LexiqueClient* client, int16_t value);

    void setClient(LexiqueClient* client, int16_t value);
    void setOwner(Lexique* owner) { fOwner = owner; }
    AString getWord() const { return fWord; }
    void setWord(const char* word) { fWord = word ? word : ""; }
    // Hands the word to the owner, or fills the form and runs its search; answers the
    // command the caller executes.
    ACommand* validate();
    // A sub-list of documents first to end - 1 (end equal to first: every document).
    void openSubList(int32_t first, int32_t end);
    void loadRange(int32_t first, int32_t end);
    // The first row whose word begins with the text of field 1060 (capitals and small
    // letters alike) selected and brought to the top; -1 when none does, the selection then
    // kept. A window whose template has item 1059 runs it as that item's action, which a
    // type-ahead delegator over the field performs with the letters typed.
    int32_t seekFieldText();

    // "X#>first:count", or ">first:count" without "#".
    static bool isCategoryRow(const char* text);
    static int32_t categoryFirst(const char* text);
    // -1 without a ":" after the ">".
    static int32_t categoryCount(const char* text);

    ARenderer* listRenderer() const;

    AString fWord;
    AString fSubTemplate{"Lexique"};
    LexiqueClient* fClient = nullptr; // not owned
    AEditBox* fEdit = nullptr;        // the template's; may be absent
    ARendererView* fList = nullptr;   // the template's
    Lexique* fSubList = nullptr;      // a child: the component tree owns it
    Lexique* fOwner = nullptr;        // for a sub-list, the window that opened it
    int16_t fValue = 0;
    int32_t fFirst = 0; // the rows' documents, as loadRange took them
    int32_t fEnd = 0;
    // Set once the window had the activation: only a loss of it closes the window.
    int16_t fWasActive = 0;
    // Set once a word is taken: the window hands on one word only.
    int16_t fPicked = 0;

private:
    void deleteSelf();
};
