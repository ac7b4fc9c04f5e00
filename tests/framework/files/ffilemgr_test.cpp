// The document-file protocol: New and Open through a chooser, openers and handlers, Save,
// Save As, Save a Copy and Revert through each window's menu handler, titles and the
// question before the last window of a modified document closes.
#include "fw_support.h"

#include "framework/files/ffilebox.h"
#include "framework/files/ffilemgr.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxframes.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/tempdir.h"

#include <string>
#include <vector>

using namespace fwtest;

namespace {

// A window with a native window of its own, whose title the tests read back.
class TDocWindow : public AWindow
{
    VQ_DECLARE_CLASS(TDocWindow)
public:
    TDocWindow() = default;
    // A top-level window: the tests' application has no frame to hold MDI children.
    explicit TDocWindow(AComponent* parent)
        : AWindow(parent, 0, AResizeRect(ARect(0, 0, 100, 60)), "", "", 0x11, 0, 0, 0, 0, 0)
    {
    }
    // The title as the native window shows it.
    std::string title()
    {
        char buffer[256] = {};
        GetWindowTextA(getFrameHandler()->getHandle(), buffer, sizeof buffer);
        return buffer;
    }
};
VQ_IMPLEMENT_CLASS(TDocWindow, AWindow, "TestDocWindow", 0)

// A text document: reads and writes its file, refusing to write when told to.
class TTextHandler : public AFileHandler
{
    VQ_DECLARE_CLASS(TTextHandler)
public:
    TTextHandler() = default;
    explicit TTextHandler(AComponent* parent) : AFileHandler(parent, 0) {}
    ACommand* readFile(const APath& path) override
    {
        reads.push_back(path.name().text());
        return gNoChangeCommand;
    }
    ACommand* writeFile(const APath& path) override
    {
        if (refuseWrites)
            return nullptr;
        writes.push_back(path.name().text());
        return gNoChangeCommand;
    }
    std::vector<std::string> reads;
    std::vector<std::string> writes;
    bool refuseWrites = false;
};
VQ_IMPLEMENT_CLASS(TTextHandler, AFileHandler, "TestTextHandler", 0)

// Takes the files of its extension; each document gets a window with a menu handler.
class TOpener : public AFileOpener
{
    VQ_DECLARE_CLASS(TOpener)
public:
    TOpener() = default;
    TOpener(AComponent* parent, int16_t id, std::string extension)
        : AFileOpener(parent, id), fExtension(std::move(extension))
    {
    }
    int16_t canOpen(const APath& path, int32_t) override
    {
        std::string name = path.name().text();
        return name.size() > fExtension.size() &&
               name.compare(name.size() - fExtension.size(), std::string::npos, fExtension) == 0;
    }
    AFileHandler* makeHandler() override
    {
        // Each component is initialised before the next one is made.
        auto* window = initObject(new TDocWindow(gApp));
        auto* handler = initObject(new TTextHandler(window));
        initObject(new AFileMenuHandler(window, 0, 11));
        windows.push_back(window);
        return handler;
    }
    std::string fExtension;
    std::vector<TDocWindow*> windows;
};
VQ_IMPLEMENT_CLASS(TOpener, AFileOpener, "TestOpener", 0)

ACommand* run(AComponent* target, int16_t code, int16_t picked)
{
    AActionEvent event(nullptr, 0, picked, 0, 0, 0, 0);
    return target->dispatchMenuCommand(code, &event);
}

int16_t status(AComponent* target, int16_t code, int16_t picked)
{
    AActionEvent event(nullptr, 0, picked, 0, 0, 0, 0);
    return target->dispatchCommandStatus(code, &event);
}

TTextHandler* handlerOf(TDocWindow* window)
{
    return objectCast<TTextHandler>(window->findDescendantOfClass(TTextHandler::staticClassInfo(), nullptr));
}

AFileMenuHandler* menuOf(TDocWindow* window)
{
    AListIterator it(window->behaviors());
    for (void* p = it.first(); it.isValid(); p = it.next())
        if (auto* m = objectCast<AFileMenuHandler>(static_cast<AObject*>(static_cast<AComponent*>(p))))
            return m;
    return nullptr;
}

class FileProtocol : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        vqtest::resetDisplayRecords();
        gLastFileFolder[0] = 0;
        app->setAppTitle(AString("Vastoria"));
        frame = initObject(new TDocWindow(app));
        chooser = initObject(new AFileChooser(frame, 11, 0));
        texts = initObject(new TOpener(app, 7, ".txt"));
        ASSERT_TRUE(VqWindowsPathOf(dir.path(), &folder));
        for (const char* name : {"a.txt", "b.txt", "c.doc"})
            dir.write(name, "content");
    }
    std::string file(const char* name) const { return folder + "\\" + name; }
    std::string lastBox() const
    {
        return vqtest::shownMessageBoxes().empty() ? "" : vqtest::shownMessageBoxes().back().text;
    }

    vqtest::TempDir dir;
    std::string folder;
    TDocWindow* frame = nullptr;
    AFileChooser* chooser = nullptr;
    TOpener* texts = nullptr;
};

