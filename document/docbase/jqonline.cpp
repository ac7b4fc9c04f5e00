/*
 * Runs a search on an online support and turns the service's reply into a result set that can be
 * read by rank. Requests are first written as one bracketed query text; the search sends the text
 * held in the state and collects the reply in a file. The reply is then parsed, its new records
 * are appended to the local cache, and only after that does the state receive its count, bit set
 * and scores. The state owns its buffers, which are released with free(), and a reset comes before
 * each new search.
 */
#include "document/docbase/jqonline.h"

#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"
#include "base/strings/bstrutil.h"
#include "document/description/darora.h"
#include "document/description/mapping.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqhttpcalls.h"
#include "search/queries/addquest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLine = 1000;
constexpr int32_t kBadReply = kJqBadNumField; // 1322

// The list ends at a null pointer; a null list is accepted too.
void freeHighlight(JQ_OnlineState* s)
{
    for (char** w = s->highlight; w && *w; ++w)
        std::free(*w);
    std::free(s->highlight);
    s->highlight = nullptr;
}

void trim(char* line)
{
    size_t n = std::strlen(line);
    while (n > 0 && std::strchr(" \t\n\r", line[n - 1]))
        line[--n] = 0;
    size_t start = std::strspn(line, " \t\n\r");
    // The + 1 moves the terminating zero as well: for two blanks and "ab", n is 4, start is 2 and
    // 3 bytes move.
    if (start)
        std::memmove(line, line + start, n - start + 1);
}

// A non-negative decimal number of at most nine digits, alone in its text.
bool plainNumber(const char* p, int32_t* value)
{
    int32_t v = 0, digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Nine digits give at most 999999999, which fits 32 bits, so the sum below cannot
        // overflow.
        if (++digits > 9)
            return false;
        v = v * 10 + (*p - '0');
    }
    *value = v;
    // Empty text, a sign or anything after the digits is refused. The value is written even then,
    // so callers must test the result first.
    return digits > 0 && *p == 0;
}

struct Record
{
    int32_t number;
    int32_t score; // -1 when none
    std::string bytes;
    int32_t plainLength; // binary records
};

// Reads exactly count records from the reply's current position. Any malformed or missing record
// fails the whole read, though out may already hold the earlier ones.
int32_t readRecords(JQF_File* reply, bool binary, bool scoreMode, int32_t count, std::vector<Record>* out)
{
    std::vector<char> line(kLine + 1);
    int32_t previous = 0;
    for (int32_t k = 0; k < count; ++k) {
        Record r{0, -1, {}, 0};
        if (binary) {
            uint8_t head[12];
            if (jqfRead(reply, head, 12) != 12)
                return kJqReadFailed;
            // Puts four bytes together, lowest first. The top byte is widened to unsigned before
            // its shift, since shifting it as a signed int could overflow.
            auto word = [&](int i) {
                return static_cast<int32_t>(static_cast<uint32_t>(head[i]) | head[i + 1] << 8 |
                                            head[i + 2] << 16 | static_cast<uint32_t>(head[i + 3]) << 24);
            };
            r.number = word(0);
            int32_t stored = word(4);
            r.plainLength = word(8);
            // The stored length is checked before the resize, so a damaged head cannot ask for a
            // huge buffer.
            if (stored < 0 || stored > kLine || r.plainLength < 0)
                return kJqNoMemory;
            r.bytes.resize(static_cast<size_t>(stored));
            if (stored > 0 && jqfRead(reply, r.bytes.data(), stored) != stored)
                return kJqReadFailed;
        } else {
            if (!jqfGetLine(line.data(), kLine, reply))
                return kJqReadFailed;
            size_t n = std::strlen(line.data());
            bool ended = n > 0 && line[n - 1] == '\n';
            // A full buffer without a line end means the line was longer than the limit. A shorter
            // one without it is accepted, as the last line of a reply may be.
            if (!ended && n >= static_cast<size_t>(kLine - 1)) {
                JQ_SetLastErrorText("Com Result");
                return kBadReply;
            }
            while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
                line[--n] = 0;
            // An empty line stands for the number of the record before it, with no bytes of its
            // own; as the first line it gives number 0.
            if (n == 0) {
                r.number = previous;
            } else {
                // The number follows the last tab, so the text before it may contain tabs.
                const char* tab = std::strrchr(line.data(), '\t');
                if (!tab || !tab[1]) {
                    JQ_SetLastErrorText("Com Result");
                    return kBadReply;
                }
                std::string tail = tab + 1;
                // In score mode a tail of "42.870" gives score 870 and number 42. Outside it the
                // dot stays in the tail, and plainNumber refuses the record.
                size_t dot = scoreMode ? tail.find('.') : std::string::npos;
                if (dot != std::string::npos) {
                    int32_t score = 0;
                    if (!plainNumber(tail.substr(dot + 1).c_str(), &score))
                        return kBadReply;
                    r.score = score;
                    tail.resize(dot);
                }
                if (!plainNumber(tail.c_str(), &r.number)) {
                    JQ_SetLastErrorText("Com Result");
                    return kBadReply;
                }
                // The cached bytes are the whole line, tab and number included, without its line
                // end.
                r.bytes.assign(line.data(), n);
            }
            previous = r.number;
        }
        out->push_back(std::move(r));
    }
    return 0;
}

