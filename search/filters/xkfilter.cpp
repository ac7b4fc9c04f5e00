/*
 * Compiles the text source of a character filter into lookup tables and runs text through them.
 * Compilation reads line by line, with a mode that decides whether a line declares lead bytes,
 * maps codes or adds an entity; the entity table is attached after the last line. The filter
 * record is laid out at the first mapping line, so lead bytes must be declared before it.
 * Filtering works on a copy of the input and replaces entities either before the byte tables are
 * applied or during that pass. Both entry points bracket their work with the module's use count.
 */
#include "search/filters/xkfilter.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfile.h"
#include "base/strings/strlib.h"
#include "base/text/parselib.h"
#include "base/text/regexp.h"
#include "framework/application/fappmain.h"
#include "search/filters/xkfilter_internal.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// All codes are negative, while parsed values run from 0 to 65535, so one integer can carry
// either; 0 is left to mean "not a keyword".
enum : int32_t {
    KW_UNUSED = -1,
    KW_UNCHANGED = -2,
    KW_ERROR = -3,
    KW_COMMON = -4,
    KW_ISO = -5,
    KW_MAC = -6,
    KW_PC = -7,
    KW_TABLE = -8,
    KW_PREFIXLIST = -9,
    KW_END = -10,
    KW_PREFIX = -11,
    KW_ADDPREFIX = -12,
    KW_CONSTANT = -13,
    KW_ASSOCTABLE = -14,
    KW_TYPE = -15,
    KW_DELIM = -16,
    KW_SYNCH = -17,
    KW_BEFORE = -18,
    KW_CASE = -19
};

struct Keyword
{
    const char* name;
    int32_t code;
};

const Keyword kKeywords[] = {
    {"UNUSED", KW_UNUSED},
    {"UNCHANGED", KW_UNCHANGED},
    {"ERROR", KW_ERROR},
    {"COMMON", KW_COMMON},
    {"ISO", KW_ISO},
    {"MAC", KW_MAC},
    {"PC", KW_PC},
    {"TABLE", KW_TABLE},
    {"PREFIXLIST", KW_PREFIXLIST},
    {"END", KW_END},
    {"PREFIX", KW_PREFIX},
    {"ADDPREFIX", KW_ADDPREFIX},
    {"CONSTANT", KW_CONSTANT},
    {"ASSOCTABLE", KW_ASSOCTABLE},
    {"TYPE", KW_TYPE},
    {"DELIM", KW_DELIM},
    {"SYNCH", KW_SYNCH},
    {"BEFORE", KW_BEFORE},
    {"CASE", KW_CASE},
};

// Nested uses of the module; the SGML part is started by the first and ended by the last.
int32_t gUses = 0;

