#include "panes/lexicon/Lexique.h"
#include "base/strings/bstrutil.h"
#include "panes/lists/typeahead/ulexique.h"

#include <cstdlib>
#include <cstring>

#include "app/application/object/app.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/viewhits.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fregion.h"
#include "platform/user/user.h"

VQ_IMPLEMENT_CLASS(ExecSearchCmd, ACommand, "ExecSearchCmd", 0)
VQ_IMPLEMENT_CLASS(Lexique, AWindow, "Lexique", 0)

namespace {

// The change a field reports for a new text.
constexpr int32_t kTextChange = 6;
// The two row metrics of the list; a type-ahead search divides by their sum.
constexpr int32_t kRowAscent = 16;
constexpr int32_t kRowDescent = 12;
// Where a sub-list opens, from the bottom left of the picked row.
constexpr int32_t kSubListRight = 10;
constexpr int32_t kSubListDown = 5;
// The style sheet of the product's lists.
constexpr int32_t kListSheet = 3;
// The reference picture's cells, as the style sheet's own.
constexpr int16_t kPictureCells = 2;

// What follows a category row's ">", or null when the text is no category.
const char* categoryBody(const char* text)
{
    if (!text)
        return nullptr;
    const char* hash = std::strchr(text, '#');
    const char* mark = hash ? hash + 1 : text;
    return *mark == '>' ? mark + 1 : nullptr;
}

} // namespace

void ExecSearchCmd::doIt()
{
    if (fClient)
        fClient->execSearch(fItemId, fValue);
}

// ---- category rows ----------------------------------------------------------------------

bool Lexique::isCategoryRow(const char* text)
{
    return categoryBody(text) != nullptr;
}

int32_t Lexique::categoryFirst(const char* text)
{
    const char* body = categoryBody(text);
    return body ? atol32(body) : 0;
}

int32_t Lexique::categoryCount(const char* text)
{
    if (!text)
        return -1;
    const char* hash = std::strchr(text, '#');
    const char* colon = std::strchr(hash ? hash : text, ':');
    return colon ? atol32(colon + 1) : -1;
}

// ---- window -----------------------------------------------------------------------------

void Lexique::readFrom(ATemplateStream& stream)
{
    AWindow::readFrom(stream);
    fSubTemplate = stream.readString();
    if (!stream.readEndMarker())
        assertFailed(kUlexiqueUnit, 114);
}

void Lexique::attachItems()
{
    AWindow::attachItems();
    fEdit = nullptr;
    if (AClusterItem* field = getItem(kField))
        fEdit = checkAlloc(objectCast<AEditBox>(field), kUlexiqueUnit, __LINE__);
    fList = checkAlloc(objectCast<ARendererView>(getItem(kList, 1)), kUlexiqueUnit, __LINE__);
    ARendererLayer* layer = fList->getRendererLayer();
    if (!layer)
        assertFailed(kUlexiqueUnit, __LINE__);
    // A list made by the application has the product's colours and cursors.
    if (!layer->getRenderer() && gTheAppObject)
        gTheAppObject->createLineList(fList, 0, kListSheet);
    if (!layer->getRenderer())
        layer->setRenderer(checkAlloc(new ALineList(layer), kUlexiqueUnit, __LINE__));
    auto* list = dynamic_cast<ALineList*>(layer->getRenderer());
    if (!list)
        assertFailed(kUlexiqueUnit, __LINE__);
    // The list's own sheet: the reference picture set below must not reach other lists.
    AStyleSheet* shared = list->styleSheet();
    list->setStyleSheet(
        checkAlloc(shared ? new AStyleSheet(*shared) : new AStyleSheet, kUlexiqueUnit, __LINE__));
    ADisplayEnv* env = fList->getDisplayEnv();
    if (env && env->font) {
        list->styleSheet()->setFont(1, env->font->getSpec());
        // The rows' plain text is drawn in that style.
        list->fBaseStyle = 1;
    }
    list->fMinAscent = kRowAscent;
    list->fMinDescent = kRowDescent;
    fList->addDependent(this);
}