TEST_F(FileProtocol, NewDocumentsAreNumberedAcrossOpeners)
{
    const int16_t before = gUntitledCount;
    TOpener* other = initObject(new TOpener(app, 8, ".doc"));
    AComponent::doCommand(run(frame, 16, 11));
    AComponent::doCommand(other->newFile());
    ASSERT_EQ(texts->windows.size(), 1u);
    ASSERT_EQ(other->windows.size(), 1u);
    EXPECT_EQ(texts->windows[0]->title(), "Sans Titre" + std::to_string(before + 1));
    EXPECT_EQ(other->windows[0]->title(), "Sans Titre" + std::to_string(before + 2))
        << "no blank before the number";
    EXPECT_EQ(handlerOf(texts->windows[0])->fUntitledNumber, before + 1);
    EXPECT_TRUE(handlerOf(texts->windows[0])->fPath.isEmpty());
    deleteObject(other);
}

TEST_F(FileProtocol, ChooserCommandsAnswerOnlyTheirOwnNumbers)
{
    EXPECT_EQ(status(frame, 15, 12), 1);
    EXPECT_EQ(status(frame, 16, 11), 1);
    EXPECT_EQ(status(frame, 15, 13), 0);
    EXPECT_EQ(run(frame, 15, 13), nullptr) << "Open with another number is not handled here";
    EXPECT_EQ(run(frame, 16, 12), nullptr);
}

TEST_F(FileProtocol, OpeningAFileThatIsHeldOffersAReadOnlyCopy)
{
    vqtest::answerNextFileDialog(file("a.txt"));
    AComponent::doCommand(run(frame, 15, 12));
    ASSERT_EQ(texts->windows.size(), 1u);
    TDocWindow* first = texts->windows[0];
    EXPECT_EQ(first->title(), "a.txt");
    EXPECT_EQ(handlerOf(first)->reads, (std::vector<std::string>{"a.txt"}));

    // No: nothing changes.
    std::string upper = folder;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    vqtest::answerNextFileDialog(upper + "\\a.txt"); // the same file, whatever the case
    vqtest::answerNextMessageBox(IDNO);
    EXPECT_EQ(run(frame, 15, 12), gNoChangeCommand);
    EXPECT_EQ(texts->windows.size(), 1u);
    EXPECT_EQ(lastBox(),
              "a.txt est d\xE9j\xE0 ouvert.\nSouhaitez-vous en ouvrir une copie en lecture seule ?");
    EXPECT_EQ(vqtest::shownMessageBoxes().back().caption, "Vastoria");
    EXPECT_EQ(vqtest::shownMessageBoxes().back().type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));

    // Yes: a second, read-only document.
    vqtest::answerNextFileDialog(file("a.txt"));
    vqtest::answerNextMessageBox(IDYES);
    AComponent::doCommand(run(frame, 15, 12));
    ASSERT_EQ(texts->windows.size(), 2u);
    TDocWindow* copy = texts->windows[1];
    EXPECT_EQ(copy->title(), "a.txt [Lecture seule]");
    TTextHandler* readOnly = handlerOf(copy);
    EXPECT_EQ(readOnly->fReadOnly, 1);

    // Save is disabled on the copy and, called all the same, behaves as Save As.
    readOnly->setModified(1);
    EXPECT_EQ(status(copy, 11, 0), 2);
    vqtest::answerNextFileDialog(file("b.txt"));
    AComponent::doCommand(run(copy, 11, 999));
    EXPECT_EQ(vqtest::shownFileDialogs().back().title, "Enregistrer sous");
    EXPECT_EQ(readOnly->writes, (std::vector<std::string>{"b.txt"}));
    EXPECT_EQ(copy->title(), "b.txt") << "no longer read-only";
    EXPECT_EQ(readOnly->fReadOnly, 0);
    EXPECT_EQ(readOnly->fModified, 0);
}

