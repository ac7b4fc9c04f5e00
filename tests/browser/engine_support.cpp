#include "engine_support.h"

#include "framework/components/dobject.h"
#include "platform/browser/browser_engine.h"
#include "platform/testing/testing.h"

namespace browsertest {

void EngineTest::SetUp()
{
    vqtest::resetDisplayRecords();
    app = new NamedApp;
}

void EngineTest::TearDown()
{
    stop();
    // A start that failed half way leaves the runtime as it was: end it for the next test.
    NS_ShutdownXPCOM(nullptr);
    XPCOMGlueShutdown();
    VqEngineSetFault(VqEngineFault::None);
    gRuntimeStarted = 0;
    AApp* doomed = app;
    app = nullptr;
    deleteObject(doomed);
    vqtest::resetDisplayRecords();
}

int32_t EngineTest::start()
{
    feature = new AMozillaFeature;
    return feature->init(app);
}

void EngineTest::stop()
{
    if (!feature)
        return;
    feature->term();
    delete feature;
    feature = nullptr;
}

} // namespace browsertest
