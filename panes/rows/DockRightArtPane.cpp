/*
 * Finds which of eight rows have something to say about the current document, feeds them and
 * stacks them in the box. The row pointers are fetched once the template's items are attached;
 * after that, refresh reads the document's record through the data manager, gives the rows their
 * document or list text, and buildLayout shows those that showsRow accepts. Two document numbers
 * are in play: the summary follows the state's own, the flags of the other rows follow the
 * effective one. The media variant shares this path but has no summary or frieze row and takes its
 * state from the enclosing MediaPane.
 */
#include "panes/rows/DockRightArtPane.h"

#include <cstdlib>
#include <cstring>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_base.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/media/MediaPane.h"
#include "panes/rows/LR_DocLink.h"
#include "panes/rows/LR_Ensemble.h"
#include "panes/rows/LR_Frise.h"
#include "panes/rows/LR_Legende.h"
#include "panes/rows/LR_LinkNet.h"
#include "panes/rows/LR_Salle.h"
#include "panes/rows/LR_Sommaire.h"
#include "panes/rows/LR_Theme.h"

namespace {

const char kDockRightArtPaneUnit[] = "DockRightArtPane";
constexpr int16_t kSummaryFlag = 9;
constexpr int16_t kFriezeFlag = 11;
constexpr int16_t kLegendFlag = 12;
constexpr int16_t kSectionField = 4;
// The parts of "EXT": the linked documents, the online reference.
constexpr int32_t kDocLinksItem = 1;
constexpr int32_t kLinkNetItem = 3;
// The template items of the rows in the order of the stack.
constexpr int16_t kStackOrder[8] = {DockRightArtPane::kSummaryRow,  DockRightArtPane::kFriezeRow,
                                    DockRightArtPane::kEnsembleRow, DockRightArtPane::kLegendRow,
                                    DockRightArtPane::kDocLinkRow,  DockRightArtPane::kThemeRow,
                                    DockRightArtPane::kLinkNetRow,  DockRightArtPane::kRoomRow};

// Null while there is no application object, so callers test the result before using it.
AVQDataManager* dataManager()
{
    TheApp* app = gTheAppObject;
    return app ? app->getDataManager() : nullptr;
}

// Without a manager a default record is returned, which lets callers read flags without a test of
// their own.
ADocRecord recordOf(int32_t doc)
{
    AVQDataManager* manager = dataManager();
    return manager ? manager->getDocRecord(doc) : ADocRecord();
}

// The cast result goes through checkAlloc, so an item that is missing or of another class is
// caught at attachment. The refresh methods count on this: they use the ensemble, legend and theme
// rows without a null test.
template <class Row> Row* rowItem(AItemCluster* pane, int16_t id)
{
    return checkAlloc(objectCast<Row>(pane->getItem(id)), kDockRightArtPaneUnit, __LINE__);
}

} // namespace

VQ_IMPLEMENT_CLASS(DockRightArtPane, ALayoutPane, "DockRightArtPane", 0)
VQ_IMPLEMENT_CLASS(MediaDockRightArtPane, DockRightArtPane, "MediaDockRightArtPane", 0)

DockRightArtPane::DockRightArtPane()
{
    fVisibilityKey = 2000;
    fStateTextKey = 2001;
}

void DockRightArtPane::attachToParent()
{
    VQPane::attachToParent();
    fOwnerFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())),
                             kDockRightArtPaneUnit, __LINE__);
}

