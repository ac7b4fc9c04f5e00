#include "panes/home/mlParse.h"

#include <cstring>
#include <string>

#include "base/containers/cdict.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"
#include "base/text/bregexp.h"

namespace {

const char* const kMlParseUnit = "mlParse";

constexpr uint32_t kLineSize = 1000;
// The longest text an entity missing from the table turns into.
constexpr int32_t kMaxEntityText = 255;

bool isNameStart(char c)
{
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isNameByte(char c)
{
    return isNameStart(c) || c == ' ' || (c >= '0' && c <= '9');
}

// One "name = value" of a start tag from `text` on: the first name of letters, digits,
// underscores and blanks, begun by a letter or an underscore (a blank before "=" belongs
// to the name), that blanks or tabs and "=" follow; quotes round the value, and a value
// that stops at the first quote or tab. The answer is where the attribute ends, null when
// none follows. One pass: a name that no "=" follows is passed over whole, where a
// backtracking matcher tried it again from each of its letters and, on a long one, gave
// up at its bound and lost the attributes after it.
const char* nextAttribute(const char* text, std::string* name, std::string* value)
{
    for (const char* at = text; *at; ++at) {
        if (!isNameStart(*at))
            continue;
        const char* end = at + 1;
        while (isNameByte(*end))
            ++end;
        const char* p = end;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p != '=') {
            at = end - 1; // no shorter name ends before a "=" either
            continue;
        }
        name->assign(at, end);
        for (++p; *p == ' ' || *p == '\t';)
            ++p;
        while (*p == '\'' || *p == '"')
            ++p;
        const char* valueEnd = p;
        while (*valueEnd && *valueEnd != '\'' && *valueEnd != '"' && *valueEnd != '\t')
            ++valueEnd;
        value->assign(p, valueEnd);
        while (*valueEnd == '\'' || *valueEnd == '"')
            ++valueEnd;
        return valueEnd;
    }
    return nullptr;
}

char* copyText(const AString& text)
{
    char* copy = static_cast<char*>(checkAlloc(memAlloc(text.length() + 1), kMlParseUnit, __LINE__));
    std::memcpy(copy, text.text(), text.length() + 1);
    return copy;
}

} // namespace

// ---- AMlParser ------------------------------------------------------------------------

AMlParser::AMlParser(uint32_t flags) : fParser{}, fEntities{}, fAttributes(nullptr)
{
    fParser.fTags = nullptr;
    fParser.fTagCount = 0;
    fParser.fTextProc = onText;
    fParser.fLineSize = kLineSize;
    fParser.fEntities = &fEntities;
    fParser.fTagProc = onTag;
    fParser.fUnknownTagProc = nullptr;
    fEntities.fEntries = nullptr;
    fEntities.fCount = 0;
    fEntities.fFlags = 0;
    fEntities.fFallback = onMissingEntity;
    setFlags(flags);
}

AMlParser::~AMlParser()
{
    clearAttributes();
}

void AMlParser::setFlags(uint32_t flags)
{
    sgmlSortTagsBy(&fParser, flags | SGML_QUIET);
}

void AMlParser::setEntities(SgmlEntity* entries, int32_t count)
{
    fEntities.fEntries = entries;
    fEntities.fCount = entries ? count : 0;
    sgmlSortEntities(&fEntities);
    for (int32_t i = 0; i < fEntities.fCount; ++i)
        entries[i].fUses = 0;
}

int32_t AMlParser::parse(AFile* file)
{
    if (!file || !file->file())
        return 0;
    return parseSgmlFile(file->file(), &fParser, this);
}

bool AMlParser::tagIs(const char* name, const char* expected) const
{
    if (!name || !expected)
        return false;
    return (fParser.fFlags & SGML_CASE) ? std::strcmp(name, expected) == 0 : strcmpi(name, expected) == 0;
}

void AMlParser::clearAttributes()
{
    if (!fAttributes)
        return;
    fAttributes->freeValues();
    delete fAttributes;
    fAttributes = nullptr;
}

void AMlParser::parseAttributes(const char* attributes)
{
    clearAttributes();
    if (!attributes)
        return;
    fAttributes =
        checkAlloc(new ASortedDict(nullptr, (fParser.fFlags & SGML_CASE) ? 1 : 0), kMlParseUnit, __LINE__);
    std::string name;
    std::string value;
    for (const char* at = attributes; (at = nextAttribute(at, &name, &value)) != nullptr;)
        if (!fAttributes->findEntry(name.c_str()))
            fAttributes->set(name.c_str(), copyText(AString(value.c_str())));
}

