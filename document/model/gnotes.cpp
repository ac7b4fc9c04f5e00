// The annotation list and the default note handler.
#include "document/model/gnotes.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "framework/application/fappli.h"

namespace {

// Reading cuts at any character of a set, but the list's own writing uses the first: save puts a
// comma between fields and addNote a plus between ids.
const char kDefaultEntrySeparators[] = ",;:/ .-";
const char kDefaultIdSeparators[] = "+";

// Cuts a text at every separator character: n separators give n + 1 items. The count
// is not bounded by a 16-bit field, so a long line of notes reads whole.
std::vector<std::string_view> split(std::string_view text, const char* separators)
{
    // The items are views into the text, which must outlive them. Neighbouring separators give an
    // empty item, and an empty text gives one empty item, so the result has at least one element
    // and callers may use front().
    std::vector<std::string_view> items;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The null test is needed because strchr also matches the terminator of the separator set.
        if (text[i] != '\0' && std::strchr(separators, text[i])) {
            items.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    items.push_back(text.substr(start));
    // A set that begins with a line end does not count an empty last item.
    if (separators[0] == '\n' && items.size() > 1 && items.back().empty())
        items.pop_back();
    return items;
}

std::string_view view(const AString& s)
{
    return std::string_view(s.text(), s.length());
}

// The number at the start of a text as the C library's atol reads it (blanks, a sign,
// digits), held within 32 bits instead of overflowing.
int64_t leadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    // Either sign is stepped over, but only a minus is remembered. A text without digits gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Held after every digit, so a long run cannot overflow the 64-bit value. 99999999999 ends
        // as 2147483648, one above INT32_MAX, which lets parse tell that an offset was too large;
        // negated, the same bound is exactly INT32_MIN.
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    return negative ? -value : value;
}

int32_t idOf(std::string_view item)
{
    // Reads the leading number and ignores what follows, so "12abc" is 12 and "abc" is 0. A number
    // that is too large becomes INT32_MAX.
    const int64_t v = leadingNumber(item);
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

AString decimal(int32_t value)
{
    return AString(static_cast<long>(value), "%ld");
}

} // namespace

// ----------------------------------------------------------------------- AAnnotationList

AAnnotationList::AAnnotationList()
    : fEntrySeparators(kDefaultEntrySeparators), fIdSeparators(kDefaultIdSeparators)
{
}

AAnnotationList::AAnnotationList(const char* text, const char* entrySeparators, const char* idSeparators)
    : fEntrySeparators(entrySeparators), fIdSeparators(idSeparators)
{
    // Both sets need at least one character, since their first character is what gets written
    // between fields and ids.
    if (!entrySeparators || !*entrySeparators || !idSeparators || !*idSeparators)
        assertFailed("gnotes", __LINE__);
    parse(text);
    clearCursor();
}

AAnnotationList::~AAnnotationList() = default;

void AAnnotationList::clearCursor()
{
    // An entry index of -1 means no current note; nextNote and nextEntry then start from the first
    // entry.
    fEntryIndex = fItemIndex = fOffset = fNoteId = -1;
}

void AAnnotationList::removeAll()
{
    fEntries.clear();
}

void AAnnotationList::parse(const char* text)
{
    // The text replaces the list, and null or empty text just clears it. Either way notification
    // 201 goes out, also from the constructor. The cursor is left as it was.
    removeAll();
    if (text && *text) {
        const std::vector<std::string_view> fields = split(text, fEntrySeparators.text());
        // Fields come in pairs of offset and ids: "10,3,20,4+5" gives 10 with "3" and 20 with
        // "4+5". The closing separator that save writes leaves one empty last field, which has no
        // ids and is skipped.
        for (size_t i = 0; i < fields.size(); i += 2) {
            const std::string_view ids = i + 1 < fields.size() ? fields[i + 1] : std::string_view();
            if (ids.empty())
                continue;
            // Offsets are text positions: one that a 32-bit offset cannot hold is no place.
            const int64_t offset = leadingNumber(fields[i]);
            if (offset < INT32_MIN || offset > INT32_MAX)
                continue;
            // If an offset occurs twice, the later ids replace the earlier ones; they are not
            // joined.
            fEntries[static_cast<int32_t>(offset)] = AString(ids.data(), static_cast<uint32_t>(ids.size()));
        }
    }
    notify(201, 0);
}

void AAnnotationList::load(AFile& file)
{
    short end = 0;
    const AString line = file.readLine(&end);
    parse(line.text());
}

void AAnnotationList::save(AFile& file)
{
    AString line("");
    // An empty list still writes an empty line, matching the one line that load reads.
    if (!isEmpty()) {
        const char s = fEntrySeparators.text()[0];
        for (const auto& [offset, ids] : fEntries) {
            line += decimal(offset);
            line.append(&s, 1);
            line += ids;
            line.append(&s, 1);
            // Saving moves fOffset and fNoteId to the last entry and its first id, while the two
            // index fields stay.
            fOffset = offset;
            fNoteId = idOf(split(view(ids), fIdSeparators.text()).front());
        }
    }
    // A notes file with a lost line would silently drop the reader's notes.
    if (JQF_PutLine(line.text(), file.file()) < 0)
        AFileError("gnotes", __LINE__, static_cast<uint32_t>(JQF_ERRSYSTEM)).raise();
}

AString AAnnotationList::serialize(int16_t validOnly, char entrySeparator, char idSeparator) const
{
    // The cast through unsigned char keeps a separator above 127 from becoming a negative number.
    const AString e(static_cast<long>(static_cast<unsigned char>(entrySeparator)), "%c");
    const AString id(static_cast<long>(static_cast<unsigned char>(idSeparator)), "%c");
    AString result("");
    for (const auto& [offset, ids] : fEntries) {
        AString t("");
        bool first = true;
        // The ids are cut with the list's own separators and joined again with the requested one.
        // The entries 10 with "3" and 20 with "4+5", written with ';' and '/', give "10;3;20;4/5",
        // without the closing separator that save adds.
        for (std::string_view item : split(view(ids), fIdSeparators.text())) {
            if (!first)
                t += id;
            t.append(item.data(), static_cast<uint32_t>(item.size()));
            first = false;
        }
        // The filter drops negative offsets, empty ids and entries whose first id is not positive.
        // Later ids are not looked at: "0+5" is dropped and "5+0" kept.
        if (validOnly && (offset < 0 || t.length() == 0 || leadingNumber(view(t)) <= 0))
            continue;
        if (result.length() > 0)
            result += e;
        result += decimal(offset);
        result += e;
        result += t;
    }
    return result;
}

void AAnnotationList::addNote(int32_t offset, int32_t id)
{
    // The new id goes to the end of the entry, so adding 7 to "3" gives "3+7". An id already
    // present is added again, and no notification is sent.
    auto it = fEntries.find(offset);
    AString t = it != fEntries.end() ? it->second : AString("");
    if (t.length() > 0)
        t.append(fIdSeparators.text(), 1);
    t += decimal(id);
    fEntries[offset] = t;
}

void AAnnotationList::removeNote(int32_t offset, int32_t id)
{
    auto it = fEntries.find(offset);
    if (it == fEntries.end())
        return;
    // The ids are rebuilt without the matching ones, compared as numbers: removing 3 from "3+7+3"
    // leaves "7". An entry left without ids is erased, so no offset stays behind with an empty
    // text.
    AString t("");
    bool first = true;
    for (std::string_view item : split(view(it->second), fIdSeparators.text())) {
        if (idOf(item) == id)
            continue;
        if (!first)
            t.append(fIdSeparators.text(), 1);
        t.append(item.data(), static_cast<uint32_t>(item.size()));
        first = false;
    }
    if (t.length() > 0)
        it->second = t;
    else
        fEntries.erase(it);
}

AAnnotationList* AAnnotationList::extract(const ARange& range)
{
    // Stays null when no entry lies in the range, so the caller must test the result. A returned
    // list carries one reference that the caller has to release.
    AAnnotationList* out = nullptr;
    fEntryIndex = 0;
    for (const auto& [offset, ids] : fEntries) {
        if (range.start <= offset && offset < range.end) {
            if (!out) {
                out = static_cast<AAnnotationList*>(checkAlloc(
                    new AAnnotationList("", fEntrySeparators.text(), fIdSeparators.text()), "ghilite", 1207));
                ARefCounted::addRef(out);
            }
            // Offsets are rebased to the start of the range: 150 taken from 100 to 200 becomes 50.
            // The subtraction is done in 64 bits because a negative start could overflow 32.
            out->fEntries[static_cast<int32_t>(static_cast<int64_t>(offset) - range.start)] = ids;
        }
        // The cursor index serves as the counter here, so after the loop fEntryIndex equals the
        // number of entries.
        ++fEntryIndex;
        fItemIndex = 0;
    }
    return out;
}

int32_t AAnnotationList::noteAt(int32_t offset, int32_t index) const
{
    auto it = fEntries.find(offset);
    if (it == fEntries.end() || it->second.length() == 0)
        return -1;
    const std::vector<std::string_view> items = split(view(it->second), fIdSeparators.text());
    // An index past the last id gives -1, as does an offset without an entry; a negative index on
    // an existing entry gives 0.
    if (index >= static_cast<int32_t>(items.size()))
        return -1;
    return index < 0 ? 0 : idOf(items[static_cast<size_t>(index)]);
}

int16_t AAnnotationList::isEmpty() const
{
    // split returns at least one item, so one entry is enough to make the list non-empty.
    for (const auto& entry : fEntries)
        if (!split(view(entry.second), fIdSeparators.text()).empty())
            return 0;
    return 1;
}

int32_t AAnnotationList::noteCount() const
{
    // Summed in 64 bits and held at INT32_MAX on return. An entry counts once for each of its ids.
    int64_t count = 0;
    for (const auto& entry : fEntries)
        count += static_cast<int64_t>(split(view(entry.second), fIdSeparators.text()).size());
    return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
}

int16_t AAnnotationList::gotoFirstInRange(const ARange& range)
{
    fEntryIndex = 0;
    fItemIndex = 0;
    for (const auto& [offset, ids] : fEntries) {
        // The range is half-open: an entry at range.end is outside. The index fields have been
        // counted along, so they already point at the entry found.
        if (range.start <= offset && offset < range.end) {
            fOffset = offset;
            fNoteId = noteAt(offset, 0);
            return 1;
        }
        ++fEntryIndex;
        fItemIndex = 0;
    }
    clearCursor();
    return 0;
}

int16_t AAnnotationList::gotoNote(int32_t id)
{
    fEntryIndex = 0;
    for (const auto& [offset, ids] : fEntries) {
        fItemIndex = 0;
        for (std::string_view item : split(view(ids), fIdSeparators.text())) {
            // The first match wins if an id occurs more than once. Both index fields then stand on
            // it, ready for nextNote to go on from there.
            if (idOf(item) == id) {
                fOffset = offset;
                fNoteId = id;
                return 1;
            }
            ++fItemIndex;
        }
        ++fEntryIndex;
    }
    clearCursor();
    return 0;
}

int16_t AAnnotationList::gotoItem(int32_t entryIndex, int32_t itemIndex)
{
    // An entry index out of range clears the cursor. Otherwise only fOffset and fNoteId are set,
    // so callers must set the two index fields themselves, as nextNote does before calling.
    if (entryIndex < 0 || entryIndex >= static_cast<int32_t>(fEntries.size())) {
        clearCursor();
        return 0;
    }
    auto it = std::next(fEntries.begin(), entryIndex);
    fOffset = it->first;
    const std::vector<std::string_view> items = split(view(it->second), fIdSeparators.text());
    // A bad item index in a good entry still returns 1, with 0 as the note id.
    fNoteId = itemIndex >= 0 && itemIndex < static_cast<int32_t>(items.size())
                  ? idOf(items[static_cast<size_t>(itemIndex)])
                  : 0;
    return 1;
}

int16_t AAnnotationList::gotoOrdinal(int32_t ordinal)
{
    int32_t count = 0;
    int32_t entry = 0;
    for (const auto& [offset, ids] : fEntries) {
        int32_t item = 0;
        for (std::string_view text : split(view(ids), fIdSeparators.text())) {
            // Ordinals count ids from 0 across the entries. With 10 holding "3" and 20 holding
            // "4+5", ordinal 2 is the second id of the second entry, 5; ordinal() gives that
            // number back.
            if (count == ordinal) {
                fEntryIndex = entry;
                fItemIndex = item;
                fOffset = offset;
                fNoteId = idOf(text);
                return 1;
            }
            ++count;
            ++item;
        }
        ++entry;
    }
    clearCursor();
    return 0;
}

int32_t AAnnotationList::nextNote()
{
    // From a cleared cursor the walk begins at the first id. On an empty list gotoItem clears the
    // cursor again, so the result is -1.
    if (fEntryIndex == -1) {
        fEntryIndex = fItemIndex = 0;
        gotoItem(0, 0);
        return fNoteId;
    }
    const int32_t last = lastEntryIndex();
    if (fEntryIndex > last) {
        clearCursor();
        return -1;
    }
    if (fEntryIndex == last) {
        // After the last id the cursor is cleared and -1 returned, so the next call starts over.
        // Ids 3 and then 4+5 come out as 3, 4, 5, -1.
        if (fItemIndex >= lastItemIndex()) {
            clearCursor();
            return -1;
        }
        ++fItemIndex;
    } else if (fItemIndex < lastItemIndex()) {
        ++fItemIndex;
    } else {
        ++fEntryIndex;
        fItemIndex = 0;
    }
    gotoItem(fEntryIndex, fItemIndex);
    return fNoteId;
}

int32_t AAnnotationList::nextNote(int32_t restart)
{
    // Passing -1 restarts the walk; another value continues from the cursor.
    if (restart == -1)
        fEntryIndex = fItemIndex = -1;
    return nextNote();
}

int32_t AAnnotationList::nextEntry()
{
    if (fEntryIndex == -1) {
        fEntryIndex = fItemIndex = 0;
        gotoItem(0, 0);
        return fOffset;
    }
    if (fEntryIndex > lastEntryIndex()) {
        clearCursor();
        return -1;
    }
    // Stepping past the last entry needs no test here: gotoItem finds the index out of range and
    // clears the cursor, which makes fOffset -1. Offsets 10 and 20 come out as 10, 20, -1.
    ++fEntryIndex;
    fItemIndex = 0;
    gotoItem(fEntryIndex, 0);
    return fOffset;
}

int32_t AAnnotationList::nextEntry(int32_t restart)
{
    if (restart == -1)
        fEntryIndex = fItemIndex = -1;
    return nextEntry();
}

AString AAnnotationList::currentIdText() const
{
    // Looked up by fOffset, not by fEntryIndex, so it follows whichever method last set the
    // offset.
    auto it = fEntries.find(fOffset);
    return it != fEntries.end() ? it->second : AString("");
}

int32_t AAnnotationList::itemCount() const
{
    // The text is kept in a local because the views made by split point into it.
    const AString t = currentIdText();
    return static_cast<int32_t>(split(view(t), fIdSeparators.text()).size());
}

int32_t AAnnotationList::ordinal() const
{
    if (fEntries.empty())
        return -1;
    int32_t sum = 0;
    int32_t entry = 0;
    for (const auto& e : fEntries) {
        // Ids of the entries before the cursor are summed and the item index added: entry 1, item
        // 1 after an entry with one id gives 2. A cursor on no entry gives -1.
        if (entry == fEntryIndex)
            return sum + fItemIndex;
        sum += static_cast<int32_t>(split(view(e.second), fIdSeparators.text()).size());
        ++entry;
    }
    return -1;
}

// ----------------------------------------------------------------------- ANoteHandler

namespace {

void callbackBox(const char* what, int32_t id)
{
    char number[16];
    // Pads to two digits, so 7 shows as "07"; 16 bytes hold the longest 32-bit number with its
    // sign. Without an application object no box is shown.
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(id));
    AString text(what);
    text += number;
    if (gApp)
        gApp->messageBox(text.text(), "Application callback", 0);
}

} // namespace