int32_t keywordCode(const char* token)
{
    if (!token)
        return 0;
    for (const Keyword& k : kKeywords)
        if (strcasecmp(token, k.name) == 0)
            return k.code;
    return 0;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The compiler's state for one source.
struct Compiler
{
    std::string path;
    int32_t line = 0;
    // Null until the first mapping line; a source without one yields no filter.
    CharFilter* filter = nullptr;
    int16_t** tables = nullptr; // lead byte -> table, for the declared lead bytes
    uint8_t leadFlags[256] = {};
    // 256 and -1 form an empty range, which the first declared byte replaces on both sides.
    int32_t lowLead = 256;
    int32_t highLead = -1;
    // Lead byte applied to sources of one byte; 0 selects the single-byte table.
    int32_t currentPrefix = 0;
    bool failed = false; // the record could not be allocated
    // Association table under construction.
    bool hasTable = false;
    std::vector<std::pair<std::string, std::string>> entries;
    bool caseInsensitive = false;
    bool before = false;
    char openDelim = '&';
    char closeDelim = ';';

    void report(const char* message)
    {
        tracePrintf(0, "%s", message);
        tracePrintf(0, "File %s; Line %d\n", path.c_str(), line);
    }
};

// Joins the parts of a token in base 256 and keeps 16 bits. 0x8140, \x81\x40 and the quoted pair
// of those bytes all give 0x8140; the quoted text ab gives 0x6162. A missing token is reported and
// counts as 0.
int32_t parseFilterValue(Compiler& c, const char* token)
{
    if (!token) {
        c.report("#EXK_CompileFilter error : value expected\n");
        return 0;
    }
    bool quoted = *token == '\'' || *token == '"';
    const char* p = token + (quoted ? 1 : 0);
    uint32_t value = 0;
    for (;;) {
        if (*p == 0 || *p == '\'' || *p == '"')
            break;
        uint32_t number = 0;
        const char* before = p;
        if ((p[0] == '0' || p[0] == '\\') && (p[1] == 'x' || p[1] == 'X')) {
            p += 2;
            for (int d; (d = hexDigit(*p)) >= 0; ++p)
                number = ((number << 4) | static_cast<uint32_t>(d)) & 0xFFFF;
        } else if (quoted) {
            number = static_cast<unsigned char>(*p++);
        } else {
            for (; *p >= '0' && *p <= '9'; ++p)
                number = (number * 10 + static_cast<uint32_t>(*p - '0')) & 0xFFFF;
        }
        // Nothing was consumed, so the character is neither digit nor escape; without this exit
        // the loop would not end. The value read so far stands: 6a gives 6.
        if (p == before)
            break;
        value = (value * 256 + number) & 0xFFFF;
    }
    return static_cast<int32_t>(value);
}

int32_t keywordOrValue(Compiler& c, const char* token)
{
    int32_t code = keywordCode(token);
    return code ? code : parseFilterValue(c, token);
}

// Removes the outer double quotes and resolves escapes in place. An opening quote without its
// partner is reported but still removed. A backslash before any other character yields that
// character, and one at the very end is kept.
void unquoteFilterText(Compiler& c, std::string& text)
{
    if (!text.empty() && text[0] == '"') {
        text.erase(0, 1);
        if (!text.empty() && text.back() == '"')
            text.pop_back();
        else
            c.report("#Unmatched Quotes\n");
    }
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        char e = text[++i];
        if (e == 'n')
            out += '\n';
        else if (e == 'r')
            out += '\r';
        else if (e == 't')
            out += '\t';
        else if (e == 'x' && i + 2 < text.size()) {
            // Each digit is read as its upper-case form minus 48, or minus 55 above "@".
            auto digit = [](char d) {
                int u = (d >= 'a' && d <= 'z') ? d - 32 : static_cast<unsigned char>(d);
                return u > 64 ? u - 55 : u - 48;
            };
            // For \x3B the digits are 3 and 11, giving 59, a semicolon. Tokens are split at blanks
            // even inside quotes, so \x20 is the way to write a blank in a name or value.
            out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 2;
        } else {
            out += e;
        }
    }
    text = out;
}

void addPrefixByte(Compiler& c, int32_t value)
{
    if (value < 0 || value > 255) {
        char message[64];
        std::snprintf(message, sizeof message, "#ADDPREFIX invalid : %d\n", value);
        c.report(message);
        return;
    }
    // The flag is 0 or 1 even if the byte is declared twice, because createRecord adds the flags
    // up to count tables.
    c.leadFlags[value] = 1;
    if (value < c.lowLead)
        c.lowLead = value;
    if (value > c.highLead)
        c.highLead = value;
}

// Names and values are malloc copies from copyText, which is why the const can be cast away and
// std::free used. Only the first fCount slots are in use.
void freeEntities(SgmlEntityTable* table)
{
    if (!table)
        return;
    for (int32_t i = 0; i < table->fCount; ++i) {
        std::free(const_cast<char*>(table->fEntries[i].fName));
        std::free(const_cast<char*>(table->fEntries[i].fValue));
    }
    std::free(table->fEntries);
    std::free(table);
}

// The association table and its pattern are the filter's own: freed with its last release.
void cleanupEntities(CharFilter* filter)
{
    freeEntities(filter->entities);
    filter->entities = nullptr;
    if (filter->entityPattern)
        freeRegExp(filter->entityPattern);
    filter->entityPattern = nullptr;
}

