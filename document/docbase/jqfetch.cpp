// Documents of online supports: fetched from the server into a temporary reply file, the
// reply checked whole, then each part it carries appended to its data base's support
// files under the requested local parseNumber.
#include "document/docbase/jqdata.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile_ops.h"
#include "base/strings/bstrutil.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "document/description/mapping_query.h"
#include "document/docbase/jqhttpcalls.h"
#include "platform/user/user.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLineSize = 1001;

struct ReplySink
{
    JQF_File* file;
    int64_t written;
};

int32_t writePiece(const char* bytes, int32_t count, void* context)
{
    auto* sink = static_cast<ReplySink*>(context);
    if (!sink)
        return -1;
    sink->written += count;
    if (sink->written > kJqMaxReply)
        return -1;
    if (jqfWrite(sink->file, bytes, count) != count)
        return -1;
    return (GetAsyncKeyState(VK_PAUSE) != 0) ? 1 : 0;
}

void trim(char* line)
{
    size_t n = std::strlen(line);
    while (n > 0 && std::strchr(" \t\n\r", line[n - 1]))
        line[--n] = 0;
    size_t start = std::strspn(line, " \t\n\r");
    if (start)
        std::memmove(line, line + start, n - start + 1);
}

// A decimal parseNumber of at most nine digits; false when there is none.
bool parseNumber(const char*& p, int32_t* value)
{
    bool negative = *p == '-';
    if (negative)
        ++p;
    int32_t v = 0, digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 9)
            return false;
        v = v * 10 + (*p - '0');
    }
    *value = negative ? -v : v;
    return digits > 0;
}

struct Part
{
    int32_t data; // below 0: a server message
    int32_t length;
    int32_t length2;
    int32_t offset; // of its bytes in the reply
    std::string message;
};

// Reads every header of the reply and checks it against the file and the base before
// anything is stored. 0, or the code of the first fault.
int32_t readParts(JQ_BaseRef* base, JQF_File* reply, int32_t support, std::vector<Part>* parts)
{
    int32_t size = JQF_GetSize(reply);
    if (size < 0 || !jqfSeek(reply, 0, 0))
        return kJqReadFailed;
    auto* line = static_cast<char*>(memAllocArray(kLineSize, 1));
    if (!line)
        return kJqNoMemory;
    int32_t rc = 0;
    int32_t previous2 = -1;
    bool page = false, firstText = true;
    while (rc == 0 && jqfGetLine(line, kLineSize, reply)) {
        trim(line);
        if (firstText && *line) {
            page = isHtmlPage(line);
            firstText = false;
        }
        const char* field = std::strstr(line, "<field>");
        const char* hash = field ? std::strchr(field, '#') : nullptr;
        if (!hash)
            continue;
        Part part{};
        const char* p = field + 7;
        const char* q = hash + 1;
        if (!parseNumber(p, &part.data) || p != hash || !parseNumber(q, &part.length) || part.length < 0) {
            rc = kJqReadFailed;
            JQ_SetLastErrorText("Bad header");
            break;
        }
        part.length2 = previous2;
        if (*q == ',') {
            ++q;
            if (!parseNumber(q, &part.length2) || part.length2 < 0) {
                rc = kJqReadFailed;
                JQ_SetLastErrorText("Bad header");
                break;
            }
        }
        previous2 = part.length2;
        if (part.data < 0) {
            if (jqfGetLine(line, kLineSize, reply)) {
                trim(line);
                part.message = line;
            }
        } else {
            if (part.data >= base->dbIdCount || !base->dbIds || !base->dbIds[part.data]) {
                JQ_SetLastErrorText("Bad NumField : %d", part.data);
                rc = kJqBadNumField;
                break;
            }
            // A compressed support's index records the plain length: a part that names
            // none, here or in an earlier header, could not be entered once its bytes were
            // stored.
            JQ_DbFile* db = nullptr;
            if (part.length2 < 0 && JQ_FindDbEntry(base, base->dbIds[part.data], support, &db) == 0 && db &&
                db->tabcor && (db->compression & 0xFF) != 0) {
                rc = kJqReadFailed;
                JQ_SetLastErrorText("Bad header");
                break;
            }
            part.offset = JQF_Tell(reply);
            // The carried bytes must all be in the reply: a cut reply stores nothing.
            if (part.offset < 0 || static_cast<int64_t>(part.offset) + part.length > size ||
                !jqfSeek(reply, part.offset + part.length, 0)) {
                JQ_SetLastErrorText("Reply cut short");
                rc = kJqReadFailed;
                break;
            }
        }
        parts->push_back(part);
        line[0] = 0;
    }
    memFree(line);
    // An HTML page without one header (a portal's or a server's own page) is no document's:
    // taken, it would store nothing and pass for an answer.
    if (rc == 0 && parts->empty() && page) {
        JQ_SetLastErrorText("Not a document reply");
        rc = kJqReadFailed;
    }
    return rc;
}

