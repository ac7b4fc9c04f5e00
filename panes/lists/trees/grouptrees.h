// The product's pieces of the grouped trees: header labels written behind their style
// markup, group indexes that take a row's group from its line or file each list entry
// under every group its source names, and the tree-liner the list panes create.
#pragma once

#include "app/lists/lo_base.h"
#include "app/lists/sfeeders.h"
#include "base/containers/cbinary.h"
#include "panes/lists/trees/treeliner_group.h"

#include <cstdint>

class AThemeListSource;

// Labels "style prefix, number, /@X/, colour switch, optional bold, label".
class AStyledTreeLabels : public ATreeLabels
{
public:
    explicit AStyledTreeLabels(const char* text) : ATreeLabels(text) {}

    AString label(int32_t key, int16_t flags) override;

    void setStyleNumber(int16_t number) { fStyleNumber = number; }
    void setColour(int16_t colour) { fColour = colour; }
    void setBold(int16_t bold) { fBold = bold; }

    // Read as one or two digits by the markup reader: 0 to 99.
    int16_t fStyleNumber = 1;
    // The colour of a label whose line is not flagged; a flagged one is colour 9.
    int16_t fColour = 13;
    int16_t fBold = 0;
};

// Pairs (third TAB field of the feeder's line i, i): the feeder lists its lines already
// ordered by that field.
class ALineKeyGroupList : public AFeederGroupIndex
{
public:
    explicit ALineKeyGroupList(ALineSource* feeder) : AFeederGroupIndex(feeder) {}

    void pairAt(int32_t index, int32_t& groupKey, int32_t& row) override;
};

// Every entry of a list or of a feeder under each group its source names, groups in
// ascending order and, inside one, entries in list order. A pair is one 32-bit value:
// the group shifted left by the key shift, or-ed with the entry's index.
class AMultiGroupList : public AGroupIndex
{
public:
    // Both build at once; the list, the feeder and the source stay their owners'.
    AMultiGroupList(ALo* list, AThemeListSource* source, uint32_t rowMask, int16_t keyShift);
    AMultiGroupList(AFeeder* feeder, AThemeListSource* source, uint32_t rowMask, int16_t keyShift);
    ~AMultiGroupList() override;
    AMultiGroupList(const AMultiGroupList&) = delete;
    AMultiGroupList& operator=(const AMultiGroupList&) = delete;

    void buildFromList();
    // Rows in display order; the key of a row is the leading number of its raw line.
    void buildFromFeeder();
    // The pairs of one entry: one for each number of the source's text for the key.
    void addEntry(int32_t index, int32_t key);

    void pairAt(int32_t index, int32_t& groupKey, int32_t& row) override;
    int32_t count() override;

    ALo* fList = nullptr;
    AFeeder* fFeeder = nullptr;
    AThemeListSource* fSource = nullptr;
    // Ascending as unsigned numbers, so that groups whose top bit is set come last.
    ALongArray fPairs;
    uint32_t fRowMask = 0;
    int16_t fKeyShift = 0;
};

// The grouped tree of the product's list panes; all its behaviour is the grouping
// tree-liner's.
class ALayoutTreeLiner : public AGroupTreeLiner
{
public:
    // Takes the feeder's reference and the group list; borrows the labels.
    ALayoutTreeLiner(ALineSource* feeder, ATreeLabels* labels, AGroupIndex* groupList)
        : AGroupTreeLiner(feeder, labels, groupList)
    {
    }
};
