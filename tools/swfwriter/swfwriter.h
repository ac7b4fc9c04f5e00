// A small writer of uncompressed Flash movies: solid rectangles, words drawn in a dot
// font, frames with labels, a stop action, a jump to a frame its host names, and buttons
// that send an FSCommand when clicked. Enough for the sample's movies and the tests that
// play them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace swfwriter {

struct Rgb
{
    uint8_t r = 0, g = 0, b = 0;
};

// Lengths are in pixels; the file holds twips (twenty to a pixel).
struct Box
{
    int32_t left = 0, top = 0, width = 0, height = 0;
};

class Movie
{
public:
    Movie(int32_t width, int32_t height, uint8_t frameRate, Rgb background);

    // A solid rectangle placed at the depth on the current frame; returns its character id.
    uint16_t addRectangle(const Box& box, Rgb colour, uint16_t depth);
    // A button drawn as the rectangle in every state whose release sends the FSCommand.
    uint16_t addFsCommandButton(const Box& box, Rgb colour, uint16_t depth, const std::string& command,
                                const std::string& arguments);
    // A text drawn in capitals of a 5 x 7 dot font, each dot a square of the given side,
    // its top left corner at (left, top), placed at the depth; returns its character id.
    // The text is Windows-1252: small letters are drawn as capitals, accented letters as
    // their base capital with the accent over it (the cedilla under it), in the three rows
    // above the text (two below), and a character the font lacks as a blank.
    uint16_t addText(const std::string& text, int32_t left, int32_t top, int32_t dot, Rgb colour,
                     uint16_t depth);
    // The width and height addText draws the text in; refused beyond what a movie holds.
    static int32_t textWidth(const std::string& text, int32_t dot);
    static int32_t textHeight(int32_t dot);
    // The same text centred in the box.
    uint16_t addCentredText(const std::string& text, const Box& box, int32_t dot, Rgb colour, uint16_t depth);
    void labelFrame(const std::string& label);
    void stopHere();
    // Frame actions that send the movie to the frame its host names in the variable (a
    // frame number from 0, as the host's own frame calls count), stopped there; a movie
    // given no such variable stays where it is.
    void goToFrameNamedBy(const std::string& variable);
    void showFrame();
    // The whole file; frames not yet shown are shown first.
    std::vector<uint8_t> finish();

private:
    std::vector<uint8_t> shapeRecord(uint16_t id, const std::vector<Box>& boxes, Rgb colour) const;
    void tag(uint16_t code, const std::vector<uint8_t>& body);
    void place(uint16_t id, uint16_t depth);

    int32_t fWidth, fHeight;
    uint8_t fFrameRate;
    uint16_t fNextId = 1;
    uint16_t fFrames = 0;
    bool fFrameOpen = false;
    std::vector<uint8_t> fTags;
};

// A Windows-1252 byte as capitals without accents write it: a small letter's capital, an
// accented letter's base capital (the ligatures keep their own capital), any other byte
// as it is.
unsigned char baseCapital(unsigned char b);

// The FSCommand target of a URL action: what a Flash player turns into its host's callback.
std::string fsCommandUrl(const std::string& command);

} // namespace swfwriter
