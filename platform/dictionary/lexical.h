// The dictionary library: a shared library of its own ("lexical.so"), loaded at run time
// by the dictionary link from the folder the description names, and called through the
// entry points found by name. Text is Windows-1252, as the data files hold it.
//
// Data files, read when the dictionary is opened:
// - the lexicon: one word a line; a word the lexicon holds is accepted by the radical check;
// - the dictionary of definitions: one entry a line, the headword, a tab, the definition
//   markup (the entry's XML); it is read again at each request.
// Words compare without regard to case. The files are named by Windows paths of drive Z:
// (the Linux root) or by Linux paths.
#pragma once

#include <cstdint>

// The code the caller passes first to Lexical_init; any other is refused (-1).
constexpr int32_t kLexicalContractCode = 0x4C455831; // "LEX1"

// Results shared by the entry points.
constexpr int32_t kLexicalUnknown = -1;   // unknown word, or a refused argument
constexpr int32_t kLexicalNotOpen = -2;   // the handle names no open dictionary
constexpr int32_t kLexicalIoError = -3;   // the dictionary of definitions cannot be read
constexpr int32_t kLexicalNoLexicon = -4; // the lexicon cannot be read (init only)
constexpr int32_t kLexicalTooMany = -5;   // every handle is in use (init only)

extern "C" {
// Opens a dictionary: answers a handle (1 or more), or -1 to -5.
int32_t Lexical_init(int32_t code, const char* dictionaryPath, const char* lexiconPath);
// Accepts a word the lexicon holds: 0, or -1 to -3. The buffer is left unchanged.
int32_t Lexical_radical(char* word, int32_t handle);
// The entry of a word: the headword into the answer buffer and its definition markup into
// the definition buffer, each cut to its buffer with a NUL: 0, or -1 to -3.
int32_t Lexical_demande(char* word, int32_t mode, char* answer, int32_t answerSize, char* definition,
                        int32_t definitionSize, int32_t handle);
// Closes a dictionary: 0, or -2 for a handle that names none.
int32_t Lexical_fini(int32_t handle);
}

// The entry points' types, for the caller that finds them by name.
using LexicalInitProc = int32_t (*)(int32_t, const char*, const char*);
using LexicalRadicalProc = int32_t (*)(char*, int32_t);
using LexicalDemandeProc = int32_t (*)(char*, int32_t, char*, int32_t, char*, int32_t, int32_t);
using LexicalFiniProc = int32_t (*)(int32_t);
