/*
 * Opens the files of a base's data bases, support by support, and turns a document reference into
 * a byte range and then into the document's bytes. A read first finds the support and the number
 * local to it, passes that number through the support's correspondence table if it has one, asks
 * the catalogue for offset and length, and reads or decodes the data file. Open data bases are
 * shared records, listed by name in the base and counted by use; whoever gets one gives it back
 * through JQ_CloseBase. The forced support and the last error text are global state, and each
 * support keeps one file position and one decoder, so reads on it depend on the calls before them.
 */
#include "document/docbase/jqdata.h"

#include "base/containers/assoc.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile_ops.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "platform/kernel/kernel_error.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// While gForcedOn is set, JQ_LocateDoc skips its own search and takes the whole reference as a
// number local to gForcedSupport. A null gForcedBase makes this hold for every open base.
int32_t gForcedOn = 0;
JQ_OpenDataBase* gForcedBase = nullptr;
int32_t gForcedSupport = 0;

// Only the low byte of the compression word chooses a method, so a word such as 0x100 counts as
// not compressed. A null entry does too.
bool isCompressed(const JQ_DbFile* db)
{
    return db && (db->compression & 0xFF) != 0;
}

// Gives an empty string for a missing path, so the result can go straight to a %s or a strcmp.
const char* pathText(const JQF_FileSpec& spec)
{
    return spec.fPath.fPath ? spec.fPath.fPath : "";
}

bool indexOpen(const Catalogue& c)
{
    return c.file != nullptr;
}

// Closing an index that is not open succeeds, which lets the closing functions run on supports
// that were opened only in part.
int32_t closeIndex(Catalogue* c)
{
    return indexOpen(*c) ? catClose(c) : 0;
}

// The decoder holds at least one of these states while a text is partly decoded. Starting another
// text then would lose the one in progress, so callers test this first.
bool decoderIdle(const CodecContext& c)
{
    return !c.fLzss && !c.fLzw && !c.fArith;
}

// A compressed document decoded into an open file from its stored bytes, read at once and
// decoded in memory a piece at a time: through the file the decoder reads a byte a call.
// The decoded bytes' count goes to count; CODEC_DONE when all went well. A failed write
// still decodes to the end, so that the decoder is left idle.
int32_t decodeStoredToFile(CodecContext* codec, JQF_File* data, int32_t length, JQF_File* out, int32_t* count,
                           int32_t size, int32_t offset)
{
    std::vector<uint8_t> stored(static_cast<size_t>(length));
    // The caller has already placed the data file at the document's first stored byte; there is no
    // seek here.
    if (length > 0 && jqfRead(data, stored.data(), length) != length)
        return kJqReadFailed;
    constexpr int32_t kPiece = 64 * 1024;
    std::vector<uint8_t> piece(kPiece);
    int32_t got = kPiece;
    int32_t rc = codecDecodeMemory(codec, stored.data(), length, piece.data(), &got, size, offset);
    bool written = true;
    *count = 0;
    // Each turn writes the piece just decoded and asks for the next. If the pieces come out full,
    // a text of 150000 bytes takes three turns: 65536, 65536 and 18928 bytes.
    for (;;) {
        if (rc != CODEC_DONE && rc != CODEC_MORE)
            return rc;
        written = written && jqfWrite(out, piece.data(), got) == got;
        *count += got;
        // A refused write or flush comes back as CODEC_CLOSEFAIL, which JQ_GetDataFile reports as
        // a failure of the temporary copy and not of the data file.
        if (rc == CODEC_DONE)
            return written && JQF_Flush(out) == 0 ? CODEC_DONE : CODEC_CLOSEFAIL;
        // The decoder replaces got with the bytes it gave, so the room available has to be set
        // again before each call.
        got = kPiece;
        rc = codecContinueMemory(codec, piece.data(), &got);
    }
}

} // namespace

void JQ_SetForcedSupport(int32_t on, JQ_OpenDataBase* base, int32_t support)
{
    // Nothing is checked here: a support index out of range is refused later, when JQ_LocateDoc
    // uses it. The setting stays until the next call.
    gForcedOn = on;
    gForcedBase = base;
    gForcedSupport = support;
}

// Finds the support whose range holds a base-wide document number. The return value is 0 in every
// case, so callers must look at *support, which stays -1 when the base has no supports.
int32_t JQ_FindSupport(JQ_OpenDataBase* base, int32_t n, int32_t* local, int32_t* support)
{
    *support = -1;
    *local = n;
    JQ_BaseRef* b = base && base->data ? base->data->base : nullptr;
    if (!b || !b->supports || b->nbSupports == 0)
        return 0;
    int32_t previousEnd = 0;
    // The first range that holds the number wins, so the order of the supports matters where
    // ranges overlap. With ranges 0 to 100 and 100 to 250, end excluded, number 120 gives support
    // 1 and local number 20.
    for (int32_t i = 0; i < b->nbSupports; ++i) {
        const JQ_SupportRef& s = b->supports[i];
        // An end of -1 means the range is open: the support takes every number from its first
        // document up to kJqOpenEnd.
        int32_t end = s.end == -1 ? kJqOpenEnd : s.end;
        if (s.firstdoc <= n && n < end) {
            *support = i;
            *local = n - previousEnd;
            return 0;
        }
        // Local numbers count from the end of the support before, not from this support's own
        // firstdoc.
        previousEnd = end;
    }
    *support = b->nbSupports - 1;
    *local = n;
    // A number outside all the ranges goes to the last support with its value unchanged, and is
    // not reported as an error.
    return 0;
}

// Resolves a reference in one of three ways, tried in this order: the forced support, a support
// named in the high byte, or a search of the ranges. Both record and support may be null when the
// caller has no use for them. The record handed back belongs to the open base.
int32_t JQ_LocateDoc(JQ_OpenDataBase* base, int32_t ref, int32_t* local, JQ_OpenSupport** record,
                     int32_t* support)
{
    if (!base)
        return kJqNoOpenBase;
    int32_t index = -1;
    // The forced support holds for the open base it was set with.
    if (gForcedOn && (!gForcedBase || gForcedBase == base)) {
        // The reference is not split here, so its high byte stays part of the local number.
        index = gForcedSupport;
        *local = ref;
    } else {
        int32_t number = ref & 0xFFFFFF;
        // A negative high byte names a base index below 0: no support holds it.
        int32_t named = static_cast<int8_t>(static_cast<uint32_t>(ref) >> 24);
        // The high byte holds the support index plus one, since 0 means that none is named.
        // Reference 0x02000005 gives support 1 and local number 5.
        if (named != 0) {
            index = named - 1;
            *local = number;
        } else {
            JQ_BaseRef* b = base->data ? base->data->base : nullptr;
            // Only the first nbSuppRech supports count here, or just the first when that is 0, and
            // never more than the base has. At least one of them must be present before a plain
            // number is looked up.
            int32_t searched = b ? (b->nbSuppRech > 0 ? b->nbSuppRech : 1) : 0;
            if (b && searched > b->nbSupports)
                searched = b->nbSupports;
            bool any = false;
            for (int32_t i = 0; base->data && base->data->files && i < searched; ++i)
                any = any || base->data->files[i].exist;
            if (!any)
                return kJqNoSupport;
            JQ_FindSupport(base, ref, local, &index);
        }
    }
    // Reached with a negative index when the high byte is negative or the forced support is below
    // 0.
    if (index < 0)
        return kJqNoSupportForDoc;
    // A reference naming a support the base does not have is refused, not read past.
    JQ_BaseRef* b = base->data ? base->data->base : nullptr;
    if (!b || index >= b->nbSupports || !base->supports)
        return kJqSupportIndex;
    if (support)
        *support = index;
    if (record)
        *record = &base->supports[index];
    return 0;
}

