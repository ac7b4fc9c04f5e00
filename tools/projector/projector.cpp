// The stand-in for the external projector of Director movies, at its least: it reads the
// hand-off file "VB2DCR.txt" from its current folder and reports what it found.
//
// Environment, for the tests that start it:
//   VQ_PROJECTOR_REPORT  a file to which it writes its current folder and the hand-off
//                        file's lines, each on a line of its own
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main()
{
    const char* report = std::getenv("VQ_PROJECTOR_REPORT");
    std::ifstream in("VB2DCR.txt", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    if (!report || !*report)
        return in ? 0 : 1;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    // Written whole under a temporary name, so that a reader never sees half of it.
    const std::string tmp = std::string(report) + ".part";
    std::ofstream out(tmp, std::ios::binary);
    out << "cwd=" << cwd << "\n" << (in ? content.str() : std::string("no hand-off\n"));
    out.close();
    if (!out)
        return 1;
    std::rename(tmp.c_str(), report);
    return 0;
}
