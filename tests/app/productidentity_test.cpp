// Per-version names: the expansion of the version variables and the twenty names it gives.
#include "app/install/productidentity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProductIdentityTest, ExpandsEachVariableOnceInItsOrder)
{
    struct Case
    {
        const char* templ;
        const char* expanded;
    } cases[] = {
        {"vqsearch.v%VQ_VERSION_MAJOR%", "vqsearch.v13"},
        {"VastoriaV%VQ_VERSION_MAJOR%", "VastoriaV13"},
        // Only the leftmost occurrence of a variable is replaced.
        {"%VQ_VERSION_MAJOR%.%VQ_VERSION_MAJOR%", "13.%VQ_VERSION_MAJOR%"},
        {"%VQ_VERSION_MAJOR%%VQ_VERSION_MINOR%", "1300"},
        // The toolbar's minor is empty: its variable goes.
        {"%TB_VERSION_MAJOR%%TB_VERSION_MINOR%", "13"},
        {"plain.txt", "plain.txt"},
        {"", ""},
        {"v%VQ_VERSION_MAJOR", "v%VQ_VERSION_MAJOR"},
        {"%vq_version_major%", "%vq_version_major%"},
        // The variables are taken in turn: one that the toolbar's empty minor forms after
        // the product's major was replaced stays as it is.
        {"%VQ_VERSION_%TB_VERSION_MINOR%MAJOR%", "%VQ_VERSION_MAJOR%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        EXPECT_STREQ(AProductIdentity::expandVersionVariables(c.templ).text(), c.expanded);
    }
}

TEST(ProductIdentityTest, FillsTheTwentyNamesOfVersion13)
{
    const struct
    {
        const AString* global;
        const char* value;
    } names[] = {
        {&gIniFileName, "vqv13.ini"},
        {&gSavedSearchesFileName, "vqsearch.v13"},
        {&gHistoryFileName, "vqhisto.v13"},
        {&gFullHistoryFileName, "vqfullhisto.v13"},
        {&gNetAccountFileName, "vqnet.v13"},
        {&gNetDocsFileName, "docnet.v13"},
        {&gPrefsFileName, "vqprf.v13"},
        {&gFoldersFileName, "vqdos.v13"},
        {&gNotesFileName, "vqnote.v13"},
        {&gDvdMarkerFileName, "vqv13.sgn"},
        {&gSettingsFileName, "infov13.ini"},
        {&gProductFolderName, "VastoriaV13"},
        {&gPackageStateFileName, "download.v13"},
        {&gDvdName, "DVDVQV13"},
        {&gCdName1, "CD1VQV13"},
        {&gCdName2, "CD2VQV13"},
        {&gCdName3, "CD3VQV13"},
        {&gCdName4, "CD4VQV13"},
        {&gCdName5, "CD5VQV13"},
        {&gCdName6, "CD6VQV13"},
    };
    static_assert(sizeof names / sizeof names[0] == 20);
    for (int round = 0; round < 2; ++round) {
        // A second identity assigns the same names again.
        auto* identity = new AProductIdentity;
        delete identity;
        for (const auto& n : names)
            EXPECT_STREQ(n.global->text(), n.value) << "round " << round;
    }
}

} // namespace
