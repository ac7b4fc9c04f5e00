// The product's type-ahead searches: the text as typed, looked up in the key index, its
// row selected five rows below the top of the list; and the one over a list that shows
// only some entries, in ascending order, which places the list at the first shown entry
// not below the one found.
#pragma once

#include "panes/lists/typeahead/ulexique.h"

#include <cstdint>

class ALongArray;

class AVQSearchInList : public SearchInList
{
    VQ_DECLARE_CLASS(AVQSearchInList)
public:
    AVQSearchInList();
    AVQSearchInList(AComponent* parent, int16_t editId, int16_t listId, JQAbpBase* matcher, char prefix);
    ~AVQSearchInList() override;

    // Only while the list is shown; no prefix, the matcher asked directly.
    void search() override;
};

class AVQFilterSearchInList : public AVQSearchInList
{
    VQ_DECLARE_CLASS(AVQFilterSearchInList)
public:
    AVQFilterSearchInList();
    AVQFilterSearchInList(AComponent* parent, const ALongArray* rowSource, int16_t editId, int16_t listId,
                          JQAbpBase* matcher, char prefix);
    ~AVQFilterSearchInList() override;

    // The entry numbers the list shows, ascending, owned by its feeder; null: every entry
    // is a row.
    void setRowSource(const ALongArray* rowSource) { fRowSource = rowSource; }
    void search() override { showMatch(); }
    void showMatch();
    // The row of the first shown entry not below the entry; the count when there is none.
    static int32_t rowOf(const ALongArray* rowSource, int32_t entry);

    const ALongArray* fRowSource = nullptr; // not owned
};