// Reads entry n of a table of 32-bit numbers stored low byte first. An entry of -1 means there is
// no correspondence and is a success, so callers must test the entry as well as the return code.
int32_t JQ_GetCorrespondence(JQF_File* table, int32_t n, int32_t* entry)
{
    *entry = -1;
    if (!table)
        return kJqNoTabcorFile;
    if (n < 0)
        return 0;
    // Computed in 64 bits because n * 4 would overflow an int32_t for a large n.
    int64_t at = static_cast<int64_t>(n) * 4;
    int32_t size = JQF_GetSize(table);
    if (size < 0)
        return kJqReadFailed;
    // A number past the end of the table reads as -1, just like an unused entry. A table of 40
    // bytes holds entries 0 to 9; for n = 10, 40 + 4 exceeds 40.
    if (at + 4 > size)
        return 0;
    uint8_t b[4];
    if (!jqfSeek(table, static_cast<int32_t>(at), 0) || jqfRead(table, b, 4) != 4)
        return kJqReadFailed;
    *entry = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | b[1] << 8 | b[2] << 16 |
                                  static_cast<uint32_t>(b[3]) << 24);
    return 0;
}

// Writes one entry, first growing the table when it is too short.
int32_t JQ_SetCorrespondence(JQF_File* table, int32_t n, int32_t value)
{
    if (!table)
        return kJqNoTabcorFile;
    // The bound also limits how far a single call can make the file grow.
    if (n < 0 || n >= kJqMaxCorrespondence) {
        JQ_SetLastErrorText("tabcor : %d", n);
        return kJqReadFailed;
    }
    int32_t size = JQF_GetSize(table);
    if (size < 0)
        return kJqReadFailed;
    // The table must hold n + 1 entries for entry n to exist.
    int64_t needed = (static_cast<int64_t>(n) + 1) * 4;
    if (size < needed) {
        uint8_t* block = static_cast<uint8_t*>(memAllocArray(kJqTabcorBlock, 1));
        if (!block)
            return kJqNoMemory;
        // Bytes of 0xFF read back as -1, so the entries added between the old end and n count as
        // having no correspondence.
        std::memset(block, 0xFF, kJqTabcorBlock);
        int32_t rc = jqfSeek(table, 0, 2) ? 0 : kJqReadFailed;
        // Whole blocks are appended until entry n fits, so the table usually ends up longer than
        // needed. The entry itself is written afterwards, over the filler.
        for (int64_t have = size; rc == 0 && have < needed; have += kJqTabcorBlock)
            if (jqfWrite(table, block, kJqTabcorBlock) != kJqTabcorBlock)
                rc = kJqReadFailed;
        memFree(block);
        if (rc)
            return rc;
    }
    // Shifting an unsigned copy gives the right four bytes for negative values too; -1 is stored
    // as four 0xFF bytes.
    uint32_t v = static_cast<uint32_t>(value);
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    if (!jqfSeek(table, n * 4, 0) || jqfWrite(table, b, 4) != 4)
        return kJqReadFailed;
    return 0;
}

// Gives a document's range on its support. With second at 0 it comes from the first catalogue,
// which for a compressed base describes the decoded text; otherwise it comes from the second
// catalogue, which describes the stored bytes.
int32_t GetDataRange(JQ_OpenDataBase* base, int32_t ref, JQ_OpenSupport** record, JQ_DbFile** db,
                     int32_t* offset, int32_t* length, int32_t second)
{
    int32_t local = 0, index = 0;
    JQ_OpenSupport* s = nullptr;
    int32_t rc = JQ_LocateDoc(base, ref, &local, &s, &index);
    if (rc)
        return rc;
    // The record and the entry are handed out before the presence test, so a caller has them even
    // when kJqSupportAbsent comes back.
    if (record)
        *record = s;
    JQ_DbFile* entry = base->data && base->data->files ? &base->data->files[index] : nullptr;
    if (db)
        *db = entry;
    if (!entry || !entry->exist)
        return kJqSupportAbsent;
    int32_t n = local;
    // With a correspondence table the catalogue is not in local number order: the table turns the
    // local number into a catalogue number. A negative entry means this support does not hold the
    // document.
    if (s->tabcor) {
        if ((rc = JQ_GetCorrespondence(s->tabcor, local, &n)) != 0)
            return rc;
        if (n < 0) {
            JQ_SetLastErrorText("tabcor");
            return kJqReadFailed;
        }
    }
    if (second) {
        if (!isCompressed(entry))
            return kJqNotCompressed;
        // The stored length is returned as the catalogue gives it; adjust is a matter of the plain
        // text only.
        return catGetEntry(&s->index2, n, offset, length);
    }
    if ((rc = catGetEntry(&s->index, n, offset, length)) != 0)
        return rc;
    *length -= entry->adjust;
    // A document shorter than the adjustment is reported as empty, not with a negative length.
    if (*length < 0)
        *length = 0;
    return 0;
}

int32_t JQ_GetDocRange(JQ_OpenDataBase* base, int32_t ref, int32_t* offset, int32_t* length)
{
    return GetDataRange(base, ref, nullptr, nullptr, offset, length, 0);
}

