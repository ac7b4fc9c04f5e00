// Keyed bases as objects: opened by name for as long as the object lives, looked up by
// nearest or equal key, their documents' bounds and bytes read by number.
#include "document/docbase/jqdocbase.h"
#include "document/docbase/ucdnet.h"

#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "search/engine/mirapi.h"

#include <algorithm>
#include <cstring>

JQAbpBase::JQAbpBase(JQDocBase* docBase, const char* name)
{
    JQ_CheckCode(__LINE__, JQ_FindAbpBaseByName(docBase ? docBase->fCommon : nullptr, name, &fAbp));
    // The engine opens its own files: every unlocked handle of the file layer is given back.
    if (JQF_Context* files = GetJQFileManager())
        JQF_FreeHandle(files, files->fOpenCount);
    JQ_CheckCode(__LINE__, JQ_OpenAbpBase(fAbp));
}

JQAbpBase::JQAbpBase(JQ_AbpRef* record) : fAbp(record)
{
    if (!record)
        assertFailed(kUcdnetUnit, __LINE__);
    JQ_CheckCode(__LINE__, JQ_OpenAbpBase(fAbp));
}

JQAbpBase* JQAbpBase::openOrTold(JQDocBase* docBase, const char* name)
{
    // The engine's words after a failure name the file at fault, not an older one.
    JQ_LastErrorText[0] = 0;
    try {
        return new JQAbpBase(docBase, name);
    } catch (const AError&) {
        if (!AJQError::sActive || !tellBrokenFile(JQ_LastErrorText))
            throw;
        return nullptr;
    }
}

namespace {

// A read of a keyed base's document that failed on its damaged file: false once the person
// was told which, the read then answering nothing; the data error where no hook tells.
bool readOrTold(int32_t line, int32_t code, const JQF_FileSpec& file)
{
    if (code == 0)
        return true;
    if (code != kJqNoKeyedBase && tellBrokenFile(file.fPath.fPath))
        return false;
    JQ_LastErrorText[0] = 0;
    if (file.fPath.fPath)
        JQ_SetLastErrorText("%s", file.fPath.fPath);
    JQ_CheckCode(line, code);
    return false;
}

} // namespace

// A destructor does not raise; closing a counted base cannot fail once it was opened.
JQAbpBase::~JQAbpBase()
{
    JQ_CloseAbpBase(fAbp);
}

int32_t JQAbpBase::search(const char* text, int16_t* matchLength, int32_t exact)
{
    int32_t result = 0;
    if (!text || !*text)
        return result;
    int32_t length = 0;
    // A key file cut short or damaged finds no key, the person told once which file: the
    // look-up runs at each letter typed, where an error would end in no box at all.
    const int32_t code = JQ_AbpLookup(fAbp, text, &result, matchLength ? &length : nullptr, exact);
    readOrTold(__LINE__, code, fAbp && fAbp->abp ? fAbp->abp->spec : JQF_FileSpec{});
    if (matchLength)
        *matchLength = static_cast<int16_t>(length);
    return result;
}

int32_t JQAbpBase::find(const char* text, int16_t* matchLength)
{
    return search(text, matchLength, 0);
}

int32_t JQAbpBase::findExact(const char* text, int16_t* matchLength)
{
    return search(text, matchLength, 1);
}

int32_t JQAbpBase::lookup(const char* text, int16_t* matchLength)
{
    return find(text, matchLength);
}

ARange& JQAbpBase::getDocBounds(ARange& out, int32_t n)
{
    int32_t offset = 0, length = 0;
    out = ARange{0, 0};
    const int32_t code = JQ_GetAbpDocRange(fAbp, n, &offset, &length);
    if (readOrTold(__LINE__, code, fAbp && fAbp->hdg ? fAbp->hdg->catalog : JQF_FileSpec{}))
        out = ARange{offset, offset + length};
    return out;
}

// The bytes go straight from the kept headings into the caller's string, given room for
// a heading and its line end at once: a string that takes the rows in turn grows once.
AString& JQAbpBase::getDocText(AString& out, int32_t n)
{
    constexpr uint32_t kHeadingRoom = 127;
    int32_t offset = 0, length = 0;
    JQ_LastErrorText[0] = 0;
    int32_t code = JQ_GetAbpDocRange(fAbp, n, &offset, &length);
    if (code == 0 && length > 0) {
        out.reserve(std::max(static_cast<uint32_t>(length) + 1, kHeadingRoom));
        // The record is this handle's alone after reserve: the read fills it in place.
        _AString* record = out.fRecord;
        code = JQ_ReadAbpRange(fAbp, offset, length, record->fText);
        record->fLength = code == 0 ? static_cast<uint32_t>(length) : 0;
        record->fText[record->fLength] = 0;
    } else if (code == 0) {
        out.assign("", 0);
    }
    if (code != 0) {
        // The heading's row lies in the catalogue, its bytes in the data file: the one the
        // engine named is at fault.
        const JQF_FileSpec& catalog = fAbp->hdg->catalog;
        const bool inCatalog = catalog.fPath.fPath && std::strcmp(JQ_LastErrorText, catalog.fPath.fPath) == 0;
        readOrTold(__LINE__, code, inCatalog ? catalog : fAbp->hdg->data);
        out.assign("", 0);
    }
    return out;
}

int32_t JQAbpBase::getDocCount()
{
    int32_t count = 0;
    JQ_CheckCode(__LINE__, JQ_GetAbpDocCount(fAbp, &count));
    return count;
}

// ---- Direct handles ---------------------------------------------------------------------

JQAbpHandle::JQAbpHandle() = default;

JQAbpHandle::~JQAbpHandle()
{
    close();
}

int32_t JQAbpHandle::open(const char* path, int32_t a, int32_t b, uint32_t maximum)
{
    close();
    const int32_t rc = AbpOpen(path, &base, a, b);
    fOpen = rc == 0 ? 1 : 0;
    AbpSetDocWidth(&base, maximum);
    return rc;
}

int32_t JQAbpHandle::close()
{
    if (!fOpen)
        return 0;
    fOpen = 0;
    return AbpCloseBase(&base);
}

// The key search leaves the document of the key it found in the result record.
int32_t JQAbpHandle::readDoc(AbpEntry* result)
{
    return fOpen && result ? 0 : 112;
}

// ---- Sub-bases ---------------------------------------------------------------------------

// With correspondence files the key is looked for on both supports; the longer match
// wins, the smaller record on a tie.
int32_t JQSubBase::lookup(const char* text)
{
    if (!fKeyed || (fHasCorrespondence && (!fKeyed1 || !fInv)))
        assertFailed(kUcdnetUnit, __LINE__);
    if (!fHasCorrespondence)
        return fKeyed->lookup(text, nullptr);
    int16_t s0 = 0, s1 = 0;
    const int32_t a = fKeyed->lookup(text, &s0);
    const int32_t b = fKeyed1->lookup(text, &s1) + fCount0;
    const int32_t ra = fInv->value(a);
    if (b >= fInv->count())
        return ra;
    const int32_t rb = fInv->value(b);
    return s1 > s0 ? rb : s0 > s1 ? ra : std::min(ra, rb);
}
