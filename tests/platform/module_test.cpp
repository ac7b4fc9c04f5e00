// The platform's own modules: found above a program that lies below its build's folder,
// loaded once, and absent without harm.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/display/display_module.h"
#include "platform/kernel/module.h"
#include "platform/movie/movie_player.h"
#include "platform/net/net_module.h"

namespace fs = std::filesystem;

namespace {

TEST(PlatformModules, TheBuildsModulesAreFoundAboveATestProgram)
{
    for (const char* name : {"vqplayer.so", "vqdisplay.so", "vqnet.so"}) {
        const std::string path = VqPlatformModulePath(name);
        ASSERT_FALSE(path.empty()) << name;
        EXPECT_TRUE(fs::equivalent(path, fs::path(VQ_BUILD_DIR) / name)) << path;
    }
}

// Each module loads with every name it takes from the program resolved (it is loaded with
// all its names bound at once): a name the program does not export fails the load.
TEST(PlatformModules, EachModuleLoadsWithWhatItTakesFromTheProgram)
{
    const std::pair<const char*, const char*> modules[] = {{kVqDisplayModuleFile, kVqDisplayModuleEntry},
                                                           {kVqPlayerModuleFile, kVqPlayerModuleEntry},
                                                           {kVqNetModuleFile, kVqNetModuleEntry}};
    for (const auto& [file, entry] : modules)
        EXPECT_NE(VqPlatformModuleEntry(file, entry), nullptr) << file;
}

TEST(PlatformModules, TheEntryIsFoundOnceTheModuleLoads)
{
    // The player takes what it uses of the platform from this program.
    void* entry = VqPlatformModuleEntry(kVqPlayerModuleFile, kVqPlayerModuleEntry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(VqPlatformModuleEntry(kVqPlayerModuleFile, kVqPlayerModuleEntry), entry);
    EXPECT_EQ(VqPlatformModuleEntry(kVqPlayerModuleFile, "noSuchEntry"), nullptr);
}

TEST(PlatformModules, AMissingModuleHasNoEntry)
{
    EXPECT_EQ(VqPlatformModulePath("vqnosuch.so"), "");
    EXPECT_EQ(VqPlatformModuleEntry("vqnosuch.so", "anything"), nullptr);
    // The first answer stands.
    EXPECT_EQ(VqPlatformModuleEntry("vqnosuch.so", "anything"), nullptr);
}

} // namespace
