// The keyed lists the screens show at the start (the A-to-Z's titles, the chronology's
// words) with one of their files damaged, the reader answering errors as the program does:
// it starts, the screens open without what the file held, and the person is told once
// which file is at fault.
#include <gtest/gtest.h>

#include <string>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"

namespace {

struct HeadingsDamage
{
    const char* file; // in the base's data folder
    apptest::Damage how;
};

class DamagedHeadingsTest : public panestest::SampleAppTest,
                            public ::testing::WithParamInterface<HeadingsDamage>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        SampleAppTest::SetUp();
        fDamaged = home.home() + "/installation/data/" + GetParam().file;
        apptest::damageFile(fDamaged, GetParam().how);
        vqtest::resetDisplayRecords();
    }
    std::string fDamaged;
};

TEST_P(DamagedHeadingsTest, TheScreensOpenAndTheFileIsNamedOnce)
{
    const int16_t kSearchGroup = 1, kSimple = 1, kAToZ = 3, kChrono = 5;
    ASSERT_TRUE(start());
    for (int16_t screen : {kAToZ, kChrono, kAToZ, kChrono, kSimple}) {
        frame()->doToolCommand(kSearchGroup, screen);
        drain();
        ASSERT_NE(frame()->getAppState(), nullptr);
        EXPECT_EQ(frame()->getAppState()->getScreenMode(), kScreenModeRech) << screen;
    }
    EXPECT_FALSE(app->isQuitting());
    size_t naming = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        EXPECT_EQ(box.text.find("erreur interne"), std::string::npos) << box.text;
        if (box.text.find(fDamaged) == std::string::npos)
            continue;
        ++naming;
        EXPECT_NE(box.text.find("Une partie de Vastoria n'est pas disponible"), std::string::npos)
            << box.text;
    }
    EXPECT_EQ(naming, 1u) << "the file named once, not at each paint of its list";
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedHeadingsTest,
                         ::testing::Values(HeadingsDamage{"idxaz.hd7", apptest::Damage::kEmptied},
                                           HeadingsDamage{"idxaz.hd7", apptest::Damage::kCut},
                                           HeadingsDamage{"idxaz.hdg", apptest::Damage::kEmptied},
                                           HeadingsDamage{"idxaz.hdg", apptest::Damage::kCut},
                                           HeadingsDamage{"chrmots.hdg", apptest::Damage::kEmptied},
                                           HeadingsDamage{"chrmots.hdg", apptest::Damage::kCut},
                                           HeadingsDamage{"chrmots.hd7", apptest::Damage::kEmptied}));

} // namespace
