// What the system knows of its own installation: the install key file that the installer
// wrote, the folders of the reader's files, of the settings and of the temporary files,
// the persistent settings, the disc volume and the external atlas program.
//
// The install key file is looked for in the program's own folder, then in the user's
// configuration folder, and only on a network installation two levels above the program's
// folder: never in the current folder, which whoever starts the program chooses.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

#include <cstdint>

class AInstallSettings
{
public:
    AInstallSettings(const char* installFileName, const char* productFolderName, const char* versionText,
                     int16_t createAppFolder, int16_t isNetwork, const char* sharedFolderName,
                     const char* networkInstallFileName, const char* networkMarkerName);
    virtual ~AInstallSettings();
    AInstallSettings(const AInstallSettings&) = delete;
    AInstallSettings& operator=(const AInstallSettings&) = delete;

    void init();
    void detectNetwork();
    // Asked of the system at every call.
    int16_t isWinNT();

    // Full path of the key file in the first place that holds it; empty when none does.
    AString findKeyFile(const char* fileName);
    AString findInstallFile();
    AString findNetworkInstallFile();
    // Read afresh at every call; empty for a missing file or key.
    AString readKeyFromFile(const char* fileName, const char* key);
    AString readKey(const char* key);
    AString readNetworkKey(const char* key);
    // A key naming a path: one without a drive or a root is relative to the folder of the key
    // file, so that a copied or moved installation finds what lies beside it.
    AString readPathKey(const char* key);

    APath getAppFolder(int16_t create);
    APath getSharedFolder();
    APath getWorkFolder();
    APath getUserFilesFolder();
    APath getTempFolder();
    APath getNetworkUserFolder();
    // Raises the file layer's error 2009 when the key is missing or empty.
    APath getHdDataPath();

    AString readSetting(const char* key);
    // The settings file is replaced whole in one step, readable by its owner alone.
    int16_t writeSetting(const char* key, const char* value);

    AString getAtlasPath();
    APath getAtlasFile();
    AString getCDVolume();
    void setCDVolume(const char* text);
    APath getUserFile(const char* fileName);

    int16_t fIsNetwork;
    int16_t fHasNetworkMarker;
    int16_t fInstallCD;
    int16_t fCreateAppFolder;
    int16_t fInstallType;
    // 1 once a network installation's share refused the user's files: they are in the
    // user-files folder for the rest of the run.
    int16_t fUserFilesInOwnFolder = 0;
    APath fUserFilesFolder;
    AString fInstallFileName;
    AString fSettingsFileName;
    AString fProductFolderName;
    AString fCDVolume;
    AString fVersionText;
    APath fWorkFolder;
    APath fSharedFolder;
    AString fSharedFolderName;
    AString fNetworkInstallFileName;
    AString fNetworkMarkerName;
};

// The program's one installation settings object, made by the application object's
// start-up and deleted by its shutdown.
extern AInstallSettings* gInstallSettings;
