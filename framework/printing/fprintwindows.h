// Making a print dialog from a layout template, as the application objects do.
#pragma once

#include <cstdint>

class ADisplayComponent;
class AWindow;

// The window built from that template under the target (a root that is no window fails
// the unit's allocation check at that line); none when the template or the printing
// layer is missing.
AWindow* loadPrintingWindow(ADisplayComponent* target, const char* name, const char* unit, int32_t line);
