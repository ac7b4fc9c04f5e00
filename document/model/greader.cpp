#include "document/model/greader.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "base/errors/apphooks.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"
#include "document/docbase/jqdocbase.h"

namespace {
constexpr int32_t kLongText = 32767;
}

void AReader::checkRange(int32_t position, int32_t count, int32_t line) const
{
    if (position < 0 || count < 0 || position > fLength - count)
        assertFailed("greader", line);
}

// ----------------------------------------------------------------------- AStreamReader

namespace {

// Once a file while the program runs: a screen reads its text again at each paint. The
// reader's hook for damaged data files tells it where it is installed.
void tellDamaged(const char* path)
{
    if (tellDamagedDataFile(path))
        return;
    static std::set<std::string> told;
    if (!path || !told.insert(path).second)
        return;
    // The error protocol's buffer is borrowed for the message, then given back as it was.
    const AErrorMessageKept kept;
    formatDataFileMessage(path);
    errorStream(1) << "#Damaged data file " << path << "\n";
    appWarningBox(errorMessage);
}

} // namespace

AStreamReader::AStreamReader(const ADataFileSpec& spec) : AReader(0), fSpec(spec)
{
    // A spec that names no file (the entry of a damaged data set, told when it was asked
    // for) is an empty text.
    if (!fSpec.fOpenFile && !fSpec.fFileSpec.fPath.fPath)
        return;
    fFile.open(fSpec, "rb");
    // Asking the size also makes the file layer learn it, which its seeks are checked against.
    const int32_t size = JQF_GetSize(fFile.file());
    if (fSpec.fEnd - fSpec.fBegin != 0) {
        fLength = fSpec.fEnd - fSpec.fBegin;
        fCut = size >= 0 && fSpec.fEnd > size;
    } else {
        fLength = size < 0 ? -1 : size;
        fSpec.fBegin = 0;
        fSpec.fEnd = size < 0 ? 0 : size;
    }
}

// Every access goes through the file's operation table: the file layer gives back the
// handles of files it does not hold locked (a search does before the engine opens its own),
// and only the table opens them again where they stood.
bool AStreamReader::seekTo(int32_t position)
{
    if (!fFile.file())
        return false;
    ++fSeeks;
    return jqfSeek(fFile.file(), fSpec.fBegin + position, 0);
}

int32_t AStreamReader::readByte()
{
    unsigned char byte = 0;
    if (jqfRead(fFile.file(), &byte, 1) != 1) {
        tellIfRefused();
        return -1;
    }
    return byte;
}

void AStreamReader::tellIfRefused()
{
    JQF_File* file = fFile.file();
    if (!file || !(file->fState & JQF_STATE_READ_FAILED))
        return;
    // Cleared as it is told: the flag then stands for the reads since.
    file->fState &= static_cast<uint16_t>(~JQF_STATE_READ_FAILED);
    tellDamaged(dataFilePath(fSpec));
}

int32_t AStreamReader::filePosition() const
{
    JQF_File* file = fFile.file();
    const int32_t at = file && file->fOps ? file->fOps->tell(file) : -1;
    return at < 0 ? -1 : at - fSpec.fBegin;
}

bool AStreamReader::fillBlock(int32_t position)
{
    fBlockCount = 0;
    if (fShortEnd >= 0 && position >= fShortEnd)
        return false;
    // Blocks stand at multiples of their size: a parse that steps back a little (a line
    // found again from the start of its paragraph) stays in its block.
    const int32_t start = position - position % kBlockBytes;
    if (!seekTo(start)) {
        fNextPos = -1;
        return false;
    }
    if (!fBlock)
        fBlock = std::make_unique_for_overwrite<unsigned char[]>(kBlockBytes);
    const int32_t wanted = std::min(kBlockBytes, fLength - start);
    const int32_t got = jqfRead(fFile.file(), fBlock.get(), wanted);
    if (got < wanted) {
        fShortEnd = start + std::max(got, 0);
        tellIfRefused();
    }
    if (got <= position - start) {
        // The file ends before the position: the plain reads answer as they do there.
        fNextPos = got < 0 ? -1 : start + got;
        return false;
    }
    fBlockStart = start;
    fBlockCount = got;
    fNextPos = start + got;
    return true;
}

int32_t AStreamReader::getChar(int32_t position)
{
    if (position < 0 || position > fLength - 1)
        return 0;
    if (fReading) {
        if (position >= fBlockStart && position < fBlockStart + fBlockCount)
            return fBlock[position - fBlockStart];
        if (fillBlock(position))
            return fBlock[position - fBlockStart];
    }
    if (position == fNextPos) {
        ++fNextPos;
        return readByte();
    }
    if (!seekTo(position)) {
        fNextPos = -1;
        return 0;
    }
    if (fNextPos != -1)
        fNextPos = position + 1;
    return readByte();
}

AString AStreamReader::getText(int32_t position, int32_t count)
{
    checkRange(position, count, 120);
    if (!seekTo(position)) {
        fNextPos = -1;
        return AString("");
    }
    AString text(nullptr, static_cast<uint32_t>(count));
    int32_t got = count > 0 ? jqfRead(fFile.file(), const_cast<char*>(text.text()), count) : 0;
    if (got < count) {
        // The file ended before the range: keep what was read and say so.
        if (got < 0)
            got = 0;
        tellIfRefused();
        errorStream(1) << "#Error : short read at :" << static_cast<int>(position + got) << "\n";
        text.erase(static_cast<uint32_t>(got), static_cast<uint32_t>(count));
        fNextPos = -1;
        return text;
    }
    if (fNextPos != -1)
        fNextPos = position + count;
    return text;
}

