// Services on top of the file layer: the default context, copying, paths whose folders
// are made on the way, the current folder, drive search and key=value settings files.
#pragma once

#include "base/files/jqfile.h"

#include <cstdint>

// The process-wide default context, made on first use; null when it cannot be made.
JQF_Context* GetJQFileManager();
void initJQFileManager();
void releaseJQFileManager();

// Copies n bytes from the source's position to the destination's position.
int32_t copyFileData(JQF_File* destination, JQF_File* source, int32_t n);
// Mode 0: the whole source; mode 1: the bytes [begin, begin + length); else nothing.
int32_t JQF_CopyFile(const JQF_FileSpec* destination, const JQF_FileSpec* source, int32_t mode, int32_t begin,
                     int32_t length);

// Makes every missing folder of a path; 106 with the folder left in gJQErrorLocation when
// one cannot be made.
int32_t makeDirectories(const char* path);
int32_t newPathSpec(const char* text, JQF_PathSpec* out);
int32_t newPathSpecFromText(const char* text, JQF_PathSpec* out);
int32_t newConcatPathSpec(const JQF_PathSpec* folder, const char* name, JQF_PathSpec* out);
bool copyPathText(const JQF_PathSpec* spec, char* buffer);
bool copyPathText2(const JQF_PathSpec* spec, char* buffer);

// The current folder as a new heap text, and its restoration (which frees the text).
char* saveCurrentDirectory();
void restoreCurrentDirectory(char* saved);

bool fileExists(const char* path);
bool isFileWritable(const char* path);
// The index of the first drive (0 for A:) whose root followed by the text names an
// existing file or folder: the current drive first, then those from first to last; -1.
int32_t findDriveWithFile(const char* rootRelativePath, int32_t first, int32_t last);

// Key=value files. The value goes into a buffer of valueSize bytes (cut to fit).
// 0 found, -1 not found, 2001 when the file cannot be opened.
int32_t GetKeyFromfile(const JQF_PathSpec* file, int16_t scrambled, const char* key, char* value,
                       int32_t* position, int32_t valueSize);
bool GetKeyFromfileByPath(const char* path, int16_t scrambled, const char* key, char* value,
                          int32_t valueSize);
// Sets the key, adding the entry (on a line of its own) when it is absent and creating
// the file (for its owner alone) when it is missing. The file is replaced whole, in one
// step; a read-only one is not written (2001), nor a key or value the readers would not
// take back as written (2014: an "=", a line end or blanks at the key's ends, a line end in
// the value). work (at least 300 bytes) receives the line written, cut to 299 characters.
int32_t SetKeyTofile(const JQF_PathSpec* file, int16_t scrambled, const char* key, const char* value,
                     char* work);
bool SetKeyTofileByPath(const char* path, int16_t scrambled, const char* key, const char* value, char* work);
