// The entries of a pop-up tree: the source that parses a list's text into numbered
// entries and is told of the reader's choice, the entry record and map, and the tree's
// parameters (style sheet, colours, mark texts; in app/lists/upopup_params.h).
#pragma once

#include "app/lists/upopup_params.h"
#include "base/containers/clongdic.h"
#include "base/core/bref.h"
#include "base/strings/bstring.h"

#include <cstdint>

class AComponent;
class PopupTree;

// The unit its sources' errors name.
inline constexpr char kUpopupUnit[] = "upopup";

class APopupTreeEntry
{
public:
    // From a line "label#key#rest": the label before the first '#', the key up to the second.
    APopupTreeEntry(const char* line, int16_t enabled, int16_t marked);
    // From parts; the line is label, "#" and key.
    APopupTreeEntry(const char* label, const char* key, int16_t enabled, int16_t marked);

    AString fLine;
    AString fLabel;
    AString fKey;
    int16_t fMarked;
    int16_t fEnabled;
    // 0: clicking the entry opens the sub-list named by its key.
    int16_t fLeaf;
};

// Entry index -> entry, indexes 0, 1, 2 ... in the order of adding. Owns its entries.
class APopupTreeEntryMap : public ALongMap
{
public:
    APopupTreeEntryMap();
    ~APopupTreeEntryMap() override;
    APopupTreeEntryMap(const APopupTreeEntryMap&) = delete;
    APopupTreeEntryMap& operator=(const APopupTreeEntryMap&) = delete;

    // Adds under the current count.
    void add(APopupTreeEntry* entry);
    // Null for an index outside 0 to count - 1; never adds.
    APopupTreeEntry* entryAt(int32_t index) const;
    int16_t entryCount() const { return static_cast<int16_t>(fCount); }
};

// The opener's source of entries; the opener makes, keeps and subclasses it. Trees keep
// a plain pointer to it.
class APopupTreeSource : public ARefCounted
{
public:
    explicit APopupTreeSource(AComponent* owner);
    ~APopupTreeSource() override;

    // The reader chose entry index of the list where the click happened; root is the
    // first tree of the chain.
    virtual void entryChosen(const char* text, const char* key, int16_t index, PopupTree* root);
    virtual int16_t accepts(int16_t a, int16_t b);
    // The reader clicked entry index of a list of that level.
    virtual void entrySelected(int16_t index, int16_t level, int32_t reserved);
    // The text of the list named key (the top list: the empty key, level 0).
    virtual AString getText(const char* key, int16_t level);
    virtual int16_t isEnabled(int16_t a, int16_t b);
    // Null when the text has no line; the caller owns the map.
    virtual APopupTreeEntryMap* parseText(const char* text, int16_t level);
    // Placement flags of the window of sub-list key; -1: the parent window's.
    virtual int32_t subTreeFlags(const char* key, int16_t level, int32_t flags);
    // Null skips the line; index is the number of entries made so far for the text.
    virtual APopupTreeEntry* makeEntry(const char* line, int16_t level, int16_t index);
    // Label (which = 1) or key of entry index of the list key.
    virtual AString entryText(int16_t index, int16_t which, const char* key);
    // Label (which = 1) or key of entry sub of the sub-list of top entry top.
    virtual AString subEntryText(int16_t top, int16_t sub, int16_t which);

    // parseText of getText(key, level); the caller owns the map.
    APopupTreeEntryMap* load(const char* key, int16_t level);

    AComponent* fOwner;
};