// The file at the offset, made that long with zeros when it is shorter (the room of an
// entry whose bytes a full disk cut).
bool seekOrExtend(JQF_File* file, int32_t at)
{
    const int32_t size = JQF_GetSize(file);
    if (size < 0)
        return false;
    if (size >= at)
        return jqfSeek(file, at, 0);
    if (!jqfSeek(file, 0, 2))
        return false;
    static const char zeros[4096] = {};
    for (int32_t left = at - size; left > 0;) {
        const int32_t n =
            left < static_cast<int32_t>(sizeof zeros) ? left : static_cast<int32_t>(sizeof zeros);
        if (jqfWrite(file, zeros, n) != n)
            return false;
        left -= n;
    }
    return true;
}

int32_t storePart(JQ_BaseRef* base, JQF_File* reply, const Part& part, int32_t local, int32_t support)
{
    JQ_OpenDataBase* open = nullptr;
    int32_t rc = JQ_GetOpenBase(base, base->dbIds[part.data], &open);
    if (rc)
        return rc;
    JQ_OpenSupport* s = open->supports && support < base->nbSupports ? &open->supports[support] : nullptr;
    JQ_DbFile* db = s ? s->db : nullptr;
    if (!s)
        rc = kJqNoOpenBase;
    else if (!db->tabcor)
        rc = 0; // nothing stored; the bytes are skipped by their offset
    else {
        int32_t entry = 0;
        if ((rc = JQ_GetCorrespondence(s->tabcor, local, &entry)) != 0)
            JQ_SetLastErrorText("%s : table corr", db->catalog.fPath.fPath ? db->catalog.fPath.fPath : "");
        if (rc == 0 && !db->nodb && !s->data && (rc = JQ_OpenPathFile(&db->data, &s->data, 8, nullptr)) != 0)
            JQ_SetLastErrorText("%s", db->data.fPath.fPath ? db->data.fPath.fPath : "");
        bool compressed = (db->compression & 0xFF) != 0;
        if (rc == 0 && (rc = JQ_ReopenIndexes(db, s, 8)) == 0) {
            // The index takes the part first: one it refuses (a length it cannot hold) is
            // neither written nor mapped, or the next document would be read from its
            // bytes and the number would name the next document's place.
            const auto next = static_cast<int32_t>(s->index.docCount);
            if ((rc = catAppend(&s->index, compressed ? part.length2 : part.length)) != 0)
                JQ_SetLastErrorText("%s", db->catalog.fPath.fPath ? db->catalog.fPath.fPath : "");
            if (rc == 0 && compressed && (rc = catAppend(&s->index2, part.length)) != 0)
                JQ_SetLastErrorText("%s", db->catalog2.fPath.fPath ? db->catalog2.fPath.fPath : "");
            if (rc == 0 && JQ_SetCorrespondence(s->tabcor, local, next) != 0)
                rc = kJqReadFailed;
            // The bytes go where the catalogue says the entry starts, not at the file's end:
            // what an earlier write left cut (a full disk) is written over, and the entries
            // after it are read where they were written.
            const int32_t start = compressed ? s->index2.start : s->index.start;
            if (rc == 0 && !db->nodb &&
                (!jqfSeek(reply, part.offset, 0) || !seekOrExtend(s->data, start) ||
                 copyFileData(s->data, reply, part.length) != 0)) {
                JQ_SetLastErrorText("%s", reply->fSpec.fPath.fPath ? reply->fSpec.fPath.fPath : "");
                rc = kJqReadFailed;
                // Not taken for a document the cache holds whole.
                JQ_SetCorrespondence(s->tabcor, local, entry);
            }
            int32_t back = JQ_ReopenIndexes(db, s, 0);
            if (rc == 0)
                rc = back;
        }
    }
    int32_t closed = JQ_CloseBase(&open);
    return rc ? rc : closed;
}

} // namespace

int32_t JQ_SetServerMessage(JQ_BaseRef* base, const char* text)
{
    if (!base)
        return kJqNoBaseRecord;
    std::free(base->serverMessage);
    base->serverMessage = text ? strdup(text) : nullptr;
    return text && !base->serverMessage ? kJqNoMemory : 0;
}

const char* JQ_GetServerMessage(JQ_BaseRef* base)
{
    return base ? base->serverMessage : nullptr;
}

int32_t JQ_StoreReply(JQ_BaseRef* base, JQF_File* reply, int32_t local, int32_t support)
{
    if (!base || !reply)
        return kJqNoBaseRecord;
    if (local < 0 || local >= kJqMaxCorrespondence || support < 0 || support >= base->nbSupports)
        return kJqSupportIndex;
    JQ_SetServerMessage(base, nullptr);
    std::vector<Part> parts;
    int32_t rc = readParts(base, reply, support, &parts);
    if (rc)
        return rc;
    for (const Part& part : parts) {
        if (part.data < 0)
            rc = JQ_SetServerMessage(base, part.message.c_str());
        else
            rc = storePart(base, reply, part, local, support);
        if (rc)
            return rc;
    }
    return 0;
}

