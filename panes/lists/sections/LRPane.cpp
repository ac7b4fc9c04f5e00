/*
 * Turns a textual list reference into a document list, shows it as one row per document and keeps
 * its count. readReference parses the reference, loadStoredList builds the list and setList takes
 * the pane's reference on it; showDocumentRows then needs that list and a renderer. The right-dock
 * variant receives the list itself as text, keeps a scroll place and selection in the pane state,
 * and opens the clicked document in the centre dock. The counting variant adds two special
 * references and passes its count to the application. attachItems must run first, because the
 * other methods use the template items it finds.
 */
#include "panes/lists/sections/LRPane.h"
#include "panes/lists/sections/layout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/data/rows/appclassVQ_rows_lo.h"
#include "app/frame/appclass.h"
#include "app/lists/lo_array.h"
#include "app/lists/lo_bits.h"
#include "app/lists/sfeeders.h"
#include "app/lists/sfeeders_multifield.h"
#include "app/lists/sfeeders_order.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/gstyles.h"
#include "document/views/grender.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/files/fresourc.h"
#include "panes/docks/DockLCRPane.h"

namespace {
constexpr int32_t kCountStyleSheet = 3;
constexpr int32_t kHighlightColour = 10;
} // namespace

namespace {

// The rows of a document list: each document's record of the document table (number, type
// code and title), sorted on its fields 2 (the title's key) and 4 (the type). The feeder
// keeps its own reference to the list, which the model may read after the pane let go of
// it.
class ADocumentRows : public AMultiFieldLoFeeder
{
public:
    ADocumentRows(JQAccessor* table, ALo* list)
        : AMultiFieldLoFeeder(table, 0, list, 0, table, 2, table, 4, nullptr, -1)
    {
        ARefCounted::addRef(list);
    }
    // fList belongs to the base class, which is destroyed after this body, so it can still be read
    // here.
    ~ADocumentRows() override { ARefCounted::release(fList); }
};

} // namespace

AFeeder* LRPane::makeDocumentRows(JQAccessor* table, ALo* list, int32_t line)
{
    auto* feeder = checkAlloc(new ADocumentRows(table, list), kLayoutUnit, line);
    // A feeder with another kind of formatter, or with none, fails the cast and keeps its label
    // style.
    if (auto* formatter = dynamic_cast<ATableLineFormatter*>(feeder->fFormatter))
        formatter->fLabelStyleB = 0;
    return feeder;
}

VQ_IMPLEMENT_CLASS(LRPane, ListPane, "LRPane", 0)
VQ_IMPLEMENT_CLASS(LRExtPane, LRPane, "LRExtPane", 0)
VQ_IMPLEMENT_CLASS(LRNbResPane, LRPane, "LRNbResPane", 0)

// ---- LRPane -----------------------------------------------------------------------------

void LRPane::attachItems()
{
    ListPane::attachItems();
    if (AComponent* button = getItem(kToggleButton))
        fToggleButton = checkAlloc(objectCast<AIconButton>(button), kLayoutUnit, 1020);
    fListArea = checkAlloc(objectCast<AStaticItem>(getItem(kListArea)), kLayoutUnit, 1022);
}

void LRPane::detachFromParent()
{
    ListPane::detachFromParent();
    setList(nullptr);
}

void LRPane::installActions()
{
    ListPane::installActions();
    // The button's number is also the command number, which is why doMenuCommand and commandStatus
    // compare with kToggleButton.
    addAction(kToggleButton, this, kToggleButton, nullptr);
}

ACommand* LRPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kToggleButton)
        return ListPane::doMenuCommand(command, value);
    // Without a layout item the command is still consumed, and the base class does not see it.
    if (fLayoutItem)
        fLayoutItem->toggleInBox();
    return gNoChangeCommand;
}

int16_t LRPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command != kToggleButton)
        return ListPane::commandStatus(command, value);
    if (!fLayoutItem)
        return 2;
    // An open section that can hide gives 1 | 4 = 5; an open one that cannot gives 2 | 4 = 6. A
    // closed one that cannot hide gives 2, the same as a pane without a layout item.
    return static_cast<int16_t>((fLayoutItem->canHide() ? 1 : 2) | (fLayoutItem->fVisible ? 4 : 0));
}

void LRPane::setList(ALo* list)
{
    if (list == fList)
        return;
    // The new list is stored and referenced before the old one is released, so a list kept alive
    // only through the old one survives the exchange. Null just drops the current list.
    ALo* previous = fList;
    fList = list;
    if (list)
        ARefCounted::addRef(list);
    if (previous)
        ARefCounted::release(previous);
}

void LRPane::readReference(const char* reference, int16_t& k, int32_t& n)
{
    // "3:12" gives k = 3 and n = 12. A null reference is read as an empty text, so both numbers
    // are 0.
    ASplitString parts(reference ? reference : "", ':');
    k = static_cast<int16_t>(std::atoi(parts.item(0)));
    n = std::atol(parts.item(1));
}

