#include "panes/classif/ClassifTheme.h"

#include "app/application/app.h"
#include "app/application/app_textobj.h"
#include "app/data/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/berror.h"
#include "base/bstrutil.h"
#include "document/goutline.h"
#include "document/gparser.h"
#include "document/grender.h"
#include "document/gstyles.h"
#include "document/gviews.h"
#include "document/jqdocbase.h"
#include "panes/classif/classif_page.h"
#include "panes/lists/themeliner.h"
#include "panes/lists/treeliner_feeder.h"

namespace {
const char kUnit[] = "ClassifTheme";
// The text object's look: list rows, laid out at once, no rule.
constexpr uint16_t kListStyle = 0x100;
constexpr uint16_t kSetSettings = 0x40 | 0x4000;
constexpr uint16_t kClearedSettings = 0x800;
constexpr uint16_t kClearedTracking = 0x2;
} // namespace

VQ_IMPLEMENT_CLASS(ClassifTheme, ListPane, "ClassifTheme", 0)

ClassifTheme::ClassifTheme() = default;

void ClassifTheme::attachToParent()
{
    ListPane::attachToParent();
    fDockLeftClassifTheme = checkAlloc(
        objectCast<DockLeftClassifTheme>(findAncestor(DockLeftClassifTheme::staticClassInfo())), kUnit, 56);
}

void ClassifTheme::attachItems()
{
    ListPane::attachItems();
    TheApp* app = checkAlloc(gTheAppObject, kUnit, __LINE__);
    AAppTextObject* text = app->createTextObject(fListView, nullptr, kTextSheet);
    text->fTextStyle.fFlags |= kListStyle;
    text->fSettings = static_cast<uint16_t>((text->fSettings | kSetSettings) & ~kClearedSettings);
    text->fMinAscent = 12;
    text->fMinDescent = 4;
    text->fTrackFlags &= static_cast<uint16_t>(~kClearedTracking);
    if (AStyleSheet* sheet = text->fStyleSheet) {
        text->fColors[0] = sheet->getColor(8);
        text->fColors[2] = sheet->getColor(9);
    }
}

void ClassifTheme::releaseTree()
{
    AOutlineModel* model = fModel;
    fModel = nullptr;
    if (model)
        ARefCounted::release(model);
    AThemeTreeLiner* liner = fTreeLiner;
    fTreeLiner = nullptr;
    if (liner)
        ARefCounted::release(liner);
    setFeeder(nullptr);
}

void ClassifTheme::detachFromParent()
{
    ListPane::detachFromParent();
    releaseTree();
}

void ClassifTheme::loadTree(int32_t record)
{
    if (fDataSet <= -1)
        assertFailed(kUnit, 85);
    if (fBaseIndex <= -1)
        assertFailed(kUnit, 86);
    fPathText = "";
    fDepth = 0;
    // The tree replaced goes whole: its model, its liner and its feeder.
    releaseTree();
    if (record <= -1)
        return;
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    JQAccessor* dataSet = manager ? manager->getDataSet(fDataSet) : nullptr;
    AString themes;
    if (dataSet)
        dataSet->getDocField(themes, fBaseIndex, record, 0);
    setFeeder(checkAlloc(new ATextFeeder(themes.text(), "\n\r"), kUnit, 100));
    fTreeLiner = checkAlloc(new AThemeTreeLiner(fFeeder), kUnit, 102);
    ARefCounted::addRef(fTreeLiner);
    fTreeLiner->setLabelStyle(1);
    auto* lines = checkAlloc(new AFeederLiner(fTreeLiner), kUnit, 105);
    auto* fragments = checkAlloc(new AMarkFragParser('/'), kUnit, 106);
    fModel = checkAlloc(new AOutlineModel(lines, fragments, nullptr), kUnit, 108);
    ARefCounted::addRef(fModel);
}

void ClassifTheme::refresh()
{
    if (!fFeeder || fReload)
        loadTree(rootRecord());
    ALeftPaneState* left = getLeftState();
    if (!left)
        return;
    // An absent key reads 0 and is added: the first theme's path.
    const int32_t line = left->getUserInfo(kLineInfo, 0);
    left->setUserInfo(kLineInfo, line);
    if (left->fHisto)
        selectLine(line);
    else if (left->fNew)
        selectLine(-1);
    else
        selectLine(line);
    showPathText();
}

void ClassifTheme::selectLine(int32_t line)
{
    if (!fModel)
        assertFailed(kUnit, __LINE__);
    if (line < 0 || !fFeeder || line >= fFeeder->count()) {
        fPathText = "";
        fDepth = 1;
        return;
    }
    // Entries 0, 1, ...: the rows from the top-level theme down to the line.
    std::map<int32_t, int32_t> ancestors;
    fModel->outlinePath(ancestors, line);
    // A line that no outline item encloses stands alone at the top.
    if (ancestors.empty())
        ancestors[0] = line;
    buildPathText(ancestors);
}

void ClassifTheme::buildPathText(const std::map<int32_t, int32_t>& ancestors)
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
        if (fFeeder)
            fFeeder->rawLine(raw, row, -1, 0);
        const ASplitString parts(raw.text(), '#');
        code = parts.item(1);
        const AString label = AString(parts.item(0)).replaceChars("\t", ' ', 0);
        text += "//";
        text += styles.item(depth);
        text += label;
        text += "\n";
        ++depth;
    }
    if (depth > 0)
        --depth;
    fPathText = text;
    fDepth = depth;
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
