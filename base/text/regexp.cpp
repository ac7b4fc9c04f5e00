#include "base/text/regexp.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

RegExp* gRegExpLast = nullptr;
const char* gRegExpText = nullptr;

namespace {

// Operations; a closure flag is or-ed into the opcode of the operation it repeats.
constexpr uint8_t STAR = 1;
constexpr uint8_t RANGE = 3;
constexpr uint8_t RE_OPEN = 2;
constexpr uint8_t RE_CHAR = 4;
constexpr uint8_t RE_ANY = 8;
constexpr uint8_t RE_SET = 12;
constexpr uint8_t RE_SET8 = 16;
constexpr uint8_t RE_EOL = 20;
constexpr uint8_t RE_END = 22;
constexpr uint8_t RE_CLOSE = 24;
constexpr uint8_t RE_BACKREF = 36;
constexpr uint8_t RE_NSET = 40;

constexpr int kMaxGroups = 9;
constexpr int32_t kUnboundedRepeats = 20000;

const char* errorText(int32_t number)
{
    switch (number) {
    case 11:
        return "Range endpoint too large";
    case 16:
        return "Bad Number";
    case 25:
        return "\\digit out of range";
    case 36:
        return "Illegal or missing delimiter";
    case 41:
        return "No remembered search string";
    case 42:
        return "\\( \\) imbalance";
    case 43:
        return "Too many \\(";
    case 44:
        return "More than\t2 numbers given\tin \\{ \\}";
    case 45:
        return "}\texpected after \\";
    case 46:
        return "First number exceeds second in \\{\t\\}";
    case 49:
        return "[\t] imbalance";
    case 50:
        return "Regular expression overflow";
    default:
        return "Unregistered error";
    }
}

struct SyntaxError
{
    int32_t number;
};

// Compiles a pattern into a program buffer; throws SyntaxError.
class Compiler
{
public:
    Compiler(const char* pattern, uint8_t* buffer, size_t size)
        : fSp(reinterpret_cast<const unsigned char*>(pattern)), fStart(buffer), fEp(buffer),
          fEnd(buffer + size)
    {
    }

    void run()
    {
        if (*fSp == 0 || *fSp == '\n')
            fail(41);
        if (*fSp == '^') {
            fAnchored = 1;
            ++fSp;
        }
        for (;;) {
            if (fEp >= fEnd)
                fail(50);
            unsigned char c = *fSp++;
            bool rangeStart = c == '\\' && *fSp == '{';
            if (c != '*' && !rangeStart)
                fLast = fEp;
            switch (c) {
            case 0:
            case '\n':
                emit(RE_END);
                if (fDepth > 0)
                    fail(42);
                return;
            case '.':
                emit(RE_ANY);
                break;
            case '*':
                if (!fLast || *fLast == RE_OPEN || *fLast == RE_CLOSE) {
                    literal(c);
                } else {
                    *fLast |= STAR;
                }
                break;
            case '$':
                if (*fSp == 0 || *fSp == '\n')
                    emit(RE_EOL);
                else
                    literal(c);
                break;
            case '[':
                bracket();
                break;
            case '\\':
                escape();
                break;
            default:
                literal(c);
                break;
            }
        }
    }

    size_t length() const { return static_cast<size_t>(fEp - fStart); }
    int32_t fAnchored = 0;
    int32_t fGroups = 0;

private:
    [[noreturn]] static void fail(int32_t number) { throw SyntaxError{number}; }

    void emit(uint8_t b)
    {
        if (fEp >= fEnd)
            fail(50);
        *fEp++ = b;
    }

    void literal(unsigned char c)
    {
        emit(RE_CHAR);
        emit(c);
    }

