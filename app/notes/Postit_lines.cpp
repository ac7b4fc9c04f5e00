// Line helpers of the notes file.
#include "app/notes/Postit_lines.h"

#include "app/frame/appservices.h"
#include "base/errors/berror.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"
#include "base/strings/bstrutil.h"
#include "document/model/gnotes.h"

#include <cstdlib>
#include <cstring>

namespace postit {

AAnnotationList* newList(const char* text)
{
    return checkAlloc(new AAnnotationList(text, ",;:/ .-", "+"), "Postit", __LINE__);
}

void putLine(AFile& file, const char* text)
{
    // A negative result is the failure sign here, and raise() keeps the caller from writing
    // further lines after a lost one.
    if (JQF_PutLine(text, file.file()) < 0)
        AFileError("Postit", __LINE__, static_cast<uint32_t>(JQF_ERRSYSTEM)).raise();
}

void putBytes(AFile& file, const std::string& bytes)
{
    // Through the file's own operations, its cache, as its lines went.
    if (bytes.size() > static_cast<size_t>(INT32_MAX) ||
        jqfWrite(file.file(), bytes.data(), static_cast<int32_t>(bytes.size())) !=
            static_cast<int32_t>(bytes.size()))
        AFileError("Postit", __LINE__, static_cast<uint32_t>(JQF_ERRSYSTEM)).raise();
}

void putNumber(AFile& file, int32_t value)
{
    // One decimal number to a line, the form that the reading side turns back with atol or atol32.
    putLine(file, AString(static_cast<long>(value), "%ld").text());
}

AString readLine(AFile& file, short* end)
{
    // Callers that don't care about the end flag pass null; the file still gets a valid place to
    // write it.
    short ignored = 0;
    return file.readLine(end ? end : &ignored);
}

int32_t tell(AFile& file)
{
    return file.file()->fOps->tell(file.file());
}

void seek(AFile& file, int32_t position)
{
    file.file()->fOps->seek(file.file(), position, 0);
}

int32_t versionNumber(const char* version)
{
    // atoi stops at the first character that is not a digit, so "12.4" gives 12, and a text with
    // no leading number gives 0, as null does.
    return version ? std::atoi(version) : 0;
}

AString appVersion()
{
    return appServices().getVersionString();
}

AString userFileVersion()
{
    return appServices().getUserFileVersion();
}

AString headerLine(const char* word)
{
    // The application version must stay the second field, since headerVersion picks it by
    // position.
    AString line(word);
    line += ":";
    line += appVersion();
    line += ":";
    line += userFileVersion();
    return line;
}

AString headerVersion(const AString& line, const char* word)
{
    const ASplitString items(line.text(), ':');
    // With the word "POSTIT", "POSTIT:12:3" gives "12"; a bare "POSTIT" has one field and falls
    // through to "10".
    if (items.count() > 1 && std::strcmp(items.item(0), word) == 0)
        return AString(items.item(1));
    return AString("10");
}

} // namespace postit
