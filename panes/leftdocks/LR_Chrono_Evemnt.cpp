#include "panes/leftdocks/LR_Chrono_Evemnt.h"

#include <cstdio>
#include <cstdlib>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_array.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/sections/layout.h"

namespace {
const char kLRChronoEvemntUnit[] = "LR_Chrono_Evemnt";
// What a title must not hold raw in a row: the table's marks; "#" is escaped as well, for
// the row's document is read after the first unescaped "#".
const char kTitleEscapes[] = "&<>*[]|";
constexpr int16_t kIcon = 5;
constexpr int16_t kDocKindBrowser = 1;
constexpr int16_t kDocKindChrono = 7;
constexpr int32_t kNoSelection = -2;
} // namespace

// ---- AChronoEventFeeder -------------------------------------------------------------------

AChronoEventFeeder::AChronoEventFeeder(JQAccessor* accessor, int16_t baseIndex, ALo* list)
    : ALoFeeder(accessor, baseIndex, list)
{
    ARefCounted::addRef(list);
}

AChronoEventFeeder::~AChronoEventFeeder()
{
    ARefCounted::release(fList);
}

AString AChronoEventFeeder::eventRow(const char* heading)
{
    ASplitString fields(heading ? heading : "", '\t');
    AString link(fields.item(0));
    link += ":";
    link += fields.item(2);
    link += ":";
    link += fields.item(3);
    char icon[16];
    std::snprintf(icon, sizeof icon, "/!%ld!/", static_cast<long>(kIcon));
    AString row("/&TABLE:100%:N0:");
    row += "[[";
    row += "-20,0,0,0,0:0|";
    row += icon;
    row += "*";
    row += "100,0,0,0,0:0|";
    row += ALineRowServices::escapeRowText(fields.item(1), kTitleEscapes);
    row += "]]&/";
    row += "#";
    row += link;
    return row;
}

AString& AChronoEventFeeder::rawLine(AString& out, int32_t record, int32_t row, int16_t selected)
{
    AString heading;
    ALoFeeder::rawLine(heading, record, row, selected);
    out = eventRow(heading.text());
    return out;
}

// ---- LR_Chrono_Evemnt ---------------------------------------------------------------------

VQ_IMPLEMENT_CLASS(LR_Chrono_Evemnt, LRPane, "LR_Chrono_Evemnt", 0)

LR_Chrono_Evemnt::LR_Chrono_Evemnt()
{
    fTopPositionKey = 1082;
    fSelectionKey = 1083;
}

void LR_Chrono_Evemnt::attachToParent()
{
    LRPane::attachToParent();
    fFrame1 = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRChronoEvemntUnit,
                         __LINE__);
    fDockLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                              kLRChronoEvemntUnit, __LINE__);
    fDockPane = checkAlloc(objectCast<ALayoutPane>(findAncestor(ALayoutPane::staticClassInfo())),
                           kLRChronoEvemntUnit, __LINE__);
}

AString LR_Chrono_Evemnt::readEventList(int32_t entry)
{
    AString text;
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    JQAccessor* chrono = manager ? manager->getDataSet(kChronoDataSet) : nullptr;
    if (chrono)
        chrono->getDocField(text, kEventListItem, entry, 0);
    return text;
}

int16_t LR_Chrono_Evemnt::loadStoredList(const char* text)
{
    setList(nullptr);
    const int32_t entry = std::atol(text ? text : "");
    const AString events = readEventList(entry);
    auto* list = checkAlloc(new ALoArray(events.text()), kLRChronoEvemntUnit, __LINE__);
    setList(list);
    return 1;
}