// Fixes the layout from the lead bytes declared so far; a lead byte added later gets no table.
// Returns false, with c.filter still null, when there is no memory.
bool createRecord(Compiler& c)
{
    int32_t first, last, tableCount = 0;
    // No lead bytes: first 1 and last 0 give zero pointers, and the range test in EXK_FilterText
    // sends all bytes to the single-byte table.
    if (c.highLead < c.lowLead) {
        last = 0;
        first = 1;
    } else {
        first = c.lowLead;
        last = c.highLead;
        for (int32_t b = first; b <= last; ++b)
            tableCount += c.leadFlags[b];
    }
    // Leads 0x81 and 0x83 take three pointers but only two tables; the pointer for 0x82 stays
    // null. Entries that no mapping line sets keep the 0 of the zero-filled block.
    int32_t pointers = last - first + 1;
    size_t size = sizeof(CharFilter) + static_cast<size_t>(pointers) * sizeof(int16_t*) +
                  static_cast<size_t>(tableCount) * 256 * sizeof(int16_t);
    auto* filter = static_cast<CharFilter*>(memAlloc(size)); // zero-filled
    if (!filter)
        return false;
    filter->version = 0;
    filter->refCount = 1;
    filter->tableCount = static_cast<int16_t>(tableCount);
    filter->firstLead = static_cast<int16_t>(first);
    filter->lastLead = static_cast<int16_t>(last);
    filter->warn = filterWarning;
    filter->openDelim = '&';
    filter->closeDelim = ';';
    filter->leadTables = reinterpret_cast<int16_t**>(filter + 1);
    auto* table = reinterpret_cast<int16_t*>(filter->leadTables + pointers);
    for (int32_t b = first; b <= last; ++b)
        if (c.leadFlags[b]) {
            filter->leadTables[b - first] = table;
            table += 256;
        }
    c.filter = filter;
    return true;
}

const int32_t* conversionTable(int32_t from, int32_t to)
{
    if (from == KW_ISO && to == KW_MAC)
        return kIsoToMac;
    if (from == KW_ISO && to == KW_PC)
        return kIsoToPc;
    if (from == KW_MAC && to == KW_ISO)
        return kMacToIso;
    if (from == KW_MAC && to == KW_PC)
        return kMacToPc;
    if (from == KW_PC && to == KW_MAC)
        return kPcToMac;
    if (from == KW_PC && to == KW_ISO)
        return kPcToIso;
    return nullptr; // the identity
}

// The tables cover only 128 to 255, hence the offset; lower codes are the same in all three sets.
int32_t convert(int32_t from, int32_t to, int32_t c)
{
    const int32_t* table = conversionTable(from, to);
    return c < 128 || !table ? c : table[c - 128];
}

bool isCharSet(int32_t code)
{
    return code == KW_ISO || code == KW_MAC || code == KW_PC;
}

void codePageLine(Compiler& c, int32_t from, int32_t to, int32_t prefix)
{
    if (!isCharSet(from) || !isCharSet(to)) {
        c.report("#COMMON : bad values\n");
        return;
    }
    // The test for a common character is made on the ISO form of the byte, whatever the source
    // set. Bytes outside the common set keep the entry they had.
    for (int32_t b = 128; b <= 254; ++b) {
        int32_t iso = convert(from, KW_ISO, b);
        if (iso >= 129 && iso <= 255 && kCommonSet[iso - 128])
            c.filter->singleTable[b] = static_cast<int16_t>(convert(from, to, b) + prefix);
    }
}

// Reads the prefix that follows ADDPREFIX; false when it is out of range.
bool readPrefix(Compiler& c, const char* token, int32_t* prefix)
{
    int32_t p = keywordOrValue(c, token);
    if (p < 1 || p > 255) {
        char message[48];
        std::snprintf(message, sizeof message, "#Bad prefix %d\n", p);
        c.report(message);
        return false;
    }
    *prefix = p * 256;
    return true;
}

