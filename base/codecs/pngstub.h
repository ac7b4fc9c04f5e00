// The PNG method (5) of the decoder driver: the image's rows as stored, each padded to
// a multiple of 4 bytes.
#pragma once

#include <cstdint>

struct CodecContext;

int32_t pngDecodeInit(CodecContext* c);
int32_t pngDecodeRun(CodecContext* c);
void pngFree(CodecContext* c);