// Gives the ranges of many documents with as few catalogue reads as possible. The result is how
// many leading references were answered: entries below it are valid, and the caller deals with the
// rest in another way. With null offsets only the lengths are looked up.
int32_t JQ_GetLocalDocRanges(JQ_OpenDataBase* base, const int32_t* refs, int32_t count, int32_t* offsets,
                             int32_t* lengths)
{
    if (!base || !base->data || !base->data->files || !base->data->base)
        return 0;
    JQ_BaseRef* b = base->data->base;
    for (int32_t i = 0; i < count;) {
        int32_t local = 0, index = 0;
        JQ_OpenSupport* s = nullptr;
        if (JQ_LocateDoc(base, refs[i], &local, &s, &index) != 0 || !s)
            return i;
        // Present whatever the availability asks: a support here, or a disc without a
        // correspondence table.
        const JQ_DbFile& entry = base->data->files[index];
        const int32_t where = b->supports[index].where;
        if (!entry.exist || s->tabcor || (where != 0 && where != 1))
            return i;
        // The numbers that follow it on its support follow it in its catalogue, up to one an
        // earlier support would take.
        int32_t run = 1;
        const JQ_SupportRef& range = b->supports[index];
        int32_t end = range.end == -1 ? kJqOpenEnd : range.end;
        // JQ_FindSupport prefers an earlier support, so a run must stop where the range of one
        // listed before this one begins.
        for (int32_t k = 0; k < index; ++k)
            if (b->supports[k].firstdoc > refs[i])
                end = std::min(end, b->supports[k].firstdoc);
        // Consecutive references are consecutive in the catalogue only when they were found
        // through this support's range. Forced, named and fallback references are therefore taken
        // one at a time.
        const bool plain = !gForcedOn && (refs[i] >> 24) == 0 && range.firstdoc <= refs[i] && refs[i] < end;
        // For references 10, 11, 12, 20 and 25 in a range ending at 100, this makes a run of 3,
        // read in one go. The loop further on then adds 20 and 25, at local + 10 and local + 15.
        while (plain && i + run < count && refs[i + run] == refs[i] + run && refs[i + run] < end)
            ++run;
        int32_t read = offsets ? catGetEntries(&s->index, local, run, offsets + i, lengths + i)
                               : catGetLengths(&s->index, local, run, lengths + i);
        // Numbers further on in the same support, in increasing order (a theme's documents a
        // few apart), are looked up in its catalogue without finding their support again.
        // One that cannot be read is left to the next turn, which reports it.
        for (int32_t last = refs[i + run - 1]; plain && read == run && i + read < count; ++read, ++run) {
            // Here read and run advance together, so they stay equal unless the first batch came
            // up short.
            const int32_t ref = refs[i + read];
            // A repeated or smaller number, or one outside the range, ends the shortcut, and the
            // outer loop resolves it afresh.
            if (ref <= last || ref >= end || (ref >> 24) != 0)
                break;
            const int32_t at = local + (ref - refs[i]);
            // A length the catalogue already keeps in memory saves a read; a negative answer falls
            // through to the lookup below.
            if (!offsets && (lengths[i + read] = catKeptLength(&s->index, at)) >= 0) {
                last = ref;
                continue;
            }
            if (offsets ? catGetEntry(&s->index, at, offsets + i + read, lengths + i + read) != 0
                        : catGetLengths(&s->index, at, 1, lengths + i + read) != 1)
                break;
            last = ref;
        }
        // Applied once to the whole batch, whichever way its lengths were found, with the same
        // floor of 0 as in GetDataRange.
        if (const int32_t adjust = entry.adjust)
            for (int32_t k = i; k < i + read; ++k)
                lengths[k] = std::max(lengths[k] - adjust, 0);
        i += read;
        // The catalogue gave fewer entries than asked. Since i already counts those it did give,
        // the caller knows exactly where to go on.
        if (read < run)
            return i;
    }
    return count;
}

// Packs the texts of many uncompressed documents one after the other into buffer. Document i ends
// at ends[i] and starts at ends[i - 1], or at 0 for the first. The result is how many leading
// documents were read; the first one that cannot be read here ends the work.
int32_t JQ_ReadLocalDocsData(JQ_OpenDataBase* base, const int32_t* refs, int32_t count,
                             const int32_t* offsets, const int32_t* lengths, char* buffer, int32_t capacity,
                             int32_t* ends)
{
    if (!base || !base->data || !base->data->files)
        return 0;
    // Documents of one support whose bytes follow close after each other's are read in one
    // piece and cut: a list of headings reads thousands of lines of one file in a row.
    constexpr int64_t kSpan = 16384;
    char span[kSpan]; // on the stack: the program heap clears every block it gives
    int32_t at = 0, i = 0;
    while (i < count) {
        int32_t local = 0, index = 0;
        JQ_OpenSupport* s = nullptr;
        if (JQ_LocateDoc(base, refs[i], &local, &s, &index) != 0 || !s)
            break;
        const JQ_DbFile& db = base->data->files[index];
        if (!db.exist || db.nodb || !s->data || isCompressed(&db) || lengths[i] < 0)
            break;
        int32_t last = i; // the run's last document
        int64_t need = lengths[i], end = int64_t(offsets[i]) + need;
        // The run grows while the next document starts at or after the end of the last one and the
        // whole stretch still fits the span. Gaps between documents are allowed; they are read but
        // not copied.
        while (last + 1 < count && offsets[last + 1] >= end && lengths[last + 1] >= 0 &&
               int64_t(offsets[last + 1]) + lengths[last + 1] - offsets[i] <= kSpan) {
            JQ_OpenSupport* next = nullptr;
            int32_t nextIndex = 0;
            if (JQ_LocateDoc(base, refs[last + 1], &local, &next, &nextIndex) != 0 || next != s ||
                nextIndex != index)
                break;
            ++last;
            // need counts only the bytes that reach the buffer, while end also covers the gaps.
            // Offsets 1000, 1050 and 1200 with lengths 40, 100 and 60 need 200 bytes but read 260.
            need += lengths[last];
            end = int64_t(offsets[last]) + lengths[last];
        }
        // The run has to fit as a whole: if it does not, none of its documents are taken.
        if (need > capacity - at)
            break;
        const int32_t length = int32_t(end - offsets[i]);
        // A document longer than the span alone is read straight into the buffer.
        char* into = length <= kSpan ? span : buffer + at;
        if (length > 0 && (!jqfSeek(s->data, offsets[i], 0) || jqfRead(s->data, into, length) != length))
            break;
        for (; i <= last; ++i) {
            // The term end - length is the file offset where the stretch began, so the difference
            // is the document's place in the span. In the example above the texts are taken from
            // 0, 50 and 200, and ends becomes 40, 140 and 200.
            if (into != buffer + at)
                std::memcpy(buffer + at, into + (offsets[i] - (end - length)), size_t(lengths[i]));
            at += lengths[i];
            ends[i] = at;
        }
    }
    return i;
}

// Gives the whole compression word; callers mask the low byte themselves. The support's presence
// is not tested.
int32_t JQ_GetCompression(JQ_OpenDataBase* base, int32_t ref, int32_t* method)
{
    *method = 0;
    int32_t local = 0, index = 0;
    int32_t rc = JQ_LocateDoc(base, ref, &local, nullptr, &index);
    if (rc)
        return rc;
    if (!base->data || !base->data->files)
        return kJqNoSupport;
    *method = base->data->files[index].compression;
    return 0;
}

// Lends the open data file of an uncompressed document. The file still belongs to the support, so
// the caller must not release it, and its position is not set to the document.
int32_t JQ_GetDocFile(JQ_OpenDataBase* base, int32_t ref, JQF_File** file)
{
    *file = nullptr;
    int32_t method = 0;
    int32_t rc = JQ_GetCompression(base, ref, &method);
    if (rc)
        return rc;
    // The raw bytes of a compressed document are no use to a caller who wants to read the file
    // directly, so the request is refused.
    if (method & 0xFF)
        return kJqEmptyData;
    JQ_OpenSupport* s = nullptr;
    JQ_DbFile* db = nullptr;
    int32_t offset = 0, length = 0;
    if ((rc = GetDataRange(base, ref, &s, &db, &offset, &length, 0)) != 0)
        return rc;
    if (db->nodb)
        return kJqNoDb;
    *file = s->data;
    return 0;
}