void AStreamReader::beginRead()
{
    fNextPos = filePosition();
    if (fNextPos < 0 && !fFile.file()) {
        fReading = true;
        fBlockCount = 0;
        fShortEnd = 0;
        return;
    }
    if (fNextPos < 0) {
        if (!seekTo(0)) {
            // A handle given back that cannot be opened again (the file went, the disc is
            // gone, its mode forbids reading) is a file the reader cannot open: the file
            // layer's error, not a broken precondition, and the person reads which file.
            const int32_t code = fFile.lastError();
            if (code == JQF_ERRCANTOPEN) {
                formatDataFileMessage(fSpec.fFileSpec.fPath.fPath);
                throwJQError(AFileError("greader", 160, static_cast<uint32_t>(code)));
            }
            if (!fCut)
                assertFailed("greader", 160);
            // The text lies past the end of a data file cut short or emptied: it reads as
            // nothing, and the person hears once which file is damaged.
            tellDamaged(fSpec.fFileSpec.fPath.fPath);
            fNextPos = -1;
            fReading = true;
            fBlockCount = 0;
            fShortEnd = 0;
            return;
        }
        fNextPos = 0;
    }
    fReading = true;
    fBlockCount = 0;
    fShortEnd = -1;
}

void AStreamReader::endRead()
{
    fNextPos = -1;
    fReading = false;
    fBlockCount = 0;
}

// ----------------------------------------------------------------------- ABufferReader

ABufferReader::ABufferReader(const AString& text) : AReader(static_cast<int32_t>(text.length())), fText(text)
{
}

int32_t ABufferReader::getChar(int32_t position)
{
    if (position < 0 || position >= fLength)
        return 0;
    return static_cast<unsigned char>(fText.text()[position]);
}

AString ABufferReader::getText(int32_t position, int32_t count)
{
    checkRange(position, count, 210);
    return AString(fText.text() + position, static_cast<uint32_t>(count));
}

// ----------------------------------------------------------------------- AHandleReader

AHandleReader::AHandleReader(HGLOBAL handle, int32_t length) : AReader(length), fHandle(handle) {}

AHandleReader::~AHandleReader()
{
    fLock.unlock();
    if (fHandle)
        GlobalFree(fHandle);
}

int32_t AHandleReader::getChar(int32_t position)
{
    if (position < 0 || position >= fLength)
        return 0;
    if (!fLock.address())
        assertFailed("greader", 250);
    return static_cast<const unsigned char*>(fLock.address())[position];
}

AString AHandleReader::getText(int32_t position, int32_t count)
{
    if (!fLock.address())
        assertFailed("greader", 258);
    checkRange(position, count, 259);
    return AString(static_cast<const char*>(fLock.address()) + position, static_cast<uint32_t>(count));
}

void AHandleReader::beginRead()
{
    if (fLock.address())
        return;
    if (!fHandle)
        assertFailed("greader", 268);
    fLock.setHandle(fHandle);
}

void AHandleReader::endRead()
{
    fLock.unlock();
}

// ----------------------------------------------------------------------- AStringReader

AStringReader::AStringReader(const char* text, int32_t length) : AReader(0)
{
    if (!text)
        text = "";
    if (length < 0)
        length = static_cast<int32_t>(std::strlen(text));
    fLength = length;
    if (length < kLongText)
        fInner = checkAlloc(new ("greader", 300) ABufferReader(AString(text, static_cast<uint32_t>(length))),
                            "greader", 300);
    else
        fInner = checkAlloc(new ("greader", 303) AHandleReader(newHandleFromBytes(text, length), length),
                            "greader", 303);
    ARefCounted::addRef(fInner);
}

AStringReader::~AStringReader()
{
    ARefCounted::release(fInner);
}

int32_t AStringReader::getChar(int32_t position)
{
    return fInner->getChar(position);
}

AString AStringReader::getText(int32_t position, int32_t count)
{
    return fInner->getText(position, count);
}

void AStringReader::beginRead()
{
    if (!fInner)
        assertFailed("greader", 325);
    fInner->beginRead();
}

void AStringReader::endRead()
{
    if (!fInner)
        assertFailed("greader", 332);
    fInner->endRead();
}

// ----------------------------------------------------------------------- ARangeReader

ARangeReader::ARangeReader(AReader* source, const ARange& range)
    : AReader(range.end - range.start), fSource(source), fBegin(range.start), fEnd(range.end)
{
}

int32_t ARangeReader::getChar(int32_t position)
{
    return fSource->getChar(fBegin + position);
}

AString ARangeReader::getText(int32_t position, int32_t count)
{
    return fSource->getText(fBegin + position, count);
}

// ----------------------------------------------------------------------- AReaderPos

AString AReaderPos::getText(int32_t length) const
{
    return fReader->getText(fPos, length);
}

void getText(AString& result, const AReaderPos& position, int32_t length)
{
    result = position.getText(length);
}

// ----------------------------------------------------------------------- AReaderLock

AReaderLock::AReaderLock(ATextSource* reader, int32_t start) : fReader(reader), fStart(start)
{
    if (!fReader)
        assertFailed("greader", 360);
    fReader->beginRead();
}

AReaderLock::~AReaderLock()
{
    fReader->endRead();
}
