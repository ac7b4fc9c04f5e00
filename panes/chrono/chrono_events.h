// The parser of the chronology's event model: its positions are pixels along the timeline,
// and the segment of an event row runs from that row's date to the next row's, as the time
// scale places them. The rows (one per date, in ascending order) begin with their date; a
// row without text is a date without events.
#pragma once

#include "document/model/gparser.h"
#include "framework/components/fsorted.h"

#include <cstdint>

class AChronoScale;

class AChronoEventParser : public AFeederParser
{
public:
    // The scale is the pane's and outlives the parser.
    AChronoEventParser(ALineSource* feeder, AChronoScale* scale);

    ASegment* parse(ADocModelBase* model, int32_t position, int16_t flag) override;
    // The timeline's width: the position of the closing entry.
    int32_t textLength() override;
    // Places the rows again after the scale's refresh.
    void computePositions();

    AChronoScale* fScale;
    ASortedArray<int32_t> fTimes;
    ASortedArray<int32_t> fPositions;

private:
    void buildTimes();
    int32_t rowAtPosition(int32_t position) const;
};
