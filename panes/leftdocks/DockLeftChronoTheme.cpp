#include "panes/leftdocks/DockLeftChronoTheme.h"

#include "base/errors/berror.h"
#include "panes/leftdocks/ChronoThemePrec.h"

namespace {
const char kDockLeftChronoThemeUnit[] = "DockLeftChronoTheme";
}

VQ_IMPLEMENT_CLASS(DockLeftChronoTheme, AChronoTabPane, "DockLeftChronoTheme", 0)

DockLeftChronoTheme::DockLeftChronoTheme()
{
    setUp({kDockLeftChronoThemeUnit, kList, kEvents, kTextKey, 1, 74, 76});
}

void DockLeftChronoTheme::attachItems()
{
    AChronoTabPane::attachItems();
    fList = checkAlloc(objectCast<ChronoThemePrec>(fListPane), kDockLeftChronoThemeUnit, __LINE__);
}