void Lexique::update(AComponent* source, AChangeSet& codes)
{
    AWindow::update(source, codes);
    // Once a word is taken the window is closing: a hit notice still pending is no pick.
    if (fPicked || !fList || source != fList || !hasChangeCode(codes, kHitChange))
        return;
    // A selection moved without a click on a row is no pick.
    ARenderer* list = listRenderer();
    if (!list || list->hitKind() == 0)
        return;
    // Run after the event: the answer may delete this window.
    ACommand* answer = doMenuCommand(kListCmd, nullptr);
    if (answer && answer != gNoChangeCommand && answer != gPassThroughCommand)
        AComponent::doCommand(answer);
}

void Lexique::installActions()
{
    AWindow::installActions();
    // Each window's own table only: a sub-list binds the same items in its own window, and
    // the routing by default would put its bindings in the active window's table too, where
    // the window that opened it holds them.
    AActionTable* own = getActionHandler();
    addAction(kFieldCmd, this, kField, own);
    addAction(kListCmd, this, kList, own);
    addAction(kCloseCmd, this, kClose, own);
    addAction(kPickCmd, this, kPick, own);
    if (hasItem(kSeek))
        addAction(kSeekCmd, this, kSeek, own);
}

int16_t Lexique::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kFieldCmd:
        return 2;
    case kCloseCmd:
    case kListCmd:
    case kPickCmd:
    case kSeekCmd:
        return 1;
    default:
        return AWindow::commandStatus(command, value);
    }
}

ACommand* Lexique::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kFieldCmd:
        return gPassThroughCommand;
    case kCloseCmd: {
        ACommand* closing = close();
        // The window that opened a sub-list gets the activation back, whatever window lies
        // above it: left inactive, it would close with its sub-list.
        if (fOwner && fOwner->isShown())
            fOwner->bringToFront();
        return closing;
    }
    case kSeekCmd:
        seekFieldText();
        return gNoChangeCommand;
    case kListCmd:
    case kPickCmd: {
        ARenderer* list = listRenderer();
        if (!list)
            assertFailed(kUlexiqueUnit, 245);
        const AString text = list->hitText();
        if (isCategoryRow(text.text())) {
            if (!fClient)
                assertFailed(kUlexiqueUnit, 248);
            if (!fClient->getContext())
                assertFailed(kUlexiqueUnit, 250);
            const int32_t first = categoryFirst(text.text());
            // A count the row lacks lists the whole base, as a count of 0 does.
            const int32_t count = categoryCount(text.text());
            openSubList(first, first + (count > 0 ? count : 0));
            // Taken: the focus moving to the sub-list is no second click on the row.
            takeHit(list);
            return gNoChangeCommand;
        }
        setWord(text.text());
        return validate();
    }
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

ACommand* Lexique::handleKeyEvent(AKeyEvent& event)
{
    if (event.fDown != 0 && event.fKey == VK_ESCAPE)
        return doMenuCommand(kCloseCmd, nullptr);
    return AWindow::handleKeyEvent(event);
}

void Lexique::setText(const AString& text)
{
    AWindow::setText(text);
    if (hasItem(kTitle))
        setItemText(kTitle, text.text());
}

void Lexique::setActive(bool active)
{
    AWindow::setActive(active);
    if (active)
        fWasActive = 1;
    else if (fWasActive && !fSubList)
        deleteSelf();
}

void Lexique::forgetDescendant(AComponent* descendant)
{
    if (descendant && descendant == fSubList) {
        fSubList = nullptr;
        if (!gApp || gApp->getActiveWindow() != this)
            deleteSelf();
    }
    AWindow::forgetDescendant(descendant);
}

void Lexique::deleteSelf()
{
    AComponent::doCommand(checkAlloc(initObject(new ADeleteComponentCmd(this)), kUlexiqueUnit, __LINE__));
}

ARenderer* Lexique::listRenderer() const
{
    ARendererLayer* layer = fList ? fList->getRendererLayer() : nullptr;
    return layer ? layer->getRenderer() : nullptr;
}

// ---- picking ----------------------------------------------------------------------------

void Lexique::setClient(LexiqueClient* client, int16_t value)
{
    fClient = client;
    fValue = value;
}

