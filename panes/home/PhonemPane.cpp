/*
 * Shows a modal window of candidate words for a word the reader typed and hands the pick back
 * through the phonetic lookup. choose calls open, which loads and fills the window, then waits
 * until leave sets the modal result and closes it. The rows come from APhonemFeeder, which reads
 * the lookup's candidates, and each row carries its plain word as a link. A click or the search
 * button stores that word with setChosenWord, while cancelling stores nothing.
 */
#include "panes/home/PhonemPane.h"

#include "app/application/navigation/app_search_phonem.h"
#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "base/containers/clongdic.h"
#include "base/errors/berror.h"
#include "base/text/bregexp.h"
#include "document/hits/viewhits.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/components/fcompo.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kWordSheet = 2;
constexpr int32_t kListSheet = 3;
constexpr int16_t kLeftResult = 2;
// The word view's text: a rule-less text laid out at once, without a text cursor.
constexpr uint16_t kWordSettingCleared = 0x0008;
constexpr uint16_t kWordSettings = 0x0040 | 0x4000;
// The colour the line list took from the sheet's text colour: the rows are white on the
// window's dark list frame.
constexpr int kListTextColor = 0;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr int32_t kSheetLinkColor = 1;
constexpr uint32_t kSheetWhite = 0x02FFFFFF;

AString escaped(const char* word)
{
    // A backslash goes before each slash, hash and brace, characters the text markup would
    // otherwise act on: "AC/DC" becomes "AC\/DC".
    ARegExp codes("\\([/#{}]\\)");
    return codes.replaceAllFormatted(word, "\\$1");
}

} // namespace

// ---- the candidate rows -----------------------------------------------------------------

AString& APhonemLineFormatter::format(AString& out, int32_t, const char* line, int16_t, int16_t)
{
    out = "";
    if (!line || !*line)
        return out;
    // The word goes in twice, escaped for display and plain after the "#" as the link: "AC/DC"
    // gives "/EAC\/DC#AC/DC". rowKey undoes this, so the two must change together.
    out = "/E";
    out.append(escaped(line).text());
    out.append("#");
    out.append(line);
    return out;
}

APhonemFeeder::APhonemFeeder(ALongMap& candidates) : fCandidates(candidates), fLine("")
{
    fFormatter = checkAlloc(new APhonemLineFormatter(), kPhonemPaneUnit, __LINE__);
}

int32_t APhonemFeeder::count()
{
    return fCandidates.count();
}

AString& APhonemFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    out = "";
    // A record outside the map gives position 0, which leaves the line empty.
    const Pix at = record >= 0 && record < count() ? fCandidates.seek(record) : 0;
    if (const auto* word = at ? static_cast<const AString*>(fCandidates.contents(at)) : nullptr)
        out = *word;
    return out;
}

void APhonemFeeder::loadRecord(int32_t record, int16_t)
{
    // keyText answers from the line kept here, so a record has to be loaded before its key is
    // asked for.
    fRow = record;
    rawLine(fLine, record, record, 0);
}

AString& APhonemFeeder::keyText(AString& out, int16_t)
{
    out = fLine;
    return out;
}

// ---- the window -------------------------------------------------------------------------

VQ_IMPLEMENT_CLASS(PhonemPane, AWindow, "PhonemPane", 0)

PhonemPane::~PhonemPane()
{
    // Gives up the reference showResults took.
    ARefCounted::release(fFeeder);
    fFeeder = nullptr;
}

void PhonemPane::attachItems()
{
    AWindow::attachItems();
    fWordView = checkAlloc(objectCast<ARendererView>(getItem(kWordView)), kPhonemPaneUnit, __LINE__);
    fListView = checkAlloc(objectCast<ARendererView>(getItem(kListView)), kPhonemPaneUnit, __LINE__);
    TheApp* app = checkAlloc(gTheAppObject, kPhonemPaneUnit, __LINE__);
    AAppTextObject* word = app->createTextObject(fWordView, nullptr, kWordSheet);
    word->fSettings = static_cast<uint16_t>((word->fSettings & ~kWordSettingCleared) | kWordSettings);
    ALineList* list = app->createLineList(fListView, 1, kListSheet);
    // The rows are links (the word after its "#"), drawn in the sheet's link colour: on the
    // window's dark list frame they read light, as the list's other colours, not link blue.
    if (list && list->fStyleSheet) {
        // The colour is changed on a copy of the sheet, so other users of the original keep their
        // link colour.
        auto* own = checkAlloc(new AStyleSheet(*list->fStyleSheet), kPhonemPaneUnit, __LINE__);
        own->setColor(kSheetLinkColor, kSheetWhite);
        list->setStyleSheet(own);
    }
    fListView->addDependent(this);
}

void PhonemPane::installActions()
{
    AWindow::installActions();
    for (int16_t id : {kListView, kCancelButton, kSearchButton})
        addAction(id, this, id, nullptr);
}

