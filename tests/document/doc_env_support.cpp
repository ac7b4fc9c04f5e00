// The document tests run under an application whose error policy throws every error to
// the test, so that an assertion failure can be caught instead of ending the program. A
// test that brings its own application object is left with it.
#include <gtest/gtest.h>

#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "fw_support.h"

namespace {

class ApplicationPerTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (!gApp)
            fApp = initObject(new fwtest::TestApp());
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (!fApp)
            return;
        // A test's own application may have come and gone meanwhile: ours is the one
        // that goes now.
        gApp = fApp;
        deleteObject(fApp);
        fApp = nullptr;
    }

private:
    fwtest::TestApp* fApp = nullptr;
};

class DocumentEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        AClassInfo::buildNameIndex();
        ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationPerTest);
    }
    void TearDown() override { AClassInfo::releaseNameIndex(); }
};

const ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new DocumentEnvironment);

} // namespace
