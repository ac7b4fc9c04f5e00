// The online-service dialog in the application started on the sample, with the online
// layer's service installed: opened on its identification and password-change pages and
// driven by typed keys and clicks while its modal loop runs; the account file it writes on
// every close, read back as the next run reads it.
#include "app/application/online/app_shared_online.h"
#include "app/install/download.h"
#include "app/install/productidentity.h"
#include "app/tested_app_support.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/bstream.h"
#include "base/strings/bstrutil.h"
#include "browser/appmoz_listeners.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "online/VqNet.h"
#include "online/VqNetInfo.h"
#include "online/onlinelayer.h"
#include "platform/browser/browser_engine.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"
#include "platform/net/passwordhash.h"

#include "dialog_support.h"
#include "online_support.h"
#include "support/http_server.h"
#include "support/tempdir.h"

#include <glib.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kCaption[] = "Service Vastoria DISCNET";

// The dialog's keyed texts, as the description holds them.
const std::string kKeyedTexts =
    "<str id=\"NET_DLG_TITLE\">Service en ligne</str>"
    "<str id=\"PARENTAL_CAPTION\">Contr\xF4le parental</str>"
    "<str id=\"CHANGEPASSWD_CAPTION\">Changer le mot de passe</str>"
    "<str id=\"DLG_NET_MSG4BIS\">Tapez votre identifiant et votre mot de passe.</str>"
    "<str id=\"DLG_NET_MSG6\">Choisissez le niveau de contr\xF4le.</str>"
    "<str id=\"DLG_NET_MSG7\">Tapez le mot de passe actuel, puis le nouveau deux fois.</str>"
    "<str id=\"BAD_OLD_PASSWORD\">Le mot de passe actuel est faux.</str>"
    "<str id=\"BAD_NEW_PASSWORD\">Les deux nouveaux mots de passe diff\xE8rent.</str>"
    "<str id=\"ACCOUNT_CAPTION\">Mon compte</str>"
    "<str id=\"SUBSCRIPTION_CAPTION\">Mon abonnement</str>"
    "<str id=\"DLG_NET_MSG0\">Identifiez-vous.</str>"
    "<str id=\"MSG_NO_ACTIVE_CONNECTION\">Vous travaillez hors connexion.</str>"
    "<str id=\"DLG_NET_MSG1\">Vous \xEAtes identifi\xE9.</str>"
    "<str id=\"DLG_NET_MSG2\">Refus\xE9.</str>"
    "<str id=\"DLG_NET_MSG3\">Votre abonnement :</str>"
    "<str id=\"MSG_NO_NETACESS\">Pas de service.</str>";

class NetDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::installSample(home, kKeyedTexts + serviceKeys());
        setOnlineService(onlineLayerService());
        app = new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), commandLine(), SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        fwtest::drainApp(app);
        ASSERT_NE(app->fNetInfo, nullptr) << "the online layer loads the account at start-up";
        account = app->fNetInfo;
        steps = std::make_unique<onlinetest::DialogSteps>(
            app, std::vector<const AClassInfo*>{AVQNetDlg::staticClassInfo()}, [this] { drain(); });
        ASSERT_TRUE(steps->ready());
    }
    void TearDown() override
    {
        steps.reset();
        apptest::uninstallSample(app);
        setOnlineService(nullptr);
    }

    // The description's service keys and the command line, for the fixtures that need them.
    virtual std::string serviceKeys() { return ""; }
    virtual const char* commandLine() { return ""; }
    void drain() { fwtest::drainApp(app); }
    AVQNetDlg* dialog() { return steps->open<AVQNetDlg>(); }
    void snapshot(AWindow* window, const char* name)
    {
        drain();
        HWND frame = GetAncestor(window->getHwnd(), GA_ROOT);
        EXPECT_TRUE(vqtest::saveWindowPng(frame, std::string(VQ_BUILD_DIR) + "/" + name + ".png"));
    }
    bool visible(AWindow* window, int16_t id)
    {
        auto* item = objectCast<ADisplayComponent>(window->getItem(id, 1));
        return item && item->isVisible();
    }
    // The account as the next run reads it from its file.
    std::unique_ptr<VqNetInfo> reread()
    {
        return std::make_unique<VqNetInfo>(gInstallSettings->getUserFilesFolder(), gNetAccountFileName.text(),
                                           1, 0, "", 0);
    }
    void expectOnlyHashes(const char* password)
    {
        std::unique_ptr<VqNetInfo> saved = reread();
        const VqNetAccountFile* file = saved->accountFile();
        for (const VqNetSecret* secret : {&file->fPassword, &file->fNewPassword}) {
            EXPECT_STREQ(secret->fTyped.text(), "") << "no clear line";
            EXPECT_TRUE(secret->fStored.length() == 0 || VqIsPasswordHash(secret->fStored.text()))
                << secret->fStored.text();
        }
        if (password) {
            EXPECT_EQ(saved->checkPassword(AString(password)), 1);
        }
    }
    std::vector<std::string> boxes()
    {
        std::vector<std::string> out;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            out.push_back(std::to_string(box.type) + " " + box.caption + ": " + box.text);
        return out;
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    VqNetInfo* account = nullptr;
    std::unique_ptr<onlinetest::DialogSteps> steps;
};

