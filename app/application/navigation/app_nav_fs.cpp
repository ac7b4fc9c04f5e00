// Page commands: the commands that HTML pages, Flash movies and the frame's room buttons
// send, either run as the frame's tool commands, handed back to the pane that raised them,
// or turned into a state of the rooms' FS table that is pushed on the history. A page may
// command the reader only when it comes from the document base or the product's site.
#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fs.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "platform/browser/browser_engine.h"
#include "platform/browser/browser_scheme.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Null until setToolCommandHandler installs one; runToolCommand tries it before the frame.
AToolCommandHandler gToolCommands = nullptr;

// Rooms and search modes.
constexpr int16_t kSalleThemes = 12;
constexpr int16_t kRechModeClassif = 4;
// Document types and panes.
constexpr int16_t kHtmlType = 1;
constexpr int16_t kFlashType = 3;
// Serves both as the display kind compared with docDisplayKind and as the document type written
// into the state.
constexpr int16_t kMapKind = 2;
constexpr int16_t kWebType = 8;
constexpr int16_t kHtmlPane = 3005;
constexpr int16_t kFlashRoomPane = 3006;
constexpr int16_t kRoomRightPane = 1205;
constexpr int16_t kRoomScreenPane = 2;
// Texts and user info of a state.
constexpr int16_t kCommandArgument = 1176;
// The user info keys 1066, 1174 and 1175 are set on the state itself; 8, 4 and 1027 are set on its
// left pane state.
constexpr int32_t kPageByNumber = 1066;
constexpr int32_t kFsHistoryMuseum = 1174;
constexpr int32_t kFsGenealogyMuseum = 1175;
constexpr int32_t kLeftExpanded = 8;
constexpr int32_t kLeftClassif = 4;
constexpr int32_t kLeftClassifRecord = 1027;
// The rooms' data set and its URL field.
constexpr int16_t kRoomsDataSet = 8;
constexpr int16_t kRoomUrlField = 3;

// Link kinds.
enum : int16_t {
    // dispatchFSCommand has no case for kKindCmd: such a link does something only when its target
    // is in kNamedCommands or, like the others, it carries a text for the current state.
    kKindCmd = 1,
    kKindPage = 2,
    kKindFlash = 3,
    kKindWeb = 4,
    kKindAtlas = 5,
    kKindGlossary = 6,
    kKindClassif = 7,
    kKindRoomPage = 8,
    kKindHtmlPage = 9,
    kKindFlashPage = 10,
    kKindMuseum = 11,
};

// The commands that run a tool command of the main frame.
struct NamedCommand
{
    const char* target;
    int16_t group;
    int16_t item;
};
// Matched on the link's target, case included, before its kind is looked at, so a target listed
// here wins over a page or room link of the same name. Two targets may share one command, as
// "rech_pxr" and "TAVUNE" both give 1, 6.
const NamedCommand kNamedCommands[] = {
    {"rech_simple", 1, 1}, {"rech_expert", 1, 2}, {"rech_alpha", 1, 3},      {"rech_theme", 1, 4},
    {"rech_chrono", 1, 5}, {"rech_pxr", 1, 6},    {"TAVUNE", 1, 6},          {"rech_dico", 3, 3},
    {"go_atlas3D", 3, 12}, {"go_dossiers", 2, 4}, {"go_complements", 2, 12},
};

const char kNotInTable[] = "FSCommand introuvable dans fs.db : ";

} // namespace

// The returned handler lets a caller put the earlier one back when it is done.
AToolCommandHandler setToolCommandHandler(AToolCommandHandler handler)
{
    AToolCommandHandler previous = gToolCommands;
    gToolCommands = handler;
    return previous;
}

std::string urlOrigin(const char* url)
{
    if (!url)
        return std::string();
    const char* colon = std::strchr(url, ':');
    // Every local file is one origin, which the browser's own parser does not give.
    if (colon && colon - url == 4 && strncasecmp(url, "file", 4) == 0)
        return "file://";
    return VqUrlOrigin(url);
}

