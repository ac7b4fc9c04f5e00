/*
 * Turns delimited texts into link requests, room flags and document records. A link text is cut at
 * ':' into parts, a part at '?' into name and argument, and the first part's argument at '=', with
 * the results stored through the setters. A table line is cut at tabs; its field 0 fills the room
 * flags, which the room queries then read, and other fields go through the application's
 * letter-base lookups.
 */
#include "app/data/records/appdataVQ.h"

#include "app/frame/appservices.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"

#include <cstring>

AString trimBlanks(const char* text)
{
    if (!text)
        return AString();
    const char* begin = text;
    while (*begin == ' ')
        ++begin;
    const char* end = begin + std::strlen(begin);
    // The test against begin stops the scan on a text of blanks only, which gives an empty result.
    while (end > begin && end[-1] == ' ')
        --end;
    return AString(begin, static_cast<uint32_t>(end - begin));
}

// ---- links ----------------------------------------------------------------------------

int16_t linkKindOf(const char* word)
{
    static const struct
    {
        const char* word;
        int16_t kind;
    } kKinds[] = {{"cmd", 1},   {"atl", 5}, {"me", 2},  {"nav", 2},     {"mus", 2}, {"appl", 2},
                  {"web", 4},   {"fla", 3}, {"ini", 6}, {"classif", 7}, {"ssp", 8}, {"shtml", 9},
                  {"sfla", 10}, {"sm", 11}, {"md", 2},  {"pxr", 12}};
    const AString text = trimBlanks(word);
    for (const auto& k : kKinds)
        if (std::strcmp(text.text(), k.word) == 0)
            return k.kind;
    // Kind 2 is also the kind of listed words such as "nav", so the number alone does not tell a
    // known word from an unknown one.
    return 2;
}

ALink::ALink(const char* target, const char* kindWord, const char* part1, const char* part2,
             const char* title)
    : fKindWord(kindWord), fTarget(target), fPart1(part1), fPart2(part2), fTitle(title)
{
}

ALink ALink::fromText(const char* text)
{
    ALink link;
    link.parse(text);
    return link;
}

void ALink::setKindWord(const AString& text)
{
    fKindWord = text;
}

void ALink::setTarget(const AString& text)
{
    fTarget = trimBlanks(text.text());
}

void ALink::setPart1(const AString& text)
{
    fPart1 = trimBlanks(text.text());
}

void ALink::setPart2(const AString& text)
{
    fPart2 = trimBlanks(text.text());
}

void ALink::setTitle(const AString& text)
{
    fTitle = trimBlanks(text.text());
}

AString ALink::getKeyText() const
{
    AString key(fKindWord);
    key.append("=");
    key.append(fTarget);
    return key;
}

// Depends on fForm, and in form 9 on the kind word, so parse sets both before calling it. Outside
// form 9 the argument names the kind itself: "web=page" gives kind word "web" and target "page".
// In form 9 the kind is already known: kinds 2, 5 and 12 read "name=target", kind 1 takes the
// whole argument, '=' included, as both name and target, and other kinds ignore it.
void ALink::setArgument(const char* argument)
{
    const ASplitString items(argument ? argument : "", '=');
    if (fForm != 9) {
        fKindWord = AString(items.item(0));
        setTarget(AString(items.item(1)));
        return;
    }
    const int16_t kind = getKind();
    if (kind == 2 || kind == 5 || kind == 12) {
        fName = AString(items.item(0));
        setTarget(AString(items.item(1)));
    } else if (kind == 1) {
        fName = AString(argument);
        setTarget(AString(argument));
    }
}

// Nothing is cleared first, so a link that already has a kind word would take its first part for a
// later one; fromText starts from a fresh link.
void ALink::parse(const char* text)
{
    const ASplitString items(text ? text : "", ':');
    const AString first = trimBlanks(items.item(0));
    // "exec:abc" becomes kind word "classif" with target "abc"; further items are not read.
    if (std::strcmp(first.text(), "exec") == 0) {
        fForm = 10;
        setKindWord(AString("classif"));
        setTarget(AString(items.item(1)));
        return;
    }
    fForm = std::strcmp(first.text(), "vq10") == 0 || std::strcmp(first.text(), "vqjq") == 0 ? 10 : 9;
    for (int16_t i = 1; i < items.count(); ++i) {
        const AString part = trimBlanks(items.item(i));
        if (part.length() == 0)
            continue;
        const ASplitString pieces(part.text(), '?');
        const AString name(pieces.item(0));
        const char* argument = pieces.item(1);
        // An empty kind word marks the first part. In "x:nav?a=b:var?c:title?d" the form is 9, the
        // kind word "nav", the name "a", the target "b", part 2 "c" and the title "d".
        if (fKindWord.length() == 0) {
            if (fForm == 9)
                setKindWord(name);
            setArgument(argument);
        } else if (std::strcmp(name.text(), "var") == 0) {
            setPart2(AString(argument));
        } else if (std::strcmp(name.text(), "title") == 0) {
            setTitle(AString(argument));
        } else {
            setPart1(name);
        }
    }
}

