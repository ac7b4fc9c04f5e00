/*
 * Stands in for a browser engine: it loads local files, reduces them to a title and plain text,
 * and writes the requests it gets as lines in fCalls. loadUri, pageNavigates, Reload and GotoIndex
 * lead to startLoad, which replaces the document, text and selection and queues the reports an
 * engine would make. The client hears of a load when processPendingEvents runs that queue. Find,
 * selection and copy work on the text of the last load. A print job runs beside the queue, driven
 * by the event loop through a pipe, and finishes in endJob. The live views share one list, which
 * also serves the screen-area hook.
 */
#include "platform/browser/browser_view_recording.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <strings.h>
#include <unistd.h>

#include "platform/browser/browser_scheme.h"
#include "platform/display/display.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/kernel/paths.h"
#include "platform/user/user.h"
#include "platform/user/user_probe.h"

namespace {

// Pointers in order of creation, not owned: the constructor adds a view and the destructor takes
// it out, so last() gives the newest one still alive.
std::vector<VqRecordingBrowserView*>& liveViews()
{
    static std::vector<VqRecordingBrowserView*> views;
    return views;
}

// Read by the constructor alone, so a change reaches views made afterwards and leaves existing
// ones as they are.
std::set<VqBrowserFace>& missingFaces()
{
    static std::set<VqBrowserFace> faces;
    return faces;
}

std::string lower(std::string text)
{
    // The cast matters: std::tolower is undefined for negative values, which a byte above 0x7F
    // would be where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The content type a file is served with, by its extension.
std::string contentTypeOf(const std::string& url)
{
    // The query and fragment go first, so "a.html?x=b.png" counts as html, not png.
    std::string path = lower(url.substr(0, url.find_first_of("?#")));
    size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "html" || ext == "htm")
        return "text/html";
    if (ext == "png" || ext == "gif" || ext == "jpeg")
        return "image/" + ext;
    if (ext == "jpg")
        return "image/jpeg";
    if (ext == "swf")
        return "application/x-shockwave-flash";
    // Also the answer for a name without an extension, so startLoad shows such a file as plain
    // text.
    return "text/plain";
}

// The Linux file behind a "file:" address, "" for any other.
std::string fileOf(const std::string& url)
{
    std::string mapped = VqBrowserMapFileUrl(url);
    if (lower(mapped.substr(0, 7)) != "file://")
        return "";
    std::string path;
    for (size_t i = 7; i < mapped.size() && mapped[i] != '?' && mapped[i] != '#'; ++i) {
        if (mapped[i] == '%' && i + 2 < mapped.size()) {
            path += static_cast<char>(std::stoi(mapped.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += mapped[i];
        }
    }
    return path;
}

// A page's bytes as text: UTF-8 when the page says so, else Windows-1252, the engine's
// default character set here.
std::u16string decodePage(const std::string& bytes)
{
    // The charset is looked for in the first 1024 bytes; a declaration further down has no effect
    // and the page is read as Windows-1252.
    std::string head = lower(bytes.substr(0, 1024));
    if (head.find("charset=utf-8") != std::string::npos ||
        head.find("charset=\"utf-8\"") != std::string::npos)
        return VqBrowserUtf8ToUtf16(bytes);
    std::u16string out;
    for (unsigned char c : bytes)
        out += static_cast<char16_t>(VqCp1252ToUnicode(c));
    return out;
}

// Entities of the sample pages: the five of XML, numeric ones and a few Latin letters.
std::u16string decodeEntities(const std::u16string& text)
{
    // Names are compared with their case, so "&AMP;" stays as it is written.
    static const struct
    {
        const char* name;
        char16_t ch;
    } named[] = {{"amp", u'&'},     {"lt", u'<'},      {"gt", u'>'},     {"quot", u'"'},   {"apos", u'\''},
                 {"nbsp", 0xA0},    {"eacute", 0xE9},  {"egrave", 0xE8}, {"agrave", 0xE0}, {"ccedil", 0xE7},
                 {"oelig", 0x0153}, {"rsquo", 0x2019}, {"laquo", 0xAB},  {"raquo", 0xBB}};
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t semi = text[i] == u'&' ? text.find(u';', i) : std::u16string::npos;
        // An ampersand with no semicolon within the next ten characters is ordinary text and is
        // copied. In "a & b; c" the semicolon is near enough, but " b" matches no name, so the
        // ampersand is kept there too.
        if (semi == std::u16string::npos || semi - i > 10) {
            out += text[i];
            continue;
        }
        std::string name;
        // Characters beyond ASCII become '?', which occurs in none of the names, so such text
        // cannot match by accident.
        for (size_t k = i + 1; k < semi; ++k)
            name += static_cast<char>(text[k] < 0x80 ? text[k] : '?');
        bool done = false;
        if (!name.empty() && name[0] == '#') {
            bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            std::string digits = name.substr(hex ? 2 : 1);
            // At most six digits, all valid for the base, so std::stoul below can neither throw
            // nor overflow.
            if (!digits.empty() && digits.size() <= 6 &&
                std::all_of(digits.begin(), digits.end(), [&](char c) {
                    return hex ? std::isxdigit(static_cast<unsigned char>(c))
                               : std::isdigit(static_cast<unsigned char>(c));
                })) {
                unsigned long cp = std::stoul(digits, nullptr, hex ? 16 : 10);
                // The result must fit one UTF-16 unit and not be zero. "&#x41;" has the digits
                // "41", read in base 16 as 65, and gives "A"; "&#x1F600;" is too large and stays
                // as text.
                if (cp > 0 && cp < 0x10000) {
                    out += static_cast<char16_t>(cp);
                    done = true;
                }
            }
        } else {
            for (const auto& e : named)
                if (name == e.name) {
                    out += e.ch;
                    done = true;
                    break;
                }
        }
        // Jumping to the semicolon lets the loop's increment go on behind the entity. An unknown
        // one yields just its ampersand, and the rest follows as normal text.
        if (done)
            i = semi;
        else
            out += text[i];
    }
    return out;
}

// The title and the body's text of an HTML page, markup left out and white space folded.
void readHtml(const std::u16string& page, std::u16string* title, std::u16string* text)
{
    // A lowered copy of the same length: tags are searched in it whatever their case, and the
    // offsets found hold for the original page.
    std::u16string lowered = page;
    for (char16_t& c : lowered)
        if (c < 0x80)
            c = static_cast<char16_t>(std::tolower(c));
    size_t t = lowered.find(u"<title");
    // Moves on to the end of the opening tag, so attributes do not get into the title. Without a
    // closing tag *title is left untouched.
    if (t != std::u16string::npos && (t = lowered.find(u'>', t)) != std::u16string::npos) {
        size_t end = lowered.find(u"</title", t);
        if (end != std::u16string::npos)
            *title = decodeEntities(page.substr(t + 1, end - t - 1));
    }
    // Starts at the "<" of the body tag, so the loop drops the tag itself. A page without a body
    // tag is read from its beginning, title text included.
    size_t body = lowered.find(u"<body");
    size_t from = body == std::u16string::npos ? 0 : body;
    // Entities stay undecoded until the tags are gone, otherwise "&lt;b&gt;" would turn into a tag
    // and vanish. A no-break space written as an entity also escapes the folding.
    std::u16string raw;
    // Starting with space set drops leading blanks. Tags leave nothing behind, not even a blank:
    // "a</b> <i> c" gives "a c", since the second blank follows the first.
    bool inTag = false, space = true;
    for (size_t i = from; i < page.size(); ++i) {
        char16_t c = page[i];
        if (inTag) {
            inTag = c != u'>';
            continue;
        }
        if (c == u'<') {
            inTag = true;
            continue;
        }
        bool blank = c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
        if (blank) {
            if (!space)
                raw += u' ';
            space = true;
        } else {
            raw += c;
            space = false;
        }
    }
    while (!raw.empty() && raw.back() == u' ')
        raw.pop_back();
    *text = decodeEntities(raw);
}

// In the Latin-1 range capitals lie 32 below their small letters, as 0xC9 and 0xE9 do; 0xD7 is the
// multiplication sign and has no partner. The OE ligature pair is one apart and needs its own
// case.
char16_t foldCase(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    if (c == 0x0152)
        return 0x0153;
    return c;
}

// Everything from 0xC0 up counts as a letter except the two arithmetic signs and the curly
// apostrophe. That apostrophe must end a word, so that a whole-word search finds "ami" in "l’ami".
bool isWordChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0x2019);
}

} // namespace