// A line reads source, count, replacement, then options. With COMMON as source the second and
// third words are the character sets to convert between. A rejected line is reported and changes
// no entry.
void mappingLine(Compiler& c, const std::vector<std::string>& tokens)
{
    // Missing words become null, which keywordOrValue reports and reads as 0.
    auto token = [&](size_t i) { return i < tokens.size() ? tokens[i].c_str() : nullptr; };
    int32_t source = keywordOrValue(c, token(0));
    int32_t count = keywordOrValue(c, token(1));
    int32_t replacement = keywordOrValue(c, token(2));
    // The record is made here, not at the start, because its size depends on the lead bytes
    // declared by earlier lines.
    if (!c.filter && !createRecord(c)) {
        c.failed = true;
        return;
    }
    int32_t prefix = 0;
    bool constant = false;
    size_t next = 3;
    // ADDPREFIX in the place of the replacement means "unchanged, with this high byte".
    if (replacement == KW_ADDPREFIX) {
        replacement = KW_UNCHANGED;
        if (!readPrefix(c, token(next++), &prefix))
            prefix = 0;
    }
    while (next < tokens.size()) {
        int32_t code = keywordCode(token(next++));
        if (code == KW_CONSTANT)
            constant = true;
        else if (code == KW_ADDPREFIX && !readPrefix(c, token(next++), &prefix))
            prefix = 0;
    }
    if (source == KW_COMMON) {
        codePageLine(c, count, replacement, prefix);
        return;
    }
    if (source < 0 || count < 1) {
        c.report("Error in CompileFilter\n");
        return;
    }
    // A two-byte source names its own lead and overrides PREFIX: 0x8140 gives lead 0x81 and index
    // 0x40. A source of 0x40 under PREFIX 0x81 reaches the same entry.
    int32_t lead = source > 255 ? source >> 8 : c.currentPrefix;
    int32_t index = source > 255 ? source & 255 : source;
    // These two are marks, not characters: counting up from them or adding a prefix would turn
    // them into ordinary codes.
    if (replacement == KW_ERROR || replacement == KW_UNUSED) {
        constant = true;
        prefix = 0;
    } else if (replacement < 0 && replacement != KW_UNCHANGED) {
        c.report("#invalid replacer in CompileFilter\n");
        return;
    }
    // A range has to stay inside one table of 256 entries; it does not run on into the next lead
    // byte.
    if (index + count > 256) {
        c.report("#invalid range in CompileFilter\n");
        return;
    }
    int16_t* table = c.filter->singleTable;
    if (lead != 0) {
        CharFilter* f = c.filter;
        table = lead >= f->firstLead && lead <= f->lastLead ? f->leadTables[lead - f->firstLead] : nullptr;
        if (!table) {
            c.report("#invalid prefix in CompileFilter\n");
            return;
        }
    }
    // Source 0x41, count 3, replacement 0x61 stores 0x61, 0x62, 0x63; with CONSTANT it stores 0x61
    // three times. UNCHANGED uses the low byte only, so source 0x8140 gives 0x40 unless ADDPREFIX
    // 0x81 restores the lead.
    for (int32_t k = 0; k < count; ++k) {
        int32_t value = constant                      ? replacement + prefix
                        : replacement == KW_UNCHANGED ? index + k + prefix
                                                      : replacement + k + prefix;
        table[index + k] = static_cast<int16_t>(static_cast<uint16_t>(value));
    }
}

// Reads pairs of key=value. All settings and entries are reset first, so a later declaration
// replaces an earlier one, and an invalid one leaves no table at all.
void assocTableLine(Compiler& c, const char* rest)
{
    c.hasTable = false;
    c.entries.clear();
    c.caseInsensitive = false;
    c.before = false;
    c.openDelim = '&';
    c.closeDelim = ';';
    const char* p = rest;
    while (p && *p) {
        const char* eq = std::strchr(p, '=');
        const char* end = p + std::strcspn(p, " \t");
        // The equals sign must lie inside this pair and have something after it; strchr alone
        // could find the one of a later pair.
        if (!eq || eq >= end || eq + 1 == end) {
            c.report("#Invalid ASSOCTABLE declaration\n");
            return;
        }
        std::string key(p, eq);
        std::string value(eq + 1, end);
        unquoteFilterText(c, value);
        int32_t code = keywordCode(key.c_str());
        if (code == KW_CASE) {
            // CASE=N turns case sensitivity off; any other value leaves it on.
            c.caseInsensitive = !value.empty() && (value[0] == 'N' || value[0] == 'n');
        } else if (code == KW_DELIM) {
            // One character changes the opening delimiter only, and the closing one stays a
            // semicolon.
            if (value.size() >= 1)
                c.openDelim = value[0];
            if (value.size() >= 2)
                c.closeDelim = value[1];
        } else if (code == KW_TYPE) {
            c.before = strcasecmp(value.c_str(), "BEFORE") == 0;
        } else {
            c.report("#Invalid ASSOCTABLE declaration\n");
            return;
        }
        p = *end ? end + 1 : end;
    }
    c.hasTable = true;
}

