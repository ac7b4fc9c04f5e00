// The preferences window in the application started on the sample, with the online layer
// installed: opened from the tool bar's command as the reader opens it, driven by clicks,
// its pop-ups and its buttons; the preferences file it writes read back as the next run
// reads it, and the proxy it hands to the browser read back from the engine.
#include "app/application/navigation/app_nav.h"
#include "app/application/online/app_browserprefs.h"
#include "app/application/online/app_shared_online.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/frame1.h"
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "app/net_access_support.h"
#include "app/tested_app_support.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fdraw_picture.h"
#include "online/VqNet.h"
#include "online/VqNetInfo.h"
#include "online/VqPref.h"
#include "online/netaccess.h"
#include "online/onlinelayer.h"
#include "online/uconnect.h"
#include "platform/browser/browser_prefs.h"
#include "support/capture.h"
#include "support/file_size_limit.h"

#include "dialog_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Table = std::map<int32_t, int32_t>;

Table tableOf(const ALongSettings& settings)
{
    Table out;
    for (Pix p = settings.first(); p; settings.next(p))
        out[settings.key(p)] = static_cast<int32_t>(reinterpret_cast<intptr_t>(settings.contents(p)));
    return out;
}

// Counts the times the preferences told their listeners.
class CountingListener : public AVQSettingsListener
{
public:
    explicit CountingListener(int* count) : fCount(count) {}
    void settingsChanged(AVQSettingsFile*) override { ++*fCount; }
    int* fCount;
};

class Preferences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::installSample(home);
        setOnlineService(onlineLayerService());
        installNetAccess();
        app = programsWorld() ? apptest::programsApp() : new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        drain();
        ASSERT_NE(app->fNetInfo, nullptr);
        ASSERT_NE(app->fSettings, nullptr);
        ASSERT_NE(app->fFrame, nullptr);
        prefs = app->fSettings;
        account = app->fNetInfo;
        // A new preferences file: the defaults alone.
        prefs->clear();
        prefs->setDefaults();
        steps = std::make_unique<onlinetest::DialogSteps>(
            app, std::vector<const AClassInfo*>{ProxyDlg::staticClassInfo()}, [this] { drain(); });
        ASSERT_TRUE(steps->ready());
    }
    void TearDown() override
    {
        steps.reset();
        apptest::uninstallSample(app);
        setNetAccess(nullptr);
        setOnlineService(nullptr);
    }

    // Whether the application answers its errors as the program does.
    virtual bool programsWorld() const { return false; }
    void drain() { fwtest::drainApp(app); }
    // The tool bar's "Préférences" entry, as the reader chooses it.
    AVQPrefDlg* open()
    {
        app->fFrame->doToolCommand(3, 8);
        drain();
        AVQPrefDlg* window = shown();
        // On the headless display the click that activates a window presses no push
        // button: the marked "Oui" or "Non" takes it, changing nothing.
        if (window)
            click(window, prefs->get(AVQPrefDlg::kAutoShowFirst) ? AVQPrefDlg::kAutoShowYes
                                                                 : AVQPrefDlg::kAutoShowNo);
        return window;
    }
    AVQPrefDlg* shown()
    {
        AComponent* found = app->findDescendantOfClass(AVQPrefDlg::staticClassInfo(), nullptr);
        auto* window = found ? objectCast<AVQPrefDlg>(found) : nullptr;
        return window && window->isShown() ? window : nullptr;
    }
    void click(AWindow* window, int16_t id) { steps->click(window, id); }
    AString text(AWindow* window, int16_t id) { return window->getItem(id, 1)->getText(); }
    bool visible(AWindow* window, int16_t id)
    {
        auto* item = objectCast<ADisplayComponent>(window->getItem(id, 1));
        return item && item->isVisible();
    }
    bool checked(AWindow* window, int16_t id)
    {
        return (window->getItem(id, 1)->getState() & AClusterItem::kChecked) != 0;
    }
    // The preferences as the next run reads them from the file.
    Table reread()
    {
        AVQSettingsFile file(gPrefsFileName.text(), 0, "", 0);
        return tableOf(file);
    }
    void snapshot(AWindow* window, const char* name)
    {
        drain();
        HWND top = GetAncestor(window->getHwnd(), GA_ROOT);
        EXPECT_TRUE(vqtest::saveWindowPng(top, std::string(VQ_BUILD_DIR) + "/" + name + ".png"));
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    AVQSettingsFile* prefs = nullptr;
    VqNetInfo* account = nullptr;
    std::unique_ptr<onlinetest::DialogSteps> steps;
};