namespace {

// Where the shown views are on the screen, each within its window's client area: a real
// display's engine paints its pages there.
std::vector<RECT> shownAreas()
{
    std::vector<RECT> areas;
    for (VqRecordingBrowserView* view : liveViews()) {
        RECT client{};
        if (view->destroyed() || !view->visibility() || !IsWindowVisible(view->parent()) ||
            !GetClientRect(view->parent(), &client))
            continue;
        // Cuts the view down to the client area: a view 300 wide in a client area 250 wide counts
        // as 250. A view wholly outside gives an empty or inverted rectangle, which the next check
        // skips.
        RECT r{std::max(view->rect().left, client.left), std::max(view->rect().top, client.top),
               std::min(view->rect().right, client.right), std::min(view->rect().bottom, client.bottom)};
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        // Only the corner is converted to screen coordinates; the size is added to it afterwards.
        POINT topLeft{r.left, r.top};
        ClientToScreen(view->parent(), &topLeft);
        areas.push_back(
            RECT{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)});
    }
    return areas;
}

} // namespace

VqRecordingBrowserView::VqRecordingBrowserView(HWND parent, const RECT& rect, VqBrowserClient* client)
    : fParent(parent), fRect(rect)
{
    // The same function is given for each view. It walks the live list, so it needs no view of its
    // own.
    vq::user::setForeignAreasHook(shownAreas);
    fClient = client;
    fFaces = {VqBrowserFace::Find,   VqBrowserFace::ClipboardCommands,
              VqBrowserFace::Focus,  VqBrowserFace::ContentWindow,
              VqBrowserFace::Setup,  VqBrowserFace::Print,
              VqBrowserFace::Persist};
    for (VqBrowserFace f : missingFaces())
        fFaces.erase(f);
    liveViews().push_back(this);
}

