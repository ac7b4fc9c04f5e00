// Loading a document-base description: the marker test, the coded form, parsing and
// compiling into the common record; opening and closing its bases with their temporary
// files and online connections.
#pragma once

#include "base/files/jqfile.h"

#include <cstdint>

struct JQ_CommonRef;
struct JQ_BaseRef;

// The text of the last failure of the procedural document-base layer (259 characters and
// the NUL); not cleared on success.
extern char JQ_LastErrorText[260];
void JQ_SetLastErrorText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 1 while the online supports are switched on.
extern int32_t JQ_OnlineAccess;

constexpr const char* kDescMarker = "TESSARUNE";

int32_t JQ_TestDescMarker(JQF_FileSpec spec, const char* marker, int32_t* translate);
const unsigned char* JQ_GetDescTranslationTable();
int32_t JQ_OpenDescFile(const char* path, JQ_CommonRef** record, const char* discRoot, const char* appRoot);
int32_t JQ_CloseDescFile(JQ_CommonRef** record);
int32_t JQ_OpenBase(JQ_CommonRef* record, const char* baseId, JQ_BaseRef** base);
int32_t JQ_CloseBase(JQ_BaseRef* base);
int32_t JQ_IsBaseCompiled(JQ_CommonRef* record, const char* baseId);
const char* JQ_GetBaseDbName(JQ_BaseRef* base, int32_t n);
// Removes the temporary files of the base's online supports whose clean-up level is at
// least the one given.
int32_t JQ_CleanBaseTempFiles(JQ_BaseRef* base, int32_t level);

// The calls on open data bases that the opening and closing of a base makes; the
// accessor functions install them. Without them a base opens with no data base open.
struct JQ_BaseDbCalls
{
    int32_t (*acquire)(JQ_BaseRef* base, const char* name, int16_t order, int32_t completeRanges);
    int32_t (*releaseAll)(JQ_BaseRef* base);
    // The open support of a data base, or null when the data base is not open.
    void* (*openSupport)(JQ_BaseRef* base, const char* name, int32_t support);
    int32_t (*closeSupportFiles)(void* openSupport, int32_t withTable);
    int32_t (*reopenSupportFiles)(void* openSupport, int32_t support, JQ_BaseRef* base);
    int32_t (*closeQueries)(JQ_BaseRef* base);
};
void JQ_SetBaseDbCalls(const JQ_BaseDbCalls* calls);
