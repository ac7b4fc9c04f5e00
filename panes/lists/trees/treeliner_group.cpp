/*
 * Builds a two-level outline in which feeder rows stand under group headers. The constructor walks
 * the index's (group key, row) pairs once, giving each run of equal keys a header line, and keeps
 * the header positions, keys and row counts in maps. Later calls use those maps to tell a header
 * from a row and to turn an outline line back into a pair index. Header texts come from the label
 * table, row texts from the feeder.
 */
#include "panes/lists/trees/treeliner_group.h"
#include "panes/lists/trees/treeliner.h"

#include "base/errors/berror.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives at least one field, even for empty text, which is why callers read fields[0] without a
// check. Empty fields are kept: "7", TAB, TAB, "x" gives "7", "" and "x".
std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// A signed decimal from the leading characters; no digits give 0.
int32_t numberOf(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

int32_t valueOf(void* contents)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(contents));
}

// Goes through intptr_t, as valueOf does on the way back, so a negative key such as -1 returns
// unchanged.
void* contentsOf(int32_t value)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

// The map owns its strings. The new one is made before the old is deleted, and when a key is
// repeated the later text wins. A slot just created must read as null for the delete to do
// nothing.
void replaceText(ALongMap& map, int32_t key, const std::string& text, int32_t line)
{
    auto* fresh = checkAlloc(new AString(text.c_str()), kTreelinerUnit, line);
    void*& slot = map[key];
    delete static_cast<AString*>(slot);
    slot = fresh;
}

// The map holds bare pointers, so the strings are deleted in a first pass and the entries dropped
// afterwards.
void freeTexts(ALongMap& map)
{
    for (Pix p = map.first(); p; map.next(p))
        delete static_cast<AString*>(map.contents(p));
    map.clear();
}

} // namespace

// ---------------------------------------------------------------- ATreeLabels

ATreeLabels::ATreeLabels(const char* text)
{
    std::string all = text ? text : "";
    std::vector<std::string> lines = splitAt(all, '\n');
    // A final newline leaves an empty last piece, which would otherwise be read as key 0 and
    // replace that key's label. Empty text ends up with no lines at all.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // Lines are counted in 32 bits: a table of any length keeps every line.
    for (const std::string& line : lines) {
        std::vector<std::string> fields = splitAt(line, '\t');
        int32_t key = numberOf(fields[0]);
        // A line with missing fields still gets an entry in both maps, with empty text.
        replaceText(fLabels, key, fields.size() > 1 ? fields[1] : "", 63);
        replaceText(fCountTexts, key, fields.size() > 2 ? fields[2] : "", 67);
    }
}

ATreeLabels::~ATreeLabels()
{
    freeTexts(fLabels);
    freeTexts(fCountTexts);
}

AString ATreeLabels::label(int32_t key, int16_t)
{
    // Looked up with seek because map[key] would add an entry without a string for an unknown key.
    Pix p = fLabels.seek(key);
    return p ? AString(*static_cast<AString*>(fLabels.contents(p))) : AString();
}

AString ATreeLabels::countText(int32_t key)
{
    Pix p = fCountTexts.seek(key);
    return p ? AString(*static_cast<AString*>(fCountTexts.contents(p))) : AString();
}

// ---------------------------------------------------------------- AGroupIndex

int32_t AGroupIndex::groupKeyAt(int32_t index)
{
    int32_t groupKey = 0, row = 0;
    pairAt(index, groupKey, row);
    return groupKey;
}

int32_t AGroupIndex::rowAt(int32_t index)
{
    int32_t groupKey = 0, row = 0;
    pairAt(index, groupKey, row);
    return row;
}

// ---------------------------------------------------------------- AFeederGroupIndex

AFeederGroupIndex::AFeederGroupIndex(ALineSource* source) : fSource(source) {}

// A line without a second field gives row 0. A null source is not tested here: count() is 0 for
// it, so buildGroups asks for no pair.
void AFeederGroupIndex::pairAt(int32_t index, int32_t& groupKey, int32_t& row)
{
    AString line("");
    fSource->lineText(line, index, 0);
    std::vector<std::string> fields = splitAt(line.text() ? line.text() : "", '\t');
    groupKey = numberOf(fields[0]);
    row = fields.size() > 1 ? numberOf(fields[1]) : 0;
}