// Appends the records not yet in the cache and maps their numbers. A failed write leaves
// the cache as it was: the index takes the new entries only once all their bytes are
// written, and the table maps them only once the index holds them.
int32_t storeRecords(JQ_BaseRef* base, int32_t support, bool binary, const std::vector<Record>& records)
{
    const char* heading = JQ_GetMainDataName(base);
    if (!heading)
        return kJqNoSupport;
    JQ_OpenDataBase* open = nullptr;
    int32_t rc = JQ_GetOpenBase(base, heading, &open);
    if (rc)
        return rc;
    JQ_OpenSupport* s = &open->supports[support];
    // From here to the end errors go into rc instead of returning, because the base opened above
    // has to be closed on every path.
    JQ_DbFile* db = s->db;
    auto pathOf = [](const JQF_FileSpec& f) { return f.fPath.fPath ? f.fPath.fPath : ""; };
    if (!db || !db->exist || !s->tabcor)
        rc = kJqSupportAbsent;
    if (rc == 0 && !db->nodb && !s->data && (rc = JQ_OpenPathFile(&db->data, &s->data, 8, nullptr)) != 0)
        JQ_SetLastErrorText("%s", pathOf(db->data));
    // The size before any write, to which the data file is cut back if something fails.
    const int32_t dataSize = rc == 0 && !db->nodb ? JQF_GetSize(s->data) : 0;
    if (dataSize < 0) {
        JQ_SetLastErrorText("%s", pathOf(db->data));
        rc = kJqReadFailed;
    }
    if (rc == 0 && (rc = JQ_ReopenIndexes(db, s, 8)) != 0)
        JQ_SetLastErrorText("%s", pathOf(db->catalog));
    std::vector<std::pair<int32_t, int32_t>> mapped; // server number, local number
    for (size_t k = 0; rc == 0 && k < records.size(); ++k) {
        const Record& r = records[k];
        int32_t local = 0;
        if ((rc = JQ_GetCorrespondence(s->tabcor, r.number, &local)) != 0) {
            JQ_SetLastErrorText("%s : table corr.", pathOf(db->catalog));
            break;
        }
        // A local number of 0 or more means the record is cached already. The table is filled only
        // after the loop, so a number repeated within this reply has to be looked for in mapped:
        // of two records numbered 7, the second is skipped.
        if (local >= 0 ||
            std::any_of(mapped.begin(), mapped.end(),
                        [&](const std::pair<int32_t, int32_t>& m) { return m.first == r.number; }))
            continue;
        // The index takes the record first: one it refuses (a length it cannot hold) is
        // neither mapped nor written, or its number would name the next record's place.
        const auto next = static_cast<int32_t>(s->index.docCount);
        int32_t length = static_cast<int32_t>(r.bytes.size());
        // A binary record has two lengths: the plain one goes to index and the stored one to
        // index2. A text record has only its stored length, in index.
        if ((rc = catAppend(&s->index, binary ? r.plainLength : length)) != 0 ||
            (binary && (rc = catAppend(&s->index2, length)) != 0)) {
            JQ_SetLastErrorText("%s", pathOf(db->catalog));
            break;
        }
        if (!db->nodb && length > 0 &&
            (!jqfSeek(s->data, 0, 2) || jqfWrite(s->data, r.bytes.data(), length) != length)) {
            JQ_SetLastErrorText("%s", pathOf(db->data));
            rc = kJqCacheWriteFailed;
            break;
        }
        mapped.emplace_back(r.number, next);
    }
    // Both indexes drop their new entries before the reopen below, whose success is what counts as
    // the entries being held.
    if (rc) {
        catAbandon(&s->index);
        catAbandon(&s->index2);
    }
    int32_t back = JQ_ReopenIndexes(db, s, 0);
    if (back) {
        JQ_SetLastErrorText("%s", pathOf(db->catalog));
        // A close that failed left the index closed: it is read as it stands on the disk.
        JQ_ReopenIndexes(db, s, 0);
    }
    // An earlier error keeps its own code; a failed reopen only replaces a success, and it also
    // prevents the mapping below.
    if (rc == 0)
        rc = back == 0 ? 0 : kJqCacheWriteFailed;
    // Bytes the index does not hold are cut, or the next record's would follow them.
    if (rc && !db->nodb && s->data && JQF_GetSize(s->data) > dataSize)
        JQF_Truncate(s->data, dataSize);
    // An entry left unmapped is only room lost: no number names it.
    for (size_t k = 0; rc == 0 && k < mapped.size(); ++k)
        if (JQ_SetCorrespondence(s->tabcor, mapped[k].first, mapped[k].second) != 0) {
            JQ_SetLastErrorText("%s : table corr.", pathOf(db->catalog));
            rc = kJqCacheWriteFailed;
        }
    // The code of the close is returned only when nothing failed before it.
    int32_t closed = JQ_CloseBase(&open);
    return rc ? rc : closed;
}

