// The sample's Flash media in "MEDIA": the flight of cranes, an animation that plays in
// its window, and a lighthouse by day and by night, two frames the window's frame toggle
// shows in turn (document type 16).
#include "tools/samplebase/samplebase.h"
#include "tools/swfwriter/swfwriter.h"

#include <cstdlib>
#include <cstring>

namespace samplebase {

std::string craneFlightMovie()
{
    // The page's colour shows around the movie: the sky is drawn.
    swfwriter::Movie movie(320, 240, 8, swfwriter::Rgb{170, 200, 235});
    movie.addRectangle(swfwriter::Box{0, 0, 320, 200}, swfwriter::Rgb{170, 200, 235}, 1);
    movie.addRectangle(swfwriter::Box{0, 200, 320, 40}, swfwriter::Rgb{90, 140, 80}, 2);
    // The flock crosses the sky a wing beat a frame, each frame's birds at depths of their
    // own; the player loops the frames.
    for (int32_t f = 0; f < 8; ++f) {
        for (int32_t bird = 0; bird < 3; ++bird)
            movie.addRectangle(swfwriter::Box{20 + 36 * f + 14 * bird, 60 + 18 * bird - (f % 2) * 6, 12, 4},
                               swfwriter::Rgb{40, 40, 50}, uint16_t(3 + 3 * f + bird));
        movie.showFrame();
    }
    const std::vector<uint8_t> bytes = movie.finish();
    return std::string(bytes.begin(), bytes.end());
}

std::string dayAndNightMovie()
{
    swfwriter::Movie movie(240, 240, 12, swfwriter::Rgb{255, 255, 255});
    // Frame 0, by day: a bright sky, the sea and the tower.
    movie.addRectangle(swfwriter::Box{0, 0, 240, 180}, swfwriter::Rgb{150, 200, 250}, 1);
    movie.addRectangle(swfwriter::Box{0, 180, 240, 60}, swfwriter::Rgb{40, 100, 180}, 2);
    movie.addRectangle(swfwriter::Box{105, 70, 30, 110}, swfwriter::Rgb{240, 240, 240}, 3);
    movie.stopHere();
    // The media window's page names the frame to show in this variable.
    movie.goToFrameNamedBy("gotoframe");
    movie.showFrame();
    // Frame 1, by night: a dark sky and the lit lantern.
    movie.addRectangle(swfwriter::Box{0, 0, 240, 180}, swfwriter::Rgb{15, 20, 50}, 4);
    movie.addRectangle(swfwriter::Box{105, 70, 30, 110}, swfwriter::Rgb{200, 200, 200}, 5);
    movie.addRectangle(swfwriter::Box{100, 50, 40, 20}, swfwriter::Rgb{250, 220, 60}, 6);
    movie.stopHere();
    movie.showFrame();
    const std::vector<uint8_t> bytes = movie.finish();
    return std::string(bytes.begin(), bytes.end());
}

std::string withLinkMark(std::string text, const char* mark, int32_t doc)
{
    // The mark's kind ("S:" a sound, "G:" a document) stays; its number is the document's.
    const std::string link = std::string(mark, 2) + std::to_string(doc);
    const size_t length = std::strlen(mark);
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
        text.replace(at, length, link);
    return text;
}

std::string withPictureLinks(std::string text, size_t articles)
{
    // Picture entry n is the document after the articles' n-th; a mark without its entry
    // and closing "@" stays as written.
    const size_t length = std::strlen(kPictureLinkMark);
    for (size_t at = text.find(kPictureLinkMark); at != std::string::npos;
         at = text.find(kPictureLinkMark, at + 1)) {
        size_t end = at + length;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end == at + length || end >= text.size() || text[end] != '@' || end - at - length > 6)
            continue;
        const long entry = std::strtol(text.c_str() + at + length, nullptr, 10);
        text.replace(at, end + 1 - at, "G:" + std::to_string(long(articles) + entry));
    }
    return text;
}

std::string withMediaLinks(std::string text, size_t articles, size_t pictures)
{
    const int32_t sound = soundDocument(articles, pictures);
    const auto lighthouse = int32_t(atlasFirstDocument(articles, pictures) + atlasDocuments().size());
    text = withPictureLinks(std::move(text), articles);
    text = withLinkMark(std::move(text), kCranesLinkMark, sound + 1);
    text = withLinkMark(std::move(text), kArianeLinkMark, sound + 2);
    return withLinkMark(std::move(text), kLighthouseLinkMark, lighthouse);
}

} // namespace samplebase
