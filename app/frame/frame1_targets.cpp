// The components the print and export commands act on, which the panes register with
// the frame: the frame follows each one as a dependent and tells its own dependents
// (change 6) whenever one of them changes.
#include "app/frame/frame1.h"

#include "framework/commands/fkeys.h"

namespace {

constexpr int32_t kTargetsChanged = 6;

} // namespace

bool Frame1::heldElsewhere(const AComponent* const* member, const AComponent* component) const
{
    const AComponent* const members[] = {fPrintTarget, fExportTarget, fResultList, fAltExportTarget,
                                         fFlashPrintSource};
    const AComponent* const* own[] = {&fPrintTarget, &fExportTarget, &fResultList, &fAltExportTarget,
                                      &fFlashPrintSource};
    for (size_t i = 0; i < sizeof members / sizeof members[0]; ++i)
        if (own[i] != member && members[i] == component)
            return true;
    return false;
}

AComponent* Frame1::liveTarget(AComponent*& member)
{
    if (!member)
        return nullptr;
    // A component that leaves the tree drops its dependents: the frame no longer lists it
    // among its sources, and must not reach it again.
    ALongMap& held = sources();
    for (Pix p = held.first(); p; held.next(p))
        if (AMapKey::object<AComponent>(held.key(p)) == member)
            return member;
    member = nullptr;
    return nullptr;
}

void Frame1::registerTarget(AComponent*& member, AComponent* component)
{
    if (member == component)
        return;
    if (AComponent* old = liveTarget(member); old && !heldElsewhere(&member, old))
        old->removeDependent(this);
    member = component;
    if (component)
        component->addDependent(this);
    postChange(kTargetsChanged);
}

void Frame1::setPrintTarget(AComponent* component)
{
    registerTarget(fPrintTarget, component);
}

void Frame1::setExportTarget(AComponent* component)
{
    registerTarget(fExportTarget, component);
}

void Frame1::setResultList(AComponent* component)
{
    registerTarget(fResultList, component);
}

void Frame1::setAltExportTarget(AComponent* component)
{
    registerTarget(fAltExportTarget, component);
}

void Frame1::setFlashPrintSource(AComponent* pane, const char* movie, int16_t value)
{
    registerTarget(fFlashPrintSource, pane);
    fFlashPrintMovie = movie ? movie : "";
    fFlashPrintValue = value;
}