ALo* LRPane::storedList(int16_t k, int32_t n, int32_t line)
{
    // Null means only that there is no data manager. An entry without text still yields a list
    // object, so the loaders report it as loaded and its count is 0.
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    if (!manager)
        return nullptr;
    AString text = manager->getListLine(k, n);
    // No line (its file damaged, and told): the text of a list of no entries.
    return checkAlloc(new ALoArray(text.length() == 0 ? "0:0:" : text.text()), kLayoutUnit, line);
}

int16_t LRPane::loadStoredList(const char* reference)
{
    int16_t k = 0;
    int32_t n = 0;
    readReference(reference, k, n);
    // Only entries of the stored lists exist here; a negative number loads nothing.
    if (n < 0)
        return 0;
    // The old list is dropped before the new one is read, so a failed load leaves the pane without
    // a list, whereas a rejected reference has left it unchanged.
    setList(nullptr);
    ALo* list = storedList(k, n, 1113);
    setList(list);
    return list ? 1 : 0;
}

int32_t LRPane::documentCount() const
{
    return fList ? fList->fCount : 0;
}

int32_t LRPane::getResultCount()
{
    return documentCount();
}

void LRPane::showDocumentRows(JQAccessor* table, int32_t rowsLine, int32_t orderLine)
{
    ARenderer* list = renderer();
    if (!list || !fList)
        return;
    AFeeder* feeder = makeDocumentRows(table, fList, rowsLine);
    setFeeder(feeder);
    // The sort order needs rows; an empty list shows as such.
    if (fList->fCount > 0) {
        auto* order = checkAlloc(new AFeederSortOrder(feeder, "NORM", -1, nullptr), kLayoutUnit, orderLine);
        feeder->setOrder(order);
        order->sortBy(0, 0);
    }
    list->fMinAscent = 15;
    list->fMinDescent = 5;
    // This comes last so that the rows are shown with the order and the minimum heights already
    // set.
    showRows(feeder, true);
}

void LRPane::setTogglePicture(int16_t picture)
{
    if (picture < 0 || !fToggleButton)
        return;
    // The cell layout is the one the button has for its present style, so only the bitmap changes.
    const auto cells = fToggleButton->cellLayout(fToggleButton->getStyle());
    fToggleButton->setPicture(APictureSpec(picture, cells, false, 0));
}

void LRPane::setListFont(int16_t style)
{
    ARenderer* list = renderer();
    if (style < 0 || !list)
        return;
    ADisplayEnv env{AResourceName(style)};
    if (!env.font)
        return;
    // The sheet is shared with the other lists: this one gets its own copy.
    AStyleSheet* shared = list->styleSheet();
    // Copying keeps the sheet's other styles, as only style 0 gets the new font. A list without a
    // sheet starts from a default one.
    auto* own = checkAlloc(shared ? new AStyleSheet(*shared) : new AStyleSheet, kLayoutUnit, __LINE__);
    own->setFont(0, env.font->getSpec());
    list->setStyleSheet(own);
}

// ---- LRExtPane --------------------------------------------------------------------------

void LRExtPane::attachItems()
{
    LRPane::attachItems();
    // The nearest enclosing owner wins, as the loop stops once fArtPane is set. AArticleListsOwner
    // is not a component type, so only a dynamic cast can find it.
    for (AComponent* c = getParent(); c && !fArtPane; c = c->getParent())
        fArtPane = dynamic_cast<AArticleListsOwner*>(c);
    checkAlloc(fArtPane, kLayoutUnit, 879);
}

void LRExtPane::readSavedPlace(APaneState* state)
{
    // A key the state lacks reads as 0 and is added.
    for (auto [key, value] :
         {std::pair{fTopPositionKey, &fTopPosition}, std::pair{fSelectionKey, &fSelection}}) {
        // A negative key leaves its field as it is and adds nothing to the state.
        if (key < 0)
            continue;
        *value = state->getUserInfo(key, 0);
        state->setUserInfo(key, *value);
    }
}

bool LRExtPane::emptiedFor(const char* text)
{
    ARenderer* list = renderer();
    if (!list)
        return true;
    if (text && *text && std::strcmp(text, " ") != 0)
        return false;
    list->setModelFromLineText("", nullptr);
    return true;
}

void LRExtPane::setListText(const char* text)
{
    if (emptiedFor(text))
        return;
    // The match is exact. The previous list and its rows stay in place, since this returns before
    // setList.
    if (std::strcmp(text, "0:0:") == 0) {
        beep(0);
        return;
    }
    setList(checkAlloc(new ALoArray(text), kLayoutUnit, 897));
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    JQAccessor* table = manager ? manager->getDataSet(kDocTable) : nullptr;
    if (!table)
        return;
    showDocumentRows(table, 905, 917);
    placeFromRightState();
}

void LRExtPane::placeFromRightState()
{
    if (ARightPaneState* state = getRightState()) {
        // fNew takes precedence over fHisto; a state with neither flag leaves the current fields
        // to be shown. The qualified saveState call bypasses any override in a subclass.
        if (state->fNew) {
            fTopPosition = -1;
            fSelection = -2;
            ListPane::saveState(state);
        } else if (state->fHisto) {
            readSavedPlace(state);
        }
    }
    showSavedPlace();
}

