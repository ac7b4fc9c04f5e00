/*
 * Keeps the font, colours and flags that display components draw with, and passes them down the
 * component tree. A part left unset is copied from the parent's environment and marked in
 * inheritedParts, while the parent marks it in dependentParts. A setter stores its value, updates
 * those marks and calls propagate; pushDown and walkChildren then refresh the children that
 * inherit the part and tell the components concerned. An environment must be attached to a
 * component before any of this reaches others. It can also be loaded from a resource record.
 */
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fdraw.h"

#include "base/errors/trace.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fdisplay.h"
#include "framework/files/fresourc.h"

#include <cstring>
#include <new>

namespace {

AFont* newFont(const AFontSpec& spec, int32_t line)
{
    return checkAlloc(new AFont(spec), kFdrawUnit, line);
}

// A copy of another environment's font, sharing its body.
AFont* copyFont(const AFont* other, int32_t line)
{
    return other ? checkAlloc(new AFont(*other), kFdrawUnit, line) : nullptr;
}

uint16_t readU16(const uint8_t* p)
{
    // The low byte comes first: 0x34, 0x12 reads as 0x1234. Going byte by byte also lets p be at
    // an odd address, as it is after a face of even length.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The colour of a record: flag, red, green, blue.
COLORREF recordColor(const uint8_t* p)
{
    // Four 16-bit values give their low bytes, with red lowest as in a COLORREF: 0, 255, 128, 0
    // becomes 0x000080FF.
    return (static_cast<COLORREF>(readU16(p) & 0xFF) << 24) |
           (static_cast<COLORREF>(readU16(p + 6) & 0xFF) << 16) |
           (static_cast<COLORREF>(readU16(p + 4) & 0xFF) << 8) | static_cast<COLORREF>(readU16(p + 2) & 0xFF);
}

// The environment a component keeps for itself, or null when it only passes its parent's on.
ADisplayEnv* ownEnvironment(ADisplayComponent* component)
{
    ADisplayEnv* env = component->getDisplayEnv();
    return env && env->owner == component ? env : nullptr;
}

} // namespace

// The environment takes over the font handle and deletes it in its destructor.
ADisplayEnv::ADisplayEnv(AFont* fontHandle, COLORREF text, COLORREF back, uint16_t flags)
    : font(fontHandle), textColor(text), backColor(back), envFlags(flags)
{
    if (back == kStandardGrey) {
        backColor = kGrey;
        greyBackground = 1;
    }
}

ADisplayEnv::ADisplayEnv(const AFontSpec& spec) : font(newFont(spec, 1235)) {}

ADisplayEnv::ADisplayEnv(const AResourceName& number)
{
    load(number);
}

// The copy gets a font handle of its own but shares the brush, which the destructor leaves alone.
// Owner and inheritance marks are not copied: the new environment belongs to no component until it
// is attached.
ADisplayEnv::ADisplayEnv(const ADisplayEnv& other)
    : font(copyFont(other.font, 1254)), textColor(other.textColor), backColor(other.backColor),
      brush(other.brush), envFlags(other.envFlags), greyBackground(other.greyBackground)
{
}

ADisplayEnv::~ADisplayEnv()
{
    AFont* f = font;
    font = nullptr;
    delete f;
}

// The new handle exists before the old one is deleted, so a body they share never drops to no
// references in between. Passing the handle already held would leave a deleted font behind.
void ADisplayEnv::replaceFont(AFont* newFontHandle)
{
    AFont* old = font;
    font = newFontHandle;
    delete old;
}

void ADisplayEnv::load(const AResourceName& number)
{
    AResource resource(RT_ENVIRONMENT, number);
    if (!resource.exists())
        return;
    AResourceStream stream(resource);
    const uint8_t* p = stream.data();
    const int32_t size = stream.size();
    // Font reference, the face and its zero, then eleven 16-bit values.
    const void* zero = size > 2 ? std::memchr(p + 2, 0, static_cast<size_t>(size - 2)) : nullptr;
    const int32_t n = zero ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) - (p + 2)) : -1;
    // Two bytes of reference, n of face, its zero and 22 bytes of values make 25 + n: a face of 5
    // letters needs 30 bytes, with the values starting at 8. Nothing is changed before this test,
    // so a short record leaves the environment as it was.
    if (n < 0 || size < 25 + n) {
        tracePrintf(5, "#Display environment %d: record too short (%d bytes)\n", number.number(), size);
        return;
    }
    const int16_t reference = static_cast<int16_t>(readU16(p));
    const char* face = reinterpret_cast<const char*>(p + 2);
    const uint8_t* q = p + 3 + n;
    const int16_t pointSize = static_cast<int16_t>(readU16(q));
    const uint16_t style = readU16(q + 2);
    envFlags = readU16(q + 4);

    if (reference < 0 && n > 0) {
        replaceFont(newFont(AFontSpec(face, pointSize, style, 0), 1306));
    } else {
        // A reference of 0 or more is a stock font number; a negative one without a face falls
        // back to the system font. A size or style of 0 in the record keeps the stock font's own.
        AFontSpec spec(static_cast<int16_t>(reference >= 0 ? reference : kSystemFontStock));
        if (pointSize)
            spec.size = pointSize;
        if (style)
            spec.style = style;
        replaceFont(newFont(spec, 1304));
    }

    textColor = recordColor(q + 6);
    if (number.byNumber() && number.number() == 1) {
        backColor = kGrey;
        greyBackground = 1;
    } else {
        backColor = recordColor(q + 14);
    }
}