void assocEntryLine(Compiler& c, const std::vector<std::string>& tokens)
{
    if (tokens.size() < 2) {
        c.report("#Invalid ASSOC declaration\n");
        return;
    }
    if (!c.hasTable)
        return;
    std::string name = tokens[0], value = tokens[1];
    unquoteFilterText(c, name);
    unquoteFilterText(c, value);
    c.entries.emplace_back(name, value);
}

char* copyText(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The filter being applied, for the fallback of its entity substitution.
CharFilter* gFilterInUse = nullptr;

// A name that the table lacks stays as written and is reported, where the parser's own
// substitution would raise an error out of the engine.
void keepUnknownEntity(void*, const char* name, char* buffer, int32_t size)
{
    CharFilter* f = gFilterInUse;
    if (!f)
        return;
    std::snprintf(buffer, static_cast<size_t>(size), "%c%s%c", static_cast<char>(f->openDelim), name,
                  static_cast<char>(f->closeDelim));
    if (f->warn)
        f->warn(name, static_cast<int32_t>(std::strlen(name)), f->openDelim);
}

// Builds the entity table and gives it to the filter, which then owns it together with the
// pattern. Without a filter, a valid declaration or any entry it does nothing.
void attachTable(Compiler& c)
{
    if (!c.filter || !c.hasTable || c.entries.empty())
        return;
    RegExp* pattern = nullptr;
    // Only TYPE=BEFORE gets a pattern, and its presence is what later makes EXK_FilterText expand
    // entities ahead of the byte tables.
    if (c.before) {
        pattern = makeDelimitedRegExp(c.openDelim, c.closeDelim);
        // A delimiter that ends a line or a text cannot be matched: no table, as for any
        // declaration the table cannot take.
        if (!pattern) {
            c.report("#Invalid ASSOCTABLE declaration\n");
            return;
        }
    }
    auto* table = static_cast<SgmlEntityTable*>(std::calloc(1, sizeof(SgmlEntityTable)));
    auto* entries = static_cast<SgmlEntity*>(std::calloc(c.entries.size(), sizeof(SgmlEntity)));
    if (!table || !entries) {
        std::free(table);
        std::free(entries);
        if (pattern)
            freeRegExp(pattern);
        c.report("#Alloc Failed for REPLACDESC\n");
        return;
    }
    table->fEntries = entries;
    for (const auto& [name, value] : c.entries) {
        SgmlEntity& e = entries[table->fCount];
        e.fName = copyText(name);
        e.fValue = copyText(value);
        if (!e.fName || !e.fValue) {
            std::free(const_cast<char*>(e.fName));
            std::free(const_cast<char*>(e.fValue));
            c.report("#Alloc Failed for REPLACER\n");
            // fCount has not moved, so the next entry reuses this slot and the array stays without
            // gaps.
            continue;
        }
        ++table->fCount;
    }
    // Sorting waits until all entries are in and fCount is final.
    sgmlSortEntitiesBy(table, c.caseInsensitive ? 0u : static_cast<uint32_t>(SGML_ENTITIES_CASE));
    c.filter->entities = table;
    // Through unsigned char, so that a delimiter above 127 is stored as a positive value.
    c.filter->openDelim = static_cast<unsigned char>(c.openDelim);
    c.filter->closeDelim = static_cast<unsigned char>(c.closeDelim);
    if (pattern) {
        c.filter->entityPattern = pattern;
        table->fFallback = keepUnknownEntity;
    }
    // Set only when there is something besides the filter's own block to free.
    c.filter->cleanup = cleanupEntities;
}

std::vector<std::string> splitTokens(const char* line)
{
    std::vector<std::string> tokens;
    const char* p = line;
    while (*p) {
        p += std::strspn(p, " \t");
        size_t n = std::strcspn(p, " \t");
        // Zero only after trailing blanks, which must not produce an empty token.
        if (n)
            tokens.emplace_back(p, n);
        p += n;
    }
    return tokens;
}

} // namespace

