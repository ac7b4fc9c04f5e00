// The engine vendor's version value, kept in the platform's per-user registry: written
// "1.5" unless a text that compares higher is stored.
#include <gtest/gtest.h>

#include <string>

#include "app/application/object/app.h"
#include "platform/shell/registry.h"
#include "support/isolated_home.h"

namespace {

const char kKey[] = "SOFTWARE\\mozilla.org\\Mozilla";

// Reads the value back independently of the code under test. Each failure returns its own
// bracketed text, which matches no expected version and shows in the test output which step
// failed.
std::string storedVersion()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    char text[64] = {};
    // One byte is held back so that the zeroed buffer still ends the text if the stored data has
    // no terminator.
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LONG read =
        RegQueryValueExA(key, "CurrentVersion", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS)
        return "<no value>";
    return type == REG_SZ ? std::string(text) : "<not a text>";
}

TEST(EngineVersion, WrittenUnlessAHigherTextIsStored)
{
    struct Case
    {
        const char* stored; // null: no value; "" with noKey: no key at all
        bool noKey;
        const char* after;
    };
    // The comparison is by text, not by number: "1.10" sorts below "1.5" because '1' precedes '5'
    // at the third character, so it is replaced, while "1.7" stays.
    const Case cases[] = {
        {nullptr, true, "1.5"}, {nullptr, false, "1.5"}, {"1.5", false, "1.5"}, {"1.4", false, "1.5"},
        {"1.10", false, "1.5"}, {"1.7", false, "1.7"},   {"2.0", false, "2.0"}, {"", false, "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : (c.noKey ? "no key" : "no value"));
        // A new home for each case keeps a value written by one from being found by the next.
        vqtest::IsolatedHome home;
        if (!c.noKey) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                      nullptr),
                      ERROR_SUCCESS);
            // With a null text the key is created but left without the value.
            if (c.stored)
                RegSetValueExA(key, "CurrentVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.stored),
                               static_cast<DWORD>(std::string(c.stored).size() + 1));
            RegCloseKey(key);
        }
        // Success is expected even when the higher stored text is left alone.
        EXPECT_EQ(TheApp::registerEngineVersion(), ERROR_SUCCESS);
        EXPECT_EQ(storedVersion(), c.after);
    }
}

} // namespace