    void escape()
    {
        unsigned char c = *fSp++;
        switch (c) {
        case 0:
            // A pattern ending in a lone backslash: the backslash stands for itself, and the
            // end of the pattern is read next, never what lies beyond it.
            --fSp;
            literal('\\');
            return;
        case '(':
            if (fGroups >= kMaxGroups)
                fail(43);
            fOpen[fDepth++] = fGroups;
            emit(RE_OPEN);
            emit(static_cast<uint8_t>(fGroups++));
            return;
        case ')':
            if (fDepth == 0)
                fail(42);
            emit(RE_CLOSE);
            emit(static_cast<uint8_t>(fOpen[--fDepth]));
            ++fClosed;
            return;
        case '{':
            // A count needs an operation to repeat that has none yet; otherwise "{" is
            // ordinary.
            if (!fLast || *fLast == RE_OPEN || *fLast == RE_CLOSE || (*fLast & 3) == RANGE) {
                literal(c);
                return;
            }
            range();
            return;
        case '\n':
            fail(36);
        case 'n':
            literal('\n');
            return;
        default:
            if (c >= '1' && c <= '9') {
                if (c - '1' >= fClosed)
                    fail(25);
                emit(RE_BACKREF);
                emit(static_cast<uint8_t>(c - '1'));
                return;
            }
            literal(c);
        }
    }

    int32_t number(unsigned char& terminator)
    {
        int32_t value = 0;
        unsigned char c = *fSp++;
        do {
            if (c < '0' || c > '9')
                fail(16);
            value = value * 10 + (c - '0');
            if (value > 1000)
                value = 1000; // large enough to be refused, small enough not to overflow
            c = *fSp++;
        } while (c != '\\' && c != ',');
        if (value > 254)
            fail(11);
        terminator = c;
        return value;
    }

    void range()
    {
        *fLast |= RANGE;
        unsigned char terminator;
        int32_t low = number(terminator);
        int32_t high = low;
        if (terminator == ',') {
            if (*fSp == '\\') {
                ++fSp;
                high = 255;
            } else {
                high = number(terminator);
                if (terminator == ',')
                    fail(44);
                if (high < low)
                    fail(46);
            }
        }
        if (*fSp++ != '}')
            fail(45);
        emit(static_cast<uint8_t>(low));
        emit(static_cast<uint8_t>(high));
    }

    void place(uint8_t* set, unsigned c) { set[c >> 3] |= static_cast<uint8_t>(1u << (c & 7)); }

    void bracket()
    {
        if (fEnd - fEp < 18)
            fail(50);
        uint8_t* op = fEp;
        emit(RE_SET);
        uint8_t* set = fEp;
        std::memset(set, 0, 16);
        fEp += 16;
        bool wide = false;
        auto widen = [&] {
            if (wide)
                return;
            if (fEnd - op < 34)
                fail(50);
            wide = true;
            *op = RE_SET8;
            std::memset(set + 16, 0, 16);
            fEp = set + 32;
        };
        bool negate = false;
        unsigned c = *fSp++;
        if (c == '^') {
            negate = true;
            c = *fSp++;
        }
        unsigned previous = 0;
        do {
            if (c == 0 || c == '\n')
                fail(49);
            if (c >= 0x80)
                widen();
            if (c == '-' && previous != 0) {
                c = *fSp++;
                if (c == ']') {
                    place(set, '-');
                    break;
                }
                if (c == 0 || c == '\n')
                    fail(49);
                if (c >= 0x80)
                    widen();
                for (; previous < c; ++previous)
                    place(set, previous);
            }
            previous = c;
            place(set, c);
        } while ((c = *fSp++) != ']');
        if (negate) {
            if (wide) {
                for (int i = 0; i < 32; ++i)
                    set[i] = static_cast<uint8_t>(~set[i]);
                set[0] &= 0xFE;
            } else {
                *op = RE_NSET;
                set[0] |= 1;
            }
        }
    }

