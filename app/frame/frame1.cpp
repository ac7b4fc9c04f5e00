/*
 * Runs the main window: it binds the tool bar, docks, icons and message band to members, answers
 * the buttons' commands and status queries, and holds the texts of the tool pop-ups. The window is
 * also the main history, registered from its constructor to its destructor so that deleted states
 * can be unlinked from its chains. Attaching binds the items and loads the pop-up texts; detaching
 * releases the histories, pop-up sources, texts and profiles, and the destructor repeats part of
 * this for a frame that was never attached. Answers that depend on the application come through
 * appServices(), and the pop-ups come from framePopups(), which may be absent.
 */
#include "app/frame/frame1.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/frame/appservices.h"
#include "app/frame/frame1_popups.h"
#include "app/frame/frame1_toolmenu.h"
#include "app/frame/statepane.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/files/fextras.h"
#include "framework/files/fresourc.h"
#include "framework/movies/umovies.h"

VQ_IMPLEMENT_CLASS(AShowNetDlgCommand, ACommand, "AShowNetDlgCommand", 0)
VQ_IMPLEMENT_CLASS(Frame1, AWindow, "Frame1", 0)

namespace {

// The buttons with a help text, in the order of their texts in the string list.
const int16_t kHelpButtons[] = {1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047};
constexpr int16_t kHelpStrings = 6007;
constexpr int16_t kFirstHelpString = 13;

// The pop-up buttons, in the order of their texts in the pop-up base of data set 0.
const int16_t kPopupButtons[] = {1041, 1042, 1046, 1047, 1048};
constexpr int16_t kToolMenuDataSet = 0;
constexpr int16_t kToolMenuBase = 1;

constexpr int32_t kDefaultMaxExportList = 100;

} // namespace

