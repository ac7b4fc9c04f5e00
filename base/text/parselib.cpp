/*
 * Drives a parse from a buffered file to the caller's callbacks. parseSgml loops over SgmlGetLine,
 * which fills the parser's single line buffer, and sgmlHandleItem, which expands entities in that
 * buffer and then treats it as a tag or as text. A parser has to be prepared first: that sorts its
 * tables, compiles its attribute expressions and takes one counted use of the unit, and stopping
 * the parser gives these back. The parse in progress sits in gParse, so that callbacks can stop
 * it, feed it a string or ask for a position without holding the parser.
 */
#include "base/text/parselib.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfile.h"
#include "base/strings/strlib.h"
#include "base/text/regexp.h"

#include <strings.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Size of the value array on doTag's stack. It is larger than the handler limit below, so a tag
// declaring 20 to 30 attributes still has its values extracted before doTag refuses it.
const int32_t kMaxValues = 30;
const int32_t kMaxHandlerValues = 19;

// Process-wide state of the unit: its use, its work string and entity expression, and
// the parse in progress.
int32_t gUses = 0;
JQ_String* gWork = nullptr;
// Compiled by the first sgmlInit, shared by every parser and freed by the last sgmlExit.
RegExp* gEntityExpression = nullptr;
char gFallbackValue[256];

struct ParseState
{
    // Null while no parse runs; sgmlSetResult and sgmlParseString then do nothing.
    SgmlParser* parser = nullptr;
    const char* path = "";
    int32_t line = 1;
    // Copied from SGML_NEWLINE_SPACE when parseSgml starts, so a flag changed during the parse has
    // no effect on it.
    bool newlineSpace = false;
    // File offsets of the current item: the start is taken before its first character is read, the
    // end just after its last.
    int32_t itemStart = 0;
    int32_t itemEnd = 0;
};
ParseState gParse;

// The caller sets the trace error text first, since the message is built from it. The number
// passed in becomes the error's line and identifies the failure.
[[noreturn]] void raise(int32_t line)
{
    // The text names what the file holds (a tag name of any length): cut to the message.
    formatErrorMessage("%.255s", traceErrorText());
    ALocalError error;
    error.fFile = "parselib";
    error.fLine = line;
    throwError(error);
}

