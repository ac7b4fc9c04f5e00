// The reference database of a network installation, read record by record from a file
// made here; the media fields of a document's media data set on the sample.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/tested_app_support.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"

namespace fs = std::filesystem;

namespace {

class ReferenceBase : public ::testing::Test
{
public:
    void SetUp() override
    {
        apptest::installSample(home);
        app = apptest::startSample();
        ASSERT_NE(app->fDataManager, nullptr);
        shared = home.home() + "/partage";
        fs::create_directories(shared);
        gInstallSettings->fSharedFolder = APath(vqtest::windowsPath(shared).c_str());
    }
    void TearDown() override
    {
        gInstallSettings->fHasNetworkMarker = 0;
        apptest::uninstallSample(app);
    }

    vqtest::IsolatedHome home;
    std::string shared;
    TheApp* app = nullptr;
};

TEST_F(ReferenceBase, RecordsReadTheirTextWithoutLeadingBlanks)
{
    // Unused, the base is never read, even unopened.
    EXPECT_STREQ(app->readRefDbEntry(1).text(), "");
    EXPECT_STREQ(ALineRowServices::refDbEntry(1).text(), "");

    std::string records;
    records += std::string(15, ' ') + '\0';                    // blanks only
    records += std::string("   ABC") + std::string(10, '\0');  // blanks, text, NULs
    records += "  ABCDEFGHIJKLMZ";                             // no NUL: 15 bytes, the 16th unread
    records += std::string("X\0Y", 3) + std::string(13, '\0'); // ends at the first NUL
    records += "XY";                                           // cut short by the file's end
    apptest::writeText(shared + "/vqref.db", std::string(records.data(), records.size()));
    gInstallSettings->fHasNetworkMarker = 1;
    app->openRefDb();
    const std::pair<int32_t, const char*> cases[] = {
        {0, ""}, {1, "ABC"}, {2, "ABCDEFGHIJKLM"}, {3, "X"}, {4, "XY"}, {5, ""}, {-1, ""}, {0x7FFFFFFF, ""},
    };
    for (const auto& [entry, text] : cases)
        EXPECT_STREQ(app->readRefDbEntry(entry).text(), text) << entry;
    // The list rows read it through the application.
    EXPECT_STREQ(ALineRowServices::refDbEntry(1).text(), "ABC");

    app->closeRefDb();
    EXPECT_EQ(app->fRefDb, nullptr);
    EXPECT_THROW(app->readRefDbEntry(1), AError) << "used but not open";
}

// A sound (data set 15, SONS) has no SWFSTOP field: its movie stops and rewinds.
TEST_F(ReferenceBase, ASoundHasNoStopField)
{
    AVQDataManager* data = app->getDataManager();
    JQAccessor* table = data->getDataSet(13);
    ASSERT_NE(table, nullptr);
    std::vector<int32_t> sounds;
    for (int32_t doc = 0; doc < table->getDocCount(0); ++doc)
        if (data->getDocRecord(doc).fLetterBaseCD == 15)
            sounds.push_back(doc);
    ASSERT_FALSE(sounds.empty());
    for (int32_t sound : sounds)
        EXPECT_EQ(app->swfStopLength(sound), 0) << sound;
    EXPECT_EQ(app->swfStopLength(-1), 0);
}

// The "PAR" column of each media data set of the compact-disc edition's table.
TEST(MediaFields, ParameterFieldOfEachMediaDataSet)
{
    gDataSetTable = kCDDataSetTable;
    const std::pair<int16_t, int16_t> cases[] = {
        {6, 9},  {14, 6}, {15, 6}, {21, 6}, {22, 6},  {16, 10}, {23, 10},
        {17, 7}, {24, 7}, {25, 7}, {26, 7}, {13, -1}, {0, -1},  {-1, -1},
    };
    for (const auto& [dataSet, field] : cases) {
        ADocRecord record;
        record.fLetterBaseCD = dataSet;
        EXPECT_EQ(TheApp::mediaParamField(record), field) << dataSet;
    }
    gDataSetTable = kStandardDataSetTable;
}

TEST(MediaFields, MediaTypeCodes)
{
    const std::pair<int16_t, bool> cases[] = {
        {-32768, true}, {-1, true},  {0, false}, {4, false},  {5, true},    {17, true},
        {18, false},    {69, false}, {70, true}, {71, false}, {255, false},
    };
    for (const auto& [type, media] : cases)
        EXPECT_EQ(TheApp::isMediaType(type), media) << type;
}

} // namespace
