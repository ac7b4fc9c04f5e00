/*
 * Turns a formatted row back into what a list would show, with the line parser and the table
 * maker. A segment over the whole row is split into a chain of fragments; a table fragment gives
 * its cells' texts through their own models, and the first fragment of link kind 3 gives the key.
 * What is traced meanwhile is captured and returned with the result, so a refused table can be
 * told from an empty one.
 */
#include "data/rows_support.h"

#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/tables/jqtab.h"
#include "support/capture.h"

namespace rowstest {

namespace {

// The shown text without the paragraph ends that the export adds.
std::string shown(ADocModelBase* model)
{
    std::string text = model->getText(ARange{0, model->modelLength()}).text();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

ParsedRow parseRow(const std::string& row)
{
    ParsedRow out;
    basetest::ErrorStreamCapture capture;
    auto* parser = new ALineFragParser('/');
    ARefCounted::addRef(parser);
    parser->setFragmentMaker(new ATableFragMaker('*'));
    auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(row.size())},
                                 AString(row.data(), static_cast<uint32_t>(row.size())));
    segment->fFragment = parser->makeFragments(segment);
    for (AFragment* f = segment->fFragment; f; f = f->fNext) {
        if (!out.hasKey && f->linkKind() == 3) {
            AString key;
            f->linkText(key);
            out.key = key.text();
            out.hasKey = true;
        }
        auto* table = dynamic_cast<ATableFragment*>(f);
        if (!table)
            continue;
        ++out.tables;
        for (int16_t r = 0; r < table->fRowCount; ++r) {
            std::vector<std::string> cells;
            ATableCellSpec* previous = nullptr;
            for (int16_t c = 0; c < table->fColCount; ++c) {
                ATableCellSpec* cell = table->fGrid.slot(r, c);
                // A cell spanning columns fills the slots it covers with joined places.
                if (cell && (cell == previous || cell->fJoined))
                    continue;
                previous = cell;
                // A slot without a cell, or a cell without a model, still adds an empty text, so
                // the cells after it keep their place.
                cells.push_back(cell && cell->fModel ? shown(cell->fModel) : std::string());
            }
            out.cells.push_back(cells);
        }
    }
    delete segment;
    ARefCounted::release(parser);
    // Taken last, so that anything traced during the two deletions above is included.
    out.errors = capture.stream.text;
    return out;
}

} // namespace rowstest
