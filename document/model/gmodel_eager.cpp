// The model that parses its whole text up front, for short texts read again and again.
#include "document/lines/gsegment.h"
#include "document/model/goutline.h"

AEagerDocModel::AEagerDocModel(AExpandableParser* source, AFragBuilder* fragmentParser, AHiliteSet* hilites)
    : AOutlineModel(source, fragmentParser, hilites)
{
    fIdleLimit = 0;
    parseAll();
}

AEagerDocModel::AEagerDocModel(const AEagerDocModel& other) : AOutlineModel(other)
{
    parseAll();
}

ADocModelBase* AEagerDocModel::clone() const
{
    return new AEagerDocModel(*this);
}

void AEagerDocModel::parseAll()
{
    AModelHold hold(this);
    const int32_t length = sourceLength();
    for (int32_t key = 0; key < length;) {
        ASegmentRef segment(segmentAt(key, true));
        // A parser that gives nothing, or a segment that does not advance, ends the text.
        if (!segment.get() || segment->end() <= key)
            break;
        key = segment->end();
    }
}

void AEagerDocModel::refreshAll(intptr_t argument)
{
    AModelHold hold(this);
    invalidate(ARange{0, sourceLength()}, false);
    parseAll();
    notify(6, argument);
}