AString AMlParser::getAttribute(const char* name, const char* defaultText) const
{
    if (fAttributes && name)
        if (const char* value = static_cast<const char*>(fAttributes->get(name)))
            return AString(value);
    return AString(defaultText);
}

void AMlParser::onText(void* user, const char* text)
{
    static_cast<AMlParser*>(user)->handleText(text ? text : "");
}

void AMlParser::onTag(void* user, int isStart, const char* name, const char* attributes)
{
    auto* self = static_cast<AMlParser*>(user);
    if (isStart)
        self->parseAttributes(attributes);
    self->handleTag(name ? name : "", static_cast<int16_t>(isStart != 0), attributes);
}

void AMlParser::onMissingEntity(void* user, const char* name, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    if (!user)
        return;
    const AString text = static_cast<AMlParser*>(user)->resolveEntity(name ? name : "");
    int32_t n = static_cast<int32_t>(text.length());
    if (n > kMaxEntityText)
        n = kMaxEntityText;
    if (n > size - 1)
        n = size - 1;
    std::memcpy(buffer, text.text(), static_cast<size_t>(n));
    buffer[n] = '\0';
}

void makeDicoEntities(SgmlEntity* entries)
{
    static const char* const kEntities[kDicoEntityCount][2] = {
        {"sup", ">"}, {"inf", "<"},  {"ampersand", "&"}, {"semicolon", ";"}, {"nl", "\n"},
        {"cr", "\r"}, {"tab", "\t"}, {"bs", "\b"},       {"nbsp", "\xA0"}};
    for (int32_t i = 0; i < kDicoEntityCount; ++i)
        entries[i] = SgmlEntity{kEntities[i][0], kEntities[i][1], 0};
}

// ---- ADicoMlParser --------------------------------------------------------------------

ADicoMlParser::ADicoMlParser(uint32_t flags)
    : AMlParser(flags), fResult(""), fEscape(nullptr), fGramDepth(0), fTitle(""), fInTitle(0)
{
    fEscape = checkAlloc(new ARegExp("\\([/#{}]\\)"), kMlParseUnit, __LINE__);
}

ADicoMlParser::~ADicoMlParser()
{
    delete fEscape;
}

AString ADicoMlParser::escape(const char* text) const
{
    return fEscape->replaceAllFormatted(text, "\\$1");
}

void ADicoMlParser::handleText(const char* text)
{
    const AString escaped = escape(text);
    if (fInTitle) {
        fTitle.append(escaped.text());
        return;
    }
    fResult.append(fGramDepth != 0 ? "/C" : "/A");
    fResult.append(escaped.text());
}

// Labels and ids are escaped like text: a "/" in one would otherwise start a style
// switch and restyle the rest of the entry.
void ADicoMlParser::appendLabel(const char* name)
{
    const AString label = getAttribute(name, "");
    if (label.length() > 0) {
        fResult.append("\n/B");
        fResult.append(escape(label.text()).text());
        fResult.append(":/A");
    }
    fResult.append("\n");
}

void ADicoMlParser::appendId()
{
    fResult.append(escape(getAttribute("ID", "").text()).text());
    fResult.append(" - ");
}

void ADicoMlParser::handleTag(const char* name, int16_t isStart, const char*)
{
    if (tagIs(name, "TITRE")) {
        if (isStart)
            fTitle = "";
        fInTitle = isStart ? 1 : 0;
    } else if (tagIs(name, "GRAM")) {
        fGramDepth += isStart ? 1 : -1;
        fResult.append("\n");
    } else if (tagIs(name, "LOKKUP")) {
        fResult.append("\n");
    } else if (tagIs(name, "RENVOI")) {
        fResult.append(isStart ? "\n/BSyn. /A" : "\n");
    } else if (tagIs(name, "DL") || tagIs(name, "EL")) {
        if (isStart)
            appendLabel("LABEL");
        else
            fResult.append("\n");
    } else if (tagIs(name, "DT") || tagIs(name, "ET")) {
        if (isStart)
            appendId();
        else
            fResult.append("\n");
    }
}
