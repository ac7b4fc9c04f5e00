// A Windows metafile assembled in memory from typed parameters and written as hexadecimal
// text through an export writer: what the RTF writer embeds pictures with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/strings/bstring.h"

class AExportWriter;

class AMetaParam
{
public:
    AMetaParam(char letter, int32_t size) : fLetter(AString(std::string(1, letter).c_str())), fSize(size) {}
    virtual ~AMetaParam() = default;
    virtual void write(AExportWriter& writer) const = 0;

    AString fLetter;
    int32_t fSize;
};

class AMetaWord : public AMetaParam
{
public:
    explicit AMetaWord(uint16_t value) : AMetaParam('W', 2), fValue(value) {}
    void write(AExportWriter& writer) const override;

    uint16_t fValue;
};

class AMetaLong : public AMetaParam
{
public:
    explicit AMetaLong(uint32_t value) : AMetaParam('L', 4), fValue(value) {}
    void write(AExportWriter& writer) const override;

    uint32_t fValue;
};

// Bytes of a block the caller keeps alive until the metafile is written; an odd length
// takes a padding byte.
class AMetaBlob : public AMetaParam
{
public:
    AMetaBlob(const void* bytes, int32_t length)
        : AMetaParam('X', length + (length & 1)), fBytes(static_cast<const uint8_t*>(bytes)), fLength(length)
    {
    }
    void write(AExportWriter& writer) const override;

    const uint8_t* fBytes;
    int32_t fLength;
};

class AMetaRecord
{
public:
    AMetaRecord(uint16_t function, const char* format) : fFunction(function), fFormat(format), fBuilt("") {}

    void addWord(uint16_t value) { add(new AMetaWord(value)); }
    void addLong(uint32_t value) { add(new AMetaLong(value)); }
    void addBlob(const void* bytes, int32_t length) { add(new AMetaBlob(bytes, length)); }
    int32_t size() const { return fSize; }
    // The size in words, the function, then the parameters last added first.
    void write(AExportWriter& writer) const;

    uint16_t fFunction;
    AString fFormat;
    AString fBuilt;
    int32_t fSize = 6;
    std::vector<std::unique_ptr<AMetaParam>> fParams;

private:
    void add(AMetaParam* param);
};

class AMetafileBuilder
{
public:
    void beginRecord(uint16_t function, const char* format);
    void addWord(uint16_t value);
    void addLong(uint32_t value);
    void addBlob(const void* bytes, int32_t length);
    void endRecord();
    // Adds the end record and writes the header and every record.
    void writeTo(AExportWriter& writer);

    std::vector<std::unique_ptr<AMetaRecord>> fRecords;
    int32_t fTotalSize = 18;
    int32_t fLargest = 0;
    std::unique_ptr<AMetaRecord> fOpen;

private:
    AMetaRecord& open(int32_t line);
};