void LRExtPane::refresh()
{
    ARenderer* list = renderer();
    if (!list || !list->model())
        return;
    // A cloned state is read here but not in placeFromRightState. In other states the fields are
    // shown as they stand.
    if (ARightPaneState* state = getRightState())
        if (state->fClone || state->fHisto)
            readSavedPlace(state);
    showSavedPlace();
}

void LRExtPane::resetState(int32_t flag)
{
    // The fields are reset whatever the flag says; the flag only adds the visible deselection,
    // which needs a model.
    fTopPosition = 0;
    fSelection = -2;
    ARenderer* list = renderer();
    if (flag && list && list->model())
        list->selectOnly(-1);
}

void LRExtPane::rowClicked(ARenderer* list)
{
    auto* dock = objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo()));
    if (!dock || !list)
        return;
    // The rows carry their document number as link text.
    if (list->hitKind() != 3)
        return;
    const AString link = list->hitLink();
    if (link.length() == 0)
        return;
    // "128" leaves end on the terminator and opens document 128; "128x" leaves it on the x and is
    // refused, as is a text without digits.
    char* end = nullptr;
    const long doc = std::strtol(link.text(), &end, 10);
    // A link that is no number opens nothing.
    if (end == link.text() || *end != '\0')
        return;
    // The owner is told which list was clicked, so that it can leave this one's selection alone
    // while the others forget theirs.
    if (fArtPane)
        fArtPane->resetOtherRows(this);
    dock->openDocument(static_cast<int32_t>(doc));
    postChange(0);
}

// ---- LRNbResPane ------------------------------------------------------------------------

void LRNbResPane::attachItems()
{
    LRPane::attachItems();
    fCountText = checkAlloc(objectCast<AStaticText>(getItem(kCountText)), kLayoutUnit, 1136);
    fCountText->setTransparent(true);
    // The template's text colour is saved before setResultCount first changes it, because a count
    // without highlight goes back to it.
    ADisplayEnv* env = fCountText->getDisplayEnv();
    fCountColor = env ? env->textColor : 0;
    TheApp* app = gTheAppObject;
    AStyleSheet* sheet =
        app && app->fStyleSheets ? app->fStyleSheets->getStyleSheet(kCountStyleSheet) : nullptr;
    if (!sheet)
        assertFailed(kLayoutUnit, 1143);
    fHighlightColor = sheet->getColor(kHighlightColour);
    // Runs last because it needs the text item and both colours. The -1 stands for no count yet.
    setResultCount(-1, 0);
}

void LRNbResPane::setResultCount(int32_t count, int16_t highlight)
{
    if (fCountText) {
        if (ADisplayEnv* env = fCountText->getDisplayEnv())
            env->setTextColor(highlight ? fHighlightColor : fCountColor);
        // 0 and -1 both read "Aucun document", 1 gives "1 Document" and 2 gives "2 Documents". The
        // longest 32-bit count has 10 digits, so with " Documents" it takes 20 characters and
        // fits.
        char text[40];
        if (count <= 0)
            std::snprintf(text, sizeof text, "Aucun document");
        else
            std::snprintf(text, sizeof text, "%ld Document%s", static_cast<long>(count),
                          count > 1 ? "s" : "");
        fCountText->setText(AString(text));
    }
    // The count is kept as given, so getResultCount still tells -1 from 0 although both show the
    // same text.
    fResultCount = count;
    if (TheApp* app = gTheAppObject)
        app->fResultCount = count;
    postChange(0);
}

ALo* LRNbResPane::currentFullList()
{
    AppState* state = getAppState();
    AVQLoSearchState* search = state ? state->getSearchState() : nullptr;
    return search ? search->getFullList() : nullptr;
}

int16_t LRNbResPane::loadStoredList(const char* reference)
{
    int16_t k = 0;
    int32_t n = 0;
    readReference(reference, k, n);
    // Stored entries start at 0, and only -2 and -3 have a special meaning, for which k is
    // ignored. Other negative numbers return before the list or fFromSearch changes.
    if (n == -1 || n < -3)
        return 0;
    if (n == -3) {
        fFromSearch = 0;
        setList(nullptr);
        TheApp* app = gTheAppObject;
        AVQDataManager* manager = app ? app->getDataManager() : nullptr;
        JQAccessor* entries = manager ? manager->getDataSet(kPxrEntries) : nullptr;
        // Without the data set the count is 0, and the resulting empty list still counts as
        // loaded.
        const int32_t count = entries ? entries->getDocCount(0) : 0;
        setList(checkAlloc(new ALoBitSet(count, count, 0), kLayoutUnit, 1225));
        return 1;
    }
    if (n == -2) {
        fFromSearch = 1;
        setList(nullptr);
        ALo* full = currentFullList();
        // Without a current search the load fails with the old list already dropped and
        // fFromSearch at 1.
        if (!full)
            return 0;
        // The pane holds a new ALoResult built from the search's list, not the search's own
        // object.
        setList(checkAlloc(new ALoResult(*full, 1), kLayoutUnit, 1242));
        return 1;
    }
    fFromSearch = 0;
    ALo* list = storedList(k, n, 1250);
    setList(list);
    return list ? 1 : 0;
}
