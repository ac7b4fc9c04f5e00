/*
 * Passes each HTTP call of the document base to a replaceable table of functions, which starts as
 * a set of stubs answering with error codes. The wrappers refuse a null connection before they
 * look at anything else. Search and document requests then ask the optional gate, while start-up,
 * clean-up, init and reset go through without it. The table and the gate are plain globals shared
 * by all callers.
 */
#include "document/docbase/jqhttpcalls.h"

namespace {

int32_t noStartup()
{
    return 1001;
}

int32_t noCleanup()
{
    return 0;
}

int32_t noInit(JqHttpConnection* connection)
{
    return connection ? 1001 : 1003;
}

int32_t noReset(JqHttpConnection* connection)
{
    return connection ? 1004 : 1003;
}

int32_t noSearch(JqHttpConnection* connection, const char*, int32_t, JqHttpWriter, void*)
{
    return connection ? 1001 : 1003;
}

int32_t noDocument(JqHttpConnection* connection, int32_t, JqHttpWriter, void*)
{
    return connection ? 1001 : 1003;
}

const JqHttpModule kNoClient = {noStartup, noCleanup, noInit, noReset, noSearch, noDocument};
const JqHttpModule* gModule = &kNoClient;
JqHttpOnlineGate gGate = nullptr;

bool offline()
{
    // With no gate installed this is false, so requests go through.
    return gGate && !gGate();
}

} // namespace

const JqHttpModule* JqHttpInstall(const JqHttpModule* module)
{
    const JqHttpModule* old = gModule;
    // The pointer is kept, not a copy, so the table must outlive its installation.
    gModule = module ? module : &kNoClient;
    return old;
}

void JqHttpSetOnlineGate(JqHttpOnlineGate gate)
{
    gGate = gate;
}

int32_t JqHttpStartup()
{
    return gModule->startup();
}

int32_t JqHttpCleanup()
{
    return gModule->cleanup();
}

int32_t JqHttpInit(JqHttpConnection* connection)
{
    if (!connection)
        return 1003;
    return gModule->init(connection);
}

int32_t JqHttpReset(JqHttpConnection* connection)
{
    if (!connection)
        return 1003;
    return gModule->reset(connection);
}

int32_t JqHttpSearch(JqHttpConnection* connection, const char* query, int32_t limit, JqHttpWriter writer,
                     void* argument)
{
    if (!connection)
        return 1003;
    if (offline())
        return 1001;
    return gModule->search(connection, query, limit, writer, argument);
}

int32_t JqHttpDocument(JqHttpConnection* connection, int32_t number, JqHttpWriter writer, void* argument)
{
    if (!connection)
        return 1003;
    if (offline())
        return 1001;
    // Only this entry of the table may be null; the other five are called without a test.
    return gModule->document ? gModule->document(connection, number, writer, argument) : 1001;
}
