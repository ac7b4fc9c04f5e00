// Lists kept in memory as one bit per document number (the bit set, and the engine result
// with two 16-bit values per entry), and the list that never has members.
#pragma once

#include "app/lists/lo_base.h"

#include <cstdint>
#include <vector>

class ALoQueryResult;
class JQQuery;

class ALoBitSet : public ALo
{
public:
    ALoBitSet();
    ALoBitSet(ALo& source, int16_t withMembers);
    // The members first, first + 1, ... first + count - 1 in a set sized for maximum.
    ALoBitSet(int32_t maximum, int32_t count, int32_t first);
    // A stored list's text: "count:maximum:n,n,...".
    explicit ALoBitSet(const char* text);
    ~ALoBitSet() override;

    // The members are always in memory: nothing to open or close.
    void open() override {}
    void close() override {}
    int16_t contains(int32_t document) override;
    int32_t first() override;
    int32_t next() override;
    int32_t previous() override;
    int32_t last() override;
    AString storageFile() override;
    void readContents(AFile* file) override;
    void writeContents(AFile* file, int16_t asCopy) override;
    void readBody(AFile* file) override;
    void writeBody(AFile* file, int16_t asCopy) override;
    void writeHeader(AFile* file, int16_t asCopy) override;
    void readHeader(AFile* file) override;
    void rewind() override;
    void add(int32_t document, int32_t weight, int32_t secondValue) override;
    void reset() override;
    bool seekMember(int32_t n) override;
    bool seekDocument(int32_t document) override;
    // One pass over the bits: a sort reads the members of a 50,000-row list in runs.
    void documentsAt(int32_t first, int32_t count, int32_t* into) override;
    virtual void appendAll(ALo* other);

    // Sized from the whole maximum: a set holds the stored numbers 0 to maximum.
    void reserveFor(int32_t maximum);
    void allocate(int32_t bytes);
    void release();

    uint8_t* fBits;
    int32_t fBytes;
    int32_t fByte;
    uint8_t fByteValue;
    int8_t fBit;

protected:
    // Copies another in-memory set's members at once, leaving both cursors where a walk
    // adding them one by one would; false (nothing done) when the fast form does not apply.
    bool copyBitsFrom(ALo& source);
    // The cursor on the member just added, with the values it was added with.
    void standOnAdded(int32_t v, int32_t weight, int32_t secondValue);
    // The walk's cursor past the last member.
    void standPastEnd();
    // A walk step found a member: the number at the cursor, with the offset.
    int32_t found(int32_t indexStep);
    void readBits(AFile* file, int32_t bytes, int32_t line);

private:
    // The members before each 64-bit word of the bits, made when the set is first read by
    // position and dropped whenever the bits change.
    std::vector<int32_t> fRanks;
    bool fRanked = false;
    // The members before each word, made first if need be; false without bits.
    bool ranks();
};

class ALoResult : public ALoBitSet
{
public:
    ALoResult(ALo& source, int16_t withMembers);
    explicit ALoResult(const APath& path);
    ALoResult(ALoQueryResult& result, int16_t withWeights);
    // The hits of a query the document base ran.
    ALoResult(JQQuery& query, int16_t withWeights);
    ~ALoResult() override;

    int32_t weightAt(int32_t index) override;
    int32_t secondValueAt(int32_t index) override;
    int16_t hasWeights() override;
    bool seekDocument(int32_t document) override;
    int32_t first() override;
    int32_t next() override;
    int32_t previous() override;
    int32_t last() override;
    AString storageFile() override;
    void readContents(AFile* file) override;
    void writeContents(AFile* file, int16_t asCopy) override;
    void readBody(AFile* file) override;
    void writeBody(AFile* file, int16_t asCopy) override;
    void writeHeader(AFile* file, int16_t asCopy) override;
    void readHeader(AFile* file) override;
    void add(int32_t document, int32_t weight, int32_t secondValue) override;
    void reset() override;
    int32_t weightScale() override;
    bool seekMember(int32_t n) override;

    void allocateWeights(int32_t entries);

    uint16_t fHasWeights;
    uint16_t* fWeights;
    uint16_t* fSecondValues;
    int32_t fWeightSlots;
    int32_t fBitsEnd;
    int32_t fWeightsEnd;
    int32_t fWeightScale;

private:
    // The constructors build on it, so that a failure in their bodies frees the arrays.
    ALoResult();
    void freeWeights();
    int32_t withValues(int32_t document);
};

class ALoEmpty : public ALo
{
public:
    ALoEmpty(ALo& source, int16_t withMembers);

    int32_t first() override { return -1; }
    int32_t next() override { return -1; }
    int32_t previous() override { return -1; }
    int32_t last() override { return -1; }
    int16_t contains(int32_t) override { return 0; }
    AString writeTo(const APath& destination, int16_t asCopy) override;
    AString storageFile() override;
};

// Bit n of a byte array: setBit sets it (clears it when flag is 0) and answers 1; testBit
// answers whether it is set.
int16_t setBit(int32_t n, uint8_t* bytes, int16_t flag);
int16_t testBit(int32_t n, const uint8_t* bytes);

// A 16-bit value of the engine-result files: weights beyond the range keep its end.
uint16_t clampToUnsigned16(int32_t value);