int32_t ANoteHandler::newNoteId(AAnnotationList* list, int32_t)
{
    if (!list)
        return 0;
    // The entry count as the first choice, moved past the ids the list already holds:
    // two notes sharing an id would open, move and delete together.
    std::set<int32_t> used;
    for (const auto& entry : list->fEntries)
        for (std::string_view item : split(view(entry.second), list->fIdSeparators.text()))
            used.insert(idOf(item));
    // With two entries holding ids 2 and 3, the search starts at 2 and returns 4. The id is not
    // added to the list, so a second call before addNote gives the same one.
    int32_t id = static_cast<int32_t>(list->fEntries.size());
    while (used.count(id) && id < INT32_MAX)
        ++id;
    return id;
}

void ANoteHandler::noteCreated(int32_t) {}

void ANoteHandler::editNote(int32_t id)
{
    // The default handler just shows the id in a message box; no note text is edited or stored.
    callbackBox("Edition du postit :", id);
}

void ANoteHandler::deleteNote(int32_t id)
{
    callbackBox("Suppression du postit :", id);
}

void ANoteHandler::noteRemoved(int32_t) {}

void ANoteHandler::noteMoved(int32_t, int32_t) {}

AString ANoteHandler::noteTooltip(int32_t)
{
    return AString("Coucou c'est moi");
}

AString ANoteHandler::noteMenuLabel(int16_t kind)
{
    // Labels for adding (1), deleting (2) and editing or reading (3) a note; another kind gets an
    // empty label.
    switch (kind) {
    case 1:
        return AString("Ajouter une note");
    case 2:
        return AString("Supprimer la note");
    case 3:
        return AString("Modifier ou lire la note");
    default:
        return AString("");
    }
}

void ANoteHandler::spareNoteHook(int32_t) {}

void ANoteHandler::noteMenuCommand(int32_t, int16_t) {}

int16_t ANoteHandler::isNoteMenuItemEnabled(int16_t)
{
    // Items are enabled whatever their kind.
    return 1;
}