namespace {

// A document's compression and the range of its stored bytes on its support.
int32_t storedRange(JQ_OpenDataBase* base, int32_t ref, int32_t* method, JQ_OpenSupport** s, JQ_DbFile** db,
                    int32_t* offset, int32_t* length)
{
    int32_t rc = JQ_GetCompression(base, ref, method);
    // The method's low byte doubles as the choice of catalogue: any method other than 0 asks for
    // the stored range from the second one.
    return rc ? rc : GetDataRange(base, ref, s, db, offset, length, *method & 0xFF);
}

} // namespace

// Tells whether an uncompressed document's range lies inside its data file, without reading it. A
// compressed document passes as soon as its stored range is found.
int32_t JQ_CheckDocDataRange(JQ_OpenDataBase* base, int32_t ref)
{
    int32_t method = 0;
    JQ_OpenSupport* s = nullptr;
    JQ_DbFile* db = nullptr;
    int32_t offset = 0, length = 0;
    if (int32_t rc = storedRange(base, ref, &method, &s, &db, &offset, &length))
        return rc;
    if (method & 0xFF)
        return 0;
    if (db->nodb || !s->data)
        return kJqNoDb;
    const int32_t size = JQF_GetSize(s->data);
    // The sum is made in 64 bits so that a large offset plus a length cannot wrap round and seem
    // to fit.
    if (size >= 0 && offset >= 0 && length >= 0 && int64_t(offset) + length <= size)
        return 0;
    JQ_SetLastErrorText("%s", pathText(s->data->fSpec));
    return kJqReadFailed;
}

// Reads up to size bytes of a document's text. An uncompressed document is read from its start at
// every call. A compressed one can be read in pieces: a short buffer returns the decoder's own
// code and leaves the decoder busy, and the next call on that support goes on from there.
int32_t JQ_ReadDocData(JQ_OpenDataBase* base, int32_t ref, void* buffer, int32_t size)
{
    int32_t method = 0;
    JQ_OpenSupport* s = nullptr;
    JQ_DbFile* db = nullptr;
    int32_t offset = 0, length = 0;
    int32_t rc = storedRange(base, ref, &method, &s, &db, &offset, &length);
    if (rc)
        return rc;
    if (db->nodb || !s->data)
        return kJqNoDb;
    if (size < 0)
        return kJqReadFailed;
    // The text a failed seek, read or decoding reports; formatted only when it changes,
    // since a list reads thousands of documents of one file in a row.
    const char* path = pathText(s->data->fSpec);
    if (std::strcmp(JQ_LastErrorText, path) != 0)
        JQ_SetLastErrorText("%s", path);
    if (!(method & 0xFF)) {
        if (!jqfSeek(s->data, offset, 0))
            return kJqReadFailed;
        int32_t n = length < size ? length : size;
        return jqfRead(s->data, buffer, n) == n ? 0 : kJqReadFailed;
    }
    int32_t count = size;
    if (decoderIdle(s->codec)) {
        int32_t plainOffset = 0, plainLength = 0;
        // The decoder needs the length of the decoded text, which only the first catalogue gives;
        // offset and length hold the stored range.
        if ((rc = GetDataRange(base, ref, nullptr, nullptr, &plainOffset, &plainLength, 0)) != 0)
            return rc;
        if (!jqfSeek(s->data, offset, 0))
            return kJqReadFailed;
        codecSetMethod(&s->codec, static_cast<uint8_t>(method & 0xFF));
        if (count >= plainLength && length >= 0) {
            // The whole text asked for: its stored bytes read at once and decoded in memory,
            // not a read of the file for every byte. A shorter buffer keeps the decoder for
            // the next call, which reads on from the file.
            std::vector<uint8_t> stored(static_cast<size_t>(length));
            if (length > 0 && jqfRead(s->data, stored.data(), length) != length)
                return kJqReadFailed;
            // GetDataRange took adjust off the length, so it is added back for the decoder and
            // passed again as the number of leading bytes to skip. An entry of 1000 bytes with an
            // adjust of 10 gives a plain length of 990, and the decoder receives 1000 and 10.
            rc = codecDecodeMemory(&s->codec, stored.data(), length, buffer, &count, plainLength + db->adjust,
                                   db->adjust);
            return rc == CODEC_DONE ? 0 : rc;
        }
        rc = codecDecodeFileToMemory(&s->codec, s->data, nullptr, length, buffer, &count,
                                     plainLength + db->adjust, db->adjust);
    } else {
        // Neither the reference nor the range is used here: the decoder carries on with the text
        // it already has. A caller must finish one document before asking for another on the same
        // support.
        rc = codecContinueFileToMemory(&s->codec, buffer, &count);
    }
    return rc == CODEC_DONE ? 0 : rc;
}

// Gives the path from the data base's entry, open or not, and null when it is empty. The text
// belongs to the entry.
const char* JQ_GetDocDataPath(JQ_OpenDataBase* base, int32_t ref)
{
    int32_t local = 0, index = 0;
    if (JQ_LocateDoc(base, ref, &local, nullptr, &index) != 0 || !base->data || !base->data->files)
        return nullptr;
    const char* path = pathText(base->data->files[index].data);
    return *path ? path : nullptr;
}

