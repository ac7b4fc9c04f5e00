/*
 * Turns a text of "word:number" entries into a clickable list and shows the definition of the
 * chosen word. setWordList parses the text into fWordFeeder, which the list reads through
 * AGlossaryLineFormatter. A click takes word and number from the link that was hit, while the
 * field's action takes them from the selected row; both end in showEntry, which checks the number
 * and fills the definition and heading views. Typing only moves the selection. attachItems must
 * have run before a word list is set, since it finds the views.
 */
#include "panes/glossary/GlossairePane.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_rows_lines.h"
#include "app/data/windows/appclassVQ_selmenu.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/frame1.h"
#include "app/frame/frame1_windows.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/viewhits.h"
#include "document/model/gmodel.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

VQ_IMPLEMENT_CLASS(GlossairePane, AWindow, "GlossairePane", 0)

namespace {

const char kGlossairePaneUnit[] = "GlossairePane";

constexpr int16_t kGlossaryDataSet = 19;
const char kDefinitionBase[] = "BASE";
constexpr int32_t kGlossaryListSheet = 3;
constexpr int32_t kGlossaryTextSheet = 11;
constexpr int32_t kMaxWordLength = 128;
constexpr int32_t kFieldTextChanged = 6;
constexpr int32_t kRowsAboveFound = 5;

// A word list line "word:number" shown as a row whose text is the word and whose link is
// the number.
class AGlossaryLineFormatter : public ALineFormatter
{
public:
    // The line "abside:7" becomes "abside#7" and a line end. Only the word is escaped, so markup
    // characters in it stay text while the '#' written here still starts the link. A line without
    // a colon gets an empty link, and a null line counts as empty.
    AString& format(AString& out, int32_t, const char* line, int16_t, int16_t) override
    {
        const char* text = line ? line : "";
        const char* colon = std::strchr(text, ':');
        const AString word = colon ? AString(text, static_cast<uint32_t>(colon - text)) : AString(text);
        const AString number = colon ? AString(colon + 1) : AString("");
        out = rowtext::escape(word.removeChars("\r\n").text(), "&/<>*[]|{}");
        out += "#";
        out += number.removeChars("\r\n");
        out += "\n";
        return out;
    }
};

void feedGlossary(AWindow* window, const char* words)
{
    if (auto* pane = objectCast<GlossairePane>(window))
        pane->setWordList(words);
}

// A document number written in decimal digits alone; -1 for anything else.
int32_t documentNumber(const AString& text)
{
    // Nine digits at most keep the value at or below 999999999, which fits an int32_t. So "12"
    // gives 12, while "", "-3", "12a" and a ten-digit number give -1.
    const char* digits = text.text();
    if (!*digits || std::strlen(digits) > 9)
        return -1;
    for (const char* c = digits; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return -1;
    return atol32(digits);
}

// Compares byte by byte, so both strings must hold at least length characters; rowOfWord checks
// the word's length first. The casts matter because tolower is undefined for negative char values
// other than EOF.
bool beginsWith(const char* word, const char* typed, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) !=
            std::tolower(static_cast<unsigned char>(typed[i])))
            return false;
    return true;
}

} // namespace

void installGlossairePane()
{
    setGlossaryFeed(&feedGlossary);
}

GlossairePane::~GlossairePane()
{
    release();
}

void GlossairePane::attachItems()
{
    AWindow::attachItems();
    TheApp* app = checkAlloc(gTheAppObject, kGlossairePaneUnit, __LINE__);
    fWordList = checkAlloc(objectCast<ARendererView>(getItem(kWordList)), kGlossairePaneUnit, 80);
    fWordList->addDependent(this);
    // The arrows show the word they reach, as a click does.
    app->createLineList(fWordList, 0, kGlossaryListSheet)->setArrowsOpen(true);
    fTitleView = checkAlloc(objectCast<ARendererView>(getItem(kTitleView)), kGlossairePaneUnit, 86);
    app->createTextObject(fTitleView, nullptr, kGlossaryTextSheet);
    fDefinitionView = checkAlloc(objectCast<ARendererView>(getItem(kDefinitionView)), kGlossairePaneUnit, 90);
    app->createTextObject(fDefinitionView, nullptr, kGlossaryTextSheet);
    fSearchField = checkAlloc(objectCast<AEditBox>(getItem(kSearchField)), kGlossairePaneUnit, 94);
    fSearchField->setMaxLength(kMaxWordLength);
    fSearchField->setTransparent(true);
    // Makes the field's text changes reach update(), which starts the search.
    fSearchField->addDependent(this);
    // Should this send a text change, update() runs at once; an empty text matches no row, so no
    // selection is made.
    fSearchField->setText(AString(""));
    fSearchField->setFilter(checkAlloc(new ACaptionControl(fSearchField), kGlossairePaneUnit, 99));
    // The background picture shows through the four items.
    for (ADisplayComponent* item :
         {static_cast<ADisplayComponent*>(fWordList), static_cast<ADisplayComponent*>(fTitleView),
          static_cast<ADisplayComponent*>(fDefinitionView), static_cast<ADisplayComponent*>(fSearchField)})
        item->setTransparent(true);
}