// The page's standing is judged against the site named by the document base's "VQSITE" entry. Just
// the two standings kOwn and kSite pass, so a standing added later is refused until it is listed
// here. A null URL is judged as an empty one.
bool TheApp::isTrustedPageOrigin(const char* pageUrl)
{
    AString site;
    if (gDocBase)
        gDocBase->userString(site, "VQSITE");
    const VqPageStanding standing = VqPageStandingOf(pageUrl ? pageUrl : "", site.text());
    return standing == VqPageStanding::kOwn || standing == VqPageStanding::kSite;
}

// An empty or null text leaves the argument already stored on the state; it does not clear it.
void TheApp::setCurrentStateText(const char* text)
{
    AppState* state = fFrame ? fFrame->getAppState() : nullptr;
    if (state && text && *text)
        state->setUserText(kCommandArgument, text);
}

// Tries the installed handler, then the frame, and stops at the first one present. With neither, a
// group 2 item is looked up as a room command, so 2, 4 dispatches the text stored under
// "FSCMD_SALLE4"; item 12 and the other groups only leave a trace.
void TheApp::runToolCommand(int16_t group, int16_t item)
{
    if (gToolCommands) {
        gToolCommands(group, item);
        return;
    }
    if (fFrame) {
        fFrame->doToolCommand(group, item);
        return;
    }
    // Without the frame's handler the room commands are still dispatched as room pages.
    if (group == 2 && item != 12) {
        const AString target = getRoomFSCommand(item);
        // The null pane marks a command raised by the reader itself: the page origin is not
        // checked, and links that need a pane to open them are dropped.
        dispatchFSCommand(ALink(target.text(), "ssp", "", "", ""), nullptr, nullptr);
        return;
    }
    errorStream(1) << "tool command " << static_cast<int>(group) << "," << static_cast<int>(item)
                   << " without a handler\n";
}

// Checks run from cheapest to final: empty target, origin of the page, named command, then the
// link's kind. Kinds that stay within a pane return from the switch; the others leave a state,
// possibly null, for the push at the end. The page URL matters only when a pane is given.
void TheApp::dispatchFSCommand(ALink link, ALinkOpener* pane, const char* pageUrl)
{
    const AString target = link.getTarget();
    if (target.length() == 0)
        return;
    // A page may command the reader only from its own pages or the product's site.
    if (pane && !isTrustedPageOrigin(pageUrl)) {
        errorStream(1) << "FSCommand " << logLineText(target.text()).text() << " refused from "
                       << logLineText(pageUrl).text() << "\n";
        return;
    }
    // Comes after the origin check, so a refused page leaves the current state untouched, and
    // before the switch, because makeClassifState reads this argument back from the current state.
    setCurrentStateText(link.getPart2().text());
    for (const NamedCommand& command : kNamedCommands) {
        if (std::strcmp(target.text(), command.target) == 0) {
            runToolCommand(command.group, command.item);
            return;
        }
    }
    AppState* state = nullptr;
    switch (link.getKind()) {
    case kKindPage:
    case kKindFlash:
    case kKindAtlas:
    case kKindMuseum:
        if (pane)
            pane->openLink(ALink(link));
        return;
    case kKindGlossary:
        if (pane) {
            ALink copy(link);
            if (link.getPart1().length() != 0)
                copy.setTarget(target + ":" + link.getPart1());
            pane->openLink(copy);
        }
        return;
    case kKindWeb:
        state = openFSCommand(ALink(link), kWebType, -1);
        break;
    case kKindClassif:
        state = makeClassifState(target.text(), kFlashType);
        break;
    case kKindRoomPage:
        state = makeRoomPageState(ALink(link));
        break;
    case kKindHtmlPage:
        state = makeHtmlPageState(link.getKeyText().text());
        break;
    case kKindFlashPage:
        state = makeFlashPageState(link.getKeyText().text(), link.getTitle().text());
        break;
    default:
        return;
    }
    // The frame is handed the state when there is one; otherwise it is deleted here, since the
    // page makers can build a state without a frame. Deleting null does nothing.
    if (state && fFrame)
        fFrame->pushState(state, 1, 1);
    else
        delete state;
}

