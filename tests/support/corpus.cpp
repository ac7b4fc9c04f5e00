#include "support/corpus.h"

#include <iconv.h>

#include <fstream>
#include <sstream>

namespace vqtest {

namespace {

// The C library's converter, independent of the system's own.
std::string toWindows1252(const std::string& utf8)
{
    iconv_t cd = iconv_open("WINDOWS-1252//TRANSLIT", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "";
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* op = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &op, &outLeft) == static_cast<size_t>(-1)) {
            ++in; // a byte the list should not hold: skip it
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

std::string frenchCorpus(size_t minBytes)
{
    static std::string list;
    if (list.empty()) {
        std::ifstream in("/usr/share/dict/french", std::ios::binary);
        if (!in)
            return "";
        std::ostringstream ss;
        ss << in.rdbuf();
        list = toWindows1252(ss.str());
        if (list.empty())
            return "";
    }
    std::string text;
    while (text.size() < minBytes)
        text += list;
    size_t cut = text.find('\n', minBytes);
    return cut == std::string::npos ? text : text.substr(0, cut + 1);
}

} // namespace vqtest