TEST_F(NetDialog, IdentificationGuardsTheLevelWhichOkKeepsAndEscapePutsBack)
{
    account->setLogin(AString("lecteur"));
    account->setPassword(AString("s3cret"));
    account->setParentalLevel(2);
    account->save();

    AVQNetDlg* shown = nullptr;
    steps->schedule({[&] {
                         shown = dialog();
                         ASSERT_NE(shown, nullptr);
                         EXPECT_EQ(shown->fPage, 4);
                         EXPECT_STREQ(shown->getText().text(), "Contr\xF4le parental");
                         EXPECT_STREQ(shown->fIdentifierBox->getText().text(), "lecteur");
                         EXPECT_STREQ(shown->fPasswordBox->getText().text(), "");
                         EXPECT_TRUE(visible(shown, 6003));
                         EXPECT_FALSE(visible(shown, 6004));
                         EXPECT_FALSE(visible(shown, 6070)) << "the reminder is not offered";
                         snapshot(shown, "online-netdlg-access");
                         // A wrong password: the box, and the page as typed.
                         vqtest::resetDisplayRecords();
                         steps->typeInto(shown, 6061, "faux");
                         steps->click(shown, 6215);
                         EXPECT_EQ(boxes(), (std::vector<std::string>{"48 " + std::string(kCaption) +
                                                                      ": Mot de passe invalide"}));
                         EXPECT_EQ(shown->fPage, 4);
                         EXPECT_STREQ(shown->fPasswordBox->getText().text(), "faux");
                     },
                     [&] {
                         // Blanks and line breaks are no part of a password.
                         shown->fPasswordBox->setText(AString());
                         steps->typeInto(shown, 6061, " s3 cret ");
                         steps->click(shown, 6215);
                         EXPECT_EQ(shown->fPage, 5);
                         EXPECT_TRUE(visible(shown, 6004));
                         EXPECT_FALSE(visible(shown, 6003));
                         EXPECT_EQ(shown->commandStatus(6103, nullptr), 5) << "level 2 is checked";
                         EXPECT_EQ(shown->commandStatus(6104, nullptr), 1);
                         snapshot(shown, "online-netdlg-parent");
                         steps->click(shown, 6104);
                         EXPECT_EQ(account->getParentalLevel(), 3) << "in the account at once";
                         EXPECT_EQ(shown->commandStatus(6104, nullptr), 5);
                         steps->click(shown, 6209);
                     }});
    runNetDialog(account, 4);
    drain();
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_EQ(dialog(), nullptr) << "the dialog is destroyed once closed";
    EXPECT_EQ(reread()->getParentalLevel(), 3);
    expectOnlyHashes("s3cret");

    // Chosen, then Escape: the level it opened with, the session flag as toggled.
    steps->schedule({[&] {
        shown = dialog();
        ASSERT_NE(shown, nullptr);
        steps->typeInto(shown, 6061, "s3cret");
        // Return in the password box is the page's Ok, not another page's default button.
        steps->key(VK_RETURN);
        ASSERT_EQ(dialog(), shown) << "the dialog stays up";
        ASSERT_EQ(shown->fPage, 5);
        steps->click(shown, 6101);
        steps->click(shown, 6111);
        EXPECT_EQ(account->getParentalLevel(), 0);
        EXPECT_EQ(account->getParentalSessionOnly(), 1);
        EXPECT_EQ(shown->commandStatus(6111, nullptr), 5);
        steps->key(VK_ESCAPE);
    }});
    runNetDialog(account, 4);
    drain();
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_EQ(account->getParentalLevel(), 3);
    EXPECT_EQ(reread()->getParentalSessionOnly(), 1) << "only the level is put back";
    // A level for this session only: the next run starts at level 2.
    EXPECT_EQ(reread()->getParentalLevel(), 2);
}

TEST_F(NetDialog, AnnulerOfTheLevelsPutsTheLevelBackAndAnUnknownPageShowsNone)
{
    account->setLogin(AString("lecteur"));
    account->setPassword(AString("s3cret"));
    account->setParentalLevel(1);
    account->save();

    steps->schedule({[&] {
        AVQNetDlg* shown = dialog();
        ASSERT_NE(shown, nullptr);
        steps->typeInto(shown, 6061, "s3cret");
        steps->click(shown, 6215);
        ASSERT_EQ(shown->fPage, 5);
        steps->click(shown, 6104);
        EXPECT_EQ(account->getParentalLevel(), 3);
        // A page the dialog does not hold: the dialog's own title over no page.
        shown->showPage(6);
        drain();
        EXPECT_EQ(shown->fPage, 6);
        EXPECT_STREQ(shown->getText().text(), "Service en ligne");
        for (int16_t id : {6003, 6004, 6006})
            EXPECT_FALSE(visible(shown, id)) << id;
        shown->showPage(5);
        drain();
        EXPECT_STREQ(shown->getText().text(), "Contr\xF4le parental");
        steps->click(shown, 6208);
    }});
    runNetDialog(account, 4);
    drain();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_EQ(account->getParentalLevel(), 1);
    EXPECT_EQ(reread()->getParentalLevel(), 1) << "written back as it opened";
}

TEST_F(NetDialog, ThePasswordChangeIsRefusedUntilBothPasswordsAgree)
{
    account->setLogin(AString("lecteur"));
    account->setPassword(AString("ancien"));
    account->save();

    struct Attempt
    {
        const char* current;
        const char* typed;
        const char* confirmation;
        const char* box; // null: accepted
        bool byReturn;   // Return in the confirmation box, where the others click OK
    } attempts[] = {
        {"mauvais", "nouveau", "nouveau", "Le mot de passe actuel est faux.", false},
        {"mauvais", "", "", "Le mot de passe actuel est faux.", false},
        {"ancien", "nouveau", "Nouveau", "Les deux nouveaux mots de passe diff\xE8rent.", false},
        {"ancien", "nouveau", "Nouveau", "Les deux nouveaux mots de passe diff\xE8rent.", true},
        {"ancien", "", "", "Les deux nouveaux mots de passe diff\xE8rent.", false},
        {"an cien", "nou veau", "nou veau", nullptr, true},
    };
    std::vector<std::function<void()>> list;
    for (size_t i = 0; i < std::size(attempts); ++i)
        list.push_back([this, i, a = attempts[i]] {
            AVQNetDlg* shown = dialog();
            ASSERT_NE(shown, nullptr);
            if (i == 0) {
                EXPECT_STREQ(shown->getText().text(), "Changer le mot de passe");
                EXPECT_TRUE(visible(shown, 6006));
                EXPECT_FALSE(visible(shown, 6003));
                EXPECT_EQ(shown->commandStatus(6071, nullptr), 2);
                EXPECT_FALSE(visible(shown, 6071));
                snapshot(shown, "online-netdlg-change");
            }
            for (int16_t id : {6062, 6220, 6221})
                objectCast<AEditBox>(shown->getItem(id, 1))->setText(AString());
            steps->typeInto(shown, 6062, a.current);
            steps->typeInto(shown, 6220, a.typed);
            steps->typeInto(shown, 6221, a.confirmation);
            vqtest::resetDisplayRecords();
            if (a.byReturn)
                steps->key(VK_RETURN);
            else
                steps->click(shown, 6213);
            if (a.box) {
                EXPECT_EQ(boxes(), (std::vector<std::string>{"64 " + std::string(kCaption) + ": " + a.box}));
                EXPECT_EQ(account->checkPassword(AString("ancien")), 1) << "nothing changed";
                EXPECT_EQ(app->fModalResult, 0) << "the page stays";
                // The boxes keep what was typed, for the reader to correct.
                const std::pair<int16_t, const char*> typed[] = {
                    {6062, a.current}, {6220, a.typed}, {6221, a.confirmation}};
                for (const auto& [id, text] : typed)
                    EXPECT_STREQ(objectCast<AEditBox>(shown->getItem(id, 1))->getText().text(), text) << id;
            } else {
                EXPECT_TRUE(boxes().empty());
            }
        });
    steps->schedule(list);
    runNetDialog(account, 7);
    drain();
    EXPECT_EQ(app->fModalResult, 2);
    // Stored without its blanks, as the password and as the pending new password; the typed
    // texts are wiped once the dialog has closed, only their hashes stay.
    EXPECT_EQ(account->checkPassword(AString("nouveau")), 1);
    EXPECT_STREQ(account->getPassword().text(), "");
    EXPECT_STREQ(account->getNewPassword().text(), "");
    EXPECT_TRUE(VqIsPasswordHash(account->accountFile()->fNewPassword.fStored.text()));
    expectOnlyHashes("nouveau");
    EXPECT_EQ(reread()->checkPassword(AString("ancien")), 0);
}

