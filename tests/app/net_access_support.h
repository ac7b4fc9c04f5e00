// The account as the online layer would give it, in a connection mode of the test's; its
// connection test answers as a reachable service does, counted, and it keeps the name of
// the online complement's saved copy.
#pragma once

#include "app/application/navigation/app_nav.h"

namespace apptest {

class FakeNetAccess : public ANetAccess
{
public:
    int16_t getConnectionMode() override { return mode; }
    void setConnectionMode(int16_t value) override { mode = value; }
    void setTestResult(int16_t) override {}
    int16_t getWorkOnline() override { return 1; }
    int16_t getStatusFlag1() override { return 0; }
    int16_t getStatusFlag2() override { return 0; }
    int16_t getAutoRefresh() override { return 0; }
    AString getHomeCopyName() override { return copyName; }
    void setHomeCopyName(const AString& name) override { copyName = name; }
    int16_t fetchQuietly(const char*) override
    {
        ++tests;
        return 1;
    }
    AString getProxyHost() override { return AString(""); }
    AString getProxyPort() override { return AString(""); }
    void setContextProxy(const AString&, const AString&) override {}

    int16_t mode = 2;
    int tests = 0;
    AString copyName;
};

} // namespace apptest
