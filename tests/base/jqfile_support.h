// A file-layer context and file specs over a scratch folder, for the file tests.
#pragma once

#include "base/files/jqfile.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace jqftest {

class FileLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fContext = JQF_Init();
        ASSERT_NE(fContext, nullptr);
        mkdir((fHome.dir().path() + "/files").c_str(), 0700);
    }
    void TearDown() override { JQF_Terminate(fContext); }

    std::string win(const std::string& name) const
    {
        return vqtest::windowsPath(fHome.dir().path()) + "\\files\\" + name;
    }
    std::string lin(const std::string& name) const { return fHome.dir().path() + "/files/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        return fHome.dir().write("files/" + name, bytes);
    }
    std::string read(const std::string& name) const { return vqtest::TempDir::read(lin(name)); }

    // A spec for a file of the scratch folder; blockCount 0 leaves it unblocked.
    JQF_FileSpec spec(const std::string& name, int16_t kind = 1, uint32_t blockSize = 0,
                      int16_t blockCount = 0)
    {
        JQF_PathSpec path{nullptr, 0};
        EXPECT_EQ(JQF_MakePathSpec(win(name).c_str(), &path), 0);
        JQF_FileSpec s{};
        EXPECT_EQ(JQF_FileSpecFromPath(fContext, &path, kind, blockCount > 0, blockSize, blockCount, &s), 0);
        JQF_FreePathSpec(&path);
        return s;
    }
    // Opens a file; the spec is freed at once, the open file holding its own copy.
    JQF_File* open(const std::string& name, const char* mode, uint32_t blockSize = 0, int16_t blockCount = 0,
                   bool scrambled = false)
    {
        JQF_FileSpec s = spec(name, 1, blockSize, blockCount);
        JQF_SetFileSpecFlag2(scrambled ? 1 : 0, &s);
        JQF_File* f = JQF_Open(&s, mode);
        JQF_FreeFileSpec(&s);
        return f;
    }

    vqtest::IsolatedHome fHome;
    JQF_Context* fContext = nullptr;
};

} // namespace jqftest