VqRecordingBrowserView::~VqRecordingBrowserView()
{
    // A job still running is ended first, so its listener gets a final report and its reference
    // back. The view is still in the live list while those callbacks run.
    if (fJob.listener)
        endJob(kVqBrowserFailed);
    auto& views = liveViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

VqRecordingBrowserView* VqRecordingBrowserView::last()
{
    return liveViews().empty() ? nullptr : liveViews().back();
}

const std::vector<VqRecordingBrowserView*>& VqRecordingBrowserView::live()
{
    return liveViews();
}

void VqRecordingBrowserView::withoutFaces(std::set<VqBrowserFace> faces)
{
    missingFaces() = std::move(faces);
}

// Queues the report instead of making it, so the client is not called back from within its own
// call, such as loadUri.
void VqRecordingBrowserView::post(std::function<void(VqBrowserClient&)> report)
{
    fPending.push_back(std::move(report));
}

void VqRecordingBrowserView::deliver(const std::function<void(VqBrowserClient&)>& report)
{
    if (fClient)
        report(*fClient);
}

void VqRecordingBrowserView::processPendingEvents()
{
    // A report may end the view's owner, and the owner lets the view go.
    AddRef();
    // The client is checked again before each report, since the previous one may have cleared it.
    // A report leaves the queue before it runs, so it may post more, which this loop still
    // delivers, or call Destroy, which empties the queue.
    while (!fPending.empty() && fClient) {
        auto report = std::move(fPending.front());
        fPending.pop_front();
        report(*fClient);
    }
    Release();
}

int32_t VqRecordingBrowserView::SetPositionAndSize(int32_t x, int32_t y, int32_t width, int32_t height, bool)
{
    fRect = RECT{x, y, x + width, y + height};
    fCalls.push_back("place " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) +
                     "," + std::to_string(height));
    return kVqBrowserOk;
}

