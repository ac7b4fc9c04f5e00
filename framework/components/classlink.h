// Brings registered classes' units into the program. A unit of a static library that only
// registers its classes is linked when something refers to it, and an optimised build
// drops a reference that is only taken and thrown away: a call with the addresses stays.
#pragma once

#include <initializer_list>

class AClassInfo;

void linkClasses(std::initializer_list<const AClassInfo*> classes);
