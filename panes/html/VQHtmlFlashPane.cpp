#include "panes/html/VQHtmlFlashPane.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <strings.h>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_array.h"
#include "app/lists/sfeeders_multifield.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "browser/jqMozillaView.h"
#include "framework/application/fappli.h"
#include "framework/windows/fwinmgr.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/popups/upopup_tree.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/paths.h"

namespace {

const char kVQHtmlFlashPaneUnit[] = "VQHtmlFlashPane";

// Link kinds the pane answers.
constexpr int16_t kKindPage = 2;
constexpr int16_t kKindFlash = 3;
constexpr int16_t kKindAtlas = 5;
constexpr int16_t kKindGlossary = 6;
constexpr int16_t kKindMuseum = 11;

constexpr int16_t kDocTable = 13;
constexpr int32_t kFlashRoomDocKey = 1310;
constexpr int16_t kFlashScreenRoomHome = 3;
constexpr int16_t kFlashScreenRoom = 4;
constexpr int16_t kPopupRoom = 9;
constexpr int32_t kPopupFlags = 0x2145;

// The number of a ':' part, 0 when the part is missing.
long numberOf(const ASplitString& parts, int16_t index)
{
    return std::atol(parts.item(index));
}

int16_t defaultDocKind(VQPane* pane, int16_t fallback)
{
    ADocState* doc = pane->getDocState();
    return doc ? doc->fDocType : fallback;
}

} // namespace

VQ_IMPLEMENT_CLASS(VQHtmlFlashPane, SearchPane, "VQHtmlFlashPane", 0)
VQ_IMPLEMENT_CLASS(VQFlashPane, VQHtmlFlashPane, "VQFlashPane", 0)

// ---- the pop-up's source ------------------------------------------------------------------

AHtmlFlashPopupSource::AHtmlFlashPopupSource(VQHtmlFlashPane* pane) : APopupTreeSource(pane), fPane(pane) {}

AHtmlFlashPopupSource::~AHtmlFlashPopupSource() = default;

void AHtmlFlashPopupSource::entryChosen(const char*, const char* key, int16_t, PopupTree*)
{
    // Every pane of the family opens the pick, the HTML pane as well as the Flash panes.
    if (fPane)
        fPane->openPopupDocument(key ? key : "");
}

// ---- VQHtmlFlashPane ---------------------------------------------------------------------

VQHtmlFlashPane::~VQHtmlFlashPane()
{
    ARefCounted::release(std::exchange(fDocList, nullptr));
    if (fPopupSource) {
        fPopupSource->fPane = nullptr;
        ARefCounted::release(std::exchange(fPopupSource, nullptr));
    }
}

void VQHtmlFlashPane::attachItems()
{
    SearchPane::attachItems();
    fPopupSource = checkAlloc(new AHtmlFlashPopupSource(this), kVQHtmlFlashPaneUnit, __LINE__);
    ARefCounted::addRef(fPopupSource);
}

void VQHtmlFlashPane::detachFromParent()
{
    SearchPane::detachFromParent();
    if (fPopupSource) {
        // A pop-up still open keeps the source alive, but no longer reaches the pane.
        fPopupSource->fPane = nullptr;
        ARefCounted::release(std::exchange(fPopupSource, nullptr));
    }
}

void VQHtmlFlashPane::openLink(const ALink& link)
{
    AppState* state = getAppState();
    TheApp* app = gTheAppObject;
    if (!state || !app)
        return;
    const int16_t kind = link.getKind();
    switch (kind) {
    case kKindPage:
    case kKindFlash:
    case kKindMuseum: {
        const AString name = link.getTarget().removeChars(" ");
        const AString info = app->getFSHotspotInfo(name.text());
        if (openFSEntry(link, info.text()) == 0) {
            AppState* next = app->openFSCommand(link, -1, state->fSalle);
            if (next)
                pushAppState(next);
        }
        return;
    }
    case kKindAtlas: {
        const AString key = AString(std::atol(link.getTarget().text()), "%ld") + "_" +
                            AString(static_cast<long>(state->fDocNo), "%ld");
        const AString info = app->getFSAtlasInfo(key.text());
        openFSEntry(link, info.text());
        return;
    }
    case kKindGlossary: {
        const ASplitString parts(link.getTarget().text(), ':');
        const char* word = parts.item(0);
        const long start = parts.count() > 1 ? std::atol(parts.item(1)) : 0;
        const int32_t entry = app->findGlossaryWord(word);
        if (entry == -1) {
            beep(0);
            return;
        }
        if (entry >= 0 && app->isMediaDoc(entry)) {
            app->openMediaDoc(entry, static_cast<int16_t>(start), 0);
            return;
        }
        const int16_t docKind = app->docDisplayKind(entry, defaultDocKind(this, 0));
        AppState* next = getFrame()->buildAppState(1, 0, state->isRightPaneLocked() ? 1 : 0, 1, -1, docKind,
                                                   kFlashScreenRoom);
        next->setDocNo(entry);
        pushAppState(next);
        return;
    }
    default:
        return;
    }
}