    const unsigned char* fSp;
    uint8_t* fStart;
    uint8_t* fEp;
    uint8_t* fEnd;
    uint8_t* fLast = nullptr;
    int32_t fOpen[kMaxGroups] = {};
    int32_t fDepth = 0;
    int32_t fClosed = 0;
};

// Room for any sound program: no pattern byte makes more than 12 program bytes.
size_t programRoom(const char* pattern)
{
    return 12 * std::strlen(pattern) + 16;
}

// Matching state of the run in progress.
const unsigned char* gGroupStart[kMaxGroups];
const unsigned char* gGroupEnd[kMaxGroups];
const unsigned char* gMatchEnd;
const unsigned char* gMatchStart;
int32_t gAnchored;

bool bitSet(const uint8_t* set, unsigned c)
{
    return set[c >> 3] & (1u << (c & 7));
}

size_t operandSize(uint8_t base)
{
    switch (base) {
    case RE_CHAR:
    case RE_BACKREF:
        return 1;
    case RE_SET:
    case RE_NSET:
        return 16;
    case RE_SET8:
        return 32;
    default:
        return 0;
    }
}

// Counts bytes a back reference compared as steps of the run; false once the run is past
// its bound (defined with the run below).
bool chargeSteps(ptrdiff_t bytes);

// One repetition of a plain operation at lp: its length, or -1 when it does not match.

ptrdiff_t matchOnce(uint8_t base, const uint8_t* operand, const unsigned char* lp)
{
    unsigned c = *lp;
    switch (base) {
    case RE_CHAR:
        return c == operand[0] ? 1 : -1;
    case RE_ANY:
        return c ? 1 : -1;
    case RE_SET:
        return c < 0x80 && bitSet(operand, c) ? 1 : -1;
    case RE_NSET:
        return c && (c >= 0x80 || !bitSet(operand, c)) ? 1 : -1;
    case RE_SET8:
        return bitSet(operand, c) ? 1 : -1;
    case RE_BACKREF: {
        const unsigned char* s = gGroupStart[operand[0]];
        const unsigned char* e = gGroupEnd[operand[0]];
        if (!s || !e || e < s)
            return 0;
        ptrdiff_t n = e - s;
        for (ptrdiff_t i = 0; i < n; ++i)
            if (lp[i] != s[i]) {
                chargeSteps(i + 1);
                return -1; // also stops at the text's NUL, which the group never holds
            }
        return chargeSteps(n) ? n : -1;
    }
    default:
        return -1;
    }
}

// The work of one run. Closures over text they all match backtrack through every way of
// sharing the text among them, which grows as a power of the text's length. Past
// kPlainCalls steps the failures met are kept, one bit per closure's continuation and text
// position, so that each is tried once: without back references, whether the rest of the
// program matches from a position depends on nothing else. A program with back references
// keeps none; past kMaxCalls steps any run gives up, as if nothing matched (the bytes a
// back reference compares count as steps).
constexpr int64_t kPlainCalls = 4096;
constexpr int64_t kMaxCalls = int64_t(1) << 23;

struct Run
{
    const uint8_t* program = nullptr;
    const unsigned char* text = nullptr; // where the run starts: no step goes before it
    size_t textLength = 0;
    int64_t calls = 0;
    bool abandoned = false;
    bool backReferences = false;
    std::vector<int32_t> slotOf; // program offset -> closure continuation, or -1
    int32_t slots = 0;
    std::vector<uint64_t> failed; // empty until the run passes kPlainCalls
};

Run gRun;

// A group as long as the text, compared at every step, would make each step cost the
// text's length: the bound would then hold the steps but not the time.
bool chargeSteps(ptrdiff_t bytes)
{
    Run& run = gRun;
    run.calls += bytes;
    if (run.calls > kMaxCalls)
        run.abandoned = true;
    return !run.abandoned;
}

bool advanceFrom(const unsigned char* lp, const uint8_t* ep);

// Indexes the continuation of each closure (the offset after its operand and counts).
void mapClosures(Run& run)
{
    run.slotOf.clear();
    run.slots = 0;
    run.backReferences = false;
    size_t at = 0;
    for (;;) {
        const uint8_t op = run.program[at];
        if (op == RE_END)
            break;
        if (op == RE_OPEN || op == RE_CLOSE) {
            at += 2;
            continue;
        }
        if (op == RE_EOL) {
            ++at;
            continue;
        }
        const uint8_t flags = op & 3;
        const uint8_t base = op & static_cast<uint8_t>(~3u);
        run.backReferences |= base == RE_BACKREF;
        at += 1 + operandSize(base) + (flags == RANGE ? 2 : 0);
        if (flags != 0) {
            run.slotOf.resize(at + 1, -1);
            run.slotOf[at] = run.slots++;
        }
    }
}

bool advance(const unsigned char* lp, const uint8_t* ep)
{
    Run& run = gRun;
    if (run.abandoned || ++run.calls > kMaxCalls) {
        run.abandoned = true;
        return false;
    }
    const size_t offset = static_cast<size_t>(ep - run.program);
    const int32_t slot = offset < run.slotOf.size() ? run.slotOf[offset] : -1;
    if (slot < 0 || run.backReferences || run.calls < kPlainCalls)
        return advanceFrom(lp, ep);
    if (run.failed.empty()) {
        // Measured here, not at each run: a caller stepping through a long text runs once a match.
        run.textLength = std::strlen(reinterpret_cast<const char*>(run.text));
        run.failed.assign(((run.textLength + 1) * static_cast<size_t>(run.slots) + 63) / 64, 0);
    }
    const size_t bit = static_cast<size_t>(lp - run.text) * static_cast<size_t>(run.slots) + slot;
    if (run.failed[bit / 64] & (uint64_t(1) << (bit % 64)))
        return false;
    const bool matched = advanceFrom(lp, ep);
    if (!matched && !run.abandoned)
        run.failed[bit / 64] |= uint64_t(1) << (bit % 64);
    return matched;
}

bool advanceFrom(const unsigned char* lp, const uint8_t* ep)
{
    for (;;) {
        uint8_t op = *ep++;
        switch (op) {
        case RE_OPEN:
            gGroupStart[*ep++] = lp;
            continue;
        case RE_CLOSE:
            gGroupEnd[*ep++] = lp;
            continue;
        case RE_END:
            gMatchEnd = lp;
            return true;
        case RE_EOL:
            if (*lp)
                return false;
            continue;
        default:
            break;
        }
        uint8_t flags = op & 3;
        uint8_t base = op & static_cast<uint8_t>(~3u);
        const uint8_t* operand = ep;
        ep += operandSize(base);
        if (flags == 0) {
            ptrdiff_t n = matchOnce(base, operand, lp);
            if (n < 0)
                return false;
            lp += n;
            continue;
        }
        int32_t extra = kUnboundedRepeats;
        if (flags == RANGE) {
            int32_t low = ep[0];
            int32_t high = ep[1];
            ep += 2;
            for (int32_t i = 0; i < low; ++i) {
                ptrdiff_t n = matchOnce(base, operand, lp);
                if (n < 0)
                    return false;
                lp += n;
            }
            extra = high == 255 ? kUnboundedRepeats : high - low;
        } else if (flags != STAR) {
            return false;
        } else {
            extra = -1; // as many as there are
        }
        // Greedy: take as many repetitions as there are, then give them back one by one.
        ptrdiff_t step = 0;
        int32_t taken = 0;
        while (extra < 0 || taken < extra) {
            ptrdiff_t n = matchOnce(base, operand, lp);
            if (n <= 0)
                break; // an empty group repeats nothing
            step = n;
            lp += n;
            ++taken;
        }
        for (;;) {
            if (advance(lp, ep))
                return true;
            if (taken == 0)
                return false;
            lp -= step;
            --taken;
        }
    }
}

void reportSyntaxError(int32_t number)
{
    tracePrintf(0, "regexp error %d : %s\n", number, errorText(number));
    exitProgram(1);
}

} // namespace

