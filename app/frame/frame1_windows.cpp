// The windows of the panes that the frame opens and keeps: the dictionary window, the
// glossary window, the author window and the country chooser.
#include "app/frame/frame1_windows.h"

#include "app/application/object/app.h"
#include "app/application/online/app_search_online.h"
#include "app/application/online/app_shared_online.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/viewhits.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/files/fresourc.h"

#include <memory>
#include <string>
#include <utility>

namespace {

AFrameWindows* gFrameWindows = nullptr;
APxrCountryChooser gPxrCountryChooser = nullptr;
AGlossaryFeed gGlossaryFeed = nullptr;
// The glossary's words, "word:number" apart by '|', in the description's keyed texts.
const char kGlossaryWordsKey[] = "GLOSSAIRE_MOTS";

} // namespace

AFrameWindows* frameWindows()
{
    return gFrameWindows;
}

void setFrameWindows(AFrameWindows* windows)
{
    gFrameWindows = windows;
}

void setPxrCountryChooser(APxrCountryChooser chooser)
{
    gPxrCountryChooser = chooser;
}

void setGlossaryFeed(AGlossaryFeed feed)
{
    gGlossaryFeed = feed;
}

bool hasGlossaryWindow()
{
    return gGlossaryFeed != nullptr;
}

void Frame1::showPxrCountry(AString& result)
{
    if (gPxrCountryChooser)
        gPxrCountryChooser(this, result);
}

void Frame1::showDictionary(const char* word)
{
    AFrameWindows* windows = frameWindows();
    // A program without the panes' windows has no dictionary window.
    if (!windows)
        return;
    if (fDictionaryWindow && fDictionaryWindow->isIconic())
        ShowWindow(fDictionaryWindow->getHwnd(), SW_RESTORE);
    if (!fDictionaryWindow) {
        fDictionaryWindow =
            checkAlloc(objectCast<AWindow>(loadComponent(this, "Dico", 0)), kFrame1Unit, 2760);
        windows->prepareDictionary(fDictionaryWindow);
    }
    AWindow* window = fDictionaryWindow;
    window->bringToFront();
    window->center(true, nullptr);
    windows->showDictionaryWord(window, word ? word : "");
    window->show();
}

void Frame1::showGlossary()
{
    if (!gGlossaryFeed)
        return;
    if (fGlossaryWindow && fGlossaryWindow->isIconic())
        ShowWindow(fGlossaryWindow->getHwnd(), SW_RESTORE);
    if (!fGlossaryWindow) {
        fGlossaryWindow =
            checkAlloc(objectCast<AWindow>(loadComponent(this, "GLOSSAIRE", 0)), kFrame1Unit, __LINE__);
        AString words;
        if (gDocBase)
            gDocBase->lookupUserString(words, kGlossaryWordsKey);
        gGlossaryFeed(fGlossaryWindow, words.text());
    }
    fGlossaryWindow->bringToFront();
    fGlossaryWindow->center(true, nullptr);
    fGlossaryWindow->show();
}

void Frame1::showAuthorWindow(int32_t authorNo, int32_t docNo)
{
    AFrameWindows* windows = frameWindows();
    if (!windows)
        return;
    // Never reused: the open window goes, and a new one shows the entry.
    if (AWindow* previous = std::exchange(fAuthorWindow, nullptr))
        doCommand(previous->close());
    fAuthorWindow = checkAlloc(objectCast<AWindow>(loadComponent(this, "Auteur", 0)), kFrame1Unit, 3040);
    AWindow* window = fAuthorWindow;
    windows->showAuthor(window, authorNo, docNo);
    window->bringToFront();
    window->center(true, nullptr);
    window->show();
}

namespace {
// The online document window's title strip and text box, and their style sheets.
constexpr int16_t kOnlineTitleView = 6812;
constexpr int16_t kOnlineTextView = 6813;
constexpr int32_t kOnlineTitleSheet = 2;
constexpr int32_t kOnlineTextSheet = 5;
// The network box has one OK button and no icon.
constexpr int32_t kNetworkBox = 0;
// The connection mode of a reader that works offline, and its box's information icon.
constexpr int16_t kWorksOffline = 1;
constexpr int32_t kOfflineBox = 0x40;

void showInView(AWindow* window, int16_t id, int32_t sheet, const char* text)
{
    auto* view = objectCast<ARendererView>(window->getItem(id));
    TheApp* app = gTheAppObject;
    if (!view || !app)
        return;
    view->show(true);
    app->createTextObject(view, nullptr, sheet);
    if (ARenderer* renderer = viewRenderer(view)) {
        renderer->setModelFromText(text, nullptr);
        renderer->prepare();
    }
}
} // namespace

void Frame1::showOnlineDocument(int32_t number)
{
    if (!gDocBase || number < 0)
        return;
    // Offline nothing is asked of the service: the reader is told why, as the frame's
    // online entries tell him.
    if (appServices().getConnectionMode() == kWorksOffline) {
        AString text;
        gDocBase->userString(text, "MSG_NO_ACTIVE_CONNECTION");
        messageBox(text.text(), "Connection Internet", kOfflineBox);
        return;
    }
    // The local searches turn the base's online requests off.
    JQ_OnlineAccess = 1;
    AString title, text;
    try {
        std::unique_ptr<JQAccessor> documents(gDocBase->makeAccessor(
            (std::string(kOnlineBase) + ":TIT," + kOnlineBase + ":ART").c_str(), nullptr));
        const auto ref = static_cast<int32_t>(onlineDocumentRef(number));
        documents->getDocField(title, 0, ref, 1);
        documents->getDocField(text, 1, ref, 1);
    } catch (const AError&) {
        messageBox(kNetworkErrorText, "Attention", kNetworkBox);
        return;
    }
    if (text.length() == 0) {
        messageBox(kNetworkErrorText, "Attention", kNetworkBox);
        return;
    }
    auto* window =
        checkAlloc(objectCast<AWindow>(loadComponent(this, "DocEnLigne", 0)), kFrame1Unit, __LINE__);
    showInView(window, kOnlineTitleView, kOnlineTitleSheet, splitOnlineHeading(title.text()).fTitle.c_str());
    showInView(window, kOnlineTextView, kOnlineTextSheet, text.text());
    window->bringToFront();
    window->center(true, nullptr);
    window->show();
}