// Builds the room state for an entry of the FS table without pushing it; the caller pushes or
// deletes the result. A negative docType takes the entry's type, or the linked entry's when the
// entry has none. Null comes back without a frame, for a key not in the table, or when a needed
// connection is not obtained.
AppState* TheApp::openFSCommand(ALink link, int16_t docType, int16_t room)
{
    if (!fFrame)
        return nullptr;
    AppState* current = fFrame->getAppState();
    const AString key = link.getKeyText();
    const AFSEntry entry(key.text());
    if (entry.isEmpty()) {
        errorStream(1) << kNotInTable << key.text() << "\n";
        return nullptr;
    }
    if (docType < 0) {
        docType = entry.fDocType;
        const AString linked = entry.getLinkedName();
        if (docType < 0 && linked.length() != 0)
            docType = AFSEntry(linked.text()).fDocType;
    }
    const int16_t screenMode = current ? current->getScreenMode() : -1;
    // The order of the tests matters: ensureConnection is reached only for a web link followed
    // from outside the two room screens. It runs before the state is built, so a refusal leaves
    // nothing to release.
    if (link.getKind() == kKindWeb && screenMode != kScreenModeSalleAccueil &&
        screenMode != kScreenModeSalle && !ensureConnection(nullptr))
        return nullptr;
    AppState* state = fFrame->buildAppState(0, 0, 0, 0, -1, docType, kScreenModeSalle);
    // With no room asked for, the current state's room is used. It is written after applyFSEntry
    // and so replaces the entry's own room: from room 3, an entry for room 5 gives 3. The entry's
    // room stays only when this value is still negative.
    if (room < 0)
        room = current ? current->fSalle : -1;
    if (state->fLeftState)
        state->fLeftState->setExpand(2);
    // Must precede applyFSEntry, which sets the document number for types "P" and "I"; the other
    // types keep -1.
    state->setDocNo(-1);
    applyFSEntry(entry, state);
    if (std::strcmp(key.text(), "sm=mus_histoire") == 0)
        state->setUserInfo(kFsHistoryMuseum, 1);
    else if (std::strcmp(key.text(), "sm=mus_genealogie") == 0)
        state->setUserInfo(kFsGenealogyMuseum, 1);
    // Follows applyFSEntry because it overrides the expansion and the room type that call may have
    // set on the left pane.
    if (entry.fFullSize != 0 && state->fLeftState) {
        state->fLeftState->setExpand(1);
        state->fLeftState->setUserInfo(kLeftExpanded, 1);
        state->fLeftState->fSalleType = 0;
    }
    state->setUserText(FSVal, key.text());
    if (room >= 0)
        state->fSalle = room;
    return state;
}