int32_t VqRecordingBrowserView::SetVisibility(bool visible)
{
    fVisible = visible;
    fCalls.push_back(visible ? "show" : "hide");
    return kVqBrowserOk;
}

int32_t VqRecordingBrowserView::Destroy()
{
    // A job does not outlive its page: it ends, failed.
    if (fJob.listener)
        endJob(kVqBrowserFailed);
    // The job's callbacks have run by now, so reports they posted are thrown away with the rest of
    // the queue.
    fPreview = false;
    fDestroyed = true;
    fPending.clear();
    fCalls.push_back("destroy");
    return kVqBrowserOk;
}

std::string VqRecordingBrowserView::printLine(const char* verb, nsIPrintSettings* settings)
{
    std::string url;
    std::string line = std::string(verb) + " " + (currentUri(&url) ? url : std::string());
    int32_t orientation = nsIPrintSettings::kPortraitOrientation;
    std::string paper;
    if (settings) {
        settings->GetOrientation(&orientation);
        settings->GetPaperName(&paper);
    }
    if (orientation == nsIPrintSettings::kLandscapeOrientation)
        line += " landscape";
    if (!paper.empty())
        line += " paper " + paper;
    return line;
}

int32_t VqRecordingBrowserView::Print(nsIPrintSettings* settings, nsIWebProgressListener* listener)
{
    // Recorded before any check, so a refused print shows up in the calls as well.
    fCalls.push_back(printLine("print", settings));
    if (fPrintResult != 0)
        return fPrintResult;
    if (!settings || !listener)
        return kVqBrowserNullPointer;
    // The engine runs one job at a time.
    if (fJob.listener)
        return kVqBrowserFailed;
    // fJob.listener doubles as the mark of a running job. The reference taken here is given back
    // by endJob.
    fJob.listener = listener;
    listener->AddRef();
    fJob.turns = fPrintTurns;
    // With no turns to wait, the listener hears of the end before Print returns.
    if (fJob.turns <= 0) {
        endJob(fPrintEndStatus);
        return kVqBrowserOk;
    }
    // The job goes on outside the call: it wakes the event loop's wait through a pipe that
    // is always readable while the job runs.
    if (pipe(fJob.pipe) != 0 || write(fJob.pipe[1], "j", 1) != 1) {
        // A failure here reaches the caller through the listener; Print itself still reports
        // success, as the job had begun.
        endJob(kVqBrowserFailed);
        return kVqBrowserOk;
    }
    // The byte in the pipe is not read by onJobTurn, so the pipe stays readable and the loop calls
    // again until endJob removes the source.
    fJob.source = VqAddInputSource(fJob.pipe[0], &VqRecordingBrowserView::onJobTurn, this);
    return kVqBrowserOk;
}

void VqRecordingBrowserView::onJobTurn(void* context)
{
    auto* view = static_cast<VqRecordingBrowserView*>(context);
    // Each report of the job ends the wait it came in, as a message would: the one that
    // waits takes one event at a time.
    PostThreadMessageA(0, WM_NULL, 0, 0);
    // With three turns the first two calls count down to 2 and 1, and the third ends the job.
    if (--view->fJob.turns <= 0)
        view->endJob(view->fPrintEndStatus);
}