// Must run after ALayoutPane::attachItems, because it looks the rows up among the pane's items and
// uses fBox at once. With false, the summary and frieze pointers stay null, and the shared code
// tests for that.
void DockRightArtPane::fetchRows(bool withArticleRows)
{
    fBox->fMargin = 0;
    fBox->fGap = kGap;
    fEnsembleRow = rowItem<LR_Ensemble>(this, kEnsembleRow);
    fLegendRow = rowItem<LR_Legende>(this, kLegendRow);
    fDocLinkRow = rowItem<LR_DocLink>(this, kDocLinkRow);
    fThemeRow = rowItem<LR_Theme>(this, kThemeRow);
    fLinkNetRow = rowItem<LR_LinkNet>(this, kLinkNetRow);
    fRoomRow = rowItem<LR_Salle>(this, kRoomRow);
    if (!withArticleRows)
        return;
    fSummaryRow = rowItem<LR_Sommaire>(this, kSummaryRow);
    fFriezeRow = rowItem<LR_Frise>(this, kFriezeRow);
    if (fFriezeRow->fLayoutItem)
        fFriezeRow->fLayoutItem->fOpenLength = kFriezeLength;
}

void DockRightArtPane::attachItems()
{
    ALayoutPane::attachItems();
    fetchRows(true);
}

void DockRightArtPane::stackedRows(LRExtPane* rows[8]) const
{
    // This order must match kStackOrder entry by entry: buildLayout and resetOtherRows take the
    // row at index i and ask showsRow about kStackOrder[i]. A swap in one list alone would show or
    // hide the wrong row.
    LRExtPane* const held[8] = {fSummaryRow, fFriezeRow, fEnsembleRow, fLegendRow,
                                fDocLinkRow, fThemeRow,  fLinkNetRow,  fRoomRow};
    for (int i = 0; i < 8; ++i)
        rows[i] = held[i];
}

bool DockRightArtPane::hasSummary(int32_t doc)
{
    if (doc < 0)
        return false;
    ADocRecord record = recordOf(doc);
    AVQDataManager* manager = dataManager();
    // A negative fLetterBase means there is no data set to read the field from, so the answer is
    // no.
    if (!manager || record.fRoomFlags.has(kSummaryFlag) == 0 || record.fLetterBase < 0)
        return false;
    JQAccessor* dataSet = manager->getDataSet(record.fLetterBase);
    if (!dataSet)
        return false;
    AString positions;
    dataSet->getDocField(positions, kSectionField, record.fNumber, 0);
    // Only the leading number of the field counts: "12 40" reads as 12 and gives true, while "0"
    // or text that starts with no number gives false.
    return std::atol(positions.text()) > 0;
}

bool DockRightArtPane::showsRow(int16_t item)
{
    AppState* state = getAppState();
    if (!state)
        return false;
    // The summary belongs to the state's own document, so it is settled before the effective
    // document's record is fetched for the other rows.
    if (item == kSummaryRow)
        return hasSummary(state->getDocNo());
    ADocRecord record = recordOf(state->getEffectiveDocNo());
    ADocRoomFlags& flags = record.fRoomFlags;
    switch (item) {
    case kFriezeRow:
        return flags.has(kFriezeFlag) != 0;
    case kEnsembleRow:
        return flags.has(0) != 0;
    case kLegendRow:
        return flags.has(kLegendFlag) != 0;
    case kDocLinkRow:
        return flags.has(1) != 0;
    case kThemeRow:
        return flags.has(2) != 0;
    case kLinkNetRow:
        return flags.has(3) != 0;
    case kRoomRow:
        // firstRoom gives a negative number when the document has no room; room 0 would count as
        // one.
        return flags.firstRoom() >= 0;
    default:
        return false;
    }
}

bool DockRightArtPane::isActive()
{
    AppState* state = getAppState();
    if (!state || !getRightState())
        return false;
    ADocRecord record = recordOf(state->getEffectiveDocNo());
    // The summary is asked for separately because it depends on getDocNo, which may name another
    // document than the record read here.
    return record.fRoomFlags.hasAny() != 0 || hasSummary(state->getDocNo());
}

void DockRightArtPane::resetOtherRows(LRExtPane* row)
{
    LRExtPane* rows[8];
    stackedRows(rows);
    // Rows that are not shown for the document are passed over and not reset, as are the caller's
    // own row and rows the pane does not hold.
    for (int i = 0; i < 8; ++i)
        if (rows[i] && rows[i] != row && showsRow(kStackOrder[i]))
            rows[i]->resetState(1);
}

