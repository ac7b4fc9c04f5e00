// The platform's own modules: found above a program that lies below its build's folder,
// loaded once, and absent without harm.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/module.h"
#include "platform/movie/movie_player.h"

namespace fs = std::filesystem;

namespace {

TEST(PlatformModules, TheBuildsModulesAreFoundAboveATestProgram)
{
    for (const char* name : {"vqplayer.so", "vqdisplay.so"}) {
        const std::string path = VqPlatformModulePath(name);
        ASSERT_FALSE(path.empty()) << name;
        EXPECT_TRUE(fs::equivalent(path, fs::path(VQ_BUILD_DIR) / name)) << path;
    }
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