struct ReplySink
{
    JQF_File* file;
    int64_t written;
};

// Any non-zero answer stops the transfer. The block is counted before it is written, so the one
// that would pass kJqMaxReply does not reach the file, and the 64-bit total leaves room for adding
// a 32-bit count.
int32_t writeReplyBlock(const char* bytes, int32_t count, void* context)
{
    auto* sink = static_cast<ReplySink*>(context);
    if (!sink || !sink->file)
        return -1;
    sink->written += count;
    if (sink->written > kJqMaxReply)
        return -1;
    return jqfWrite(sink->file, bytes, count) == count ? 0 : -1;
}

} // namespace

// Frees what the state owns and nulls each pointer, so a second reset does no harm. The pending
// flag is left alone. A status of -100 stays until a reply gives a count or a request fails.
void resetOnlineState(JQ_OnlineState* s)
{
    if (!s)
        return;
    std::free(s->queryText);
    s->queryText = nullptr;
    freeHighlight(s);
    std::free(s->bits);
    s->bits = nullptr;
    std::free(s->scores);
    s->scores = nullptr;
    s->status = -100;
    s->count = 0;
    s->first = s->top = 0;
    s->bitSize = 0;
}

// On success the caller owns the text and releases it with free(). If no request has any text, the
// result is an empty string and still 0.
int32_t buildOnlineQueryText(const JQ_OnlineRequest* requests, int32_t count, JQ_FilterRef* filter,
                             char** out)
{
    *out = nullptr;
    if (!requests || count <= 0)
        return 1267;
    // Requests by ascending order position, then by number; positions stop at the first gap.
    std::vector<int32_t> order;
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < count; ++i)
        positions.push_back(requests[i].order);
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // Orders 0, 1, 1 and 3 give positions 0, 1 and 3: both requests at 1 are taken in array order,
    // and the one at 3 is dropped because 2 is missing.
    for (size_t p = 0; p < positions.size(); ++p) {
        if (p > 0 && positions[p] != positions[p - 1] + 1)
            break;
        for (int32_t i = 0; i < count; ++i)
            if (requests[i].order == positions[p])
                order.push_back(i);
    }
    std::string text;
    // A stack with one flag for the top level and one for each open group. The flag is true until
    // that level has an item, which tells whether an operator must be written first.
    std::vector<bool> firstItem{true};
    for (int32_t i : order) {
        const JQ_OnlineRequest& r = requests[i];
        // An operator code out of range reads as AND.
        const char* op = AddQuestOperatorText(r.op);
        if (r.group == 1) {
            if (!firstItem.back())
                text += std::string(" ") + op + " ";
            firstItem.back() = false;
            // The number in the brackets is the request's index in the caller's array, not its
            // place in the sorted order. A request at index 2 with minkey 5 and text "cat" becomes
            // "[2,5=cat]".
            text += "[" + std::to_string(i) + "," + std::to_string(r.minkey) + "={]";
            firstItem.push_back(true);
        } else if (r.group == 2) {
            // Only the top level is left, so this closing bracket has no group to close.
            if (firstItem.size() < 2)
                return 1266;
            firstItem.pop_back();
            text += "[" + std::to_string(i) + "," + std::to_string(r.minkey) + "=}]";
        } else if (r.text && *r.text) {
            if (!firstItem.back())
                text += std::string(" ") + op + " ";
            firstItem.back() = false;
            char* filtered = nullptr;
            if (int32_t rc = JQ_FilterText(r.text, &filtered, filter))
                return rc;
            // The service reads a request's text up to its "]": a bracket typed would end
            // it there and start a request of the typist's, so brackets go as blanks.
            std::string request = filtered ? filtered : "";
            std::free(filtered);
            std::replace_if(
                request.begin(), request.end(), [](char c) { return c == '[' || c == ']'; }, ' ');
            text += "[" + std::to_string(i) + "," + std::to_string(r.minkey) + "=" + request + "]";
        }
    }
    // A group was opened and not closed.
    if (firstItem.size() != 1)
        return 1266;
    *out = strdup(text.c_str());
    return *out ? 0 : kJqNoMemory;
}

