// The names of every file, folder and disc of this major version of the product, made
// once at start-up from templates in which a version variable stands for the version
// ("vqsearch.v%VQ_VERSION_MAJOR%" gives vqsearch.v13). Another major version's files
// therefore never take the place of this version's.
#pragma once

#include "base/strings/bstring.h"

// Empty until the application object's constructor makes an AProductIdentity; read only
// afterwards.
extern AString gIniFileName;
extern AString gSavedSearchesFileName;
extern AString gHistoryFileName;
extern AString gFullHistoryFileName;
extern AString gNetAccountFileName;
extern AString gNetDocsFileName;
extern AString gPrefsFileName;
extern AString gFoldersFileName;
extern AString gNotesFileName;
extern AString gDvdMarkerFileName;
extern AString gSettingsFileName;
extern AString gProductFolderName;
extern AString gPackageStateFileName;
extern AString gDvdName;
extern AString gCdName1;
extern AString gCdName2;
extern AString gCdName3;
extern AString gCdName4;
extern AString gCdName5;
extern AString gCdName6;

class AProductIdentity
{
public:
    AProductIdentity();
    // The names outlive the object: nothing is released here.
    virtual ~AProductIdentity();
    AProductIdentity(const AProductIdentity&) = delete;
    AProductIdentity& operator=(const AProductIdentity&) = delete;

    // The template with the leftmost occurrence of each version variable replaced by its
    // value, the variables taken in a fixed order; a second occurrence stays as it is.
    static AString expandVersionVariables(const char* templ);
    void initNames();
};
