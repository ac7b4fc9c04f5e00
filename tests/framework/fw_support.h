// Shared set-up of the framework tests: an application object whose error policy lets
// every error be thrown, so that a test can catch an assertion failure instead of
// ending the process, and a log of calls that several tests read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcmdutil.h"
#include "framework/commands/fcommand.h"
#include "framework/components/dobject.h"
#include "framework/components/fcompo.h"

namespace fwtest {

// The test application: errors are thrown to the test instead of stopping the program.
class TestApp : public AApp
{
public:
    int16_t handleError(const AError&) override { return 0; }
    // The application-wide action table (the menu bar's, in the program).
    void setMenuTable(AActionTable* table) { setAppActionTable(table); }
};

// Records the order of framework calls made on test components.
struct CallLog
{
    std::vector<std::string> entries;
    void add(const std::string& s) { entries.push_back(s); }
    void clear() { entries.clear(); }
};

CallLog& callLog();

// Runs the code and answers the unit and line of the assertion failure it raised, or
// an empty text when it raised none.
template <class F> std::string assertionOf(F&& code)
{
    try {
        code();
    } catch (const AError& e) {
        return std::string(e.fFile ? e.fFile : "") + ":" + std::to_string(e.fLine);
    }
    return "";
}

class FrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TestApp* app = nullptr;
};

} // namespace fwtest