// A failure of the text: a trace line, a warning naming the place, a local error.
[[noreturn]] void fail(int32_t line, int32_t traceLevel, int32_t warningLevel, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void fail(int32_t line, int32_t traceLevel, int32_t warningLevel, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s", because it may quote a tag name from the file that
    // contains a percent sign.
    tracePrintf(traceLevel, "%s\n", text);
    sgmlWarning(warningLevel);
    traceSetErrorText("%s", text);
    raise(line);
}

// For misuse by the caller rather than bad text: no trace and no warning, and the error text is
// emptied so that an earlier message is not reported again.
[[noreturn]] void failQuietly(int32_t line)
{
    traceSetErrorText("%s", "");
    raise(line);
}

bool quiet(const SgmlParser* p)
{
    return p->fFlags & SGML_QUIET;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int compareTags(const void* a, const void* b, SgmlCompare cmp)
{
    return cmp(static_cast<const SgmlTag*>(a)->fName, static_cast<const SgmlTag*>(b)->fName);
}

// qsort passes no context to its comparison, so the string comparison travels through this
// variable, which is set just before each sort.
SgmlCompare gSortCompare = nullptr;
int sortTags(const void* a, const void* b)
{
    return compareTags(a, b, gSortCompare);
}
int sortEntities(const void* a, const void* b)
{
    return gSortCompare(static_cast<const SgmlEntity*>(a)->fName, static_cast<const SgmlEntity*>(b)->fName);
}

// Binary search, valid only while the table is ordered by the same fCompare; sgmlSortTagsBy sets
// both together. An empty table gives high = -1 and so null. Among duplicate names, whichever is
// hit first is returned.
SgmlTag* findTag(SgmlParser* p, const char* name)
{
    int32_t low = 0, high = p->fTagCount - 1;
    while (p->fTags && low <= high) {
        int32_t mid = (low + high) / 2;
        int c = p->fCompare(name, p->fTags[mid].fName);
        if (c == 0)
            return &p->fTags[mid];
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return nullptr;
}

// ------------------------------------------------------------------ the item reader

void storeChar(SgmlParser* p, char c)
{
    JQ_String* s = p->fLine;
    if (s->fLength + 1 > s->fCapacity) {
        JQ_StringReserveMore(s, p->fLineSize);
        if (!quiet(p))
            tracePrintf(1, "SgmlGetLine : Buffer extended\n");
    }
    s->fText[s->fLength++] = c;
    s->fText[s->fLength] = '\0';
}

void clearLine(SgmlParser* p)
{
    p->fLine->fLength = 0;
    p->fLine->fText[0] = '\0';
}

// Drops blanks before the bracket, so "<b >" is stored as "<b>" and doTag finds no attribute text
// in it.
void closeTag(SgmlParser* p)
{
    JQ_String* s = p->fLine;
    while (s->fLength > 0 && isBlank(s->fText[s->fLength - 1]))
        --s->fLength;
    s->fText[s->fLength] = '\0';
    storeChar(p, '>');
}

// ------------------------------------------------------------------ tags

int32_t sgmlGetAttributes(SgmlParser* p, SgmlTag* tag, char* attributes, bool isStart, const char** values)
{
    int32_t n = tag->fAttrCount;
    if (n > kMaxValues)
        return n;
    // Undeclared attributes are looked for only at trace levels above 9; at lower levels they pass
    // unnoticed. Group 1 of the general expression is the attribute's name, compared here without
    // case.
    if (traceGetLevel() > 9 && attributes && p->fAttrRegExp) {
        int32_t start, end, offset = 0;
        while (execRegExp(attributes, offset, p->fAttrRegExp, &start, &end)) {
            int32_t gs = 0, ge = 0; // the expression always has the group
            regExpGroup(1, &gs, &ge);
            char name[128];
            std::snprintf(name, sizeof name, "%.*s", static_cast<int>(ge - gs), attributes + gs);
            bool declared = false;
            for (int32_t i = 0; i < n && !declared; ++i)
                declared = strcasecmp(name, tag->fAttrs[i].fName) == 0;
            if (!declared) {
                tracePrintf(0, "#Invalid attribute %s\n", name);
                sgmlWarning(0);
                traceSetErrorText("#Invalid attribute %s", name);
                raise(961);
            }
            // Moves on by at least one byte, so the loop ends whatever the match was.
            offset = end > offset ? end : offset + 1;
        }
    }
    // Every slot is cleared before the end-tag return below, so an end tag's handler sees nulls
    // and not leftovers from the stack.
    for (int32_t i = 0; i < kMaxValues; ++i)
        values[i] = nullptr;
    if (!isStart)
        return n;
    // The ends are only noted here and cut after all searches. In ' a="1" b="2"' the first value
    // ends at offset 5; a NUL written there at once would end the text for the next search and b
    // would get its default.
    char* ends[kMaxValues] = {};
    for (int32_t i = 0; i < n; ++i) {
        SgmlAttr& a = tag->fAttrs[i];
        int32_t start, end, gs, ge;
        if (attributes && a.fRegExp && execRegExp(attributes, 0, a.fRegExp, &start, &end) &&
            regExpGroup(1, &gs, &ge)) {
            // Points into the line buffer, so the value lasts only until the next item or
            // sgmlParseString overwrites it.
            values[i] = attributes + gs;
            ends[i] = attributes + ge;
        } else {
            // Reached when the attribute is missing. One written as alt="" does match, with an
            // empty group, and yields an empty string instead of the default.
            values[i] = a.fDefault;
        }
    }
    // The values end where their closing quote stood.
    for (int32_t i = 0; i < n; ++i)
        if (ends[i])
            *ends[i] = '\0';
    return n;
}

// 1 when the item was a tag handled here, 0 when it goes to the text callback.
int doTag(char* text, SgmlParser* p, void* user, bool fromString)
{
    // A tag cut off by the end of the file has no ">" and is therefore handled as text.
    char* close = text[0] == '<' ? std::strchr(text, '>') : nullptr;
    if (!close) {
        // Text from sgmlParseString has no range in the file, so it is left out of the counts.
        if (!fromString) {
            ++p->fTextCount;
            p->fTextBytes += gParse.itemEnd - gParse.itemStart;
        }
        return 0;
    }
    *close = '\0';
    bool isStart = text[1] != '/';
    char* name = text + (isStart ? 1 : 2);
    char* attributes = nullptr;
    char* cut = nullptr;
    if (isStart) {
        // In '<a href="x">' the name becomes "a" and the attribute text starts at the blank after
        // it.
        cut = name + std::strcspn(name, " \t");
        if (*cut) {
            attributes = cut;
            *cut = '\0';
        } else {
            cut = nullptr;
        }
    } else if (*name == '\0' && p->fLastStart) {
        // "</>" closes the latest start tag, provided no end tag has come since. The cast is
        // harmless to the table's name, since only the start-tag branch writes into it.
        name = const_cast<char*>(p->fLastStart->fName);
    }

    SgmlTag* tag = findTag(p, name);
    if (!tag && !quiet(p)) {
        if (p->fUnknownTagProc) {
            p->fUnknownTagProc(user, name);
            return 0;
        }
        fail(777, 1, 0, "#findTag : tag not found : %s", name);
    }
    // The attribute text after its first blank; for a tag of the table the blank comes
    // back, since the attribute expressions begin with it.
    const char* afterBlank = cut ? cut + 1 : nullptr;
    // With a table entry the name is taken from the table, so the cut can be undone. For an
    // unknown tag in quiet mode it stays, because fTagProc below still needs the name terminated.
    if (cut && tag)
        *cut = ' ';
    if (tag) {
        if (!isStart) {
            p->fLastStart = nullptr;
            ++tag->fEndCount;
            // The count is put back before failing, so the excess tag leaves no mark: with one
            // start and one end seen, a second end makes 2 > 1, is reset to 1 and raises.
            if ((p->fFlags & SGML_COUNT) && tag->fEndCount > tag->fStartCount) {
                tag->fEndCount = tag->fStartCount;
                fail(803, 1, 0, "#too many end tags for %s", tag->fName);
            }
        } else {
            p->fLastStart = tag;
            ++tag->fStartCount;
            // Checked only once the tag has ended at least once, so tags that are never closed
            // pass. After "<p><p></p>" the counts are 2 and 1; another "<p>" makes 3 > 2 and
            // fails.
            if ((p->fFlags & SGML_COUNT) && tag->fEndCount != 0 && tag->fStartCount > tag->fEndCount + 1) {
                tag->fStartCount = tag->fEndCount + 1;
                fail(794, 1, 0, "#too many start tags for %s", tag->fName);
            }
        }
        if (!fromString)
            tag->fBytes += gParse.itemEnd - gParse.itemStart;
        if ((p->fFlags & SGML_NESTING) && !tag->fContent) {
            if (isStart) {
                // The push comes before the check, so one slot stays in reserve: with 32 slots the
                // 32nd open tag is written to index 31, withdrawn and refused, leaving 31 usable
                // levels.
                p->fStack[p->fStackDepth++] = tag;
                if (p->fStackDepth >= p->fStackSize) {
                    --p->fStackDepth;
                    fail(820, 1, 0, "#Element stack overflow");
                }
            } else if (p->fStackDepth == 0 || p->fStack[--p->fStackDepth] != tag) {
                // Raised when nothing is open or when the innermost open tag is another one, as
                // for "</a>" in "<a><b></a>".
                fail(827, 1, 0, "#Element bracing mismatch");
            }
        }
    }
    // Must run before sgmlGetAttributes, which writes NULs over closing quotes in the same text;
    // here the callback still sees the attributes whole.
    if (p->fTagProc)
        p->fTagProc(user, isStart, tag ? tag->fName : name, afterBlank);
    if (tag && tag->fHandler) {
        const char* values[kMaxValues];
        int32_t n = sgmlGetAttributes(p, tag, attributes, isStart, values);
        // Also catches counts above 30, for which sgmlGetAttributes returned without filling the
        // values.
        if (n > kMaxHandlerValues)
            fail(920, 1, 0, "Too much attributes : %d", n);
        tag->fHandler(user, isStart, values, n);
    }
    return 1;
}

// Entities are expanded before the item is looked at as a tag, so references inside attribute
// values are replaced too.
void sgmlHandleItem(JQ_String* line, SgmlParser* p, void* user, bool fromString)
{
    if (p->fEntities)
        sgmlExpandEntities(line, p->fEntities, user);
    if (doTag(line->fText, p, user, fromString) == 0 && p->fTextProc)
        p->fTextProc(user, line->fText);
}

// Replaces each match whose group 1 names an entity, editing the string in place. The text pointer
// is read again on every round, since a replacement may move the buffer.
void expand(JQ_String* text, RegExp* expression, SgmlEntityTable* table, void* user)
{
    int32_t offset = 0;
    int32_t start, end;
    while (execRegExp(text->fText, offset, expression, &start, &end)) {
        int32_t gs = 0, ge = 0; // the expression always has the group
        regExpGroup(1, &gs, &ge);
        char name[256];
        std::snprintf(name, sizeof name, "%.*s", static_cast<int>(ge - gs), text->fText + gs);
        const char* value = nullptr;
        if (!sgmlFindEntityFor(table, name, &value, user))
            fail(557, 1, 0, "#Entity not found: %s", name);
        // A null value keeps the reference as written, and the search resumes behind it.
        if (!value) {
            offset = end;
            continue;
        }
        size_t n = std::strlen(value);
        // With "a&x;b" and the value "yz", start is 1 and end is 4; the text becomes "ayzb" and
        // the search goes on at offset 3, the "b".
        JQ_StringAssign(text, static_cast<uint32_t>(start), static_cast<uint32_t>(end), value, 0,
                        static_cast<uint32_t>(n));
        offset = start + static_cast<int32_t>(n); // a value is never expanded again
    }
}

} // namespace

// Reads one item into fLine; its text, or null when the item is empty.
const char* SgmlGetLine(SgmlParser* p, JQF_File* file)
{
    const JQF_FileOps& ops = *file->fOps;
    clearLine(p);
    // Taken before any character is read, so blanks dropped in front of a tag still lie within
    // that tag's range.
    gParse.itemStart = ops.tell(file);
    bool inTag = false;
    for (;;) {
        int c = ops.getChar(file);
        if (c < 0)
            break;
        if (c == '\n') {
            // Counted before the newline may be dropped, so line numbers stay right either way.
            ++gParse.line;
            // Without the flag "ab\ncd" in text reads as "abcd"; inside a tag a newline becomes a
            // space in any case, so that it still separates attributes.
            if (!inTag && !gParse.newlineSpace)
                continue;
            c = ' ';
        } else if (c == '\t' || c == '\r') {
            if (!inTag)
                continue;
            c = ' ';
        }
        if (c == '<') {
            JQ_String* s = p->fLine;
            bool onlyBlanks = true;
            for (uint32_t i = 0; i < s->fLength && onlyBlanks; ++i)
                onlyBlanks = isBlank(s->fText[i]);
            // Never true inside a tag, where the line already holds "<".
            if (s->fLength == 0 || ((p->fFlags & SGML_DROP_BLANKS) && onlyBlanks)) {
                clearLine(p);
                inTag = true;
                storeChar(p, '<');
                continue;
            }
            // The bracket is put back, so that the next call begins with it. Inside a tag this
            // repairs a missing ">": "<a <b>" comes out as "<a>" and then "<b>".
            ops.ungetChar('<', file);
            if (inTag) {
                if (!quiet(p)) {
                    tracePrintf(10, "#Unclosed Tag\n");
                    sgmlWarning(1);
                }
                closeTag(p);
            }
            break;
        }
        if (c == '>') {
            if (inTag) {
                closeTag(p);
                break;
            }
            if (!quiet(p))
                fail(426, 1, 0, "#Extra End Tag");
            c = ' ';
        }
        if (!inTag) {
            JQ_String* s = p->fLine;
            // Collapses a run to its first space, including spaces made from newlines. A leading
            // space is kept.
            if (c == ' ' && !(p->fFlags & SGML_KEEP_SPACES) && s->fLength > 0 &&
                s->fText[s->fLength - 1] == ' ')
                continue;
        } else if (p->fLine->fLength == 1 && c != '/' && c < 0x80 && !std::isalpha(c)) {
            // "<!", "<?", "<1": a comment or declaration, skipped whole.
            if (!quiet(p)) {
                tracePrintf(10, "#Skipping %c comments\n", c);
                sgmlWarning(10);
            }
            // The "<" has already been read, which is why the skipping starts at depth one. The
            // item then begins afresh behind the comment, within the same call.
            sgmlSkipComment(file);
            clearLine(p);
            inTag = false;
            gParse.itemStart = ops.tell(file);
            continue;
        }
        storeChar(p, static_cast<char>(c));
    }
    gParse.itemEnd = ops.tell(file);
    // Null occurs only at the end of the file, as the other ways out of the loop leave at least
    // one character; parseSgml relies on this to finish.
    return p->fLine->fLength > 0 ? p->fLine->fText : nullptr;
}

// ===================================================================== the unit

int sgmlInit()
{
    // Uses are counted: later callers just add one, and each needs its own sgmlExit.
    if (gUses++ > 0)
        return 1;
    if (!JQ_StringInit(0)) {
        --gUses; // nothing was set up, so nothing is counted
        return 0;
    }
    gWork = JQ_NewString(64, "");
    gEntityExpression = makeDelimitedRegExp('&', ';');
    if (!gEntityExpression) {
        tracePrintf(1, "cannot allocate Entity regexp\n");
        traceSetErrorText("cannot allocate Entity regexp");
        raise(308);
    }
    return 1;
}

void sgmlExit()
{
    // A surplus call is ignored; only the last use frees the shared objects.
    if (gUses <= 0 || --gUses > 0)
        return;
    gEntityExpression = freeRegExp(gEntityExpression);
    gWork = JQ_FreeString(gWork);
    JQ_StringExit();
}

RegExp* makeDelimitedRegExp(char open, char close)
{
    // The delimiters come from filter files too: each stands for itself, whatever byte it
    // is. Outside a set the pattern's special bytes are escaped; inside one "]" is itself
    // only first and "-" only last. A pattern ends at an end of line, so a delimiter that is
    // one, or a NUL, has no pattern.
    if (open == 0 || close == 0 || open == '\n' || close == '\n')
        return nullptr;
    auto literal = [](std::string& pattern, char c) {
        if (std::strchr(".[\\*^$", c))
            pattern += '\\';
        pattern += c;
    };
    std::string set{close};
    if (open != close)
        set += open;
    // Puts "]" first and "-" last. Open "]" with close "[" gives "[]", swapped to "][".
    if (set.size() == 2 && (set[1] == ']' || set[0] == '-'))
        std::swap(set[0], set[1]);
    std::string pattern;
    literal(pattern, open);
    // The set is written twice, the second time starred, so the name has at least one character
    // and "&;" does not match. Excluding both delimiters makes "&a&b;" match just "&b;".
    pattern += "\\([^" + set + "][^" + set + "]*\\)";
    literal(pattern, close);
    // Checked first because compileRegExp ends the program on a syntax error, whereas this
    // function can report one as null.
    if (checkRegExp(pattern.c_str()) != 0)
        return nullptr;
    return compileRegExp(pattern.c_str());
}

int parseSgmlFile(JQF_File* file, SgmlParser* parser, void* user)
{
    if (!sgmlStart(parser))
        return 110;
    // The destructor releases the parser even when the parse or a callback throws.
    struct Stop
    {
        SgmlParser* p;
        ~Stop() { sgmlStop(p); }
    } stop{parser};
    parseSgml(file, parser, user);
    return 0;
}

int sgmlStart(SgmlParser* parser)
{
    if (!parser)
        failQuietly(120);
    // 32 stack slots, which matter only with SGML_NESTING.
    return sgmlPrepareParser(parser, 32);
}

int sgmlPrepareParser(SgmlParser* p, int32_t stackSize)
{
    if (!sgmlInit())
        return 0;
    // A non-null line buffer marks a prepared parser, here and in parseSgml.
    if (p->fLine) {
        sgmlExit(); // already prepared: this use is the one it holds
        return 1;
    }
    if (p->fLineSize < 1000)
        p->fLineSize = 1000;
    p->fLine = JQ_NewString(p->fLineSize + 1, "");
    // Passing the parser's own flags keeps them; the call is needed for the order and the
    // comparison that findTag depends on.
    sgmlSortTagsBy(p, p->fFlags);
    sgmlSetEntities(p, p->fEntities);
    p->fTextCount = 0;
    p->fTextBytes = 0;
    for (int32_t i = 0; i < p->fTagCount; ++i) {
        SgmlTag& t = p->fTags[i];
        t.fStartCount = t.fEndCount = 0;
        t.fBytes = 0;
        // The first attribute's expression stands for all of the tag's, since they are compiled
        // together and freed together.
        if (t.fAttrCount > 0 && !t.fAttrs[0].fRegExp)
            sgmlCompileAttributes(&t, p->fFlags & SGML_SINGLE_QUOTES);
    }
    p->fStackSize = stackSize;
    p->fStackDepth = 0;
    p->fStack = static_cast<SgmlTag**>(
        checkAlloc(memAllocArray(static_cast<size_t>(stackSize), sizeof(SgmlTag*)), "parselib", 205));
    p->fLastStart = nullptr;
    // Group 1 is the name and group 2 the value. The leading space is why doTag puts the blank
    // back.
    p->fAttrRegExp = compileRegExp((p->fFlags & SGML_SINGLE_QUOTES)
                                       ? " \\([_a-zA-Z][_a-zA-Z0-9]*\\)=['\"]\\([^'\"]*\\)['\"]"
                                       : " \\([_a-zA-Z][_a-zA-Z0-9]*\\)=[\"]\\([^\"]*\\)[\"]");
    return 1;
}

// Frees what a preparation made; the tag and entity tables stay the caller's.
static void sgmlReleaseParser(SgmlParser* p)
{
    p->fAttrRegExp = freeRegExp(p->fAttrRegExp);
    p->fLine = JQ_FreeString(p->fLine);
    memFree(p->fStack);
    p->fStack = nullptr;
    // freeRegExp returns null, so the fields are cleared and the next preparation compiles them
    // again.
    for (int32_t i = 0; i < p->fTagCount; ++i)
        for (int32_t a = 0; a < p->fTags[i].fAttrCount; ++a)
            p->fTags[i].fAttrs[a].fRegExp = freeRegExp(p->fTags[i].fAttrs[a].fRegExp);
    sgmlExit();
}

int sgmlStop(SgmlParser* p)
{
    if (!p)
        failQuietly(125);
    sgmlReleaseParser(p);
    return 0;
}

int parseSgml(JQF_File* file, SgmlParser* parser, void* user)
{
    if (!file)
        return 0;
    if (!parser || !parser->fLine)
        failQuietly(141);
    if (!(file->fState & JQF_STATE_BUFFERED))
        failQuietly(143);
    // A callback may parse another file: the state of this parse comes back however the
    // nested one ends.
    struct Restore
    {
        ParseState saved;
        ~Restore() { gParse = saved; }
    } restore{gParse};
    // Cleared so that a stop code left by an earlier parse does not end this one before its first
    // item.
    parser->fResult = 0;
    gParse.parser = parser;
    gParse.path = file->fSpec.fPath.fPath ? file->fSpec.fPath.fPath : "";
    gParse.line = 1;
    gParse.newlineSpace = parser->fFlags & SGML_NEWLINE_SPACE;
    // A non-zero code set by a callback takes effect after the current item is finished; at the
    // end of the file the result is 0.
    while (parser->fResult == 0) {
        if (!SgmlGetLine(parser, file))
            break;
        sgmlHandleItem(parser->fLine, parser, user, false);
    }
    return parser->fResult;
}

// Applies to the innermost parse when parses are nested. Zero lets the loop go on.
void sgmlSetResult(int32_t code)
{
    if (gParse.parser)
        gParse.parser->fResult = code;
}

// Handles the string as one item, without cutting it up as a file would be. It overwrites the line
// buffer, so text and values the calling callback received from there no longer hold.
void sgmlParseString(const char* text, void* user)
{
    SgmlParser* p = gParse.parser;
    if (!p || !p->fLine || !text)
        return;
    JQ_StringSetText(p->fLine, text);
    sgmlHandleItem(p->fLine, p, user, true);
}

bool sgmlIsOutsideLine(const char* pointer)
{
    SgmlParser* p = gParse.parser;
    if (!p || !p->fLine)
        return true;
    // The range is half-open: a pointer to the terminating NUL counts as outside.
    return pointer < p->fLine->fText || pointer >= p->fLine->fText + p->fLine->fLength;
}

// Either pointer may be null. During sgmlParseString these remain the positions of the last item
// read from the file.
int sgmlGetItemPos(int32_t* start, int32_t* end)
{
    if (start)
        *start = gParse.itemStart;
    if (end)
        *end = gParse.itemEnd;
    return 1;
}

// The line the reader has reached, so for an item spanning several lines it is the last one, not
// the first.
int sgmlGetLineNumber()
{
    return gParse.line;
}

// Prints nothing without a path, as when no parse is running.
void sgmlWarning(int32_t level)
{
    if (gParse.path && *gParse.path)
        tracePrintf(level, "Warning %s %ld: ParseLib message\n", gParse.path, static_cast<long>(gParse.line));
}

// Replaces all of the parser's flags, not just the case rule, and returns the old ones. The sort
// is in place, so pointers to tags taken earlier may then name other entries.
uint32_t sgmlSortTagsBy(SgmlParser* p, uint32_t flags)
{
    uint32_t old = p->fFlags;
    p->fFlags = flags;
    p->fCompare = (flags & SGML_CASE) ? std::strcmp : strcasecmp;
    if (p->fTags && p->fTagCount > 1) {
        gSortCompare = p->fCompare;
        std::qsort(p->fTags, static_cast<size_t>(p->fTagCount), sizeof(SgmlTag), sortTags);
    }
    p->fFlags |= SGML_SORTED;
    return old;
}

// A null table turns expansion off. The table is sorted in place and stays the caller's.
SgmlEntityTable* sgmlSetEntities(SgmlParser* p, SgmlEntityTable* table)
{
    SgmlEntityTable* old = p->fEntities;
    if (table)
        sgmlSortEntities(table);
    p->fEntities = table;
    return old;
}

// Also resets the use counts, so they start again whenever the table is set on a parser.
int sgmlSortEntities(SgmlEntityTable* table)
{
    sgmlSortEntitiesBy(table, table->fFlags);
    for (int32_t i = 0; i < table->fCount; ++i)
        table->fEntries[i].fUses = 0;
    return 1;
}

uint32_t sgmlSortEntitiesBy(SgmlEntityTable* table, uint32_t flags)
{
    uint32_t old = table->fFlags;
    table->fFlags = flags;
    table->fCompare = (flags & SGML_ENTITIES_CASE) ? std::strcmp : strcasecmp;
    if (table->fEntries && table->fCount > 1) {
        gSortCompare = table->fCompare;
        std::qsort(table->fEntries, static_cast<size_t>(table->fCount), sizeof(SgmlEntity), sortEntities);
    }
    table->fFlags |= SGML_ENTITIES_SORTED;
    return old;
}

bool sgmlFindEntity(SgmlEntityTable* table, const char* name, const char** value)
{
    return sgmlFindEntityFor(table, name, value, nullptr);
}

bool sgmlFindEntityFor(SgmlEntityTable* table, const char* name, const char** value, void* user)
{
    if (!table)
        return false;
    // A table that was never sorted through this unit has no comparison yet and is searched with
    // case, so its entries must already be in that order.
    SgmlCompare cmp = table->fCompare ? table->fCompare : std::strcmp;
    int32_t low = 0, high = table->fCount - 1;
    while (table->fEntries && low <= high) {
        int32_t mid = (low + high) / 2;
        int c = cmp(name, table->fEntries[mid].fName);
        if (c == 0) {
            *value = table->fEntries[mid].fValue;
            ++table->fEntries[mid].fUses;
            return true;
        }
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    if (!table->fFallback)
        return false;
    // Emptied first, so a fallback that writes nothing makes the reference vanish. The buffer is
    // shared: the value must be used before the next missing entity is looked up.
    gFallbackValue[0] = '\0';
    // The size given is 255, which keeps the last byte for the NUL set afterwards.
    table->fFallback(user, name, gFallbackValue, sizeof gFallbackValue - 1);
    gFallbackValue[sizeof gFallbackValue - 1] = '\0';
    *value = gFallbackValue;
    return true;
}

void sgmlExpandEntities(JQ_String* text, SgmlEntityTable* table, void* user)
{
    expand(text, gEntityExpression, table, user);
}

// For references with other delimiters, such as an expression from makeDelimitedRegExp; its first
// group must enclose the name. A fallback gets a null user here.
void sgmlExpandEntitiesWith(JQ_String* text, RegExp* expression, SgmlEntityTable* table)
{
    expand(text, expression, table, nullptr);
}

bool sgmlCompileAttributes(SgmlTag* tag, bool singleQuotes)
{
    for (int32_t i = 0; i < tag->fAttrCount; ++i) {
        char pattern[1024];
        // The leading space keeps "src" from matching inside "xsrc". Letters match exactly as
        // declared, with no folding of case.
        std::snprintf(pattern, sizeof pattern,
                      singleQuotes ? " %s=['\"]\\([^'\"]*\\)['\"]" : " %s=[\"]\\([^\"]*\\)[\"]",
                      tag->fAttrs[i].fName);
        tag->fAttrs[i].fRegExp = compileRegExp(pattern);
        if (!tag->fAttrs[i].fRegExp)
            return false;
    }
    return true;
}

// Counts brackets, starting from the "<" the caller has read. For the rest of "<!-- <b> x -->" the
// depth goes 1, 2, 1, 0, so a tag inside the comment does not end it. The end of the file ends the
// skipping too.
void sgmlSkipComment(JQF_File* file)
{
    int32_t depth = 1;
    while (depth > 0) {
        int c = file->fOps->getChar(file);
        if (c < 0)
            return;
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
    }
}
