// The browser engine's preference service: typed values, their file, and a damaged file.
#include "platform/browser/browser_prefs.h"
#include "platform/kernel/paths.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// Values go in through one typed setter and come back through the getter of the same kind. Each
// getter reports its result by return code and writes the value through a pointer, so the
// variables start with values that differ from the expected ones.
TEST(BrowserPrefs, TypedValuesAndFailures)
{
    nsIPref prefs;
    EXPECT_EQ(prefs.SetCharPref("network.proxy.http", "proxy.example\twith tab"), kBrowserOk);
    EXPECT_EQ(prefs.SetIntPref("network.proxy.http_port", 8080), kBrowserOk);
    // Stores 2 on purpose: the setter reduces it to a truth value, so the getter below gives 1.
    EXPECT_EQ(prefs.SetBoolPref("privacy.popups.firstTime", 2), kBrowserOk);
    std::string text = "kept";
    int32_t number = 7;
    int16_t flag = 0;
    EXPECT_EQ(prefs.GetCharPref("network.proxy.http", &text), kBrowserOk);
    EXPECT_EQ(text, "proxy.example\twith tab");
    EXPECT_EQ(prefs.GetIntPref("network.proxy.http_port", &number), kBrowserOk);
    EXPECT_EQ(number, 8080);
    EXPECT_EQ(prefs.GetBoolPref("privacy.popups.firstTime", &flag), kBrowserOk);
    EXPECT_EQ(flag, 1) << "any non-zero value is true";
    // Missing, or of another kind: a failure, and the output untouched.
    number = 7;
    // The first name was never set, the second holds text. Both must give a negative code and
    // leave the 7 in place.
    EXPECT_LT(prefs.GetIntPref("network.proxy.type", &number), 0);
    EXPECT_LT(prefs.GetIntPref("network.proxy.http", &number), 0);
    EXPECT_EQ(number, 7);
    EXPECT_LT(prefs.SetCharPref("", "x"), 0);
    EXPECT_LT(prefs.SetCharPref(nullptr, "x"), 0);
}

TEST(BrowserPrefs, FileRoundTripsAndSkipsDamagedLines)
{
    nsIPref prefs;
    prefs.SetCharPref("a.text", "line\nwith \\ backslash\r");
    // The smallest int32_t, written as a subtraction because 2147483648 does not fit an int, so
    // the minus sign would apply to a wider type.
    prefs.SetIntPref("b.number", -2147483647 - 1);
    prefs.SetBoolPref("c.flag", 0);
    nsIPref back;
    back.parse(prefs.serialize());
    // Equal texts alone could hide a loss made the same way on both sides, so the text with its
    // line feed, backslash and carriage return is also read back by value.
    EXPECT_EQ(back.serialize(), prefs.serialize());
    std::string text;
    ASSERT_EQ(back.GetCharPref("a.text", &text), kBrowserOk);
    EXPECT_EQ(text, "line\nwith \\ backslash\r");

    nsIPref damaged;
    // A record is a kind letter, a name and a value parted by tabs, one to a line. Here
    // 99999999999 exceeds 2147483647, "nine" is no number, and a stored flag of 2 is refused
    // although the setter takes it. An unknown kind, an empty name, a two-letter kind and a
    // missing value are dropped too.
    damaged.parse("i\tbig\t99999999999\n"
                  "i\tword\tnine\n"
                  "b\tmaybe\t2\n"
                  "x\tkind\tvalue\n"
                  "c\t\tnameless\n"
                  "cc\tname\tvalue\n"
                  "c\tonly-name\n"
                  "c\tgood\tvalue\\"
                  "\n\n\t\t\n");
    ASSERT_EQ(damaged.fValues.size(), 1u);
    ASSERT_EQ(damaged.GetCharPref("good", &text), kBrowserOk);
    // The backslash ends the line with nothing after it to escape, so it stays as a plain
    // character.
    EXPECT_EQ(text, "value\\");
}

