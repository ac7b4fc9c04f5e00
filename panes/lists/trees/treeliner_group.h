// The grouped tree-liner: the rows of a feeder gathered under group header lines with
// their counts, the label table that names the groups, and the group indexes that say
// which rows belong to which group.
#pragma once

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "panes/lists/trees/treeliner.h"

#include <cstdint>

// Group labels and count texts by key, read from lines "key TAB label TAB count text".
class ATreeLabels
{
public:
    explicit ATreeLabels(const char* text);
    virtual ~ATreeLabels();
    ATreeLabels(const ATreeLabels&) = delete;
    ATreeLabels& operator=(const ATreeLabels&) = delete;

    // A key the table does not hold has an empty label: the keys come from one data file,
    // the labels from another, which may be damaged.
    virtual AString label(int32_t key, int16_t flags);
    virtual AString countText(int32_t key);

    ALongMap fLabels;
    ALongMap fCountTexts;
};

// (group key, row) pairs, those of one group together.
class AGroupIndex
{
public:
    virtual ~AGroupIndex() = default;
    virtual void pairAt(int32_t index, int32_t& groupKey, int32_t& row) = 0;
    // Each one of pairAt's two values.
    virtual int32_t groupKeyAt(int32_t index);
    virtual int32_t rowAt(int32_t index);
    virtual int32_t count() = 0;
};

// Pairs from the lines "group key TAB row" of a line source, which it borrows.
class AFeederGroupIndex : public AGroupIndex
{
public:
    explicit AFeederGroupIndex(ALineSource* source);

    void pairAt(int32_t index, int32_t& groupKey, int32_t& row) override;
    int32_t count() override;

    ALineSource* fSource;
};

class AGroupTreeLiner : public ATreeLiner
{
public:
    // Takes the feeder's reference and the index; borrows the labels.
    AGroupTreeLiner(ALineSource* feeder, ATreeLabels* labels, AGroupIndex* groupIndex);
    ~AGroupTreeLiner() override;

    int32_t lineCount() override;
    int16_t opensLevel(int32_t row, int32_t end, int16_t level) override;
    int16_t closesLevel(int32_t row, int32_t end, int16_t level) override;
    void splitLine(int32_t row, AString& label, AString& key, int16_t& hasChildren, int16_t flags) override;

    // Nonzero: headers show the labels' count texts instead of their row counts.
    void setUseLabelCounts(int16_t use) { fUseLabelCounts = use; }
    int32_t buildGroups();
    void addGroup(int32_t headerLine, int32_t groupKey, int32_t rowCount);

    AGroupIndex* fGroupIndex;
    ATreeLabels* fLabels;
    // Header line -> group key, and -> the group's number of rows.
    ALongMap fGroupKeys;
    ALongMap fGroupCounts;
    int32_t fLineCount;
    int16_t fUseLabelCounts;
};