uint8_t ADisplayEnv::unsetParts() const
{
    uint8_t parts = 0;
    if (!font)
        parts |= kFontPart;
    if (textColor == kInherit)
        parts |= kTextColorPart;
    if (backColor == kInherit)
        parts |= kBackColorPart;
    // Flags of 0 count as unset, so an environment cannot hold 0 against its parent's flags.
    if (envFlags == 0)
        parts |= kFlagsPart;
    return parts;
}

void ADisplayEnv::inheritFrom(const ADisplayEnv& other)
{
    // Fills the gaps once, without marking the parts as inherited, so later changes in the other
    // environment do not follow.
    copyParts(other, unsetParts());
}

void ADisplayEnv::copyParts(const ADisplayEnv& source, uint8_t parts)
{
    if (parts & kFontPart)
        replaceFont(copyFont(source.font, 1367));
    if (parts & kTextColorPart)
        textColor = source.textColor;
    if (parts & kBackColorPart) {
        // The brush belongs to the colour, so the two are copied together.
        backColor = source.backColor;
        brush = source.brush;
    }
    if (parts & kFlagsPart)
        envFlags = source.envFlags;
}

uint8_t ADisplayEnv::setInherited(uint8_t mask, uint8_t values)
{
    const uint8_t s = mask & values;
    // Bits outside the mask survive: marks 0101 with mask 0011 and values 0010 become 0110. Parts
    // in the mask but not in values stop being inherited.
    inheritedParts = static_cast<uint8_t>((inheritedParts & ~mask) | s);
    if (s && owner)
        if (ADisplayComponent* parent = owner->getDisplayParent())
            if (ADisplayEnv* parentEnv = parent->getDisplayEnv()) {
                copyParts(*parentEnv, s);
                // Without this mark the parent's propagate would not hand later changes of these
                // parts down.
                parentEnv->dependentParts |= s;
            }
    return s;
}

void ADisplayEnv::attach(ADisplayComponent* component, bool propagateDown)
{
    // The owner is set first, since both calls below find the parent and the children through it.
    owner = component;
    setInherited(kAllParts, unsetParts());
    if (propagateDown)
        pushDown(kAllParts, kAllParts);
}

void ADisplayEnv::propagate(uint8_t parts)
{
    pushDown(parts, dependentParts);
}

void ADisplayEnv::pushDown(uint8_t mask, uint8_t values)
{
    if (!owner) {
        dependentParts = 0;
        return;
    }
    // Cleared before the walk, because children that still inherit a part set its mark again
    // through setInherited.
    dependentParts = static_cast<uint8_t>(dependentParts & ~mask);
    walkChildren(owner, mask & values);
    owner->attributesChanged(this, mask);
    owner->invalidate();
}

// Children whose own environment sets every changed part are not entered: their subtree
// takes those parts from them.
void ADisplayEnv::walkChildren(ADisplayComponent* parent, uint8_t parts)
{
    ADisplayChildList children(parent, false);
    AComponentIterator it(children);
    for (ADisplayComponent* child = it.first(); it.isValid(); child = it.next()) {
        if (!child)
            assertFailed(kFdrawUnit, 1430);
        if (ADisplayEnv* env = ownEnvironment(child)) {
            // The child copies again just the changed parts it inherits, and its own subtree is
            // refreshed for those alone.
            if (uint8_t taken = env->setInherited(parts, env->inheritedParts))
                env->propagate(taken);
        } else {
            // A child without its own environment uses this one, so it is told of the change and
            // its children are searched too.
            child->attributesChanged(this, parts);
            walkChildren(child, parts);
        }
    }
}

void ADisplayEnv::setFont(const AFontSpec& spec)
{
    if (font && font->getSpec().sameAs(spec))
        return;
    replaceFont(newFont(spec, 1464));
    // The font is now set, so its inherited mark is cleared and a later change in the parent
    // leaves it alone. The mask keeps the other marks.
    setInherited(kFontPart, unsetParts());
    propagate(kFontPart);
}

void ADisplayEnv::setTextColor(COLORREF color)
{
    if (textColor == color)
        return;
    textColor = color;
    // Setting kInherit hands the part back: unsetParts reports it and the parent's colour is
    // copied at once.
    setInherited(kTextColorPart, unsetParts());
    propagate(kTextColorPart);
}

void ADisplayEnv::setBackColor(COLORREF color)
{
    if (backColor == color)
        return;
    // The brush was made for the old colour; getBrush makes the next one when asked.
    brush = nullptr;
    backColor = color;
    setInherited(kBackColorPart, unsetParts());
    propagate(kBackColorPart);
}

HBRUSH ADisplayEnv::getBrush()
{
    // Null is returned while the colour is still kInherit or there is no application to supply the
    // brush, and the next call tries again.
    if (!brush && backColor != kInherit && gApp)
        brush = gApp->getSolidBrush(backColor);
    return brush;
}