void GlossairePane::release()
{
    // Runs on detaching and again from the destructor. Setting both pointers to null keeps the
    // second run from giving up the feeder's count or deleting the base twice.
    ARefCounted::release(fWordFeeder);
    fWordFeeder = nullptr;
    delete fBase;
    fBase = nullptr;
}

void GlossairePane::detachFromParent()
{
    AWindow::detachFromParent();
    release();
}

void GlossairePane::installActions()
{
    AWindow::installActions();
    addAction(kWordList, this, kWordList, nullptr);
    addAction(kSearchField, this, kSearchField, nullptr);
}

int16_t GlossairePane::commandStatus(int16_t command, AActionEvent* value)
{
    // Both commands report 1 whatever the list holds, because doMenuCommand copes with a missing
    // hit or selection itself.
    if (command == kSearchField || command == kWordList)
        return 1;
    return AWindow::commandStatus(command, value);
}

void GlossairePane::update(AComponent* source, AChangeSet& codes)
{
    AWindow::update(source, codes);
    runHitCommand(this, fWordList, kWordList, source, codes);
    if (source && source == fSearchField && hasChangeCode(codes, kFieldTextChanged))
        seekTypedWord();
}

int32_t GlossairePane::rowOfWord(const char* typed)
{
    // The first word that begins with the typed letters, case apart; none for no letters.
    const std::size_t length = std::strlen(typed ? typed : "");
    // Before a word list is set there is no feeder, so typing finds nothing.
    const int32_t rows = fWordFeeder ? fWordFeeder->count() : 0;
    // Scans from the top, so the list's own order decides between several matches. With
    // "abbaye:4|abside:7|accent:9", typing "ab" gives row 0 and "abs" gives row 1.
    for (int32_t row = 0; length > 0 && row < rows; ++row) {
        const AString word = wordOfLine(row);
        // The length test comes first: without it a typed text longer than the word would make
        // beginsWith read past the word's end.
        if (word.length() >= length && beginsWith(word.text(), typed, length))
            return row;
    }
    return -1;
}

void GlossairePane::seekTypedWord()
{
    // As the dictionary's field does: the row of the typed word is chosen and shown, and
    // Return in the field shows its entry.
    ARenderer* list = viewRenderer(fWordList);
    const int32_t row = list ? rowOfWord(fSearchField->getText().text()) : -1;
    // When nothing matches, the earlier selection stays, and the field's action would still open
    // that row.
    if (row < 0)
        return;
    list->selectOnly(row);
    list->showLines(row - kRowsAboveFound, kRowsAboveFound);
}

ACommand* GlossairePane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kWordList: {
        ARenderer* list = viewRenderer(fWordList);
        // The hit's text is the word and its link is the number, as the formatter wrote them. If
        // takeLinkHit reports no link, the entry on show is left alone.
        const AString word = list ? list->hitExtentText() : AString("");
        AString number;
        if (takeLinkHit(list, &number))
            showEntry(word, number);
        return gNoChangeCommand;
    }
    case kSearchField: {
        ARenderer* list = viewRenderer(fWordList);
        // There is no hit to read here, so the entry comes from the selected row. Without a
        // selection the line is -1, both parts are empty and showEntry returns without a change.
        const int32_t line = list ? list->firstSelectedItem() : -1;
        showEntry(wordOfLine(line), numberOfLine(line));
        return gNoChangeCommand;
    }
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

ACommand* GlossairePane::tryClose()
{
    // A refusal leaves both the window and the frame's pointer to it as they were.
    if (!canClose(1))
        return gNoChangeCommand;
    // The frame forgets its glossary window only if it is this one; a pointer to another window
    // must survive this close.
    if (auto* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr)
        if (frame->fGlossaryWindow == this)
            frame->forgetGlossaryWindow();
    return close();
}

