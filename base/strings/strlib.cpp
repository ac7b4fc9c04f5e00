/*
 * Edits counted strings by replacing one byte range with another. The set, append and replace
 * functions only choose the ranges and leave the work to JQ_StringAssign, which resizes through
 * fixStringLen. JQ_StringPrintf and JQ_ReplaceFormatted also need the shared work buffer, which
 * exists between JQ_StringInit and the last JQ_StringExit, and answer 0 without it. The group
 * functions read the last match through regExpGroup and gRegExpText.
 */
#include "base/strings/strlib.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/text/regexp.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

int32_t gUseCount = 0;
char* gStringWork = nullptr;
size_t gWorkSize = 0;
// Shared by all strings: the next successful JQ_StringAssign on any of them overwrites it.
uint32_t gLastEnd = 0;

constexpr size_t kMinWorkSize = 10240;

} // namespace

int32_t JQ_StringInit(int32_t size)
{
    // Only the first use sets the size: 20000 gives 20000 bytes and 5 gives 10240, while a larger
    // request made later does not enlarge the buffer.
    if (++gUseCount == 1) {
        size_t n =
            size > 0 && static_cast<size_t>(size) > kMinWorkSize ? static_cast<size_t>(size) : kMinWorkSize;
        gStringWork = static_cast<char*>(memAlloc(n));
        if (!gStringWork) {
            // Gives back the use just counted, so a caller that got 0 must not call JQ_StringExit
            // for it.
            JQ_StringExit();
            return 0;
        }
        gWorkSize = n;
    }
    return 1;
}

void JQ_StringExit()
{
    // The test against 0 makes an exit without a matching init do nothing.
    if (gUseCount > 0 && --gUseCount == 0) {
        memFree(gStringWork);
        gStringWork = nullptr;
        gWorkSize = 0;
    }
}

JQ_String* JQ_NewString(uint32_t capacity, const char* text)
{
    auto* s = static_cast<JQ_String*>(memAlloc(sizeof(JQ_String)));
    if (!s) {
        traceSetErrorText("#JQ_NewString : Not enough room\n");
        traceThrowError("strlib", 74);
    }
    if (!JQ_InitString(s, capacity, text)) {
        memFree(s);
        return nullptr;
    }
    // Set only now because JQ_InitString marks the record as not heap-owned.
    s->fHeapOwned = 1;
    return s;
}

// Any buffer the record already has is overwritten, not freed, so pass a fresh or freed record. A
// capacity below the text's length is raised to it: 2 with "hello" becomes 5, in a block of 6
// bytes.
int32_t JQ_InitString(JQ_String* s, uint32_t capacity, const char* text)
{
    if (!text)
        text = "";
    auto length = static_cast<uint32_t>(std::strlen(text));
    if (capacity < length)
        capacity = length;
    s->fText = static_cast<char*>(memAlloc(static_cast<size_t>(capacity) + 1));
    if (!s->fText) {
        traceSetErrorText("#JQ_InitString : Not enough room %d\n", static_cast<int>(capacity));
        traceThrowError("strlib", 197);
    }
    std::memcpy(s->fText, text, static_cast<size_t>(length) + 1);
    s->fLength = length;
    s->fCapacity = capacity;
    s->fHeapOwned = 0;
    return 1;
}

// A record not made by JQ_NewString loses just its buffer and must go through JQ_InitString before
// it is used again. The null answer lets a caller clear its pointer in the same statement.
JQ_String* JQ_FreeString(JQ_String* s)
{
    if (!s)
        return nullptr;
    memFree(s->fText);
    s->fText = nullptr;
    if (s->fHeapOwned)
        memFree(s);
    return nullptr;
}

// Growing may move the text, so pointers taken from fText earlier must not be used afterwards. A
// smaller n keeps the capacity. The caller has to write the closing NUL at the new length.
char* fixStringLen(JQ_String* s, uint32_t n)
{
    if (s->fCapacity < n) {
        auto* grown = static_cast<char*>(memRealloc(s->fText, static_cast<size_t>(n) + 1));
        if (!grown) {
            traceSetErrorText("#fixStringLen : Not enough room %d\n", static_cast<int>(n));
            traceThrowError("strlib", 951);
        }
        s->fText = grown;
        s->fCapacity = n;
    }
    s->fLength = n;
    return s->fText;
}

int32_t JQ_StringReserveMore(JQ_String* s, uint32_t n)
{
    // fixStringLen sets the length to the new capacity, so the true length is saved here and put
    // back. The n bytes are added to the capacity, not to the free room: capacity 10 and n 5 give
    // 15.
    uint32_t length = s->fLength;
    if (!fixStringLen(s, s->fCapacity + n))
        return 0;
    s->fLength = length;
    return 1;
}

