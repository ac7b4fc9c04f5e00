// The root of the pane classes: a local cluster that adds the first operation of the
// pane interface, the refresh from the current application state.
#pragma once

#include "framework/components/fitems.h"

class APane : public ALocalCluster
{
    VQ_DECLARE_CLASS(APane)
public:
    APane() = default;
    APane(AComponent* parent, int16_t id, const AResizeRect& frame) : ALocalCluster(parent, id, frame) {}

    void attachToParent() override { ALocalCluster::attachToParent(); }
    void attachItems() override { ALocalCluster::attachItems(); }
    void detachFromParent() override { ALocalCluster::detachFromParent(); }
    void installActions() override { ALocalCluster::installActions(); }
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override
    {
        return ALocalCluster::doMenuCommand(command, value);
    }
    int16_t commandStatus(int16_t command, AActionEvent* value) override
    {
        return ALocalCluster::commandStatus(command, value);
    }

    // Redisplays the pane from the current application state; a plain pane has nothing
    // to show.
    virtual void refresh() {}
};