// A password made at run time in memory of its own, outside what the scan reads: the
// program's and the test's binaries do not hold it, and the scan does not find the copy
// it looks for.
class SecretInMemory
{
public:
    static constexpr size_t kChunk = 1 << 20;
    explicit SecretInMemory(size_t length)
    {
        fSize = kChunk + 2 * length;
        void* area = mmap(nullptr, fSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        fArea = area == MAP_FAILED ? nullptr : static_cast<char*>(area);
        if (!fArea)
            return;
        fSecret = fArea + kChunk + length;
        for (size_t i = 0; i < length; ++i)
            fSecret[i] = static_cast<char>('a' + (i * 7 + 3) % 26);
        fLength = length;
    }
    ~SecretInMemory()
    {
        if (fArea)
            munmap(fArea, fSize);
    }
    bool ready() const { return fArea != nullptr; }
    char at(size_t i) const { return fSecret[i]; }
    size_t length() const { return fLength; }
    // How many times the secret lies in the process's writable memory (heaps, stacks,
    // libraries' data), read through /proc/self/mem so that freed memory is read too.
    size_t timesInMemory() const
    {
        std::ifstream maps("/proc/self/maps");
        const int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
        if (mem < 0)
            return SIZE_MAX;
        const uintptr_t own = reinterpret_cast<uintptr_t>(fArea);
        size_t found = 0;
        for (std::string line; std::getline(maps, line);) {
            unsigned long from = 0, to = 0;
            char perms[5] = {};
            if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3 || perms[0] != 'r' ||
                perms[1] != 'w' || to - from > (1ul << 30)) // a sanitizer's shadow is not the heap
                continue;
            for (unsigned long at = from; at < to; at += kChunk) {
                if (at + kChunk > own && at < own + fSize)
                    continue;
                const size_t n = std::min<unsigned long>(kChunk + fLength - 1, to - at);
                const ssize_t got = pread(mem, fArea, n, static_cast<off_t>(at));
                if (got <= 0)
                    continue;
                for (char* p = fArea; p < fArea + std::min<ssize_t>(got, kChunk); ++p) {
                    p = static_cast<char*>(memmem(p, static_cast<size_t>(fArea + got - p), fSecret, fLength));
                    if (!p || p >= fArea + kChunk)
                        break;
                    ++found;
                }
            }
        }
        close(mem);
        return found;
    }

private:
    char* fArea = nullptr;
    char* fSecret = nullptr;
    size_t fSize = 0;
    size_t fLength = 0;
};

// Once the change is taken, the new password typed twice is nowhere in the reader's
// memory: not in the edit fields, their window texts or undo, nor in the copies made on
// its way to the account, which keeps its hash alone.
TEST_F(NetDialog, NoTypedPasswordStaysInMemoryOnceTheChangeIsTaken)
{
    account->setLogin(AString("lecteur"));
    account->setPassword(AString("ancien"));
    account->save();
    SecretInMemory secret(14);
    ASSERT_TRUE(secret.ready());
    ASSERT_EQ(secret.timesInMemory(), 0u) << "the scan finds no copy but the program's";
    // One key at a time: no whole copy of the password is made on the test's side.
    auto typeSecret = [&](AWindow* dialog, int16_t id) {
        steps->click(dialog, id, 4, 4);
        for (size_t i = 0; i < secret.length(); ++i)
            vqtest::typeText(std::string(1, secret.at(i)));
        drain();
    };
    steps->schedule({[&] {
        AVQNetDlg* shown = dialog();
        ASSERT_NE(shown, nullptr);
        steps->typeInto(shown, 6062, "ancien");
        typeSecret(shown, 6220);
        typeSecret(shown, 6221);
        // Typed again over itself, as a person who corrects the field does.
        steps->key(VK_BACK);
        vqtest::typeText(std::string(1, secret.at(secret.length() - 1)));
        drain();
        steps->click(shown, 6213);
    }});
    runNetDialog(account, 7);
    drain();
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(secret.timesInMemory(), 0u);
}

// Annuler on the password page says nothing and still writes the account, unchanged.
TEST_F(NetDialog, CancellingThePasswordChangeWritesTheAccountAsItWas)
{
    account->setLogin(AString("lecteur"));
    account->setPassword(AString("ancien"));
    ASSERT_EQ(reread()->checkPassword(AString("ancien")), 0) << "not written yet";
    steps->schedule({[&] {
        AVQNetDlg* shown = dialog();
        ASSERT_NE(shown, nullptr);
        steps->typeInto(shown, 6220, "nouveau");
        steps->typeInto(shown, 6221, "nouveau");
        vqtest::resetDisplayRecords();
        steps->click(shown, 6212);
    }});
    runNetDialog(account, 7);
    drain();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_EQ(reread()->checkPassword(AString("ancien")), 1);
    EXPECT_EQ(account->checkPassword(AString("nouveau")), 0);
}