void DockRightArtPane::buildLayout()
{
    if (!fBox)
        assertFailed(kDockRightArtPaneUnit, __LINE__);
    // The box is filled afresh on each call, so rows that no longer apply drop out and the rest
    // keep the stack's order.
    fBox->removeAll();
    LRExtPane* rows[8];
    stackedRows(rows);
    for (int i = 0; i < 8; ++i) {
        LRExtPane* row = rows[i];
        if (!row)
            continue;
        // A row without a layout item cannot be stacked, so it is hidden even when it has
        // something to show.
        if (showsRow(kStackOrder[i]) && row->fLayoutItem) {
            row->setVisible(1);
            fBox->addItem(row->fLayoutItem, 1, 1, nullptr);
        } else {
            row->setVisible(0);
        }
    }
    fBox->arrange();
}

AString DockRightArtPane::extensionText(const ADocRecord& record)
{
    AVQDataManager* manager = dataManager();
    if (!manager || record.fLetterBase < 0)
        return AString();
    // The field's position is looked up for the record's own data set. A data set without "EXT" is
    // an error here, whereas a missing manager or a negative fLetterBase simply gives an empty
    // text.
    const int32_t field = TheApp::indexOfListName(record.fLetterBase, "EXT");
    if (field < 0)
        assertFailed(kDockRightArtPaneUnit, __LINE__);
    AString text;
    if (JQAccessor* dataSet = manager->getDataSet(record.fLetterBase))
        dataSet->getDocField(text, static_cast<int16_t>(field), record.fNumber, 0);
    return text;
}

void DockRightArtPane::tellDamagedExtension(const ADocRecord& record)
{
    AVQDataManager* manager = dataManager();
    JQAccessor* dataSet = manager ? manager->getDataSet(record.fLetterBase) : nullptr;
    const int32_t field = TheApp::indexOfListName(record.fLetterBase, "EXT");
    // The damagedFile test keeps a file already known to be damaged from being reported again.
    if (dataSet && field >= 0 && !dataSet->damagedFile(static_cast<int16_t>(field)))
        dataSet->tellDamagedField(static_cast<int16_t>(field), record.fNumber, 0);
}

AString DockRightArtPane::extensionItem(const AString& extension, int32_t index)
{
    // Items count from 0: "a#b#c#d" gives "b" for index 1 and "d" for index 3, while index 4 is
    // past the end and gives an empty text.
    const ASplitString items(extension.text(), '#');
    if (index < 0 || index >= items.count())
        return AString();
    return AString(items.item(static_cast<int16_t>(index)));
}

void DockRightArtPane::feedListRows(const ADocRecord& source)
{
    ADocRecord record = source;
    const AString extension = extensionText(record);
    ADocRoomFlags& flags = record.fRoomFlags;
    // The room number is also the index of its item in "EXT": when firstRoom gives 5, the room row
    // takes item 5.
    const int16_t room = flags.firstRoom();
    // The linked documents and the room's are stored lists; the online links, links.
    const struct
    {
        LRExtPane* row;
        bool shown;
        int32_t item;
        bool storedList;
    } lists[] = {{fDocLinkRow, flags.has(1) != 0, kDocLinksItem, true},
                 {fLinkNetRow, flags.has(3) != 0, kLinkNetItem, false},
                 {fRoomRow, room >= 0, room, true}};
    // Both stored lists come from the same "EXT" text, so one report is enough even when both are
    // unreadable.
    bool damageTold = false;
    for (const auto& list : lists) {
        if (!list.row)
            continue;
        // A row whose flag is not set still receives an empty text below, so that it does not keep
        // the previous document's list.
        AString text = list.shown ? extensionItem(extension, list.item) : AString();
        // A list that its file's damage made unreadable: told once, and shown as none.
        if (list.storedList && text.length() && std::strcmp(text.text(), " ") != 0 &&
            !loArrayTextSound(text.text())) {
            if (!damageTold)
                tellDamagedExtension(record);
            damageTold = true;
            text = AString();
        }
        list.row->setListText(text.text());
    }
}

