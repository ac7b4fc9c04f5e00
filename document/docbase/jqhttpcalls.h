// The HTTP connection record of an online support and the calls the document base makes
// on it. The client itself lives in a higher layer, which installs its calls here at
// start-up; until then every call answers that no connection can be made.
#pragma once

#include <cstdint>

struct JqHttpConnection
{
    char* server;
    char* script;
    char* user;
    char* password;
    char* proxy;
    char* credentials; // pre-encoded
    void* session;
    int32_t openCount;
};

// The block writer of a search reply: 0 to go on.
using JqHttpWriter = int32_t (*)(const char* bytes, int32_t count, void* argument);

struct JqHttpModule
{
    int32_t (*startup)();
    int32_t (*cleanup)();
    int32_t (*init)(JqHttpConnection* connection);
    int32_t (*reset)(JqHttpConnection* connection);
    int32_t (*search)(JqHttpConnection* connection, const char* query, int32_t limit, JqHttpWriter writer,
                      void* argument);
    int32_t (*document)(JqHttpConnection* connection, int32_t number, JqHttpWriter writer, void* argument);
};

// Installs the client's calls (null restores the default); answers the previous table.
const JqHttpModule* JqHttpInstall(const JqHttpModule* module);

// Whether the reader may reach the network now; installed by the application, which
// knows its connection mode. A search or document asked for while it says no answers 1001
// (network not ready) and sends nothing. Null lets every request go.
using JqHttpOnlineGate = bool (*)();
void JqHttpSetOnlineGate(JqHttpOnlineGate gate);

// 0, or 1001 (network not ready) without a client.
int32_t JqHttpStartup();
int32_t JqHttpCleanup();
// 0, or 1003 for a null record; 1001 without a client.
int32_t JqHttpInit(JqHttpConnection* connection);
// 0, or 1003 for a null record; 1004 for one never set up.
int32_t JqHttpReset(JqHttpConnection* connection);
int32_t JqHttpSearch(JqHttpConnection* connection, const char* query, int32_t limit, JqHttpWriter writer,
                     void* argument);
// Fetches a document by its number on the server, its body handed to the writer.
int32_t JqHttpDocument(JqHttpConnection* connection, int32_t number, JqHttpWriter writer, void* argument);