TEST_F(Preferences, ANewFileShowsItsDefaultsMarkedAndTheResultsRowHidden)
{
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->getText().text(), "Pr\xE9"
                                           "f\xE9rences");
    // The marked item of each choice; its partners are not marked.
    const std::vector<std::pair<int16_t, bool>> marks = {
        {6011, false}, {6012, true},  {6013, false}, {6021, true},  {6022, false},
        {6031, false}, {6032, true},  {6041, true},  {6042, false}, {6051, false},
        {6052, true},  {6111, false}, {6112, true},  {6121, false}, {6122, true}};
    for (const auto& [id, marked] : marks) {
        EXPECT_EQ(dialog->commandStatus(id, nullptr), marked ? 5 : 1) << id;
        EXPECT_EQ(checked(dialog, id), marked) << "the box shows it: " << id;
    }
    EXPECT_EQ(prefs->get(1003), 0) << "no default: reads 0";
    EXPECT_STREQ(text(dialog, 6061).text(), "20");
    EXPECT_STREQ(text(dialog, 6081).text(), "3");
    EXPECT_STREQ(text(dialog, 6161).text(), "50");
    for (int16_t id : {6160, 6161, 6162, 6163})
        EXPECT_FALSE(visible(dialog, id)) << id;
    EXPECT_TRUE(visible(dialog, 6062));
    // The account's level 2.
    EXPECT_STREQ(text(dialog, 6131).text(), "Orange");
    auto* level = objectCast<AClusterItem>(dialog->getItem(6131, 1));
    ASSERT_NE(level->getOwnEnv(), nullptr);
    EXPECT_EQ(level->getOwnEnv()->textColor, RGB(255, 128, 0));
    snapshot(dialog, "online-preferences");
}

TEST_F(Preferences, EachClickWritesItsOptionAtOnceAndMovesTheMark)
{
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    struct Case
    {
        int16_t item;
        int16_t partner; // an item of the same choice that loses its mark
        int32_t option;
        int32_t value;
    };
    const Case cases[] = {
        {6013, 6012, 1001, 2003},
        {6011, 6013, 1001, 2001},
        {6011, 6012, 1001, 2001},
        {6022, 6021, 1002, 0},
        {6031, 6032, 1003, 1},
        {6042, 6041, 1005, 0},
        {6051, 6052, 1006, 1},
        {6121, 6122, 1010, 1},
        {6122, 6121, 1010, 0},
        // Working offline is the negation of working online.
        {6111, 6112, 1009, 0},
        {6112, 6111, 1009, 1},
    };
    for (const Case& c : cases) {
        click(dialog, c.item);
        EXPECT_EQ(prefs->get(c.option), c.value) << c.item;
        EXPECT_EQ(dialog->commandStatus(c.item, nullptr), 5) << c.item;
        EXPECT_TRUE(checked(dialog, c.item)) << c.item;
        EXPECT_EQ(dialog->commandStatus(c.partner, nullptr), 1) << c.partner;
        EXPECT_FALSE(checked(dialog, c.partner)) << c.partner;
    }
    EXPECT_EQ(reread()[1001], 2002) << "the file is written only when the window closes";
}

