#include "panes/leftdocks/DockLeftChronoMotsCle.h"

#include "base/errors/berror.h"
#include "panes/leftdocks/ChronoMotsCle.h"

namespace {
const char kDockLeftChronoMotsCleUnit[] = "DockLeftChronoMotsCle";
}

VQ_IMPLEMENT_CLASS(DockLeftChronoMotsCle, AChronoTabPane, "DockLeftChronoMotsCle", 0)

DockLeftChronoMotsCle::DockLeftChronoMotsCle()
{
    setUp({kDockLeftChronoMotsCleUnit, kList, kEvents, kTextKey, 2, 73, 75});
}

void DockLeftChronoMotsCle::attachItems()
{
    AChronoTabPane::attachItems();
    fList = checkAlloc(objectCast<ChronoMotsCle>(fListPane), kDockLeftChronoMotsCleUnit, __LINE__);
}