void VqRecordingBrowserView::endJob(int32_t status)
{
    // The source goes before its descriptor is closed, so the event loop never waits on a closed
    // or reused one.
    if (fJob.source)
        VqRemoveInputSource(fJob.source);
    for (int& fd : fJob.pipe)
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    fJob.source = 0;
    // Runs while the listener is still set, so a Print made from this callback is turned down as a
    // second job.
    if (fWhilePrinting)
        fWhilePrinting();
    nsIWebProgressListener* listener = fJob.listener;
    // Cleared before the listener is told, so that it can start another job from its callback.
    // Nothing of the view is touched here after that call.
    fJob.listener = nullptr;
    if (listener) {
        listener->OnStateChange(nullptr, nullptr, kVqStateStop | kVqStateIsNetwork, status);
        listener->Release();
    }
}

int32_t VqRecordingBrowserView::showPageSetup(nsIPrintSettings* settings)
{
    fCalls.push_back("page setup");
    if (fPrintResult != 0)
        return fPrintResult;
    if (!settings)
        return kVqBrowserNullPointer;
    // The callback changes the caller's settings in place; without one they stay as they came.
    if (fPageSetupChoice)
        fPageSetupChoice(*settings);
    return kVqBrowserOk;
}

int32_t VqRecordingBrowserView::PrintPreview(nsIPrintSettings* settings)
{
    fCalls.push_back(printLine("preview", settings));
    if (fPrintResult != 0)
        return fPrintResult;
    fPreview = true;
    return kVqBrowserOk;
}

int32_t VqRecordingBrowserView::ExitPrintPreview()
{
    fCalls.push_back("preview end");
    fPreview = false;
    return kVqBrowserOk;
}

int32_t VqRecordingBrowserView::GetDoingPrintPreview(bool* doing)
{
    if (!doing)
        return kVqBrowserNullPointer;
    *doing = fPreview;
    return kVqBrowserOk;
}

int32_t VqRecordingBrowserView::loadUri(const std::u16string& uri)
{
    std::string url = VqBrowserUtf16ToUtf8(uri);
    fCalls.push_back("load " + url);
    // A preset failure is returned before the client is asked, so neither history nor document
    // changes.
    if (fLoadResult != 0)
        return fLoadResult;
    // A script address runs in the shown page, as in a desktop engine: nothing navigates.
    if (strncasecmp(url.c_str(), "javascript:", 11) == 0)
        return kVqBrowserOk;
    // The origin is empty because this request comes from the application, not from a page.
    VqBrowserNavigation navigation{url, "", true};
    std::string newUrl;
    switch (decide(navigation, &newUrl)) {
    // A refusal still returns success: nothing is loaded and no report is queued.
    case VqBrowserDecision::Refuse:
        return kVqBrowserOk;
    case VqBrowserDecision::Rewrite:
        url = newUrl;
        break;
    case VqBrowserDecision::Accept:
        break;
    }
    startLoad(url, true);
    return kVqBrowserOk;
}

VqBrowserDecision VqRecordingBrowserView::pageNavigates(const std::string& url, bool mainFrame,
                                                        const std::string& frameAddress)
{
    fCalls.push_back(std::string(mainFrame ? "navigate " : "frame ") + url);
    // A page of a served folder has the scheme's origin, as a desktop engine reports it.
    std::string shown = frameAddress;
    std::string origin;
    // A frame address that was passed in wins. Otherwise currentUri fills in the shown page, and
    // if there is none the origin stays empty.
    if (!shown.empty() || currentUri(&shown)) {
        const std::string served = VqPageSchemeUrlOf(shown);
        origin = VqBrowserAskingPageOf(served.empty() ? shown : served);
    }
    VqBrowserNavigation navigation{url, origin, mainFrame};
    std::string newUrl;
    const VqBrowserDecision decision = decide(navigation, &newUrl);
    // A frame's navigation is only decided on, never loaded, so the document and history remain
    // those of the main page.
    if (decision != VqBrowserDecision::Refuse && mainFrame)
        startLoad(decision == VqBrowserDecision::Rewrite ? newUrl : url, true);
    return decision;
}

