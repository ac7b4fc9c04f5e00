// The outline lists: the lines of a tree text, stored in one field of a document, shown as
// an outline whose levels open and close, with the reader's place brought back from the
// pane state and the path of the shown row kept as text. The level-view variant shows that
// path beside the outline, one line per level, to jump back to an ancestor.
#pragma once

#include <cstdint>
#include <map>

#include "base/strings/bstring.h"
#include "panes/lists/sections/ListPane.h"

class AOutlineModel;
class ARangeDataView;
class AStandardView;
class AThemeTreeLiner;
class ATextFeeder;
class DockLCRPane;
class Frame1;

class TreeListePane : public ListPane
{
    VQ_DECLARE_CLASS(TreeListePane)
public:
    // Rows from the top-level ancestor down to a row, under the keys 0, 1, ...
    using RowPath = std::map<int32_t, int32_t>;

    TreeListePane() = default;
    TreeListePane(AComponent* parent, int16_t id, const AResizeRect& frame) : ListPane(parent, id, frame) {}

    void attachToParent() override;
    void detachFromParent() override;
    void refresh() override;
    // The key of an outline row; "-1" for a line without one.
    AString rowLink(int32_t row) override;

    // The label of the selected row, without backslashes or TABs.
    virtual AString currentLabel();
    // The outline of field fField of that document of data set fDataSet.
    virtual void loadTree(int32_t document);
    virtual int32_t treeDocument() { return 0; }
    // That document, as the theme and room panes name the record of their tree.
    int32_t rootRecord() { return treeDocument(); }
    // The path of that row; below 0 no path.
    virtual void showRow(int32_t row);
    // The path text of the rows given, top-level row first.
    virtual void setPath(const RowPath& rows);

    // Opens every node above the row, centres it and selects it.
    void selectRow(int32_t row);
    // Opens or closes the node whose mark lies in the row at that position.
    void toggleAt(int32_t position);

    Frame1* fMainFrame = nullptr;     // not owned
    DockLCRPane* fDockPane = nullptr; // not owned
    int16_t fReload = 0;
    ATextFeeder* fTreeFeeder = nullptr; // one reference
    int16_t fDataSet = -1;
    int16_t fField = -1;
    AOutlineModel* fTreeModel = nullptr;   // the list renderer's
    AThemeTreeLiner* fTreeLiner = nullptr; // one reference
    AString fPathText;
    int16_t fPathDepth = 0;

protected:
    // The parts of an outline: the feeder of the tree text, its liner and a collapsed model
    // over them, not yet given to anyone; with tables its rows may hold tables marked '*'.
    // A searchable feeder also finds the rows that hold a text.
    struct Tree
    {
        ATextFeeder* feeder = nullptr;
        AThemeTreeLiner* liner = nullptr;
        AOutlineModel* model = nullptr;
    };
    // Where a subclass reports the allocations of its tree under its own unit and lines.
    struct TreeChecks
    {
        const char* unit;
        int32_t feeder, liner, lines, marks, model;
    };
    Tree makeTree(int32_t document, bool tables, bool searchable = false, const TreeChecks* checks = nullptr);
    // The new tree under the list's renderer, then kept.
    void showTree(const Tree& tree);
    // The new tree's feeder and liner kept; the previous ones dropped, which is safe only once
    // no model reads them any more.
    void keepTree(const Tree& tree);
    void dropTree();
};

class TreeListeLevelViewPane : public TreeListePane
{
    VQ_DECLARE_CLASS(TreeListeLevelViewPane)
public:
    enum : int16_t { kLevelView = 2410, kLevelUp = 2411, kLevelDown = 2412 };

    TreeListeLevelViewPane() = default;
    TreeListeLevelViewPane(AComponent* parent, int16_t id, const AResizeRect& frame)
        : TreeListePane(parent, id, frame)
    {
    }

    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    void refresh() override;
    void showRow(int32_t row) override;

    // The level view made again from the path text, the row itself highlighted.
    virtual void rebuildLevelView();
    AString pathText() const { return fPathText; }
    ARenderer* levelRenderer() const;

    AStandardView* fLevelView = nullptr;    // the template's
    ARangeDataView* fLevelCursor = nullptr; // owned

private:
    void highlightLevel();
};
