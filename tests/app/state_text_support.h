// A text file in a scratch folder for the saved-state and record tests: written through
// the file layer as the reader writes its files ("w+", LF line ends), read back whole or
// through an open stream.
#pragma once

#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <memory>
#include <string>
#include <vector>

namespace apptest {

class StateText
{
public:
    explicit StateText(const std::string& name = "state.txt") : fPath(fDir.file(name)) {}

    const std::string& path() const { return fPath; }
    const vqtest::TempDir& dir() const { return fDir; }
    std::string windowsPath() const { return vqtest::windowsPath(fPath); }

    // The file opened through the file layer and its block cache, as the reader's files
    // are: "w+" to write, "rb" to read.
    std::unique_ptr<AFile> open(const char* mode) const
    {
        return std::make_unique<AFile>(AFileSpec(APath(windowsPath().c_str()), 1, &kDefaultCache, 0), mode);
    }
    // Writes the lines, each ended by LF.
    void setLines(const std::vector<std::string>& lines) const
    {
        std::string bytes;
        for (const std::string& l : lines)
            bytes += l + "\n";
        fDir.write(fPath.substr(fDir.path().size() + 1), bytes);
    }
    std::string bytes() const { return vqtest::TempDir::read(fPath); }
    // The file's lines without their LF.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        const std::string all = bytes();
        size_t start = 0;
        for (size_t p = all.find('\n'); p != std::string::npos; p = all.find('\n', start)) {
            out.push_back(all.substr(start, p - start));
            start = p + 1;
        }
        if (start < all.size())
            out.push_back(all.substr(start));
        return out;
    }

private:
    vqtest::TempDir fDir;
    std::string fPath;
};

} // namespace apptest
