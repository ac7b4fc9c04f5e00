// Update packages: the record of one package read from its descriptor, the tables of
// installed and pending packages, and the package state object that keeps the installed
// versions and both tables in the package state file.
#pragma once

#include "base/containers/clongdic.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "framework/files/fextras.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class APackage
{
public:
    APackage();
    // Reads the descriptor at once.
    APackage(const APath& descriptor, const char* name);
    virtual ~APackage();
    APackage(const APackage&) = delete;
    APackage& operator=(const APackage&) = delete;

    // The 13-line block of the package state file.
    void write(AFile& file);
    void read(AFile& file);
    void readDescriptor(const APath& descriptor);
    AString readKey(const char* key);
    // The number of a main-type, sub-type or platform word; 0 for any other word.
    static int16_t typeCode(const char* word);

    int32_t fPackageId;
    AString fStatus;
    int16_t fMajorVersion;
    int16_t fMinorVersion;
    AString fMainType;
    AString fPlatform;
    AString fSubType;
    AString fInstallMsg;
    AString fInstalledMsg;
    AString fLaunchedMsg;
    AString fName;
    AString fDisplayName;
    AString fDescriptorPath;
};

// Package records by package id, in ascending order; the table owns its records.
class APackageTable : public ALongMap
{
public:
    APackageTable();
    ~APackageTable() override;
    APackageTable(const APackageTable&) = delete;
    APackageTable& operator=(const APackageTable&) = delete;

    // The count line, then the block of each record.
    virtual void write(AFile& file);
    // Replaces the contents by the counted form at the file's position.
    virtual void read(AFile& file);

    void deleteAll();
    // Files the record under its id; a record displaced from that id is deleted.
    void insert(APackage* package);
    bool isEmpty() const { return count() == 0; }
};

// The most bytes one downloaded file of a package may have.
constexpr size_t kMostDownloadedFile = 30000;
// What one update may download, from its first file to its end: files asked for, and
// bytes saved. A page past them is refused.
constexpr int32_t kMostDownloadsPerUpdate = 64;
constexpr size_t kMostDownloadedBytesPerUpdate = 1 << 20;

class APackageVersions : public APersistentFile
{
public:
    APackageVersions(APath folder, const char* fileName, int16_t coding, int16_t readOnly);
    // Saves the file, then deletes both tables.
    ~APackageVersions() override;

    void init();
    void read(AFile& file) override;
    void write(AFile& file) override;
    void reset() override;

    AString formatMinor(int16_t minor);
    AString getAppVersionText(int16_t noDot);
    AString getAtlasVersionText(int16_t noDot);
    AString getToolbarVersionText(int16_t noDot);
    AString getDataVersionText(int16_t noDot);

    // The start-up's folders: the temporary one is where downloaded packages are looked
    // for; the user and update folders are only kept.
    void setTempFolder(const APath& folder);
    void setUserFolder(const APath& folder);
    void setUpdateFolder(const APath& folder);

    void downloadStarted();
    // Registers the package as pending when its descriptor lies in its folder inside the
    // download folder; a name that is not one plain folder name, or a package a file of
    // which this update could not write, is refused.
    void addDownloadedPackage(const char* name);
    // Whether a file of the package could be saved: both are one plain name, the file's not
    // beginning with a dot, and the file's path inside the download folder fits a path.
    // Asked before anything is fetched.
    bool takesDownloadedFile(const char* package, const char* file) const;
    // Writes a downloaded file of the package into its folder inside the download folder,
    // whole under a temporary name and renamed; false (nothing written) when the file is
    // not taken (takesDownloadedFile), or the bytes are more than kMostDownloadedFile. A file
    // that cannot be written is told, and the package is not registered this update.
    bool saveDownloadedFile(const char* package, const char* file, const std::string& bytes);
    // A file of the package could not be had whole (the connection cut, the service without
    // it) or written: the folder this update made for the package goes, its descriptor with
    // it, unless a whole earlier download of it waits registered.
    void dropPartialPackage(const char* package);
    // Counts one file asked for by the update; false, and nothing counted, once it has
    // asked kMostDownloadsPerUpdate.
    bool takeDownloadTurn();
    // The update is over: the folders it saved files into and did not register go, and
    // its counts start again.
    void endDownloads();
    // One box with the installed message of every pending package.
    void showInstalledMessages();

    int16_t fMinorDigits;
    APath fDownloadFolder;
    int16_t fAppMajor;
    int16_t fAppMinor;
    int16_t fDataMajor;
    int16_t fDataMinor;
    int16_t fAtlasMajor;
    int16_t fAtlasMinor;
    int16_t fToolbarMajor;
    int16_t fToolbarMinor;
    APackageTable* fInstalled;
    APackageTable* fPending;
    APath fUserFolder;
    APath fUpdateFolder;

private:
    AString versionText(int16_t major, int16_t minor, int16_t noDot);
    bool isPending(const char* name);

    int32_t fDownloadsAsked = 0;
    size_t fDownloadedBytes = 0;
    std::vector<std::string> fDownloadedFolders; // made by this update
    std::vector<std::string> fUnsavedPackages;   // a file of which this update could not write
    bool fToldUnsaved = false;

    // A file of the package could not be written (a full disk): the package is not taken
    // this update, what the update saved of it goes, and the person is told once.
    void unsavedDownload(const char* package, const char* file, unsigned long cause);
};
