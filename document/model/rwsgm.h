// Writing the user's description from its template: the placeholder "%PATHINFO%" is
// replaced by the path entries of the installation; a coded template gives a coded
// description.
#pragma once

#include "base/strings/bstring.h"

#include <cstdint>

struct JQF_FileSpec;

class ASgmWriter
{
public:
    ASgmWriter(int16_t network, const AString& volume, const AString& dataPath);
    virtual ~ASgmWriter() = default;

    // The block that replaces the placeholder; empty here.
    virtual void pathInfo(AString& out) const;
    // 1 when the description was written (replacing the output at once), 0 otherwise.
    virtual int32_t write(const char* templatePath, const JQF_FileSpec& output);

    // The major version that the disc names carry; set by the product identity.
    static int32_t sVersionMajor;

protected:
    int16_t fNetwork;
    AString fVolume;
    AString fDataPath;
};

class APathInfoWriter : public ASgmWriter
{
public:
    APathInfoWriter(int16_t network, int16_t fromCDs, const AString& volume, const AString& dataPath,
                    int16_t kind);

    // The path block; empty when the data path holds a character that no folder name
    // may hold, since the block must not be able to say more than paths.
    void pathInfo(AString& out) const override;

private:
    int16_t fKind;
    int16_t fFromCDs;
};
