// What the units of the occurrence-list package share beyond its public calls.
#pragma once

#include "search/lo.h"

uint8_t* loVector();
LoRecord* loVectorOwner();
int32_t loTempHandle();
void loAdvanceTempEnd(int32_t bytes);