bool isToolMenuText(const char* text)
{
    // Each line is a label, optionally followed by '#' and two numbers joined by a colon.
    // "Search#1:12" passes, "Search" passes as a label alone, and "Search#12" fails for want of a
    // colon. An empty text has no lines and passes, so a missing data set does not count as
    // damage.
    for (const char* line = text; *line;) {
        const size_t length = std::strcspn(line, "\r\n");
        const std::string_view entry(line, length);
        // Steps over one line-end character only. For "\r\n" the "\n" then begins an empty entry,
        // which passes the checks and is stepped over in turn.
        line += length + (line[length] ? 1 : 0);
        // Without a '#', find gives npos; the minimum turns that into the entry's length, so the
        // whole entry is checked as label.
        const size_t hash = std::min(entry.find('#'), entry.size());
        // Control characters other than tab mark the text as damaged. The unsigned comparison lets
        // accented letters through, which would be negative where char is signed.
        for (const char c : entry.substr(0, hash))
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return false;
        // There is no key to check when the '#' is absent or is the last character of the line.
        if (hash + 1 >= entry.size())
            continue;
        const std::string_view key = entry.substr(hash + 1);
        const size_t colon = key.find(':');
        const auto digits = [](std::string_view part) {
            // The empty test is needed because find_first_not_of also gives npos for an empty
            // part; without it "#:5" would pass.
            return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (colon == std::string_view::npos || !digits(key.substr(0, colon)) ||
            !digits(key.substr(colon + 1)))
            return false;
    }
    return true;
}

void AShowNetDlgCommand::doIt()
{
    appServices().showNetDialog(fPage);
}

Frame1::Frame1()
{
    fHistoryLimit = kMinHistoryLimit;
    fFullHistoryLimit = kMinHistoryLimit;
    setMainHistory(this);
}

Frame1::~Frame1()
{
    releaseMediaTempCopy();
    deletePopupSources();
    clearToolMenus();
    // A frame that was never attached still holds its chains.
    deleteHistories();
    // Done after the chains are deleted, so that states going away can still be unlinked through
    // mainHistory(). The test leaves the registration alone if another history has taken it over.
    if (mainHistory() == this)
        setMainHistory(nullptr);
}

template <class T> T* Frame1::fetchItem(int16_t id, int32_t line)
{
    // An absent item and one of the wrong class both give null here; the line number passed on to
    // checkAlloc tells which fetch it was.
    return checkAlloc(objectCast<T>(getItem(id)), kFrame1Unit, line);
}

// The frame's other units fetch its static items too: where the optimiser inlines every call
// made here, only this instantiation gives them one to call.
template AStaticItem* Frame1::fetchItem<AStaticItem>(int16_t, int32_t);

// ---- attaching ------------------------------------------------------------------------

void Frame1::attachToParent()
{
    AWindow::attachToParent();
    loadToolMenus();
}

void Frame1::attachItems()
{
    AWindow::attachItems();
    fToolBar = fetchItem<AStaticItem>(kToolBar, 1880);
    fHomeButton = fetchItem<AIconButton>(kHomeButton, 1881);
    fSearchModeButton = fetchItem<AIconButton>(kSearchModeButton, 1882);
    fToolsButton = fetchItem<AIconButton>(kToolsButton, 1883);
    fInternetButton = fetchItem<AIconButton>(kInternetButton, 1884);
    fDiscoverButton = fetchItem<AIconButton>(kDiscoverButton, 1885);
    fBackButton = fetchItem<AIconButton>(kBackButton, 1886);
    fHistoryButton = fetchItem<AIconButton>(kHistoryButton, 1887);
    fForwardButton = fetchItem<AIconButton>(kForwardButton, 1888);
    fScreenHolder = fetchItem<AStaticItem>(kDockScreen, 1889);
    // The dock screen is drawn by its panes: nothing is erased under it.
    fScreenHolder->setOpaque(false);
    fScreenHolder->setTransparent(true);
    // The docks come from the panes' layer, in a program that has it.
    if (AClassInfo::findByName("DockLCRPane"))
        checkAlloc(objectCast<ADisplayComponent>(loadComponent(fScreenHolder, "DOCKLCR", 0)), kFrame1Unit,
                   1890)
            ->show();
    // The home screen, likewise.
    if (AClassInfo::findByName("AccueilPane")) {
        AStaticItem* home = fetchItem<AStaticItem>(kHomeScreen, 1894);
        home->setOpaque(false);
        home->setTransparent(true);
        checkAlloc(objectCast<ADisplayComponent>(loadComponent(home, "ACCUEIL", 0)), kFrame1Unit, 1895)
            ->show();
    }
    fOnlineIcon = fetchItem<AStaticImage>(kOnlineIcon, 1892);
    fParentalIcon = fetchItem<AStaticImage>(kParentalIcon, 1893);

    // Texts and buttons are paired by position alone: string 13 goes to button 1040, 14 to 1041,
    // and so on to 20 for 1047. A button added in the middle of kHelpButtons shifts the texts of
    // those after it.
    int32_t index = kFirstHelpString;
    for (int16_t id : kHelpButtons) {
        AString help;
        getResourceString(help, kHelpStrings, index++);
        fetchItem<AClusterItem>(id, 1900)->setHelp(help.text(), 0);
    }

    fMessageText = fetchItem<AStaticText>(kMessageText, 1910);
    // The group around the text, not the text alone, is what gets shown and hidden, so the whole
    // band comes and goes.
    fMessageArea =
        checkAlloc(objectCast<ASizerGroup>(fMessageText->findAncestor(ASizerGroup::staticClassInfo())),
                   kFrame1Unit, 1911);
    hideMessageArea();

    AString maxExport;
    if (gDocBase)
        gDocBase->userString(maxExport, "MAX_EXPORT_LIST");
    fMaxExportList = atol32(maxExport.text());
    // A value of 0 takes the default of 100, so 0 cannot be used to mean that no export is
    // allowed.
    if (fMaxExportList == 0)
        fMaxExportList = kDefaultMaxExportList;

    // The sources of the tool bar's pop-ups, where the panes' pop-ups are installed.
    if (AFramePopups* popups = framePopups()) {
        fToolMenuSource = popups->makeToolMenuSource(this);
        fHistorySource = popups->makeHistoryMenuSource(this);
    }
}

void Frame1::detachFromParent()
{
    // The pointers and the map released here are left null or empty, so the destructor can go
    // through the same clean-up again without freeing anything twice.
    deleteHistories();
    deletePopupSources();
    clearToolMenus();
    delete fExportProfile;
    fExportProfile = nullptr;
    delete fPrintProfile;
    fPrintProfile = nullptr;
    AWindow::detachFromParent();
}

void Frame1::forgetDescendant(AComponent* descendant)
{
    // The player is only forgotten, not deleted: the frame's pointer must not outlive the
    // component it names.
    if (descendant == fSoundPlayer)
        fSoundPlayer = nullptr;
    AWindow::forgetDescendant(descendant);
}

void Frame1::installActions()
{
    AWindow::installActions();
    addAction(kToolBar, this, kToolBar, nullptr);
    // Each button's id doubles as its command number, which is what the switch in doMenuCommand
    // tests. The loop needs the ids from kHomeButton to kNinthButton to be consecutive.
    for (int16_t id = kHomeButton; id <= kNinthButton; ++id)
        addAction(id, this, id, nullptr);
}

// ---- the tool bar ---------------------------------------------------------------------

ACommand* Frame1::doMenuCommand(int16_t command, AActionEvent* value)
{
    // Commands handled here do their work at once and return gNoChangeCommand; a number not listed
    // goes to the base window.
    switch (command) {
    case kBackButton:
        goBack(1);
        return gNoChangeCommand;
    case kForwardButton:
        goForward();
        return gNoChangeCommand;
    case kHomeButton:
        doToolCommand(0, 0);
        return gNoChangeCommand;
    case kSearchModeButton:
    case kDiscoverButton:
    case kToolsButton:
    case kInternetButton:
    case kNinthButton:
        // Without the panes' pop-ups the buttons do nothing.
        if (framePopups() && fToolMenuSource)
            showToolMenu(command, objectCast<AIconButton>(getItem(command)), 0, 1);
        return gNoChangeCommand;
    case kHistoryButton:
        // The menu needs the pop-up layer, its source and at least one state in the full history;
        // if one is missing, the click is accepted and nothing opens.
        if (framePopups() && fHistorySource && fFullHistoryHead)
            showHistoryMenu(command, objectCast<AIconButton>(getItem(command)));
        return gNoChangeCommand;
    case kToolBar:
        return gNoChangeCommand;
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

int16_t Frame1::commandStatus(int16_t command, AActionEvent* value)
{
    constexpr int16_t kOn = 1;
    constexpr int16_t kOff = 2;
    switch (command) {
    case kBackButton:
        return canGoBack() ? kOn : kOff;
    case kHistoryButton:
        return hasHistory() ? kOn : kOff;
    case kForwardButton:
        return canGoForward() ? kOn : kOff;
    case kToolBar:
        // The status query for the tool bar itself serves as the moment to refresh both icons, so
        // they follow the account and the connection as often as the bar is asked for its status.
        showParentalIcon();
        showOnlineIcon();
        return kOn;
    case kHomeButton:
    case kSearchModeButton:
    case kDiscoverButton:
    case kToolsButton:
    case kInternetButton:
    case kNinthButton:
        return kOn;
    default:
        return AWindow::commandStatus(command, value);
    }
}

void Frame1::deletePopupSources()
{
    AFramePopups* popups = framePopups();
    // The loop runs over the addresses of the two members, so that setting null reaches the
    // members themselves. A source is given back to the pop-up layer that made it, not deleted
    // here.
    for (APopupTreeSource** source : {&fToolMenuSource, &fHistorySource}) {
        if (*source && popups)
            popups->deleteSource(*source);
        *source = nullptr;
    }
}

void Frame1::update(AComponent* source, AChangeSet& codes)
{
    // The frame holds no print or export menu of its own to refresh.
    AWindow::update(source, codes);
}

bool Frame1::sizeChanged(const APoint& size)
{
    postChange(0);
    // Lets the dock realign its sizer before the base window handles the new size.
    displayChanged(0);
    return AWindow::sizeChanged(size);
}

int32_t Frame1::displayChanged(int32_t depth)
{
    if (fDockLCRPane)
        fDockLCRPane->resyncSizer();
    return AWindow::displayChanged(depth);
}

void Frame1::findPrintTitle(AString& text, ADisplayComponent*)
{
    text = "";
}

bool Frame1::isPrintable()
{
    // The null test must come first, since the screen modes are read through the state. The two
    // home screens are ruled out even if a pane is still showing.
    if (!fCurrentState || fCurrentState->fScreenMode == kScreenModeAccueil ||
        fCurrentState->fScreenMode == kScreenModeSalleAccueil)
        return false;
    if (fCurrentState->fDocNo < 0)
        return false;
    // A document alone is not enough: one of the two document panes or the flash pane must be on
    // screen. Panes not yet made are null and are passed over.
    for (AStatePane* pane : {fDocPanes[0], fDocPanes[1], fFlashPane})
        if (pane && pane->isShown())
            return true;
    return false;
}

void Frame1::refreshMenus(AMenuBar*)
{
    postChange(0);
}

// ---- panes ----------------------------------------------------------------------------

ACommand* Frame1::findInText(const char* text)
{
    // The search goes to the active document pane; without one the caller still gets a valid
    // command that changes nothing.
    return fActiveDocPane ? fActiveDocPane->findInText(text) : gNoChangeCommand;
}

bool Frame1::isDocumentShown()
{
    AStatePane* article = fDocPanes[0];
    AStatePane* pxr = fDocPanes[1];
    // Stricter than isPrintable about the panes: both document panes must exist, though one shown
    // is enough, and the flash pane does not count.
    return fCurrentState && article && pxr && (article->isShown() || pxr->isShown()) &&
           fCurrentState->fDocNo >= 0;
}

// ---- online status and the message area -----------------------------------------------

void Frame1::showParentalIcon()
{
    if (!fParentalIcon)
        return;
    fParentalIcon->show();
    // The pictures for the levels must follow one another from kFirstStatusPicture: level 0 uses
    // that picture and level 2 the one two after it. showOnlineIcon uses the first of them too,
    // for access being available.
    const auto picture = static_cast<int16_t>(kFirstStatusPicture + appServices().getParentalLevel());
    fParentalIcon->setPicture(APictureSpec(picture, 1, false, 0), 0);
}

void Frame1::showOnlineIcon()
{
    if (!fOnlineIcon)
        return;
    const int16_t picture = appServices().isOnlineAccessAvailable() ? kFirstStatusPicture : kOfflinePicture;
    fOnlineIcon->setPicture(APictureSpec(picture, 1, false, 0), 0);
}

void Frame1::setMessageText(const char* text)
{
    // Changes the words only; the band is shown and hidden separately. A null text clears the
    // message.
    if (fMessageText)
        fMessageText->setText(AString(text ? text : ""));
}

void Frame1::showMessageArea()
{
    if (!fMessageArea)
        return;
    fMessageArea->show();
    fMessageArea->redraw(false);
}

void Frame1::hideMessageArea()
{
    if (!fMessageArea)
        return;
    fMessageArea->hide();
    // Painted now, as showing it is: the box that often follows a search ("nothing found")
    // holds the reader's loop, and the band would go on saying "Recherche en cours ...".
    if (ADisplayComponent* parent = fMessageArea->getDisplayParent())
        parent->redrawUpdateRegion();
}

// ---- tool pop-up texts ----------------------------------------------------------------

void Frame1::loadToolMenus()
{
    // The map takes plain pointers, so texts from an earlier load have to be freed before their
    // slots are overwritten.
    clearToolMenus();
    int16_t entry = 0;
    int16_t damaged = -1;
    // The entry number counts along with kPopupButtons: button 1041 reads entry 0 and button 1048
    // entry 4, so the array's order must match the data set's.
    for (int16_t button : kPopupButtons) {
        AString text;
        // Without the data set the pop-ups stay empty: the reader still starts.
        if (!appServices().getDataSetField(text, kToolMenuDataSet, kToolMenuBase, entry, 0))
            tracePrintf(1, "#Frame1::loadToolMenus: no data set 0\n");
        // Keeps the first damaged entry only. The loop still goes on to the end, so that every
        // pop-up button has a text in the map.
        if (damaged < 0 && !isToolMenuText(text.text()))
            damaged = entry;
        ++entry;
        fToolMenuTexts[button] = checkAlloc(new AString(text), kFrame1Unit, 2100);
    }
    // One text that is no pop-up's is its whole file's damage: the file named once, every
    // pop-up empty, rather than some of them showing noise.
    if (damaged < 0)
        return;
    appServices().tellDamagedDataSetField(kToolMenuDataSet, kToolMenuBase, damaged, 0);
    // The texts are emptied in place and stay in the map, which goes on owning them until
    // clearToolMenus.
    for (Pix p = fToolMenuTexts.first(); p; fToolMenuTexts.next(p))
        *static_cast<AString*>(fToolMenuTexts.contents(p)) = "";
}

void Frame1::clearToolMenus()
{
    for (Pix p = fToolMenuTexts.first(); p; fToolMenuTexts.next(p))
        delete static_cast<AString*>(fToolMenuTexts.contents(p));
    fToolMenuTexts.clear();
}

void Frame1::getToolMenuText(AString& text, int16_t button)
{
    Pix p = fToolMenuTexts.seek(button);
    // The caller receives a copy, and an empty text for a button that has no pop-up or when the
    // texts are not loaded.
    text = p ? *static_cast<AString*>(fToolMenuTexts.contents(p)) : AString();
}
