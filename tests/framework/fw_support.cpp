/*
 * Gives each test an emptied call log, a class name index and its own application object.
 */
#include "fw_support.h"

namespace fwtest {

CallLog& callLog()
{
    static CallLog log;
    return log;
}

void FrameworkTest::SetUp()
{
    callLog().clear();
    AClassInfo::buildNameIndex();
    app = initObject(new TestApp());
}

void FrameworkTest::TearDown()
{
    deleteObject(app);
    AClassInfo::releaseNameIndex();
}

} // namespace fwtest
