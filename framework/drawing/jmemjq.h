// The lowest memory layer of the JPEG decoder: blocks from the program heap, and the
// backing store of large images in a temporary file of the file layer that goes away when
// the decoder closes it. The entry points are the ones the library calls by name.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// The library's record of one backing-store file; the file is the file layer's.
struct backing_store_struct;
using backing_store_ptr = backing_store_struct*;

struct backing_store_struct
{
    void (*read_backing_store)(j_common_ptr cinfo, backing_store_ptr info, void* buffer, long offset,
                               long count);
    void (*write_backing_store)(j_common_ptr cinfo, backing_store_ptr info, void* buffer, long offset,
                                long count);
    void (*close_backing_store)(j_common_ptr cinfo, backing_store_ptr info);
    void* temp_file;    // the open file of the file layer
    char temp_name[64]; // unused: the file layer names it
};

// The decoder's memory limit unless one is set.
constexpr long kJpegMemoryLimit = 1000000;

extern "C" {
void* jpeg_get_small(j_common_ptr cinfo, size_t size);
void jpeg_free_small(j_common_ptr cinfo, void* block, size_t size);
void* jpeg_get_large(j_common_ptr cinfo, size_t size);
void jpeg_free_large(j_common_ptr cinfo, void* block, size_t size);
size_t jpeg_mem_available(j_common_ptr cinfo, size_t leastNeeded, size_t mostNeeded, size_t allocated);
void jpeg_open_backing_store(j_common_ptr cinfo, backing_store_ptr info, long totalNeeded);
long jpeg_mem_init(j_common_ptr cinfo);
void jpeg_mem_term(j_common_ptr cinfo);
}
