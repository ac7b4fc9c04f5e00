// Include expansion: a reader that presents a main text with its include tags ("{{kind|
// name}}") replaced by the texts and documents they stand for.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "document/model/greader.h"

struct AIncludeRecord
{
    int16_t fKind = 0;
    int32_t fStart = 0;
    AString fName;
    int32_t fLength = 0;
    int32_t fIncludedLength = 0;
};

// Records in ascending start order, not overlapping.
class AIncludeList
{
public:
    AIncludeList() = default;
    // Lines of "start<TAB>name<TAB>kind<TAB>length".
    explicit AIncludeList(const char* text);

    void append(std::unique_ptr<AIncludeRecord> record) { fRecords.push_back(std::move(record)); }
    size_t count() const { return fRecords.size(); }
    AIncludeRecord& at(size_t index) const { return *fRecords[index]; }

private:
    std::vector<std::unique_ptr<AIncludeRecord>> fRecords;
};

class AInclusionReader;

class AIncludeSource
{
public:
    virtual ~AIncludeSource();
    virtual AString includedText(const AString& name);
    // The file of the open base's document of that number.
    virtual ADataFileSpec includedFile(const AString& name);

    void setIncludes(const char* text);
    AIncludeList* includes() const { return fIncludes.get(); }
    int32_t mapPosition(int32_t position) const;

    AInclusionReader* fReader = nullptr;
    std::unique_ptr<AIncludeList> fIncludes;
};

class AInclusionReader : public AReader
{
public:
    // Takes the main reader (one reference); the source stays the caller's.
    AInclusionReader(AReader* main, AIncludeSource* source);
    ~AInclusionReader() override;

    int32_t getChar(int32_t position) override;
    // What exists of the range: no error for a range that leaves the text.
    AString getText(int32_t position, int32_t count) override;
    // Brackets reach the main text and every piece, so that long texts can be read.
    void beginRead() override;
    void endRead() override;
    int32_t mapPosition(int32_t position) const;

    // Tag contents longer than this are cut: the name keeps what fits.
    static constexpr int32_t kMaxContent = 511;

    AIncludeList* fIncludes = nullptr;
    AIncludeSource* fSource;
    AReader* fMain;
    std::map<int32_t, AReader*> fPieces;
    AReader* fCachedPiece = nullptr;
    int32_t fCachedStart = 0;
    int32_t fCachedEnd = 0;

private:
    void scanIncludes();
    void buildPieces();
    AReader* makePiece(const AIncludeRecord* record, const ARange& range);
    void addPiece(int32_t at, AReader* piece);
    AReader* findPiece(int32_t position, int32_t& start);
    void bracket(AReader* piece, bool open);

    std::unique_ptr<AIncludeList> fOwnIncludes;
    int32_t fDepth = 0;
};

class AStreamInclusionReader : public AInclusionReader
{
public:
    using AInclusionReader::AInclusionReader;
};

class ATextInclusionReader : public AInclusionReader
{
public:
    using AInclusionReader::AInclusionReader;
};
