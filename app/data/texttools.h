// Small text services shared through the application object: today's date stamp.
#pragma once

#include "base/bstring.h"

class ATextTools
{
public:
    ATextTools() = default;
    virtual ~ATextTools() = default;

    // Today's local date as day, month and year minus 2000, two digits each: 05-03-07.
    AString dateStamp();
};

// The one instance, made by the application object's constructor.
extern ATextTools* gTextTools;
