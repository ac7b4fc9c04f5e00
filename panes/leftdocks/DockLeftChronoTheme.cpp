#include "panes/leftdocks/DockLeftChronoTheme.h"

#include "base/berror.h"
#include "panes/leftdocks/ChronoThemePrec.h"

namespace {
const char kUnit[] = "DockLeftChronoTheme";
}

VQ_IMPLEMENT_CLASS(DockLeftChronoTheme, AChronoTabPane, "DockLeftChronoTheme", 0)

DockLeftChronoTheme::DockLeftChronoTheme()
{
    setUp({kUnit, kList, kEvents, kTextKey, 1, 74, 76});
}

void DockLeftChronoTheme::attachItems()
{
    AChronoTabPane::attachItems();
    fList = checkAlloc(objectCast<ChronoThemePrec>(fListPane), kUnit, __LINE__);
}