// Parses "KEY: value" lines up to DATA or DATACOMP, then the records after it. Apart from the
// highlight list, which is allocated last, every failure leaves the state as it was.
int32_t readOnlineReply(JQF_File* reply, JQ_BaseRef* base, int32_t support, int32_t limit, int32_t scoreMode,
                        JQ_OnlineState* state)
{
    if (!reply || !base || !state || support < 0 || support >= base->nbSupports)
        return kJqNoSupport;
    if (!jqfSeek(reply, 0, 0))
        return kJqReadFailed;
    std::vector<char> line(kLine + 1);
    int32_t status = -100, count = 0, top = 0;
    bool haveTop = false;
    std::vector<std::string> words;
    bool haveWords = false;
    std::vector<Record> records;
    bool binary = false, haveData = false, haveKey = false, page = false, firstText = true;
    // The whole reply is read and checked before the state or the cache changes.
    while (!haveData && jqfGetLine(line.data(), kLine, reply)) {
        trim(line.data());
        // Only the first line that is not blank decides whether the reply looks like an HTML page.
        if (firstText && line[0]) {
            page = isHtmlPage(line.data());
            firstText = false;
        }
        char* colon = std::strchr(line.data(), ':');
        if (!colon)
            continue;
        *colon = 0;
        std::string key = line.data();
        const char* value = colon + 1;
        while (*value == ' ' || *value == '\t')
            ++value;
        haveKey = haveKey || key == "COUNT" || key == "MAXNODOC" || key == "HIGH" || key == "DATA" ||
                  key == "DATACOMP";
        if (key == "COUNT" || key == "MAXNODOC") {
            int32_t n = 0;
            if (!*value || !plainNumber(value, &n))
                return kBadReply;
            if (key == "COUNT") {
                status = -104;
                // The count is cut to the limit, so a COUNT of 250 with a limit of 100 reads 100
                // records, and a negative limit reads none.
                count = std::min(n, std::max(limit, 0));
            } else {
                top = n;
                haveTop = true;
            }
        } else if (key == "HIGH") {
            if (!*value)
                return kBadReply;
            // A later HIGH line replaces the words of an earlier one.
            words.clear();
            std::string all = value;
            for (size_t at = 0; at <= all.size();) {
                size_t comma = all.find(',', at);
                std::string w = all.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
                if (!w.empty())
                    words.push_back(w);
                // One past the end is what stops the loop after the last word. An empty word, as
                // between the commas of "a,,b", is dropped.
                at = comma == std::string::npos ? all.size() + 1 : comma + 1;
            }
            haveWords = true;
        } else if (key == "DATA" || key == "DATACOMP") {
            // Ends the loop with the file at the first record. COUNT has to come before this line,
            // or count is still 0 and no record is read.
            haveData = true;
        }
    }
    // An HTML page without one line of the service's (a portal's or a server's own page) is
    // no list: taken, the search would pass for one the service answered with nothing.
    if (!haveKey && page) {
        JQ_SetLastErrorText("Not a list of the service");
        return kBadReply;
    }
    JQ_DbFile* db = nullptr;
    if (haveData) {
        const char* heading = JQ_GetMainDataName(base);
        int32_t rc = heading ? JQ_FindDbEntry(base, heading, support, &db) : kJqNoSupport;
        if (rc)
            return rc;
        // The record format follows the low byte of the base's own compression setting; whether
        // the key was DATA or DATACOMP makes no difference.
        binary = (db->compression & 0xFF) != 0;
        if (scoreMode && count > 65535)
            return kJqNoMemory;
        if ((rc = readRecords(reply, binary, scoreMode != 0, count, &records)) != 0)
            return rc;
    }
    int32_t first = 0, range = 0;
    if (!records.empty()) {
        // The first record's number is the base of the bit set, unless it equals top, when the
        // base is 0: a single record 5 with MAXNODOC 5 sets bit 5 of a range starting at 0.
        first = records[0].number == top ? 0 : records[0].number;
        // Records need a MAXNODOC line that is not below the first of them.
        if (!haveTop || top < first)
            return kBadReply;
        // Far-apart numbers (a negative first one) pass the 32-bit range: the width is
        // taken wide.
        if (int64_t{top} - first + 1 > kJqOnlineMaxRange)
            return kJqNoMemory;
        range = top - first;
        // Every number must fall inside the result range: the bit set holds no other.
        for (const Record& r : records)
            if (r.number < first || r.number > top || r.number >= kJqMaxCorrespondence) {
                JQ_SetLastErrorText("Com Result");
                return kBadReply;
            }
    }
    uint8_t* bits = nullptr;
    uint16_t* scores = nullptr;
    int32_t bitSize = 0;
    if (!records.empty()) {
        // For first 100 and top 120 the range is 20 and the size 21 / 8 + 1 = 3 bytes; number 120
        // is then bit 4 of byte 2.
        bitSize = (range + 1) / 8 + 1;
        bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bitSize), 1));
        if (scoreMode)
            scores = static_cast<uint16_t*>(std::calloc(records.size(), sizeof(uint16_t)));
        if (!bits || (scoreMode && !scores)) {
            std::free(bits);
            std::free(scores);
            return kJqNoMemory;
        }
        for (size_t k = 0; k < records.size(); ++k) {
            int32_t i = records[k].number - first;
            // A number that comes twice sets the same bit, so the set may hold fewer documents
            // than count.
            bits[i / 8] = static_cast<uint8_t>(bits[i / 8] | 1 << (i % 8));
            // A record without a score gets 1000, and one above 65535 is cut to fit 16 bits.
            if (scores)
                scores[k] =
                    static_cast<uint16_t>(records[k].score >= 0 ? std::min(records[k].score, 65535) : 1000);
        }
        // Done while the new buffers are still local: if the cache refuses the records, they are
        // freed and the state keeps its former result.
        int32_t rc = storeRecords(base, support, binary, records);
        if (rc) {
            std::free(bits);
            std::free(scores);
            return rc;
        }
    }
    // Nothing can fail between here and the score table, so count, bits and scores change
    // together. The state owns both buffers from now on.
    state->status = status;
    state->count = count;
    state->top = top;
    state->first = first;
    std::free(state->bits);
    state->bits = bits;
    state->bitSize = bitSize;
    std::free(state->scores);
    state->scores = scores;
    // Without a HIGH line the state keeps the list it had. The extra zeroed pointer ends the new
    // one.
    if (haveWords) {
        freeHighlight(state);
        state->highlight = static_cast<char**>(std::calloc(words.size() + 1, sizeof(char*)));
        if (!state->highlight)
            return kJqNoMemory;
        for (size_t k = 0; k < words.size(); ++k)
            state->highlight[k] = strdup(words[k].c_str());
    }
    return 0;
}

