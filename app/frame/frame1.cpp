#include "app/frame/frame1.h"

#include "framework/fcommand.h"

VQ_IMPLEMENT_CLASS(Frame1, AWindow, "Frame1", 0)

ACommand* Frame1::findInText(const char*)
{
    return gNoChangeCommand;
}

void Frame1::setHistoryLimit(int32_t limit)
{
    fHistoryLimit = limit < 5 ? 5 : limit;
}

void Frame1::setFullHistoryLimit(int32_t limit)
{
    fFullHistoryLimit = limit < 5 ? 5 : limit;
}
