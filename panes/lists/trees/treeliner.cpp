/*
 * Turns a feeder's lines into outline lines made of label, marker and key. lineText drives the
 * work: the virtual splitLine fetches and parts the feeder's line, formatLabel shapes the label,
 * and the marker and key are joined on. The level liner scans the feeder once, in its constructor,
 * and records in two maps where levels open and close. Its later answers about levels come from
 * those maps, so they describe the feeder as it was then.
 */
#include "panes/lists/trees/treeliner.h"

#include <cstring>
#include <string>

namespace {

// Map values are levels kept in the pointer-sized contents.
int32_t levelAt(const ALongMap& map, int32_t row, bool* found)
{
    Pix p = map.seek(row);
    *found = p != 0;
    return p ? static_cast<int32_t>(reinterpret_cast<intptr_t>(map.contents(p))) : 0;
}

void putLevel(ALongMap& map, int32_t row, int32_t level)
{
    map[row] = reinterpret_cast<void*>(static_cast<intptr_t>(level));
}

} // namespace

// ---------------------------------------------------------------- ATreeLiner

ATreeLiner::ATreeLiner(ALineSource* feeder) : fFeeder(feeder), fLabelStyle(0)
{
    if (fFeeder)
        ARefCounted::addRef(fFeeder);
}

ATreeLiner::~ATreeLiner()
{
    if (ALineSource* feeder = fFeeder) {
        fFeeder = nullptr;
        ARefCounted::release(feeder);
    }
}

void ATreeLiner::lineText(AString& out, int32_t row, int16_t flags)
{
    AString label(""), key("");
    // Preset to 0 because the flat splitLine leaves it untouched.
    int16_t hasChildren = 0;
    splitLine(row, label, key, hasChildren, flags);
    // With a formatLabel that returns the label unchanged, "Arts#12" comes out as "Arts>12" when
    // the row has children and as "Arts#12" when it has none.
    std::string line = formatLabel(label.text(), hasChildren ? 1 : 0).text();
    line += hasChildren ? ">" : "#";
    line += key.text();
    out = line.c_str();
}

int32_t ATreeLiner::lineCount()
{
    return fFeeder ? fFeeder->lineCount() : 0;
}

int16_t ATreeLiner::opensLevel(int32_t, int32_t, int16_t)
{
    return 0;
}

int16_t ATreeLiner::closesLevel(int32_t, int32_t, int16_t)
{
    return 0;
}

void ATreeLiner::splitLine(int32_t row, AString& label, AString& key, int16_t&, int16_t flags)
{
    AString line("");
    if (fFeeder)
        fFeeder->lineText(line, row, flags);
    splitLabelKey(line.text(), label, key);
}

AString ATreeLiner::formatLabel(const char* label, int16_t)
{
    return AString(label ? label : "");
}

void ATreeLiner::setLabelStyle(int16_t style)
{
    fLabelStyle = style;
}

void ATreeLiner::splitLabelKey(const char* text, AString& label, AString& key)
{
    // Both parts are added to what label and key already hold, so callers start with empty
    // strings. From "Arts#12#3" the label gains "Arts" and the key "12#3".
    std::string all = text ? text : "";
    size_t hash = all.find('#');
    std::string l = label.text() ? label.text() : "";
    std::string k = key.text() ? key.text() : "";
    if (hash == std::string::npos) {
        l += all;
        k += "-1";
    } else {
        l += all.substr(0, hash);
        k += all.substr(hash + 1);
    }
    label = l.c_str();
    key = k.c_str();
}

// ---------------------------------------------------------------- ALevelTreeLiner

ALevelTreeLiner::ALevelTreeLiner(ALineSource* feeder) : ATreeLiner(feeder)
{
    buildLevels();
}

ALevelTreeLiner::~ALevelTreeLiner()
{
    // The contents are numbers stored as pointers, so there is nothing to delete.
    fOpenLevels.clear();
    fCloseLevels.clear();
}

// TAB counts 0, 1, 2, 0 record row 0 opening level 1, row 1 opening level 2, and row 3 closing
// level 2 and with it level 3. With a null feeder the row count is 0, and the loop that reads it
// is not entered.
void ALevelTreeLiner::buildLevels()
{
    // Rows are counted in 32 bits: a feeder of more than 32767 rows keeps its levels.
    int32_t rows = lineCount();
    int32_t previous = 0;
    for (int32_t row = 0; row < rows; ++row) {
        AString line("");
        fFeeder->lineText(line, row, 0);
        const char* text = line.text() ? line.text() : "";
        int32_t tabs = static_cast<int32_t>(std::strspn(text, "\t"));
        // An indented first row has no row above it to open.
        if (tabs > previous && row > 0)
            markOpen(row - 1, previous);
        else if (tabs < previous)
            markClose(row, tabs + 1);
        previous = tabs;
    }
    putLevel(fCloseLevels, rows, 1);
}

void ALevelTreeLiner::markOpen(int32_t row, int32_t tabs)
{
    putLevel(fOpenLevels, row, tabs + 1);
}

// The caller passes the row's TAB count plus 1 and one more is added here: a row with 0 TABs
// stores 2, because level 1 goes on and level 2 is the outermost that ended.
void ALevelTreeLiner::markClose(int32_t row, int32_t tabs)
{
    putLevel(fCloseLevels, row, tabs + 1);
}

int16_t ALevelTreeLiner::opensLevel(int32_t row, int32_t, int16_t level)
{
    bool found = false;
    int32_t own = levelAt(fOpenLevels, row, &found);
    return found && own == level ? 1 : 0;
}

int16_t ALevelTreeLiner::closesLevel(int32_t row, int32_t, int16_t level)
{
    bool found = false;
    int32_t outermost = levelAt(fCloseLevels, row, &found);
    return found && level >= outermost ? 1 : 0;
}

void ALevelTreeLiner::splitLine(int32_t row, AString& label, AString& key, int16_t& hasChildren,
                                int16_t flags)
{
    bool found = false;
    levelAt(fOpenLevels, row, &found);
    hasChildren = found ? 1 : 0;
    AString line("");
    fFeeder->lineText(line, row, flags);
    splitLabelKey(line.text(), label, key);
}
