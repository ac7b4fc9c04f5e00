// A click on a renderer view, read once. The view posts the same change code when its text
// is clicked and when it enters or leaves the target chain, and its renderer keeps the last
// hit until the next click: a pane that read the hit on every such change would act on the
// old click again each time the focus moved into or out of the view.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "framework/components/fcompo.h"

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
// A pane's hearing of its view: on a change of the view that brings a click not taken
// yet, the pane runs the view's command, which takes the hit as it reads it; the command's
// answer (a closing window's, say) runs after it.
void runHitCommand(AComponent* pane, ARendererView* view, int16_t command, AComponent* source,
                   AChangeSet& codes);
