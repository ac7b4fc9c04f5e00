// The tool commands: every action of the tool bar, of its pop-ups and of the commands of
// pages is a pair (group, item) that the frame carries out here; the switch between the
// search screens; and what the tool pop-ups ask about their entries.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/data/records/appdataVQ.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/frame/frame1_windows.h"
#include "app/frame/statepane.h"
#include "base/files/shownpath.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "framework/components/fitems.h"

namespace {

// Tool command groups.
enum : int16_t {
    kGroupHome = 0,
    kGroupSearch = 1,
    kGroupRooms = 2,
    kGroupTools = 3,
    kGroupOnline = 4,
    kGroupDoc = 5
};

// Search modes of the left pane state.
enum : int16_t {
    kModeSimple = 1,
    kModeAdvanced = 2,
    kModeAtoZ = 3,
    kModeClassif = 4,
    kModeChrono = 5,
    kModeCountry = 6
};

// The room of the classification screen, and its page entry.
constexpr int16_t kSalleClassif = 12;
const char kClassifPage[] = "classif";
// The online complements among the room items.
constexpr int16_t kComplementsItem = 12;
// Document types of a document pane state.
constexpr int16_t kClassifDocType = 3;
constexpr int16_t kChronoDocType = 7;
constexpr int16_t kWebDocType = 8;
// The data sets of the advanced form's scopes and of the chronology.
constexpr int16_t kAdvancedDataSet = 0;
// Its entry of the sources the form searches within.
constexpr int16_t kAdvancedEntry = 2;
constexpr int16_t kChronoDataSet = 9;
constexpr int16_t kCountryDataSet = 20;
// An exclamation box with its OK button.
// Expansion of the left pane state.
constexpr int16_t kExpandOpen = 1;
constexpr int16_t kExpandWithDocument = 2;
// Pages of the online-service account dialog.
constexpr int16_t kNetStepOne = 0;
constexpr int16_t kNetStepThree = 3;
constexpr int16_t kNetParental = 4;
constexpr int16_t kNetPassword = 7;
// Connection modes of the online account.
constexpr int16_t kNoActiveConnection = 1;

constexpr int32_t kToolsInformationBox = 0x40;
// The user information of a room state that shows a thematic path.
constexpr int32_t kThemePathInfo = 3006;

// A target's own printable test: an item made printable by its template.
bool printable(AComponent* target)
{
    auto* item = objectCast<AClusterItem>(target);
    return item && item->canPrint();
}

bool isRoomScreen(int16_t mode)
{
    return mode == kScreenModeSalleAccueil || mode == kScreenModeSalle;
}

} // namespace

