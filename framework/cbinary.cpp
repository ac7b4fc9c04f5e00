#include "framework/cbinary.h"

#include "platform/kernel/module.h"

#include <cctype>
#include <vector>

int32_t base64Encode(const void* source, uint32_t count, char* dest)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* in = static_cast<const uint8_t*>(source);
    char* out = dest;
    uint32_t i = 0;
    for (; count - i >= 3; i += 3) {
        uint32_t group = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        *out++ = kAlphabet[(group >> 18) & 0x3F];
        *out++ = kAlphabet[(group >> 12) & 0x3F];
        *out++ = kAlphabet[(group >> 6) & 0x3F];
        *out++ = kAlphabet[group & 0x3F];
    }
    if (count - i == 1) {
        uint32_t group = uint32_t{in[i]} << 16;
        *out++ = kAlphabet[(group >> 18) & 0x3F];
        *out++ = kAlphabet[(group >> 12) & 0x3F];
        *out++ = '=';
        *out++ = '=';
    } else if (count - i == 2) {
        uint32_t group = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8);
        *out++ = kAlphabet[(group >> 18) & 0x3F];
        *out++ = kAlphabet[(group >> 12) & 0x3F];
        *out++ = kAlphabet[(group >> 6) & 0x3F];
        *out++ = '=';
    }
    *out = 0;
    return static_cast<int32_t>(out - dest);
}

FARPROC getProcByName(HMODULE module, const char* name, int32_t upperCase)
{
    if (!upperCase || !name)
        return GetProcAddress(module, name);
    char upper[256];
    size_t i = 0;
    for (; name[i]; ++i) {
        if (i >= sizeof upper - 1)
            return nullptr; // no entry point has a name this long
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    upper[i] = 0;
    return GetProcAddress(module, upper);
}

int16_t ASortedArrayIter::seek(int32_t index)
{
    fIndex = index;
    if (fArray && index >= 0 && index < fArray->count()) {
        const ARange& r = (*fArray)[index];
        fStart = r.start;
        fEnd = r.end;
        return 1;
    }
    return 0;
}

int32_t ASortedArrayIter::first()
{
    fValue = seek(0) ? fStart : fEnd;
    return fValue;
}

int32_t ASortedArrayIter::next()
{
    if (int64_t{fValue} != int64_t{fEnd} - 1)
        fValue++;
    else if (seek(fIndex + 1))
        fValue = fStart;
    else
        fValue++;
    return fValue;
}

bool ASortedArrayIter::isValid() const
{
    return fArray && fStart <= fValue && int64_t{fValue} <= int64_t{fEnd} - 1;
}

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