// Replaces the page at once but only queues its reports: start, location, transfer, title,
// progress, stop. Pass record as false when moving within the history, which then keeps its
// entries.
void VqRecordingBrowserView::startLoad(const std::string& url, bool record)
{
    std::string type = contentTypeOf(url);
    std::u16string title;
    std::string linuxPath = fileOf(url);
    std::string bytes;
    bool found = !linuxPath.empty() && VqReadWholeFile(linuxPath, &bytes);
    // A page it could not load leaves the failure page in its place, as a desktop engine
    // shows one: a document of its own, saved if asked, though its load ended failed.
    fHasDocument = true;
    fDocument = found ? bytes : std::string(VqBrowserFailurePage(url.c_str()));
    fText.clear();
    // The selection is a pair of offsets into fText and would point into the wrong text after a
    // load.
    fSelStart = fSelEnd = 0;
    // The failure page's title goes into a throwaway string, so title stays empty and the history
    // entry shows the address instead.
    if (!found) {
        std::u16string failure;
        readHtml(decodePage(fDocument), &failure, &fText);
    } else if (type == "text/html")
        readHtml(decodePage(bytes), &title, &fText);
    else if (found && type == "text/plain")
        fText = decodePage(bytes);
    if (record) {
        // A new page drops the entries ahead of the current one: with A, B, C and A shown, loading
        // D leaves A, D with index 1.
        if (fIndex + 1 < static_cast<int32_t>(fHistory.size()))
            fHistory.erase(fHistory.begin() + fIndex + 1, fHistory.end());
        fHistory.push_back(Entry{url, title.empty() ? VqBrowserUtf8ToUtf16(url) : title});
        fIndex = static_cast<int32_t>(fHistory.size()) - 1;
    }
    const VqBrowserRequest request{true, found ? type : ""};
    post([](VqBrowserClient& c) {
        c.OnStateChange(VqBrowserFrame::Top, nullptr,
                        kVqStateStart | kVqStateIsNetwork | kVqStateIsRequest | kVqStateIsDocument, 0);
    });
    post([url](VqBrowserClient& c) { c.OnLocationChange(VqBrowserFrame::Top, url.c_str()); });
    // The page's end ends the request, the document and the network activity at once.
    constexpr uint32_t kEnd = kVqStateStop | kVqStateIsRequest | kVqStateIsDocument | kVqStateIsNetwork;
    // A failed load has no transfer, title or progress reports, just the start, the location and
    // this failed stop.
    if (!found) {
        post([](VqBrowserClient& c) {
            c.OnStateChange(VqBrowserFrame::Top, nullptr, kEnd, kVqBrowserFailed);
        });
        return;
    }
    // The request is captured by value because the report runs after startLoad has returned; the
    // address passed on is that of the lambda's own copy.
    post([request](VqBrowserClient& c) {
        c.OnStateChange(VqBrowserFrame::Top, &request,
                        kVqStateTransferring | kVqStateIsRequest | kVqStateIsDocument, 0);
    });
    if (!title.empty())
        post([title](VqBrowserClient& c) { c.SetTitle(title.c_str()); });
    int32_t size = static_cast<int32_t>(bytes.size());
    post([size](VqBrowserClient& c) { c.OnProgressChange(VqBrowserFrame::Top, size, size, size, size); });
    post([](VqBrowserClient& c) { c.OnStateChange(VqBrowserFrame::Top, nullptr, kEnd, 0); });
}