TEST_F(FileProtocol, WrongTypesAndMissingOpeners)
{
    // A designated opener that refuses the file: the message, even though none other is asked.
    AFileChooser* designated = initObject(new AFileChooser(frame, 41, 7));
    vqtest::answerNextFileDialog(file("c.doc"));
    EXPECT_EQ(run(frame, 15, 42), gNoChangeCommand);
    EXPECT_EQ(lastBox(), "c.doc n'est pas du type attendu");
    EXPECT_EQ(vqtest::shownMessageBoxes().back().type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    deleteObject(designated);

    // Without any opener: Open reports the type, New is a broken precondition.
    deleteObject(texts);
    texts = nullptr;
    vqtest::answerNextFileDialog(file("a.txt"));
    EXPECT_EQ(run(frame, 15, 12), gNoChangeCommand);
    EXPECT_EQ(lastBox(), "a.txt n'est pas du type attendu");
    EXPECT_EQ(assertionOf([&] { run(frame, 16, 11); }).substr(0, 9), "ffilemgr:");
    // A cancelled dialog does nothing.
    vqtest::cancelNextFileDialog();
    const size_t boxes = vqtest::shownMessageBoxes().size();
    EXPECT_EQ(run(frame, 15, 12), gNoChangeCommand);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes);
}

TEST_F(FileProtocol, SaveAsRefusesAFileThatAHandlerHolds)
{
    vqtest::answerNextFileDialog(file("a.txt"));
    AComponent::doCommand(run(frame, 15, 12));
    AComponent::doCommand(run(frame, 16, 11));
    TDocWindow* untitled = texts->windows[1];
    TTextHandler* handler = handlerOf(untitled);
    // Save on an untitled document asks for a file, suggesting its untitled name; a held
    // file gets the message and the dialog again; Cancel ends it without writing.
    vqtest::answerNextFileDialog(file("a.txt"));
    vqtest::answerNextMessageBox(IDOK);
    vqtest::cancelNextFileDialog();
    EXPECT_EQ(run(untitled, 11, 14), gNoChangeCommand);
    ASSERT_EQ(vqtest::shownFileDialogs().size(), 3u);
    EXPECT_EQ(vqtest::shownFileDialogs()[1].fileName,
              "Sans Titre" + std::to_string(handler->fUntitledNumber));
    EXPECT_EQ(vqtest::shownFileDialogs()[1].title, "Enregistrer sous");
    EXPECT_EQ(lastBox(), "a.txt est d\xE9j\xE0 ouvert");
    EXPECT_TRUE(handler->writes.empty());
    EXPECT_TRUE(handler->fPath.isEmpty());

    // A write that writes nothing leaves the document as it was.
    handler->refuseWrites = true;
    vqtest::answerNextFileDialog(file("new.txt"));
    EXPECT_EQ(run(untitled, 12, 15), gNoChangeCommand);
    EXPECT_TRUE(handler->fPath.isEmpty());
    handler->refuseWrites = false;

    // Save a Copy writes elsewhere and changes nothing of the document.
    vqtest::answerNextFileDialog(file("copy.txt"));
    AComponent::doCommand(run(untitled, 13, 16));
    EXPECT_EQ(vqtest::shownFileDialogs().back().title, "Enregistrer");
    EXPECT_EQ(handler->writes, (std::vector<std::string>{"copy.txt"}));
    EXPECT_TRUE(handler->fPath.isEmpty());
    EXPECT_EQ(handler->fUntitled, 1);
}

