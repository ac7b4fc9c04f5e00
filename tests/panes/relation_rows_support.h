// The relation rows of the right dock built from their templates inside a stand-in of the
// article pane, in the dock frame of the application started on the sample.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/errors/berror.h"
#include "document/model/gmodel.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/rows/LR_DocLink.h"
#include "panes/rows/LR_Ensemble.h"
#include "panes/rows/LR_LinkNet.h"
#include "panes/rows/LR_Salle.h"
#include "panes_support.h"
#include "platform/testing/testing.h"

namespace rowstest {

using panestest::SampleAppTest;

// The article pane as the rows see it: it records whose selection stays.
class ArticleDock : public VQPane, public AArticleListsOwner
{
public:
    ArticleDock(AComponent* parent, const AResizeRect& frame) : VQPane(parent, 0, frame) {}
    void resetOtherRows(LRExtPane* list) override { fKept.push_back(list); }
    std::vector<LRExtPane*> fKept;
};

class RelationRows : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        state = push(1, 0, 0, true, 0);
        ASSERT_NE(dock(), nullptr);
        host = initObject(new ArticleDock(dock(), AResizeRect(ARect(0, 0, 220, 400))));
    }
    template <class Row> Row* load(const char* name)
    {
        Row* row = nullptr;
        try {
            row = objectCast<Row>(loadComponent(host, name, 0));
        } catch (const AError& e) {
            ADD_FAILURE() << name << ": " << e.className() << " " << (e.fFile ? e.fFile : "?") << ":"
                          << e.fLine;
        }
        drain();
        return row;
    }
    // The text the list shows, row by row.
    static std::string shown(LRExtPane* row)
    {
        ADocModel* model = row->renderer() ? row->renderer()->model() : nullptr;
        return model ? model->getText(ARange{0, model->modelLength()}).text() : "";
    }
    std::vector<std::string> links(LRExtPane* row)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; row->fFeeder && i < row->fFeeder->count(); ++i)
            out.push_back(row->rowLink(i).text());
        return out;
    }
    // A row activated by the list's click on it: the list reports the hit to its pane.
    void clickRow(LRExtPane* row, int32_t index)
    {
        auto* lines = dynamic_cast<ALineList*>(row->renderer());
        ASSERT_NE(lines, nullptr);
        const ARect r = lines->itemRect(index);
        lines->mouseClicked(APoint(r.left + 30, (r.top + r.bottom) / 2), 1);
        drain();
    }

    AppState* state = nullptr;
    ArticleDock* host = nullptr;
};

} // namespace rowstest
