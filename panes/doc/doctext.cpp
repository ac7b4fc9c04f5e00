#include "panes/doc/doctext.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/data/records/appclassVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/notes/Postit.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_nav.h"
#include "document/hits/ghilite_words.h"
#include "document/model/goutline.h"
#include "document/model/greader.h"
#include "document/model/greader_include.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab.h"
#include "document/views/gtextres.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcursors.h"
#include "framework/files/fextras.h"
#include "panes/base/SearchPane.h"

namespace doctext {

namespace {

// Drawn at once, no rule, laid out as a text.
constexpr uint16_t kRunAtOnce = 0x40;
constexpr uint16_t kSettingBit4 = 0x4;
constexpr int16_t kDocumentRunMode = 2;
constexpr int16_t kBusyCursor = 257;
constexpr int16_t kBusyFrames = 7;
// What ends a word of the saved search in a document's text.
const char kWordSeparators[] = "', ;)-(+$\xFE!:; ";
// The base's substitute texts, in its resources folder, and their blue-green.
const char kSubstitutesFile[] = "substituts.txt";
constexpr uint32_t kSubstituteColor = 0x00808020;
// The error of a document whose file ends before its text: the C library's EIO.
constexpr int32_t kCutText = (1 << 16) | 5;

} // namespace

int32_t descriptionNumber(const char* key)
{
    if (!gDocBase)
        return 0;
    AString text;
    gDocBase->lookupUserString(text, key);
    return atol32(text.text());
}

ATextResolver* substituteTexts()
{
    // Read once for each base: a base read again from another folder reads its own.
    static ATableTextResolver* sTable = nullptr;
    static AString sFolder;
    if (!gDocBase)
        return nullptr;
    APath folder;
    try {
        gDocBase->getPathFolder(folder, "RES");
    } catch (const AError&) {
        return nullptr;
    }
    const AString path = folder.path();
    if (!sTable || !(path == sFolder)) {
        auto* table = checkAlloc(new ATableTextResolver(kSubstituteColor), "doctext", __LINE__);
        ARefCounted::addRef(table);
        if (!folder.isEmpty())
            table->load(APath(folder, kSubstitutesFile));
        ARefCounted::release(sTable);
        sTable = table;
        sFolder = path;
    }
    return sTable->count() > 0 ? sTable : nullptr;
}

int32_t maxSizeStep()
{
    const int32_t step = descriptionNumber("FONT_DELTA_SIZE");
    return step < 1 ? 2 : step;
}

AHiliteSet* searchHighlights(AVQLoSearchState* search, const ATextFilter& filter, const char* unit)
{
    const AString queries = search ? search->getQueriesText() : AString();
    if (queries.length() == 0)
        return nullptr;
    auto* words = checkAlloc(new AWordHilite(queries.text(), kWordSeparators, filter), unit, __LINE__);
    auto* hilites = new AHiliteSet(words);
    if (!hilites) {
        ARefCounted::addRef(words);
        ARefCounted::release(words);
        checkAlloc(hilites, unit, __LINE__);
    }
    return hilites;
}

AOutlineModel* readOutline(const ADataFileSpec& file, AHiliteSet* hilites, AIncludeReader* includes,
                           const char* unit)
{
    // Until the model holds them, a failure drops the highlights here: the model's own
    // destructor frees them when its parse refuses the text, so no caller may.
    std::unique_ptr<AHiliteSet> held(hilites);
    auto* stream = checkAlloc(new AStreamReader(file), unit, __LINE__);
    // A text cut short by a damaged file would show as if whole: told once as that file's
    // damage, it reads as an empty text; with no one to tell, the caller says it cannot.
    if (stream->isCut()) {
        delete stream;
        if (!file.fTemporary && tellDamagedDataFile(file.fFileSpec.fPath.fPath))
            return readOutline(ADataFileSpec(), held.release(), includes, unit);
        // A copy the disk refused (a full temporary folder) is no fault of the program's:
        // the caller tells it and the reader goes on.
        AFileErrorsToCaller toCaller;
        throwFileError(__LINE__, kCutText);
    }
    AReader* reader = stream;
    if (includes)
        reader = new AStreamInclusionReader(reader, includes);
    auto* parser = checkAlloc(new AOutlineParser(reader), unit, __LINE__);
    auto* fragments = checkAlloc(new AFragParser('/'), unit, __LINE__);
    fragments->setFragmentMaker(checkAlloc(new ATableFragMaker('#'), unit, __LINE__));
    auto* model = checkAlloc(new AOutlineModel(parser, fragments, held.release()), unit, __LINE__);
    model->setTextResolver(substituteTexts());
    return model;
}

bool isCutCopy(const AError& error)
{
    const auto* fileError = dynamic_cast<const AJQError*>(&error);
    return fileError && fileError->fCode == static_cast<uint32_t>(kCutText);
}

void setUpDocumentText(AAppTextObject* text, int32_t margin)
{
    text->setMargin(margin);
    text->fLineSpacing = static_cast<int16_t>(descriptionNumber("DOC_INTERLINE"));
    text->fSettings = static_cast<uint16_t>((text->fSettings | kRunAtOnce) & ~kSettingBit4);
    text->fRunMode = kDocumentRunMode;
}

void applySettings(AAppTextObject* text, AVQSettingsFile* settings, int16_t& sizeStep, int16_t& withoutMedia,
                   const char* unit)
{
    if (!text || !text->styleSheet())
        assertFailed(unit, __LINE__);
    int16_t step = 0;
    const int32_t size = settings ? settings->get(kTextSizeSetting) : 2002;
    if (size == 2001)
        step = -2;
    else if (size == 2003)
        step = 2;
    text->styleSheet()->changeSizes(0);
    sizeStep = step;
    text->styleSheet()->changeSizes(step);
    withoutMedia = (settings ? settings->get(kMediaSetting) : 1) == 0 ? 1 : 0;
    if (auto* outline = dynamic_cast<AOutlineModel*>(text->model())) {
        if ((gTheAppObject && gTheAppObject->isCurrentDocExpanded()) || withoutMedia == 0)
            outline->expandAll(0);
        else
            outline->collapseAll(0);
        text->redraw(0, true);
    }
}

void changeTextSize(AAppTextObject* text, int16_t& sizeStep, int32_t maxStep, int16_t step)
{
    if (!text || !text->styleSheet())
        return;
    if (step == 0) {
        sizeStep = 0;
        text->styleSheet()->changeSizes(0);
    } else {
        const int16_t next = static_cast<int16_t>(sizeStep + step);
        if (next > maxStep || next < -maxStep) {
            beep(0);
            return;
        }
        sizeStep = next;
        text->styleSheet()->changeSizes(step);
    }
    text->redraw(0, true);
}

void setHighlightHidden(AAppTextObject* text, int16_t off)
{
    if (!text)
        return;
    const int16_t on[3] = {3, 21, -1};
    for (int i = 0; i < 3; ++i)
        text->fLayoutValues[i] = off == 0 ? on[i] : int16_t(-1);
    text->redraw(0, true);
}

void applyMargin(AAppTextObject* text, ALeftPaneState* left, int32_t margin, int32_t bigMargin)
{
    if (!text)
        return;
    const int32_t wanted = left && (left->fExpand == 0 || left->fExpand == 1) ? bigMargin : margin;
    if (text->margin() == wanted)
        return;
    text->setMargin(wanted);
    text->redraw(0, true);
}

AHitNavigator* hitNavigator(AAppTextObject* text)
{
    return text ? text->hitNavigator() : nullptr;
}

AHitNavigator* stepNavigator(AAppTextObject* text)
{
    if (!text)
        return nullptr;
    return text->highlighter() ? text->highlighter() : text->hitNavigator();
}

bool hasHit(int16_t hasHits, AHitNavigator* navigator, bool forward)
{
    return hasHits == 1 && navigator && (forward ? navigator->hasNext() : navigator->hasPrevious());
}

ACommand* stepHit(int16_t hasHits, AHitNavigator* navigator, bool forward, AComponent* pane,
                  AComponent* frame)
{
    if (hasHits == 0)
        return gNoChangeCommand;
    if (!hasHit(hasHits, navigator, forward)) {
        beep(0);
        return gNoChangeCommand;
    }
    AAnimatedCursor busy(gApp, kBusyCursor, kBusyFrames);
    if (forward)
        navigator->gotoNext();
    else
        navigator->gotoPrevious();
    pane->postChange(0);
    if (frame)
        frame->postChange(0);
    return gNoChangeCommand;
}

void scrollToKey(AAppTextObject* text, int32_t key)
{
    if (!text)
        return;
    ADocModel* model = text->model();
    text->scrollToOffset(model ? model->keyToPosition(key) : key);
}

void showNotes(AAppTextObject* text, int32_t docNo, int16_t kind, SearchPane* pane)
{
    // The store's callback follows the document shown last, and the text works on the
    // very anchor list the store keeps.
    APostitStore* store = gTheAppObject ? gTheAppObject->fNotes : nullptr;
    if (!text || !store || !text->model())
        return;
    APostitCallback* callback = store->getCallback();
    callback->setDocument(docNo, kind);
    text->fNoteMode = 1;
    text->fNoteHandler = callback;
    AAnnotationList* list = store->findNote(docNo, kind);
    text->model()->setAnnotations(list);
    callback->setView(text, list ? pane : nullptr);
}

void hideNotes(SearchPane* pane)
{
    // Asked by the pane, not by the text, which may already be gone.
    APostitStore* store = gTheAppObject ? gTheAppObject->fNotes : nullptr;
    if (store && store->fCallback && store->fCallback->fPane == pane)
        store->fCallback->detachView(store->fCallback->fView);
}

void openDocumentLink(VQPane* pane, const char* text)
{
    TheApp* app = gTheAppObject;
    AppState* state = pane->getAppState();
    if (!app || !state || std::strlen(text) < 3)
        return;
    const ASplitString items(text + 2, ':');
    const int32_t doc = atol32(items.item(0));
    const int16_t start = items.count() > 1 ? static_cast<int16_t>(std::atoi(items.item(1))) : int16_t(-1);
    // A media document opens in a media window, not in the text.
    if (doc >= 0 && app->isMediaDoc(doc)) {
        app->openMediaDoc(doc, start, 0);
        return;
    }
    if (doc == state->fDocNo)
        return;
    const int16_t locked = state->isRightPaneLocked() ? 1 : 0;
    ADocState* docState = state->fDocState;
    const int16_t type = docState ? docState->fDocType : int16_t(0);
    const int16_t kind = app->docDisplayKind(doc, type);
    AppState* next = pane->getFrame()->buildAppState(1, 0, locked, 1, -1, kind, -1);
    if (!next)
        return;
    if (next->fDocState && next->fDocState->fDocType == 2)
        next->setUserInfo(1310, state->fDocNo);
    next->setDocNo(doc);
    next->fLink = 1;
    pane->pushAppState(next);
}

} // namespace doctext
