// The tool bar under a country-statistics entry (template "DOCKBOTTOMPXR", item 3205):
// previous and next hit, highlighting on and off, smaller and larger text, add to a
// folder, add a note, print, find in the text, and the dictionary.
#pragma once

#include "panes/bottom/texttoolstrip.h"

class DocPxrPane;

class DockBottomPxrPane : public ATextToolStrip
{
    VQ_DECLARE_CLASS(DockBottomPxrPane)
public:
    enum : int16_t { kPaneId = 3205, kDisplayKind = 9 };

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

protected:
    int16_t displayKind() const override { return kDisplayKind; }
    VQPane** stripSlot() override;
    const char* unitName() const override { return "DockBottomPxrPane"; }
    VQPane* documentPane() const override;
    void setDocumentHighlightHidden(int16_t off) override;
    void addDocumentNote() override;

private:
    DocPxrPane* pxrPane() const;
};
