// The application's text object: the styled hypertext text that the text-object factory
// and the media view create. It behaves as the plain text list and differs from it by
// type only.
#pragma once

#include "document/lines/glines.h"

class AAppTextObject : public ATextList
{
public:
    explicit AAppTextObject(ADisplayComponent* owner);
    ~AAppTextObject() override;
};