// Each call that returns true needs one filterModuleLeave; a failed start takes its count back and
// needs none.
bool filterModuleEnter()
{
    if (gUses++ > 0)
        return true;
    if (!sgmlInit()) {
        --gUses;
        return false;
    }
    return true;
}

void filterModuleLeave()
{
    if (gUses > 0 && --gUses == 0)
        sgmlExit();
}

// Default warning handler. The length limits how much of the text is printed, so the text may run
// on beyond it; a negative length prints none.
void filterWarning(const char* text, int32_t length, int32_t code)
{
    tracePrintf(0, "#EXK_FILTER Warning : invalid char 0x%.04X in %.*s\n", static_cast<unsigned>(code),
                static_cast<int>(length < 0 ? 0 : length), text ? text : "");
}

// Returns a filter with one reference, or null when the file cannot be opened, memory runs out or
// there is no mapping line. Bad lines are reported and skipped, so a source with errors still
// yields a filter.
CharFilter* CompileFilter(const JQF_FileSpec* spec)
{
    if (!spec || !filterModuleEnter())
        return nullptr;
    // The path may be longer than the messages' room: it is cut there.
    char pathText[260] = "";
    std::snprintf(pathText, sizeof pathText, "%s", spec->fPath.fPath ? spec->fPath.fPath : "");
    JQF_File* file = JQF_Open(spec, "rb");
    if (!file) {
        tracePrintf(0, "CompileFilter : cannot open %s\n", pathText);
        filterModuleLeave();
        return nullptr;
    }
    Compiler c;
    c.path = pathText;
    enum { NORMAL, PREFIXES, ASSOCIATION } mode = NORMAL;
    char buffer[256];
    while (!c.failed && file->fOps->getLine(buffer, sizeof buffer, file)) {
        pollIdle();
        ++c.line;
        buffer[std::strcspn(buffer, "\r\n")] = 0;
        if (!buffer[0] || buffer[0] == '#' || buffer[0] == ';')
            continue;
        std::vector<std::string> tokens = splitTokens(buffer);
        if (tokens.empty())
            continue;
        // Looked up in every mode and in any letter case, so an entity or mapping line cannot
        // begin with one of the words handled below; they act as statements even inside an
        // association table.
        int32_t first = keywordCode(tokens[0].c_str());
        switch (first) {
        case KW_TABLE:
            continue;
        case KW_PREFIXLIST:
            // Lead bytes may follow on this line and on further lines, until END or an ASSOCTABLE
            // line changes the mode.
            mode = PREFIXES;
            for (size_t i = 1; i < tokens.size(); ++i)
                addPrefixByte(c, parseFilterValue(c, tokens[i].c_str()));
            continue;
        case KW_END:
            mode = NORMAL;
            continue;
        case KW_PREFIX:
            // Stays in force until the next PREFIX line; END does not reset it.
            c.currentPrefix = keywordOrValue(c, tokens.size() > 1 ? tokens[1].c_str() : nullptr);
            continue;
        case KW_ASSOCTABLE: {
            mode = ASSOCIATION;
            // The declaration is taken from the raw line, as assocTableLine splits it into pairs
            // itself.
            const char* rest = std::strstr(buffer, tokens[0].c_str()) + tokens[0].size();
            assocTableLine(c, *rest ? rest + 1 : rest);
            continue;
        }
        default:
            break;
        }
        if (mode == PREFIXES) {
            for (const std::string& t : tokens)
                addPrefixByte(c, parseFilterValue(c, t.c_str()));
        } else if (mode == ASSOCIATION) {
            assocEntryLine(c, tokens);
        } else {
            mappingLine(c, tokens);
        }
    }
    JQF_ReleaseFile(file);
    if (c.failed) {
        memFree(c.filter);
        c.filter = nullptr;
    }
    // Done after the last line because entries and mapping lines may come in either order, and the
    // table needs an existing filter.
    attachTable(c);
    filterModuleLeave();
    return c.filter;
}

