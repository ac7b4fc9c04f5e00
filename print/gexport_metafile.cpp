/*
 * Builds a metafile's records in memory and writes them as hexadecimal text through an export
 * writer. The caller opens a record, adds its parameters and ends it, one record at a time;
 * writeTo comes last. Records are kept until then because the header, which goes first, holds the
 * total size and that of the largest record.
 */
#include "print/gexport_metafile.h"

#include <cstring>

#include "base/errors/berror.h"
#include "document/export/gexport.h"

namespace {

const char kGexportMetafileUnit[] = "gexport_metafile";

} // namespace

void AMetaWord::write(AExportWriter& writer) const
{
    // Low byte first: 0x0103 goes out as 03 01.
    const uint8_t bytes[2] = {static_cast<uint8_t>(fValue & 0xFF), static_cast<uint8_t>(fValue >> 8)};
    writer.writeHex(bytes, 2);
}

void AMetaLong::write(AExportWriter& writer) const
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>((fValue >> (8 * i)) & 0xFF);
    writer.writeHex(bytes, 4);
}

void AMetaBlob::write(AExportWriter& writer) const
{
    writer.writeHex(fBytes, fLength);
    // Keeps the record to whole words; the padding byte is already counted in the size given to
    // AMetaParam.
    if (fLength & 1) {
        const uint8_t padding = 0;
        writer.writeHex(&padding, 1);
    }
}

void AMetaRecord::add(AMetaParam* param)
{
    checkAlloc(param, kGexportMetafileUnit, 40);
    fParams.emplace_back(param);
    fBuilt += param->fLetter;
    fSize += param->fSize;
}

void AMetaRecord::write(AExportWriter& writer) const
{
    // The letters are compared in the order the parameters were added, though they are written in
    // reverse. One word makes a record of 6 + 2 = 8 bytes, whose size is written as 4.
    if (std::strcmp(fBuilt.text(), fFormat.text()) != 0 || (fSize & 1))
        assertFailed(kGexportMetafileUnit, 60);
    AMetaLong(static_cast<uint32_t>(fSize / 2)).write(writer);
    AMetaWord(fFunction).write(writer);
    for (auto param = fParams.rbegin(); param != fParams.rend(); ++param)
        (*param)->write(writer);
}

AMetaRecord& AMetafileBuilder::open(int32_t line)
{
    if (!fOpen)
        assertFailed(kGexportMetafileUnit, line);
    return *fOpen;
}

void AMetafileBuilder::beginRecord(uint16_t function, const char* format)
{
    if (fOpen)
        assertFailed(kGexportMetafileUnit, 80);
    fOpen.reset(checkAlloc(new AMetaRecord(function, format), kGexportMetafileUnit, 81));
}

void AMetafileBuilder::addWord(uint16_t value)
{
    open(86).addWord(value);
}

void AMetafileBuilder::addLong(uint32_t value)
{
    open(91).addLong(value);
}

void AMetafileBuilder::addBlob(const void* bytes, int32_t length)
{
    open(96).addBlob(bytes, length);
}

void AMetafileBuilder::endRecord()
{
    AMetaRecord& record = open(101);
    fTotalSize += record.size();
    if (record.size() > fLargest)
        fLargest = record.size();
    fRecords.emplace_back(fOpen.release());
}

void AMetafileBuilder::writeTo(AExportWriter& writer)
{
    // The end record has no parameters and adds 6 bytes. Each call adds one, so a builder is
    // written once.
    beginRecord(0, "");
    endRecord();
    if ((fTotalSize & 1) || (fLargest & 1))
        assertFailed(kGexportMetafileUnit, 115);
    AMetaWord(1).write(writer);
    AMetaWord(9).write(writer);
    AMetaWord(0x0300).write(writer);
    AMetaLong(static_cast<uint32_t>(fTotalSize / 2)).write(writer);
    AMetaWord(0).write(writer);
    AMetaLong(static_cast<uint32_t>(fLargest / 2)).write(writer);
    AMetaWord(0).write(writer);
    writer.newLine();
    for (const auto& record : fRecords) {
        record->write(writer);
        writer.newLine();
    }
}