// Gives a file from which the document can be read as plain bytes. An uncompressed document
// normally gets the data file itself with its range and temporary at 0; otherwise the text is
// copied to a temporary file, with offset 0 and temporary at 1. After a success spec is the
// caller's, and so is the temporary file, which nothing here deletes.
int32_t JQ_GetDataFile(JQ_OpenDataBase* base, int32_t ref, JQF_FileSpec* spec, int32_t* offset,
                       int32_t* length, int32_t* temporary, int32_t forceTemporary)
{
    *temporary = 0;
    int32_t method = 0;
    JQ_OpenSupport* s = nullptr;
    JQ_DbFile* db = nullptr;
    int32_t rc = storedRange(base, ref, &method, &s, &db, offset, length);
    if (rc)
        return rc;
    if (db->nodb || !s->data)
        return kJqNoDb;
    if (!(method & 0xFF) && !forceTemporary) {
        if ((rc = JQF_CopyFileSpec(&db->data, spec)) != 0) {
            JQ_SetLastErrorText("%s", pathText(db->data));
            tracePrintf(1, "JQ_GetDataFile JQF_CopyFile failed\n");
        }
        return rc;
    }
    JQF_Context* context = GetJQFileManager();
    if (!context)
        tracePrintf(1, "GetJQFileManager() == NULL \n");
    // Temporary files go in the program's private folder, created exclusively. A folder that
    // refuses the copy (made read-only, removed or full while the reader runs) is no fault of
    // the data file's, as a copy cut short is not: the system's cause is kept for the box.
    if ((rc = JQF_CreateTmpFile(context, "jqd", 0, true, 2048, 1, spec)) != 0) {
        tracePrintf(1, "JQ_GetDataFile JQF_CreateTmpSpec failed\n");
        return kJqTmpWrite;
    }
    JQF_File* out = JQF_Open(spec, "w+b");
    if (!out) {
        // Deleting the file and freeing the spec can change the system's last error, so it is
        // saved before and put back after.
        const DWORD cause = GetLastError();
        JQF_Delete(&spec->fPath);
        JQF_FreeFileSpec(spec);
        SetLastError(cause);
        return kJqTmpWrite;
    }
    if (!(method & 0xFF)) {
        tracePrintf(4, "JQ_GetDataFile forceTmp\n");
        rc = jqfSeek(s->data, *offset, 0) ? copyFileData(out, s->data, *length) : kJqReadFailed;
        if (rc)
            tracePrintf(1, "JQ_GetDataFile JQF_CopyFile failed\n");
    } else {
        tracePrintf(4, "JQ_GetDataFile IsComp\n");
        int32_t plainOffset = 0, plainLength = 0;
        rc = GetDataRange(base, ref, nullptr, nullptr, &plainOffset, &plainLength, 0);
        if (rc)
            tracePrintf(1, "JQ_GetDataFile GetDataRange failed\n");
        else if (!jqfSeek(s->data, *offset, 0)) {
            tracePrintf(1, "JQ_GetDataFile LSeek failed\n");
            rc = kJqReadFailed;
        } else {
            int32_t count = 0;
            // The method has to be set before either way of decoding starts.
            codecSetMethod(&s->codec, static_cast<uint8_t>(method & 0xFF));
            // A decoder busy with a text read in pieces keeps the file's own way.
            rc = decoderIdle(s->codec) ? decodeStoredToFile(&s->codec, s->data, *length, out, &count,
                                                            plainLength + db->adjust, db->adjust)
                                       : JQ_DFileFile(&s->codec, s->data, nullptr, *length, out, nullptr,
                                                      &count, plainLength + db->adjust, db->adjust);
            // From here on rc is 0 for a success, whichever branch was taken, and CODEC_CLOSEFAIL
            // still stands for a copy that could not be written.
            if (rc == CODEC_DONE)
                rc = 0;
            if (rc)
                tracePrintf(1, "JQ_GetDataFile JQ_DFileFile failed\n");
            *length = count;
        }
    }
    // The copy's last block reaches the disk as it is released: a copy the disk refused,
    // there or before, is cut short, and no fault of the data file's.
    const int32_t released = JQF_ReleaseFile(out);
    // A failed release counts only when all went well before it; an earlier reading or decoding
    // error keeps its own code and goes to the next test.
    if (rc == CODEC_CLOSEFAIL || (rc == 0 && released != 0)) {
        tracePrintf(1, "JQ_GetDataFile: the copy was not written whole\n");
        const DWORD cause = GetLastError();
        JQF_Delete(&spec->fPath);
        JQF_FreeFileSpec(spec);
        SetLastError(cause);
        return kJqTmpWrite;
    }
    if (rc) {
        // The data file that did not give the document, for the error's text.
        JQ_SetLastErrorText("%s", pathText(db->data));
        JQF_Delete(&spec->fPath);
        JQF_FreeFileSpec(spec);
        return rc;
    }
    *offset = 0;
    *temporary = 1;
    return 0;
}

// Gives the support's kind and whether the document can be read now. What is tested depends on the
// kind, once the support's files are known to exist.
int32_t JQ_GetDocAvailability(JQ_OpenDataBase* base, int32_t ref, int32_t* kind, int32_t* present)
{
    *present = 0;
    if (gForcedOn && (!gForcedBase || gForcedBase == base)) {
        *kind = 0;
        *present = 1;
    }
    if (!base)
        return kJqNoOpenBase;
    int32_t local = 0, index = 0;
    JQ_OpenSupport* s = nullptr;
    int32_t rc = JQ_LocateDoc(base, ref, &local, &s, &index);
    if (rc)
        return rc;
    JQ_BaseRef* b = base->data->base;
    if (!s || !base->data->files)
        return kJqNoSupport;
    JQ_DbFile* db = &base->data->files[index];
    *kind = b->supports[index].where;
    // The kind is already set, so the caller can still tell what sort of support is absent.
    if (!db->exist)
        return 0;
    if (*kind == 0) {
        *present = 1;
    } else if (*kind == 1 || *kind == 3) {
        // With a correspondence table, presence is decided per document: an entry of 0 or more
        // means it is there. Without a table the whole support counts as present.
        int32_t entry = 0;
        if (!s->tabcor)
            *present = 1;
        else if ((rc = JQ_GetCorrespondence(s->tabcor, local, &entry)) != 0)
            return rc;
        else
            *present = entry >= 0;
    } else if (*kind == 2) {
        // For this kind the test is for the support as a whole: its catalogue must be open and its
        // entry 0 readable, whatever document was asked for.
        int32_t o = 0, l = 0;
        *present = indexOpen(s->index) && catGetEntry(&s->index, 0, &o, &l) == 0;
    }
    return 0;
}

// An index that is not open gives a count of 0 and a success.
int32_t JQ_GetDocCount(JQ_OpenDataBase* base, int32_t support, int32_t* count)
{
    *count = 0;
    if (!base)
        return kJqNoOpenBase;
    JQ_BaseRef* b = base->data ? base->data->base : nullptr;
    if (!b || support < 0 || support >= b->nbSupports)
        return kJqSupportIndex;
    if (indexOpen(base->supports[support].index))
        *count = static_cast<int32_t>(base->supports[support].index.docCount);
    return 0;
}

namespace {

// The open support at an index, or the code that says why there is none.
int32_t openSupportAt(JQ_OpenDataBase* base, int32_t support, JQ_OpenSupport** out)
{
    *out = nullptr;
    if (!base)
        return kJqNoOpenBase;
    JQ_BaseRef* b = base->data ? base->data->base : nullptr;
    if (!b || support < 0 || support >= b->nbSupports)
        return kJqSupportIndex;
    // A record whose db is still null has not been set up by JQ_OpenBaseByName. Whether the files
    // exist is not tested.
    if (!base->supports || !base->supports[support].db)
        return kJqNoSupport;
    *out = &base->supports[support];
    return 0;
}

} // namespace

int32_t JQ_GetDataFileSpec(JQ_OpenDataBase* base, int32_t support, JQF_FileSpec* spec)
{
    JQ_OpenSupport* s = nullptr;
    int32_t rc = openSupportAt(base, support, &s);
    if (rc)
        return rc;
    if ((rc = JQF_CopyFileSpec(&s->db->data, spec)) != 0)
        return rc;
    // The flag is cleared in the caller's copy only; the entry keeps its own.
    spec->fFlags &= static_cast<uint16_t>(~JQF_FLAG_SCRAMBLED);
    return 0;
}

int32_t JQ_GetDataFilePath(JQ_OpenDataBase* base, int32_t support, char* buffer)
{
    buffer[0] = 0;
    JQ_OpenSupport* s = nullptr;
    int32_t rc = openSupportAt(base, support, &s);
    if (rc)
        return rc;
    // The buffer already holds an empty string here, so a caller who ignores the code still has
    // valid text.
    if (!s->data)
        return 1;
    return JQ_CopyEntryPath(&s->data->fSpec, buffer);
}

