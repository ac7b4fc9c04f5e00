#include "framework/commands/fnotify.h"

#include <vector>

void AListener::update(ANotifier*, int32_t, intptr_t) {}

void AListener::listenTo(ANotifier* notifier)
{
    if (notifier)
        notifier->addListener(this);
}

void AListener::stopListening(ANotifier* notifier)
{
    if (notifier)
        notifier->removeListener(this);
}

void ANotifier::addListener(AListener* listener)
{
    if (listener)
        fListeners.insert(listener);
}

void ANotifier::removeListener(AListener* listener)
{
    fListeners.erase(listener);
}

void ANotifier::notify(int32_t code, intptr_t argument)
{
    if (fDeferCount != 0 && argument == 0) {
        fPending.insert(code);
        return;
    }
    // A listener may register or unregister listeners while it is told: deliver to the
    // listeners of the moment that are still registered when their turn comes.
    std::vector<AListener*> listeners(fListeners.begin(), fListeners.end());
    for (AListener* listener : listeners)
        if (fListeners.count(listener))
            listener->update(this, code, argument);
}

void ANotifier::beginChanges()
{
    fDeferCount++;
}

void ANotifier::endChanges()
{
    if (fDeferCount <= 0)
        return; // unpaired: nothing is open
    if (--fDeferCount != 0)
        return;
    std::set<int32_t> pending;
    pending.swap(fPending);
    for (int32_t code : pending)
        notify(code, 0);
}