TEST_F(Preferences, APopUpsChoiceShowsItsTextAndStoresItsValueUnlessDisabled)
{
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    struct Case
    {
        int16_t popup;
        int16_t text;
        int32_t option;
        int16_t entry;
        const char* shown;
    };
    const Case cases[] = {
        {6062, 6061, 1004, 3, "500"}, {6062, 6061, 1004, 0, "20"},  {6082, 6081, 1008, 4, "20"},
        {6082, 6081, 1008, 1, "3"},   {6162, 6161, 1012, 2, "100"},
    };
    for (const Case& c : cases) {
        auto* popup = objectCast<APopupButton>(dialog->getItem(c.popup, 1));
        ASSERT_NE(popup, nullptr);
        popup->select(c.entry);
        dialog->doMenuCommand(c.popup, nullptr);
        EXPECT_STREQ(text(dialog, c.text).text(), c.shown) << c.popup;
        EXPECT_EQ(prefs->get(c.option), std::atol(c.shown)) << c.popup;
    }
    // Without the approximate search, the word distance cannot be chosen but still shows.
    prefs->set(1007, 0);
    dialog->postChange(0);
    drain();
    EXPECT_EQ(dialog->commandStatus(6082, nullptr), 2);
    EXPECT_EQ(dialog->getItem(6082, 1)->getState() & 0xff, AClusterItem::kDisabled);
    EXPECT_STREQ(text(dialog, 6081).text(), "3");
}

TEST_F(Preferences, AnnulerPutsBackTheTableItReceivedAndOkKeepsTheChanges)
{
    int told = 0;
    prefs->addListener(new CountingListener(&told));
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Annuler");
        prefs->clear();
        prefs->setDefaults();
        prefs->get(1003); // the window's marks read it, with no default
        ASSERT_EQ(prefs->seek(4242), nullptr);
        const Table received = tableOf(*prefs);
        told = 0;
        AVQPrefDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        click(dialog, 6013);
        click(dialog, 6022);
        click(dialog, 6051);
        prefs->get(4242); // read for the first time while the window is open
        app->fModalResult = 0;
        click(dialog, confirm ? 6211 : 6210);
        EXPECT_EQ(shown(), nullptr) << "the window closed";
        EXPECT_EQ(app->fModalResult, 2);
        EXPECT_EQ(told, 1) << "the listeners are told";
        Table expected = received;
        if (confirm) {
            expected[1001] = 2003;
            expected[1002] = 0;
            expected[1006] = 1;
            expected[4242] = 0;
        }
        EXPECT_EQ(tableOf(*prefs), expected);
        // The file holds the same, as the next run reads it (which adds no key 4242).
        Table onDisk = reread();
        expected.erase(4242);
        onDisk.erase(4242);
        EXPECT_EQ(onDisk, expected);
    }
}

TEST_F(Preferences, TheWindowsCloseCommandsCancel)
{
    for (int16_t command : {7, 9}) {
        prefs->set(1005, 1);
        AVQPrefDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        click(dialog, 6042);
        ASSERT_EQ(prefs->get(1005), 0);
        app->performCommand(dialog->doMenuCommand(command, nullptr));
        drain();
        EXPECT_EQ(prefs->get(1005), 1) << command;
        EXPECT_EQ(shown(), nullptr) << command;
    }
}

// Escape, pressed as the reader does with a row of the window focused, is Annuler: the
// table goes back and the window closes.
TEST_F(Preferences, EscapeCancelsAsAnnulerDoes)
{
    prefs->set(1005, 1);
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    click(dialog, 6042);
    ASSERT_EQ(prefs->get(1005), 0);
    steps->key(VK_ESCAPE);
    EXPECT_EQ(prefs->get(1005), 1);
    EXPECT_EQ(shown(), nullptr);
}

