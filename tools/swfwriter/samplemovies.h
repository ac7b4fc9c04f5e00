// The sample's own Flash movies, as the sample's build writes them (swfwriter_main) and
// the tests read them back.
#pragma once

#include "tools/swfwriter/swfwriter.h"

namespace swfwriter {

// "visite.swf": a 320x240 stage that stops on its first frame ("debut"), showing a red band
// and a blue button whose release sends the FSCommand "ouvrir" with the link of article 1;
// its second frame ("fin") shows a green band.
Movie visitMovie();
// "pxr.swf": the country chooser's map, 320x240, one button a country whose release sends
// the FSCommand "pays" with the country's link, its number in the statistics' list of
// countries: France (1, blue, in the middle), Allemagne (2, green) and Egypte (3, orange).
Movie countryMapMovie();
// "classif.swf": the classification's home, 320x240, one button a theme of the sample's
// classification whose release sends the FSCommand "classif" with the theme's link,
// "exec:" and its node (1 to 4, from the top of the tree), its name drawn on it, and under
// them a band, the glossary's word "BASTILLE", whose release sends "glossaire" with the
// glossary link "vq10:?ini=BASTILLE".
Movie classificationMovie();

} // namespace swfwriter
