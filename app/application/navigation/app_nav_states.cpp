// States that show a document in the chronology, the classification or the article pane,
// and web pages in the room screen: each is built from the current state by the frame,
// given the fields its display reads, and pushed on the history.
#include "app/application/object/app.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/frame/statepane.h"
#include "base/strings/bstrutil.h"

#include <cstring>

namespace {

// Document types of a document pane state.
constexpr int16_t kArticleType = 0;
constexpr int16_t kStateHtmlType = 1;
constexpr int16_t kMapType = 2;
constexpr int16_t kClassifType = 3;
constexpr int16_t kChronoType = 7;
constexpr int16_t kStateWebType = 8;

// Keys of the state's user info and texts.
constexpr int32_t kChronoEvent = 1190;
constexpr int32_t kChronoSetting = 1191;
constexpr int32_t kMapDoc = 1310;
constexpr int16_t kStateCommandArgument = 1176;
constexpr int32_t kTemporaryPage = 3004;
constexpr int32_t kNoFreeNavigation = 3005;
constexpr int32_t kWebPage = 3006;
constexpr int32_t kLeftWebPage = 8;

} // namespace

AppState* TheApp::currentAppState()
{
    return fFrame ? fFrame->getAppState() : nullptr;
}

// A state kept by the caller's flags, with the document replaced by the current one for -1.
AppState* TheApp::buildNavState(int32_t doc, int16_t keepLeft, int16_t keepSearch, int16_t docType,
                                int16_t screenMode)
{
    AppState* current = currentAppState();
    if (doc == -1 && current)
        doc = current->getDocNo();
    AppState* state =
        fFrame->buildAppState(keepLeft, 0, 0, keepSearch, -1, docType,
                              screenMode < 0 && current ? current->getScreenMode() : screenMode);
    state->setDocNo(doc);
    return state;
}

void TheApp::showDocument(int32_t doc)
{
    if (!fFrame)
        return;
    AppState* state = buildNavState(doc, 1, 1, kChronoType, -1);
    setChronologyPosition(state);
    fFrame->pushState(state, 1, 1);
}

void TheApp::showDocumentFromPane(int32_t doc)
{
    AppState* current = currentAppState();
    if (!current || !current->fDocState)
        return;
    if (doc == -1)
        doc = current->getDocNo();
    AppState* state = buildNavState(doc, 1, 1, doc > -1 ? kArticleType : kStateHtmlType, -1);
    setChronologyPosition(state);
    fFrame->pushState(state, 1, 1);
}

void TheApp::showInChronology(int32_t date)
{
    if (!fFrame)
        return;
    AppState* state = buildNavState(-1, 1, 1, kChronoType, -1);
    if (state->fDocState) {
        state->fDocState->fDate = date;
        state->fDocState->setUserInfo(kChronoEvent, -1);
    }
    fFrame->pushState(state, 1, 1);
}

void TheApp::setChronologyPosition(AppState* state)
{
    if (!state || !state->fDocState)
        return;
    const int32_t doc = state->getDocNo();
    int32_t event = 0;
    int32_t date = 0;
    if (doc >= 0)
        date = getDataManager()->getDocDate(doc, &event, nullptr);
    state->fDocState->fDate = date;
    state->fDocState->setUserInfo(kChronoEvent, event);
    int32_t setting = 0;
    if (state->fLeftState) {
        // Read through the map's index, which adds the key with 0 when it is missing.
        setting =
            static_cast<int32_t>(reinterpret_cast<intptr_t>(state->fLeftState->fUserInfo[kChronoSetting]));
    }
    state->fDocState->setUserInfo(kChronoSetting, setting);
}

void TheApp::showClassification(int32_t doc)
{
    if (!fFrame)
        return;
    // The home is a page of the search screen: the dock that asks for it stays on over a
    // glossary entry, which opens in the room screen, where the Flash pane would play the
    // entry's article as the movie.
    AppState* state = buildNavState(doc, 1, 1, kClassifType, kScreenModeRech);
    state->setUserText(FSVal, "classif");
    if (state->fRightState) {
        state->fRightState->fNew = 1;
        state->fRightState->setExpand(0);
    }
    inheritStateContext(state);
    fFrame->pushState(state, 1, 1);
}

