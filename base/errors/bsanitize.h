#pragma once

// VQ_ASAN is 1 where AddressSanitizer is on: g++ says so by its own macro, clang only
// through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define VQ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ_ASAN 1
#endif
#endif
#ifndef VQ_ASAN
#define VQ_ASAN 0
#endif