// "Travailler hors connexion" sets the connection up at once; Annuler, which puts the
// choice back, puts the connection back with it (the reader stayed offline while the
// window read "Non"), and a cancel that left the choice alone tests nothing again.
TEST_F(Preferences, AnnulerPutsTheConnectionBackWithTheChoice)
{
    apptest::FakeNetAccess access;
    struct Restore
    {
        ~Restore() { installNetAccess(); }
    } restore;
    setNetAccess(&access);
    struct Case
    {
        int32_t workOnline;
        int16_t toggle;
        int16_t before, toggled; // the connection modes: 2 online, 1 without a connection
    };
    const Case cases[] = {{1, AVQPrefDlg::kOfflineYes, 2, 1}, {0, AVQPrefDlg::kOfflineNo, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workOnline);
        prefs->set(1009, c.workOnline);
        app->SetupConnectionStatus(0, nullptr);
        ASSERT_EQ(access.mode, c.before);
        AVQPrefDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        click(dialog, c.toggle);
        EXPECT_EQ(access.mode, c.toggled);
        click(dialog, 6210);
        EXPECT_EQ(shown(), nullptr);
        EXPECT_EQ(prefs->get(1009), c.workOnline);
        EXPECT_EQ(access.mode, c.before) << "the connection follows the choice put back";
    }
    prefs->set(1009, 1);
    app->SetupConnectionStatus(0, nullptr);
    const int tests = access.tests;
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    click(dialog, 6013);
    click(dialog, 6210);
    EXPECT_EQ(access.tests, tests);
    EXPECT_EQ(access.mode, 2);
}

// The tool bar's status picture shows the connection the choice gives as soon as its test
// has answered, in the background too: 1096 online, 1099 without a connection.
TEST_F(Preferences, TheStatusPictureFollowsTheConnectionAtOnce)
{
    // The account's own mode moves with the test's, as the online layer's access moves it.
    struct AccountsAccess : apptest::FakeNetAccess
    {
        void setConnectionMode(int16_t value) override
        {
            FakeNetAccess::setConnectionMode(value);
            account->setConnectionMode(value);
        }
        VqNetInfo* account = nullptr;
    } access;
    access.account = account;
    struct Restore
    {
        ~Restore() { installNetAccess(); }
    } restore;
    setNetAccess(&access);
    AStaticImage* picture = app->fFrame->fOnlineIcon;
    ASSERT_NE(picture, nullptr);
    auto shown = [picture] {
        APicture* p = picture->getPicture();
        return p ? p->getSpec().getResourceName().number() : -1;
    };
    prefs->set(1009, 1);
    app->SetupConnectionStatus(0, nullptr);
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shown(), 1096);
    click(dialog, AVQPrefDlg::kOfflineYes);
    EXPECT_EQ(shown(), 1099);
    click(dialog, 6210);
    EXPECT_EQ(shown(), 1096);
}

TEST_F(Preferences, ANetworkInstallationGetsTheGeneralRowsOnly)
{
    gInstallSettings->fIsNetwork = 1;
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    for (int16_t id : {6111, 6112, 6121, 6122, 6131, 6132, 6141, 6151, 6160, 6161, 6162, 6163})
        EXPECT_EQ(dialog->getItem(id), nullptr) << id;
    EXPECT_STREQ(text(dialog, 6061).text(), "20");
    EXPECT_STREQ(text(dialog, 6081).text(), "3");
    EXPECT_TRUE(visible(dialog, 6062));
    click(dialog, 6021);
    EXPECT_EQ(prefs->get(1002), 1);
    snapshot(dialog, "online-preferences-client");
    click(dialog, 6211);
    EXPECT_EQ(shown(), nullptr);
}

