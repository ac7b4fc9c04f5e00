// The per-user record of a network installation whose account file is shared.
#include "online/VqNetInfo.h"
#include "online/VqNetInfo_internal.h"

using namespace vqnet;

// Keeps a home page date, creation time and recovered mark in a file, loaded on construction and
// saved on destruction. Reading and writing must follow the same field order. The version read
// governs what is read, the write version what is written.
VqNetUserFile::VqNetUserFile(const APath& folder, const char* fileName, int16_t coded, int16_t readOnly,
                             const char* versionText, int16_t recoveredMark)
    : APersistentFile(folder, fileName, coded, readOnly)
{
    fWriteVersion = chooseWriteVersion(versionText);
    load();
    // After load(), so a non-zero argument overrides the mark read from the file; zero keeps it.
    if (recoveredMark != 0)
        fRecoveredMark = recoveredMark;
}

VqNetUserFile::~VqNetUserFile()
{
    saveOrLog();
}

void VqNetUserFile::readHeader(AFile& file)
{
    readHeaderVersion(file, "NETINFOUSR", fReadVersion);
}

void VqNetUserFile::read(AFile& file)
{
    readHeader(file);
    fHomePageDate = getLine(file);
    fCreationTime = getNumber(file);
    if (fCreationTime == 0)
        fCreationTime = now();
    if (versionValue(fReadVersion) > 10)
        fRecoveredMark = getShort(file);
}

void VqNetUserFile::writeHeader(AFile& file)
{
    // At write version 10 the file gets neither header nor mark; at 11 it gets both.
    if (versionValue(fWriteVersion) > 10)
        vqnet::writeHeader(file, "NETINFOUSR");
}

void VqNetUserFile::write(AFile& file)
{
    writeHeader(file);
    putText(file, fHomePageDate);
    putNumber(file, fCreationTime);
    if (versionValue(fWriteVersion) > 10)
        putNumber(file, fRecoveredMark);
}

void VqNetUserFile::writeAs(AFile& file, const APath&)
{
    write(file);
}

void VqNetUserFile::reset()
{
    // The recovered mark survives a reset.
    fHomePageDate = AString();
    fCreationTime = now();
    save();
}
