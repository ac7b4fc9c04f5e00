// Tree-liners: the rows of a feeder as the lines of an outline. Every line carries a
// label, a marker (">" the line opens a sub-level, "#" it does not) and a key; the level
// liner takes the outline levels from the leading TABs of the feeder's lines.
#pragma once

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "document/model/greader.h"

#include <cstdint>

// The unit its sources' errors name.
inline constexpr char kTreelinerUnit[] = "treeliner";

class ALiner : public ALineSource
{
public:
    // The outline line of that line number.
    void lineText(AString& out, int32_t row, int16_t flags) override = 0;
    int32_t lineCount() override = 0;
    // 1 when the line has children and is itself at that outline level (levels from 1).
    virtual int16_t opensLevel(int32_t row, int32_t end, int16_t level) = 0;
    // 1 when that outline level ended before the line.
    virtual int16_t closesLevel(int32_t row, int32_t end, int16_t level) = 0;
    // Appends the line's label and key; sets hasChildren when it opens a sub-level.
    virtual void splitLine(int32_t row, AString& label, AString& key, int16_t& hasChildren,
                           int16_t flags) = 0;
    // The label as shown.
    virtual AString formatLabel(const char* label, int16_t hasChildren) = 0;
};

// The flat tree-liner over one feeder, and the outline line format every liner shares.
class ATreeLiner : public ALiner
{
public:
    // Holds a reference to the feeder.
    explicit ATreeLiner(ALineSource* feeder);
    ~ATreeLiner() override;
    ATreeLiner(const ATreeLiner&) = delete;
    ATreeLiner& operator=(const ATreeLiner&) = delete;

    void lineText(AString& out, int32_t row, int16_t flags) override;
    int32_t lineCount() override;
    int16_t opensLevel(int32_t row, int32_t end, int16_t level) override;
    int16_t closesLevel(int32_t row, int32_t end, int16_t level) override;
    void splitLine(int32_t row, AString& label, AString& key, int16_t& hasChildren, int16_t flags) override;
    AString formatLabel(const char* label, int16_t hasChildren) override;
    virtual void setLabelStyle(int16_t style);

    // Before the first "#" to the label, after it to the key; no "#": the key "-1".
    static void splitLabelKey(const char* text, AString& label, AString& key);

    ALineSource* fFeeder;
    int16_t fLabelStyle;
};

// Levels from the leading TABs of the feeder's lines: a row's level is its TAB count + 1.
class ALevelTreeLiner : public ATreeLiner
{
public:
    explicit ALevelTreeLiner(ALineSource* feeder);
    ~ALevelTreeLiner() override;

    int16_t opensLevel(int32_t row, int32_t end, int16_t level) override;
    int16_t closesLevel(int32_t row, int32_t end, int16_t level) override;
    void splitLine(int32_t row, AString& label, AString& key, int16_t& hasChildren, int16_t flags) override;

    void buildLevels();
    void markOpen(int32_t row, int32_t tabs);
    void markClose(int32_t row, int32_t tabs);

    // Row with children -> its own level.
    ALongMap fOpenLevels;
    // Row -> the outermost level that ends just before it; the row past the last has 1.
    ALongMap fCloseLevels;
};
