/*
 * Shows one author's name, text and list of works, and opens the work the reader picks.
 * attachItems has to run first: it finds the three views and creates what draws in them.
 * showAuthor then reads the author's record and passes its works field to setWorks, which builds
 * the sorted rows and scrolls to the document the reader came from. A pick in the list returns
 * through update and doMenuCommand to openWork, which sends it to the media or the text display.
 */
#include "panes/author/AuteurWin.h"

#include <cstdlib>
#include <utility>

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_array.h"
#include "app/lists/sfeeders.h"
#include "app/lists/sfeeders_order.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/viewhits.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/components/classlink.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/sections/LRPane.h"
#include "platform/win32/win32.h"

VQ_IMPLEMENT_CLASS(AuteurWin, AWindow, "AuteurWin", 0)

namespace {

const char kAuteurWinUnit[] = "AuteurWin";

constexpr int16_t kArticles = 1;
constexpr int16_t kAuthors = 7;
constexpr int16_t kDocTable = 13;
constexpr int16_t kNameField = 1;
constexpr int16_t kWorksField = 2;
constexpr int32_t kTitleSheet = 2;
constexpr int32_t kListSheet = 3;
constexpr int32_t kTextSheet = 5;
// The name strip draws no rule under its text and takes the whole strip.
constexpr uint16_t kTitleCleared = 0x0008;
constexpr uint16_t kTitleSettings = 0x0040 | 0x4000;
constexpr uint16_t kTextSettings = 0x4000;
// The reader's document stands two rows below the top of the works list.
constexpr int32_t kRowsAbove = 2;

} // namespace

void installAuteurWin()
{
    linkClasses({AuteurWin::staticClassInfo()});
}

AuteurWin::~AuteurWin()
{
    // The member is cleared before the reference is given up, so it does not point to a released
    // object at any time.
    ARefCounted::release(std::exchange(fWorksList, nullptr));
    ARefCounted::release(std::exchange(fWorksFeeder, nullptr));
}

void AuteurWin::attachItems()
{
    AWindow::attachItems();
    // A missing item and one of another class both give null here and are stopped at once; the
    // later methods use the three views without testing them.
    fTitleView = checkAlloc(objectCast<ARendererView>(getItem(kTitleView)), kAuteurWinUnit, __LINE__);
    fTextView = checkAlloc(objectCast<ARendererView>(getItem(kTextView)), kAuteurWinUnit, __LINE__);
    fWorksView = checkAlloc(objectCast<ARendererView>(getItem(kWorksView)), kAuteurWinUnit, __LINE__);
    fTitleView->show(true);
    TheApp* app = checkAlloc(gTheAppObject, kAuteurWinUnit, __LINE__);
    AAppTextObject* title = app->createTextObject(fTitleView, nullptr, kTitleSheet);
    // One bit is cleared and two are set, leaving the other settings as createTextObject made
    // them. The text view below only gains a bit.
    title->fSettings = static_cast<uint16_t>((title->fSettings & ~kTitleCleared) | kTitleSettings);
    AVQDataManager* manager = app->getDataManager();
    if (!manager || !manager->getDataSet(kArticles))
        assertFailed(kAuteurWinUnit, __LINE__);
    AAppTextObject* text = app->createTextObject(fTextView, nullptr, kTextSheet);
    text->fSettings = static_cast<uint16_t>(text->fSettings | kTextSettings);
    fWorksView->setViewSetting(0);
    // Makes the window a dependent of the list, which is how changes there reach update.
    fWorksView->addDependent(this);
    ALineList* list = app->createLineList(fWorksView, 0, kListSheet);
    list->fRunMode = 1;
}

void AuteurWin::installActions()
{
    AWindow::installActions();
    addAction(kOpenWork, this, kOpenWork, nullptr);
}

int16_t AuteurWin::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kOpenWork)
        return 1;
    return AWindow::commandStatus(command, value);
}

ACommand* AuteurWin::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kOpenWork)
        return AWindow::doMenuCommand(command, value);
    if (ARenderer* list = viewRenderer(fWorksView))
        openWork(list);
    return gNoChangeCommand;
}

void AuteurWin::update(AComponent* source, AChangeSet& codes)
{
    AWindow::update(source, codes);
    runHitCommand(this, fWorksView, kOpenWork, source, codes);
}

