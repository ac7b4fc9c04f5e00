// Expandable documents: the parser that finds the buttons of outline markup and gives
// the paragraphs left visible, and the model that expands and collapses them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "document/lines/gexpand.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"

class AExpandableParser : public AParser
{
public:
    virtual AExpandTree* buildExpander() = 0;
};

class AOutlineParser : public AExpandableParser
{
public:
    explicit AOutlineParser(AReader* reader);
    ~AOutlineParser() override;
    ASegment* parse(ADocModelBase* model, int32_t key, int16_t backUp) override;
    int32_t textLength() override;
    AExpandTree* buildExpander() override;
    // Scans one level of the text for buttons; answers where the level ended.
    int32_t scanOutline(AExpandItem* parent, int32_t start, int32_t end);

    ARef<AReader> fReader;
    // Buttons nest no deeper than this: deeper markup is refused, not followed.
    static constexpr int32_t kMaxDepth = 200;

private:
    int32_t scanLevel(AExpandItem* parent, int32_t start, int32_t end, int32_t depth);
    [[noreturn]] void unopenedHash(int32_t at);

    AString fScanText; // the text while a tree is being built
};

class AOutlineModel : public ADocModel
{
public:
    AOutlineModel(AExpandableParser* parser, AFragBuilder* fragmentParser, AHiliteSet* hilites);
    AOutlineModel(const AOutlineModel& other);
    ~AOutlineModel() override;

    ADocModelBase* clone() const override;
    int32_t modelLength() override;
    AExpandItem* itemAt(int32_t key) override;
    bool revealKey(int32_t key, std::vector<int32_t>* list, intptr_t argument) override;
    bool toggleItems(std::vector<int32_t>* list, intptr_t argument) override;
    int32_t positionToKey(int32_t position) override;
    int32_t keyToPosition(int32_t key) override;
    AExpandTree* expandState() override { return fExpandState; }
    // Opening and closing items moves rows without a change of the text.
    int64_t contentChanges() const override { return -1; }

    void expandAll(intptr_t argument);
    void collapseAll(intptr_t argument);
    void toggleItem(AFragment* fragment, intptr_t argument);
    bool isKeyShown(int32_t key);
    AExpandItem* collapsedItemAt(int32_t key);
    bool hasCollapsedItems();
    bool hasExpandedItems();
    void setExpandState(AExpandTree* tree);
    // The item starts above the key, outermost first, then the key itself.
    void outlinePath(std::map<int32_t, int32_t>& out, int32_t key);

    AExpandableParser* fOutlineParser;
    AExpandTree* fExpandState;

private:
    // Runs a change of the tree with the selection kept in source keys across it.
    template <class Change> ARange change(Change&& change, intptr_t argument);
};

// A small expandable text (a tree of themes) parsed whole when it is built and kept whole:
// no segment is ever dropped to save memory.
class AEagerDocModel : public AOutlineModel
{
public:
    AEagerDocModel(AExpandableParser* source, AFragBuilder* fragmentParser, AHiliteSet* hilites);
    AEagerDocModel(const AEagerDocModel& other);

    ADocModelBase* clone() const override;
    // Parses the whole text again and tells the views to lay it out (change 6).
    void refreshAll(intptr_t argument) override;

private:
    void parseAll();
};
