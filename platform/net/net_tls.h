// The network module's TLS sessions (platform/net/net_tls.cpp), entries of its table.
#pragma once

#include <cstddef>
#include <cstdint>

void* netTlsOpen(int fd, const char* host, const char* extraCaFile);
int32_t netTlsHandshake(void* session);
int64_t netTlsSend(void* session, const char* bytes, size_t length);
int64_t netTlsRecv(void* session, char* bytes, size_t length);
size_t netTlsPending(void* session);
void netTlsClose(void* session);
