// The browser engine as far as the application's start-up uses it: the engine starts and
// stops for the whole run, answers its own user agent, and keeps the preference service,
// typed preferences saved in the user's configuration folder ("browser/prefs"), so that
// what the program sets holds for later runs. Nothing outside that file is written.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Result codes, as the engine gives them: a failure has the top bit set.
constexpr int32_t kBrowserOk = 0;
constexpr int32_t kBrowserFailure = static_cast<int32_t>(0x80004005u);
constexpr int32_t kBrowserNotAvailable = static_cast<int32_t>(0x80040111u);
constexpr int32_t kBrowserUnexpected = static_cast<int32_t>(0x8000FFFFu);

// The engine's preferences service, by name and kind.
class nsIPref
{
public:
    enum class Kind : uint8_t { Char, Int, Bool };
    struct Value
    {
        Kind kind = Kind::Char;
        std::string text;
        int32_t number = 0;
    };

    int32_t SetCharPref(const char* name, const char* value);
    int32_t SetIntPref(const char* name, int32_t value);
    int32_t SetBoolPref(const char* name, int16_t value);
    // A missing preference, or one of another kind, is a failure; the output is then left
    // to the caller.
    int32_t GetCharPref(const char* name, std::string* value) const;
    int32_t GetIntPref(const char* name, int32_t* value) const;
    int32_t GetBoolPref(const char* name, int16_t* value) const;
    // Writes every preference to the engine's own user file, atomically; how many saves
    // were made.
    int32_t SavePrefFile();
    int32_t saveCount() const { return fSaves; }

    // The file's text and its reading back: one preference a line, its kind ("c", "i" or
    // "b"), a tab, its name, a tab and its value, with "\\", "\t" and "\n" escaped. Lines
    // that do not read as a preference are skipped.
    std::string serialize() const;
    void parse(const std::string& text);

    std::map<std::string, Value> fValues;

private:
    int32_t fSaves = 0;
};

// Starts the engine: reads the preference file (absent or damaged: no preference); true
// when the preference service is available. A second start keeps the first.
bool VqBrowserStart();
void VqBrowserStop();
// The preference service while the engine runs, else null.
nsIPref* VqBrowserPrefService();
// The engine's own user agent.
std::string VqBrowserUserAgent();
// The Linux path of the preference file ("" without a configuration folder).
std::string VqBrowserPrefsPath();
// What the views apply from the preferences: the user agent the pages see (the override
// the program set, else the engine's own), and the HTTP proxy ("network.proxy.type" 1
// with a host; false, with nothing set, for none).
std::string VqBrowserEffectiveUserAgent();
bool VqBrowserHttpProxy(std::string* host, int32_t* port);
