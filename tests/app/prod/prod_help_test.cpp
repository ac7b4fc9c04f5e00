// The local help pages of the sample: the help home page and the assistance page in the
// folders "aide" and "assist" two levels above the folder of the path entry "MAJ", the
// guides under "aide", a missing page given as an empty address, and names that would
// lead out of their folder refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "prod_support.h"

namespace fs = std::filesystem;

namespace {

// The path entry "MAJ" names the folder installation/MAJ: the pages are looked for two
// levels above it, in vq/disc/aide and vq/disc/assist.
const char kInstallation[] = "vq/disc/installation";

class HelpPages : public prodtest::SampleTest
{
protected:
    void startWith(const std::string& helpName, const std::string& assistName)
    {
        start("<str id=\"HTMLAIDEMAIN\">" + helpName + "</str><str id=\"HTMLASSIST\">" + assistName +
                  "</str>",
              kInstallation);
    }

    // Makes the file (and its folders) under vq/disc/ and answers its address.
    std::string place(const std::string& relative)
    {
        const std::string path = home.home() + "/vq/disc/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        apptest::writeText(path, "<html></html>");
        return TheApp::makeFileUrl(vqtest::windowsPath(path).c_str()).text();
    }
};

TEST_F(HelpPages, FindsThePagesBesideTheBaseAndGivesNothingForAMissingOne)
{
    startWith("accueil.html", "assistance.html");
    // Nothing installed yet: empty addresses, and nothing is raised.
    EXPECT_STREQ(manager->getHelpHomeUrl().text(), "");
    EXPECT_STREQ(manager->getAssistUrl().text(), "");
    EXPECT_STREQ(manager->getGuideUrl(0).text(), "");

    const std::string help = place("aide/accueil.html");
    const std::string assist = place("assist/assistance.html");
    // The sample's first guide is the page "guide.htm".
    const std::string guide = place("aide/guide/guides HTML/guide.htm");
    EXPECT_EQ(manager->getHelpHomeUrl().text(), help);
    EXPECT_EQ(manager->getAssistUrl().text(), assist);
    EXPECT_EQ(manager->getGuideUrl(0).text(), guide);
    EXPECT_EQ(guide.rfind("File:///", 0), 0u);
    EXPECT_NE(guide.find("/aide/guide/guides%20HTML/guide.htm"), std::string::npos) << guide;
    EXPECT_EQ(vqtest::windowsPath(home.home() + "/vq/disc/aide"),
              std::string(manager->getHelpFolder().path().text()));

    // A state without a guide asks for -1; a mode past the installation's guides has none.
    EXPECT_STREQ(manager->getGuideUrl(-1).text(), "");
    EXPECT_STREQ(manager->getGuideUrl(1000).text(), "");
    fs::remove(home.home() + "/vq/disc/aide/guide/guides HTML/guide.htm");
    EXPECT_STREQ(manager->getGuideUrl(0).text(), "");
}

TEST_F(HelpPages, RefusesNamesThatLeaveTheirFolder)
{
    // Each name leads to a page that exists, through a folder other than its own.
    startWith("..\\assist\\assistance.html", "../aide/accueil.html");
    place("aide/accueil.html");
    place("assist/assistance.html");
    EXPECT_STREQ(manager->getHelpHomeUrl().text(), "");
    EXPECT_STREQ(manager->getAssistUrl().text(), "");
}

TEST(GuideIndex, NegativeNumbersNameNoGuide)
{
    const struct
    {
        int32_t guide;
        int8_t flag;
        int32_t checked;
    } cases[] = {{5, 0, 5}, {5, 1, 5}, {0, 1, 0}, {-3, 0, -1}, {-3, 1, -1}, {-1, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(AVQDataManager::checkGuideIndex(c.guide, c.flag), c.checked) << c.guide;
}

} // namespace
