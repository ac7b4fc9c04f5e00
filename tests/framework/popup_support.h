// Pictures for the pop-up tests, drawn by ImageMagick so that what the window shows is
// checked against a picture the project did not write itself.
#pragma once

#include <string>

#include "support/tempdir.h"

class AApp;

namespace fwtest {

// A 24-bit Windows bitmap of the size filled with the colour ("#rrggbb"), then with each
// rectangle of the draws ("-fill '#0000ff' -draw 'rectangle 4,0 6,2'" ...). Answers its
// Windows path; empty when the picture could not be made.
std::string makeBmp(const vqtest::TempDir& dir, const std::string& name, int width, int height,
                    const std::string& colour, const std::string& draws = "");

// Serves the queue and the application's pending work until neither has any left (the
// loop's own turn would wait for a message once the pending work is done).
void settle(AApp* app);

} // namespace fwtest
