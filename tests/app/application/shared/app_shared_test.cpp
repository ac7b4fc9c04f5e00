// The fields of the data sets read through the application object, checked against the
// sample's own sources.
#include <gtest/gtest.h>

#include <string>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/sample_articles_support.h"
#include "app/tested_app_support.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"

namespace {

class DataSetFields : public ::testing::Test
{
public:
    void SetUp() override
    {
        apptest::installSample(home);
        app = apptest::startSample();
        ASSERT_NE(app->fDataManager, nullptr);
    }
    void TearDown() override { apptest::uninstallSample(app); }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
};

// Every article's title field, asked by entry, data set and field number, is the title
// its source gives; a field or a data set the table does not hold is refused.
TEST_F(DataSetFields, AnEntrysFieldIsReadFromItsDataSet)
{
    constexpr int16_t kText = 5;
    const int32_t titleField = app->indexOfListName(kText, "TITLE");
    ASSERT_GE(titleField, 0);
    JQAccessor* table = app->getDataManager()->getDataSet(13);
    ASSERT_NE(table, nullptr);
    int32_t articles = 0;
    for (int32_t doc = 0; doc < table->getDocCount(0); ++doc) {
        const ADocRecord record = app->getDataManager()->getDocRecord(doc);
        if (record.fLetterBase != kText)
            continue;
        ++articles;
        EXPECT_EQ(app->getDataSetField(record.fNumber, kText, static_cast<int16_t>(titleField)).text(),
                  apptest::sampleArticleTitle(doc))
            << "document " << doc;
    }
    EXPECT_GT(articles, 40);

    EXPECT_THROW(app->getDataSetField(0, kText, 40), AError) << "a field past the data set's list";
    EXPECT_THROW(app->getDataSetField(0, 400, 0), AError) << "a data set past the table";
}

} // namespace