int16_t PhonemPane::commandStatus(int16_t command, AActionEvent* value)
{
    // The window's three commands are always on; the search button works without a selected row
    // too and then just closes the window.
    if (command == kListView || command == kCancelButton || command == kSearchButton)
        return 1;
    return AWindow::commandStatus(command, value);
}

void PhonemPane::showResults()
{
    TheApp* app = checkAlloc(gTheAppObject, kPhonemPaneUnit, __LINE__);
    APhonemLookup* lookup = checkAlloc(app->fPhoneticSearch, kPhonemPaneUnit, __LINE__);
    // The feeder of an earlier filling is given up before a new one is made.
    ARefCounted::release(fFeeder);
    fFeeder = checkAlloc(new APhonemFeeder(lookup->candidates()), kPhonemPaneUnit, __LINE__);
    // The window keeps a reference of its own beside the list's use of the feeder, because the
    // search button later reads the selected row from it.
    ARefCounted::addRef(fFeeder);
    if (ARenderer* list = viewRenderer(fListView)) {
        list->setModelFromParser(fFeeder, nullptr);
        list->fColors[kListTextColor] = kWhite;
        list->setFragmentMaker('*');
        // No row is chosen until the reader picks one.
        list->selectOnly(-1);
        list->invalidate();
    }
    if (ARenderer* shown = viewRenderer(fWordView)) {
        // The typed word is escaped like the rows, so a slash or brace in it shows as itself.
        AString text("/C/3");
        text.append(escaped(fWord.text()).text());
        shown->setModelFromText(text.text(), nullptr);
        shown->invalidate();
    }
    postChange(0);
}

AString PhonemPane::rowKey(const char* line)
{
    for (const char* p = line; p && *p; ++p) {
        // An escaped character is skipped together with its backslash, so a "#" within the
        // displayed word does not end the search. The first bare "#" does, and all that follows is
        // the key, even if it holds another "#".
        if (*p == '\\' && p[1]) {
            ++p;
            continue;
        }
        if (*p == '#')
            return AString(p + 1);
    }
    // A null line, or one without a bare "#", gives an empty key, which the search button ignores.
    return AString("");
}

void PhonemPane::update(AComponent* source, AChangeSet& codes)
{
    AWindow::update(source, codes);
    // A click on a row comes back as the command kListView.
    runHitCommand(this, fListView, kListView, source, codes);
}

ACommand* PhonemPane::leave()
{
    // Every way out through the commands sets the same result, so the caller learns of a pick from
    // the lookup's chosen word and not from this value.
    if (gApp)
        gApp->fModalResult = kLeftResult;
    return close();
}

ACommand* PhonemPane::handleKeyEvent(AKeyEvent& event)
{
    // Only the key's press counts, not its release, and it takes the same path as the cancel
    // button.
    if (event.fDown != 0 && event.fKey == VK_ESCAPE)
        return doMenuCommand(kCancelButton, nullptr);
    return AWindow::handleKeyEvent(event);
}

ACommand* PhonemPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    TheApp* app = gTheAppObject;
    APhonemLookup* lookup = app ? app->fPhoneticSearch : nullptr;
    switch (command) {
    case kListView: {
        AString word;
        // A hit without a word keeps the window open.
        if (!takeLinkHit(fListView, &word) || word.length() == 0)
            return gNoChangeCommand;
        if (lookup)
            lookup->setChosenWord(word.text());
        return leave();
    }
    case kCancelButton:
        return leave();
    case kSearchButton: {
        ARenderer* list = viewRenderer(fListView);
        // -1 stands for no selected row; the window then closes and the chosen word stays as it
        // was.
        const int32_t row = list ? list->firstSelectedItem() : -1;
        if (fFeeder && row >= 0 && lookup) {
            AString line;
            // This gives the formatted row, display half included, so rowKey has to cut the plain
            // word out of it.
            fFeeder->getLineText(line, row, 0);
            const AString key = rowKey(line.text());
            if (key.length())
                lookup->setChosenWord(key.text());
        }
        return leave();
    }
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

PhonemPane* PhonemPane::open(APhonemLookup& lookup, const char* word)
{
    // Without candidates no window is made, and choose then skips the wait.
    if (!gApp || lookup.resultCount() <= 0)
        return nullptr;
    PhonemPane* pane =
        checkAlloc(objectCast<PhonemPane>(loadComponent(gApp, "Phonetiseur", 0)), kPhonemPaneUnit, __LINE__);
    pane->center(true, nullptr);
    // The word must be set before showResults, which displays it. The rows come from the
    // application's own phonetic lookup, so the lookup passed in is expected to be that one.
    pane->fWord = word ? word : "";
    pane->showResults();
    pane->bringToFront();
    pane->show();
    // Cleared before the wait begins, so a result left by an earlier window is not taken for this
    // one's.
    gApp->fModalResult = 0;
    return pane;
}

void PhonemPane::waitForChoice()
{
    if (gApp)
        gApp->runModalWait();
}

void PhonemPane::choose(APhonemLookup& lookup, const char* word)
{
    // Waiting without an open window would leave nothing to end the wait.
    if (open(lookup, word))
        waitForChoice();
}