void Frame1::doToolCommand(int16_t group, int16_t item)
{
    AAppServices& services = appServices();
    switch (group) {
    case kGroupHome: {
        if (fCurrentState && fCurrentState->fScreenMode == kScreenModeAccueil)
            return;
        auto* home = new AppState(kScreenModeAccueil, 1, nullptr, nullptr, nullptr, nullptr, -1);
        home->setNew(1);
        pushState(home, 1, 1);
        return;
    }
    case kGroupSearch:
        if (item >= kModeSimple && item <= 6)
            showSearchScreen(0, static_cast<int16_t>(item - 1), kScreenModeRech,
                             item == kModeClassif ? kSalleClassif : int16_t(-1), 0);
        return;
    case kGroupRooms:
        if (item == kComplementsItem)
            services.openOnlineComplement(1);
        else
            services.openRoomCommand(item);
        return;
    case kGroupTools:
        switch (item) {
        case 1:
            showHelpHome();
            return;
        case 2:
            showAssistance();
            return;
        case 3:
            showDictionary("");
            return;
        case 7:
            showFolders(-1, 0);
            return;
        case 8:
            showPreferences();
            return;
        case 9:
            findInText("");
            return;
        case 10:
        case 11: {
            // Saving (10) and restoring (11) a work: the reader says who he is first.
            const int16_t kind = item == 10 ? 1 : 2;
            if (services.getWorkFolder().isEmpty())
                showIdentificationDialog(kind);
            else
                showWorkNameDialog(kind, AString());
            return;
        }
        case 12:
            launchAtlas3D();
            return;
        case 13:
            showGlossary();
            return;
        case 4:
            doCommand(exportDocument());
            return;
        case 5:
            doCommand(exportResultList());
            return;
        case 6:
            doCommand(print(1));
            return;
        default:
            return;
        }
    case kGroupOnline:
        switch (item) {
        case 1: {
            const int16_t mode = services.getConnectionMode();
            if (mode == kNoActiveConnection) {
                AString text;
                if (gDocBase)
                    gDocBase->userString(text, "MSG_NO_ACTIVE_CONNECTION");
                if (gApp)
                    gApp->messageBox(text.text(), "Connection Internet", kToolsInformationBox);
            } else if (mode <= 2) {
                showNetDialog(kNetStepOne);
            } else if (mode == 3) {
                showNetDialog(kNetStepThree);
            }
            return;
        }
        case 2:
            showNetDialog(kNetStepThree);
            return;
        case 3:
            showNetDialog(kNetParental);
            return;
        case 4:
            showNetDialog(kNetPassword);
            return;
        case 5:
            showPreferences();
            return;
        case 6:
            services.openWebDirectory();
            return;
        case 7:
            openUpdateCheckPage();
            return;
        default:
            return;
        }
    case kGroupDoc:
        if (item == 1) {
            showFolders(-1, 0);
        } else if (item == 2 && fCurrentState) {
            const int16_t kind = noteKindOf(fCurrentState);
            VQPane* pane = fDockLCRPane ? fDockLCRPane->getNotePane(kind) : nullptr;
            // A web page's number is its entry in the online documents, not an article's:
            // taken as one, the window offered that article for the note typed on the page.
            const ADocState* doc = fCurrentState->fDocState;
            const int32_t docNo = doc && doc->fDocType == kWebDocType ? -1 : fCurrentState->fDocNo;
            services.showNoteWindow(docNo, kind, -1, pane);
        } else if (item == 3 && fCurrentState) {
            // Feedback on what is shown: a web page by its address and title, anything
            // else by its document number.
            const ADocState* doc = fCurrentState->fDocState;
            if (doc && doc->fDocType == kWebDocType) {
                AString url, title;
                if (fDockLCRPane)
                    fDockLCRPane->getShownPage(url, title);
                services.showRemarksDialog(url.text(), title.text());
            } else {
                services.showRemarksForDocument(fCurrentState->fDocNo);
            }
        }
        return;
    default:
        return;
    }
}

// The chronology and the statistics by country read data sets no other screen needs, the
// advanced form one entry of a set it shares with the tool pop-ups and the help: where
// theirs cannot be opened, the person is told and the reader goes on without that screen;
// so does the A-to-Z where the documents' records are damaged.
bool Frame1::screenDataAvailable(int16_t mode)
{
    static const struct
    {
        int16_t mode, dataSet, entry; // entry -1: the whole set
        const char* screen;
    } kScreens[] = {
        {kModeAdvanced, kAdvancedDataSet, kAdvancedEntry,
         "La recherche avanc\xE9"
         "e"},
        {kModeChrono, kChronoDataSet, -1, "La chronologie"},
        {kModeCountry, kCountryDataSet, -1, "Les statistiques par pays"},
    };
    // The A-to-Z lists every document by its record: without them it is set aside.
    if (mode == kModeAtoZ && gAppDataManager)
        return gAppDataManager->recordsAvailableOrTold("L'index de A \xE0 Z");
    const auto* screen = std::find_if(std::begin(kScreens), std::end(kScreens),
                                      [mode](const auto& entry) { return entry.mode == mode; });
    if (screen == std::end(kScreens) || !gAppDataManager)
        return true;
    if (screen->entry >= 0)
        return gAppDataManager->entryAvailableOrTold(screen->dataSet, screen->entry, screen->screen);
    return gAppDataManager->availableOrTold(screen->dataSet, screen->screen);
}