int32_t JQ_GetLiveFlag(JQ_OpenDataBase* base, int32_t* word)
{
    *word = 0;
    if (!base || !base->data)
        return kJqNoOpenBase;
    *word = base->data->live;
    return 0;
}

// The text is lent: it belongs to the data record and must not be freed.
int32_t JQ_GetPositText(JQ_OpenDataBase* base, const char** text)
{
    *text = nullptr;
    if (!base || !base->data)
        return kJqNoOpenBase;
    *text = base->data->posit;
    return 0;
}

// Folds an error, a missing text and an empty one into null, so callers have a single case to
// test.
const char* JQ_GetSubBaseAbpName(JQ_OpenDataBase* base)
{
    const char* text = nullptr;
    if (JQ_GetPositText(base, &text) != 0 || !text || !*text)
        return nullptr;
    return text;
}

int32_t JQ_GetSubBaseCorrespondence(JQ_OpenDataBase* base)
{
    int32_t word = 0;
    // The return code can be dropped because the word is set to 0 before anything can fail.
    JQ_GetLiveFlag(base, &word);
    return word;
}

int32_t JQ_GetFirstOpenSupport(JQ_OpenDataBase* base, int32_t* support)
{
    *support = -1;
    if (!base)
        return kJqNoOpenBase;
    JQ_BaseRef* b = base->data ? base->data->base : nullptr;
    const int32_t searched = b ? (b->nbSuppRech > 0 ? b->nbSuppRech : 1) : 0;
    // The search covers the same supports as in JQ_LocateDoc: the first nbSuppRech, or one when
    // that is 0, within what the base has.
    for (int32_t s = 0; b && base->supports && s < searched && s < b->nbSupports; ++s)
        if (base->supports[s].db && base->supports[s].db->exist) {
            *support = s;
            return 0;
        }
    return kJqNoSupport;
}

int32_t JQ_GetBaseRecord(JQ_OpenDataBase* base, JQ_BaseRef** record)
{
    *record = nullptr;
    if (!base)
        return kJqNoOpenBase;
    *record = base->data ? base->data->base : nullptr;
    // A success does not promise a record: it is null when the open base has no data.
    return 0;
}

// Support files.

int32_t JQ_OpenPathFile(const JQF_FileSpec* entry, JQF_File** file, int32_t access, const char* extension)
{
    // The access number is an index into this table; the null places are refused with 2001.
    // Numbers 14 and 15 use the same modes as 10 and 11, but the file is created first if it does
    // not exist.
    static const char* const kModes[16] = {"rb",  "rt", nullptr, nullptr, nullptr, nullptr, "wb",  "wt",
                                           "a+b", "ab", "r+b",   "r+t",   "w+b",   "w+t",   "r+b", "r+t"};
    *file = nullptr;
    // An entry without a path is not an error: the file stays null and the caller goes on without
    // it.
    if (!entry || !entry->fPath.fPath)
        return 0;
    if (access < 0 || access > 15 || !kModes[access])
        return 2001;
    // The extension and the flags are changed on a copy, so the entry keeps describing the data
    // base's own file.
    JQF_FileSpec copy{};
    int32_t rc = JQF_CopyFileSpec(entry, &copy);
    if (rc) {
        JQ_SetLastErrorText("%s:1", pathText(*entry));
        return rc;
    }
    if (extension && (rc = JQF_ChangeExtension(extension, &copy.fPath, false)) != 0) {
        JQ_SetLastErrorText("%s:2", pathText(*entry));
        JQF_FreeFileSpec(&copy);
        return rc;
    }
    // Files opened for writing are handled as plain files, without blocks or scrambling.
    if (access > 4)
        copy.fFlags &= static_cast<uint16_t>(~(JQF_FLAG_BLOCKED | JQF_FLAG_SCRAMBLED));
    // An r+ mode fails on a missing file, so an empty one is made and released before the real
    // opening.
    if ((access == 14 || access == 15) && !JQF_Exists(&copy.fPath)) {
        JQF_File* created = JQF_Open(&copy, "wb");
        if (!created) {
            JQ_SetLastErrorText("%s:5", pathText(copy));
            JQF_FreeFileSpec(&copy);
            return 2001;
        }
        JQF_ReleaseFile(created);
    }
    *file = JQF_Open(&copy, kModes[access]);
    if (!*file)
        JQ_SetLastErrorText("%s:6", pathText(copy));
    JQF_FreeFileSpec(&copy);
    return *file ? 0 : 2001;
}

// Opens a catalogue for reading when access is below 5, otherwise for appending, creating it when
// that fails. A spec without a path is a success and leaves the index closed. The caller's own
// spec is changed: its scrambled flag goes, and a blocked file gets blocks of 2048.
int32_t JQ_OpenIndex(JQF_FileSpec* spec, Catalogue* index, int32_t access)
{
    if (!spec || !spec->fPath.fPath)
        return 0;
    spec->fFlags &= static_cast<uint16_t>(~JQF_FLAG_SCRAMBLED);
    if (spec->fFlags & JQF_FLAG_BLOCKED)
        spec->fBlockSize = 2048;
    int32_t rc;
    if (access < 5) {
        rc = catOpenRead(index, spec, "rb");
    } else {
        JQF_FileSpec copy{};
        if ((rc = JQF_CopyFileSpec(spec, &copy)) != 0) {
            JQ_SetLastErrorText("%s", pathText(*spec));
            return rc;
        }
        copy.fFlags &= static_cast<uint16_t>(~(JQF_FLAG_BLOCKED | JQF_FLAG_SCRAMBLED));
        rc = catOpenAppend(index, &copy);
        if (rc) {
            // A failed opening may leave a file or a buffer behind, which must be released before
            // the same record is used again.
            if (index->file || index->buffer)
                catClose(index);
            rc = catCreate(index, &copy, 20, 20, 30, 0);
        }
        JQF_FreeFileSpec(&copy);
    }
    if (rc) {
        if (index->file || index->buffer)
            catClose(index);
        JQ_SetLastErrorText("%s", pathText(*spec));
    }
    return rc;
}

// Opens the data file, the catalogue, the correspondence table and, for a compressed base, the
// second catalogue. On a failure the files opened so far stay open, and the caller closes them
// with JQ_CloseSupportFiles.
int32_t JQ_OpenSupportFiles(JQ_DbFile* db, JQ_OpenSupport* s, const char* tabcorExt, int32_t withTabcor,
                            int32_t access)
{
    if (!db || !db->exist)
        return kJqSupportAbsent;
    int32_t rc;
    if (!db->nodb) {
        if ((rc = JQ_OpenPathFile(&db->data, &s->data, access, nullptr)) != 0)
            return rc;
        // The document bytes are read through the data base's filter, loaded on first use.
        if (!isCompressed(db) && s->data)
            if (CharFilter* filter = JQ_LoadFilter(db->filter))
                JQF_SetSharedTranslationTable(s->data, filter);
    }
    if ((rc = JQ_OpenIndex(&db->catalog, &s->index, access)) != 0)
        return rc;
    if (withTabcor && db->tabcor) {
        // Without its own extension the table would be the catalogue itself.
        if (!tabcorExt || !*tabcorExt)
            return kJqSupportAbsent;
        // The table is opened with access 14 whatever the support's own access, so it can be
        // updated in place and is created when missing.
        if ((rc = JQ_OpenPathFile(&db->catalog, &s->tabcor, 14, tabcorExt)) != 0)
            return rc;
    }
    if (isCompressed(db) && (rc = JQ_OpenIndex(&db->catalog2, &s->index2, access)) != 0)
        return rc;
    return 0;
}