int32_t checkRegExp(const char* pattern)
{
    size_t room = programRoom(pattern);
    auto* buffer = static_cast<uint8_t*>(memAlloc(room));
    if (!buffer)
        return 0;
    int32_t number = 0;
    try {
        Compiler(pattern, buffer, room).run();
    } catch (const SyntaxError& e) {
        number = e.number;
    }
    memFree(buffer);
    return number;
}

RegExp* compileRegExp(const char* pattern)
{
    auto* e = static_cast<RegExp*>(memAlloc(sizeof(RegExp)));
    if (!e)
        return nullptr;
    e->fPattern = dupString(pattern, "regexp", 0);
    size_t room = programRoom(pattern);
    e->fProgram = static_cast<uint8_t*>(memAlloc(room));
    if (!e->fPattern || !e->fProgram) {
        memFree(e->fPattern);
        memFree(e->fProgram);
        memFree(e);
        return nullptr;
    }
    Compiler compiler(pattern, e->fProgram, room);
    try {
        compiler.run();
    } catch (const SyntaxError& error) {
        reportSyntaxError(error.number);
    }
    if (auto* trimmed = static_cast<uint8_t*>(memRealloc(e->fProgram, compiler.length())))
        e->fProgram = trimmed;
    e->fGroupCount = compiler.fGroups;
    e->fAnchored = compiler.fAnchored;
    e->fOwned = 1;
    return e;
}

