#include "framework/files/ffilemgr.h"

#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/files/ffilebox.h"
#include "framework/files/fresourc.h"
#include "framework/windows/fwindow.h"

#include <string>

namespace {

const char* const kFfilemgrUnit = "ffilemgr";

// Entries of string list 129.
enum : int32_t {
    kUntitled = 0,
    kWrongType = 4,
    kAlreadyOpen = 5,
    kOpenCopy = 6,
    kSaveAsTitle = 7,
    kSaveCopyTitle = 8,
    kRevertQuestion = 9,
    kReadOnlyTitle = 10,
    kCloseQuestion = 11,
};

void checkFileManager(bool ok, int32_t line)
{
    if (!ok)
        assertFailed(kFfilemgrUnit, line);
}

AString text(int32_t index)
{
    AString s;
    getResourceString(s, 129, index);
    return s;
}

// The entry with the name in place of its "%s" (the name is not read as a format).
AString withName(int32_t index, const AString& name)
{
    std::string entry = text(index).text();
    size_t at = entry.find("%s");
    if (at != std::string::npos)
        entry.replace(at, 2, name.text());
    return AString(entry.c_str());
}

int32_t ask(AComponent* component, const AString& message, int32_t type)
{
    AString caption = gApp ? gApp->getAppTitle() : AString();
    return component->messageBox(message.text(), caption.text(), type, 0);
}

// The number of the command an action event picked.
int16_t pickedCommand(AActionEvent* event)
{
    return event ? static_cast<int16_t>(event->fFirst + event->fIndex) : 0;
}

} // namespace

int16_t gUntitledCount = 0;
AFileOpener* gFirstOpener = nullptr;
AFileHandler* gFirstHandler = nullptr;

// Registered in this order: chooser, opener, menu handler, handler.
VQ_IMPLEMENT_CLASS(AFileChooser, ABehavior, "AFileChooser", 320)
VQ_IMPLEMENT_CLASS(AFileOpener, AComponent, "AFileOpener", 321)
VQ_IMPLEMENT_CLASS(AFileMenuHandler, ABehavior, "AFileMenuHandler", 323)
VQ_IMPLEMENT_CLASS(AFileHandler, AComponent, "AFileHandler", 322)

// ---- Chooser --------------------------------------------------------------------------

AFileChooser::AFileChooser() : AFileChooser(nullptr, 11, 0) {}

AFileChooser::AFileChooser(AComponent* owner, int16_t commandBase, int16_t openerId)
    : ABehavior(owner, 0), fCommandBase(commandBase), fOpenerId(openerId)
{
}

void AFileChooser::installActions()
{
    AComponent::installActions();
    AComponent* owner = getParent();
    owner->addAction(16, owner, fCommandBase, nullptr);
    owner->addAction(15, owner, static_cast<int16_t>(fCommandBase + 1), nullptr);
}

ACommand* AFileChooser::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == 15 || command == 16) {
        const int16_t picked = pickedCommand(value);
        if (command == 15 && picked == fCommandBase + 1)
            return doOpen();
        if (command == 16 && picked == fCommandBase)
            return doNew();
        return nullptr;
    }
    return ABehavior::doMenuCommand(command, value);
}

int16_t AFileChooser::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == 15 || command == 16) {
        const int16_t picked = pickedCommand(value);
        if (command == 15 && picked == fCommandBase + 1)
            return isOpenEnabled() ? 1 : 2;
        if (command == 16 && picked == fCommandBase)
            return isNewEnabled() ? 1 : 2;
        return 0;
    }
    return ABehavior::commandStatus(command, value);
}

ACommand* AFileChooser::doOpen()
{
    AFileOpener* designated = nullptr;
    if (fOpenerId) {
        designated = AFileOpener::findOpenerById(fOpenerId);
        checkFileManager(designated != nullptr, __LINE__);
    }
    APath path = chooseFile(designated);
    if (path.isEmpty())
        return gNoChangeCommand;
    AFileOpener* opener =
        designated ? (designated->canOpen(path, 0) ? designated : nullptr) : AFileOpener::findOpenerFor(path);
    if (!opener) {
        reportWrongType(path);
        return gNoChangeCommand;
    }
    return opener->openFile(path);
}

int16_t AFileChooser::isOpenEnabled()
{
    return 1;
}

ACommand* AFileChooser::doNew()
{
    AFileOpener* opener = AFileOpener::findOpenerById(fOpenerId);
    checkFileManager(opener != nullptr, __LINE__);
    return opener->newFile();
}

int16_t AFileChooser::isNewEnabled()
{
    return 1;
}

APath AFileChooser::chooseFile(AFileOpener*)
{
    AOpenFileBox box(getFilter(), 0, nullptr, nullptr);
    return box.isConfirmed() ? box.getPath() : APath();
}