void DockRightArtPane::refresh()
{
    AppState* state = getAppState();
    const int32_t s = state ? state->getDocNo() : -1;
    const int32_t n = state ? state->getEffectiveDocNo() : -1;
    if (s >= 0) {
        ADocRecord record = recordOf(n);
        if (fSummaryRow)
            fSummaryRow->setDocument(s);
        // The flag is read from the effective document's record, but the row is given the state's
        // own document; -1 tells it there is none.
        if (fFriezeRow)
            fFriezeRow->setDocument(record.fRoomFlags.has(kFriezeFlag) ? s : -1);
    } else if (fFriezeRow) {
        fFriezeRow->setDocument(-1);
    }
    if (n >= 0) {
        ADocRecord record = recordOf(n);
        ADocRoomFlags& flags = record.fRoomFlags;
        // The ensemble and theme rows receive the related entry named in the record, not the
        // document, and need both the flag and a non-negative number. The legend row receives the
        // document itself.
        fEnsembleRow->setDocument(flags.has(0) && record.fEnsemble >= 0 ? record.fEnsemble : -1);
        fLegendRow->setDocument(flags.has(kLegendFlag) ? n : -1);
        fThemeRow->setDocument(flags.has(2) && record.fTheme >= 0 ? record.fTheme : -1);
        feedListRows(record);
    }
    VQPane::refresh();
    buildLayout();
}

// ---- the media viewer's pane ------------------------------------------------------------

void MediaDockRightArtPane::attachToParent()
{
    // DockRightArtPane's version is bypassed because it requires a Frame1 ancestor; fOwnerFrame is
    // therefore not set for this pane.
    VQPane::attachToParent();
    fMediaPane = checkAlloc(objectCast<MediaPane>(findAncestor(MediaPane::staticClassInfo())),
                            kDockRightArtPaneUnit, __LINE__);
}

void MediaDockRightArtPane::attachItems()
{
    // Calls ALayoutPane directly, since DockRightArtPane::attachItems would also demand the
    // summary and frieze rows that this template does not hold.
    ALayoutPane::attachItems();
    fetchRows(false);
}

// The inherited showsRow, isActive and buildLayout reach the state through this override, which is
// what makes them follow the viewer's document. It cannot be called before attachToParent has
// found the media pane.
AppState* MediaDockRightArtPane::getAppState()
{
    if (!fMediaPane)
        assertFailed(kDockRightArtPaneUnit, __LINE__);
    return fMediaPane->getAppState();
}

void MediaDockRightArtPane::refresh()
{
    VQPane::refresh();
    AppState* state = getAppState();
    // Stacking can come before feeding because showsRow judges by the record's flags, not by what
    // the rows currently hold.
    buildLayout();
    const int32_t n = state ? state->getEffectiveDocNo() : -1;
    if (n < 0)
        return;
    ADocRecord record = recordOf(n);
    ADocRoomFlags& flags = record.fRoomFlags;
    // A row whose flag is not set is told nothing here.
    if (flags.has(kLegendFlag))
        fLegendRow->setDocument(n);
    if (flags.has(2) && record.fTheme >= 0)
        fThemeRow->setDocument(record.fTheme);
    feedListRows(record);
}

void MediaDockRightArtPane::rowLinkClicked(ARenderer* list)
{
    if (!list || list->hitKind() != 3)
        return;
    const AString link = list->hitLink();
    if (link.length() == 0)
        return;
    TheApp* app = gTheAppObject;
    if (!app)
        return;
    // The link's text is a document number. A media document opens through the application and a
    // change is posted; any other document goes to the central dock as text, or nowhere when there
    // is no such dock.
    const auto doc = atol32(link.text());
    if (app->isMediaDoc(doc)) {
        app->openMediaDoc(doc, 0, 1);
        postChange(0);
        return;
    }
    if (app->fDockLCRPane)
        app->fDockLCRPane->openTextDocument(doc);
}