int16_t VQHtmlFlashPane::openFSEntry(const ALink&, const char* info)
{
    if (!info || !*info)
        return 0;
    AppState* state = getAppState();
    TheApp* app = gTheAppObject;
    if (!state || !app)
        return 0;
    const ASplitString parts(info, ':');
    const long a = numberOf(parts, 0);
    const long b = numberOf(parts, 1);
    if (b == -1)
        return 0;
    if (a == 0) {
        const auto doc = static_cast<int32_t>(b);
        const int16_t docKind = app->docDisplayKind(doc, defaultDocKind(this, 2));
        AppState* next = getFrame()->buildAppState(1, 0, 0, 1, -1, docKind, -1);
        next->setDocNo(doc);
        next->setNew(1);
        next->fLink = 1;
        next->setUserInfo(kFlashRoomDocKey, state->getUserInfo(kFlashRoomDocKey));
        if (next->fLeftState)
            next->fLeftState->fClone = 0;
        getFrame()->pushState(next, 1, 1);
        return 1;
    }
    if (a != 1)
        return 0;
    AVQDataManager* manager = app->getDataManager();
    const AString listText = manager ? manager->getListLine(0, static_cast<int32_t>(b)) : AString("");
    if (listText.length() == 0)
        return 0;
    const ASplitString list(listText.text(), ':');
    if (numberOf(list, 0) == 1 && state->fScreenMode == kFlashScreenRoomHome && state->fSalle == kPopupRoom) {
        const auto doc = atol32(list.item(2));
        if (b >= 0 && app->isMediaDoc(doc))
            app->openMediaDoc(doc, 0, 0);
        else if (app->fDockLCRPane)
            app->fDockLCRPane->openTextDocument(doc);
        return 1;
    }
    showDocumentPopup(listText.text());
    return 1;
}

int16_t VQHtmlFlashPane::showDocumentPopup(const char* listText)
{
    TheApp* app = gTheAppObject;
    auto* tree = checkAlloc(objectCast<PopupTree>(loadComponent(this, "PopupTree", 0)), kVQHtmlFlashPaneUnit,
                            __LINE__);
    const APoint mouse = gApp->getWindowManager()->getCursorPos();
    // The anchor is 10 by 10 pixels from the pointer, in the pane's window.
    const APoint corner = localToWindow(globalToLocal(mouse));
    const ARect anchor(corner.h, corner.v, corner.h + 10, corner.v + 10);
    tree->setParams(getFrame()->makePopupTreeParams(1));

    ARefCounted::release(std::exchange(fDocList, nullptr));
    fDocList = checkAlloc(new ALoArray(listText), kVQHtmlFlashPaneUnit, __LINE__);
    ARefCounted::addRef(fDocList);

    JQAccessor* table = app ? app->getDataManager()->getDataSet(kDocTable) : nullptr;
    auto* feeder =
        checkAlloc(new AMultiFieldLoFeeder(table, 0, fDocList, 0, nullptr, -1, nullptr, -1, nullptr, -1),
                   kVQHtmlFlashPaneUnit, __LINE__);
    if (feeder->fFormatter) {
        feeder->fFormatter->fWidth = "300";
        feeder->fFormatter->fNoMark = 1;
    }
    ARefCounted::addRef(feeder);
    tree->setup(this, fPopupSource, "PopupTree", kPopupFlags, 0);
    tree->setLineSource(feeder, 1);
    tree->showAt(anchor);
    return 1;
}

void VQHtmlFlashPane::openPopupDocument(const char* text)
{
    AppState* state = getAppState();
    TheApp* app = gTheAppObject;
    if (!state || !app)
        return;
    const auto doc = atol32(text ? text : "");
    if (doc >= 0 && app->isMediaDoc(doc)) {
        app->openMediaDoc(doc, 0, 0);
        return;
    }
    if (doc == state->fDocNo)
        return;
    Frame1* frame = getFrame();
    const bool home = state->fScreenMode == 0;
    const int16_t docKind = app->docDisplayKind(doc, defaultDocKind(this, 0));
    AppState* next = frame->buildAppState(home ? 0 : 1, 0, 0, 0, home ? 1 : -1, docKind, home ? 1 : -1);
    next->setDocNo(doc);
    frame->pushState(next, 1, 1);
}