TEST_F(NetDialog, APageTheDialogDoesNotHaveOpensNothing)
{
    // Page 6 is not built, nor any page past 7: asking for them returns at once, no dialog left.
    for (int16_t page : {-1, 6, 8}) {
        SCOPED_TRACE(page);
        app->fModalResult = 9;
        runNetDialog(account, page);
        drain();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(app->fModalResult, 9) << "no wait for a dialog that never opened";
    }
    for (int16_t page : {0, 1, 2, 3, 4, 5, 7})
        EXPECT_TRUE(AVQNetDlg::hasPage(page));
}

TEST_F(NetDialog, TheMessageViewsShowTheirTextWithoutACaretAndTakeNoKeys)
{
    steps->schedule({[&] {
        AVQNetDlg* shown = dialog();
        ASSERT_NE(shown, nullptr); // no dialog: nothing to close either
        // The message views of every page, shown or not.
        for (int16_t id : {1005, 1006, 1007, 1008, 1009, 1010}) {
            SCOPED_TRACE(id);
            auto* item = objectCast<ARendererView>(shown->getItem(id));
            ARendererLayer* layer = item ? item->getRendererLayer() : nullptr;
            ARenderer* text = layer ? layer->getRenderer() : nullptr;
            EXPECT_NE(text, nullptr);
            if (!text)
                continue;
            EXPECT_FALSE(item->mayBecomeTarget()) << "the keys stay on the boxes and buttons";
            EXPECT_NE(text->model(), nullptr);
            // Even made active, a read-only message shows no insertion caret.
            text->setActive(true);
            EXPECT_FALSE(text->state() & ARenderer::kSelectionWanted);
            text->setActive(false);
        }
        steps->click(shown, 6212);
    }});
    runNetDialog(account, 7);
    drain();
    EXPECT_EQ(dialog(), nullptr);
}

// What a paste leaves in each box of the pages: the identifier, password, new-password and
// confirmation boxes take one line cut at the copyright sign; the current password takes
// the text as a single-line field does. Only the identifier shows what is typed.
TEST_F(NetDialog, PastedTextIsOneLineCutAtTheCopyrightSignInEveryBoxButTheCurrentPassword)
{
    AVQNetDlg* built = objectCast<AVQNetDlg>(loadComponent(app, "NetDlg", 0));
    ASSERT_NE(built, nullptr);
    built->setNetInfo(account);
    built->showPage(4);
    auto paste = [](AEditBox* box, const char* text) {
        box->setText(AString());
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
        std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
        GlobalUnlock(block);
        box->importData(CF_TEXT, block);
        GlobalFree(block);
        return std::string(box->getText().text());
    };
    const struct
    {
        const char* pasted;
        const char* filtered;
        const char* unfiltered;
    } cases[] = {
        {"lion \xA9 1999", "lion ", "lion \xA9 1999"},
        {"\xA9lion", "", "\xA9lion"},
        {"un\r\ndeux", "un deux", "un"},
        {"un \tdeux", "un  deux", "un \tdeux"},
        {"lion", "lion", "lion"},
    };
    const struct
    {
        int16_t id;
        bool filtered;
        bool masked;
    } fields[] = {
        {6051, true, false}, {6061, true, true}, {6220, true, true}, {6221, true, true}, {6062, false, true}};
    for (const auto& b : fields) {
        SCOPED_TRACE(b.id);
        auto* box = objectCast<AEditBox>(built->getItem(b.id, 1));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ((GetWindowLongA(box->getHwnd(), GWL_STYLE) & ES_PASSWORD) != 0, b.masked);
        for (const auto& c : cases)
            EXPECT_EQ(paste(box, c.pasted), b.filtered ? c.filtered : c.unfiltered) << c.pasted;
    }
    built->setNetInfo(nullptr);
    drain();
    deleteObject(built);
}

TEST_F(NetDialog, TheIdentificationCheckComparesWithTheAccount)
{
    struct Case
    {
        const char* login;    // the account's
        const char* password; // the account's; null: none
        int16_t mode;
        const char* typedIdentifier;
        const char* typedPassword;
        int16_t result;
        const char* loginAfter;
    } cases[] = {
        {"lecteur", "abc", 0, "lecteur", "abc", 1, "lecteur"},
        {"lecteur", "abc", 0, "lecteur", " a  b c ", 1, "lecteur"},
        {"lecteur", "abc", 0, "lecteur", "a\tbc", 0, "lecteur"},
        {"lecteur", "abc", 0, " lecteur", "abc", 0, "lecteur"},
        {"lecteur", "abc", 0, "Lecteur", "abc", 0, "lecteur"},
        {"lecteur", "abc", 0, "lecteur", "ABC", 0, "lecteur"},
        {"lecteur", nullptr, 0, "lecteur", "  ", 1, "lecteur"},
        {"lecteur", nullptr, 0, "lecteur", "x", 0, "lecteur"},
        // First use: the pair typed becomes the account's.
        {"", nullptr, 0, "nouveau lecteur", "m p", 1, "nouveau lecteur"},
        {"", "abc", 0, "quelqu'un", "abc", 0, ""},
        {"", "abc", 0, "", "abc", 1, ""},
        // The current-password mode takes the account's login whatever the box holds.
        {"lecteur", "abc", 1, "autre", "abc", 1, "lecteur"},
        {"lecteur", "abc", 1, "lecteur", "abd", 0, "lecteur"},
        // A first use from the password-change page takes the typed current password.
        {"", nullptr, 1, "autre", "n e w", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typedIdentifier) + "/" + c.typedPassword);
        // Each case reads a saved account: the password is then its hash alone.
        account->setLogin(AString(c.login));
        account->setPassword(AString(c.password ? c.password : ""));
        account->save();
        std::unique_ptr<VqNetInfo> saved = reread();
        AVQNetDlg* built = objectCast<AVQNetDlg>(loadComponent(app, "NetDlg", 0));
        ASSERT_NE(built, nullptr);
        built->setNetInfo(saved.get());
        built->showPage(c.mode == 0 ? 4 : 7);
        built->fIdentifierBox->setText(AString(c.typedIdentifier));
        built->fPasswordBox->setText(AString(c.typedPassword));
        objectCast<AEditBox>(built->getItem(6062, 1))->setText(AString(c.typedPassword));
        EXPECT_EQ(built->checkIdentification(c.mode), c.result);
        EXPECT_STREQ(saved->getLogin().text(), c.loginAfter);
        if (c.result == 1 && !c.password && !*c.login) {
            EXPECT_EQ(built->checkIdentification(c.mode), 1) << "the stored pair passes again";
            std::string kept = c.typedPassword;
            kept.erase(std::remove(kept.begin(), kept.end(), ' '), kept.end());
            EXPECT_EQ(saved->checkPassword(AString(kept.c_str())), 1) << "stored without its blanks";
        }
        built->setNetInfo(nullptr);
        drain();
        deleteObject(built);
    }
}

