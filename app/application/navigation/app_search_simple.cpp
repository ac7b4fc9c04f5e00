// The simple search: the typed text cleaned of what this search does not accept, refused
// with its message when it is too short a truncation or a lone stop word, run in full text
// and in the index, offered its sound-alike words when it finds nothing; and a search
// handed over from outside the forms, shown on the search screen.
#include "app/application/navigation/app_search_phonem.h"
#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"

namespace {

// What the simple search removes: parentheses and quotes, then each keyword with the
// digits after it, in this order.
const char kRemovedChars[] = "()\"";
const char* const kProximityKeywords[] = {"p/", "proxphr=", "proxpar="};
// Message boxes with an empty caption: a question icon, an exclamation icon.
constexpr int32_t kQuestionBox = 0x20;
constexpr int32_t kExclamationBox = 0x30;
// The simple search mode of the left pane, and the search screen with its document kind.
constexpr int16_t kSimpleSearchMode = 1;
constexpr int16_t kSearchScreen = 1;
constexpr int16_t kHtmlDocType = 1;

// A list the run made, released unless a search state took it.
class AHeldList
{
public:
    explicit AHeldList(ALo* list) : fList(list)
    {
        if (fList)
            ARefCounted::addRef(fList);
    }
    ~AHeldList() { reset(nullptr); }
    AHeldList(const AHeldList&) = delete;
    AHeldList& operator=(const AHeldList&) = delete;

    void reset(ALo* list)
    {
        if (list)
            ARefCounted::addRef(list);
        if (fList)
            ARefCounted::release(fList);
        fList = list;
    }
    ALo* get() const { return fList; }
    int32_t count() const { return fList ? fList->fCount : 0; }

private:
    ALo* fList;
};

void showMessage(const char* key, int32_t boxType)
{
    AString text;
    if (gDocBase)
        gDocBase->userString(text, key);
    if (gApp)
        gApp->messageBox(text.text(), "", boxType);
}

} // namespace

void TheApp::showPhonetiseur(const char* word)
{
    if (!fPhoneticSearch || fPhoneticSearch->resultCount() <= 0)
        return;
    if (APhonemChooser chooser = phonemChooser())
        chooser(*fPhoneticSearch, word ? word : "");
}

AVQLoSearchState* TheApp::runSimpleSearch(int16_t, const char* text, int16_t noSoundAlike)
{
    if (!text || !*text)
        return nullptr;
    AString query = AString(text).removeChars(kRemovedChars);
    for (const char* keyword : kProximityKeywords)
        query = stripKeyedNumbers(query.text(), keyword);
    if (!checkTruncation(query.text())) {
        showMessage("DLG_TROCATURE", kQuestionBox);
        return nullptr;
    }
    if (isStopWordQuery(query.text(), TheApp::kWordSeparators)) {
        showMessage("DLG_STOPWORD", kQuestionBox);
        return nullptr;
    }
    AString shown(text);
    const AString proximity = getProximityOperator();
    takeDamagedIndexTold();
    takeResultsRefused();
    AHeldList full(runFullTextSearch(query.text(), 1, proximity.text()));
    AHeldList index(runIndexSearch(query.text(), 1, ""));
    int32_t found = full.count() + index.count();
    // Results that could not be written were told: half of them would pass for the whole.
    const auto refused = [&] {
        if (!takeResultsRefused())
            return false;
        if (fFrame)
            fFrame->hideMessageArea();
        return true;
    };
    if (refused())
        return nullptr;
    if (found == 0 && !noSoundAlike && fPhoneticSearch) {
        if (fPhoneticSearch->lookup(query.text()) > 0)
            showPhonetiseur(query.text());
        // A quit confirmed while the chooser was up ended its wait: nothing is left to tell.
        if (isQuitting())
            return nullptr;
        const AString chosen = fPhoneticSearch->getChosenWord();
        if (chosen.length()) {
            query = chosen;
            shown = chosen;
            full.reset(runFullTextSearch(query.text(), 1, ""));
            index.reset(runIndexSearch(query.text(), 1, ""));
            found = full.count() + index.count();
            if (refused())
                return nullptr;
        }
    }
    if (fFrame)
        fFrame->hideMessageArea();
    auto* state = checkAlloc(new AVQLoSearchState(), kAppUnit, __LINE__);
    if (found == 0) {
        // Words that only the online service holds still give its documents.
        const int32_t online = runOnlineSearch(query.text(), state);
        if (online > 0) {
            state->setQuery(query.text());
            storeSearchTexts(state, 0, shown.text(), query.text());
            return state;
        }
        ARefCounted::addRef(state);
        ARefCounted::release(state);
        // A service that did not answer was not searched, nor a damaged index read whole:
        // "no document" would be untrue.
        if (online == kOnlineSearchFailed)
            messageBox(kNetworkErrorText, "Attention", 0);
        else if (online != kOnlineCacheUnwritten && !takeDamagedIndexTold())
            showMessage("DLG_NO_RES", kExclamationBox);
        return nullptr;
    }
    state->setFullList(full.get());
    state->setIndexList(index.get());
    state->setQuery(query.text());
    storeSearchTexts(state, 0, shown.text(), query.text());
    runOnlineSearch(query.text(), state);
    return state;
}

void TheApp::searchAndShow(int16_t mode, const char* text, int16_t flags)
{
    if (AVQLoSearchState* state = runSimpleSearch(mode, text, flags))
        showSearchResult(state, text);
}

void TheApp::showSearchResult(AVQLoSearchState* state, const char* text)
{
    // Held until a state of the history holds it, so that nothing leaks on the way.
    ARefCounted::addRef(state);
    if (fSearchRequests)
        fSearchRequests->add(text ? text : "");
    if (fFrame) {
        // The document and right panes carry over only beside a left dock in mode 0; the
        // document's only when there is one.
        const bool plainDock = fFrame->getLeftDockMode() == 0;
        const int16_t keepDoc = plainDock && fFrame->getDocState() ? 1 : 0;
        const int16_t keepRight = plainDock ? 1 : 0;
        AppState* next =
            fFrame->buildAppState(0, keepDoc, keepRight, 0, kSimpleSearchMode, kHtmlDocType, kSearchScreen);
        next->setSearchState(state);
        if (next->fLeftState && next->fLeftState->fExpand == 1)
            next->fLeftState->setExpand(2);
        next->setNew(1);
        fFrame->pushState(next, 1, 1);
    }
    ARefCounted::release(state);
}
