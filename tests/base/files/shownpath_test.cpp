// The paths a message shows: named as the Linux system names them, not by a drive letter.
#include "base/files/shownpath.h"

#include "base/files/bstream.h"
#include "platform/kernel/paths.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownPath, NamesTheFileAsTheLinuxSystemDoes)
{
    vqtest::TempDir dir;
    // "Été" in UTF-8 on disk; the message is written in Windows-1252.
    dir.write("Dossier/\xC3\x89t\xC3\xA9.rtf", "x");
    vqtest::TempDir disc;
    ASSERT_TRUE(VqMapDrive('D', disc.path(), "VASTORIA_1", DRIVE_CDROM));
    const std::string root = vqtest::windowsPath(dir.path());
    struct Case
    {
        std::string windows;
        std::string shown;
    } cases[] = {
        {root + "\\DOSSIER\\\xC9T\xC9.RTF", dir.path() + "/Dossier/\xC9t\xE9.rtf"},
        {root + "\\Dossier\\neuf.rtf", dir.path() + "/Dossier/neuf.rtf"},
        {"D:\\export.rtf", disc.path() + "/export.rtf"},
        // No Linux name to give: the text stays as it was.
        {"\\\\serveur\\partage\\f.rtf", "\\\\serveur\\partage\\f.rtf"},
        // Not absolute: a data file's bare name, a data set's, one under the current folder.
        {"glb_docvig.of7", "glb_docvig.of7"},
        {"SMALL:NOPE", "SMALL:NOPE"},
        {"Dossier\\neuf.rtf", "Dossier\\neuf.rtf"},
        {"C:", "C:"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownPath(c.windows.c_str()).text(), c.shown) << c.windows;
        if (c.windows.find(":\\") == 1) // a path object holds a drive's path
            EXPECT_EQ(shownPath(APath(c.windows.c_str())).text(), c.shown) << c.windows;
    }
    EXPECT_STREQ(shownPath(static_cast<const char*>(nullptr)).text(), "");
    EXPECT_STREQ(shownPath(APath()).text(), "");
    ASSERT_TRUE(VqMapDrive('D', "", "", 0));
}

} // namespace