// Both forms of the window fit the smallest screen the reader runs on, 800 x 600, with its
// borders and caption; every row's label, value and button lies inside it, none over another.
TEST_F(Preferences, BothFormsFitTheSmallestScreenTheirItemsApart)
{
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "local");
        gInstallSettings->fIsNetwork = network ? 1 : 0;
        AVQPrefDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        RECT outer{};
        GetWindowRect(GetAncestor(dialog->getHwnd(), GA_ROOT), &outer);
        EXPECT_LE(outer.right - outer.left, 800);
        EXPECT_LE(outer.bottom - outer.top, 600);
        const ARect window = dialog->getBoundsInWindow();
        // Where an item is in the window: a control of its own native window is placed by it.
        const HWND dialogWindow = dialog->findNativeHwnd();
        auto placeOf = [dialogWindow](ADisplayComponent* item) {
            HWND own = item->getHwnd();
            if (!own || own == dialogWindow)
                return item->getBoundsInWindow();
            RECT r{};
            GetWindowRect(own, &r);
            MapWindowPoints(nullptr, dialogWindow, reinterpret_cast<POINT*>(&r), 2);
            return ARect(r.left, r.top, r.right, r.bottom);
        };
        std::vector<ADisplayComponent*> items;
        std::function<void(AComponent*)> collect = [&](AComponent* parent) {
            AComponentListIterator it(parent->children());
            for (AComponent* child = it.first(); child; child = it.next()) {
                auto* item = objectCast<ADisplayComponent>(child);
                if (!item || !item->isShown())
                    continue;
                if (objectCast<AStaticText>(child) || objectCast<ACheckBox>(child) ||
                    objectCast<ARadioButton>(child) || objectCast<ATextButton>(child) ||
                    objectCast<APopupButton>(child))
                    items.push_back(item);
                collect(child);
            }
        };
        collect(dialog);
        ASSERT_GE(items.size(), network ? 25u : 35u);
        for (size_t i = 0; i < items.size(); ++i) {
            const ARect r = placeOf(items[i]);
            SCOPED_TRACE(testing::Message()
                         << "item " << items[i]->getId() << " at " << r.left << "," << r.top);
            EXPECT_GE(r.left, window.left);
            EXPECT_LE(r.right, window.right);
            EXPECT_GE(r.top, window.top);
            EXPECT_LE(r.bottom, window.bottom);
            for (size_t j = i + 1; j < items.size(); ++j) {
                const ARect o = placeOf(items[j]);
                const bool apart =
                    r.right <= o.left || o.right <= r.left || r.bottom <= o.top || o.bottom <= r.top;
                EXPECT_TRUE(apart) << "item " << items[j]->getId() << " at " << o.left << "," << o.top;
            }
        }
        click(dialog, 6210);
        EXPECT_EQ(shown(), nullptr);
    }
}

TEST_F(Preferences, TheParentalButtonsNeedAnIdentifiedReaderAndTheLevelShowsItsColour)
{
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    for (int32_t mode : {1, 2, 3, 4}) {
        account->setConnectionMode(mode);
        for (int16_t id : {6132, 6141})
            EXPECT_EQ(dialog->commandStatus(id, nullptr), mode == 4 ? 1 : 2) << id << " mode " << mode;
    }
    struct Level
    {
        int32_t level;
        const char* name;
        COLORREF colour;
    };
    const Level levels[] = {{0, "Vert", RGB(0, 255, 0)},
                            {1, "Jaune", RGB(255, 255, 0)},
                            {2, "Orange", RGB(255, 128, 0)},
                            {3, "Rouge", RGB(255, 0, 0)}};
    auto* item = objectCast<AClusterItem>(dialog->getItem(6131, 1));
    for (const Level& l : levels) {
        account->setParentalLevel(l.level);
        dialog->updateTexts();
        EXPECT_STREQ(item->getText().text(), l.name);
        EXPECT_EQ(item->getOwnEnv()->textColor, l.colour) << l.name;
    }
}