// ---- room flags -----------------------------------------------------------------------

void ADocRoomFlags::setFromText(const char* text)
{
    fFlags.clear();
    // A damaged line of the document table leaves its document without rooms; the reader
    // goes on with the line's other fields.
    if (!text || std::strlen(text) != 16) {
        tracePrintf(1, "#ADocRoomFlags: room field of %d characters, not 16\n",
                    text ? static_cast<int>(std::strlen(text)) : -1);
        return;
    }
    for (int16_t i = 0; i < 16; ++i) {
        const char c = text[i];
        // A digit keeps its value, so has can return more than 1; any other character counts as 0.
        const intptr_t value = c >= '0' && c <= '9' ? c - '0' : 0;
        fFlags[i] = reinterpret_cast<void*>(value);
    }
}

int16_t ADocRoomFlags::has(int16_t index)
{
    return static_cast<int16_t>(reinterpret_cast<intptr_t>(fFlags[index]));
}

int16_t ADocRoomFlags::hasAny()
{
    // Flags 9 and 10 are left out: a document with only those set yields 0.
    static const int16_t kCounted[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 11};
    for (int16_t index : kCounted)
        if (has(index) != 0)
            return 1;
    return 0;
}

int16_t ADocRoomFlags::firstRoom()
{
    for (int16_t index = 4; index <= 8; ++index)
        if (has(index) != 0)
            return index;
    return -1;
}

int32_t ADocRoomFlags::firstRoomPaneId()
{
    // The lowest set room wins: "0000011000000000" sets flags 5 and 6, so firstRoom gives 5 and
    // the result is 1532.
    switch (firstRoom()) {
    case 4:
        return 1540;
    case 5:
        return 1532;
    case 6:
        return 1527;
    case 7:
        return 1501;
    case 8:
        return 1528;
    default:
        return -1;
    }
}

// ---- document records -----------------------------------------------------------------

bool ADocRecord::isRecordLine(const char* line)
{
    const ASplitString fields(line ? line : "", '\t');
    return fields.count() >= 7 && std::strchr(fields.item(5), ':') != nullptr;
}

void ADocRecord::parse(const char* line)
{
    const ASplitString fields(line ? line : "", '\t');
    fRoomFlags.setFromText(fields.item(0));
    fNumbersInRange = true;
    // Every number of the line goes through this one flag, so a single value out of range marks
    // the whole record.
    const auto number = [this](const char* text) { return atol32(text, &fNumbersInRange); };
    fKind = static_cast<int16_t>(number(fields.item(1)));

    const ASplitString entry(fields.item(2), ':');
    fNumber = number(entry.item(0));
    // "12:3" gives number 12 and extra 3; a plain "12" leaves fEntryExtra as it was, 1 in a new
    // record.
    if (entry.count() > 1)
        fEntryExtra = static_cast<int16_t>(number(entry.item(1)));

    fEnsemble = number(fields.item(3));
    fTheme = number(fields.item(4));

    const ASplitString letter(fields.item(5), ':');
    AAppServices& app = appServices();
    fLetterBase = app.letterBase(letter.item(0));
    fLetterDoc = static_cast<int16_t>(number(letter.item(1)));
    if (app.installCD() == 0) {
        fLetterBaseCD = fLetterBase;
    } else {
        // This lookup goes by fLine, not by the text being parsed, so the record must know its
        // line number beforehand.
        const AString field8 = app.docTableField(fLine, 8);
        const ASplitString items(field8.text(), '\t');
        fLetterBaseCD = app.letterBaseCD(items.item(0));
    }

    fNumber6 = number(fields.item(6));

    const ASplitString refs(fields.item(7), ':');
    int32_t* const targets[] = {&fRef1, &fRef2, &fRef3};
    // Missing or empty pieces are skipped so that their fields keep -1 in a new record rather than
    // becoming 0: "12:7" sets only fRef1 and fRef2.
    for (int16_t i = 0; i < 3; ++i)
        if (i < refs.count() && *refs.item(i))
            *targets[i] = number(refs.item(i));
}

int16_t ADocRecord::displayKind() const
{
    static const int16_t kDisplay[] = {0, 4, 3, 3, 5, 6, 4};
    return fKind >= 0 && fKind <= 6 ? kDisplay[fKind] : -1;
}