int32_t VqRecordingBrowserView::SaveDocument(nsISupports* document, nsIFile* file, nsIFile* dataPath,
                                             const char* contentType, uint32_t encodingFlags,
                                             uint32_t wrapColumn)
{
    // "save <file> <data path or -> <flags>", the flags as the save found them.
    uint32_t flags = 0;
    GetPersistFlags(&flags);
    fCalls.push_back("save " + (file ? file->path() : std::string("-")) + " " +
                     (dataPath ? dataPath->path() : std::string("-")) + " " + std::to_string(flags));
    return VqBrowserView::SaveDocument(document, file, dataPath, contentType, encodingFlags, wrapColumn);
}

bool VqRecordingBrowserView::documentData(std::string* data)
{
    fCalls.push_back("document");
    if (!data || !fHasDocument)
        return false;
    *data = fDocument;
    return true;
}

int32_t VqRecordingBrowserView::Stop(uint32_t)
{
    fCalls.push_back("stop");
    return kVqBrowserOk;
}

int32_t VqRecordingBrowserView::Reload(uint32_t)
{
    fCalls.push_back("reload");
    // Loads the current entry again without recording it, so pages ahead in the history can still
    // be reached.
    if (fIndex >= 0)
        startLoad(fHistory[fIndex].url, false);
    return kVqBrowserOk;
}

bool VqRecordingBrowserView::currentUri(std::string* uri) const
{
    if (fIndex < 0)
        return false;
    *uri = fHistory[fIndex].url;
    return true;
}

int32_t VqRecordingBrowserView::GoBack()
{
    fCalls.push_back("back");
    // A move leaves two lines in the calls, "back" and then the "goto" of GotoIndex; at the start
    // of the history there is just "back".
    if (canGoBack())
        GotoIndex(fIndex - 1);
    return kVqBrowserOk;
}

int32_t VqRecordingBrowserView::GoForward()
{
    fCalls.push_back("forward");
    if (canGoForward())
        GotoIndex(fIndex + 1);
    return kVqBrowserOk;
}

std::u16string VqRecordingBrowserView::historyTitle(int32_t index) const
{
    return index >= 0 && index < historyCount() ? fHistory[index].title : std::u16string();
}

int32_t VqRecordingBrowserView::GotoIndex(int32_t index)
{
    fCalls.push_back("goto " + std::to_string(index));
    // An index out of range is recorded and otherwise ignored, still with success.
    if (index < 0 || index >= historyCount())
        return kVqBrowserOk;
    fIndex = index;
    startLoad(fHistory[index].url, false);
    return kVqBrowserOk;
}

bool VqRecordingBrowserView::findNext(const std::u16string& text, bool matchCase, bool entireWord, bool wrap,
                                      bool backwards)
{
    fCalls.push_back("find " + VqBrowserUtf16ToUtf8(text));
    // The length check also protects the unsigned subtraction for last below, which would wrap
    // around if the text were longer than the page.
    if (text.empty() || text.size() > fText.size())
        return false;
    // Needs at to be no greater than last, or it would read past the text. For whole words only
    // the character before is checked: "pre" is found in "present" but not in "express".
    auto matchesAt = [&](size_t at) {
        for (size_t k = 0; k < text.size(); ++k) {
            char16_t a = fText[at + k], b = text[k];
            if (matchCase ? a != b : foldCase(a) != foldCase(b))
                return false;
        }
        // Whole words are matched at word starts, as the real engine does.
        return !entireWord || at == 0 || !isWordChar(fText[at - 1]);
    };
    const size_t last = fText.size() - text.size();
    auto search = [&](size_t from, size_t to) -> long {
        if (!backwards) {
            for (size_t at = from; at <= to && at <= last; ++at)
                if (matchesAt(at))
                    return static_cast<long>(at);
        } else {
            // Counts down without letting the unsigned index pass zero: from 2 to 0 it starts at
            // 3, is lowered before each test, tries 2, 1 and 0, and stops.
            for (size_t at = std::min(from, last) + 1; at-- > to;)
                if (matchesAt(at))
                    return static_cast<long>(at);
        }
        return -1;
    };
    long found;
    if (!backwards) {
        // Continues one character behind the start of the last match, not behind its end, so
        // overlapping matches are found: "aa" in "aaa" is found at 0, then at 1.
        size_t from = fSelEnd > fSelStart ? fSelStart + 1 : 0;
        found = search(from, last);
        // Wrapping searches the whole text again, so a sole match is found anew.
        if (found < 0 && wrap)
            found = search(0, last);
    } else {
        size_t from = fSelEnd > fSelStart && fSelStart > 0 ? fSelStart - 1 : last;
        // A selection at 0 has nothing before it, so the search fails at once and leaves it to
        // wrap. With no selection the search starts from the last possible place.
        found = fSelEnd > fSelStart && fSelStart == 0 ? -1 : search(from, 0);
        if (found < 0 && wrap)
            found = search(last, 0);
    }
    // A failed search keeps the old selection.
    if (found < 0)
        return false;
    fSelStart = static_cast<size_t>(found);
    fSelEnd = fSelStart + text.size();
    return true;
}

