#include "framework/fitems.h"

#include <cstdio>

#include "framework/fappmain.h"
#include "framework/fcheck.h"

namespace {
const char kUnit[] = "fitems";
}

VQ_IMPLEMENT_CLASS(AClusterItem, ADisplayComponent, "AClusterItem", 105)
VQ_IMPLEMENT_CLASS(ACommandItem, AClusterItem, "ACommandItem", 138)
VQ_IMPLEMENT_CLASS(AAtomicItem, ACommandItem, "AAtomicItem", 129)
VQ_IMPLEMENT_CLASS(AItemCluster, ACommandItem, "AItemCluster", 106)

ACommand* AClusterItem::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 17:
        return doPrintSetup();
    case 18:
        return doPrint();
    case 19:
        return doPrintPreview();
    case 25:
        return doPrintOptions();
    default:
        return ADisplayComponent::doMenuCommand(command, value);
    }
}

AItemCluster::AItemCluster() : fItems(nullptr) {}

AItemCluster::AItemCluster(AComponent* parent, int16_t id, const AResizeRect& frame)
    : ACommandItem(parent, id, frame), fItems(nullptr)
{
}

AItemCluster::~AItemCluster() = default;

void AItemCluster::adoptDescendant(AComponent* descendant)
{
    // Only items whose nearest enclosing cluster is this one register here; nested
    // clusters register their own items.
    int16_t id = descendant->getId();
    if (id > 0 && descendant->isKindOf(AClusterItem::staticClassInfo()) &&
        descendant->findAncestor(AItemCluster::staticClassInfo()) == this) {
        if (fItems.seek(id)) {
            char text[64];
            snprintf(text, sizeof text, "Duplicate ClusterItem ID : %d", id);
            appThrowAssert(text, kUnit, 1533);
        }
        fItems[id] = descendant;
    }
    ACommandItem::adoptDescendant(descendant);
}

void AItemCluster::forgetDescendant(AComponent* descendant)
{
    int16_t id = descendant->getId();
    if (id > 0) {
        if (Pix p = fItems.seek(id)) {
            if (static_cast<AComponent*>(fItems.contents(p)) == descendant)
                fItems.remove(id);
        }
    }
    ACommandItem::forgetDescendant(descendant);
}

AComponent* AItemCluster::findChild(int16_t id, bool local)
{
    if (local)
        return nullptr;
    return ACommandItem::findChild(id, false);
}

AActionTable* AItemCluster::getActionTable() { return nullptr; }

AClusterItem* AItemCluster::getItem(int16_t id)
{
    Pix p = id > 0 ? fItems.seek(id) : 0;
    return p ? objectCast<AClusterItem>(static_cast<AComponent*>(fItems.contents(p))) : nullptr;
}