// Closes the catalogues and opens them again with another access; the data file and the
// correspondence table stay as they are.
int32_t JQ_ReopenIndexes(JQ_DbFile* db, JQ_OpenSupport* s, int32_t access)
{
    if (!db || !db->exist)
        return kJqSupportAbsent;
    int32_t rc;
    if ((rc = closeIndex(&s->index)) != 0 || (rc = JQ_OpenIndex(&db->catalog, &s->index, access)) != 0)
        return rc;
    if (isCompressed(db) &&
        ((rc = closeIndex(&s->index2)) != 0 || (rc = JQ_OpenIndex(&db->catalog2, &s->index2, access)) != 0))
        return rc;
    return 0;
}

// Closes a support's files and stops at the first failure. The file pointers are cleared before
// the code is tested, so a second call does not release them twice. With withTabcor at 0 the
// correspondence table stays open.
int32_t JQ_CloseSupportFiles(JQ_OpenSupport* s, int32_t withTabcor)
{
    if (!s)
        return kJqNoSupport;
    int32_t rc;
    if (s->data) {
        rc = JQF_ReleaseFile(s->data);
        s->data = nullptr;
        if (rc)
            return rc;
    }
    if ((rc = closeIndex(&s->index)) != 0 || (rc = closeIndex(&s->index2)) != 0)
        return rc;
    if (withTabcor && s->tabcor) {
        rc = JQF_ReleaseFile(s->tabcor);
        s->tabcor = nullptr;
        if (rc)
            return rc;
    }
    return 0;
}

// Open data bases.

int32_t JQ_FindData(JQ_BaseRef* base, const char* name, JQ_DataRef** data)
{
    *data = nullptr;
    if (!base || !base->dataBases)
        return kJqNoBaseRecord;
    AssocEntry* e = name ? FindAssoc(base->dataBases, name) : nullptr;
    if (!e)
        return kJqNoSuchData;
    *data = static_cast<JQ_DataRef*>(e->fValue);
    // A record without files gives kJqEmptyData, but *data is set all the same.
    return *data && (*data)->files ? 0 : kJqEmptyData;
}

namespace {

bool beyondSupports(const JQ_BaseRef* base, int32_t support)
{
    // A null base is let through, so that the lookup that follows reports kJqNoBaseRecord and not
    // a wrong index.
    return base && (support < 0 || support >= base->nbSupports);
}

} // namespace

int32_t JQ_FindDbEntry(JQ_BaseRef* base, const char* name, int32_t support, JQ_DbFile** entry)
{
    *entry = nullptr;
    if (beyondSupports(base, support))
        return kJqSupportIndex;
    JQ_DataRef* data = nullptr;
    if (int32_t rc = JQ_FindData(base, name, &data))
        return rc;
    *entry = &data->files[support];
    return 0;
}

// Looks among the data bases already open and leaves the use count alone. JQ_GetOpenBaseEx relies
// on kJqNoSuchData meaning that the name is not open yet.
int32_t JQ_FindOpenBase(JQ_BaseRef* base, const char* name, JQ_OpenDataBase** out)
{
    *out = nullptr;
    if (!base)
        return kJqNoBaseRecord;
    AssocEntry* e = base->openDbs && name ? FindAssoc(base->openDbs, name) : nullptr;
    if (!e)
        return kJqNoSuchData;
    *out = static_cast<JQ_OpenDataBase*>(e->fValue);
    return *out ? 0 : kJqNoOpenBase;
}

int32_t JQ_FindOpenSupport(JQ_BaseRef* base, const char* name, int32_t support, JQ_OpenSupport** out)
{
    *out = nullptr;
    if (beyondSupports(base, support))
        return kJqSupportIndex;
    JQ_OpenDataBase* open = nullptr;
    if (int32_t rc = JQ_FindOpenBase(base, name, &open))
        return rc;
    if (!open->supports)
        return kJqNoSupport;
    *out = &open->supports[support];
    return 0;
}

const char* JQ_GetMainDataName(JQ_BaseRef* base)
{
    return base ? base->hdgDb : nullptr;
}

namespace {

// Frees the memory only; the supports' files must be closed first, or they can no longer be
// reached.
void freeRecord(JQ_OpenDataBase* open)
{
    if (!open)
        return;
    memFree(open->supports);
    memFree(open);
}

const char* tabcorExtension(JQ_BaseRef* base)
{
    return base->owner && base->owner->extTable ? base->owner->extTable[13] : nullptr;
}

} // namespace

// Opens every support of a data base and enters the new record in the base's list under its name.
// It does not look for a record already open; JQ_GetOpenBaseEx does that first. When fillRanges is
// set, it may also complete the ranges and document count in the base's own record.
int32_t JQ_OpenBaseByName(JQ_BaseRef* base, const char* name, JQ_OpenDataBase** out, int32_t noHighest,
                          int32_t fillRanges)
{
    *out = nullptr;
    JQ_DataRef* data = nullptr;
    int32_t rc = JQ_FindData(base, name, &data);
    if (rc)
        return rc;
    if (!base->supports)
        return kJqNoSupports;
    // The heap gives cleared blocks, so every file pointer and index starts as closed, and the
    // clean-up below can run on supports that were not reached.
    auto* open = static_cast<JQ_OpenDataBase*>(memAllocArray(1, sizeof(JQ_OpenDataBase)));
    if (!open)
        return kJqNoMemory;
    open->data = data;
    open->supports = static_cast<JQ_OpenSupport*>(
        memAllocArray(base->nbSupports ? base->nbSupports : 1, sizeof(JQ_OpenSupport)));
    if (!open->supports) {
        freeRecord(open);
        return kJqNoMemory;
    }
    int32_t previousEnd = 0;
    for (int32_t i = 0; i < base->nbSupports && rc == 0; ++i) {
        JQ_SupportRef& s = base->supports[i];
        JQ_OpenSupport& r = open->supports[i];
        r.db = &data->files[i];
        // Supports of kinds 1 and 3 are opened with access 8, which appends and can create the
        // files; the others are only read.
        int32_t access = s.where == 1 || s.where == 3 ? 8 : 0;
        if (r.db->exist) {
            rc = JQ_OpenSupportFiles(r.db, &r, tabcorExtension(base), 1, access);
            // The opening with access 8 made sure the catalogues exist; they are then reopened for
            // reading.
            if (rc == 0 && access == 8)
                rc = JQ_ReopenIndexes(r.db, &r, 0);
        }
        // Unknown ranges are laid end to end from the catalogue counts. Two supports of 100 and
        // 150 documents, both at -1, become 0 to 100 and 100 to 250, end excluded.
        if (rc == 0 && fillRanges && access == 0 && (s.firstdoc == -1 || s.end == -1)) {
            s.firstdoc = previousEnd;
            s.end = s.firstdoc + static_cast<int32_t>(r.index.docCount);
        }
        // Because the end is excluded, docCount receives the highest document number and not a
        // count: 249 in the example above. It is only ever raised.
        if (rc == 0 && fillRanges && !noHighest && (s.where == 0 || s.where == 2) &&
            s.end - 1 > base->docCount)
            base->docCount = s.end - 1;
        previousEnd = s.end == -1 ? kJqOpenEnd : s.end;
    }
    if (rc) {
        JQ_OpenDataBase* holder = open;
        // All supports are closed, including those not opened yet, for which closing does nothing.
        for (int32_t i = 0; i < base->nbSupports; ++i)
            JQ_CloseSupportFiles(&holder->supports[i], 1);
        freeRecord(holder);
        return rc;
    }
    open->useCount = 1;
    if (!base->openDbs && !(base->openDbs = NewAssoc(nullptr, 0))) {
        JQ_FreeOpenBase(&open);
        return kJqNoMemory;
    }
    if (AddAssoc(base->openDbs, name, open) == 0) {
        JQ_FreeOpenBase(&open);
        return kJqNoMemory;
    }
    AssocEntry* e = FindAssoc(base->openDbs, name);
    if (!e)
        return kJqNoOpenBase;
    // The name points at the list's own key and is not a copy, so it holds only as long as the
    // entry does. JQ_CloseBase needs it to find that entry.
    open->name = e->fKey;
    *out = open;
    return 0;
}

