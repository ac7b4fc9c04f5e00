// A click on a renderer view, read once. The view posts the same change code when its text
// is clicked and when it enters or leaves the target chain, and its renderer keeps the last
// hit until the next click: a pane that read the hit on every such change would act on the
// old click again each time the focus moved into or out of the view.
#pragma once

#include "base/bstring.h"

class ARenderer;
class ARendererView;

// The view's text object; null before it has one.
ARenderer* viewRenderer(ARendererView* view);
// The renderer holds a hit not taken yet.
bool hasHit(ARenderer* renderer);
// The hit is taken: a later change of the view is no click.
void takeHit(ARenderer* renderer);
// The link of the current hit, taken once. False, and the hit left, when it is no link.
bool takeLinkHit(ARenderer* renderer, AString* link);
bool takeLinkHit(ARendererView* view, AString* link);
