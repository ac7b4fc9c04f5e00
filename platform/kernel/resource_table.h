// The program's own resource container, compiled from resources/ at build time and linked
// into the program (library vq_resources).
#pragma once

#include <cstddef>

extern "C" const unsigned char vq_program_resources[];
extern "C" const size_t vq_program_resources_size;
