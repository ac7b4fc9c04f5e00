// The largest block the C allocator gave while a call ran, seen through the address
// sanitizer's hook on every allocation: a damaged length must not take a block of its size.
// Without the sanitizers there is no hook, and watching() answers false.
#pragma once

#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*))
    __attribute__((weak));

namespace vqtest {

namespace largest_block_detail {
inline size_t gLargest = 0;
inline bool gWatching = false;
inline void noteMalloc(const volatile void*, size_t size)
{
    if (gWatching && size > gLargest)
        gLargest = size;
}
inline void noteFree(const volatile void*) {}
} // namespace largest_block_detail

// Whether blocks can be watched in this build (the hook installed once).
inline bool watchingBlocks()
{
    using namespace largest_block_detail;
    if (!__sanitizer_install_malloc_and_free_hooks)
        return false;
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(noteMalloc, noteFree) != 0;
    return installed;
}

// The largest block allocated while call() ran (0 when nothing was, or blocks cannot be watched).
template <class F> size_t largestBlockDuring(F&& call)
{
    using namespace largest_block_detail;
    gLargest = 0;
    gWatching = watchingBlocks();
    call();
    gWatching = false;
    return gLargest;
}

} // namespace vqtest