RegExp* freeRegExp(RegExp* e)
{
    if (!e)
        return nullptr;
    if (gRegExpLast == e)
        gRegExpLast = nullptr;
    memFree(e->fProgram);
    e->fProgram = nullptr;
    if (e->fOwned) {
        memFree(e->fPattern);
        memFree(e);
    }
    return nullptr;
}

int execRegExp(const char* text, int32_t offset, RegExp* e, int32_t* start, int32_t* end)
{
    if (!text || offset < 0 || static_cast<size_t>(offset) >= std::strlen(text))
        return 0;
    gAnchored = e->fAnchored;
    std::fill(std::begin(gGroupStart), std::end(gGroupStart), nullptr);
    std::fill(std::begin(gGroupEnd), std::end(gGroupEnd), nullptr);
    const auto* p = reinterpret_cast<const unsigned char*>(text) + offset;
    const uint8_t* program = e->fProgram;
    Run& run = gRun;
    run.program = program;
    run.text = p;
    run.calls = 0;
    run.abandoned = false;
    mapClosures(run);
    bool found = false;
    if (gAnchored) {
        found = advance(p, program);
    } else if (program[0] == RE_CHAR) {
        // Only positions holding the first character can start a match.
        unsigned char first = program[1];
        do {
            if (*p == first && advance(p, program)) {
                found = true;
                break;
            }
        } while (*p++ && !run.abandoned);
    } else {
        do {
            if (advance(p, program)) {
                found = true;
                break;
            }
        } while (*p++ && !run.abandoned);
    }
    if (run.abandoned)
        tracePrintf(1, "#regexp: matching given up after %lld steps\n", static_cast<long long>(kMaxCalls));
    std::vector<uint64_t>().swap(run.failed);
    if (!found) {
        gRegExpLast = nullptr;
        return 0;
    }
    gMatchStart = p;
    gRegExpLast = e;
    gRegExpText = text;
    const auto* base = reinterpret_cast<const unsigned char*>(text);
    if (start)
        *start = static_cast<int32_t>(gMatchStart - base);
    if (end)
        *end = static_cast<int32_t>(gMatchEnd - base);
    return 1;
}

int matchRegExp(const char* text, RegExp* e, int32_t* start, int32_t* end)
{
    return execRegExp(text, 0, e, start, end);
}

int regExpGroup(int32_t n, int32_t* start, int32_t* end)
{
    if (!gRegExpLast || n < 0 || n > gRegExpLast->fGroupCount)
        return 0;
    const auto* base = reinterpret_cast<const unsigned char*>(gRegExpText);
    const unsigned char* s = n == 0 ? gMatchStart : gGroupStart[n - 1];
    const unsigned char* e = n == 0 ? gMatchEnd : gGroupEnd[n - 1];
    if (!s || !e)
        return 0;
    if (start)
        *start = static_cast<int32_t>(s - base);
    if (end)
        *end = static_cast<int32_t>(e - base);
    return 1;
}
