#include "framework/components/fsorted.h"

int16_t ASortedArrayIter::seek(int32_t index)
{
    fIndex = index;
    if (fArray && index >= 0 && index < fArray->count()) {
        const ARange& r = (*fArray)[index];
        fStart = r.start;
        fEnd = r.end;
        return 1;
    }
    return 0;
}

int32_t ASortedArrayIter::first()
{
    fValue = seek(0) ? fStart : fEnd;
    return fValue;
}

int32_t ASortedArrayIter::next()
{
    if (int64_t{fValue} != int64_t{fEnd} - 1)
        fValue++;
    else if (seek(fIndex + 1))
        fValue = fStart;
    else
        fValue++;
    return fValue;
}

bool ASortedArrayIter::isValid() const
{
    return fArray && fStart <= fValue && int64_t{fValue} <= int64_t{fEnd} - 1;
}