// Opens the files of one support again, with the access JQ_OpenBaseByName would use. The record's
// files must be closed beforehand, because the opening overwrites its pointers. A support that
// does not exist is a success with nothing opened.
int32_t JQ_OpenSupportRecord(JQ_OpenSupport* record, int32_t support, JQ_BaseRef* base)
{
    if (!record || !base || !base->supports || support < 0 || support >= base->nbSupports)
        return kJqNoSupport;
    int32_t where = base->supports[support].where;
    int32_t access = where == 1 || where == 3 ? 8 : 0;
    if (!record->db || !record->db->exist)
        return 0;
    int32_t rc = JQ_OpenSupportFiles(record->db, record, tabcorExtension(base), 1, access);
    if (rc == 0 && access == 8)
        rc = JQ_ReopenIndexes(record->db, record, 0);
    return rc;
}

// Shares a record that is already open, adding one to its use count, or opens it. The noHighest
// and fillRanges arguments take effect only on the first opening.
int32_t JQ_GetOpenBaseEx(JQ_BaseRef* base, const char* name, JQ_OpenDataBase** out, int32_t noHighest,
                         int32_t fillRanges)
{
    *out = nullptr;
    if (!base)
        return kJqNoBaseRecord;
    JQ_OpenDataBase* open = nullptr;
    int32_t rc = JQ_FindOpenBase(base, name, &open);
    if (rc == 0) {
        ++open->useCount;
        *out = open;
        return 0;
    }
    // Any code other than not found is a real failure and must not lead to a second opening.
    if (rc != kJqNoSuchData)
        return rc;
    return JQ_OpenBaseByName(base, name, out, noHighest, fillRanges);
}

int32_t JQ_GetOpenBase(JQ_BaseRef* base, const char* name, JQ_OpenDataBase** out)
{
    // With fillRanges at 0, the base's ranges and document count are left as they are.
    return JQ_GetOpenBaseEx(base, name, out, base ? base->order : 0, 0);
}

// Closes the files and frees the record whatever its use count, and leaves the base's list alone,
// so the callers remove the entry. If a file fails to close, the record and the holder are kept.
int32_t JQ_FreeOpenBase(JQ_OpenDataBase** holder)
{
    if (!holder || !*holder)
        return kJqNoOpenBase;
    JQ_OpenDataBase* open = *holder;
    JQ_BaseRef* base = open->data ? open->data->base : nullptr;
    for (int32_t i = 0; base && i < base->nbSupports; ++i) {
        JQ_OpenSupport& s = open->supports[i];
        if (s.db && s.db->exist) {
            int32_t rc = JQ_CloseSupportFiles(&s, 1);
            if (rc)
                return rc;
        }
    }
    freeRecord(open);
    *holder = nullptr;
    return 0;
}

// Gives up one use of the data base; the files are closed when the last user leaves. The holder is
// cleared on every success, even while others still use the record.
int32_t JQ_CloseBase(JQ_OpenDataBase** holder)
{
    if (!holder || !*holder)
        return 0;
    JQ_OpenDataBase* open = *holder;
    JQ_BaseRef* base = open->data ? open->data->base : nullptr;
    AssocEntry* e = base && base->openDbs && open->name ? FindAssoc(base->openDbs, open->name) : nullptr;
    if (!e)
        return kJqNoOpenBase;
    if (open->useCount <= 1) {
        // The name is copied because the removal would otherwise be given the key of the very
        // entry it destroys. The entry goes only after the files are closed, so a failed closing
        // leaves the data base in the list.
        std::string name = e->fKey;
        int32_t rc = JQ_FreeOpenBase(holder);
        if (rc)
            return rc;
        RemoveAssoc(base->openDbs, name.c_str());
    } else {
        --open->useCount;
    }
    *holder = nullptr;
    return 0;
}

// Closes every open data base whatever its use count, so pointers still held elsewhere are no
// longer valid. A failure does not stop the loop; the first error is returned at the end.
int32_t JQ_CloseAllBases(JQ_BaseRef* base)
{
    if (!base || !base->openDbs)
        return 0;
    int32_t result = 0;
    for (int32_t i = 0; i < base->openDbs->fCount; ++i) {
        auto* open = static_cast<JQ_OpenDataBase*>(base->openDbs->fEntries[i].fValue);
        if (open) {
            int32_t rc = JQ_FreeOpenBase(&open);
            if (rc && !result)
                result = rc;
        }
    }
    FreeAssoc(base->openDbs);
    // With the pointer null, a later opening starts a new list.
    base->openDbs = nullptr;
    return result;
}

int32_t JQ_GetSupportCount(JQ_BaseRef* base, uint8_t* count)
{
    if (!base)
        return kJqNoBaseRecord;
    *count = base->nbSupports;
    return 0;
}

int32_t JQ_GetSupportKind(JQ_BaseRef* base, int32_t support, int32_t* kind)
{
    if (!base || !base->supports || support < 0 || support >= base->nbSupports)
        return kJqSupportIndex;
    *kind = base->supports[support].where;
    return 0;
}

int32_t JQ_GetDbFileSpec(JQ_BaseRef* base, const char* name, int32_t support, JQF_FileSpec* out)
{
    JQ_DbFile* entry = nullptr;
    // For this caller an unknown name means a missing table, so that one code is replaced; the
    // others pass through. The copied spec is the caller's to free.
    if (int32_t rc = JQ_FindDbEntry(base, name, support, &entry))
        return rc == kJqNoSuchData ? kJqNoTable : rc;
    return JQF_CopyFileSpec(&entry->data, out);
}