int32_t JQ_FirstOnlineSearch = 1;

int32_t searchOnlineSupport(JQ_BaseRef* base, int32_t support, int32_t limit, int32_t scoreMode,
                            JQ_OnlineState* state, int32_t* firstSearch)
{
    if (!base || !state || support < 0 || support >= base->nbSupports || !base->supports)
        return kJqSupportIndex;
    JQ_SupportRef& s = base->supports[support];
    // With online access off, the support excluded or no search pending, this is a success that
    // leaves the state untouched.
    if (JQ_OnlineAccess != 1 || s.excluded || !state->pending)
        return 0;
    // The query text is taken out of the state first, because the reset would free it.
    char* text = state->queryText;
    state->queryText = nullptr;
    resetOnlineState(state);
    state->queryText = text;
    // Cleared before the request is sent, so a search that fails is not repeated until the flag is
    // set again.
    state->pending = 0;
    if (!s.connection)
        return kJqOffline;
    // The first function fills the reply file and the second parses it into the state.
    return JQ_WithReplyFile(
        "jqs",
        [&](JQF_File* file) {
            // The flag drops to 0 only after a successful cleaning, so a failed one is tried again
            // at the next search.
            if (firstSearch && *firstSearch == 1) {
                if (int32_t rc = JQ_CleanBaseTempFiles(base, 3))
                    return rc;
                *firstSearch = 0;
            }
            ReplySink sink{file, 0};
            int32_t rc = JqHttpSearch(s.connection, state->queryText ? state->queryText : "", limit,
                                      writeReplyBlock, &sink);
            // Marks a failed request in the state, apart from the -100 of a reset and the -104 of
            // a counted reply.
            if (rc != 0)
                state->status = -102;
            return rc;
        },
        [&](JQF_File* reply) { return readOnlineReply(reply, base, support, limit, scoreMode, state); });
}

// Ranks start at 1 and follow ascending document numbers, found by walking the set bits from the
// lowest. With first 100 and a first byte of 5, bits 0 and 2 are set, so rank 2 is document 102.
// On failure the document is not written.
int32_t onlineDocumentAt(const JQ_OnlineState* s, int32_t rank, int32_t* document)
{
    if (!s || s->count <= 0 || !s->bits || rank <= 0)
        return 1269;
    int32_t seen = 0;
    for (int32_t byte = 0; byte < s->bitSize; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (s->bits[byte] >> bit & 1)
                if (++seen == rank) {
                    *document = s->first + byte * 8 + bit;
                    return 0;
                }
    return 1269;
}

// A missing score table or a rank outside the count still succeeds, with a score of 0; only a
// state without results gives 1269.
int32_t onlineScoreAt(const JQ_OnlineState* s, int32_t rank, int32_t* score)
{
    *score = 0;
    if (!s || s->count <= 0)
        return 1269;
    if (s->scores && rank >= 1 && rank <= s->count && rank <= 65536)
        *score = s->scores[rank - 1];
    return 0;
}