ACommand* AuteurWin::tryClose()
{
    // A refusal leaves the frame's pointer alone, since the window stays open. Otherwise the frame
    // forgets the window before close, and only if it is this one, so that another author window
    // it may hold is kept.
    if (!canClose(1))
        return gNoChangeCommand;
    if (Frame1* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr)
        if (frame->fAuthorWindow == this)
            frame->forgetAuthorWindow();
    return close();
}

void AuteurWin::showAuthor(int32_t author, int32_t fromDoc)
{
    // Stored before anything is loaded, because setWorks reads it to choose the row to scroll to.
    fFromDoc = fromDoc;
    TheApp* app = checkAlloc(gTheAppObject, kAuteurWinUnit, __LINE__);
    JQAccessor* authors = checkAlloc(app->getDataManager(), kAuteurWinUnit, __LINE__)->getDataSet(kAuthors);
    if (!authors)
        return;
    if (ARenderer* title = viewRenderer(fTitleView)) {
        AString name;
        authors->getDocField(name, kNameField, author, 0);
        title->setModelFromText(name.text(), nullptr);
        title->prepare();
    }
    if (ARenderer* text = viewRenderer(fTextView)) {
        ADataFileSpec spec;
        authors->getDocFile(spec, 0, author, 0);
        text->setModelFromStream(spec, nullptr);
        text->prepare();
    }
    AString works;
    authors->getDocField(works, kWorksField, author, 0);
    setWorks(works.text());
    postChange(0);
}

void AuteurWin::setWorks(const char* text)
{
    if (!text || !*text)
        return;
    // The window holds one reference each to the list and the feeder. It gives them up here when
    // another list replaces them, or in the destructor.
    ARefCounted::release(std::exchange(fWorksList, nullptr));
    fWorksList = checkAlloc(new ALoArray(text), kAuteurWinUnit, __LINE__);
    ARefCounted::addRef(fWorksList);

    ARefCounted::release(std::exchange(fWorksFeeder, nullptr));
    JQAccessor* table =
        checkAlloc(gTheAppObject, kAuteurWinUnit, __LINE__)->getDataManager()->getDataSet(kDocTable);
    // Each row links its document by number, before the table's fields 0, 2 and 4.
    fWorksFeeder = LRPane::makeDocumentRows(table, fWorksList, __LINE__);
    ARefCounted::addRef(fWorksFeeder);
    auto* order =
        checkAlloc(new AFeederSortOrder(fWorksFeeder, "NORM", -1, nullptr), kAuteurWinUnit, __LINE__);
    fWorksFeeder->setOrder(order);
    // The sort has to precede the rowOfRecord call below, which asks for a row in sorted order.
    order->sortBy(0, 0);

    ARenderer* list = viewRenderer(fWorksView);
    if (!list)
        return;
    list->fMinAscent = 15;
    list->fMinDescent = 5;
    list->setModelFromParser(fWorksFeeder, nullptr);
    list->setFragmentMaker('*');

    // indexOf gives the place in the author's stored list, and rowOfRecord turns it into the row
    // after sorting. If the document is sixth in the list (position 5) and sorts to row 9, the
    // first line requested is 7, which leaves two rows above it.
    const int32_t position = fWorksList->indexOf(fFromDoc);
    const int32_t row = order->rowOfRecord(position);
    list->showLines(row - kRowsAbove, kRowsAbove);
}

void AuteurWin::openWork(ARenderer* lineList)
{
    AString link;
    // A command that arrives without a link under the hit, or with an empty one, opens nothing.
    if (!takeLinkHit(lineList, &link) || link.length() == 0)
        return;
    // The link text is the document number that makeDocumentRows put in the row.
    const auto doc = atol32(link.text());
    TheApp* app = checkAlloc(gTheAppObject, kAuteurWinUnit, __LINE__);
    // Media documents are opened by the application and return early, so keepKeys below applies to
    // text documents alone.
    if (app->isMediaDoc(doc)) {
        app->openMediaDoc(doc, 0, 0);
        postChange(0);
        return;
    }
    if (app->fDockLCRPane)
        app->fDockLCRPane->openTextDocument(doc);
    // The work was chosen here: the window keeps the keys while the article shows behind
    // it, so that Escape and its close box answer at once.
    keepKeys();
}
