// The Flash pane's room pages: which movie and template the current state asks for, the
// wrapper page written for it at the view's size, and the temporary files let go.
#include <cstdlib>
#include <cstring>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ_fs.h"
#include "app/data/records/texttools.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/pathlog.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"
#include "panes/html/FlashPane.h"
#include "panes/html/roompaths.h"
#include "platform/browser/browser_scheme.h"

namespace {

constexpr int16_t kScreenSearch = 1;
constexpr int16_t kPageScreenRoomHome = 3;
constexpr int16_t kScreenRoom = 4;
constexpr int16_t kGenealogyRoom = 8;
constexpr int16_t kThemesRoom = 12;
constexpr int16_t kFsValue = 1173;
constexpr int32_t kGenealogyShown = 1175;
constexpr int16_t kRoomVariable = 1176;
constexpr int32_t kRoomDocKey = 1310;

// A value that a page sent, as one query item of the movie's address.
AString urlValue(const char* value)
{
    ATextTools local;
    return (gWebHelper ? gWebHelper : &local)->escapeToString(value, 1);
}

} // namespace

const char FlashPane::kRoomsMount[] = "salles";

APoint FlashPane::fitMovieSize(const APoint& view, int16_t width, int16_t height)
{
    // A design size that is not two positive numbers fits nothing: the view's size then.
    if (width <= 0 || height <= 0)
        return view;
    const long double rx = static_cast<long double>(view.h) / width;
    const long double ry = static_cast<long double>(view.v) / height;
    const long double s = ry < rx ? ry : rx;
    return APoint(static_cast<int16_t>(width * s), static_cast<int16_t>(height * s));
}

void FlashPane::buildFlashPage(const char* movieName, const APath& baseFile, const char* templateKey)
{
    if (!movieName || !*movieName)
        return;
    const APath folder = baseFile.parent(1, nullptr);
    const APath movie = pathBelow(folder, movieName);
    if (movie.isEmpty()) {
        errorStream(1) << "FlashPane: movie name refused: " << movieName << "\n";
        return;
    }
    fMovieName = movieName;
    // The player fetches the movie from the page's own origin: the rooms' folder is served
    // beside the templates, so that the page names the movie by its page address.
    VqPageSchemeMount(kRoomsMount, folder.path().text());
    AString movieUrl = TheApp::makeFileUrl(movie.path().text());
    discardTempFiles();

    const APoint size = fitMovieSize(fFlashView->getVisibleSize(),
                                     static_cast<int16_t>(docBaseUserString("SALLE_ACCUEIL_W").toLong()),
                                     static_cast<int16_t>(docBaseUserString("SALLE_ACCUEIL_H").toLong()));

    AString name(""), value(""), script("");
    AppState* state = fFrame ? fFrame->getAppState() : nullptr;
    const int16_t room = state ? state->fSalle : -1;
    if (state && room == kGenealogyRoom && state->getUserInfo(kGenealogyShown) != 0) {
        name = docBaseUserString("VAR_MUS_GENEALOGIE");
        value = state->getUserText(kRoomVariable);
        if (value.length() != 0) {
            movieUrl += "?";
            movieUrl += urlValue(value.text());
            script = "play();";
        }
    } else if (state && room == kThemesRoom) {
        name = docBaseUserString("VAR_CLASSIFICATION");
        value = state->getUserText(kRoomVariable);
        if (value.length() != 0) {
            movieUrl += "?";
            movieUrl += urlValue(name.text());
            movieUrl += "=";
            movieUrl += urlValue(value.text());
            script = "play();";
        }
    }

    fPagePath = TheApp::makeFlashMediaPage(templateKey, movieUrl.text(), "", script.text(), "right", size.h,
                                           size.v, -1, "#FFFFFF", "", "", name.text());
    // A page the disk refused (told as it was refused): no movie.
    if (fPagePath.length() == 0) {
        restMoviePage(fEmptyPage);
        if (fFrame)
            fFrame->setFlashPrintSource(nullptr, "", 0);
        return;
    }
    TheApp::copyMediaToTemp(folder, movieName);
    if (state && room == kThemesRoom) {
        const AString files = docBaseUserString("THEMES_FILES");
        const ASplitString items(files.text(), ";,");
        for (int16_t i = 0; i < items.count(); ++i)
            if (*items.item(i))
                TheApp::copyFileToTemp(folder, items.item(i));
    }
    showMoviePage(fPagePath, true, movie.path());
    if (fFrame)
        fFrame->setFlashPrintSource(fFlashView, movieUrl.text(), -1);
}

void FlashPane::discardTempFiles()
{
    for (AString* member : {&fMoviePath, &fPagePath, &fRestedPage}) {
        if (member->length() == 0)
            continue;
        if (gTempFileLog && APath(member->text(), false).exists())
            gTempFileLog->add(member->text());
        *member = "";
    }
}

void FlashPane::refresh()
{
    AppState* state = getAppState();
    ADocState* doc = state ? state->fDocState : nullptr;
    if (!doc)
        return;
    if (!(doc->fClone && !doc->fHisto)) {
        const int32_t docNo = state->fDocNo;
        const APath baseFile = roomsBaseFile();
        const int16_t screen = state->fScreenMode;
        if (screen == kPageScreenRoomHome || (screen == kScreenRoom && docNo < 0)) {
            const char* templateKey = "HTMLFLASHSALLE";
            AString movie("");
            const AString text = state->getUserText(kFsValue);
            const ASplitString items(text.text(), '=');
            if (text.length() == 0) {
                // nothing to show
            } else if (items.count() >= 2 && std::strcmp(items.item(0), "sfla") == 0) {
                // A page sends this name: a plain movie of the rooms' folder only; no name
                // names no movie (".swf" alone would give the player's error page).
                const AString name = AString(items.item(1)) + ".swf";
                if (*items.item(1) && isPlainFileName(name.text()))
                    movie = name;
                else
                    errorStream(1) << "FlashPane: movie name refused: " << name.text() << "\n";
            } else {
                const AFSEntry entry(text.text());
                if (!entry.isEmpty()) {
                    movie = entry.getFileName();
                    const APath file = pathBelow(baseFile.parent(1, nullptr), movie.text());
                    if (movie.length() == 0 || file.isEmpty() || !file.exists()) {
                        const AString linked = entry.getLinkedName();
                        if (linked.length() != 0) {
                            const AFSEntry fallback(linked.text());
                            if (!fallback.isEmpty())
                                movie = fallback.getFileName();
                        }
                    }
                    if (entry.fFullSize != 0)
                        templateKey = "HTMLFLASH100";
                }
            }
            buildFlashPage(movie.text(), baseFile, templateKey);
        } else if (screen == kScreenSearch && state->fSalle == kThemesRoom) {
            if (state->getUserInfo(kRoomDocKey) > 0) {
                fAtlasMapPending = 1;
            } else {
                // A state without its movie's name (a keyword's search in the themes) keeps
                // the movie shown: ".swf" alone would replace it by the player's error page.
                const AString name = state->getUserText(kFsValue);
                const AString movie = name + ".swf";
                if (name.length() != 0 && isPlainFileName(movie.text()))
                    buildFlashPage(movie.text(), baseFile, "HTMLFLASHSALLE");
            }
        } else if (docNo >= 0) {
            fAtlasMapPending = 1;
        }
    }
    if (fDockLCRPane) {
        if (fDockLCRPane->fDockTopLeftImgPane)
            fDockLCRPane->fDockTopLeftImgPane->postChange(0);
        if (fDockLCRPane->fDockLeftPane)
            fDockLCRPane->fDockLeftPane->postChangeToChildren();
    }
}
