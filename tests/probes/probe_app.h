// The application object of the small programs the real-display tests drive from outside.
#pragma once

#include "framework/application/fappli.h"

#include <cstdio>
#include <cstdlib>

// Any error ends the probe with a failure rather than a box nobody answers.
class ProbeApp : public AApp
{
public:
    explicit ProbeApp(const char* name) : AApp(name, 0, 0, 0, nullptr) {}
    int16_t handleError(const AError& error) override
    {
        std::printf("error %s:%d\n", error.fFile ? error.fFile : "", static_cast<int>(error.fLine));
        std::exit(3);
    }
};
