/*
 * Fills a result list from the text of the enclosing tab page and opens a document when its row is
 * clicked. refresh reads the text, listNumber checks that it names a list, loadList fetches that
 * list and its rows, and the scroll place is then restored or the selection dropped. A click goes
 * through openListDocument, which pushes a new state on the history unless the document is a media
 * one or is shown already.
 */
#include "panes/classif/LR_ClassifDVD.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_array.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/sections/layout.h"

namespace {
const char kLRClassifDVDUnit[] = "LR_ClassifDVD";
constexpr int16_t kHitLink = 3;
} // namespace

VQ_IMPLEMENT_CLASS(LR_ClassifDVD, LRNbResPane, "LR_ClassifDVD", 0)

bool openListDocument(VQPane* pane, Frame1* frame, int32_t doc, bool inheritContext)
{
    TheApp* app = gTheAppObject;
    if (!app || !frame)
        return false;
    // Negative numbers skip the media test. A media document opens without a new state, hence the
    // false.
    if (doc >= 0 && app->isMediaDoc(doc)) {
        app->openMediaDoc(doc, 0, 0);
        return false;
    }
    // The document shown already is no new step.
    AppState* current = pane->getAppState();
    if (current && current->showsTableDocument(doc))
        return false;
    pushDocumentState(pane, frame, doc, inheritContext);
    return true;
}

void pushDocumentState(VQPane* pane, Frame1* frame, int32_t doc, bool inheritContext)
{
    TheApp* app = gTheAppObject;
    if (!app || !frame)
        return;
    ADocState* docState = pane->getDocState();
    // The fallback passed to docDisplayKind is the type in the pane's document state, or the
    // application's default when there is no such state.
    const int16_t fallback = docState ? docState->fDocType : app->gDefaultDocType;
    AppState* next = frame->buildAppState(1, 0, 0, 1, -1, app->docDisplayKind(doc, fallback), -1);
    // The state is completed, with its document number and any inherited context, before it is
    // pushed.
    next->setDocNo(doc);
    if (inheritContext)
        app->inheritStateContext(next);
    pane->pushAppState(next);
}

LR_ClassifDVD::LR_ClassifDVD()
{
    fTopPositionKey = 1030;
    fSelectionKey = 1031;
}

void LR_ClassifDVD::attachToParent()
{
    VQPane::attachToParent();
    fFrame1 =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRClassifDVDUnit, __LINE__);
    fDockLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                              kLRClassifDVDUnit, __LINE__);
    fDock = checkAlloc(objectCast<ALayoutPane>(findAncestor(ALayoutPane::staticClassInfo())),
                       kLRClassifDVDUnit, __LINE__);
}

void LR_ClassifDVD::attachItems()
{
    LRNbResPane::attachItems();
    setTogglePicture(kHeaderPicture);
}

int32_t LR_ClassifDVD::listNumber(const char* text)
{
    if (!text || !*text)
        return -1;
    // The caption is cut off first, so that a ":" inside it is never taken for the separator:
    // "2:37|Sea: law" gives "2:37", then "37", then 37.
    const ASplitString captioned(text, '|');
    const ASplitString numbers(captioned.item(0), ':');
    const char* item = numbers.item(1);
    // A text whose list number cannot be read names no list: record 0 is not meant.
    const char* digits = item + (*item == '-' || *item == '+');
    // The cast is needed because isdigit is undefined for negative char values, which accented
    // letters can have.
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return -1;
    const long number = std::atol(item);
    // Where long has 64 bits, a number such as 3000000000 fits it but not the result, and so names
    // no list. A negative one such as "-5" passes the digit test and is turned into -1 here.
    return number < 0 || number > INT32_MAX ? -1 : static_cast<int32_t>(number);
}

void LR_ClassifDVD::loadList(const char* text)
{
    int32_t list = listNumber(text);
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    JQAccessor* stored = manager ? manager->getDataSet(kStoredLists) : nullptr;
    // A list past the stored ones names none either.
    if (!stored || list >= stored->getDocCount(0))
        list = -1;
    ARenderer* rows = renderer();
    if (list == -1) {
        setList(nullptr);
        setFeeder(nullptr);
        if (rows)
            rows->setModelFromLineText("", nullptr);
        setResultCount(0, 0);
        return;
    }
    // The whole text is split here, but only the part before the first ":" is used: "2:37|Sea law"
    // gives 2, passed to storedList beside the list number 37.
    const ASplitString numbers(text, ':');
    setList(nullptr);
    setList(storedList(static_cast<int16_t>(std::atoi(numbers.item(0))), list, __LINE__));
    setResultCount(documentCount(), 0);
    JQAccessor* table = manager ? manager->getDataSet(LRExtPane::kDocTable) : nullptr;
    // Rows are shown only when both the document table and the list were obtained; the count has
    // been set either way.
    if (table && fList)
        showDocumentRows(table, __LINE__, __LINE__);
}

void LR_ClassifDVD::refresh()
{
    const AString text = fDock ? fDock->getStateText() : AString("");
    AString caption;
    if (text.length()) {
        const ASplitString parts(text.text(), '|');
        if (parts.count() >= 2)
            caption = parts.item(1);
    }
    // When no list is named the rows are emptied. If the caption also equals the one in the
    // application state, refresh stops there and leaves the scroll place and selection untouched;
    // two empty captions count as equal.
    if (listNumber(text.text()) == -1) {
        loadList("");
        AppState* state = getAppState();
        if (state && state->getUserText(kCaptionText) == caption)
            return;
    } else {
        loadList(text.text());
    }
    ALeftPaneState* left = getLeftState();
    // Only a cloned or fHisto state brings back its saved place. Otherwise the selection is
    // dropped, while the top row stays where it was, which is 0 after a resetState.
    if (left && (left->fClone || left->fHisto)) {
        fTopPosition = left->getUserInfo(fTopPositionKey, 0);
        fSelection = left->getUserInfo(fSelectionKey, 0);
    } else {
        fSelection = -1;
    }
    showSavedPlace();
}

void LR_ClassifDVD::resetState(int32_t)
{
    fTopPosition = 0;
    fSelection = fFrame1 && fFrame1->getLeftDockMode() == 0 ? -2 : 0;
}

void LR_ClassifDVD::rowClicked(ARenderer* list)
{
    // Only hits of kind 3 open a document; the link's text is then the document's number.
    if (!list || list->hitKind() != kHitLink)
        return;
    const AString link = list->hitLink();
    if (link.length() == 0)
        return;
    openListDocument(this, fFrame1, atol32(link.text()), true);
}