AFileFilter AFileChooser::getFilter()
{
    return AFileFilter(AString("*.*"), AResourceName(int16_t{129}), 3);
}

void AFileChooser::reportWrongType(const APath& path)
{
    ask(this, withName(kWrongType, path.name()), MB_OK | MB_ICONINFORMATION);
}

// ---- Openers --------------------------------------------------------------------------

AFileOpener::AFileOpener() : AFileOpener(nullptr, 0) {}

AFileOpener::AFileOpener(AComponent* parent, int16_t id) : AComponent(parent, id) {}

void AFileOpener::attachToParent()
{
    AComponent::attachToParent();
    AFileOpener** tail = &gFirstOpener;
    while (*tail)
        tail = &(*tail)->fNextOpener;
    *tail = this;
}

void AFileOpener::detachFromParent()
{
    AFileOpener** link = &gFirstOpener;
    while (*link && *link != this)
        link = &(*link)->fNextOpener;
    checkFileManager(*link == this, __LINE__);
    *link = fNextOpener;
    fNextOpener = nullptr;
    AComponent::detachFromParent();
}

int16_t AFileOpener::canOpen(const APath&, int32_t)
{
    return 0;
}

AFileHandler* AFileOpener::makeHandler()
{
    return nullptr;
}

AFileHandler* AFileOpener::makeHandlerFor(const APath&)
{
    return makeHandler();
}

