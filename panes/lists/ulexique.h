// Type-ahead search in a list: a component without display, child of the pane that owns an
// entry field and a list view. Each change of the field's text looks the text up in a key
// index and selects the row found, scrolled to the middle of the visible rows.
#pragma once

#include "framework/fcompo.h"

#include <cstdint>

class AEditBox;
class ARendererView;
class AWindow;
class JQAbpBase;

class SearchInList : public AComponent
{
    VQ_DECLARE_CLASS(SearchInList)
public:
    SearchInList();
    // The index is the caller's; prefix 0 puts nothing before the field's text.
    SearchInList(AComponent* parent, int16_t editId, int16_t listId, JQAbpBase* matcher, char prefix);
    ~SearchInList() override;

    void attachItems() override;
    void detachFromParent() override;
    void update(AComponent* source, AChangeSet& codes) override;

    // The field's text as a key, and its row shown.
    virtual void search();
    virtual int32_t findRow(const char* key);
    virtual void showRow(int32_t row);

    AEditBox* fEdit = nullptr;
    ARendererView* fList = nullptr;
    AWindow* fWindow = nullptr;
    int16_t fEditId = 0;
    int16_t fListId = 0;
    JQAbpBase* fMatcher = nullptr; // not owned
    char fPrefix = 0;
};