// Copies the entry's room, mode and parameters into a state already built. An entry whose room is
// 0 or negative changes nothing. The left pane and document states may be absent, so each use of
// them is guarded.
void TheApp::applyFSEntry(AFSEntry entry, AppState* state)
{
    if (entry.fSalle <= 0)
        return;
    ALeftPaneState* left = state->fLeftState;
    state->fSalle = entry.fSalle;
    if (left)
        left->fMode = entry.fMode;
    const char* type = entry.fSalleType.text();
    // For "P" the first parameter is a document number; for "I" it is a record of the rooms' data
    // set whose URL field gives the page; for "X" it is not used; for other types the four
    // parameters go to the left pane as user info.
    if (std::strcmp(type, "P") == 0) {
        state->setDocNo(entry.fParam1);
        state->setUserInfo(kPageByNumber, 1);
        if (left)
            left->fSalleType = 'P';
        state->fNbFrame = 2;
        // A map shown by number is shown as a map, whatever the page asked for: its bottom
        // strip is then the atlas's, with the layers of the map.
        if (state->fDocState && docDisplayKind(entry.fParam1, -1) == kMapKind) {
            // Type and pane change together, so that the pane matches the map even when the caller
            // chose another type.
            state->fDocState->fDocType = kMapKind;
            state->fDocState->fPane = paneIdForDocType(kMapKind);
        }
    } else if (std::strcmp(type, "I") == 0) {
        const AString page = getDataManager()->getField(kRoomsDataSet, kRoomUrlField, entry.fParam1);
        AString url;
        makeRedirectUrl(url, page.text(), "", "");
        if (left) {
            left->setExpand(1);
            left->setUserInfo(kLeftExpanded, 1);
        }
        // The document number comes from the redirected URL, not from the field's text, so
        // makeRedirectUrl has to run first.
        state->setDocNo(findNetDoc(url.text()));
        if (state->fDocState) {
            state->fDocState->fPane = paneIdForDocType(kWebType);
            state->fDocState->fDocType = kWebType;
        }
    } else if (std::strcmp(type, "X") == 0) {
        if (left)
            left->fSalleType = 'X';
    } else if (left) {
        left->setUserInfo(1144, entry.fParam1);
        left->setUserInfo(1145, entry.fParam2);
        left->setUserInfo(1164, entry.fParam3);
        left->setUserInfo(1148, entry.fParam4);
        left->fSalleType = 'A';
    }
}

namespace {

// Returns a new object at each call, as each room page state is given its own right pane.
ARightPaneState* roomRightState()
{
    auto* right = new ARightPaneState(kRoomRightPane, -1);
    right->fNew = 1;
    right->setExpand(1);
    right->fCadenas = 0;
    return right;
}

} // namespace

// Makes the accueil screen's state for a table entry whose type is Flash or HTML; another type is
// traced and gives null. Both checks come before the first allocation. The room is the entry's
// own, unlike the two makers below, which keep the current one.
AppState* TheApp::makeRoomPageState(ALink link)
{
    const AString key = link.getKeyText();
    const AFSEntry entry(key.text());
    if (entry.isEmpty()) {
        errorStream(1) << kNotInTable << key.text() << "\n";
        return nullptr;
    }
    if (entry.fDocType != kFlashType && entry.fDocType != kHtmlType) {
        errorStream(1) << " No docType for FSCommand " << key.text() << "\n";
        return nullptr;
    }
    auto* doc = new ADocState(entry.fDocType == kFlashType ? kFlashRoomPane : kHtmlPane);
    doc->fDocType = entry.fDocType;
    auto* state =
        new AppState(kScreenModeSalleAccueil, kRoomScreenPane, doc, nullptr, roomRightState(), nullptr, -1);
    state->fSalle = entry.fSalle;
    state->setUserText(FSVal, key.text());
    return state;
}

// The key is not looked up in the table, so this does not fail on an unknown one. The left pane is
// expanded with the same values openFSCommand uses for a full-size entry. Without a current state
// the room is -1.
AppState* TheApp::makeHtmlPageState(const char* key)
{
    auto* doc = new ADocState(kHtmlPane);
    doc->fDocType = kHtmlType;
    auto* left = new ALeftPaneState();
    left->fNew = 1;
    left->setExpand(1);
    left->setUserInfo(kLeftExpanded, 1);
    auto* state =
        new AppState(kScreenModeSalleAccueil, kRoomScreenPane, doc, left, roomRightState(), nullptr, -1);
    const AppState* current = fFrame ? fFrame->getAppState() : nullptr;
    state->fSalle = current ? current->fSalle : -1;
    state->setUserText(FSVal, key ? key : "");
    return state;
}