// The account operations as the application runs them, against a scripted service, with
// the application's log open and the trace at level 5, its lines going to "vq.log".
class AccountOperations : public NetDialog
{
protected:
    static void SetUpTestSuite() { certificates = new onlinetest::Certificates; }
    static void TearDownTestSuite()
    {
        delete certificates;
        certificates = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(certificates->ok) << "openssl could not make the test certificates";
        // The account's secrets go only to an https service.
        netSetExtraCaFile(certificates->authority().c_str());
        server = std::make_unique<vqtest::LoopbackHttpServer>(std::vector<std::string>{},
                                                              certificates->identity("host"));
        log = new AFileTraceStream(
            AFileSpec(APath(vqtest::windowsPath(home.home() + "/vq.log").c_str()), 1, nullptr, 0));
        setErrorStream(log);
        level = traceSetLevel(0);
        NetDialog::SetUp();
    }
    void TearDown() override
    {
        NetDialog::TearDown();
        traceSetLevel(level);
        setErrorStream(nullptr);
        delete log;
        server.reset();
        netSetExtraCaFile(nullptr);
    }
    std::string serviceKeys() override
    {
        std::string keys;
        for (const auto& [key, value] :
             std::vector<std::pair<std::string, std::string>>{{"VQSITE", server->url()},
                                                              {"CDKEY2", "/cgi/login"},
                                                              {"GETABO", "/cgi/abonnement"},
                                                              {"REDIRECT", "/cgi/rappel"},
                                                              {"VAN_POST_SERVERNAME", server->url()},
                                                              {"VAN_POST_URL", "/cgi/remarque"},
                                                              {"SYNCHRO_SERVER", "http://maj.example"},
                                                              {"SYNCHRO_SCRIPT", "/synchro"}})
            keys += "<str id=\"" + key + "\">" + value + "</str>";
        return keys;
    }
    const char* commandLine() override { return "-d5"; }
    // The dialog built on its password page, after its reminder button was pressed.
    AVQNetDlg* remindFromThePasswordPage()
    {
        vqtest::resetDisplayRecords();
        AVQNetDlg* built = objectCast<AVQNetDlg>(loadComponent(app, "NetDlg", 0));
        if (!built)
            return nullptr;
        built->setNetInfo(account);
        built->showPage(7);
        app->fModalResult = 0;
        app->doCommand(built->doMenuCommand(6071, nullptr));
        drain();
        return built;
    }
    std::string written()
    {
        log->flush();
        return vqtest::TempDir::read(home.home() + "/vq.log");
    }

    std::unique_ptr<vqtest::LoopbackHttpServer> server;
    AFileTraceStream* log = nullptr;
    int32_t level = 0;
    static onlinetest::Certificates* certificates;
};

onlinetest::Certificates* AccountOperations::certificates = nullptr;

// The update page's download takes from the service over TLS a file of the bounded size at
// most, whole (as long as the server announced) or not at all, and only when its certificate
// holds; a page of another origin makes no request.
TEST_F(AccountOperations, ThePackageDownloadTakesNoFileBeyondItsBound)
{
    apptest::ProgramErrors programErrors;
    const std::string site = VqUrlOrigin(server->url());
    const std::string saved = home.privateFolder() + "/maj/notes.txt";
    AAppScriptListener listener;
    server->rescript({vqtest::LoopbackHttpServer::reply(200, "x")});
    EXPECT_STREQ(listener.callFrom("https://127.0.0.1:1", "download", 0, "maj/notes.txt").text(), "");
    EXPECT_STREQ(listener.callFrom("vqpage://local", "download", 0, "maj/notes.txt").text(), "");
    // Offline, nothing is asked.
    const int16_t mode = account->getConnectionMode();
    account->setConnectionMode(1);
    EXPECT_STREQ(listener.callFrom(site.c_str(), "download", 0, "maj/notes.txt").text(), "");
    account->setConnectionMode(mode);
    // Names the save would refuse are refused before the service is asked.
    const std::string longName(300, 'a');
    for (const std::string& argument :
         {std::string("maj/."), std::string("./notes.txt"), "maj/" + longName, longName + "/notes.txt"}) {
        SCOPED_TRACE(argument.substr(0, 20));
        EXPECT_STREQ(listener.callFrom(site.c_str(), "download", 0, argument.c_str()).text(), "");
    }
    EXPECT_TRUE(server->requests().empty());
    struct Case
    {
        int status;
        size_t size;
        const char* answer;
        // Above the size: the length announced by a server that closes after the size.
        size_t announced = 0;
    };
    const Case cases[] = {
        {200, kMostDownloadedFile, "OK"},
        {200, kMostDownloadedFile + 1, ""},
        {200, 100000, ""},
        {404, 10, ""},
        {200, 0, ""},
        {200, 2000, "", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + std::to_string(c.size));
        std::remove(saved.c_str());
        const std::string body(c.size, 'n');
        server->rescript({c.announced ? "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.announced) +
                                            "\r\n\r\n" + body
                                      : vqtest::LoopbackHttpServer::reply(c.status, body)});
        EXPECT_STREQ(listener.callFrom(site.c_str(), "download", 0, "maj/notes.txt").text(), c.answer);
        ASSERT_EQ(server->requests().size(), 1u);
        EXPECT_EQ(server->requests()[0].rfind("GET /maj/maj/notes.txt HTTP/", 0), 0u)
            << server->requests()[0];
        std::string bytes;
        EXPECT_EQ(VqReadWholeFile(saved, &bytes), *c.answer != 0);
        if (*c.answer)
            EXPECT_EQ(bytes, body);
    }

    // A certificate of an authority the reader does not trust: the answer is never taken.
    std::remove(saved.c_str());
    netSetExtraCaFile(nullptr);
    server->rescript({vqtest::LoopbackHttpServer::reply(200, "x")});
    EXPECT_STREQ(listener.callFrom(site.c_str(), "download", 0, "maj/notes.txt").text(), "");
    EXPECT_FALSE(std::ifstream(saved).good());
    netSetExtraCaFile(certificates->authority().c_str());
}