// ---- VQFlashPane -------------------------------------------------------------------------

ADisplayComponent* VQFlashPane::getFlashView()
{
    return fFlashView;
}

namespace {

// A script's string literal naming an address: every character but letters, digits and
// "/:._-" escaped, so that nothing in it can end the literal, and no "%" is left for the
// engine to decode in a script address.
AString scriptLiteral(const std::string& text)
{
    AString out("'");
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '/' || c == ':' || c == '.' || c == '_' || c == '-') {
            const char one[2] = {static_cast<char>(c), 0};
            out += one;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    out += "'";
    return out;
}

// A served file's bytes as a literal, one character a byte, for the running player to read
// without asking the reader; "" (the page fetches it) for a file too long to hand over.
AString servedBytesLiteral(const std::string& address)
{
    constexpr size_t kLongestHanded = 64 * 1024;
    VqPageSchemeFile file;
    std::string bytes;
    if (address.empty() || !VqPageSchemeResolve(address, &file) || !VqReadWholeFile(file.path, &bytes) ||
        bytes.size() > kLongestHanded)
        return AString("");
    return scriptLiteral(bytes);
}

// The arguments after the page's address: its bytes, then the movie's address and bytes,
// which the player would otherwise fetch from the reader, busy laying out the new screen.
AString handedArguments(const std::string& page, const AString& movieFile)
{
    const AString pageBytes = servedBytesLiteral(page);
    const std::string movie = movieFile.length() == 0
                                  ? std::string()
                                  : VqPageSchemeUrlOf(TheApp::makeFileUrl(movieFile.text()).text());
    const AString movieBytes = servedBytesLiteral(movie);
    AString out(pageBytes.length() != 0 ? (AString(",") + pageBytes).text() : "");
    if (movieBytes.length() == 0)
        return out;
    if (pageBytes.length() == 0)
        out += ",null";
    return out + "," + scriptLiteral(movie) + "," + movieBytes;
}

// The served address of a page shown from a served folder, as a local file or under the
// page scheme (engines name it either way); "" for any other address.
std::string servedPage(const std::string& url)
{
    if (strncasecmp(url.c_str(), "vqpage:", 7) == 0)
        return VqPageSchemeFileUrlOf(url).empty() ? std::string() : url;
    return strncasecmp(url.c_str(), "file:", 5) == 0 ? VqPageSchemeUrlOf(url) : std::string();
}

} // namespace

bool VQFlashPane::holdsPlayerPage()
{
    const AString shown = fFlashView->getUrl();
    const std::string current = servedPage(shown.text() ? shown.text() : "");
    return !current.empty() && (current == fLoadedPage || current == fPlayerPage) && !fFlashView->isLoading();
}

void VQFlashPane::showMoviePage(const AString& pagePath, bool byScript, const AString& movieFile)
{
    const AString fileUrl = TheApp::makeFileUrl(pagePath.text());
    const std::string page = VqPageSchemeUrlOf(fileUrl.text());
    // The player starts once per view (its code is compiled anew for each page): the page
    // this pane loaded, shown and loaded to its end, takes the next page's movie by its
    // script. A hidden page's player waits for ticks it no longer gets: it loads whole.
    const bool running = byScript && !page.empty() && holdsPlayerPage() && fFlashView->isShown();
    fPlayerPage = page;
    if (running) {
        const AString literal = scriptLiteral(page);
        fFlashView->loadUrl(AString("javascript:window.showPage?showPage(") + literal +
                            handedArguments(page, movieFile) + "):location.replace(" + literal + ")");
        return;
    }
    fLoadedPage = page;
    fFlashView->loadUrl(fileUrl);
}

void VQFlashPane::restMoviePage(const AString& emptyPage)
{
    const AString emptyUrl = TheApp::makeFileUrl(emptyPage.text());
    if (holdsPlayerPage()) {
        // The player's start costs seconds; stilled, it neither plays nor draws meanwhile.
        const std::string empty = VqPageSchemeUrlOf(emptyUrl.text());
        fFlashView->loadUrl(AString("javascript:window.rest?rest():location.replace(") +
                            scriptLiteral(empty.empty() ? std::string(emptyUrl.text()) : empty) + ")");
        // The movie left is read again once the screen asked is seen: the player's new
        // instance would hold the cores while it draws.
        fFlashView->runOnceShownPagesDrawn("window.restDrawn&&restDrawn()");
        return;
    }
    fLoadedPage.clear();
    fPlayerPage.clear();
    fFlashView->loadUrl(emptyUrl);
}
