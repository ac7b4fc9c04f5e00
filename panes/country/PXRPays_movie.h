// The check the country chooser makes of its map's movie before it shows the map, declared
// apart so that any bytes can be tried against it.
#pragma once

#include <string_view>

// A Flash movie's signature ("FWS", or "CWS" and "ZWS" compressed) and, uncompressed, no
// shorter than its header says.
bool isFlashMovieBytes(std::string_view bytes);