// The update page's download from a service that fails each way: a file is saved only
// when it came whole from the service itself, otherwise the page hears "" and nothing is
// saved; once the service answers again the same file is downloaded.
TEST_F(AccountOperations, ADownloadFromAFailingServiceSavesNothingCutAndTheNextOneWorks)
{
    apptest::ProgramErrors programErrors;
    const std::string site = VqUrlOrigin(server->url());
    AAppScriptListener listener;
    const std::string body = "Notes de la mise \xE0 jour\n";
    vqtest::LoopbackHttpServer other({vqtest::LoopbackHttpServer::reply(200, body)},
                                     certificates->identity("host"));
    vqtest::LoopbackHttpServer plain({vqtest::LoopbackHttpServer::reply(200, body)});
    netSetTimeout(1500);
    int file = 0;
    for (const vqtest::FailingReply& mode : vqtest::failingReplies(body, other.url(), plain.url())) {
        SCOPED_TRACE(mode.mode);
        // Each mode downloads a file of its own name.
        const std::string name = "maj/f" + std::to_string(++file);
        const std::string saved = home.privateFolder() + "/" + name;
        server->rescript(mode.replies);
        const std::string answer = listener.callFrom(site.c_str(), "download", 0, name.c_str()).text();
        std::string bytes;
        const bool kept = VqReadWholeFile(saved, &bytes);
        EXPECT_EQ(kept, answer == "OK");
        // A package's file may be any bytes, a page among them: one the service sends whole
        // is a file like another.
        const bool page = std::string(mode.mode) == "an HTML page where text is expected";
        if (kept && !page)
            EXPECT_EQ(bytes, body) << "a file saved that is not the one the service sent";
        // The file comes from the service alone, never from where a redirect sends it.
        const bool elsewhere = std::string(mode.mode).find("another host") != std::string::npos;
        if (elsewhere || (!page && mode.answer != vqtest::FailingReply::kMaybeTheAnswer))
            EXPECT_EQ(kept, !elsewhere && mode.answer == vqtest::FailingReply::kTheWholeAnswer);
        EXPECT_TRUE(other.requests().empty()) << "the file was asked of another host";
        server->rescript({vqtest::LoopbackHttpServer::reply(200, body)});
        EXPECT_STREQ(listener.callFrom(site.c_str(), "download", 0, name.c_str()).text(), "OK")
            << "the next download";
    }
    netSetTimeout(0);
    vqtest::answerNextMessageBox(IDOK);
    listener.callFrom(site.c_str(), "stopdownload", 0, "");
    drain();
}

// An update downloads no more than its bound of files and bytes, however the page asks;
// its end takes the folders it never registered away, and the next update starts afresh.
TEST_F(AccountOperations, AnUpdatesDownloadsAreBoundedAndCleanedUpWhenItEnds)
{
    const std::string site = VqUrlOrigin(server->url());
    APackageVersions* store = app->fVersion;
    ASSERT_NE(store, nullptr);
    AAppScriptListener listener;
    auto download = [&](const std::string& argument) {
        return std::string(listener.callFrom(site.c_str(), "download", 0, argument.c_str()).text());
    };
    const std::string folder = home.privateFolder() + "/gros";
    // Files at the most a file may have: the bytes' bound comes first.
    server->rescript({vqtest::LoopbackHttpServer::reply(200, std::string(kMostDownloadedFile, 'g'))});
    const size_t fit = kMostDownloadedBytesPerUpdate / kMostDownloadedFile;
    for (size_t i = 0; i < fit; ++i)
        ASSERT_EQ(download("gros/f" + std::to_string(i)), "OK") << i;
    EXPECT_EQ(download("gros/plus"), "") << "past the bytes' bound";
    EXPECT_FALSE(std::ifstream(folder + "/plus").good());
    // Small files: the count's bound, past which the service is not even asked.
    server->rescript({vqtest::LoopbackHttpServer::reply(200, "p")});
    int32_t saved = static_cast<int32_t>(fit) + 1;
    for (; saved < kMostDownloadsPerUpdate; ++saved)
        ASSERT_EQ(download("petit/f" + std::to_string(saved)), "OK") << saved;
    const size_t asked = server->requests().size();
    EXPECT_EQ(download("petit/encore"), "");
    EXPECT_EQ(server->requests().size(), asked) << "nothing asked past the count";
    // "petit" is registered, "gros" is not: the end takes "gros" away.
    std::ofstream(home.privateFolder() + "/petit/petit.inf") << "PkgMajorVersion=13\nPkgInstalledMsg=P\n";
    listener.callFrom(site.c_str(), "downloaded", 0, "petit:1:1");
    vqtest::answerNextMessageBox(IDOK);
    listener.callFrom(site.c_str(), "stopdownload", 0, "");
    drain();
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the unregistered download stayed";
    EXPECT_TRUE(std::filesystem::exists(home.privateFolder() + "/petit/petit.inf"));
    EXPECT_EQ(download("petit/apres"), "OK") << "a new update starts afresh";
}

