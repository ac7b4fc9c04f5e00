// What makes a row of the right dock its twin in a media viewer: the state it reads and
// keeps its selection in is the viewer's; a clicked document line goes to the viewer's
// article pane, which opens a media document in a media window.
#pragma once

#include "base/errors/berror.h"
#include "panes/media/MediaPane.h"
#include "panes/rows/DockRightArtPane.h"

template <class Row> class AMediaRow : public Row
{
public:
    void attachToParent() override
    {
        VQPane::attachToParent();
        fMediaPane = checkAlloc(objectCast<MediaPane>(this->findAncestor(MediaPane::staticClassInfo())),
                                unit(), __LINE__);
    }
    void attachItems() override
    {
        Row::attachItems();
        fMediaDock = checkAlloc(dynamic_cast<MediaDockRightArtPane*>(this->fArtPane), unit(), __LINE__);
    }
    AppState* getAppState() override
    {
        if (!fMediaPane)
            assertFailed(unit(), __LINE__);
        return fMediaPane->getAppState();
    }
    MediaPane* fMediaPane = nullptr;             // not owned
    MediaDockRightArtPane* fMediaDock = nullptr; // the row's article pane

protected:
    static const char* unit() { return Row::staticClassInfo()->fName; }
};

// A media row of documents: the viewer's article pane opens a clicked one.
template <class Row> class AMediaDocRow : public AMediaRow<Row>
{
public:
    // The other rows keep their selection.
    void rowClicked(ARenderer* renderer) override
    {
        if (this->fMediaDock)
            this->fMediaDock->rowLinkClicked(renderer);
    }
};
