// The country chooser on the sample: its page is written into the temporary folder with
// the map's data file beside it; a country notification from its own page sets the result
// and closes it, anything else changes nothing; "Annuler" leaves the result; every way out
// removes the files, and the frame's chooser deletes the dialog once the wait ends.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/data/appdataVQ.h"
#include "app/frame/frame1_windows.h"
#include "app/install/installsettings.h"
#include "base/bstream.h"
#include "browser/jqMozillaEvents.h"
#include "browser/jqMozillaView.h"
#include "document/jqdocbase.h"
#include "framework/fcommand.h"
#include "framework/fresourc.h"
#include "panes/country/PXRPays.h"
#include "panes/panes_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

class CountryChooser : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        push(1, 9, 2, false, 0);
        // The map's folder beside the rooms' base file, as the base ships it.
        APath baseFile;
        app->getDataManager()->getDataSet(8)->getBaseFileSpec(baseFile, 0, 0);
        const APath folder(baseFile.parent(0, nullptr), "PXR");
        folder.makeDirectory();
        for (const char* name : {"pxr.swf", "pxr.xml"}) {
            std::string file;
            ASSERT_TRUE(VqLinuxPathOf(APath(folder, name).text(), &file));
            std::ofstream(file, std::ios::binary) << "<pays/>";
        }
    }
    PXRPaysDlg* open()
    {
        auto* dialog = objectCast<PXRPaysDlg>(loadComponent(frame(), "PXRPays", 0));
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        dialog->setDeleteOnClose(false);
        dialog->setResultText(&result);
        dialog->loadPage();
        dialog->show();
        drain();
        app->fModalResult = 0;
        return dialog;
    }
    // A notification of the page, as the view hands it to its listeners.
    int16_t notify(PXRPaysDlg* dialog, const char* data, AMozillaView* sender, const char* origin)
    {
        AMozillaObserveEvent event;
        event.fTopic = "JQTOPIC";
        event.fData = data;
        event.fSender = sender;
        event.fOrigin = origin;
        const int16_t handled = dialog->fListener->handleEvent(dialog->fView, &event);
        // The notification's command runs as the next event.
        drain();
        return handled;
    }
    static bool exists(const AString& path) { return path.length() > 0 && APath(path.text()).exists(); }
    APath tempFile(const char* name) { return APath(gInstallSettings->getTempFolder(), name); }

    AString result;
};

TEST_F(CountryChooser, PageAndDataFileAreWrittenThenRemovedOnChoice)
{
    PXRPaysDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    const AString page = dialog->fPagePath;
    ASSERT_TRUE(exists(page)) << page.text();
    EXPECT_TRUE(tempFile("pxr.xml").exists());
    EXPECT_NE(std::string(dialog->fSwfPath.text()).find("PXR"), std::string::npos);

    EXPECT_EQ(notify(dialog, "jq:pxr?pays=250:var?Europe", dialog->fView, "file://"), 1);
    EXPECT_STREQ(result.text(), "250");
    EXPECT_STREQ(frame()->getAppState()->getUserText(1176).text(), "Europe");
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(exists(page));
    EXPECT_FALSE(tempFile("pxr.xml").exists());
    EXPECT_EQ(dialog->fPagePath.length(), 0u);
    // Closed: the hidden view's notifications are not taken.
    result = "";
    EXPECT_EQ(notify(dialog, "jq:pxr?pays=12", dialog->fView, "file://"), 0);
    EXPECT_STREQ(result.text(), "");
    deleteObject(dialog);
}

