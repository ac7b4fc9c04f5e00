// Lists kept in a file of their own: the differences between consecutive stored numbers
// (and, for weighted lists, the weights) packed 18 bits to a value into pages of 4096
// bytes, one page in memory at a time.
#pragma once

#include "app/lists/lo_base.h"

#include <cstdint>

class ALoBitPage;
class ALoQueryResult;
class JQQuery;

// Every value of a file list's records fits in this many bits.
constexpr int32_t kLoFileValueBits = 18;
constexpr int32_t kLoFileValueLimit = 1 << kLoFileValueBits;

class ALoFile : public ALo
{
public:
    // On a new temporary file, left open for writing.
    ALoFile(ALo& source, int16_t withMembers);
    // On an existing list file, open for reading and never written back.
    explicit ALoFile(const APath& path);
    // The hits of a query, closed.
    explicit ALoFile(ALoQueryResult& result);
    // The hits of a query the document base ran.
    explicit ALoFile(JQQuery& query);
    ~ALoFile() override;

    void open() override;
    void close() override;
    int32_t first() override;
    int32_t next() override;
    int32_t previous() override;
    int32_t last() override;
    AString writeTo(const APath& destination, int16_t asCopy) override;
    AString storageFile() override;
    AString load() override;
    void readContents(AFile* file) override;
    void writeContents(AFile* file, int16_t asCopy) override;
    void setBase(int32_t offset) override;
    // Refuses, with the lists' assertion, a document below the last one added, a step or
    // a first number that the 18-bit values cannot hold, and an addition away from the
    // end of the list.
    void add(int32_t document, int32_t weight, int32_t secondValue) override;
    void reset() override;
    virtual void appendAll(ALo* other);

    void createFile();
    void openForWriting();
    void openForReading();

    int16_t fWriteMode;
    ALoBitPage* fPages;

private:
    // The constructors build on it, so that a failure in their bodies closes the file.
    ALoFile();
    bool isOpen() const;
    // Closes the list, whatever the close gives, and deletes its own file, which its disk
    // refused.
    void dropFile();
    void openWith(int16_t writeMode, const char* mode);
    // Whether an entry of the document just read is passed over as the one before.
    bool sameEntry(int32_t rememberedWeight) const;
    // next() ran past the last entry: the page cursor is at the end.
    bool fPastEnd;
};
