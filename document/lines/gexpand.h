// The expand tree of an expandable text: items whose bodies collapse and expand, and the
// mapping between offsets in the whole text and offsets in the text as shown.
#pragma once

#include <cstdint>
#include <vector>

#include "base/core/bref.h"

struct AExpandItem
{
    AExpandItem(AExpandItem* parent, bool expanded);
    // A deep copy under the parent; the first child of its parent brings its siblings.
    AExpandItem(const AExpandItem& item, AExpandItem* parent);
    virtual ~AExpandItem();
    AExpandItem(const AExpandItem&) = delete;
    AExpandItem& operator=(const AExpandItem&) = delete;

    void link(AExpandItem* parent);
    void unlink();
    void initVisibleLengths();
    int32_t depth() const;
    ARange toggle();
    ARange setAllExpanded(bool expanded);
    int32_t shownLength() const;
    void addVisibleLength(int32_t difference);

    bool holds(int32_t offset) const { return fBodyStart <= offset && offset < fBodyEnd; }
    bool hidesSomething() const { return fVisibleLength != fBodyEnd - fBodyStart; }
    bool isLastChild() const { return !fParent || fNext == fParent->fFirstChild; }
    bool isFirstChild() const { return !fParent || fParent->fFirstChild == this; }
    AExpandItem* lastChild() const { return fFirstChild ? fFirstChild->fPrev : nullptr; }

    int32_t fBodyStart = 0;
    int32_t fBodyEnd = 0;
    int32_t fItemStart = 0;
    int32_t fItemEnd = 0;
    int32_t fVisibleLength = 0;
    int16_t fExpandedChildren = 0;
    int16_t fExpanded = 0;
    AExpandItem* fNext = nullptr;
    AExpandItem* fPrev = nullptr;
    AExpandItem* fFirstChild = nullptr;
    AExpandItem* fParent = nullptr;
};

class AExpandTree;

// A run of the visible text between two collapsed items (or the root).
struct AExpandCursor
{
    void seek(AExpandTree* tree, int32_t offset);
    bool next();
    bool previous();
    bool isValid() const { return fLower && fUpper; }

    AExpandItem* fLower = nullptr;
    AExpandItem* fUpper = nullptr;
    int32_t fRunStart = 0;
    int32_t fRunEnd = 0;

private:
    void derive();
};

class AExpandTree : public AExpandItem
{
public:
    AExpandTree();
    AExpandTree(const AExpandTree& tree);
    AExpandTree* clone() const { return new AExpandTree(*this); }

    ARange expandAll();
    ARange collapseAll();
    ARange revealOffset(int32_t offset, std::vector<int32_t>* records);
    ARange toggleItems(std::vector<int32_t>* records);

    bool isVisibleOffset(int32_t offset);
    int32_t visibleToFull(int32_t visible);
    int32_t fullToVisible(int32_t full);
    AExpandItem* itemAt(int32_t offset);
    AExpandItem* itemEnclosing(int32_t offset);
    AExpandItem* collapsedItemAt(int32_t offset);

    AExpandCursor fCursor;
};

// Document-order walks over the collapsed items, descending only where something hides.
AExpandItem* firstCollapsedFrom(AExpandItem* item);
AExpandItem* lastCollapsedFrom(AExpandItem* item);
AExpandItem* nextCollapsed(AExpandItem* item);
AExpandItem* previousCollapsed(AExpandItem* item);
