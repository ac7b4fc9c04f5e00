/*
 * Fetches the text a row lists from one field of an article entry, and empties the row's list when
 * the entry is below 0.
 */
#include "panes/rows/rowlinks.h"

#include <cctype>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "base/errors/berror.h"
#include "base/strings/bstring.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"
#include "panes/lists/sections/LRPane.h"

namespace {

const char kRowlinksUnit[] = "rowlinks";
constexpr int16_t kRowArticles = 1;

} // namespace

bool readArticleField(LRExtPane* row, int32_t entry, int16_t field, AString& out)
{
    ARenderer* list = row->renderer();
    if (!list)
        return false;
    if (entry < 0) {
        list->setModelFromLineText("", nullptr);
        return false;
    }
    TheApp* app = checkAlloc(gTheAppObject, kRowlinksUnit, __LINE__);
    AVQDataManager* manager = checkAlloc(app->getDataManager(), kRowlinksUnit, __LINE__);
    // Without the data set, out stays as the caller passed it and the answer is still true, so
    // pass in an empty string.
    if (JQAccessor* articles = manager->getDataSet(kRowArticles))
        articles->getDocField(out, field, entry, 0);
    return true;
}
