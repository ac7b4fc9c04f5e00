// The locales a person may run the reader in, and a scope that runs code in one of them:
// the run-time's numbers and case follow the locale the display library sets from the
// environment, where the tests otherwise keep the "C" one.
#pragma once

#include <clocale>
#include <string>
#include <vector>

namespace vqtest {

// Those of a newcomer's likely locales installed here, "C" first: a decimal comma, a
// dotless i.
inline std::vector<std::string> installedLocales()
{
    std::vector<std::string> found;
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"C", "C.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "tr_TR.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            found.push_back(name);
    std::setlocale(LC_ALL, before.c_str());
    return found;
}

class ScopedLocale
{
public:
    explicit ScopedLocale(const std::string& name) : fBefore(std::setlocale(LC_ALL, nullptr))
    {
        std::setlocale(LC_ALL, name.c_str());
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, fBefore.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::string fBefore;
};

} // namespace vqtest
