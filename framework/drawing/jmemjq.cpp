/*
 * Serves the JPEG library's memory requests from the program heap and its overflow storage from a
 * temporary file. jpeg_open_backing_store creates the file, keeps it in temp_file and fills the
 * record with readStore, writeStore and closeStore, which the library then calls through that
 * record. Failures leave through ERREXIT, which does not come back to the caller.
 */
#include "framework/drawing/jmemjq.h"

#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"

#include <cstring>

#include <jerror.h>

namespace {

JQF_File* fileOf(backing_store_ptr info)
{
    return static_cast<JQF_File*>(info->temp_file);
}

// Positions and counts of the backing store stay inside what the file layer addresses.
bool fits(long offset, long count)
{
    // The last test subtracts instead of adding, so it cannot overflow: offset 0x7FFFFFFF with
    // count 1 asks 1 <= 0 and fails. Passing it also makes the later casts to int32_t lossless.
    return offset >= 0 && count >= 0 && offset <= 0x7FFFFFFF && count <= 0x7FFFFFFF - offset;
}

bool seekTo(JQF_File* file, long offset)
{
    return JQF_Seek(file, static_cast<int32_t>(offset), 0) == offset;
}

void readStore(j_common_ptr cinfo, backing_store_ptr info, void* buffer, long offset, long count)
{
    if (!fits(offset, count) || !seekTo(fileOf(info), offset))
        ERREXIT(cinfo, JERR_TFILE_SEEK);
    if (JQF_Read(fileOf(info), buffer, static_cast<int32_t>(count)) != count)
        ERREXIT(cinfo, JERR_TFILE_READ);
}

void writeStore(j_common_ptr cinfo, backing_store_ptr info, void* buffer, long offset, long count)
{
    JQF_File* file = fileOf(info);
    if (!fits(offset, count))
        ERREXIT(cinfo, JERR_TFILE_SEEK);
    // The library may write a later band first: the file is extended up to it.
    const int32_t size = JQF_GetSize(file);
    if (size < 0 || (offset > size && !seekTo(file, size)))
        ERREXIT(cinfo, JERR_TFILE_SEEK);
    static const char kZeros[4096] = {};
    // With size 1000 and offset 10000 the gap takes writes of 4096, 4096 and 808 zero bytes.
    for (long at = size; at < offset;) {
        const int32_t n = static_cast<int32_t>(offset - at < 4096 ? offset - at : 4096);
        if (JQF_Write(file, kZeros, n) != n)
            ERREXIT(cinfo, JERR_TFILE_WRITE);
        at += n;
    }
    // Still needed when there was no gap, because the position is then wherever the last access
    // left it.
    if (!seekTo(file, offset))
        ERREXIT(cinfo, JERR_TFILE_SEEK);
    if (JQF_Write(file, buffer, static_cast<int32_t>(count)) != count)
        ERREXIT(cinfo, JERR_TFILE_WRITE);
}

void closeStore(j_common_ptr, backing_store_ptr info)
{
    // Marked to be deleted on release: the file goes with it.
    JQF_ReleaseFileQuiet(fileOf(info));
    info->temp_file = nullptr;
}

} // namespace

extern "C" {

void* jpeg_get_small(j_common_ptr, size_t size)
{
    return memAlloc(size);
}

void jpeg_free_small(j_common_ptr, void* block, size_t)
{
    memFree(block);
}

void* jpeg_get_large(j_common_ptr, size_t size)
{
    return memAlloc(size);
}

void jpeg_free_large(j_common_ptr, void* block, size_t)
{
    memFree(block);
}

size_t jpeg_mem_available(j_common_ptr cinfo, size_t, size_t, size_t allocated)
{
    const long limit = cinfo->mem->max_memory_to_use;
    // The comparison comes before the unsigned subtraction, which would wrap once allocated
    // exceeds the limit. A limit of 1000000 with 300000 allocated leaves 700000.
    return limit > 0 && static_cast<size_t>(limit) > allocated ? static_cast<size_t>(limit) - allocated : 0;
}

void jpeg_open_backing_store(j_common_ptr cinfo, backing_store_ptr info, long)
{
    JQF_FileSpec spec{};
    if (JQF_CreateTmpFile(GetJQFileManager(), "JQ", 2, false, 0, 0, &spec) != 0) {
        // Freed before the error exit, since nothing after that runs.
        JQF_FreeFileSpec(&spec);
        ERREXITS(cinfo, JERR_TFILE_CREATE, "");
    }
    JQF_File* file = JQF_Open(&spec, "w+b");
    JQF_FreeFileSpec(&spec);
    if (!file)
        ERREXITS(cinfo, JERR_TFILE_CREATE, "");
    JQF_SetDeleteOnRelease(true, file);
    info->temp_file = file;
    info->temp_name[0] = '\0';
    info->read_backing_store = readStore;
    info->write_backing_store = writeStore;
    info->close_backing_store = closeStore;
}

long jpeg_mem_init(j_common_ptr)
{
    return kJpegMemoryLimit;
}

void jpeg_mem_term(j_common_ptr) {}

} // extern "C"
