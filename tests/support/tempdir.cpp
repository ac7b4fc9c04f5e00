/*
 * Gives a test a uniquely named folder that lives as long as its TempDir, with helpers that write
 * and read whole files as raw bytes.
 */
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vqtest {

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.emplace_back(e->d_name);
        closedir(d);
    }
    // readdir promises no order, so sorting keeps listings comparable between runs.
    std::sort(names.begin(), names.end());
    return names;
}

void linkOrCopy(const std::string& from, const std::string& to)
{
    std::error_code ec;
    std::filesystem::create_hard_link(from, to, ec);
    // Only a link across file systems falls back to copying; other failures, such as a target that
    // already exists, throw.
    if (ec == std::errc::cross_device_link)
        std::filesystem::copy_file(from, to);
    else if (ec)
        throw std::filesystem::filesystem_error("cannot link", from, to, ec);
}

TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "vqtest-XXXXXX").string();
    // mkdtemp fills in the X's within tmpl itself, so the path is kept only afterwards.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    fPath = tmpl;
}

TempDir::~TempDir()
{
    // The error_code overload reports a failed removal without throwing, which in a destructor
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(fPath, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    std::string p = file(name);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

std::string TempDir::read(const std::string& linuxPath)
{
    std::ifstream in(linuxPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace vqtest