int32_t AFeederGroupIndex::count()
{
    return fSource ? fSource->lineCount() : 0;
}

// ---------------------------------------------------------------- AGroupTreeLiner

AGroupTreeLiner::AGroupTreeLiner(ALineSource* feeder, ATreeLabels* labels, AGroupIndex* groupIndex)
    : ATreeLiner(feeder), fGroupIndex(groupIndex), fLabels(labels), fLineCount(0), fUseLabelCounts(0)
{
    // The index is ours already: a read error while grouping, which skips the destructor,
    // must not lose it.
    std::unique_ptr<AGroupIndex> held(groupIndex);
    fLineCount = buildGroups();
    // Grouping succeeded, so from here the destructor is what deletes the index.
    held.release();
}

AGroupTreeLiner::~AGroupTreeLiner()
{
    AGroupIndex* index = fGroupIndex;
    fGroupIndex = nullptr;
    // The labels are borrowed and stay; the feeder's reference is released by the base destructor.
    delete index;
    fGroupKeys.clear();
    fGroupCounts.clear();
}

int32_t AGroupTreeLiner::buildGroups()
{
    int32_t line = 0;
    // An open flag rather than a key standing for none: every key, -1 too, is a group.
    bool open = false;
    int32_t openKey = 0, openHeader = 0, openRows = 0;
    int32_t pairs = fGroupIndex ? fGroupIndex->count() : 0;
    for (int32_t i = 0; i < pairs; ++i) {
        int32_t groupKey = 0, row = 0;
        fGroupIndex->pairAt(i, groupKey, row);
        if (!open || groupKey != openKey) {
            if (open)
                addGroup(openHeader, openKey, openRows);
            open = true;
            openKey = groupKey;
            openHeader = line;
            openRows = 0;
            ++line;
        }
        ++openRows;
        ++line;
    }
    // No change of key follows the last group, so it is recorded here; without pairs nothing is
    // open and no header is made.
    if (open)
        addGroup(openHeader, openKey, openRows);
    return line;
}

void AGroupTreeLiner::addGroup(int32_t headerLine, int32_t groupKey, int32_t rowCount)
{
    fGroupKeys[headerLine] = contentsOf(groupKey);
    fGroupCounts[headerLine] = contentsOf(rowCount);
}

int32_t AGroupTreeLiner::lineCount()
{
    return fLineCount;
}

int16_t AGroupTreeLiner::opensLevel(int32_t row, int32_t, int16_t level)
{
    return fGroupKeys.seek(row) && level == 1 ? 1 : 0;
}

int16_t AGroupTreeLiner::closesLevel(int32_t row, int32_t, int16_t level)
{
    // A header ends the rows of the group before it but not level 1, where it opens its own group.
    // The position past the last line ends every level.
    return (fGroupKeys.seek(row) && level == 2) || row == fLineCount ? 1 : 0;
}

void AGroupTreeLiner::splitLine(int32_t row, AString& label, AString& key, int16_t& hasChildren,
                                int16_t flags)
{
    std::string text;
    hasChildren = 0;
    int32_t headers = 0;
    // Counts the headers up to and including this line. The early break relies on the map giving
    // its keys in ascending order.
    for (Pix p = fGroupKeys.first(); p; fGroupKeys.next(p)) {
        int32_t header = fGroupKeys.key(p);
        if (header > row)
            break;
        ++headers;
        if (header != row)
            continue;
        int32_t groupKey = valueOf(fGroupKeys.contents(p));
        text += fLabels->label(groupKey, flags).text();
        if (fUseLabelCounts) {
            AString count = fLabels->countText(groupKey);
            // An empty count text leaves the parentheses out.
            if (count.text() && *count.text())
                text += std::string(" (") + count.text() + " )";
        } else {
            Pix c = fGroupCounts.seek(header);
            int32_t rows = c ? valueOf(fGroupCounts.contents(c)) : 0;
            if (rows > 0)
                text += " (" + std::to_string(rows) + " )";
        }
        hasChildren = 1;
    }
    if (!hasChildren) {
        AString line("");
        if (fFeeder)
            fFeeder->lineText(line, fGroupIndex->rowAt(row - headers), flags);
        text += line.text() ? line.text() : "";
    }
    // A header label without "#" gets the key "-1"; a feeder row brings its own key.
    splitLabelKey(text.c_str(), label, key);
}