TEST_F(AccountOperations, TheApplicationRunsThemWithNoSecretInTheRequestLineOrTheLog)
{
    account->setCookie1(AString("biscuit-1"));
    account->setLogin(AString("lecteur"));
    account->setPassword(AString("m0t de passe"));
    server->rescript({vqtest::LoopbackHttpServer::reply(200, "OK\nsession=s2-cookie\n"),
                      vqtest::LoopbackHttpServer::reply(200, "OK\nRappel envoy\xE9\n"),
                      vqtest::LoopbackHttpServer::reply(200, "Merci")});
    app->runNetServiceOperation(2);
    EXPECT_STREQ(account->getCookie2().text(), "s2-cookie");
    EXPECT_EQ(account->getConnectionMode(), 4);
    EXPECT_EQ(account->isIdentified(), 1);

    // The reminder from the dialog's button: answered, so the dialog closes.
    ASSERT_NE(remindFromThePasswordPage(), nullptr);
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_EQ(account->fReminderSent, 1);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"64 " + std::string(kCaption) + ": Rappel envoy\xE9"}));

    vqtest::resetDisplayRecords();
    app->postRemark("action=remarque&texte=bravo");
    EXPECT_EQ(boxes(), (std::vector<std::string>{"0 " + std::string(kCaption) + ": Merci"}));

    const std::vector<std::string> requests = server->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].rfind("POST /cgi/login HTTP/1.", 0), 0u) << requests[0];
    EXPECT_EQ(requests[0].substr(requests[0].find("\r\n\r\n") + 4),
              "p_cookie=biscuit-1&p_login=lecteur&p_password=m0t%20de%20passe&p_version=13");
    EXPECT_EQ(requests[1].rfind("POST /cgi/rappel HTTP/1.", 0), 0u) << requests[1];
    EXPECT_EQ(requests[2].substr(requests[2].find("\r\n\r\n") + 4),
              "action=remarque&texte=bravo&p_version=13&p_plat=WIN");
    const std::string logged = written();
    EXPECT_NE(logged.find("JqMozillaPostUrl :" + server->url() + "/cgi/login Posted :75 bytes returns 0"),
              std::string::npos)
        << logged;
    for (const char* secret : {"m0t", "biscuit", "s2-cookie", "p_password", "p_cookie"}) {
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
        for (size_t k = 0; k < 2; ++k)
            EXPECT_EQ(requests[k].substr(0, requests[k].find("\r\n")).find(secret), std::string::npos)
                << secret;
    }

    // The update check's address, read back by GLib's URL parser.
    const std::string url = app->getUpdateCheckUrl().text();
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED_QUERY, nullptr);
    ASSERT_NE(uri, nullptr) << url;
    EXPECT_STREQ(g_uri_get_host(uri), "maj.example");
    GHashTable* query = g_uri_parse_params(g_uri_get_query(uri), -1, "&", G_URI_PARAMS_NONE, nullptr);
    ASSERT_NE(query, nullptr);
    EXPECT_STREQ(static_cast<const char*>(g_hash_table_lookup(query, "plat")), "W2501");
    EXPECT_STREQ(static_cast<const char*>(g_hash_table_lookup(query, "inst")), "3") << "installation type 2";
    for (const char* version : {"av", "atv", "tbv", "dv"})
        EXPECT_NE(g_hash_table_lookup(query, version), nullptr) << version;
    g_hash_table_unref(query);
    g_uri_unref(uri);
}

