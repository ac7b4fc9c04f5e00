/*
 * Shows a document's caption as styled text in the row's list view. setDocument goes from the
 * document number to its record, from there to the "LEG" field of the record's own data set, and
 * reads that field's file through a stream into a new model. searchHighlights supplies the words
 * to mark, or null when there is no search. Once the model is in place the hits are counted, and a
 * new state is scrolled to the first hit or to the top.
 */
#include "panes/rows/LR_Legende.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/appclassVQ_selmenu.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_nav.h"
#include "document/hits/ghilite_words.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/views/gviews.h"
#include "framework/drawing/fdraw_env.h"

namespace {

const char kLRLegendeUnit[] = "LR_Legende";
constexpr int16_t kArticles = 1;
// The hex escape ends at '!' because that is no hex digit; a digit or a letter from a to f placed
// right after it would become part of the escape.
const char kWordSeparators[] = "', ;)-(+$\xFE!:; ";
constexpr uint16_t kTextSet = 0x4000 | 0x0040;
constexpr uint16_t kTextCleared = 0x0004;

// The words of the state's search, highlighted with the articles' filter; null without any.
AHiliteSet* searchHighlights(AppState* state, AVQDataManager* manager)
{
    AVQLoSearchState* search = state ? state->getSearchState() : nullptr;
    const AString queries = search ? search->getQueriesText() : AString();
    JQAccessor* articles = manager->getDataSet(kArticles);
    if (queries.length() == 0 || !articles)
        return nullptr;
    auto* words = checkAlloc(new AWordHilite(queries.text(), kWordSeparators, articles->getTextFilter()),
                             kLRLegendeUnit, __LINE__);
    auto* hilites = new AHiliteSet(words);
    // No set took the words over, so taking one reference and releasing it frees them before the
    // failure is reported.
    if (!hilites) {
        ARefCounted::addRef(words);
        ARefCounted::release(words);
    }
    return checkAlloc(hilites, kLRLegendeUnit, __LINE__);
}

} // namespace

VQ_IMPLEMENT_CLASS(LR_Legende, LRExtPane, "LR_Legende", 0)
VQ_IMPLEMENT_CLASS(LR_LegendeMedia, LR_Legende, "LR_LegendeMedia", 0)

LR_Legende::LR_Legende()
{
    fTopPositionKey = 2060;
    fSelectionKey = 2061;
}

void LR_Legende::attachToParent()
{
    LRExtPane::attachToParent();
    checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRLegendeUnit, __LINE__);
}

void LR_Legende::refresh()
{
    LRExtPane::refresh();
    setTogglePicture(kHeaderPicture);
}

void LR_Legende::setDocument(int32_t doc)
{
    if (doc < 0) {
        if (ARenderer* shown = renderer())
            shown->setModelFromLineText("", nullptr);
        return;
    }
    TheApp* app = checkAlloc(gTheAppObject, kLRLegendeUnit, __LINE__);
    AVQDataManager* manager = checkAlloc(app->getDataManager(), kLRLegendeUnit, __LINE__);
    const ADocRecord record = manager->getDocRecord(doc);
    // A document number of 0 or more must lead to a record with a data set and a "LEG" field; a
    // missing one is an assertion, not an empty row.
    if (record.fLetterBase < 0)
        assertFailed(kLRLegendeUnit, __LINE__);
    // The index is looked up by name for the record's own base, so it need not be the same in each
    // data set.
    const int32_t field = TheApp::indexOfListName(record.fLetterBase, "LEG");
    if (field < 0)
        assertFailed(kLRLegendeUnit, __LINE__);
    JQAccessor* dataSet = manager->getDataSet(record.fLetterBase);
    if (!dataSet || !fListView)
        return;
    ADataFileSpec spec;
    dataSet->getDocFile(spec, static_cast<int16_t>(field), record.fNumber, 0);

    AAppTextObject* text = app->createTextObject(fListView, nullptr, kLegendSheet);
    // Sets the bits of kTextSet and then clears those of kTextCleared: settings of 0x0005 become
    // 0x4041.
    text->fSettings = static_cast<uint16_t>((text->fSettings | kTextSet) & ~kTextCleared);
    // The view places itself again around its new text.
    fListView->setFramePlaced(false);
    ADisplayEnv* env = fListView->getDisplayEnv();
    if (!env)
        assertFailed(kLRLegendeUnit, __LINE__);
    env->setBackColor(PALETTERGB(236, 234, 234));
    text->fSelectionMenuHandler = app->getSelectionMenuHandler(0);

    // The search and the new-state flag are the main frame's, also in a media viewer.
    AppState* state = app->fFrame ? app->fFrame->getAppState() : nullptr;
    AHiliteSet* hilites = searchHighlights(state, manager);
    // hilites may be null, and the model then has no highlights. With a model it is only borrowed
    // by the code below; it is deleted here just when no model could take it.
    auto* model = new ADocModel(new ATextParser(new AStreamReader(spec)), new AFragParser('/'), hilites);
    if (!model) {
        delete hilites;
        checkAlloc(model, kLRLegendeUnit, __LINE__);
    }
    text->setModel(model);
    text->invalidate();
    bool hits = false;
    if (hilites) {
        // hitCount is read only after this pass through the model.
        hilites->findAllHits(model);
        hits = hilites->hitCount() > 0;
    }
    ADocState* docState = state ? state->fDocState : nullptr;
    // A state that is not new is not scrolled here.
    if (docState && docState->fNew) {
        AHitNavigator* navigator = text->hitNavigator();
        if (hits && navigator && navigator->hasFirst())
            navigator->gotoFirst();
        else
            text->scrollToOffset(0);
    }
    postChange(0);
}