TEST_F(FileProtocol, RevertAndTheStatesOfTheCommands)
{
    vqtest::answerNextFileDialog(file("a.txt"));
    AComponent::doCommand(run(frame, 15, 12));
    TDocWindow* window = texts->windows[0];
    TTextHandler* handler = handlerOf(window);
    EXPECT_EQ(status(window, 11, 0), 2) << "nothing to save";
    EXPECT_EQ(status(window, 14, 0), 2) << "nothing to revert";
    EXPECT_EQ(status(window, 12, 0), 1);
    handler->setModified(1);
    EXPECT_EQ(status(window, 11, 0), 1);
    EXPECT_EQ(status(window, 14, 0), 1);
    vqtest::answerNextMessageBox(IDNO);
    EXPECT_EQ(run(window, 14, 0), gNoChangeCommand);
    EXPECT_EQ(lastBox(), "Revenir \xE0 la version pr\xE9"
                         "c\xE9"
                         "dente de a.txt ?");
    EXPECT_EQ(handler->fModified, 1);
    vqtest::answerNextMessageBox(IDYES);
    AComponent::doCommand(run(window, 14, 0));
    EXPECT_EQ(handler->fModified, 0);
    EXPECT_EQ(handler->reads, (std::vector<std::string>{"a.txt", "a.txt"}));
    EXPECT_EQ(window->title(), "a.txt");

    // Without a handler the commands are disabled.
    AFileMenuHandler* menu = menuOf(window);
    menu->setHandler(nullptr);
    EXPECT_EQ(status(window, 11, 0), 2);
    EXPECT_EQ(status(window, 14, 0), 2);
}

TEST_F(FileProtocol, OnlyTheLastWindowOfAModifiedDocumentAsks)
{
    AComponent::doCommand(run(frame, 16, 11));
    TDocWindow* first = texts->windows[0];
    TTextHandler* handler = handlerOf(first);
    // A second window showing the same document.
    auto* second = initObject(new TDocWindow(app));
    AFileMenuHandler* secondMenu = initObject(new AFileMenuHandler(second, 0, 11));
    secondMenu->setHandler(handler);
    handler->setModified(1);

    const size_t boxes = vqtest::shownMessageBoxes().size();
    EXPECT_EQ(menuOf(first)->canClose(1), 1);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes) << "another window still shows it";
    secondMenu->setHandler(nullptr);

    // Yes, then the save dialog cancelled: with Cancel allowed the window stays.
    vqtest::answerNextMessageBox(IDYES);
    vqtest::cancelNextFileDialog();
    EXPECT_EQ(menuOf(first)->canClose(1), 0);
    const std::string question =
        "Enregistrer Sans Titre" + std::to_string(handler->fUntitledNumber) + "  avant de fermer ?";
    EXPECT_EQ(lastBox(), question);
    EXPECT_EQ(vqtest::shownMessageBoxes().back().type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    // Without Cancel, the question comes again until the document is saved or dropped.
    vqtest::answerNextMessageBox(IDYES);
    vqtest::cancelNextFileDialog();
    vqtest::answerNextMessageBox(IDYES);
    vqtest::answerNextFileDialog(file("saved.txt"));
    EXPECT_EQ(menuOf(first)->canClose(0), 1);
    EXPECT_EQ(handler->writes, (std::vector<std::string>{"saved.txt"}));
    EXPECT_EQ(vqtest::shownMessageBoxes().back().type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    // Not modified: no question.
    const size_t after = vqtest::shownMessageBoxes().size();
    EXPECT_EQ(menuOf(first)->canClose(1), 1);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), after);
    deleteObject(second);
}

TEST_F(FileProtocol, AHandlerThatGoesIsForgottenByItsMenuHandlers)
{
    AComponent::doCommand(run(frame, 16, 11));
    TDocWindow* window = texts->windows[0];
    AFileMenuHandler* menu = menuOf(window);
    ASSERT_NE(menu->fHandler, nullptr);
    deleteObject(menu->fHandler);
    app->processPending();
    EXPECT_EQ(menu->fHandler, nullptr);
    EXPECT_EQ(status(window, 12, 0), 2);
}

} // namespace
