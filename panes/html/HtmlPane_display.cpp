// The HTML pane's display cycle: the page the current state asks for (a room's page, an
// FS entry's page, a document's applet or INI page, a guide page), loaded when the state
// is new or comes back through the history.
#include <cstring>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fs.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"
#include "panes/docks/DockRightPane.h"
#include "panes/html/HtmlPane.h"
#include "panes/html/roompaths.h"

namespace {

constexpr int16_t kDisplayScreenRoomHome = 3;
constexpr int16_t kDisplayFsValue = 1173;

// An empty path is ruled out first, so the disk is asked only about a real name.
bool isExistingFile(const APath& path)
{
    return !path.isEmpty() && path.exists();
}

} // namespace

// Picks the address in order: the FS page when the screen mode is 3 or there is no document, then
// the document's applet or INI page, then a guide page. For example, document 42 in mode 3 without
// an FS page still gets its applet page if it is an applet document, while document -1 falls to
// the guide.
void HtmlPane::refresh()
{
    AppState* state = getAppState();
    ADocState* doc = state ? state->fDocState : nullptr;
    if (!doc)
        return;
    const int32_t docNo = state->fDocNo;
    AString url("");
    if (state->fScreenMode == kDisplayScreenRoomHome || docNo < 0)
        url = fsPageUrl(state);
    if (url.length() == 0) {
        TheApp* app = gTheAppObject;
        if (docNo >= 0) {
            if (app && app->isAppletDoc(docNo))
                url = getAppletPageUrl(docNo);
            else if (app && app->isIniDoc(docNo))
                url = getIniPageUrl(docNo);
        } else {
            ALeftPaneState* left = state->fLeftState;
            // The left pane's mode counts one above the guide index: mode 3 asks for guide 2, and
            // a missing left state asks for -1. checkGuideIndex sees the number before getGuideUrl
            // does.
            const int32_t guide = AVQDataManager::checkGuideIndex(left ? left->fMode - 1 : -1, 0);
            AVQDataManager* manager = app ? app->getDataManager() : nullptr;
            if (manager)
                url = manager->getGuideUrl(guide);
            collapseRightPane(state);
        }
    }
    // Only a new state or one from the history loads a page; a repeated refresh of the same state
    // keeps what the reader has in the view. An empty address also leaves the view and fUrl as
    // they were.
    if (doc->fNew || doc->fHisto) {
        if (url.length() != 0) {
            fUrl = url;
            fMozillaView->loadUrl(fUrl);
        }
        fMainFrame->setAltExportTarget(fMozillaView);
        updateSelectionMenu();
    }
    fMainFrame->fActiveDocPane = this;
    // Cleared only after the test above has used them; cleared earlier, the page would never load.
    doc->fClone = 0;
    doc->fHisto = 0;
    doc->fNew = 0;
    if (fDockLCRPane->fDockTopLeftImgPane)
        fDockLCRPane->fDockTopLeftImgPane->postChange(0);
    if (fDockLCRPane->fDockLeftPane)
        fDockLCRPane->fDockLeftPane->postChangeToChildren();
    postChange(0);
}

// Reads the state's FS text in one of two forms. "shtml=expo/salle2" becomes the name
// "expo/salle2.html", which getRoomPagePath places at expo/salle2/salle2.html; other text is read
// as an FS entry.
AString HtmlPane::fsPageUrl(AppState* state)
{
    const AString text = state->getUserText(kDisplayFsValue);
    APath path;
    if (text.length() != 0) {
        const ASplitString items(text.text(), "=", 0, "\n");
        if (items.count() >= 2 && std::strcmp(items.item(0), "shtml") == 0) {
            path = getRoomPagePath((AString(items.item(1)) + ".html").text());
        } else {
            const AFSEntry entry(text.text());
            if (!entry.isEmpty()) {
                if (entry.getFileName().length() != 0)
                    path = getRoomPagePath(entry.getFileName().text());
                // The entry's own file wins if it exists on disk. Otherwise the linked entry is
                // tried, one step deep: a link of the linked entry is not followed.
                if (!isExistingFile(path) && entry.getLinkedName().length() != 0) {
                    const AFSEntry linked(entry.getLinkedName().text());
                    if (!linked.isEmpty() && linked.getFileName().length() != 0)
                        path = getRoomPagePath(linked.getFileName().text());
                }
            }
        }
    }
    // Done whether or not a page was found, so the caller's fallback pages also start with the
    // right pane collapsed.
    collapseRightPane(state);
    return isExistingFile(path) ? TheApp::makeFileUrl(path.path().text()) : AString("");
}

