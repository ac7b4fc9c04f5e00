// The take-over of the previous major version's user files: the account file with the
// web pages saved beside it, the online documents, the preferences, the folders and the
// notes. Each kind has a test and an import; the current file of a kind records that its
// take-over was done, so that it is offered once. The start-up switches the take-over off.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

#include <cstdint>

class APostitStore;

// Marks the previous version as handled: every test answers false from then on.
int16_t recupPrevDisable();

// The names of the previous version's files, its major version to put in.
inline constexpr char kRecupPrevNetInfo[] = "vqnet.v%VQ_VERSION_MAJOR%";
inline constexpr char kRecupPrevNetDocs[] = "docnet.v%VQ_VERSION_MAJOR%";
inline constexpr char kRecupPrevPrefs[] = "vqprf.v%VQ_VERSION_MAJOR%";
inline constexpr char kRecupPrevFolders[] = "vqdos.v%VQ_VERSION_MAJOR%";
inline constexpr char kRecupPrevNotes[] = "vqnote.v%VQ_VERSION_MAJOR%";

// The template's name with the previous major version put in ("vqnote.v12").
AString recupPrevFileName(const char* nameTemplate);

// Whether the previous version's file of the kind lies in the previous folder and may be
// taken over: never on a network installation or once the previous version is handled.
// The user folder (and the notes) are not used.
int16_t recupPrevHasNetInfo(const APath& previousFolder, const APath& userFolder);
int16_t recupPrevHasNetDocs(const APath& previousFolder, const APath& userFolder);
int16_t recupPrevHasPrefs(const APath& previousFolder, const APath& userFolder);
int16_t recupPrevHasFolders(const APath& previousFolder, const APath& userFolder);
int16_t recupPrevHasNotes(const APath& previousFolder, const APath& userFolder, APostitStore* notes);

// The account file converted under its current name, then the saved pages (".htm" files
// and their "_files" folders) copied into the user folder: 0, or the code of the first page
// copy that failed.
int32_t recupPrevImportNetInfo(const APath& previousFolder, const APath& userFolder);
// The file of the kind read in the previous layout and written under its current name
// where the application reads it; 0.
int32_t recupPrevImportNetDocs(const APath& previousFolder, const APath& userFolder);
int32_t recupPrevImportPrefs(const APath& previousFolder, const APath& userFolder);
int32_t recupPrevImportFolders(const APath& previousFolder, const APath& userFolder);
// The previous notes added to the store, which is marked as taken over; 0.
int32_t recupPrevImportNotes(const APath& previousFolder, const APath& userFolder, APostitStore* notes);
