/*
 * Turns a dossier's text into the rows of a list. setDocument reads the text from an article
 * entry, listText cuts it into lines and each line at '#', and documentRow or headingRow makes one
 * table row from the two parts. What follows "&/#" in a row is its link. The joined rows go to a
 * text feeder, which the list then shows.
 */
#include "panes/rows/LR_Ensemble.h"

#include <cstdlib>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/frame1.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"
#include "panes/rows/rowlinks.h"

namespace {

const char kLREnsembleUnit[] = "LR_Ensemble";

// The label keeps its own display markup, but a cell separator or a row's brackets in it
// would cut the row's table: those are escaped.
AString cellLabel(const char* label)
{
    return TheApp::escapeChars(label, "*[]");
}

} // namespace

VQ_IMPLEMENT_CLASS(LR_Ensemble, LRExtPane, "LR_Ensemble", 0)

LR_Ensemble::LR_Ensemble()
{
    fTopPositionKey = 2010;
    fSelectionKey = 2011;
}

void LR_Ensemble::attachToParent()
{
    LRExtPane::attachToParent();
    checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLREnsembleUnit, __LINE__);
}

void LR_Ensemble::refresh()
{
    LRExtPane::refresh();
    setTogglePicture(kHeaderPicture);
}

// The label "Plans" with the target "-1" gives "/&TABLE:100%:N0:[[100,0,0,0,0:0|/BPlans]]&/#-1".
// Only the label is escaped; the target goes in as it is.
AString LR_Ensemble::headingRow(const char* label, const char* target)
{
    AString row("/&TABLE:100%:N0:[[100,0,0,0,0:0|/B");
    row.append(cellLabel(label).text());
    row.append("]]&/#");
    row.append(target);
    return row;
}

AString LR_Ensemble::documentRow(const char* label, const char* target)
{
    const int32_t doc = atol32(target);
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    JQAccessor* table = manager ? manager->getDataSet(kDocTable) : nullptr;
    if (doc < 0 || !table)
        return AString();
    AString line;
    table->getDocField(line, kRecordField, doc, 0);
    return formatDocumentRow(doc, line.text(), label);
}

AString LR_Ensemble::formatDocumentRow(int32_t doc, const char* tableLine, const char* label)
{
    // Leading tabs are dropped, so "\t\tPlans" shows as "Plans"; headingRow keeps them. The label
    // must not be null, as its first character is read at once.
    while (*label == '\t')
        ++label;
    // The line's first field is the document's number as the table stores it, the row's
    // link; its second the document's type.
    const ASplitString fields(tableLine, '\t');
    const auto type = static_cast<int16_t>(std::atol(fields.item(1)));
    AString row("/&TABLE:100%:N0:[[");
    row.append(TheApp::buildIconCell(type, doc, 0).text());
    row.append("*100,0,0,0,0:0|");
    row.append(cellLabel(label).text());
    row.append("]]&/#");
    row.append(fields.item(0));
    return row;
}

AString LR_Ensemble::listText(const char* dossier)
{
    const ASplitString lines(dossier ? dossier : "", "\r\n");
    AString text;
    for (int16_t i = 0; i < lines.count(); ++i) {
        const char* line = lines.item(i);
        if (!*line)
            continue;
        const ASplitString parts(line, '#');
        const char* label = parts.item(0);
        const char* target = parts.item(1);
        // A line without a target is a heading. atol gives 0 for text without leading digits, so
        // such a target counts as document 0.
        if (*target && std::atol(target) >= 0)
            text.append(documentRow(label, target).text());
        else
            text.append(headingRow(label, target).text());
        text.append("\n");
    }
    return text;
}

void LR_Ensemble::setDocument(int32_t entry)
{
    AString dossier;
    if (!readArticleField(this, entry, kDossierField, dossier))
        return;
    const AString text = listText(dossier.text());
    auto* feeder = checkAlloc(new ATextFeeder(text.text(), "\n\r"), kLREnsembleUnit, __LINE__);
    showRows(feeder, true);
    // Comes after showRows so that it works on the new rows.
    placeFromRightState();
}
