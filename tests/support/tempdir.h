// A scratch folder for one test, removed with everything in it when the test ends.
#pragma once
#include <string>
#include <vector>

namespace vqtest {

// The names in a folder, those beginning with "." left out, in byte order; none for a
// folder that cannot be read.
std::vector<std::string> namesIn(const std::string& folder);

// Puts a file of the build at to, inside a test's folder: a hard link where both lie on one
// file system, a copy where they do not (a temporary folder on a RAM disk, as /tmp often is).
void linkOrCopy(const std::string& from, const std::string& to);

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return fPath; }
    // Linux path of a file inside the folder.
    std::string file(const std::string& name) const { return fPath + "/" + name; }
    // Writes bytes to a file inside the folder and returns its Linux path.
    std::string write(const std::string& name, const std::string& bytes) const;
    static std::string read(const std::string& linuxPath);

private:
    std::string fPath;
};

} // namespace vqtest
