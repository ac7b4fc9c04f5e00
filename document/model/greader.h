// Text sources: what the paragraph parsers read. A reader knows its length and gives a
// character or a range of characters; a read bracket (beginRead .. endRead, not counted)
// lets it keep state that makes sequential reading cheap. Also the source of numbered
// lines that list rows come from.
#pragma once

#include <cstdint>
#include <memory>

#include "base/core/bhandle.h"
#include "base/core/bref.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"

class ATextSource : public ARefCounted
{
public:
    explicit ATextSource(int32_t length) : fLength(length) {}
    virtual int16_t isValid() const = 0;
    // 0 outside [0, fLength).
    virtual int32_t getChar(int32_t position) = 0;
    // The count characters at position; a range outside the text is an assertion failure.
    virtual AString getText(int32_t position, int32_t count) = 0;
    virtual void beginRead() {}
    virtual void endRead() {}

    int32_t fLength;
};

class AReader : public ATextSource
{
public:
    explicit AReader(int32_t length) : ATextSource(length) {}
    int16_t isValid() const override { return 1; }

protected:
    // Asserts 0 <= position and position + count <= fLength.
    void checkRange(int32_t position, int32_t count, int32_t line) const;
};

// A data file, or a byte range of one, read through the file layer.
class AStreamReader : public AReader
{
public:
    explicit AStreamReader(const ADataFileSpec& spec);
    int32_t getChar(int32_t position) override;
    // Where the file ends before the range does, the text is cut at the last byte read
    // and the short read goes to the error stream.
    AString getText(int32_t position, int32_t count) override;
    void beginRead() override;
    void endRead() override;

    // Number of seeks made, for callers that measure the bracket's saving.
    int32_t seekCount() const { return fSeeks; }
    // The file ends before the range does: the text cannot be read whole.
    bool isCut() const { return fCut; }

    ADataFileSpec fSpec;
    AFile fFile;
    int32_t fNextPos = -1;

private:
    bool seekTo(int32_t position);
    int32_t readByte();
    // Where the file stands, as a position of the range; -1 unknown or before it.
    int32_t filePosition() const;
    bool fillBlock(int32_t position);
    // After a read that gave less than asked: one the disk refused (not the file's end) is
    // the data file's damage, told once.
    void tellIfRefused();
    int32_t fSeeks = 0;
    bool fCut = false;
    // Inside a bracket the characters come from a block read ahead: a parse reads a text
    // one character at a time, one system call each. Dropped when the bracket ends, so that
    // a read outside one sees the file as it is.
    static constexpr int32_t kBlockBytes = 4096;
    bool fReading = false;
    int32_t fBlockStart = 0, fBlockCount = 0;
    // Where a block read found the file's end, -1 none: from there on the plain reads answer.
    int32_t fShortEnd = -1;
    // Made at the first block read: a reader that never reads inside a bracket has none.
    std::unique_ptr<unsigned char[]> fBlock;
};

class ABufferReader : public AReader
{
public:
    explicit ABufferReader(const AString& text);
    int32_t getChar(int32_t position) override;
    AString getText(int32_t position, int32_t count) override;

    AString fText;
};

// A long text in a movable memory block, readable only inside a bracket.
class AHandleReader : public AReader
{
public:
    AHandleReader(HGLOBAL handle, int32_t length);
    ~AHandleReader() override;
    int32_t getChar(int32_t position) override;
    AString getText(int32_t position, int32_t count) override;
    void beginRead() override;
    void endRead() override;

    HGLOBAL fHandle;
    AHandleLock fLock;
};

// A copy of a NUL-terminated text: short texts in a string, long ones (32767 bytes and
// more) in a memory block.
class AStringReader : public AReader
{
public:
    // length -1: up to the terminating NUL.
    AStringReader(const char* text, int32_t length);
    ~AStringReader() override;
    int32_t getChar(int32_t position) override;
    AString getText(int32_t position, int32_t count) override;
    void beginRead() override;
    void endRead() override;

    AReader* fInner = nullptr;
};

// A range of another reader, which its owner keeps alive.
class ARangeReader : public AReader
{
public:
    ARangeReader(AReader* source, const ARange& range);
    int32_t getChar(int32_t position) override;
    AString getText(int32_t position, int32_t count) override;

    AReader* fSource;
    int32_t fBegin;
    int32_t fEnd;
};

// A reader and a position in it.
struct AReaderPos
{
    ATextSource* fReader;
    int32_t fPos;

    // The reader's text from the position on, that many characters.
    AString getText(int32_t length) const;
};
void getText(AString& result, const AReaderPos& position, int32_t length);

// One read bracket for the life of a scope.
class AReaderLock
{
public:
    AReaderLock(ATextSource* reader, int32_t start);
    virtual ~AReaderLock();
    AReaderLock(const AReaderLock&) = delete;
    AReaderLock& operator=(const AReaderLock&) = delete;

    AReaderPos position() const { return AReaderPos{fReader, fStart}; }

    ATextSource* fReader;
    int32_t fStart;
};

// Numbered lines: list rows and tree entries.
class ALineSource : public ARefCounted
{
public:
    virtual void lineText(AString& out, int32_t index, int16_t selected) = 0;
    virtual int32_t lineCount() = 0;
};