// A reminder the service answers without a text shows nothing and closes the dialog; one
// it does not answer leaves the dialog open on its page.
TEST_F(AccountOperations, TheReminderClosesTheDialogOnlyWhenTheServiceAnswered)
{
    account->setCookie1(AString("biscuit-1"));
    const struct
    {
        const char* reply;
        int16_t modalResult;
        int16_t reminder;
    } cases[] = {{"OK\n", 2, 1}, {"4\nInconnu\n", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        server->rescript({vqtest::LoopbackHttpServer::reply(200, c.reply)});
        AVQNetDlg* built = remindFromThePasswordPage();
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(app->fModalResult, c.modalResult);
        EXPECT_EQ(account->fReminderSent, c.reminder);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(server->requests().size(), 1u);
        if (c.modalResult == 0)
            app->doCommand(built->doMenuCommand(6212, nullptr));
        drain();
    }
}

// "Mon compte": the service refuses a pair, then recognises the next and hands out the
// session, which the subscription page sends back; the page shows what the service says.
TEST_F(AccountOperations, TheAccountPagesFollowTheServicesAnswers)
{
    account->setCookie1(AString("biscuit-1"));
    account->setLogin(AString("lecteur"));
    server->rescript({vqtest::LoopbackHttpServer::reply(200, "1\nInconnu\n"),
                      vqtest::LoopbackHttpServer::reply(200, "OK\nsid=s2-session\n"),
                      vqtest::LoopbackHttpServer::reply(200, "OK\nAbonnement annuel\n")});
    AVQNetDlg* shown = nullptr;
    const std::vector<int16_t> accountButtons{6230, 6231, 6232, 6233};
    auto buttonsShown = [&] {
        std::vector<int16_t> out;
        for (int16_t id : accountButtons)
            if (visible(shown, id))
                out.push_back(id);
        return out;
    };
    steps->schedule({[&] {
                         shown = dialog();
                         ASSERT_NE(shown, nullptr);
                         EXPECT_EQ(shown->fPage, 0);
                         EXPECT_STREQ(shown->getText().text(), "Mon compte");
                         EXPECT_TRUE(visible(shown, 6003));
                         EXPECT_FALSE(visible(shown, 6001));
                         EXPECT_STREQ(shown->fIdentifierBox->getText().text(), "lecteur") << "the account's";
                         steps->typeInto(shown, 6061, "faux");
                         steps->click(shown, 6215);
                         EXPECT_EQ(shown->fPage, 2) << "refused";
                         EXPECT_TRUE(visible(shown, 6001));
                         EXPECT_FALSE(visible(shown, 6003));
                         EXPECT_EQ(buttonsShown(), (std::vector<int16_t>{6230, 6232}));
                         EXPECT_STREQ(account->getCookie2().text(), "");
                         steps->click(shown, 6232);
                         EXPECT_EQ(shown->fPage, 0) << "again";
                         EXPECT_STREQ(shown->fIdentifierBox->getText().text(), "lecteur");
                         EXPECT_STREQ(shown->fPasswordBox->getText().text(), "") << "not kept on the page";
                     },
                     [&] {
                         steps->typeInto(shown, 6061, " b0n ");
                         steps->click(shown, 6215);
                         EXPECT_EQ(shown->fPage, 1);
                         EXPECT_EQ(buttonsShown(), (std::vector<int16_t>{6231}));
                         EXPECT_STREQ(account->getCookie2().text(), "s2-session");
                         EXPECT_EQ(account->getConnectionMode(), 4);
                         steps->click(shown, 6231);
                         EXPECT_EQ(shown->fPage, 3);
                         EXPECT_STREQ(shown->getText().text(), "Mon abonnement");
                         EXPECT_STREQ(account->fServiceText.text(), "Abonnement annuel\n");
                         EXPECT_TRUE(buttonsShown().empty()) << "identified: nothing to identify";
                         snapshot(shown, "online-netdlg-subscription");
                         steps->click(shown, 6234);
                     }});
    runNetDialog(account, 0);
    drain();
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_EQ(dialog(), nullptr);

    const std::vector<std::string> requests = server->requests();
    ASSERT_EQ(requests.size(), 3u);
    auto body = [](const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); };
    EXPECT_EQ(body(requests[0]), "p_cookie=biscuit-1&p_login=lecteur&p_password=faux&p_version=13");
    EXPECT_EQ(body(requests[1]), "p_cookie=biscuit-1&p_login=lecteur&p_password=b0n&p_version=13");
    EXPECT_EQ(requests[2].rfind("POST /cgi/abonnement HTTP/1.", 0), 0u) << requests[2];
    EXPECT_EQ(body(requests[2]), "p_cookie2=s2-session&p_version=13");
    const std::string logged = written();
    for (const char* secret : {"faux", "b0n", "s2-session"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
}

// The pair that the service refuses is not the account's: the parental control still
// opens with the password it had, and not with the refused one.
TEST_F(AccountOperations, ARefusedLoginLeavesTheAccountsPairWhichStillGuardsTheParentalControl)
{
    account->setLogin(AString("lecteur"));
    account->setPassword(AString("secret"));
    server->rescript({vqtest::LoopbackHttpServer::reply(200, "1\nInconnu\n")});
    auto retype = [&](AVQNetDlg* shown, int16_t id, const char* text) {
        objectCast<AEditBox>(shown->getItem(id, 1))->setText(AString());
        steps->typeInto(shown, id, text);
    };
    steps->schedule({[&] {
        AVQNetDlg* shown = dialog();
        ASSERT_NE(shown, nullptr);
        retype(shown, 6051, "DVDVQV13");
        retype(shown, 6061, "x");
        steps->click(shown, 6215);
        EXPECT_EQ(shown->fPage, 2) << "refused";
        steps->key(VK_ESCAPE);
    }});
    runNetDialog(account, 0);
    drain();
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_NE(server->requests()[0].find("p_login=DVDVQV13&p_password=x&"), std::string::npos);
    const std::unique_ptr<VqNetInfo> saved = reread();
    for (VqNetInfo* seen : {account, saved.get()}) {
        EXPECT_STREQ(seen->getLogin().text(), "lecteur");
        EXPECT_EQ(seen->checkPassword(AString("secret")), 1);
        EXPECT_EQ(seen->checkPassword(AString("x")), 0);
    }

    struct Attempt
    {
        const char* password;
        int16_t pageAfter;
        std::vector<std::string> boxes;
    } attempts[] = {{"x", 4, {"48 " + std::string(kCaption) + ": Mot de passe invalide"}}, {"secret", 5, {}}};
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.password);
        steps->schedule({[&] {
            AVQNetDlg* shown = dialog();
            ASSERT_NE(shown, nullptr);
            vqtest::resetDisplayRecords();
            retype(shown, 6061, a.password);
            steps->click(shown, 6215);
            EXPECT_EQ(shown->fPage, a.pageAfter);
            EXPECT_EQ(boxes(), a.boxes);
            steps->click(shown, a.pageAfter == 4 ? 6214 : 6209);
        }});
        runNetDialog(account, 4);
        drain();
    }
}

// Offline the dialog asks the service nothing and says why, as the frame's entries do.
TEST_F(AccountOperations, OfflineTheAccountDialogSendsNothingAndSaysSo)
{
    account->setConnectionMode(1);
    account->setLogin(AString("lecteur"));
    server->rescript({vqtest::LoopbackHttpServer::reply(200, "OK\nsid=jamais\n")});
    const std::vector<std::string> offline{"64 Connection Internet: Vous travaillez hors connexion."};
    steps->schedule({[&] {
        AVQNetDlg* shown = dialog();
        ASSERT_NE(shown, nullptr);
        vqtest::resetDisplayRecords();
        steps->typeInto(shown, 6061, "secret");
        steps->click(shown, 6215);
        EXPECT_EQ(shown->fPage, 0) << "the page stays";
        EXPECT_EQ(boxes(), offline);
        steps->click(shown, 6214);
    }});
    runNetDialog(account, 0);
    drain();
    steps->schedule({[&] {
        AVQNetDlg* shown = dialog();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->fPage, 3);
        EXPECT_STREQ(account->fServiceText.text(), "");
        steps->click(shown, 6234);
    }});
    runNetDialog(account, 3);
    drain();
    EXPECT_TRUE(server->requests().empty());
    EXPECT_STREQ(account->getCookie2().text(), "");
}

// "Mon abonnement" before any login: the service's refusal is the page's text, and the page
// offers the identification; without an answer (the connection has said why in its box)
// the page says the service cannot be reached.
TEST_F(AccountOperations, TheSubscriptionPageSaysWhyItHasNoSubscription)
{
    struct Case
    {
        std::vector<std::string> replies;
        const char* text;
    } cases[] = {
        {{vqtest::LoopbackHttpServer::reply(200, "1\nIdentifiez-vous d'abord\n")}, "Identifiez-vous d'abord"},
        {{vqtest::LoopbackHttpServer::reply(500, "")}, ""},
    };
    for (const Case& c : cases) {
        server->rescript(c.replies);
        AVQNetDlg* shown = nullptr;
        steps->schedule({[&] {
            shown = dialog();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->fPage, 3);
            EXPECT_STREQ(account->fServiceText.text(), c.text);
            EXPECT_TRUE(visible(shown, 6233));
            steps->click(shown, 6233);
            EXPECT_EQ(shown->fPage, 0);
            steps->key(VK_ESCAPE);
        }});
        runNetDialog(account, 3);
        drain();
        EXPECT_EQ(app->fModalResult, 2);
        EXPECT_EQ(dialog(), nullptr);
    }
}

} // namespace
