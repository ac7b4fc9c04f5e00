// The document-file protocol: a chooser turns the New and Open commands of its owner into
// calls on a file opener (one kind of document), the opener makes the file handler that
// holds a document's file, and a menu handler on each window that shows the document turns
// Save, Save As, Save a Copy and Revert into calls on that handler, keeps the window's
// title and answers whether the window may close. Applications derive openers (canOpen,
// makeHandler) and handlers (readFile, writeFile).
#pragma once

#include "base/containers/clongdic.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "framework/components/fcompo.h"

class AFileFilter;
class AFileHandler;
class AFileOpener;
class AFileMenuHandler;

class AFileChooser : public ABehavior
{
    VQ_DECLARE_CLASS(AFileChooser)
public:
    AFileChooser();
    AFileChooser(AComponent* owner, int16_t commandBase, int16_t openerId);

    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    virtual ACommand* doOpen();
    virtual int16_t isOpenEnabled();
    virtual ACommand* doNew();
    virtual int16_t isNewEnabled();
    virtual APath chooseFile(AFileOpener* designated);
    virtual AFileFilter getFilter();
    virtual void reportWrongType(const APath& path);

    int16_t fCommandBase;
    int16_t fOpenerId;
};

class AFileOpener : public AComponent
{
    VQ_DECLARE_CLASS(AFileOpener)
public:
    AFileOpener();
    AFileOpener(AComponent* parent, int16_t id);

    void attachToParent() override;
    void detachFromParent() override;

    virtual int16_t canOpen(const APath& path, int32_t reserved);
    virtual AFileHandler* makeHandler();
    virtual AFileHandler* makeHandlerFor(const APath& path);
    virtual AFileHandler* confirmOpenCopy(const APath& path, AFileHandler* holder);
    virtual ACommand* openFile(const APath& path);
    virtual ACommand* newFile();

    static AFileOpener* findOpenerById(int16_t id);
    static AFileOpener* findOpenerFor(const APath& path);

    AFileOpener* fNextOpener = nullptr;
};

class AFileHandler : public AComponent
{
    VQ_DECLARE_CLASS(AFileHandler)
public:
    AFileHandler();
    AFileHandler(AComponent* parent, int16_t id);
    ~AFileHandler() override;

    virtual ACommand* readFile(const APath& path);
    // Null: nothing was written.
    virtual ACommand* writeFile(const APath& path);
    virtual AString makeUntitledName(int16_t number);
    virtual AString makeTitle(const APath& path);
    virtual AString makeCloseQuestion(const AString& windowTitle);
    // 1: the document may close, 0: it may not.
    virtual int16_t confirmSave(const AString& question, int16_t allowCancel);
    virtual APath chooseSaveFile(int16_t saveAs);
    virtual AFileFilter getFilter();
    virtual int16_t canSaveAs();

    ACommand* openPath(const APath& path);
    ACommand* newDocument(int16_t number);
    ACommand* save();
    ACommand* saveAs();
    ACommand* saveCopy();
    ACommand* revert();
    void setModified(int16_t modified);
    int16_t isModified() const { return fModified; }
    int16_t canSave() const { return fModified && !fReadOnly; }
    int16_t canRevert() const { return fModified && !fPath.isEmpty(); }
    AString getDisplayName();
    APath getPath() const { return fPath; }
    int16_t confirmClose(AFileMenuHandler* asking, int16_t allowCancel);
    void addMenuHandler(AFileMenuHandler* handler);
    void removeMenuHandler(AFileMenuHandler* handler);
    void updateTitles(const APath& path);
    void updateUntitledTitles(int16_t number);

    static AFileHandler* findByPath(const APath& path);

    ALongMap fMenuHandlers; // keyed by the menu handlers' map keys
    APath fPath;
    AFileHandler* fNextHandler = nullptr;
    int16_t fModified = 0;
    int16_t fUntitled = 1;
    int16_t fReadOnly = 0;
    int16_t fUntitledNumber = 0;

private:
    void link();
};

class AFileMenuHandler : public ABehavior
{
    VQ_DECLARE_CLASS(AFileMenuHandler)
public:
    AFileMenuHandler();
    AFileMenuHandler(AComponent* owner, int16_t handlerId, int16_t commandBase);

    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;

    virtual void setTitle(const AString& text);
    virtual AString makeTitle(const APath& path);
    virtual AString makeUntitledTitle(int16_t number);

    void findHandler(int16_t id);
    void setHandler(AFileHandler* handler);
    // What the window's close check asks: 1 when it may close.
    int16_t canClose(int16_t allowCancel);

    int16_t fCommandBase;
    int16_t fHandlerId;
    AFileHandler* fHandler = nullptr;

private:
    // Save, Save as, Save a copy and Revert go to the four commands from base + 3 on the owner.
    void bindActions(int16_t commandBase);
};

// Documents made by New so far, by all openers together.
extern int16_t gUntitledCount;
extern AFileOpener* gFirstOpener;
extern AFileHandler* gFirstHandler;