void TheApp::showClassificationDocument(int32_t doc)
{
    AppState* current = currentAppState();
    if (!current || !current->fDocState)
        return;
    if (doc == -1)
        doc = current->getDocNo();
    const int16_t type = doc <= -1 ? kStateHtmlType : isMapDoc(doc) ? kMapType : kArticleType;
    AppState* state = buildNavState(doc, 1, 1, type, -1);
    if (type == kMapType)
        state->setUserInfo(kMapDoc, doc);
    inheritStateContext(state);
    fFrame->pushState(state, 1, 1);
}

void TheApp::inheritStateContext(AppState* state)
{
    const AppState* current = currentAppState();
    state->setUserText(kStateCommandArgument,
                       current ? current->getUserText(kStateCommandArgument).text() : "");
    state->fSalle = current ? current->fSalle : -1;
}

void TheApp::openUrlPane(const char* url, int16_t temporary, int16_t freeNavigation, int16_t leaveRoom)
{
    if (!fFrame)
        return;
    AppState* state = fFrame->buildAppState(0, 0, 0, 0, -1, kStateWebType, kScreenModeSalle);
    if (temporary) {
        state->setUserInfo(kTemporaryPage, 1);
        state->setUserInfo(kNoFreeNavigation, 1);
        state->fTemporaire = 1;
    } else {
        state->setUserInfo(kWebPage, 1);
    }
    // The page pane loads the page its state names in the online-documents file: an
    // address the file does not hold yet is recorded there first (as the top dock records
    // the pages the view reaches), or the new state would show nothing.
    int32_t doc = -1;
    if (url && *url && fNetDocs) {
        AString stored;
        for (const char* p = url; *p; ++p)
            stored += *p == '#' ? AString("_JQ_") : AString(p, 1);
        doc = lookUpNetDoc(stored.text());
        if (doc < 0)
            doc = fNetDocs->addEntry((stored + ";").text());
    }
    if (state->fLeftState) {
        state->fLeftState->setExpand(1);
        state->fLeftState->setUserInfo(kLeftWebPage, 1);
        if (temporary || leaveRoom) {
            state->fLeftState->fMode = -1;
            state->fSalle = -1;
        }
    }
    state->setDocNo(doc);
    state->setUserInfo(kNoFreeNavigation, freeNavigation ? 0 : 1);
    if (state->fDocState) {
        state->fDocState->fPane = paneIdForDocType(kStateWebType);
        state->fDocState->fDocType = kStateWebType;
    }
    fFrame->pushState(state, 1, 1);
    // The docks read the page flags of the new state.
    if (AStatePane* docks = fFrame->getDockLCRPane())
        docks->refresh();
}

AString TheApp::getCurrentDocTitle(AString& out)
{
    const AppState* state = currentAppState();
    out = state ? getDataManager()->getDocTitle(state->getDocNo()) : AString();
    return out;
}

int32_t TheApp::findNetDoc(const char* text)
{
    if (!fNetDocs)
        assertFailed(kAppUnit, __LINE__);
    const ASplitString items(text ? text : "", ';');
    if (!*items.item(0))
        return -1;
    // Every page reached is a document of its own, even at an address entered before.
    return fNetDocs->addEntry(text);
}

int32_t TheApp::lookUpNetDoc(const char* url)
{
    const ASplitString items(url ? url : "", ';');
    const char* address = items.item(0);
    if (!*address || !fNetDocs)
        return -1;
    for (Pix p = fNetDocs->fTexts.first(); p; fNetDocs->fTexts.next(p)) {
        const int32_t key = fNetDocs->fTexts.key(p);
        const AString entry = fNetDocs->get(key);
        const ASplitString entryItems(entry.text(), ';');
        if (std::strcmp(entryItems.item(0), address) == 0)
            return key;
    }
    return -1;
}