// Pairs the Flash type with pane 3005, where makeRoomPageState uses 3006 for its movies, and gives
// no left pane state. The title comes from the link, as no table entry is read.
AppState* TheApp::makeFlashPageState(const char* key, const char* title)
{
    auto* doc = new ADocState(kHtmlPane);
    doc->fDocType = kFlashType;
    auto* state =
        new AppState(kScreenModeSalleAccueil, kRoomScreenPane, doc, nullptr, roomRightState(), nullptr, -1);
    const AppState* current = fFrame ? fFrame->getAppState() : nullptr;
    state->fSalle = current ? current->fSalle : -1;
    state->setUserText(FSVal, key ? key : "");
    state->setTitle(title ? title : "");
    return state;
}

// The argument on the current state picks the form: without one, the new state carries over the
// current FS text; with one, it takes "classif" and the themes room. The node is then stored as
// the new state's own argument.
AppState* TheApp::makeClassifState(const char* node, int16_t docType)
{
    if (!fFrame)
        return nullptr;
    AppState* current = fFrame->getAppState();
    AString argument;
    if (current) {
        // The state left is dropped from the history when the new one is pushed; the first
        // state of the history has none before it to fall back on and stays.
        if (current->getPrevState())
            current->fTemporaire = 1;
        // Copied before the new state is built; dispatchFSCommand may have stored it there a
        // moment earlier from the link's second part.
        argument = current->getUserText(kCommandArgument);
    }
    AppState* state = nullptr;
    if (argument.length() == 0) {
        state = fFrame->buildAppState(0, 1, 0, 1, kRechModeClassif, docType, kScreenModeRech);
        state->setUserText(FSVal, current ? current->getUserText(FSVal).text() : "");
    } else {
        state = fFrame->buildAppState(0, 0, 0, 1, kRechModeClassif, docType, kScreenModeRech);
        state->setUserText(FSVal, "classif");
        state->fSalle = kSalleThemes;
    }
    state->setDocNo(-1);
    if (node) {
        // Going through a number normalises the key before the lookup: "0042" becomes "42", and a
        // text that does not start with a number becomes "0". Without the base the record is -1.
        const AString number(std::atol(node), "%ld");
        const int32_t record = fClassifBase ? fClassifBase->findExact(number.text(), nullptr) : -1;
        state->setUserText(kCommandArgument, number.text());
        if (state->fLeftState) {
            state->fLeftState->setUserInfo(kLeftClassif, 1);
            state->fLeftState->setUserInfo(kLeftClassifRecord, record);
            state->fLeftState->fNew = 0;
        }
    }
    return state;
}

// Room 4 reads the entry "FSCMD_SALLE4". Without a document base the text stays empty, and
// dispatchFSCommand ignores an empty target.
AString TheApp::getRoomFSCommand(int16_t room)
{
    AString text;
    if (gDocBase)
        gDocBase->userString(text, ("FSCMD_SALLE" + AString(static_cast<long>(room), "%ld")).text());
    return text;
}

// Style number for the current room and the left pane's mode. In room 5, mode 1 gives 1535, modes
// 2 to 6 give 1533 and others 1509. Rooms 1, 3, 6, 7 and 8 ignore the mode; an unknown room, or no
// state at all (room -1), gives 1509.
int16_t TheApp::getRoomListStyle()
{
    const AppState* state = fFrame ? fFrame->getAppState() : nullptr;
    const int16_t room = state ? state->fSalle : -1;
    // Without a left pane state no mode applies: every room gives its other modes' style.
    const int16_t mode = state && state->fLeftState ? state->fLeftState->fMode : -1;
    switch (room) {
    case 1:
        return 1532;
    case 2:
        return mode == 1 || mode == 2 ? 1532 : 1509;
    case 3:
    case 6:
    case 7:
        return 1533;
    case 4:
        return mode >= 1 && mode <= 4 ? 1533 : 1509;
    case 5:
        return mode == 1 ? 1535 : mode >= 2 && mode <= 6 ? 1533 : 1509;
    case 8:
        return 1540;
    case 9:
        return mode == 1 || mode == 3 ? 1533 : 1509;
    case 10:
    case 11:
        return mode == 1 ? 1533 : 1509;
    default:
        return 1509;
    }
}
