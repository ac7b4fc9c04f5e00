// samplebase: builds the sample encyclopedia's document base.
//
//   samplebase SOURCE-FOLDER OUTPUT-FOLDER
#include "tools/samplebase/samplebase.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: samplebase source-folder output-folder\n");
        return 2;
    }
    std::string error = samplebase::buildSampleBase(argv[1], argv[2]);
    if (!error.empty()) {
        std::fprintf(stderr, "samplebase: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