int32_t JQ_StringAssign(JQ_String* s, uint32_t first, uint32_t last, const char* source, uint32_t from,
                        uint32_t to)
{
    // Just the ranges are checked; that the source really holds bytes up to `to` is the caller's
    // duty.
    if (last > s->fLength || first > last || from > to) {
        tracePrintf(0, "JQ_StringAssign : bad interval\n");
        return 0;
    }
    // Replacing [1, 3) of "abcdef" by "XYZ": n is 3, removed 2, the new length 7 and the tail 3,
    // which gives "aXYZdef" and a last end of 4.
    uint32_t n = to - from;
    uint32_t removed = last - first;
    uint32_t newLength = s->fLength - removed + n;
    uint32_t tail = s->fLength - last;
    char* copy = nullptr;
    // std::less_equal orders pointers into unrelated blocks consistently, which the plain operator
    // does not promise.
    std::less_equal<const char*> le;
    // A source inside the string itself is copied out first, since the resizing may move the
    // buffer and the tail move may overwrite those bytes.
    if (n > 0 && le(s->fText, source) && le(source, s->fText + s->fLength)) {
        copy = static_cast<char*>(memAlloc(n));
        if (!copy) {
            traceSetErrorText("#JQ_StringAssign : Not enough room %d\n", static_cast<int>(n));
            traceThrowError("strlib", 148);
        }
        std::memcpy(copy, source + from, n);
    }
    // Room must exist before the tail moves up. The tail's old and new places can overlap, hence
    // memmove, and it has to move before the new bytes are written over its old place.
    fixStringLen(s, newLength);
    if (tail > 0)
        std::memmove(s->fText + first + n, s->fText + last, tail);
    if (n > 0)
        std::memcpy(s->fText + first, copy ? copy : source + from, n);
    s->fText[newLength] = 0;
    memFree(copy);
    gLastEnd = first + n;
    return 1;
}

uint32_t JQ_StringLastEnd()
{
    return gLastEnd;
}

namespace {

uint32_t textLength(const char* text)
{
    return text ? static_cast<uint32_t>(std::strlen(text)) : 0;
}

} // namespace

int32_t JQ_StringSetText(JQ_String* s, const char* text)
{
    // The text may point into s itself, as its length is measured before anything changes and
    // JQ_StringAssign copies such a source.
    return JQ_StringAssign(s, 0, s->fLength, text ? text : "", 0, textLength(text));
}

int32_t JQ_StringAppendText(JQ_String* s, const char* text)
{
    return JQ_StringAssign(s, s->fLength, s->fLength, text ? text : "", 0, textLength(text));
}

int32_t JQ_StringSetBytes(JQ_String* s, const char* source, uint32_t from, uint32_t to)
{
    return JQ_StringAssign(s, 0, s->fLength, source, from, to);
}

int32_t JQ_StringSetBytesN(JQ_String* s, const char* source, uint32_t n)
{
    return JQ_StringAssign(s, 0, s->fLength, source, 0, n);
}

int32_t JQ_StringAppendBytes(JQ_String* s, const char* source, uint32_t from, uint32_t to)
{
    return JQ_StringAssign(s, s->fLength, s->fLength, source, from, to);
}

int32_t JQ_StringReplaceText(JQ_String* s, uint32_t first, uint32_t last, const char* text)
{
    return JQ_StringAssign(s, first, last, text ? text : "", 0, textLength(text));
}

int32_t JQ_StringAssignGroup(JQ_String* s, int32_t n)
{
    int32_t start, end;
    // A missing group leaves the string as it was.
    if (!regExpGroup(n, &start, &end))
        return 0;
    return JQ_StringAssign(s, 0, s->fLength, gRegExpText, static_cast<uint32_t>(start),
                           static_cast<uint32_t>(end));
}

int32_t JQ_StringAppendGroup(JQ_String* s, int32_t n)
{
    int32_t start, end;
    if (!regExpGroup(n, &start, &end))
        return 0;
    return JQ_StringAssign(s, s->fLength, s->fLength, gRegExpText, static_cast<uint32_t>(start),
                           static_cast<uint32_t>(end));
}

int32_t JQ_StringPrintf(JQ_String* s, const char* format, ...)
{
    if (!gStringWork)
        return 0;
    va_list args;
    va_start(args, format);
    // The text is built in the work buffer first, so s's own text may be among the arguments.
    int n = std::vsnprintf(gStringWork, gWorkSize, format, args);
    va_end(args);
    if (n < 0)
        return 0;
    // vsnprintf answers the full length without the NUL, so a result equal to the buffer size is
    // already cut: 10240 bytes hold at most 10239 characters.
    if (static_cast<size_t>(n) >= gWorkSize) {
        tracePrintf(0, "Buffer Overflow in JQ_StringPrintf (%s)\n", format);
        exitProgram(1);
    }
    return JQ_StringSetText(s, gStringWork);
}

int32_t JQ_ReplaceFormatted(JQ_String* s, const char* templ)
{
    // The string is emptied before the template is read, so the template must not lie in it. It is
    // emptied even when the answer is 0.
    JQ_StringSetText(s, "");
    if (!gStringWork)
        return 0;
    // Literal bytes are collected in the work buffer and appended in runs; a run longer
    // than the buffer is appended in pieces.
    size_t collected = 0;
    auto flush = [&] {
        if (collected)
            JQ_StringAppendBytes(s, gStringWork, 0, static_cast<uint32_t>(collected));
        collected = 0;
    };
    auto collect = [&](char c) {
        if (collected == gWorkSize)
            flush();
        gStringWork[collected++] = c;
    };
    for (const char* p = templ; *p;) {
        if (*p != '$') {
            collect(*p++);
            continue;
        }
        if (p[1] == '$') {
            collect('$');
            p += 2;
            continue;
        }
        // A single "$" at the end of the template is dropped.
        if (p[1] == 0)
            break;
        // The literal bytes collected so far must go in before the group, or the order would be
        // lost.
        flush();
        // An unknown token or a missing group is traced and left out, and the expansion goes on:
        // "a$xb" gives "ab" and the answer is still 1.
        if (p[1] < '0' || p[1] > '9' || !JQ_StringAppendGroup(s, p[1] - '0'))
            tracePrintf(0, "Error in JQ_ReplaceFormatted (Token is %s)\n", p);
        p += 2;
    }
    flush();
    return 1;
}
