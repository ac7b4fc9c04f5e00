// The media pages of the reader started on the sample: a Flash page (for the screen or
// for print) or a Director page, written from a template of the installation's template
// folder filled with a medium's description. Whatever the template and the description,
// the page is written in the reader's temporary folder and listed in the run's file log,
// or refused; and no text of the description adds markup: outside the print form, the
// page holds no more "<", ">", quotes or apostrophes than its template. A Flash template that
// is no text (a control byte but the blanks) is refused: no page, nothing left in
// the temporary folder nor in the log.
//
// Input: a flag byte (bit 0 the print form, bit 1 the Director page), the width, height
// and frame as 16-bit numbers (low byte first), then texts cut at NUL: the template, and
// the movie's file name, script, alignment, background colour, title, legend and
// variables (for the Director page: the video's and the movie's file names and the title).
#include "fuzz_support.h"
#include "sample_common.h"

#include "app/application/object/app.h"
#include "app/frame/appservices.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "platform/kernel/paths.h"

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mediapage {

// A template naming a script the folder lacks is the installation's damage: the reader
// names the file to the person and ends, as for any file of the encyclopedia gone.
class PageApp : public TheApp
{
public:
    int16_t handleError(const AError& error) override
    {
        static const char kDataFile[] = "Le fichier \xAB ";
        if (hasMessageForPerson(error) && std::strncmp(errorMessage, kDataFile, sizeof kDataFile - 1) == 0)
            return 0;
        return vqfuzz::answerError(error);
    }
};

struct Reader
{
    TheApp* app = nullptr;
    std::string templates; // Linux path of the template folder
    std::string temporary; // Linux path of the reader's temporary folder
};

std::string linuxOf(const AString& windows)
{
    std::string out;
    if (!VqLinuxPathOf(windows.text(), &out))
        std::abort();
    return out;
}

Reader* start()
{
    auto* reader = new Reader;
    vqfuzz::quietEnvironment();
    reader->templates = vqfuzz::installSample() + "/res";
    reader->app = vqfuzz::startReader(new PageApp());
    if (!gTempFileLog)
        std::abort();
    reader->temporary = linuxOf(appServices().getTempFolder().path());
    return reader;
}

size_t markup(const std::string& text)
{
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return c == '<' || c == '>' || c == '"' || c == '\''; }));
}

// Whether the template reads as a page's text: bytes from the blank up, or the blanks.
bool isPageText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 || std::strchr("\t\n\v\f\r", c);
    });
}

size_t filesIn(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::directory_iterator it(folder, ignored);
    return static_cast<size_t>(std::distance(it, std::filesystem::directory_iterator()));
}

const char* textAt(const std::vector<std::string>& texts, size_t i)
{
    return i < texts.size() ? texts[i].c_str() : "";
}

int fuzz(const uint8_t* data, size_t size)
{
    vqfuzz::setUpWithoutApp(vqfuzz::Policy::kOutsideInput);
    static Reader* reader = [] {
        __lsan::ScopedDisabler starting;
        return start();
    }();
    if (size < 7 || size > 0x4000)
        return 0;
    vqfuzz::Bytes in(data, size);
    const uint8_t flags = in.u8();
    const int32_t width = static_cast<int16_t>(in.u16());
    const int32_t height = static_cast<int16_t>(in.u16());
    const int32_t frame = static_cast<int16_t>(in.u16());
    const std::vector<std::string> texts = vqfuzz::splitAtNul(data, size, 7);
    const std::string& templ = texts[0];
    const bool print = flags & 1, director = flags & 2;
    std::ofstream(reader->templates + (director ? "/dcrMedia.html" : "/flashMedia.html"), std::ios::binary)
        << templ;
    const std::string loggedBefore = vqfuzz::fileBytes(linuxOf(gTempFileLog->fLogPath.path()));
    const size_t filesBefore = filesIn(reader->temporary);
    AString page;
    bool raised = true;
    vqfuzz::guarded([&] {
        if (director)
            page = TheApp::buildDcrMediaPage("HTMLDCRMEDIA", "DCRLAUNCHER", textAt(texts, 1),
                                             textAt(texts, 2), textAt(texts, 3));
        else if (print)
            page = TheApp::buildFlashMediaPage("flashMediaPrint.html", textAt(texts, 1), "", textAt(texts, 2),
                                               textAt(texts, 3), width, height, frame, textAt(texts, 4),
                                               textAt(texts, 5), textAt(texts, 6), textAt(texts, 7));
        else
            page = TheApp::makeFlashMediaPage("HTMLFLASHMEDIA", textAt(texts, 1), "", textAt(texts, 2),
                                              textAt(texts, 3), width, height, frame, textAt(texts, 4),
                                              textAt(texts, 5), textAt(texts, 6), textAt(texts, 7));
        raised = false;
    });
    if (!director && !isPageText(templ) && page.length() != 0)
        std::abort(); // a template that is no text made a page
    if (page.length() == 0) {
        if (filesIn(reader->temporary) != filesBefore ||
            vqfuzz::fileBytes(linuxOf(gTempFileLog->fLogPath.path())) != loggedBefore)
            std::abort(); // a refused page left a file or a log line behind
        return 0;
    }
    if (raised)
        return 0;
    const std::string written = linuxOf(page);
    if (std::filesystem::path(written).parent_path() != std::filesystem::path(reader->temporary))
        std::abort(); // a page outside the temporary folder
    const std::string logged = vqfuzz::fileBytes(linuxOf(gTempFileLog->fLogPath.path()));
    if (logged.size() <= loggedBefore.size() || logged.find(page.text()) == std::string::npos)
        std::abort(); // a page the next start would not delete
    const std::string bytes = vqfuzz::fileBytes(written);
    // The print form adds its own markup around the title and the legend.
    if (!print && markup(bytes) > markup(templ))
        std::abort(); // a text of the description added markup
    std::error_code ignored;
    std::filesystem::remove(written, ignored);
    return 0;
}

} // namespace mediapage

VQ_FUZZ_HARNESS(mediapage)
{
    return mediapage::fuzz(data, size);
}