TEST(BrowserPrefs, TheEngineKeepsItsPreferencesInTheUsersConfiguration)
{
    // Must stand before the start, so that the preferences path falls inside this scratch home and
    // the first start finds no file.
    vqtest::IsolatedHome home;
    EXPECT_EQ(VqBrowserPrefService(), nullptr);
    ASSERT_TRUE(VqBrowserStart());
    nsIPref* prefs = VqBrowserPrefService();
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->fValues.empty());
    prefs->SetIntPref("network.proxy.type", 1);
    ASSERT_EQ(prefs->SavePrefFile(), kBrowserOk);
    EXPECT_EQ(prefs->saveCount(), 1);
    EXPECT_EQ(VqBrowserPrefsPath(), home.configFolder() + "/browser/prefs");
    VqBrowserStop();
    // The service lives only between start and stop, so the pointer taken above must not be used
    // from here on.
    EXPECT_EQ(VqBrowserPrefService(), nullptr);

    ASSERT_TRUE(VqBrowserStart());
    // Starts at 0, so the 1 expected below can only come from the file read by the second start.
    int32_t type = 0;
    EXPECT_EQ(VqBrowserPrefService()->GetIntPref("network.proxy.type", &type), kBrowserOk);
    EXPECT_EQ(type, 1);
    EXPECT_FALSE(VqBrowserUserAgent().empty());
    VqBrowserStop();
}

// A save of the preferences killed half-way leaves its new file beside them, and nothing
// else replaces a file in their folder: the engine's start takes it away, the preferences
// read as they were.
TEST(BrowserPrefs, TheStartTakesAwayWhatAKilledSaveLeft)
{
    vqtest::IsolatedHome home;
    ASSERT_TRUE(VqBrowserStart());
    VqBrowserPrefService()->SetIntPref("network.proxy.type", 1);
    ASSERT_EQ(VqBrowserPrefService()->SavePrefFile(), kBrowserOk);
    VqBrowserStop();
    const std::string left = VqBrowserPrefsPath() + ".~vqAb3Xz9";
    // The stream is a temporary, closed at the end of this statement, so the cut record is on disk
    // before the next check.
    std::ofstream(left) << "i\tnetwork.proxy";
    // Without this check, the absence tested after the start would prove nothing.
    ASSERT_EQ(access(left.c_str(), F_OK), 0);

    ASSERT_TRUE(VqBrowserStart());
    EXPECT_NE(access(left.c_str(), F_OK), 0) << left;
    int32_t type = 0;
    EXPECT_EQ(VqBrowserPrefService()->GetIntPref("network.proxy.type", &type), kBrowserOk);
    EXPECT_EQ(type, 1);
    VqBrowserStop();
}

TEST(BrowserPrefs, TheViewsApplyTheAgentOverrideAndTheProxy)
{
    vqtest::IsolatedHome home;
    ASSERT_TRUE(VqBrowserStart());
    nsIPref* prefs = VqBrowserPrefService();
    struct Case
    {
        const char* agent;
        int32_t type;
        const char* host;
        bool proxy;
    };
    // A null agent leaves the override unset, and an empty one counts as none. The proxy needs
    // both type 1 and a host: the second case has the host but type 0, the third type 1 but no
    // host.
    const Case cases[] = {
        {nullptr, 1, "proxy.example", true},
        {"Agent - Vastoria/13", 0, "proxy.example", false},
        {"", 1, "", false},
    };
    for (const Case& c : cases) {
        // Keeps the cases independent: a null agent writes nothing, so an earlier override would
        // otherwise remain.
        prefs->fValues.clear();
        if (c.agent)
            prefs->SetCharPref("general.useragent.override", c.agent);
        prefs->SetIntPref("network.proxy.type", c.type);
        prefs->SetCharPref("network.proxy.http", c.host);
        prefs->SetIntPref("network.proxy.http_port", 8080);
        EXPECT_EQ(VqBrowserEffectiveUserAgent(), c.agent && *c.agent ? c.agent : VqBrowserUserAgent());
        // Marker values, which must survive when no proxy applies.
        std::string host = "untouched";
        int32_t port = -1;
        EXPECT_EQ(VqBrowserHttpProxy(&host, &port), c.proxy);
        EXPECT_EQ(host, c.proxy ? c.host : "untouched");
        EXPECT_EQ(port, c.proxy ? 8080 : -1);
    }
    VqBrowserStop();
    // With the engine stopped there are no preferences to consult: no proxy is given and the agent
    // is the built-in one.
    std::string host;
    int32_t port = 0;
    EXPECT_FALSE(VqBrowserHttpProxy(&host, &port));
    EXPECT_EQ(VqBrowserEffectiveUserAgent(), VqBrowserUserAgent());
}

} // namespace