APath HtmlPane::getRoomPagePath(const char* name)
{
    const APath base = roomsBaseFile();
    if (base.isEmpty() || !name)
        return APath();
    // A page in a folder of its own: "expo/salle2.html" lies in expo/salle2/.
    const ASplitString items(name, "/", 0, "\n");
    const char* last = items.item(static_cast<int16_t>(items.count() - 1));
    AString relative("");
    for (int16_t i = 0; i + 1 < items.count(); ++i) {
        relative += items.item(i);
        relative += "/";
    }
    // Only the last extension is dropped for the folder name: "plan.v2.html" gives
    // plan.v2/plan.v2.html. A name without a dot gets no folder of its own.
    if (std::strchr(last, '.')) {
        ASplitString stem(last, ".", 0, "\n");
        stem.remove(static_cast<int16_t>(stem.count() - 1));
        relative += stem.join(".");
        relative += "/";
    }
    relative += last;
    // Names are resolved from the folder of the rooms' base file. An empty result is logged and
    // returned as it is, and isExistingFile then treats it as no page.
    const APath path = pathBelow(base.parent(1, nullptr), relative.text());
    if (path.isEmpty())
        errorStream(1) << "HtmlPane: page name refused: " << name << "\n";
    return path;
}

AString HtmlPane::documentPageUrl(int32_t docNo, const char* listName, const char* folder, const char* page)
{
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    if (!manager)
        return AString("");
    const ADocRecord record = manager->getDocRecord(docNo);
    // The application pointer needs no test of its own here, since a manager was obtained through
    // it.
    const int32_t base = app->indexOfListName(record.fLetterBase, listName);
    // A negative index means the document's base has no list of that name; the data set then stays
    // null and the result is "".
    JQAccessor* dataSet = base >= 0 ? manager->getDataSet(record.fLetterBase) : nullptr;
    if (!dataSet)
        return AString("");
    APath file;
    dataSet->getBaseFileSpec(file, static_cast<int16_t>(base), 0);
    AString field;
    dataSet->getDocField(field, static_cast<int16_t>(base), record.fNumber, 0);
    // The record's field names the folder or the file: with "vue3", the applet call gives
    // APPLETS/vue3/f_exper.htm, and the INI call, which passes no page, gives INI/vue3.
    AString relative = AString(folder) + "/" + field;
    if (page) {
        relative += "/";
        relative += page;
    }
    const APath path = pathBelow(file.parent(1, nullptr), relative.text());
    return path.isEmpty() ? AString("") : TheApp::makeFileUrl(path.path().text());
}

AString HtmlPane::getAppletPageUrl(int32_t docNo)
{
    return documentPageUrl(docNo, "APPNAME", "APPLETS", "f_exper.htm");
}

AString HtmlPane::getIniPageUrl(int32_t docNo)
{
    return documentPageUrl(docNo, "ININAME", "INI", nullptr);
}

void HtmlPane::collapseRightPane(AppState* state)
{
    ARightPaneState* right = state->fRightState;
    // An expansion of 1 or less is left alone, so refresh can call this again after fsPageUrl
    // without harm.
    if (!right || right->fExpand <= 1)
        return;
    right->setExpand(1);
    if (auto* dock = objectCast<DockRightPane>(fDockLCRPane->fDockRightPane))
        dock->setPage(1);
}