bool VqRecordingBrowserView::pageMouseDown(int32_t x, int32_t y)
{
    if (!fMouseListener)
        return false;
    // The event lives on the stack, so it is valid for the listener only during the call.
    VqDomMouseEvent event(x, y);
    fMouseListener->MouseDown(&event);
    return true;
}

bool VqRecordingBrowserView::pageKeyUp(uint32_t keyCode, uint32_t charCode)
{
    if (!fKeyListener)
        return false;
    VqDomKeyEvent event(keyCode, charCode);
    fKeyListener->KeyUp(&event);
    return true;
}

bool VqRecordingBrowserView::pageContextMenu(int32_t x, int32_t y)
{
    // QueryInterface hands over a counted reference, which the Release below gives back.
    nsIContextMenuListener2* listener = nullptr;
    if (!fClient ||
        NS_FAILED(static_cast<nsIWebBrowserChrome*>(fClient)->QueryInterface(
            NS_ICONTEXTMENULISTENER2_IID, reinterpret_cast<void**>(&listener))) ||
        !listener)
        return false;
    VqDomMouseEvent event(x, y);
    // Built on the event's address, so the event must outlive it.
    VqContextMenuInfo info(&event);
    listener->OnShowContextMenu(0, &info);
    listener->Release();
    return true;
}

bool VqRecordingBrowserView::selection(std::u16string* text)
{
    // False means there is no content window to ask; with nothing selected the answer is true and
    // an empty text.
    if (!fHasContentWindow)
        return false;
    *text = fSelEnd > fSelStart ? fText.substr(fSelStart, fSelEnd - fSelStart) : std::u16string();
    return true;
}

int32_t VqRecordingBrowserView::CopySelection()
{
    fCalls.push_back("copy");
    // With nothing selected the clipboard keeps what it holds.
    if (fSelEnd <= fSelStart)
        return kVqBrowserOk;
    std::string bytes;
    for (size_t i = fSelStart; i < fSelEnd; ++i)
        bytes += VqUnicodeToCp1252(fText[i]);
    // One byte more for the terminating zero that CF_TEXT requires; the copy below takes it from
    // c_str().
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (!block)
        return kVqBrowserOk;
    if (char* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, bytes.c_str(), bytes.size() + 1);
        GlobalUnlock(block);
    }
    if (OpenClipboard(fParent)) {
        EmptyClipboard();
        // From here the clipboard owns the block, so it must not be freed; it is freed only when
        // the clipboard could not be opened.
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    } else {
        GlobalFree(block);
    }
    return kVqBrowserOk;
}

int32_t VqRecordingBrowserView::SelectAll()
{
    fCalls.push_back("selectall");
    // On an empty text both offsets are 0, which the other methods treat as no selection.
    fSelStart = 0;
    fSelEnd = fText.size();
    return kVqBrowserOk;
}