// A level chosen in the account dialog the button opens shows in the preferences once the
// dialog closes, however soon OK follows the colour; Annuler shows the level kept.
TEST_F(Preferences, TheLevelChosenThroughTheParentalButtonShowsOnceItsDialogCloses)
{
    account->setConnectionMode(4);
    account->setLogin(AString("lecteur"));
    account->setPassword(AString("s3cret"));
    account->setParentalLevel(1);
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    steps.reset();
    steps = std::make_unique<onlinetest::DialogSteps>(
        app, std::vector<const AClassInfo*>{AVQNetDlg::staticClassInfo()}, [this] { drain(); });
    struct Case
    {
        int16_t colour;
        int16_t closing;
        const char* shown;
    };
    const Case cases[] = {{6104, 6209, "Rouge"}, {6101, 6209, "Vert"}, {6103, 6208, "Vert"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        steps->schedule({[&] {
            AVQNetDlg* net = steps->open<AVQNetDlg>();
            ASSERT_NE(net, nullptr);
            steps->typeInto(net, 6061, "s3cret");
            steps->click(net, 6215);
            ASSERT_EQ(net->fPage, 5);
            steps->click(net, c.colour);
            steps->click(net, c.closing);
        }});
        dialog->doMenuCommand(AVQPrefDlg::kParentalLevelButton, nullptr);
        drain();
        EXPECT_EQ(steps->open<AVQNetDlg>(), nullptr);
        EXPECT_STREQ(text(dialog, 6131).text(), c.shown);
    }
}

TEST_F(Preferences, AConfirmedProxyDialogWritesTheAccountAndTheBrowsersThreePreferences)
{
    struct Case
    {
        const char* host;
        const char* port;
        bool confirm;
        const char* storedHost;
        const char* storedPort;
        int32_t browserPort;
    };
    const Case cases[] = {
        {"proxy.lan", "3128", true, "proxy.lan", "3128", 3128},
        {"autre.lan", "8080", false, "proxy.lan", "3128", 3128},
        // Confirmed empty: the manual proxy type all the same.
        {"", "", true, "", "", 0},
        {"p.lan", "80x", true, "p.lan", "80x", 80},
        // A port that does not begin with digits is 0 to the browser, whatever follows.
        {"p.lan", "-80", true, "p.lan", "-80", 0},
        {"p.lan", " 80", true, "p.lan", " 80", 0},
    };
    ASSERT_TRUE(VqBrowserStart());
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + ":" + c.port);
        JqMozillaSetIntPref("network.proxy.type", 0);
        steps->schedule({[&] {
            ProxyDlg* proxy = steps->open<ProxyDlg>();
            ASSERT_NE(proxy, nullptr);
            EXPECT_STREQ(proxy->getItemText(4101).text(), account->getProxyHost().text())
                << "the dialog opens on the account's proxy";
            proxy->getItem(4101, 1)->setText(AString(c.host));
            proxy->getItem(4102, 1)->setText(AString(c.port));
            if (c.confirm)
                steps->click(proxy, 1);
            else
                steps->key(VK_ESCAPE);
        }});
        // The command the button sends: on the headless display the first push-button
        // click after the engine's start is taken by the activation.
        dialog->doMenuCommand(AVQPrefDlg::kProxyButton, nullptr);
        drain();
        EXPECT_STREQ(account->getProxyHost().text(), c.storedHost);
        EXPECT_STREQ(account->getProxyPort().text(), c.storedPort);
        AString host;
        int32_t port = -1, type = -1;
        EXPECT_EQ(JqMozillaGetIntPref("network.proxy.type", type), 0);
        EXPECT_EQ(type, c.confirm ? 1 : 0);
        if (!c.confirm)
            continue;
        EXPECT_EQ(JqMozillaGetCharPref("network.proxy.http", host), 0);
        EXPECT_STREQ(host.text(), c.storedHost);
        EXPECT_EQ(JqMozillaGetIntPref("network.proxy.http_port", port), 0);
        EXPECT_EQ(port, c.browserPort);
        // The account file holds it, as the next run reads it.
        VqNetInfo saved(gInstallSettings->getUserFilesFolder(), gNetAccountFileName.text(), 1, 0, "", 0);
        EXPECT_STREQ(saved.getProxyHost().text(), c.storedHost);
    }
    // The proxy stays whatever button closes the window.
    click(dialog, 6210);
    EXPECT_STREQ(account->getProxyHost().text(), "p.lan");
}