AFileHandler* AFileOpener::confirmOpenCopy(const APath& path, AFileHandler*)
{
    if (ask(this, withName(kOpenCopy, path.name()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return nullptr;
    AFileHandler* copy = makeHandlerFor(path);
    checkFileManager(copy != nullptr, __LINE__);
    copy->fReadOnly = 1;
    return copy;
}

ACommand* AFileOpener::openFile(const APath& path)
{
    if (AFileHandler* holder = AFileHandler::findByPath(path)) {
        AFileHandler* copy = confirmOpenCopy(path, holder);
        return copy ? copy->openPath(path) : gNoChangeCommand;
    }
    AFileHandler* handler = makeHandlerFor(path);
    checkFileManager(handler != nullptr, __LINE__);
    return handler->openPath(path);
}

ACommand* AFileOpener::newFile()
{
    AFileHandler* handler = makeHandler();
    checkFileManager(handler != nullptr, __LINE__);
    ++gUntitledCount;
    return handler->newDocument(gUntitledCount);
}

AFileOpener* AFileOpener::findOpenerById(int16_t id)
{
    if (id == 0)
        return gFirstOpener;
    for (AFileOpener* o = gFirstOpener; o; o = o->fNextOpener)
        if (o->getId() == id)
            return o;
    return nullptr;
}

AFileOpener* AFileOpener::findOpenerFor(const APath& path)
{
    for (AFileOpener* o = gFirstOpener; o; o = o->fNextOpener)
        if (o->canOpen(path, 0))
            return o;
    return nullptr;
}

// ---- Handlers -------------------------------------------------------------------------

AFileHandler::AFileHandler() : AFileHandler(nullptr, 0) {}

AFileHandler::AFileHandler(AComponent* parent, int16_t id) : AComponent(parent, id)
{
    link();
}

void AFileHandler::link()
{
    fNextHandler = gFirstHandler;
    gFirstHandler = this;
}

AFileHandler::~AFileHandler()
{
    AFileHandler** link = &gFirstHandler;
    while (*link && *link != this)
        link = &(*link)->fNextHandler;
    checkFileManager(*link == this, __LINE__);
    *link = fNextHandler;
}

ACommand* AFileHandler::readFile(const APath&)
{
    return gNoChangeCommand;
}

ACommand* AFileHandler::writeFile(const APath&)
{
    return gNoChangeCommand;
}

AString AFileHandler::makeUntitledName(int16_t number)
{
    return text(kUntitled) + AString(static_cast<long>(number), "%d");
}

AString AFileHandler::makeTitle(const APath& path)
{
    return fReadOnly ? withName(kReadOnlyTitle, path.name()) : path.name();
}

AString AFileHandler::makeCloseQuestion(const AString&)
{
    return withName(kCloseQuestion, getDisplayName());
}

int16_t AFileHandler::confirmSave(const AString& question, int16_t allowCancel)
{
    const int32_t type = (allowCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION;
    for (;;) {
        switch (ask(this, question, static_cast<int32_t>(type))) {
        case IDYES:
            doCommand(save());
            if (!fPath.isEmpty() && !fModified)
                return 1;
            if (allowCancel)
                return 0;
            break; // without Cancel the question comes again
        case IDNO:
            return 1;
        default:
            return allowCancel ? 0 : 1;
        }
    }
}

APath AFileHandler::chooseSaveFile(int16_t saveAsFlag)
{
    APath initial = fPath.isEmpty() ? APath(getDisplayName().text()) : fPath;
    AString title = text(saveAsFlag ? kSaveAsTitle : kSaveCopyTitle);
    ASaveFileBox box(initial, getFilter(), title.text());
    return box.isConfirmed() ? box.getPath() : APath();
}

AFileFilter AFileHandler::getFilter()
{
    return AFileFilter(AString("*.*"), AResourceName(int16_t{129}), 3);
}

int16_t AFileHandler::canSaveAs()
{
    return 1;
}

ACommand* AFileHandler::openPath(const APath& path)
{
    setModified(0);
    ACommand* command = readFile(path);
    fPath = path;
    fUntitled = 0;
    updateTitles(fPath);
    return command;
}

ACommand* AFileHandler::newDocument(int16_t number)
{
    fUntitled = 1;
    fUntitledNumber = number;
    updateUntitledTitles(number);
    return gNoChangeCommand;
}

ACommand* AFileHandler::save()
{
    if (fReadOnly || fPath.isEmpty())
        return saveAs();
    ACommand* command = writeFile(fPath);
    if (!command)
        return gNoChangeCommand;
    setModified(0);
    fUntitled = 0;
    return command;
}

ACommand* AFileHandler::saveAs()
{
    APath chosen;
    for (;;) {
        chosen = chooseSaveFile(1);
        if (chosen.isEmpty())
            return gNoChangeCommand;
        if (!findByPath(chosen))
            break;
        ask(this, withName(kAlreadyOpen, chosen.name()), MB_OK | MB_ICONINFORMATION);
    }
    const int16_t readOnly = fReadOnly;
    fReadOnly = 0;
    ACommand* command = writeFile(chosen);
    if (!command) {
        fReadOnly = readOnly;
        return gNoChangeCommand;
    }
    fPath = chosen;
    fUntitled = 0;
    setModified(0);
    updateTitles(fPath);
    return command;
}

ACommand* AFileHandler::saveCopy()
{
    APath chosen = chooseSaveFile(0);
    if (chosen.isEmpty())
        return gNoChangeCommand;
    ACommand* command = writeFile(chosen);
    return command ? command : gNoChangeCommand;
}

ACommand* AFileHandler::revert()
{
    if (ask(this, withName(kRevertQuestion, fPath.name()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return gNoChangeCommand;
    setModified(0);
    return readFile(fPath);
}

void AFileHandler::setModified(int16_t modified)
{
    modified = modified ? 1 : 0;
    if (fModified == modified)
        return;
    fModified = modified;
    // The windows that show the document ask their command states again.
    if (AComponent* parent = getParent())
        parent->postChange(0);
    for (Pix p = fMenuHandlers.first(); p; fMenuHandlers.next(p))
        if (auto* menu = AComponent::fromMapKey(fMenuHandlers.key(p)))
            if (AComponent* owner = menu->getParent())
                owner->postChange(0);
}

AString AFileHandler::getDisplayName()
{
    return fPath.isEmpty() ? makeUntitledName(fUntitledNumber) : makeTitle(fPath);
}

int16_t AFileHandler::confirmClose(AFileMenuHandler* asking, int16_t allowCancel)
{
    if (!fModified)
        return 1;
    for (Pix p = fMenuHandlers.first(); p; fMenuHandlers.next(p)) {
        auto* menu = static_cast<AFileMenuHandler*>(AComponent::fromMapKey(fMenuHandlers.key(p)));
        if (menu && menu != asking && menu->getWindowChecked())
            return 1; // another window still shows the document
    }
    AWindow* window = asking->getWindowChecked();
    checkFileManager(window != nullptr, __LINE__);
    window->bringToFront();
    return confirmSave(makeCloseQuestion(window->getText()), allowCancel);
}

void AFileHandler::addMenuHandler(AFileMenuHandler* handler)
{
    checkFileManager(handler != nullptr, __LINE__);
    fMenuHandlers[handler->mapKey()] = nullptr;
}

void AFileHandler::removeMenuHandler(AFileMenuHandler* handler)
{
    checkFileManager(handler != nullptr, __LINE__);
    fMenuHandlers.remove(handler->mapKey());
}

void AFileHandler::updateTitles(const APath& path)
{
    for (Pix p = fMenuHandlers.first(); p; fMenuHandlers.next(p)) {
        AComponent* c = AComponent::fromMapKey(fMenuHandlers.key(p));
        auto* menu = checkAlloc(objectCast<AFileMenuHandler>(c), kFfilemgrUnit, __LINE__);
        if (menu->getWindowChecked())
            menu->setTitle(menu->makeTitle(path));
    }
}

void AFileHandler::updateUntitledTitles(int16_t number)
{
    for (Pix p = fMenuHandlers.first(); p; fMenuHandlers.next(p)) {
        AComponent* c = AComponent::fromMapKey(fMenuHandlers.key(p));
        auto* menu = checkAlloc(objectCast<AFileMenuHandler>(c), kFfilemgrUnit, __LINE__);
        if (menu->getWindowChecked())
            menu->setTitle(menu->makeUntitledTitle(number));
    }
}

AFileHandler* AFileHandler::findByPath(const APath& path)
{
    for (AFileHandler* h = gFirstHandler; h; h = h->fNextHandler)
        if (h->fPath == path)
            return h;
    return nullptr;
}

// ---- Menu handlers --------------------------------------------------------------------

AFileMenuHandler::AFileMenuHandler() : AFileMenuHandler(nullptr, 0, 11) {}

AFileMenuHandler::AFileMenuHandler(AComponent* owner, int16_t handlerId, int16_t commandBase)
    : ABehavior(owner, 0), fCommandBase(commandBase), fHandlerId(handlerId)
{
}

void AFileMenuHandler::attachItems()
{
    AComponent::attachItems();
    findHandler(fHandlerId);
}

void AFileMenuHandler::detachFromParent()
{
    setHandler(nullptr);
    ABehavior::detachFromParent();
}

void AFileMenuHandler::installActions()
{
    AComponent::installActions();
    bindActions(fCommandBase);
}

void AFileMenuHandler::bindActions(int16_t commandBase)
{
    AComponent* owner = getParent();
    for (int16_t i = 0; i < 4; ++i)
        owner->addAction(static_cast<int16_t>(11 + i), owner, static_cast<int16_t>(commandBase + 3 + i),
                         nullptr);
}

ACommand* AFileMenuHandler::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command >= 11 && command <= 14) {
        checkFileManager(fHandler != nullptr, __LINE__);
        switch (command) {
        case 11:
            return fHandler->save();
        case 12:
            return fHandler->saveAs();
        case 13:
            return fHandler->saveCopy();
        default:
            return fHandler->revert();
        }
    }
    return ABehavior::doMenuCommand(command, value);
}

int16_t AFileMenuHandler::commandStatus(int16_t command, AActionEvent* value)
{
    if (command >= 11 && command <= 14) {
        int16_t answer = 0;
        if (fHandler)
            answer = command == 11   ? fHandler->canSave()
                     : command == 14 ? fHandler->canRevert()
                                     : fHandler->canSaveAs();
        return answer ? 1 : 2;
    }
    return ABehavior::commandStatus(command, value);
}

void AFileMenuHandler::update(AComponent* source, AChangeSet& codes)
{
    AComponent::update(source, codes);
    if (source == fHandler && fHandler && hasChangeCode(codes, 9)) {
        fHandler = nullptr;
        getParent()->postChange(0);
    }
}

void AFileMenuHandler::setTitle(const AString& title)
{
    AWindow* window = getWindowChecked();
    checkFileManager(window != nullptr, __LINE__);
    window->setText(title);
    window->show();
}

AString AFileMenuHandler::makeTitle(const APath& path)
{
    checkFileManager(fHandler != nullptr, __LINE__);
    return fHandler->makeTitle(path);
}

AString AFileMenuHandler::makeUntitledTitle(int16_t number)
{
    checkFileManager(fHandler != nullptr, __LINE__);
    return fHandler->makeUntitledName(number);
}

void AFileMenuHandler::findHandler(int16_t id)
{
    AFileHandler* found = nullptr;
    if (id == 0) {
        for (AComponent* c = getParent(); c && c != gApp; c = c->getParent()) {
            if ((found = objectCast<AFileHandler>(c)))
                break;
            if ((found = objectCast<AFileHandler>(
                     c->findDescendantOfClass(AFileHandler::staticClassInfo(), nullptr))))
                break;
        }
    } else {
        checkFileManager(gApp != nullptr, __LINE__);
        AComponent* named = gApp->findChildById(id, false);
        checkFileManager(named != nullptr, __LINE__);
        found = objectCast<AFileHandler>(named);
        if (!found)
            found = checkAlloc(objectCast<AFileHandler>(
                                   named->findDescendantOfClass(AFileHandler::staticClassInfo(), nullptr)),
                               kFfilemgrUnit, __LINE__);
    }
    setHandler(found);
}

void AFileMenuHandler::setHandler(AFileHandler* handler)
{
    if (fHandler)
        fHandler->removeMenuHandler(this);
    fHandler = handler;
    if (handler) {
        handler->addDependent(this);
        handler->addMenuHandler(this);
    }
}

int16_t AFileMenuHandler::canClose(int16_t allowCancel)
{
    return fHandler ? fHandler->confirmClose(this, allowCancel) : 1;
}