ACommand* Lexique::validate()
{
    if (fPicked)
        return gNoChangeCommand;
    fPicked = 1;
    if (fOwner) {
        fOwner->setWord(fWord.text());
        hide();
        return fOwner->validate();
    }
    if (!fClient)
        assertFailed(kUlexiqueUnit, 214);
    LexiqueContext* context = fClient->getContext();
    if (!context)
        assertFailed(kUlexiqueUnit, 216);
    AEditBox* main = context->fMainField;
    if (!main)
        assertFailed(kUlexiqueUnit, 218);
    AEditBox* second = context->fSecondField;
    const char* word = fWord.text();
    const char* colon = std::strchr(word, ':');
    if (second && colon) {
        main->setText(AString(word, static_cast<uint32_t>(colon - word)));
        main->postChange(kTextChange);
        second->setText(AString(colon + 1));
        second->postChange(kTextChange);
    } else {
        main->setText(fWord);
        main->postChange(kTextChange);
    }
    AComponent::doCommand(checkAlloc(initObject(new ExecSearchCmd(gApp, fClient, main->getId(), fValue)),
                                     kUlexiqueUnit, __LINE__));
    return close();
}

void Lexique::openSubList(int32_t first, int32_t end)
{
    if (!fClient)
        assertFailed(kUlexiqueUnit, 328);
    auto* list = dynamic_cast<ALineList*>(listRenderer());
    if (!list)
        assertFailed(kUlexiqueUnit, 331);
    auto* sub =
        checkAlloc(objectCast<Lexique>(loadComponent(this, fSubTemplate.text(), 0)), kUlexiqueUnit, __LINE__);
    fSubList = sub;
    sub->setOwner(this);
    sub->setClient(fClient, fValue);
    sub->setText(list->hitExtentText());
    sub->loadRange(first, end);
    // Just below the picked row, a little to the right of its left edge.
    const ARect row = list->selectionRegion().getBounds();
    const APoint inWindow = fList->localToWindow(APoint(row.left + kSubListRight, row.bottom + kSubListDown));
    const APoint origin = getGlobalTopLeft();
    sub->moveTo(APoint(origin.h + inWindow.h, origin.v + inWindow.v), false);
    sub->show();
}

void Lexique::loadRange(int32_t first, int32_t end)
{
    if (!fClient)
        assertFailed(kUlexiqueUnit, 351);
    LexiqueContext* context = fClient->getContext();
    if (!context)
        assertFailed(kUlexiqueUnit, 353);
    ARenderer* list = listRenderer();
    if (!list)
        assertFailed(kUlexiqueUnit, 356);
    if (!context->fAccessor) {
        list->setModelFromLineText("", nullptr);
        list->invalidate();
        return;
    }
    if (context->fBase < 0)
        assertFailed(kUlexiqueUnit, 360);
    // A range that ends before it starts lists the whole base, as an empty one does.
    const ARange range{first, end >= first ? end : first};
    fFirst = range.start;
    fEnd = range.end;
    list->setModelFromParser(
        checkAlloc(new ADocFieldFeeder(context->fAccessor, context->fBase, range), kUlexiqueUnit, __LINE__),
        nullptr);
    if (context->fPictureName.length() > 0 && list->styleSheet())
        list->styleSheet()->setBitmap(0, APictureSpec(context->fPictureName.text(), kPictureCells, 0));
    list->showLines(0, 0);
    list->invalidate();
}

int32_t Lexique::seekFieldText()
{
    ARenderer* list = listRenderer();
    LexiqueContext* context = fClient ? fClient->getContext() : nullptr;
    AClusterItem* field = hasItem(kSeekField) ? getItem(kSeekField) : nullptr;
    if (!field || !list || !context || !context->fAccessor)
        return -1;
    const AString typed = field->getText().toUpper();
    if (typed.length() == 0)
        return -1;
    ADocFieldFeeder rows(context->fAccessor, context->fBase, ARange{fFirst, fEnd});
    const int32_t count = rows.count();
    for (int32_t row = 0; row < count; ++row) {
        AString line;
        rows.rawLine(line, rows.recordOfRow(row), row, 0);
        // The row begins with the word it shows.
        const AString word = line.toUpper();
        if (std::strncmp(word.text(), typed.text(), static_cast<size_t>(typed.length())) == 0) {
            list->showLines(row, 0);
            list->invalidate();
            return row;
        }
    }
    return -1;
}

Lexique* Lexique::open(AComponent* parent, const char* templateName, LexiqueClient* client, int16_t value)
{
    auto* pane = objectCast<Lexique>(loadComponent(parent, templateName, 0));
    if (!pane)
        return nullptr;
    pane->setClient(client, value);
    pane->loadRange(0, 0);
    pane->show();
    return pane;
}
