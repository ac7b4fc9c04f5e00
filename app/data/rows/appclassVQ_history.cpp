#include "app/data/rows/appclassVQ_history.h"
#include "app/data/records/appclassVQ.h"

#include "app/application/object/app.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_rows_lines.h"
#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

#include <cstdlib>

namespace {

constexpr int32_t kDefaultPicture = 17;
constexpr int32_t kNetDocPicture = 19;
constexpr int16_t kNetDocType = 8;
constexpr int16_t kPxrDocType = 9;
constexpr int16_t kThematicRoom = 12;
constexpr int16_t kPxrColumn = 2;
constexpr int16_t kDocColumn = 0;

AString stateTitle(AppState* state)
{
    TheApp* app = gTheAppObject;
    AVQDataManager* data = app ? app->getDataManager() : nullptr;
    return data ? data->getStateTitle(state) : AString();
}

} // namespace

AHistoryFeeder::AHistoryFeeder(int16_t column, JQAccessor* dataSet, int16_t baseIndex, const char* format,
                               AppState* newestState, AppState* currentState, int16_t maxLines)
    : AColumnFeeder(column, dataSet, baseIndex, format), fNewestState(newestState),
      fCurrentState(currentState), fMaxLines(maxLines)
{
    auto* formatter = checkAlloc(new AHistoryLineFormatter(), kAppclassVQUnit, __LINE__);
    formatter->fTable = 1;
    fFormatter = formatter;
    fillWindow();
}

AHistoryFeeder::~AHistoryFeeder()
{
    deleteFormatterAndClear(&fFormatter);
    fStates.clear();
}

int32_t AHistoryFeeder::stateIdentifier(const AppState* newest, const AppState* state)
{
    int32_t index = 0;
    for (const AppState* s = newest; s; s = s->getPrevState(), ++index)
        if (s == state)
            return index;
    return -1;
}

void AHistoryFeeder::fillWindow()
{
    if (!fNewestState || !fCurrentState)
        assertFailed(kAppclassVQUnit, __LINE__);
    const int16_t half = static_cast<int16_t>(fMaxLines / 2);
    AppState* start = nullptr;
    int16_t counted = 0;
    for (AppState* s = fCurrentState; s; s = s->getNextState()) {
        if (!s->isPermanent())
            continue;
        if (++counted >= half) {
            start = s;
            break;
        }
    }
    if (!start)
        start = fNewestState;
    int32_t row = 0;
    for (AppState* s = start; s; s = s->getPrevState()) {
        if (!s->isPermanent())
            continue;
        if (s == fCurrentState)
            fCurrentRow = row;
        fStates[row] = s;
        if (++row > fMaxLines)
            break;
    }
}

int32_t AHistoryFeeder::count()
{
    return fStates.count();
}

AString& AHistoryFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    const Pix p = fStates.seek(record);
    auto* s = p ? static_cast<AppState*>(fStates.contents(p)) : nullptr;
    if (!s)
        assertFailed(kAppclassVQUnit, __LINE__);
    const ADocState* doc = s->getDocState();
    const int32_t docNo = s->getDocNo();
    AString title = s->getTitle();
    int32_t picture = kDefaultPicture;

    if (doc && doc->fDocType == kNetDocType) {
        TheApp* app = gTheAppObject;
        if (title.length() == 0 && app && app->fNetDocs) {
            AString address;
            app->fNetDocs->splitEntry(app->fNetDocs->getEntry(docNo).text(), address, title);
        }
        if (title.length() == 0)
            title = "Sans titre";
        picture = kNetDocPicture;
    } else if (s->fScreenMode == kScreenModeAccueil) {
        if (title.length() == 0)
            title = "Accueil";
    } else if (s->fScreenMode == kScreenModeSalleAccueil) {
        if (title.length() == 0)
            title = stateTitle(s);
    } else if (docNo == -1 && (s->fScreenMode == kScreenModeSalle ||
                               (s->fScreenMode == kScreenModeRech && s->fSalle == kThematicRoom))) {
        if (title.length() == 0) {
            if (s->fSalle == kThematicRoom) {
                if (gDocBase)
                    gDocBase->userString(title, "THM_RECH_TITLE");
            } else {
                title = stateTitle(s);
            }
        }
    } else if (docNo == -1) {
        if (title.length() == 0)
            title = "Guide";
    } else if (doc && doc->fDocType == kPxrDocType) {
        AColumnField* pxr = getColumn(kPxrColumn);
        if (!pxr)
            assertFailed(kAppclassVQUnit, __LINE__);
        pxr->format(title, docNo, 1);
    } else {
        AColumnField* table = getColumn(kDocColumn);
        if (!table)
            assertFailed(kAppclassVQUnit, __LINE__);
        AString record;
        table->format(record, docNo, 1);
        const ASplitString items(record.text(), '\t');
        if (items.count() >= 3) {
            picture = std::atoi(items.item(1));
            if (title.length() == 0)
                title = items.item(2);
        } else if (title.length() == 0) {
            // A heading that is the bare title: the title, with the default picture.
            title = record;
        }
    }
    out = AString(static_cast<long>(stateIdentifier(fNewestState, s)), "%ld");
    out += "\t";
    out += AString(static_cast<long>(picture), "%ld");
    out += "\t";
    out += title;
    return out;
}
