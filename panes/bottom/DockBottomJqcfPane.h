// The bottom strip under an article (template "DOCKBOTTOMJQCF", item 3202): the search
// hits (previous, highlight on or off, next), the text size, the folder, note, print and
// find buttons, the way into the article's chronology context, and the dictionary.
#pragma once

#include "panes/bottom/texttoolstrip.h"

class AIconButton;
class DocJqcfPane;

class DockBottomJqcfPane : public ATextToolStrip
{
    VQ_DECLARE_CLASS(DockBottomJqcfPane)
public:
    enum : int16_t { kPaneId = 3202, kDisplayKind = 0, kShowContext = 2606 };

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    AIconButton* fChronoButton = nullptr;

protected:
    int16_t displayKind() const override { return kDisplayKind; }
    VQPane** stripSlot() override;
    const char* unitName() const override { return "DockBottomJqcfPane"; }
    VQPane* documentPane() const override;
    void setDocumentHighlightHidden(int16_t off) override;
    void addDocumentNote() override;

private:
    DocJqcfPane* articlePane() const;
    bool canShowContext();
    void showContext();
};