// A confirmed proxy is told in the online log, four lines; a dialog left with Escape tells
// nothing.
TEST_F(Preferences, AConfirmedProxyIsToldInTheLog)
{
    const char kToldProxy[] =
        "Modification des preferences proxy Mozilla \nnetwork.proxy.http \t\t<= proxy.lan\n"
        "network.proxy.http_port <= 3128\nnetwork.proxy.type \t\t<= 1\n";
    struct Case
    {
        const char* what;
        bool confirm;
    };
    const Case cases[] = {{"confirmed", true}, {"left", false}};
    ASSERT_TRUE(VqBrowserStart());
    if (!app->isLogOpen())
        ASSERT_TRUE(app->openLog("vqpref.log"));
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        steps->schedule({[&] {
            ProxyDlg* proxy = steps->open<ProxyDlg>();
            ASSERT_NE(proxy, nullptr);
            proxy->getItem(4101, 1)->setText(AString("proxy.lan"));
            proxy->getItem(4102, 1)->setText(AString("3128"));
            if (c.confirm)
                steps->click(proxy, 1);
            else
                steps->key(VK_ESCAPE);
        }});
        basetest::ErrorStreamCapture errors;
        dialog->doMenuCommand(AVQPrefDlg::kProxyButton, nullptr);
        drain();
        // Other work of the run logs beside it: the four lines come together.
        const std::string& logged = errors.stream.text;
        if (c.confirm)
            EXPECT_NE(logged.find(kToldProxy), std::string::npos) << logged;
        else
            EXPECT_EQ(logged.find("Modification des preferences proxy"), std::string::npos) << logged;
        EXPECT_TRUE(app->isLogOpen()) << "the log goes on";
    }
    click(dialog, 6211);
}

// Ctrl+Q from the account dialog the parental buttons open, the quit confirmed: the
// account dialog and the preferences close with the reader, and the button's work ends
// there, with no box but the question.
class PreferencesQuit : public Preferences, public ::testing::WithParamInterface<int16_t>
{
};

