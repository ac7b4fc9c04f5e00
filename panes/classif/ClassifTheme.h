// The theme path of the classification's tab by theme: the theme chosen and its
// ancestors, one styled line per level from the top, read from the theme list; the chosen
// theme's code becomes the tab page's text, which names the documents listed below.
#pragma once

#include <cstdint>

#include "panes/lists/trees/TreeListePane.h"

class DockLeftClassifTheme;

class ClassifTheme : public TreeListePane
{
    VQ_DECLARE_CLASS(ClassifTheme)
public:
    // The left state's user info that holds the line of the theme chosen.
    static constexpr int32_t kLineInfo = 1027;
    static constexpr int32_t kTextSheet = 3;

    ClassifTheme();

    void attachToParent() override;
    // The list view shows a text object, not the tree's lines.
    void attachItems() override;
    void detachFromParent() override;
    void refresh() override;

    // The tree of the theme list of that record, only to find a theme's ancestors; below 0
    // no tree. The tree it replaces is let go of.
    void loadTree(int32_t record) override;
    // The styled path text of the rows from the top down to the theme, and the theme's
    // code to the tab page.
    void buildPathText(const RowPath& ancestors);
    void setPath(const RowPath& rows) override { buildPathText(rows); }
    void showPathText();

    DockLeftClassifTheme* fDockLeftClassifTheme = nullptr; // not owned

private:
    // No renderer shows the model: the pane holds it.
    void releaseModel();
};
