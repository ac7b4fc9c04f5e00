/*
 * Keeps one shared error text, replaced at each call.
 */
#include "search/engine.h"

#include <cstring>

char engineErrorText[260];

void setEngineError(const char* text)
{
    if (!text) {
        engineErrorText[0] = 0;
        return;
    }
    std::strncpy(engineErrorText, text, sizeof engineErrorText - 1);
    // strncpy leaves a text of 259 bytes or more unterminated.
    engineErrorText[sizeof engineErrorText - 1] = 0;
}
