// Dynamic data exchange, server side, as the system's DDE management library offers it.
//
// A registered service name is a per-user local socket in the program's private runtime
// folder (mode 0700); a connection from another user is refused. Clients (tools/ddeclient)
// connect on a topic, then ask for an item (request), poke one, or send an execute or an
// advise, which the server refuses when it was started with CBF_FAIL_EXECUTES or
// CBF_FAIL_ADVISES. Transactions reach the callback on the thread that runs the message
// loop, from inside GetMessageA, PeekMessageA or WaitMessage.
#pragma once

#include "platform/win32/windef.h"

using PFNCALLBACK = HDDEDATA (*)(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                                 HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);

// Transaction classes and types.
#define XCLASS_MASK 0xFC00
#define XCLASS_BOOL 0x1000
#define XCLASS_DATA 0x2000
#define XCLASS_FLAGS 0x4000
#define XCLASS_NOTIFICATION 0x8000
#define XTYPF_NOBLOCK 0x0002
#define XTYP_ADVSTART (0x0030 | XCLASS_BOOL)
#define XTYP_CONNECT (0x0060 | XCLASS_BOOL | XTYPF_NOBLOCK)
#define XTYP_REQUEST (0x00B0 | XCLASS_DATA)
#define XTYP_POKE (0x0090 | XCLASS_FLAGS)
#define XTYP_EXECUTE (0x0050 | XCLASS_FLAGS)
#define XTYP_CONNECT_CONFIRM (0x0070 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_DISCONNECT (0x00C0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)

// DdeInitializeA flags.
#define APPCLASS_STANDARD 0x00000000
#define CBF_FAIL_ADVISES 0x00004000
#define CBF_FAIL_EXECUTES 0x00008000
#define CBF_FAIL_POKES 0x00010000
#define CBF_FAIL_REQUESTS 0x00020000
#define CBF_FAIL_CONNECTIONS 0x00002000
#define CBF_SKIP_CONNECT_CONFIRMS 0x00040000
#define CBF_SKIP_REGISTRATIONS 0x00080000
#define CBF_SKIP_UNREGISTRATIONS 0x00100000
#define CBF_SKIP_DISCONNECTS 0x00200000
#define CBF_SKIP_ALLNOTIFICATIONS 0x003C0000

// DdeNameService commands.
#define DNS_REGISTER 0x0001
#define DNS_UNREGISTER 0x0002

#define CP_WINANSI 1004
#define DDE_FACK 0x8000
#define HDATA_APPOWNED 0x0001

// Results of DdeInitializeA and DdeGetLastError.
#define DMLERR_NO_ERROR 0
#define DMLERR_DLL_USAGE 0x4004
#define DMLERR_INVALIDPARAMETER 0x4006
#define DMLERR_MEMORY_ERROR 0x4008
#define DMLERR_SYS_ERROR 0x400F

UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD flags, DWORD reserved);
BOOL DdeUninitialize(DWORD instance);
UINT DdeGetLastError(DWORD instance);

HSZ DdeCreateStringHandleA(DWORD instance, LPCSTR text, int codePage);
BOOL DdeFreeStringHandle(DWORD instance, HSZ hsz);
// Copies the text with its zero into buffer (at most size - 1 characters) and answers the
// characters copied; with a null buffer answers the text's length. 0 for a bad handle.
DWORD DdeQueryStringA(DWORD instance, HSZ hsz, LPSTR buffer, DWORD size, int codePage);

// Registers (DNS_REGISTER) or withdraws (DNS_UNREGISTER; a null name withdraws every one)
// a service name. Non-null on success.
HDDEDATA DdeNameService(DWORD instance, HSZ name, HSZ reserved, UINT command);

// A data handle holding count bytes of source from offset on, for an item and a format.
HDDEDATA DdeCreateDataHandle(DWORD instance, LPBYTE source, DWORD count, DWORD offset, HSZ item, UINT format,
                             UINT flags);
// Copies up to size bytes from offset on; with a null destination answers the data's size.
DWORD DdeGetData(HDDEDATA data, LPBYTE destination, DWORD size, DWORD offset);
BOOL DdeFreeDataHandle(HDDEDATA data);
