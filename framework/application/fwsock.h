// Loads the socket library "WSOCK32.DLL" at run time and reaches it only through entry
// points looked up by name. Each pass-through answers 0 when its entry point is missing
// (the library not loaded).
#pragma once

#include "platform/net/winsock.h"

extern HMODULE gWinsockLibrary;
// Installed after a successful start when neither 0 nor the value -1.
extern FARPROC gBlockingHook;

// Loads and starts the library once; 0, 10093 when it cannot be loaded or lacks
// "WSAStartup", else what "WSAStartup" answered. A second call answers 0 at once.
int32_t startWinsock(WORD version, LPWSADATA data);
// Stops and unloads; 10093 when not loaded or without "WSACleanup".
int32_t stopWinsock();

HOSTENT* winsockGethostbyname(const char* name);
vqws::u_long winsockInetAddr(const char* text);
vqws::u_short winsockHtons(vqws::u_short value);
int32_t winsockClosesocket(SOCKET s);
int32_t winsockRecv(SOCKET s, char* buffer, int32_t length, int32_t flags);
int32_t winsockIoctlsocket(SOCKET s, int32_t command, vqws::u_long* argument);
int32_t winsockSend(SOCKET s, const char* buffer, int32_t length, int32_t flags);
int32_t winsockConnect(SOCKET s, const SOCKADDR* address, int32_t length);
int32_t winsockSelect(int32_t count, vqws::fd_set* readSet, vqws::fd_set* writeSet, vqws::fd_set* errorSet,
                      const TIMEVAL* timeout);
SOCKET winsockSocket(int32_t family, int32_t type, int32_t protocol);
FARPROC setBlockingHook(FARPROC hook);
int32_t winsockCancelBlockingCall();
int32_t winsockGetLastError();

// Fills the port (when the text has ":digits") and the address of an IPv4 socket address
// from "host[:port]"; the caller sets the family. 0 when resolved; -1 when the host is
// unknown, the text is longer than 255 characters or the port is above 65535.
int32_t resolveSocketAddress(SOCKADDR_IN* address, const char* text);
