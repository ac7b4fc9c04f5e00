// The screens the panes install, over a base with one of the files they read damaged (the
// A-to-Z's titles, the chronology's words, the atlas's places, the stored lists of a
// search's results), the reader answering errors as the program does: it starts, the
// screens open and a search shows without what the file held, and the person is told once
// which file is at fault.
#include <gtest/gtest.h>

#include <string>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"

namespace {

struct ScreensDamage
{
    const char* file; // in the base's data folder
    apptest::Damage how;
};

class DamagedBaseScreensTest : public panestest::SampleAppTest,
                               public ::testing::WithParamInterface<ScreensDamage>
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

TEST_P(DamagedBaseScreensTest, TheScreensOpenAndTheFileIsNamedOnce)
{
    const int16_t kSearchGroup = 1, kSimple = 1, kAToZ = 3, kChrono = 5;
    ASSERT_TRUE(start());
    for (int16_t screen : {kAToZ, kChrono, kAToZ, kChrono, kSimple}) {
        frame()->doToolCommand(kSearchGroup, screen);
        drain();
        ASSERT_NE(frame()->getAppState(), nullptr);
        EXPECT_EQ(frame()->getAppState()->getScreenMode(), kScreenModeRech) << screen;
    }
    // A search, as the home screen's field or another program hands one over.
    app->searchAndShow(1, "suez", 0);
    drain();
    ASSERT_NE(frame()->getAppState(), nullptr);
    EXPECT_NE(frame()->getAppState()->getSearchState(), nullptr);
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(apptest::boxesNaming(fDamaged, "Une partie de Vastoria n'est pas disponible"), 1u)
        << "the file named once, not at each paint of its list";
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedBaseScreensTest,
                         ::testing::Values(ScreensDamage{"idxaz.hd7", apptest::Damage::kEmptied},
                                           ScreensDamage{"idxaz.hd7", apptest::Damage::kCut},
                                           ScreensDamage{"idxaz.hdg", apptest::Damage::kEmptied},
                                           ScreensDamage{"idxaz.hdg", apptest::Damage::kCut},
                                           ScreensDamage{"chrmots.hdg", apptest::Damage::kEmptied},
                                           ScreensDamage{"chrmots.hdg", apptest::Damage::kCut},
                                           ScreensDamage{"chrmots.hd7", apptest::Damage::kEmptied},
                                           ScreensDamage{"topo.hd7", apptest::Damage::kEmptied},
                                           ScreensDamage{"topo.hd7", apptest::Damage::kCut},
                                           ScreensDamage{"liens.of7", apptest::Damage::kEmptied},
                                           ScreensDamage{"liens.of7", apptest::Damage::kCut},
                                           ScreensDamage{"liens.of7", apptest::Damage::kGarbage}));

} // namespace
