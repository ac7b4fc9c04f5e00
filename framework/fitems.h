// The item classes that layout templates place inside item clusters, as far as the
// framework core needs them: the item base (which routes the print commands), the
// command item, the atomic item, and the item cluster with its register of items by id.
#pragma once

#include "base/clongdic.h"
#include "framework/fdisplay.h"

class AActionTable;

class AClusterItem : public ADisplayComponent {
    VQ_DECLARE_CLASS(AClusterItem)
public:
    AClusterItem() = default;
    AClusterItem(AComponent* parent, int16_t id, const AResizeRect& frame) : ADisplayComponent(parent, id, frame) {}

    // Menu commands 17, 18, 19 and 25 are the item's page setup, print, print preview
    // and print options.
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
};

class ACommandItem : public AClusterItem {
    VQ_DECLARE_CLASS(ACommandItem)
public:
    ACommandItem() = default;
    ACommandItem(AComponent* parent, int16_t id, const AResizeRect& frame) : AClusterItem(parent, id, frame) {}
};

class AAtomicItem : public ACommandItem {
    VQ_DECLARE_CLASS(AAtomicItem)
public:
    AAtomicItem() = default;
    AAtomicItem(AComponent* parent, int16_t id, const AResizeRect& frame) : ACommandItem(parent, id, frame) {}
};

class AItemCluster : public ACommandItem {
    VQ_DECLARE_CLASS(AItemCluster)
public:
    AItemCluster();
    AItemCluster(AComponent* parent, int16_t id, const AResizeRect& frame);
    ~AItemCluster() override;

    void adoptDescendant(AComponent* descendant) override;
    void forgetDescendant(AComponent* descendant) override;
    AComponent* findChild(int16_t id, bool local) override;
    // The cluster's action table; a plain cluster has none.
    virtual AActionTable* getActionTable();

    // The registered item with that id, or null.
    AClusterItem* getItem(int16_t id);

private:
    ALongMap fItems;
};
