// The document tests run under an application whose error policy throws every error to
// the test, so that an assertion failure can be caught instead of ending the program.
#include <gtest/gtest.h>

#include "framework/dobject.h"
#include "support/capture.h"

namespace {

class DocumentEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        AClassInfo::buildNameIndex();
        fApp = initObject(new basetest::TestApp(true));
    }
    void TearDown() override
    {
        deleteObject(fApp);
        AClassInfo::releaseNameIndex();
    }

private:
    basetest::TestApp* fApp = nullptr;
};

const ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new DocumentEnvironment);

} // namespace