void GlossairePane::setWordList(const char* lines)
{
    ARefCounted::release(fWordFeeder);
    // Line ends of either kind, and no empty row between a CR and its LF.
    const AString text = AString(lines ? lines : "").removeChars("\r");
    // Both '\n' and '|' end an entry, so "abbaye:4|abside:7" makes two rows.
    fWordFeeder = checkAlloc(new ATextFeeder(text.text(), "\n|"), kGlossairePaneUnit, __LINE__);
    // This count is the pane's own and is given back in release() or at the next setWordList.
    ARefCounted::addRef(fWordFeeder);
    // Set before the list takes the feeder as its model, so that its rows are read as links from
    // the start.
    fWordFeeder->fFormatter = checkAlloc(new AGlossaryLineFormatter, kGlossairePaneUnit, __LINE__);
    if (ARenderer* list = viewRenderer(fWordList)) {
        list->setModelFromParser(fWordFeeder, nullptr);
        list->invalidate();
        // The row the list shows chosen has its definition beside it from the start.
        int32_t line = list->firstSelectedItem();
        if (line < 0 && fWordFeeder->count() > 0) {
            list->selectOnly(0);
            // Asked again rather than assumed to be 0, so the entry shown is that of the row the
            // list really chose. With an empty word list the line stays -1 and the views keep
            // their content.
            line = list->firstSelectedItem();
        }
        showEntry(wordOfLine(line), numberOfLine(line));
    }
    postChange(0);
}

AString GlossairePane::lineOf(int32_t line)
{
    AString text;
    // The row's own line: its display text is the link the formatter writes.
    if (fWordFeeder && line >= 0 && line < fWordFeeder->count())
        fWordFeeder->rawLine(text, fWordFeeder->mapRow(line), line, 0);
    return text;
}

AString GlossairePane::wordOfLine(int32_t line)
{
    const AString text = lineOf(line);
    ASplitString parts(text.text(), ":", 0, "\n");
    return parts.count() > 0 ? AString(parts.item(0)) : AString("");
}

AString GlossairePane::numberOfLine(int32_t line)
{
    const AString text = lineOf(line);
    ASplitString parts(text.text(), ":", 0, "\n");
    // Fewer than two parts means that the line has no number; the empty text returned becomes -1
    // in documentNumber, and showEntry ignores it.
    return parts.count() >= 2 ? AString(parts.item(1)) : AString("");
}

void GlossairePane::showEntry(const AString& word, const AString& number)
{
    // A word without a number, or no word chosen, is no entry: document 0 is another word's.
    const int32_t document = documentNumber(number);
    if (document < 0)
        return;
    TheApp* app = checkAlloc(gTheAppObject, kGlossairePaneUnit, __LINE__);
    AVQDataManager* manager = checkAlloc(app->getDataManager(), kGlossairePaneUnit, __LINE__);
    // The position of "BASE" within the data set is looked up by name; a negative index means it
    // is absent, and the data set is then not asked for.
    const int32_t base = app->indexOfListName(kGlossaryDataSet, kDefinitionBase);
    JQAccessor* glossary = base >= 0 ? manager->getDataSet(kGlossaryDataSet) : nullptr;
    // Documents count from 0, so with 200 of them 199 is the last one shown and 200 is ignored.
    if (!glossary || document >= glossary->getDocCount(static_cast<int16_t>(base)))
        return;
    AString text;
    // Reached only after every check has passed. Heading and definition then change together, so a
    // refused number cannot leave one word's heading over another's definition.
    glossary->getDocField(text, static_cast<int16_t>(base), document, 0);
    showDefinition(text.text());
    showTitle(word.text());
}

void GlossairePane::showDefinition(const char* text)
{
    ARenderer* renderer = viewRenderer(fDefinitionView);
    // A missing renderer is an error here, whereas the methods that use the word list simply do
    // nothing without one.
    if (!renderer)
        assertFailed(kGlossairePaneUnit, 191);
    renderer->setModelFromText(text ? text : "", nullptr);
    if (gTheAppObject)
        renderer->fSelectionMenuHandler = gTheAppObject->getSelectionMenuHandler(0);
    renderer->invalidate();
    fDefinitionView->show();
}

void GlossairePane::showTitle(const char* word)
{
    ARenderer* renderer = viewRenderer(fTitleView);
    if (!renderer)
        assertFailed(kGlossairePaneUnit, 184);
    AString markup("/Z/9");
    markup.append(word ? word : "");
    renderer->setModelFromText(markup.text(), nullptr);
    renderer->invalidate();
    fTitleView->show();
}
