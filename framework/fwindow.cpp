/*
 * Places parentless windows under the application and answers their colour and product name.
 */
#include "framework/fwindow.h"

#include "framework/fappli.h"

VQ_IMPLEMENT_CLASS(AWindow, AItemCluster, "AWindow", 104)

void AWindow::attachToParent()
{
    if (!getParent() && gApp)
        setParentLink(gApp);
    AItemCluster::attachToParent();
}

COLORREF AWindow::getBackgroundColor() { return GetSysColor(COLOR_WINDOW); }

void AWindow::getProductName(AString& text) { text = fProductName; }

void AWindow::forgetDescendant(AComponent* descendant)
{
    // Without this, getCurrentItem would keep handing out a descendant that has left.
    if (descendant == fCurrentItem)
        fCurrentItem = nullptr;
    AItemCluster::forgetDescendant(descendant);
}
