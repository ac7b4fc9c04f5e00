// The browser engine's preference service and its file.
#include "platform/browser/browser_prefs.h"

#include "platform/display/display_module.h"
#include "platform/kernel/paths.h"

#include <climits>
#include <cstdlib>
#include <memory>

namespace {

// Owned here from VqBrowserStart to VqBrowserStop; a null pointer means the engine is not running,
// and the functions at the end of the file test for it.
std::unique_ptr<nsIPref> gPrefs;

// Keeps names and values free of raw tabs and line ends, since serialize uses both as separators.
// The backslash is doubled as well, so that a literal backslash followed by "t" does not come back
// from unescape as a tab.
std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it stands.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // Any other escaped character stands for itself, which is also how a doubled backslash
        // becomes a single one.
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// A whole decimal number within 32 bits.
bool readNumber(const std::string& text, int32_t* value)
{
    // Eleven characters are enough for the longest value, -2147483648, and keep strtoll far from
    // its own overflow.
    if (text.empty() || text.size() > 11)
        return false;
    char* end = nullptr;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (*end || n < INT32_MIN || n > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(n);
    return true;
}

// The engine's own preferences take effect at once in the running pages.
void applied(const nsIPref* prefs)
{
    // An nsIPref other than the running service can be filled without the display hearing of it.
    if (prefs != gPrefs.get())
        return;
    if (const VqDisplayModule* real = VqRealDisplayModule())
        real->browserPrefsChanged();
}

} // namespace

int32_t nsIPref::SetCharPref(const char* name, const char* value)
{
    if (!name || !*name || !value)
        return kBrowserUnexpected;
    // An entry of the same name is replaced whatever its kind was, so a later read by the old kind
    // fails.
    fValues[name] = Value{Kind::Char, value, 0};
    applied(this);
    return kBrowserOk;
}

int32_t nsIPref::SetIntPref(const char* name, int32_t value)
{
    if (!name || !*name)
        return kBrowserUnexpected;
    fValues[name] = Value{Kind::Int, "", value};
    applied(this);
    return kBrowserOk;
}

int32_t nsIPref::SetBoolPref(const char* name, int16_t value)
{
    if (!name || !*name)
        return kBrowserUnexpected;
    // Nonzero values are folded to 1, so -1 reads back as 1 and is saved as "1".
    fValues[name] = Value{Kind::Bool, "", value ? 1 : 0};
    applied(this);
    return kBrowserOk;
}

int32_t nsIPref::GetCharPref(const char* name, std::string* value) const
{
    auto it = name ? fValues.find(name) : fValues.end();
    if (it == fValues.end() || it->second.kind != Kind::Char)
        return kBrowserUnexpected;
    *value = it->second.text;
    return kBrowserOk;
}

int32_t nsIPref::GetIntPref(const char* name, int32_t* value) const
{
    auto it = name ? fValues.find(name) : fValues.end();
    if (it == fValues.end() || it->second.kind != Kind::Int)
        return kBrowserUnexpected;
    *value = it->second.number;
    return kBrowserOk;
}

int32_t nsIPref::GetBoolPref(const char* name, int16_t* value) const
{
    auto it = name ? fValues.find(name) : fValues.end();
    if (it == fValues.end() || it->second.kind != Kind::Bool)
        return kBrowserUnexpected;
    *value = static_cast<int16_t>(it->second.number);
    return kBrowserOk;
}

std::string nsIPref::serialize() const
{
    std::string out;
    for (const auto& [name, value] : fValues) {
        switch (value.kind) {
        case Kind::Char:
            out += "c\t" + escape(name) + "\t" + escape(value.text) + "\n";
            break;
        case Kind::Int:
            out += "i\t" + escape(name) + "\t" + std::to_string(value.number) + "\n";
            break;
        case Kind::Bool:
            out += "b\t" + escape(name) + "\t" + (value.number ? "1" : "0") + "\n";
            break;
        }
    }
    return out;
}

// Adds to fValues without clearing it, and the last of several lines with one name wins. It writes
// the map directly instead of using the setters, so loading a file notifies nobody.
void nsIPref::parse(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        // The line "i", tab, "network.proxy.type", tab, "1" has its tabs at 1 and 20: the name is
        // the 18 characters between them and the value starts at 21. A kind of more than one
        // character, a missing second tab or an empty name drops the line.
        if (tab1 != 1 || tab2 == std::string::npos || tab2 == tab1 + 1)
            continue;
        const std::string name = unescape(line.substr(tab1 + 1, tab2 - tab1 - 1));
        const std::string raw = line.substr(tab2 + 1);
        int32_t number = 0;
        if (line[0] == 'c')
            fValues[name] = Value{Kind::Char, unescape(raw), 0};
        else if (line[0] == 'i' && readNumber(raw, &number))
            fValues[name] = Value{Kind::Int, "", number};
        else if (line[0] == 'b' && (raw == "0" || raw == "1"))
            fValues[name] = Value{Kind::Bool, "", raw == "1" ? 1 : 0};
    }
}

int32_t nsIPref::SavePrefFile()
{
    const std::string path = VqBrowserPrefsPath();
    // The folder has to exist before the file can be replaced in it; 0700 opens it to the user
    // alone.
    if (path.empty() || !VqMakeFolders(path.substr(0, path.find_last_of('/')), 0700) ||
        !VqReplaceFileAtomically(path, serialize()))
        return kBrowserFailure;
    // Reached after a successful replacement, so failed saves are not counted.
    ++fSaves;
    return kBrowserOk;
}

std::string VqBrowserPrefsPath()
{
    const std::string folder = VqConfigFolder();
    return folder.empty() ? folder : folder + "/browser/prefs";
}

bool VqBrowserStart()
{
    if (gPrefs)
        return true;
    gPrefs = std::make_unique<nsIPref>();
    std::string text;
    const std::string path = VqBrowserPrefsPath();
    // Without a configuration folder the service still runs, empty, and SavePrefFile reports
    // failure.
    if (path.empty())
        return true;
    // A save killed half-way left its replacement beside the file: it goes before the file
    // is read, whether or not a value is set afterwards.
    VqRemoveAbandonedReplacements(path);
    if (VqReadWholeFile(path, &text))
        gPrefs->parse(text);
    return true;
}

// Pointers obtained from VqBrowserPrefService are dangling after this call, and values set since
// the last SavePrefFile are lost, since nothing is written here.
void VqBrowserStop()
{
    gPrefs.reset();
}

nsIPref* VqBrowserPrefService()
{
    return gPrefs.get();
}

std::string VqBrowserUserAgent()
{
    return "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)";
}

std::string VqBrowserEffectiveUserAgent()
{
    std::string agent;
    // An override set to the empty string counts as no override.
    if (gPrefs && gPrefs->GetCharPref("general.useragent.override", &agent) == kBrowserOk && !agent.empty())
        return agent;
    return VqBrowserUserAgent();
}

bool VqBrowserHttpProxy(std::string* host, int32_t* port)
{
    int32_t type = 0;
    std::string name;
    int32_t number = 0;
    if (!gPrefs || gPrefs->GetIntPref("network.proxy.type", &type) != kBrowserOk || type != 1 ||
        gPrefs->GetCharPref("network.proxy.http", &name) != kBrowserOk || name.empty())
        return false;
    // The port is optional: if it is missing or of another kind, number stays 0 and the caller
    // gets port 0 with a true result.
    gPrefs->GetIntPref("network.proxy.http_port", &number);
    *host = name;
    *port = number;
    return true;
}