TEST_P(PreferencesQuit, AQuitFromTheAccountDialogOverThemEndsTheParentalButton)
{
    account->setConnectionMode(4);
    const int16_t button = GetParam();
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    steps.reset();
    steps = std::make_unique<onlinetest::DialogSteps>(
        app, std::vector<const AClassInfo*>{AVQNetDlg::staticClassInfo()}, [this] { drain(); });
    vqtest::resetDisplayRecords();
    steps->schedule({[&] {
        ASSERT_NE(steps->open<AVQNetDlg>(), nullptr);
        vqtest::answerNextMessageBox(IDOK);
        vqtest::pressKey('Q', false, true);
        drain();
    }});
    dialog->doMenuCommand(button, nullptr);
    drain();
    EXPECT_TRUE(app->isQuitting());
    std::vector<std::string> told;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        told.push_back(box.text);
    EXPECT_EQ(told, std::vector<std::string>{"Voulez-vous vraiment quitter ?"});
    EXPECT_EQ(shown(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PreferencesQuit,
                         ::testing::Values(AVQPrefDlg::kParentalLevelButton,
                                           AVQPrefDlg::kParentalPasswordButton),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return info.param == AVQPrefDlg::kParentalLevelButton ? "level" : "password";
                         });

// The window closed on a full disk (a file-size limit stands for it), with the program's
// own answer to errors: the preferences file and the account files are told in French,
// the reader runs on with what was chosen, and the files stay as they were.
class PreferencesOnAFullDisk : public Preferences
{
protected:
    bool programsWorld() const override { return true; }
    apptest::ProgramsEndWatched watched;
};

TEST_F(PreferencesOnAFullDisk, OkAndAnnulerTellTheFileAndKeepTheReaderAndTheChoice)
{
    std::string prefsFile, accountFile;
    ASSERT_TRUE(VqLinuxPathOf(prefs->path().text(), &prefsFile));
    ASSERT_TRUE(VqLinuxPathOf(
        APath(gInstallSettings->getUserFilesFolder(), gNetAccountFileName.text()).text(), &accountFile));
    struct Case
    {
        int16_t button;
        int32_t kept; // option 1002 once the window closed
    };
    for (const Case& c : {Case{6211, 0}, Case{6210, 1}}) {
        SCOPED_TRACE(c.button);
        prefs->set(1002, 1);
        AVQPrefDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        click(dialog, 6022);
        ASSERT_TRUE(account->save());
        const std::string prefsBefore = apptest::readText(prefsFile);
        const std::string accountBefore = apptest::readText(accountFile);
        vqtest::resetDisplayRecords();
        bool saved = true;
        {
            vqtest::FileSizeLimit full(0);
            ASSERT_TRUE(full.set());
            click(dialog, c.button);
            saved = account->save();
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(shown(), nullptr) << "the window closed";
        EXPECT_FALSE(app->isQuitting());
        EXPECT_EQ(prefs->get(1002), c.kept);
        std::string told;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            told += box.text + "\n";
        EXPECT_NE(told.find("le disque est plein"), std::string::npos) << told;
        EXPECT_NE(told.find(std::filesystem::path(prefsFile).filename().string()), std::string::npos) << told;
        EXPECT_NE(told.find(std::filesystem::path(accountFile).filename().string()), std::string::npos)
            << told;
        EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
        EXPECT_EQ(apptest::readText(prefsFile), prefsBefore);
        EXPECT_EQ(apptest::readText(accountFile), accountBefore);
        // Room again: the next save writes what the window left.
        ASSERT_TRUE(prefs->saveOrTell());
        EXPECT_EQ(reread()[1002], c.kept);
        prefs->set(1002, 1);
        ASSERT_TRUE(prefs->saveOrTell());
    }
}

} // namespace

// Tab takes the keys to the general group, the window's one place that takes them (its
// buttons never do): the group's focus ring shows it, whole inside the group's frame, and
// goes when a click puts the keys back on the window.
TEST_F(Preferences, TabShowsTheKeysOnTheGeneralGroupByItsFocusRing)
{
    AVQPrefDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The ring's outer half, 4 to 2 pixels out of the group (492 x 198), whose rows stand
    // where the template puts them in it, 6021 at (336, 40).
    POINT row = vqtest::screenPoint(dialog->getItem(AVQPrefDlg::kAutoShowYes, 1)->getHwnd(), 0, 0);
    const POINT group{row.x - 336, row.y - 40};
    const std::vector<POINT> ring = {
        {group.x - 4, group.y + 100},       // left
        {group.x + 492 + 3, group.y + 100}, // right
        {group.x + 200, group.y + 198 + 3}, // bottom
    };
    auto drawn = [&] {
        drain();
        std::vector<COLORREF> out;
        for (const POINT& p : ring)
            out.push_back(vqtest::screenPixel(p.x, p.y));
        return out;
    };
    const std::vector<COLORREF> before = drawn();
    steps->key(VK_TAB);
    AComponent* target = app->getTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(objectCast<ASizerBox>(target) != nullptr) << target->classInfo()->fName;
    const std::vector<COLORREF> focused = drawn();
    for (size_t i = 0; i < ring.size(); ++i)
        EXPECT_NE(focused[i], before[i]) << "side " << i;
    click(dialog, AVQPrefDlg::kAutoShowYes);
    EXPECT_EQ(drawn(), before);
}