// Returns the length of the new text in out, or 0 when out is null or the module cannot start. A
// length of 0 or less means that the text ends at its NUL.
int32_t EXK_FilterText(JQ_String* out, const char* text, int32_t length, CharFilter* filter)
{
    if (!out || !filterModuleEnter())
        return 0;
    if (!text)
        text = "";
    // The input is read from a copy: it may lie inside `out`, and entity substitution
    // rewrites it.
    std::string input = length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string(text);
    // Even with a length given, the text ends at its first NUL.
    input = input.substr(0, std::strlen(input.c_str()));
    if (!filter) {
        JQ_StringSetBytesN(out, input.data(), static_cast<uint32_t>(input.size()));
        filterModuleLeave();
        return static_cast<int32_t>(out->fLength);
    }
    // Without a pattern, entities are replaced in the loop below and their values go out as they
    // are. With one, they are expanded first and the values pass through the byte tables like
    // other text.
    bool inline_ = filter->entities && !filter->entityPattern;
    if (filter->entities && filter->entityPattern) {
        JQ_String work{};
        if (JQ_InitString(&work, static_cast<uint32_t>(input.size()), input.c_str())) {
            gFilterInUse = filter;
            sgmlExpandEntitiesWith(&work, filter->entityPattern, filter->entities);
            gFilterInUse = nullptr;
            input.assign(work.fText, work.fLength);
        }
        JQ_FreeString(&work);
    }
    std::string output;
    output.reserve(input.size() + 1);
    const char* start = input.c_str();
    size_t n = input.size();
    auto warn = [&](const char* from, size_t len, int32_t code) {
        if (filter->warn)
            filter->warn(from, static_cast<int32_t>(len), code);
    };
    // An entry with a high byte gives two bytes, 0x8140 becoming 0x81 0x40, even for a single
    // input byte; filterBufferInPlace drops that case. An error entry writes nothing and warns
    // with the text from the start through the offending character.
    auto put = [&](int16_t entry, size_t consumedEnd, int32_t code) {
        if (entry == FILTER_UNUSED)
            return;
        if (entry == FILTER_ERROR) {
            warn(start, consumedEnd, code);
            return;
        }
        auto e = static_cast<uint16_t>(entry);
        if (e >> 8)
            output += static_cast<char>(e >> 8);
        output += static_cast<char>(e & 0xFF);
    };
    for (size_t i = 0; i < n;) {
        auto c = static_cast<unsigned char>(input[i]);
        if (inline_ && c == static_cast<unsigned char>(filter->openDelim)) {
            size_t nameStart = ++i;
            // Without a closing delimiter the name runs to the end of the text.
            while (i < n &&
                   static_cast<unsigned char>(input[i]) != static_cast<unsigned char>(filter->closeDelim))
                ++i;
            std::string name = input.substr(nameStart, i - nameStart);
            if (i < n)
                ++i; // the closing delimiter
            const char* value = nullptr;
            // Names longer than the original's 255-byte buffer are never in a table.
            if (name.size() <= 255 && sgmlFindEntity(filter->entities, name.c_str(), &value) && value)
                output += value;
            else
                warn(name.c_str(), name.size(), filter->openDelim);
            continue;
        }
        if (c < filter->firstLead || c > filter->lastLead) {
            ++i;
            put(filter->singleTable[c], i, c);
            continue;
        }
        const int16_t* second = filter->leadTables[c - filter->firstLead];
        if (!second) {
            // Only the lead byte is consumed; the byte after it is then handled on its own.
            ++i;
            warn(start, i, c);
            continue;
        }
        if (i + 1 >= n) { // a lead byte that ends the text yields nothing
            ++i;
            continue;
        }
        auto trail = static_cast<unsigned char>(input[i + 1]);
        i += 2;
        put(second[trail], i, c * 256 + trail);
    }
    JQ_StringSetBytesN(out, output.data(), static_cast<uint32_t>(output.size()));
    filterModuleLeave();
    return static_cast<int32_t>(out->fLength);
}