void Frame1::showSearchScreen(int16_t keepSearch, int16_t searchIndex, int16_t screenMode, int16_t roomValue,
                              int16_t fresh)
{
    const int16_t mode = static_cast<int16_t>(searchIndex + 1);
    if (!screenDataAvailable(mode))
        return;
    AppState* current = fCurrentState;
    ALeftPaneState* left = current ? current->fLeftState : nullptr;
    ARightPaneState* right = current ? current->fRightState : nullptr;
    ADocState* doc = current ? current->fDocState : nullptr;
    const int32_t docNo = current ? current->fDocNo : -1;
    if (left)
        saveLeftState(left);
    if (right)
        saveRightState(right);
    if (doc)
        saveDocState(doc);

    const bool reuse = fresh == 0 && (mode == kModeSimple || mode == kModeAdvanced || mode == kModeChrono);
    const bool leftDockModeZero = getLeftDockMode() == 0;
    AppState* next = nullptr;
    bool fromHistory = false;
    if (reuse) {
        if (current && current->fScreenMode == kScreenModeRech && left && left->fMode == mode)
            return;
        if (AppState* previous = findPreviousState(kScreenModeRech, 2, mode, -1)) {
            next = previous->clone();
            fromHistory = true;
            if (leftDockModeZero) {
                if (doc)
                    next->setDocState(static_cast<ADocState*>(doc->clone()));
                if (right)
                    next->setRightState(static_cast<ARightPaneState*>(right->clone()));
                next->fDocNo = docNo;
            } else if (right && right->fCadenas == 1) {
                next->setRightState(static_cast<ARightPaneState*>(right->clone()));
            }
            next->setClone(0);
            next->setNew(0);
            next->setHisto(1);
            next->fPrevState = nullptr;
            next->fNextState = nullptr;
            if (next->fDocNo == -1) {
                // Without a document the chronology still has its timeline to show; the
                // other searches an empty page.
                if (next->fDocState)
                    next->fDocState->fDocType = mode == kModeChrono ? kChronoDocType : int16_t(1);
                next->fTemporaire = 1;
            }
        }
    }
    if (!next) {
        const int16_t docType = roomValue == kSalleClassif ? kClassifDocType : int16_t(1);
        next = buildAppState(0, 0, 0, keepSearch, mode, docType, screenMode);
        if (roomValue == kSalleClassif) {
            next->fSalle = kSalleClassif;
            next->setNew(1);
            next->setUserText(FSVal, kClassifPage);
        } else {
            next->fSalle = 0;
        }
        if (mode == kModeChrono) {
            if (next->fDocState)
                next->fDocState->fDocType = kChronoDocType;
            next->fTemporaire = 1;
        }
        if (right && right->fCadenas == 1)
            next->setRightState(static_cast<ARightPaneState*>(right->clone()));
        next->fDocNo = -1;
    }
    if (leftDockModeZero && docNo >= 0 && fromHistory)
        next->fDocNo = docNo;
    if (next->fLeftState && next->fLeftState->fExpand == kExpandOpen)
        next->fLeftState->fExpand = kExpandWithDocument;
    pushState(next, 1, 1);
}

// ---- the tool pop-ups -----------------------------------------------------------------

