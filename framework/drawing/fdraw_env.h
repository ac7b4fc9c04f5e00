// Display environments: the font, text colour, background colour and flags a component
// passes on to its descendants. A part is set in the environment itself or inherited,
// copied in from the environment of the nearest enclosing component that has one; a
// change of a part is pushed down to every descendant environment that inherits it, and
// the components concerned are told and redrawn. Environments are described in the
// program's resources by style records of type 259.
#pragma once

#include "framework/drawing/fdraw.h"
#include "platform/win32/windef.h"

class ADisplayComponent;
class AResourceName;

// The resource type of display environments.
#define RT_ENVIRONMENT MAKEINTRESOURCEA(259)

class ADisplayEnv
{
public:
    // Parts of an environment.
    enum : uint8_t {
        kFontPart = 1,
        kTextColorPart = 2,
        kBackColorPart = 4,
        kFlagsPart = 8,
        kAllParts = 15,
    };
    // A colour value that takes the parent's; given to the plain constructor as the
    // background, kStandardGrey means the standard light grey.
    static constexpr COLORREF kInherit = 0xFE000000;
    static constexpr COLORREF kStandardGrey = 0xFB000000;
    static constexpr COLORREF kGrey = 0xC0C0C0;

    // The font handle is taken over (it must come from new, may be null).
    ADisplayEnv(AFont* font, COLORREF textColor, COLORREF backColor, uint16_t flags);
    explicit ADisplayEnv(const AFontSpec& spec);
    // Every part inherited, then the style record of that number.
    explicit ADisplayEnv(const AResourceName& number);
    // Colours, brush, flags and the grey mark copied, the font shared; not attached.
    ADisplayEnv(const ADisplayEnv& other);
    ADisplayEnv& operator=(const ADisplayEnv&) = delete;
    virtual ~ADisplayEnv();

    void load(const AResourceName& number);
    // Binds the environment to its component and takes the unset parts from the parent's
    // environment; with propagate, tells every descendant.
    void attach(ADisplayComponent* owner, bool propagate);

    uint8_t unsetParts() const;
    void inheritFrom(const ADisplayEnv& other);
    void copyParts(const ADisplayEnv& source, uint8_t parts);
    // Marks the parts of mask that values holds as inherited and copies them from the
    // parent's environment; answers those parts.
    uint8_t setInherited(uint8_t mask, uint8_t values);
    void propagate(uint8_t parts);

    void setFont(const AFontSpec& spec);
    void setTextColor(COLORREF color);
    void setBackColor(COLORREF color);
    // The application's shared brush of the background; null while it is inherited.
    HBRUSH getBrush();

    ADisplayComponent* owner = nullptr;
    AFont* font = nullptr;
    COLORREF textColor = kInherit;
    COLORREF backColor = kInherit;
    HBRUSH brush = nullptr;
    uint16_t envFlags = 0;
    uint8_t inheritedParts = 0;
    uint8_t dependentParts = 0;
    int16_t greyBackground = 0;

private:
    void pushDown(uint8_t mask, uint8_t values);
    void walkChildren(ADisplayComponent* parent, uint8_t parts);
    void replaceFont(AFont* newFont);
};
