// Small text services shared through the application object: a text escaped for a URL
// and today's date stamp.
#pragma once

#include "base/strings/bstring.h"

#include <cstdint>

class ATextTools
{
public:
    ATextTools() = default;
    virtual ~ATextTools() = default;

    // The text with every byte outside the mask's class written "%XX"; mask 1 keeps the
    // letters, the digits and "@*-._".
    AString escapeToString(const char* text, uint8_t mask);
    // Today's local date as day, month and year minus 2000, two digits each: 05-03-07.
    AString dateStamp();
};

// The one instance, made by the application object's constructor.
extern ATextTools* gWebHelper;
