// The theme path of the classification's tab by theme: the theme chosen and its
// ancestors, one styled line per level from the top, read from the theme list; the chosen
// theme's code becomes the tab page's text, which names the documents listed below.
#pragma once

#include <cstdint>
#include <map>

#include "base/bstring.h"
#include "panes/lists/ListPane.h"

class AOutlineModel;
class AThemeTreeLiner;
class DockLeftClassifTheme;

class ClassifTheme : public ListPane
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

    // The tree of the theme list of that record; below 0 no tree. The tree it replaces is
    // let go of.
    virtual void loadTree(int32_t record);
    virtual int32_t rootRecord() { return 0; }
    // The path of a line; below 0 no path.
    virtual void selectLine(int32_t line);
    // The path text of the lines from the top down to the theme, and the theme's code to
    // the tab page.
    virtual void buildPathText(const std::map<int32_t, int32_t>& ancestors);
    void showPathText();

    int16_t fReload = 0;
    int16_t fDataSet = 1;
    // "GLB:THMLST" in the data set's list of bases.
    int16_t fBaseIndex = 3;
    AOutlineModel* fModel = nullptr;       // one reference
    AThemeTreeLiner* fTreeLiner = nullptr; // one reference
    AString fPathText;
    int16_t fDepth = 0;
    DockLeftClassifTheme* fDockLeftClassifTheme = nullptr; // not owned

private:
    void releaseTree();
};
