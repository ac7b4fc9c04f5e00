/*
 * Finds a theme's row and its ancestors in a tree that is never drawn, and shows them as a styled
 * text of one line per level. refresh loads the tree when needed and picks the row from the left
 * state; the rows given to setPath go through buildPathText, which also hands the theme's code to
 * the tab page, and showPathText then puts the text in the renderer. The pane keeps its own
 * reference to the tree's model, which has to be given back when the tree is replaced or the pane
 * detached.
 */
#include "panes/classif/ClassifTheme.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/frame/appclass.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/goutline.h"
#include "document/model/gstyles.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "panes/classif/classif_page.h"

namespace {
const char kClassifThemeUnit[] = "ClassifTheme";
// The text object's look: list rows, laid out at once, no rule.
constexpr uint16_t kListStyle = 0x100;
constexpr uint16_t kSetSettings = 0x40 | 0x4000;
constexpr uint16_t kClearedSettings = 0x800;
constexpr uint16_t kClearedTracking = 0x2;
} // namespace

VQ_IMPLEMENT_CLASS(ClassifTheme, TreeListePane, "ClassifTheme", 0)

ClassifTheme::ClassifTheme()
{
    fDataSet = 1;
    // "GLB:THMLST" in the data set's list of bases.
    fField = 3;
}

void ClassifTheme::attachToParent()
{
    TreeListePane::attachToParent();
    fDockLeftClassifTheme =
        checkAlloc(objectCast<DockLeftClassifTheme>(findAncestor(DockLeftClassifTheme::staticClassInfo())),
                   kClassifThemeUnit, 56);
}

void ClassifTheme::attachItems()
{
    TreeListePane::attachItems();
    TheApp* app = checkAlloc(gTheAppObject, kClassifThemeUnit, __LINE__);
    AAppTextObject* text = app->createTextObject(fListView, nullptr, kTextSheet);
    text->fTextStyle.fFlags |= kListStyle;
    // Bits are set first, then cleared, and the others are kept: 0x0801 becomes 0x4041. The cast
    // is there because the arithmetic is done in int.
    text->fSettings = static_cast<uint16_t>((text->fSettings | kSetSettings) & ~kClearedSettings);
    text->fMinAscent = 12;
    text->fMinDescent = 4;
    text->fTrackFlags &= static_cast<uint16_t>(~kClearedTracking);
    // Without a style sheet the text object keeps the colours it was created with; slot 1 is left
    // alone in either case.
    if (AStyleSheet* sheet = text->fStyleSheet) {
        text->fColors[0] = sheet->getColor(8);
        text->fColors[2] = sheet->getColor(9);
    }
}

void ClassifTheme::releaseModel()
{
    // Emptying the field first makes a second call harmless and leaves no pointer to a model that
    // may be gone.
    AOutlineModel* model = fTreeModel;
    fTreeModel = nullptr;
    if (model)
        ARefCounted::release(model);
}

void ClassifTheme::detachFromParent()
{
    // The base class detaches with fTreeModel already null; the local variable carries the
    // reference until that is done.
    AOutlineModel* model = fTreeModel;
    fTreeModel = nullptr;
    TreeListePane::detachFromParent();
    if (model)
        ARefCounted::release(model);
}

void ClassifTheme::loadTree(int32_t record)
{
    if (fDataSet <= -1)
        assertFailed(kClassifThemeUnit, 85);
    if (fField <= -1)
        assertFailed(kClassifThemeUnit, 86);
    // The path is reset before the record is tested, so a record below 0 leaves an empty path as
    // well as no tree.
    fPathText = "";
    fPathDepth = 0;
    // The tree replaced goes whole: its model first, which reads the liner and the feeder.
    releaseModel();
    dropTree();
    if (record <= -1)
        return;
    static constexpr TreeChecks kChecks{kClassifThemeUnit, 100, 102, 105, 106, 108};
    Tree tree = makeTree(record, false, false, &kChecks);
    // This is the pane's own reference, given back by releaseModel or detachFromParent. Without it
    // their release would take away a reference the pane never had.
    ARefCounted::addRef(tree.model);
    keepTree(tree);
}

void ClassifTheme::refresh()
{
    if (!fTreeFeeder || fReload)
        loadTree(rootRecord());
    ALeftPaneState* left = getLeftState();
    if (!left)
        return;
    // An absent key reads 0 and is added: the first theme's path.
    const int32_t line = left->getUserInfo(kLineInfo, 0);
    left->setUserInfo(kLineInfo, line);
    // fHisto is tested before fNew, so a state with both flags shows its saved line. A new state
    // asks for row -1, even though a line has just been stored.
    if (left->fHisto)
        showRow(line);
    else if (left->fNew)
        showRow(-1);
    else
        showRow(line);
    showPathText();
}

void ClassifTheme::buildPathText(const RowPath& ancestors)
{
    AString styleText;
    if (gDocBase)
        gDocBase->userString(styleText, "THM_MOTCLEF_STYLES");
    const ASplitString styles(styleText.text(), ',', 0, "\n");
    AString text;
    AString code;
    int16_t depth = 0;
    for (const auto& [index, row] : ancestors) {
        (void)index;
        AString raw;
        if (fTreeFeeder)
            fTreeFeeder->rawLine(raw, row, -1, 0);
        // A raw line holds the label, then "#", then the code: "Sea\tlaw#2:37" gives the label
        // "Sea law" and the code "2:37". The code is overwritten on each pass, so the last row's,
        // the chosen theme's, is the one kept.
        const ASplitString parts(raw.text(), '#');
        code = parts.item(1);
        const AString label = AString(parts.item(0)).replaceChars("\t", ' ', 0);
        text += "//";
        text += styles.item(depth);
        text += label;
        text += "\n";
        ++depth;
    }
    // The depth kept is the level of the last row, counted from 0: three rows give 2. With no rows
    // it stays 0, and both the path and the code sent to the page are empty.
    if (depth > 0)
        --depth;
    fPathText = text;
    fPathDepth = depth;
    if (fDockLeftClassifTheme)
        fDockLeftClassifTheme->setStateText(code.text());
}

void ClassifTheme::showPathText()
{
    if (ARenderer* text = renderer()) {
        text->setModelFromText(fPathText.text(), nullptr);
        text->invalidate();
    }
    postChange(0);
}