int32_t JQ_WithReplyFile(const char* prefix, const std::function<int32_t(JQF_File*)>& request,
                         const std::function<int32_t(JQF_File*)>& read)
{
    JQF_Context* context = GetJQFileManager();
    JQF_FileSpec spec{};
    int32_t rc = JQF_CreateTmpFile(context, prefix, 0, true, 2048, 1, &spec);
    if (rc)
        return rc;
    JQF_File* file = JQF_Open(&spec, "w+b");
    if (!file) {
        JQF_Delete(&spec.fPath);
        JQF_FreeFileSpec(&spec);
        return kJqTmpOpen;
    }
    if (context)
        JQF_FreeHandle(context, context->fOpenCount);
    rc = request(file);
    // The reply is read back from a fresh opening, which sees everything written.
    if (JQF_ReleaseFile(file) != 0 && rc == 0)
        rc = kJqReadFailed;
    file = nullptr;
    if (rc == 0 && !(file = JQF_Open(&spec, "rb")))
        rc = kJqTmpOpen;
    if (rc == 0)
        rc = read(file);
    if (file)
        JQF_ReleaseFile(file);
    JQF_Delete(&spec.fPath);
    JQF_FreeFileSpec(&spec);
    return rc;
}

int32_t JQ_FetchDocument(JQ_BaseRef* base, int32_t support, int32_t local)
{
    if (JQ_OnlineAccess != 1)
        return kJqOffline;
    if (!base || support < 0 || support >= base->nbSupports || !base->supports)
        return kJqSupportIndex;
    JqHttpConnection* connection = base->supports[support].connection;
    if (!connection)
        return kJqOffline;
    if (local < 0 || local >= kJqMaxCorrespondence) {
        JQ_SetLastErrorText("tabcor : %d", local);
        return kJqReadFailed;
    }
    return JQ_WithReplyFile(
        "jqr",
        [&](JQF_File* file) {
            ReplySink sink{file, 0};
            return JqHttpDocument(connection, local, writePiece, &sink);
        },
        [&](JQF_File* reply) { return JQ_StoreReply(base, reply, local, support); });
}

int32_t JQ_FetchDocRange(JQ_OpenDataBase* open, int32_t ref, int32_t* offset, int32_t* length)
{
    if (!open || !open->data)
        return kJqNoOpenBase;
    JQ_BaseRef* base = open->data->base;
    if (JQ_OnlineAccess != 1)
        return kJqOffline;
    int32_t local = 0, index = 0;
    JQ_OpenSupport* s = nullptr;
    int32_t rc = JQ_LocateDoc(open, ref, &local, &s, &index);
    if (rc)
        return rc;
    if (!base->supports[index].connection)
        return kJqOffline;
    if (!s->db || !s->db->exist || !s->db->tabcor || !s->tabcor)
        return kJqSupportAbsent;
    if ((rc = JQ_FetchDocument(base, index, local)) != 0)
        return rc;
    return GetDataRange(open, ref, nullptr, nullptr, offset, length, 0);
}

namespace {

// The base's order doubles as the flag that keeps its highest document unrecorded: only a
// base in inverse order numbers its supports from the last one down, and the queries take
// its support offsets from that highest document; any other base keeps each support's first.
int32_t acquire(JQ_BaseRef* base, const char* name, int16_t order, int32_t completeRanges)
{
    JQ_OpenDataBase* open = nullptr;
    return JQ_GetOpenBaseEx(base, name, &open, order, completeRanges);
}

int32_t releaseAll(JQ_BaseRef* base)
{
    return JQ_CloseAllBases(base);
}

void* openSupport(JQ_BaseRef* base, const char* name, int32_t support)
{
    JQ_OpenSupport* record = nullptr;
    return JQ_FindOpenSupport(base, name, support, &record) == 0 ? record : nullptr;
}

int32_t closeSupport(void* record, int32_t withTabcor)
{
    return JQ_CloseSupportFiles(static_cast<JQ_OpenSupport*>(record), withTabcor);
}

int32_t reopenSupport(void* record, int32_t support, JQ_BaseRef* base)
{
    return JQ_OpenSupportRecord(static_cast<JQ_OpenSupport*>(record), support, base);
}

const JQ_BaseDbCalls kCalls = {acquire,      releaseAll,    openSupport,
                               closeSupport, reopenSupport, JQ_CloseBaseQueries};

} // namespace

void JQ_InstallDataAccess()
{
    JQ_SetBaseDbCalls(&kCalls);
}
