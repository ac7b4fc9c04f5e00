// Change notification of the document model, with its batching.
#pragma once

#include <cstdint>
#include <set>

class ANotifier;

// An object told of a notifier's changes once it listens to it. Registration is explicit
// on both sides: neither construction nor destruction registers anything.
class AListener
{
public:
    virtual ~AListener() = default;
    virtual void update(ANotifier* notifier, int32_t code, intptr_t argument);

    void listenTo(ANotifier* notifier);
    void stopListening(ANotifier* notifier);
};

// The subject of change notifications. Inside a batch (beginChanges .. endChanges, nested
// to any depth) notifications without an argument are merged and delivered once each, in
// ascending code order, when the outermost batch ends; those with an argument go at once.
class ANotifier
{
public:
    ANotifier() = default;
    ANotifier(const ANotifier&) = delete;
    ANotifier& operator=(const ANotifier&) = delete;
    virtual ~ANotifier() = default;

    void addListener(AListener* listener);
    void removeListener(AListener* listener);
    void notify(int32_t code, intptr_t argument = 0);
    void beginChanges();
    void endChanges();

    int16_t deferCount() const { return fDeferCount; }

private:
    std::set<AListener*> fListeners;
    int16_t fDeferCount = 0;
    std::set<int32_t> fPending;
};

// Holds a batch open on a notifier (none for null) for the life of the scope.
class AChangeBatch
{
public:
    explicit AChangeBatch(ANotifier* notifier) : fNotifier(notifier)
    {
        if (fNotifier)
            fNotifier->beginChanges();
    }
    ~AChangeBatch()
    {
        if (fNotifier)
            fNotifier->endChanges();
    }
    AChangeBatch(const AChangeBatch&) = delete;
    AChangeBatch& operator=(const AChangeBatch&) = delete;

private:
    ANotifier* fNotifier;
};
