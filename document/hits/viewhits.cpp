/*
 * Lets panes read and use up the current hit of a view's renderer. The helpers accept a null view
 * or renderer and then report no hit; runHitCommand uses them to run a pane's menu command when
 * its view reports a hit change.
 */
#include "document/hits/viewhits.h"

#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"

namespace {
constexpr int16_t kLinkHit = 3;
} // namespace

ARenderer* viewRenderer(ARendererView* view)
{
    ARendererLayer* layer = view ? view->getRendererLayer() : nullptr;
    return layer ? layer->getRenderer() : nullptr;
}

bool hasHit(ARenderer* renderer)
{
    return renderer && renderer->hitKind() != 0;
}

void takeHit(ARenderer* renderer)
{
    if (renderer)
        renderer->clearCurrentHit(nullptr);
}

// Copies the link out before the hit is cleared, so each hit is taken once; link is untouched on
// false.
bool takeLinkHit(ARenderer* renderer, AString* link)
{
    if (!renderer || renderer->hitKind() != kLinkHit)
        return false;
    *link = renderer->hitLink();
    renderer->clearCurrentHit(nullptr);
    return true;
}

bool takeLinkHit(ARendererView* view, AString* link)
{
    return takeLinkHit(viewRenderer(view), link);
}

void runHitCommand(AComponent* pane, ARendererView* view, int16_t command, AComponent* source,
                   AChangeSet& codes)
{
    if (!pane || !view || source != view || !hasChangeCode(codes, kHitChange) || !hasHit(viewRenderer(view)))
        return;
    ACommand* answer = pane->doMenuCommand(command, nullptr);
    // The two shared commands are markers, not work to be carried out.
    if (answer && answer != gNoChangeCommand && answer != gPassThroughCommand)
        AComponent::doCommand(answer);
}