void LR_Chrono_Evemnt::setQuery(const char* text)
{
    ARenderer* list = renderer();
    if (!list)
        return;
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    JQAccessor* chrono = manager ? manager->getDataSet(kChronoDataSet) : nullptr;
    if (chrono && isDefinedNumber(text) && loadStoredList(text)) {
        if (!fList)
            assertFailed(kLRChronoEvemntUnit, __LINE__);
        auto* feeder =
            checkAlloc(new AChronoEventFeeder(chrono, kHeadingItem, fList), kLRChronoEvemntUnit, __LINE__);
        list->fMinAscent = 15;
        list->fMinDescent = 5;
        showRows(feeder, true);
        return;
    }
    setFeeder(nullptr);
    list->setModelFromLineText("", nullptr);
}

int32_t LR_Chrono_Evemnt::rowDocument(int32_t row)
{
    return std::atol(rowLink(row).text());
}

void LR_Chrono_Evemnt::openRow(int32_t row, bool direct)
{
    TheApp* app = gTheAppObject;
    if (!app)
        return;
    const int32_t doc = rowDocument(row);
    if (direct)
        app->showDocument(doc);
    else
        app->showDocumentFromPane(doc);
}

void LR_Chrono_Evemnt::refresh()
{
    LRPane::refresh();
    setListFont(kListFontStyle);
    const AString text = fDockPane ? fDockPane->getStateText() : AString("");
    setQuery(text.text());
    ARenderer* list = renderer();
    if (text.length() == 0 || !list || !list->model())
        return;
    AppState* app = getAppState();
    ALeftPaneState* left = getLeftState();
    ADocState* doc = getDocState();
    if (!app || !left)
        return;

    if (!left->fHisto) {
        ASplitString parts(text.text(), ':');
        left->setUserInfo(kThemeInfo, std::atol(parts.item(1)));
    }
    if (app->fHisto) {
        fTopPosition = left->getUserInfo(fTopPositionKey, 0);
        fSelection = left->getUserInfo(fSelectionKey, 0);
    }
    if (app->fLink == 0 && left->fNew)
        fSelection = 0;
    const bool direct = doc && (doc->fDocType == kDocKindBrowser || doc->fDocType == kDocKindChrono);
    TheApp* theApp = gTheAppObject;
    const bool following = fFrame1 && fFrame1->getLeftDockMode() != 0 &&
                           (fSelection < 0 || !(theApp && theApp->isMediaDoc(rowDocument(fSelection))));
    if (following) {
        if (left->fNew) {
            fSelection = 0;
            fTopPosition = 0;
            app->fTemporaire = 1;
            openRow(0, direct);
        } else if (left->fHisto || left->fClone) {
            fTopPosition = left->getUserInfo(fTopPositionKey, 0);
            fSelection = left->getUserInfo(fSelectionKey, 0);
        } else {
            openRow(fSelection > 0 ? fSelection : 0, direct);
        }
        showPlace(fTopPosition, fSelection - fTopPosition);
    } else {
        if (left->fHisto || left->fClone) {
            fTopPosition = left->getUserInfo(fTopPositionKey, 0);
            fSelection = left->getUserInfo(fSelectionKey, 0);
        } else {
            fSelection = kNoSelection;
        }
        showPlace(fTopPosition, fSelection - fTopPosition);
        if (fSelection < 0)
            list->selectOnly(kNoSelection);
        if (!left->fHisto && direct && fSelection >= 0 && theApp)
            theApp->showDocument(rowDocument(fSelection));
    }
    list->invalidate();
}

void LR_Chrono_Evemnt::rowClicked(ARenderer* list)
{
    if (!list || list->hitKind() != 3)
        return;
    const int32_t doc = std::atol(list->hitLink().text());
    AppState* app = getAppState();
    ADocState* docState = getDocState();
    const bool direct =
        docState && (docState->fDocType == kDocKindBrowser || docState->fDocType == kDocKindChrono);
    if (app && (doc == app->getDocNo() || app->getDocNo() < 0))
        app->fTemporaire = 1;
    TheApp* theApp = gTheAppObject;
    if (!theApp)
        return;
    if (direct)
        theApp->showDocument(doc);
    else
        theApp->showDocumentFromPane(doc);
}
