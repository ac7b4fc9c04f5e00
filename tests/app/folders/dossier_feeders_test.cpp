// The folder list's rows: the name as the list shows it, then "#" and the folder's id.
#include "app/folders/dossier.h"
#include "app/folders/dossier_feeders.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// No document is named: the labels are never asked for.
class NoLabels : public AFolderLabels
{
public:
    AString docLabel(int32_t, const char*) override { return AString(); }
    int32_t lookupRef(const char*, const char*) override { return -1; }
};

std::string row(AFeeder& feeder, int32_t n, int16_t selected)
{
    AString out;
    return feeder.getLineText(out, n, selected).text();
}

TEST(FolderListFeeder, RowsAreTheEscapedNamesAndTheIdsInStoreOrder)
{
    vqtest::TempDir dir;
    NoLabels labels;
    const APath folder(vqtest::windowsPath(dir.path()).c_str());
    {
        // A store over an empty file has no folder, and so no row.
        dir.write("vide.dos", "");
        AFolderStore empty(&labels, folder, "vide.dos", 1, "", 0);
        AFolderListFeeder feeder(&empty);
        EXPECT_EQ(feeder.count(), 0);
    }
    AFolderStore store(&labels, folder, "vqdos.v13", 1, "", 0);
    store.getFolderAt(0)->setName("Voyage");
    for (const char* name : {"A#1", "Voyage", "/B gras {lien} \\ fin\\", ""})
        store.createFolder(name, 0);
    store.deleteFolder(1);

    AFolderListFeeder feeder(&store);
    ASSERT_EQ(feeder.count(), 4);
    const std::vector<std::string> rows = {"Voyage#0", "Voyage#2", "\\/B gras \\{lien\\} \\\\ fin\\\\#3",
                                           "#4"};
    for (int32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(row(feeder, n, 0), rows[size_t(n)]);
        EXPECT_EQ(row(feeder, n, 1), "/9" + rows[size_t(n)]);
    }
    // A name with its own "#": only the last "#" starts the id.
    store.getFolderAt(0)->setName("A#1");
    EXPECT_EQ(row(feeder, 0, 0), "A\\#1#0");
}

} // namespace
