// The runs that show characters: a stretch of text, one symbol in the font of a
// sub-style, one blank that justification may widen, and the ellipsis that marks text
// cut at a column's end.
#pragma once

#include <cstdint>

#include "document/lines/grun.h"

class AFontObject;

// A fragment's characters in a font and a colour, both taken when it is measured.
class AStyledRun : public ADataRun
{
public:
    AStyledRun(AFragment* fragment, const ARange& indexes);
    AStyledRun(AStyledRun& source, int16_t offset);
    ~AStyledRun() override;

    AFragment* fragment() override { return fFragment; }
    void setFont(ARenderer* renderer, int16_t subStyle);

    AFragment* fFragment;
    AFontObject* fFont = nullptr; // retained
    uint32_t fTextColor = 0xFE000000;
};

// Blank, hyphen and soft hyphen: where a line may break.
bool isBreakCharacter(unsigned char c);

class ATextRun : public AStyledRun
{
public:
    ATextRun(AFragment* fragment, const ARange& indexes);
    // A text shown in place of the model's characters.
    ATextRun(AFragment* fragment, const ARange& indexes, const char* text, int16_t length);
    ATextRun(ATextRun& source, int16_t offset);

    void measure(ALineBuilder& builder) override;
    void draw(ARunDrawContext& context) override;
    int16_t breakAt(int32_t x) override;
    int16_t forceBreakAt(int32_t x) override;
    int16_t canBreak() override;
    int32_t indexAtX(int32_t offset, int16_t* leading) override;
    int32_t xOfIndex(int32_t index) override;
    int16_t getHitKind(int32_t index) override;

    void remeasure();
    void trimTrailingSpaces(int16_t force);
    void splitOff(int16_t offset);

    const char* fText;
    int32_t fLength;
};

// The character after a control code 0x0E-0x1F, in the font of the sub-style the code names.
class ASymbolRun : public AStyledRun
{
public:
    ASymbolRun(AFragment* fragment, const ARange& indexes, int16_t subStyle);

    void measure(ALineBuilder& builder) override;
    void draw(ARunDrawContext& context) override;
    int16_t getHitKind(int32_t) override { return 5; }

    const char* fText;
    int16_t fSubStyle;
};

// One blank under full justification.
class ASpaceRun : public AStyledRun
{
public:
    ASpaceRun(AFragment* fragment, const ARange& indexes);

    void measure(ALineBuilder& builder) override;
    void draw(ARunDrawContext&) override {}
    int16_t breakAt(int32_t x) override;
    int16_t forceBreakAt(int32_t x) override { return breakAt(x); }
    int16_t canBreak() override { return 1; }
    int32_t stretchCount() override { return 1; }
    void setStretch(int32_t extra) override;
    int16_t getHitKind(int32_t) override { return 6; }

    int32_t fStretch = 0;
};

// The ellipsis that ends cut text.
class AEllipsisRun : public ADataRun
{
public:
    AEllipsisRun(AFragment* fragment, const ARange& indexes);
    ~AEllipsisRun() override;

    AFragment* fragment() override { return fFragment; }
    void measure(ALineBuilder& builder) override;
    void draw(ARunDrawContext& context) override;
    int16_t breakAt(int32_t x) override;
    int16_t forceBreakAt(int32_t x) override { return breakAt(x); }
    int16_t getHitKind(int32_t) override { return 6; }

    AFragment* fFragment;
    AFontObject* fFont = nullptr; // retained
    uint32_t fTextColor = 0xFE000000;
    const char* fText;
    int32_t fLength = 1;
};

// The picture of a picture fragment: a style sheet bitmap or one its reference text names.
class APictureObject;
class APictureRun : public ADataRun
{
public:
    explicit APictureRun(AFragment* fragment);
    ~APictureRun() override;

    // The size scaled by the smaller ratio of box to size (in 1/128), keeping its shape.
    static void fitSize(APoint& out, const APoint& size, const APoint& box);

    AFragment* fragment() override { return fFragment; }
    void measure(ALineBuilder& builder) override;
    void draw(ARunDrawContext& context) override;
    int32_t indexAtX(int32_t, int16_t*) override { return fFirstIndex; }
    int16_t getHitKind(int32_t) override { return 8; }

    AFragment* fFragment;
    APictureObject* fPicture = nullptr; // retained
};
