// What the timeline's layers ask of the view that stacks them: the style sheet the scale
// draws with, and an end to the chosen label's blinking once the pointer takes the
// timeline. The layers know the view only by this face, so the view depends on them and
// not they on it.
#pragma once

class AStyleSheet;

class AChronoOwner
{
public:
    virtual AStyleSheet* chronoStyleSheet() const = 0;
    virtual void stopBlink() = 0;

protected:
    ~AChronoOwner() = default;
};