TEST_F(CountryChooser, NotificationsTable)
{
    // Link texts as the map's page sends them: a form word, then the kind and its target.
    const struct
    {
        const char* data;
        const char* result; // the caller's string afterwards
        bool closes;
    } cases[] = {
        {"jq:pxr?pays=250", "250", true},
        {"jq:pxr?pays=076", "76", true},
        {"jq:pxr?pays=FR", "0", true},
        // "md" is a media link, not a country.
        {"jq:md?m=250", "", false},
        {"jq:web?w=250", "", false},
        {"jq:pxr", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        result = "";
        PXRPaysDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(notify(dialog, c.data, dialog->fView, "file://"), 1);
        EXPECT_STREQ(result.text(), c.result);
        EXPECT_EQ(app->fModalResult, c.closes ? 2 : 0);
        EXPECT_EQ(exists(dialog->fPagePath), !c.closes);
        dialog->doMenuCommand(PXRPaysDlg::kCancelButton, nullptr);
        deleteObject(dialog);
    }
}

TEST_F(CountryChooser, OnlyItsOwnPageInItsOwnViewIsHeard)
{
    PXRPaysDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    int stranger = 0;
    auto* other = reinterpret_cast<AMozillaView*>(&stranger);
    const struct
    {
        AMozillaView* sender;
        const char* origin;
    } strangers[] = {{nullptr, "file://"},
                     {other, "file://"},
                     {dialog->fView, "http://www.example.org:80"},
                     {dialog->fView, ""}};
    for (const auto& s : strangers) {
        EXPECT_EQ(notify(dialog, "jq:pxr?pays=250", s.sender, s.origin), 0) << s.origin;
        EXPECT_STREQ(result.text(), "");
        EXPECT_EQ(app->fModalResult, 0);
    }
    AMozillaEvent title("UpdateTitle");
    EXPECT_EQ(dialog->fListener->handleEvent(dialog->fView, &title), 1);
    AMozillaEvent other2("Loaded");
    EXPECT_EQ(dialog->fListener->handleEvent(dialog->fView, &other2), 0);
    EXPECT_EQ(app->fModalResult, 0);

    // "Annuler": the result stays, the files go, the wait ends.
    const AString page = dialog->fPagePath;
    EXPECT_EQ(dialog->commandStatus(PXRPaysDlg::kCancelButton, nullptr), 1);
    dialog->doMenuCommand(PXRPaysDlg::kCancelButton, nullptr);
    EXPECT_STREQ(result.text(), "");
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_FALSE(exists(page));
    EXPECT_FALSE(tempFile("pxr.xml").exists());
    // A second removal finds nothing and is no error.
    dialog->removePageFiles();
    deleteObject(dialog);
}

// The close command hides the dialog, removes its files and ends the wait; it answers
// the window's delete when the window goes on close, and no change when the caller
// deletes it.
TEST_F(CountryChooser, CloseCommandAnswersTheDeleteOnlyWhenTheWindowGoesOnClose)
{
    for (bool deleteOnClose : {false, true}) {
        SCOPED_TRACE(deleteOnClose);
        PXRPaysDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        dialog->setDeleteOnClose(deleteOnClose);
        const AString page = dialog->fPagePath;
        ASSERT_TRUE(exists(page));
        ACommand* command = dialog->closeCommand();
        EXPECT_FALSE(dialog->isShown());
        EXPECT_FALSE(exists(page));
        EXPECT_EQ(app->fModalResult, 2);
        if (!deleteOnClose) {
            EXPECT_EQ(command, gNoChangeCommand);
            deleteObject(dialog);
            continue;
        }
        ASSERT_NE(objectCast<ADeleteComponentCmd>(command), nullptr);
        AComponent* parent = frame();
        app->doCommand(command);
        drain();
        bool found = false;
        AComponentListIterator it(parent->children());
        for (AComponent* c = it.first(); it.isValid(); c = it.next())
            found = found || c == dialog;
        EXPECT_FALSE(found) << "the delete command took the dialog away";
    }
}

// Presses "Annuler" of the chooser the frame shows, from inside its wait; ends the wait
// itself when no chooser is there, so that the test fails rather than hangs.
class PressCancel : public ACommand
{
public:
    explicit PressCancel(Frame1* frame) : ACommand(frame, 0, 1), fFrame(frame) {}
    void doIt() override
    {
        AComponentListIterator it(fFrame->children());
        for (AComponent* c = it.first(); it.isValid(); c = it.next())
            if (auto* dialog = objectCast<PXRPaysDlg>(c)) {
                sListener = dialog->fListener;
                ARefCounted::addRef(sListener);
                sPage = dialog->fPagePath;
                dialog->doMenuCommand(PXRPaysDlg::kCancelButton, nullptr);
                return;
            }
        gApp->fModalResult = 1;
    }
    Frame1* fFrame;
    static PXRPaysListener* sListener;
    static AString sPage;
};
PXRPaysListener* PressCancel::sListener = nullptr;
AString PressCancel::sPage;

TEST_F(CountryChooser, FrameDeletesTheDialogOnceTheWaitEnds)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        PressCancel::sListener = nullptr;
        app->perform(initObject(new PressCancel(frame())));
        result = "";
        frame()->showPxrCountry(result);
        ASSERT_NE(PressCancel::sListener, nullptr) << "the chooser was shown";
        EXPECT_STREQ(result.text(), "");
        EXPECT_EQ(PressCancel::sListener->fDialog, nullptr) << "the dialog is gone";
        EXPECT_FALSE(exists(PressCancel::sPage));
        ARefCounted::release(PressCancel::sListener);
    }
}

} // namespace
