/*
 * Defines the shared error-location buffer, which starts as empty text.
 */
#include "base/accessor.h"

char gJQErrorLocation[kJQErrorLocationSize];