int16_t Frame1::isToolItemEnabled(int16_t button, int16_t item)
{
    AAppServices& services = appServices();
    switch (button) {
    case kSearchModeButton:
    case kDiscoverButton:
    case kNinthButton:
        return 1;
    case kToolsButton:
        switch (item) {
        case 1:
        case 2:
        case 3:
        case 7:
        case 8:
            return 1;
        case 4: {
            AComponent* target = getExportTarget();
            return printable(target) ? 1 : 0;
        }
        case 5: {
            AComponent* list = getResultList();
            return printable(list) && services.getSelectionFlag() ? 1 : 0;
        }
        case 6: {
            // A web page prints through its own dialog: the command is offered there too,
            // outside the home screens, as for the documents.
            const bool webPage = getWebPagePrintSource() && fCurrentState &&
                                 fCurrentState->fScreenMode != kScreenModeAccueil &&
                                 fCurrentState->fScreenMode != kScreenModeSalleAccueil;
            return isPrintable() || webPage ? 1 : 0;
        }
        case 9: {
            ADocState* doc = getDocState();
            return doc && (doc->fDocType == 0 || doc->fDocType == 1 || doc->fDocType == kWebDocType) ? 1 : 0;
        }
        case 10:
        case 11:
            return services.hasWorkFolder() ? 1 : 0;
        case 12:
            return services.hasAtlasLink() ? 1 : 0;
        case 13:
            return hasGlossaryWindow() ? 1 : 0;
        default:
            return 0;
        }
    case kInternetButton:
        switch (item) {
        // An entry whose page the account dialog does not have is not offered.
        case 1: {
            const int16_t mode = services.getConnectionMode();
            return mode <= kNoActiveConnection || (mode == 2 && services.hasNetDialogPage(kNetStepOne)) ? 1
                                                                                                        : 0;
        }
        case 2:
            return services.getConnectionMode() <= 3 && services.hasNetDialogPage(kNetStepThree) ? 1 : 0;
        case 3:
            return services.isOnlineAccessAvailable() ? 1 : 0;
        case 4:
            return services.getConnectionMode() == 4 ? 1 : 0;
        case 5:
        case 6:
            return 1;
        case 7:
            return services.isOnlineAccessAvailable() && !services.isNetworkInstall() ? 1 : 0;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

int16_t Frame1::isToolItemChecked(int16_t button, int16_t item)
{
    const AppState* s = fCurrentState;
    if (!s)
        return 0;
    if (button == kSearchModeButton)
        return s->fScreenMode == kScreenModeRech && s->fLeftState &&
                       mapToolEntryItem(kGroupSearch, s->fLeftState->fMode) == item
                   ? 1
                   : 0;
    if (button == kDiscoverButton)
        return isRoomScreen(s->fScreenMode) && mapToolEntryItem(kGroupRooms, s->fSalle) == item ? 1 : 0;
    return 0;
}

void Frame1::toolMenuEntryChosen(APopupTreeSource*, const char* key, int16_t, int32_t)
{
    if (!key)
        return;
    const char* colon = std::strchr(key, ':');
    if (!colon)
        return;
    const auto group = static_cast<int16_t>(std::atoi(key) + 1);
    const auto item = static_cast<int16_t>(std::atoi(colon + 1));
    doToolCommand(group, validateToolItem(group, item));
}

int16_t Frame1::validateToolItem(int16_t group, int16_t item)
{
    switch (group) {
    case kGroupHome:
        return 0;
    case kGroupSearch:
        return item >= 1 && item <= 5 ? item : int16_t(-1);
    case kGroupRooms:
        return item >= 1 && item <= 12 ? item : int16_t(-1);
    case kGroupTools:
    case kGroupOnline:
    case kGroupDoc:
        return item;
    default:
        return -1;
    }
}

int16_t Frame1::mapToolEntryItem(int16_t group, int16_t item)
{
    switch (group) {
    case kGroupHome:
        return 0;
    case kGroupSearch:
        if (item >= 1 && item <= 5)
            return item;
        return item == 12 ? int16_t(4) : int16_t(-1);
    case kGroupRooms:
        return item >= 1 && item <= 11 ? item : int16_t(-1);
    case kGroupTools:
    case kGroupOnline:
    case kGroupDoc:
        return item;
    default:
        return -1;
    }
}

int16_t Frame1::toolMenuInitialEntry(int16_t button)
{
    const AppState* s = fCurrentState;
    if (!s)
        return 0;
    const int16_t leftMode = s->fLeftState ? s->fLeftState->fMode : int16_t(0);
    if (button == kSearchModeButton) {
        if (s->fScreenMode == kScreenModeRech && s->fLeftState && leftMode >= kModeSimple &&
            leftMode <= kModeAtoZ)
            return static_cast<int16_t>(leftMode - 1);
        return 0;
    }
    if (button == kDiscoverButton) {
        if (isRoomScreen(s->fScreenMode)) {
            const int16_t salle = s->fSalle;
            if (salle == 1)
                return 0;
            if (salle == 2)
                return 1;
            if (salle >= 3 && salle <= 10)
                return salle;
            if (salle == 11)
                return 12;
            // Read without entering the key, which a state's getter would do.
            const Pix p = s->fUserInfo.seek(kThemePathInfo);
            return p && s->fUserInfo.contents(p) ? int16_t(13) : int16_t(0);
        }
        if (s->fScreenMode == kScreenModeRech && s->fLeftState) {
            if (leftMode == kModeClassif)
                return 11;
            if (leftMode == kModeChrono)
                return 2;
        }
    }
    return 0;
}
