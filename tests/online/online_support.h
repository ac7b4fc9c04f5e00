// What the online tests share: the one network box, the boxes shown so far, and a proxy
// credentials hook that answers from a script and notes what it was asked.
#pragma once

#include "platform/testing/testing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace onlinetest {

inline const std::string kNetworkBox =
    "Suite \xE0 un probl\xE8me de connexion r\xE9seau, nous vous invitons \xE0 recommencer l'op\xE9ration";

// "caption: text" of every message box shown since the display records were reset.
inline std::vector<std::string> shownBoxes()
{
    std::vector<std::string> out;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        out.push_back(box.caption + ": " + box.text);
    return out;
}

struct ProxyAnswers
{
    std::vector<int32_t> attempts;
    std::vector<const char*> give; // null: the reader cancels
};
inline ProxyAnswers* gAnswers = nullptr;

// Answers code 1018 (proxy authentication) with the next scripted credentials.
inline int32_t answerProxy(int32_t code, char* buffer, int32_t attempt)
{
    EXPECT_EQ(code, 1018);
    const size_t n = gAnswers->attempts.size();
    gAnswers->attempts.push_back(attempt);
    const char* give = n < gAnswers->give.size() ? gAnswers->give[n] : nullptr;
    if (!give)
        return 0;
    std::strcpy(buffer, give);
    return 1;
}

} // namespace onlinetest
