// The application object as the application tests start it, and the small file helpers
// they share.
#pragma once

#include "app/application/app.h"
#include "base/berror.h"

#include <fstream>
#include <iterator>
#include <string>

namespace apptest {

// The application whose errors the tests see through their own checks, without a box.
class TestedApp : public TheApp
{
public:
    int16_t handleError(const AError&) override { return 0; }
};

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace apptest
