// The player over GStreamer: each movie is a playbin whose source reads the movie's bytes
// (a whole file or a byte range of a data file), whose pictures arrive in an app sink kept
// for drawing, and whose sound goes to the sound output (a null sink on the headless
// display). Nothing waits on GStreamer's own loop: the controller polls the bus at idle.
#include <fcntl.h>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/movie/movie.h"
#include "platform/movie/movie_atoms.h"

namespace {

int32_t gInitCount = 0;
bool gWithheld = false;
bool gEntered = false;
bool gToolboxRefused = false;
std::set<HWND> gAssociated;

constexpr int32_t kMovieScale = 600;
constexpr UINT_PTR kIdleTimer = 0x4D56;
constexpr UINT kIdleMillis = 40;
// A state change the pipeline does not finish within this is taken as failed.
constexpr GstClockTime kStateWait = 10 * GST_SECOND;

bool headless()
{
    const char* display = std::getenv("VQ_DISPLAY");
    return display && std::strcmp(display, "headless") == 0;
}

class AGstMovie;

class AGstTrack : public AMediaTrack
{
public:
    AMovieTrackInfo info;
    double fps = 0;

    int32_t getMediaTimeScale() override { return info.timeScale ? int32_t(info.timeScale) : kMovieScale; }
    int32_t trackTimeToMediaTime(int32_t trackTime) override
    {
        return int32_t(int64_t(trackTime) * getMediaTimeScale() / kMovieScale);
    }
    int32_t mediaTimeToSampleNum(int32_t mediaTime) override
    {
        if (!info.runs.empty())
            return movieFrameAtMediaTime(info.runs, mediaTime) + 1;
        if (fps <= 0)
            return 1;
        return int32_t(double(mediaTime) * fps / getMediaTimeScale()) + 1;
    }
    int32_t sampleNumToMediaTime(int32_t sample) override
    {
        const int32_t frame = std::max(sample, 1) - 1;
        if (!info.runs.empty())
            return int32_t(movieMediaTimeOfFrame(info.runs, frame));
        if (fps <= 0)
            return 0;
        return int32_t(double(frame) * getMediaTimeScale() / fps + 0.5);
    }
};

class AGstMovie : public AMediaMovie
{
public:
    ~AGstMovie() override { release(); }

    int16_t open(const std::string& path, uint64_t begin, uint64_t end);
    AMediaController* makeController(const AMovieBox& bounds, uint32_t flags) override;

    void setActive(bool active) override { fActive = active; }
    void preroll(int32_t time, int32_t) override
    {
        seekTo(int64_t(time) * GST_SECOND / kMovieScale, 1.0, -1);
    }
    int32_t getTime(AMovieTimeRecord* record) override
    {
        const int32_t value = int32_t(positionNs() * kMovieScale / GST_SECOND);
        if (record) {
            record->value = value;
            record->scale = kMovieScale;
            record->base = getTimeBase();
        }
        return value;
    }
    int32_t getDuration() override { return int32_t(fDurationNs * kMovieScale / int64_t(GST_SECOND)); }
    int32_t getTimeScale() override { return kMovieScale; }
    int32_t getTrackCount() override { return int32_t(fTracks.size()); }
    AMediaTrack* getTrack(int32_t index) override
    {
        return index >= 1 && index <= int32_t(fTracks.size()) ? &fTracks[size_t(index - 1)] : nullptr;
    }
    AMediaTrack* getTrackOfType(int32_t index, uint32_t type) override
    {
        int32_t seen = 0;
        for (AGstTrack& t : fTracks)
            if (t.info.enabled && t.info.handler == type && ++seen == index)
                return &t;
        return nullptr;
    }

    // Playback, for the controller. Times in nanoseconds; stop -1 is the end.
    void play(double rate, int64_t from, int64_t stop)
    {
        if (!fPipeline)
            return;
        seekTo(from, rate, stop, false);
        gst_element_set_state(fPipeline, GST_STATE_PLAYING);
        fPlaying = true;
    }
    void pause()
    {
        if (!fPipeline)
            return;
        const int64_t at = positionNs();
        gst_element_set_state(fPipeline, GST_STATE_PAUSED);
        gst_element_get_state(fPipeline, nullptr, nullptr, kStateWait);
        fPlaying = false;
        fLastNs = at;
    }
    // Moves to a time; a stopped movie waits for the picture there.
    void seekTo(int64_t ns, double rate, int64_t stop, bool wait = true)
    {
        if (!fPipeline)
            return;
        ns = std::clamp<int64_t>(ns, 0, fDurationNs);
        GstSeekFlags flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
        if (rate >= 0)
            gst_element_seek(fPipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, ns,
                             stop < 0 ? GST_SEEK_TYPE_NONE : GST_SEEK_TYPE_SET, stop < 0 ? 0 : stop);
        else
            gst_element_seek(fPipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                             std::max<int64_t>(stop, 0), GST_SEEK_TYPE_SET, ns);
        fLastNs = ns;
        if (wait && !fPlaying)
            gst_element_get_state(fPipeline, nullptr, nullptr, kStateWait);
    }
    int64_t positionNs()
    {
        gint64 pos = 0;
        if (fPipeline && gst_element_query_position(fPipeline, GST_FORMAT_TIME, &pos) && pos >= 0)
            fLastNs = std::min<int64_t>(pos, fDurationNs);
        return fLastNs;
    }
    int64_t durationNs() const { return fDurationNs; }
    bool playing() const { return fPlaying; }
    // Takes the bus's news: true when the movie came to its end (or failed) while playing.
    bool pollEnded()
    {
        if (!fPipeline)
            return false;
        bool ended = false;
        GstBus* bus = gst_element_get_bus(fPipeline);
        while (GstMessage* m =
                   gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
            ended = true;
            gst_message_unref(m);
        }
        gst_object_unref(bus);
        if (ended && fPlaying)
            pause();
        return ended;
    }
    // The last picture, 32-bit top-down rows; false without one.
    bool takeFrame(std::vector<uint8_t>* pixels, int* width, int* height, bool onlyNew)
    {
        std::lock_guard<std::mutex> lock(fFrameLock);
        if (fFrame.empty() || (onlyNew && !fNewFrame))
            return false;
        *pixels = fFrame;
        *width = fFrameWidth;
        *height = fFrameHeight;
        fNewFrame = false;
        return true;
    }
    int32_t width() const { return fWidth; }
    int32_t height() const { return fHeight; }

private:
    void release()
    {
        if (fPipeline) {
            gst_element_set_state(fPipeline, GST_STATE_NULL);
            gst_object_unref(fPipeline);
            fPipeline = nullptr;
        }
        if (fFd >= 0)
            ::close(fFd);
        fFd = -1;
    }
    static void onSourceSetup(GstElement*, GstElement* source, gpointer self);
    static void onNeedData(GstAppSrc* src, guint length, gpointer self);
    static gboolean onSeekData(GstAppSrc*, guint64 offset, gpointer self);
    static GstFlowReturn onSample(GstAppSink* sink, gpointer self, bool preroll);
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self) { return onSample(sink, self, false); }
    static GstFlowReturn onNewPreroll(GstAppSink* sink, gpointer self) { return onSample(sink, self, true); }

    GstElement* fPipeline = nullptr;
    int fFd = -1;
    uint64_t fBegin = 0;
    uint64_t fEnd = 0;
    std::mutex fReadLock;
    uint64_t fReadAt = 0;
    std::mutex fFrameLock;
    std::vector<uint8_t> fFrame;
    int fFrameWidth = 0;
    int fFrameHeight = 0;
    bool fNewFrame = false;
    int64_t fDurationNs = 0;
    int64_t fLastNs = 0;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    bool fActive = false;
    bool fPlaying = false;
    std::vector<AGstTrack> fTracks;
};

void AGstMovie::onSourceSetup(GstElement*, GstElement* source, gpointer self)
{
    auto* movie = static_cast<AGstMovie*>(self);
    g_object_set(source, "stream-type", GST_APP_STREAM_TYPE_RANDOM_ACCESS, "size",
                 gint64(movie->fEnd - movie->fBegin), "format", GST_FORMAT_BYTES, nullptr);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &AGstMovie::onNeedData;
    callbacks.seek_data = &AGstMovie::onSeekData;
    gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, movie, nullptr);
}

void AGstMovie::onNeedData(GstAppSrc* src, guint length, gpointer self)
{
    auto* movie = static_cast<AGstMovie*>(self);
    std::lock_guard<std::mutex> lock(movie->fReadLock);
    const uint64_t left = movie->fEnd - movie->fBegin - std::min(movie->fReadAt, movie->fEnd - movie->fBegin);
    size_t want = length == guint(-1) || length == 0 ? 65536 : length;
    want = size_t(std::min<uint64_t>(want, left));
    if (want == 0) {
        gst_app_src_end_of_stream(src);
        return;
    }
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, want, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    const ssize_t got = ::pread(movie->fFd, map.data, want, off_t(movie->fBegin + movie->fReadAt));
    gst_buffer_unmap(buffer, &map);
    if (got <= 0) {
        gst_buffer_unref(buffer);
        gst_app_src_end_of_stream(src);
        return;
    }
    gst_buffer_set_size(buffer, gssize(got));
    movie->fReadAt += uint64_t(got);
    gst_app_src_push_buffer(src, buffer);
}

gboolean AGstMovie::onSeekData(GstAppSrc*, guint64 offset, gpointer self)
{
    auto* movie = static_cast<AGstMovie*>(self);
    std::lock_guard<std::mutex> lock(movie->fReadLock);
    movie->fReadAt = offset;
    return TRUE;
}

GstFlowReturn AGstMovie::onSample(GstAppSink* sink, gpointer self, bool preroll)
{
    auto* movie = static_cast<AGstMovie*>(self);
    GstSample* sample = preroll ? gst_app_sink_pull_preroll(sink) : gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && buffer &&
        gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const int w = GST_VIDEO_INFO_WIDTH(&info), h = GST_VIDEO_INFO_HEIGHT(&info);
        const size_t stride = size_t(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
        std::lock_guard<std::mutex> lock(movie->fFrameLock);
        movie->fFrame.resize(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h && stride * size_t(y + 1) <= map.size; ++y)
            std::memcpy(movie->fFrame.data() + size_t(y) * size_t(w) * 4, map.data + stride * size_t(y),
                        size_t(w) * 4);
        movie->fFrameWidth = w;
        movie->fFrameHeight = h;
        movie->fNewFrame = true;
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

int16_t AGstMovie::open(const std::string& path, uint64_t begin, uint64_t end)
{
    fFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fFd < 0)
        return kMovieFileNotFound;
    const off_t size = ::lseek(fFd, 0, SEEK_END);
    if (size <= 0 || (end != 0 && end > uint64_t(size)) || begin >= (end ? end : uint64_t(size)))
        return kMovieBadFile;
    fBegin = begin;
    fEnd = end ? end : uint64_t(size);

    fPipeline = gst_element_factory_make("playbin", nullptr);
    GstElement* video = gst_element_factory_make("appsink", nullptr);
    GstElement* audio = gst_element_factory_make(headless() ? "fakesink" : "autoaudiosink", nullptr);
    if (!fPipeline || !video || !audio) {
        if (video)
            gst_object_unref(gst_object_ref_sink(video));
        if (audio)
            gst_object_unref(gst_object_ref_sink(audio));
        return kMovieBadFile;
    }
    if (headless())
        g_object_set(audio, "sync", TRUE, nullptr);
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
    g_object_set(video, "caps", caps, "sync", TRUE, "max-buffers", 1, "drop", TRUE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &AGstMovie::onNewPreroll;
    callbacks.new_sample = &AGstMovie::onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(video), &callbacks, this, nullptr);
    // Subtitles and visualisations are not the movie's.
    g_object_set(fPipeline, "uri", "appsrc://", "video-sink", video, "audio-sink", audio, "flags", 0x3,
                 nullptr);
    g_signal_connect(fPipeline, "source-setup", G_CALLBACK(&AGstMovie::onSourceSetup), this);

    if (gst_element_set_state(fPipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
        gst_element_get_state(fPipeline, nullptr, nullptr, kStateWait) != GST_STATE_CHANGE_SUCCESS) {
        release();
        return kMovieBadFile;
    }
    gint64 duration = 0;
    if (!gst_element_query_duration(fPipeline, GST_FORMAT_TIME, &duration) || duration <= 0) {
        release();
        return kMovieBadFile;
    }
    fDurationNs = duration;
    double fps = 0;
    if (GstPad* pad = gst_element_get_static_pad(video, "sink")) {
        if (GstCaps* current = gst_pad_get_current_caps(pad)) {
            GstVideoInfo info;
            if (gst_video_info_from_caps(&info, current)) {
                fWidth = GST_VIDEO_INFO_WIDTH(&info);
                fHeight = GST_VIDEO_INFO_HEIGHT(&info);
                if (GST_VIDEO_INFO_FPS_D(&info) > 0)
                    fps = double(GST_VIDEO_INFO_FPS_N(&info)) / GST_VIDEO_INFO_FPS_D(&info);
            }
            gst_caps_unref(current);
        }
        gst_object_unref(pad);
    }
    std::vector<AMovieTrackInfo> infos;
    readMovieTracksFromFile(path, fBegin, fEnd, &infos);
    for (const AMovieTrackInfo& i : infos) {
        AGstTrack t;
        t.info = i;
        t.fps = fps;
        fTracks.push_back(t);
    }
    // A file in another layout: its streams as the pipeline found them.
    if (fTracks.empty() && fWidth > 0) {
        AGstTrack t;
        t.info.handler = movieFourCC("vide");
        t.fps = fps;
        fTracks.push_back(t);
    }
    box.top = 0;
    box.left = 0;
    box.bottom = int16_t(fHeight);
    box.right = int16_t(fWidth);
    return kMovieNoErr;
}

// The controller: the picture in the movie box, under it a bar when attached.
class AGstController : public AMediaController
{
public:
    AGstController(AMediaMovie* movie, const AMovieBox& bounds, uint32_t flags)
        : fMovie(movie), fBounds(bounds)
    {
        fVisible = (flags & 8) == 0;
    }
    ~AGstController() override { stopTimer(); }

    int32_t playerEvent(const MSG& event) override
    {
        if (event.message == WM_TIMER && event.wParam == kIdleTimer && event.hwnd == fWindow) {
            doAction(kMovieActionIdle, nullptr);
            return 1;
        }
        if (fAttached && fVisible && event.hwnd == fWindow && event.message == WM_LBUTTONDOWN) {
            const int x = GET_X_LPARAM(event.lParam), y = GET_Y_LPARAM(event.lParam);
            if (x >= fBounds.left && x < fBounds.left + kMovieBarHeight &&
                y >= fBounds.bottom - kMovieBarHeight && y < fBounds.bottom) {
                togglePlay();
                return 1;
            }
        }
        if (fKeysEnabled && event.hwnd == fWindow && event.message == WM_KEYDOWN &&
            event.wParam == VK_SPACE) {
            togglePlay();
            return 1;
        }
        return 0;
    }
    void activate(int32_t value) override { fActive = value != 0; }
    void setActionFilter(AMovieFilterProc filter, AMovie* reference) override
    {
        fFilter = filter;
        fReference = reference;
    }
    void setMovie(AMediaMovie* movie, HWND window, int16_t x, int16_t y) override
    {
        fMovie = movie;
        fWindow = window;
        if (movie) {
            const int16_t w = int16_t(movie->box.right - movie->box.left);
            const int16_t h = int16_t(movie->box.bottom - movie->box.top);
            movie->box = AMovieBox{y, x, int16_t(y + h), int16_t(x + w)};
            movie->port = window;
            fBounds = movie->box;
            if (fAttached)
                fBounds.bottom = int16_t(fBounds.bottom + kMovieBarHeight);
        }
    }
    AMediaMovie* getMovie(int32_t index) override { return index == 0 ? fMovie : nullptr; }
    void removeMovie() override
    {
        stopTimer();
        fMovie = nullptr;
    }
    int32_t doAction(int16_t action, void* parameters) override;
    void setAttached(bool attached) override
    {
        if (attached == fAttached)
            return;
        fAttached = attached;
        fBounds.bottom = int16_t(fBounds.bottom + (attached ? kMovieBarHeight : -kMovieBarHeight));
    }
    bool isAttached() override { return fAttached; }
    void setVisible(bool visible) override { fVisible = visible; }
    bool isVisible() override { return fVisible; }
    AMovieBox getBounds() override
    {
        // A new controller over an empty movie measures its bar.
        if (!fMovie || (fBounds.bottom == fBounds.top && fAttached)) {
            AMovieBox b = fBounds;
            b.bottom = int16_t(b.top + kMovieBarHeight);
            return b;
        }
        return fBounds;
    }
    void setBounds(const AMovieBox& bounds) override
    {
        fBounds = bounds;
        if (fMovie) {
            fMovie->box = bounds;
            if (fAttached)
                fMovie->box.bottom = int16_t(std::max<int>(bounds.top, bounds.bottom - kMovieBarHeight));
        }
    }
    void draw(HWND window) override { paint(window, false); }
    void activateIn(HWND, bool active) override { fActive = active; }
    void idle() override { doAction(kMovieActionIdle, nullptr); }
    void positionMovieAndBar(const AMovieBox& bounds, int32_t) override { setBounds(bounds); }

private:
    AGstMovie* player() const { return dynamic_cast<AGstMovie*>(fMovie); }
    void togglePlay() { doAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(fRate ? 0 : 0x10000))); }
    void startTimer()
    {
        if (fWindow && !fTimer)
            fTimer = SetTimer(fWindow, kIdleTimer, kIdleMillis, nullptr) != 0;
    }
    void stopTimer()
    {
        if (fTimer && fWindow && IsWindow(fWindow))
            KillTimer(fWindow, kIdleTimer);
        fTimer = false;
    }
    void paint(HWND window, bool onlyNew);

    AMediaMovie* fMovie;
    HWND fWindow = nullptr;
    AMovieBox fBounds;
    AMovieFilterProc fFilter = nullptr;
    AMovie* fReference = nullptr;
    bool fActive = false;
    bool fVisible = true;
    bool fAttached = true;
    bool fKeysEnabled = false;
    bool fPlaySelection = false;
    bool fTimer = false;
    int32_t fRate = 0;
    int32_t fControllerFlags = 0;
    AMovieBox fGrowBounds;
    AMovieTimeRecord fSelectionBegin;
    AMovieTimeRecord fSelectionLength;
};

int64_t toNs(const AMovieTimeRecord& record)
{
    return record.scale > 0 ? record.value * int64_t(GST_SECOND) / record.scale : 0;
}

int32_t AGstController::doAction(int16_t action, void* parameters)
{
    if (fFilter && fFilter(this, action, parameters, fReference) != 0)
        return 1;
    AGstMovie* movie = player();
    const intptr_t value = reinterpret_cast<intptr_t>(parameters);
    switch (action) {
    case kMovieActionIdle:
        if (movie && movie->pollEnded() && fRate != 0) {
            // The end (of the movie or of the selection) stops the controller as a stop would.
            doAction(kMovieActionPlay, nullptr);
        }
        if (fWindow && fVisible)
            paint(fWindow, true);
        return 0;
    case kMovieActionPlay: {
        const int32_t rate = int32_t(value);
        if (!movie)
            return 0;
        if (rate == 0) {
            movie->pause();
            stopTimer();
        } else {
            const double r = rate / 65536.0;
            int64_t from = movie->positionNs();
            int64_t stop = -1;
            if (fPlaySelection) {
                const int64_t begin = toNs(fSelectionBegin);
                const int64_t end = begin + toNs(fSelectionLength);
                from = std::clamp(from, begin, end);
                stop = r > 0 ? end : begin;
            } else if (r > 0 && from >= movie->durationNs()) {
                from = 0;
            }
            if (r < 0 && stop < 0)
                stop = 0;
            movie->play(r, from, stop);
            startTimer();
        }
        fRate = rate;
        return 0;
    }
    case kMovieActionGoToTime:
        if (movie && parameters) {
            const AMovieTimeRecord& t = *static_cast<const AMovieTimeRecord*>(parameters);
            movie->seekTo(toNs(t), fRate ? fRate / 65536.0 : 1.0, -1);
        }
        return 0;
    case kMovieActionSetGrowBoxBounds:
        if (parameters)
            fGrowBounds = *static_cast<const AMovieBox*>(parameters);
        return 0;
    case kMovieActionSetSelectionBegin:
        if (parameters)
            fSelectionBegin = *static_cast<const AMovieTimeRecord*>(parameters);
        return 0;
    case kMovieActionSetSelectionDuration:
        if (parameters)
            fSelectionLength = *static_cast<const AMovieTimeRecord*>(parameters);
        return 0;
    case kMovieActionSetKeysEnabled:
        fKeysEnabled = value != 0;
        return 0;
    case kMovieActionSetPlaySelection:
        fPlaySelection = value != 0;
        return 0;
    case kMovieActionSetFlags:
        fControllerFlags = int32_t(value);
        return 0;
    case kMovieActionGetFlags:
        if (parameters)
            *static_cast<int32_t*>(parameters) = fControllerFlags;
        return 0;
    case kMovieActionGetPlayRate:
        if (parameters)
            *static_cast<int32_t*>(parameters) = fRate;
        return 0;
    default:
        return 0;
    }
}

void AGstController::paint(HWND window, bool onlyNew)
{
    AGstMovie* movie = player();
    if (!window || !movie)
        return;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    const bool frame = movie->takeFrame(&pixels, &w, &h, onlyNew);
    if (!frame && onlyNew)
        return;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    const AMovieBox& b = movie->box;
    if (frame && w > 0 && h > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        StretchDIBits(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, 0, 0, w, h, pixels.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
    }
    if (fAttached && fVisible) {
        RECT bar{fBounds.left, fBounds.bottom - kMovieBarHeight, fBounds.right, fBounds.bottom};
        HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
        FillRect(dc, &bar, brush);
        DeleteObject(brush);
    }
    ReleaseDC(window, dc);
}

AMediaController* AGstMovie::makeController(const AMovieBox& bounds, uint32_t flags)
{
    if (!gEntered)
        return nullptr;
    return new AGstController(this, bounds, flags);
}

} // namespace

AMediaController* AMediaMovie::makeController(const AMovieBox&, uint32_t)
{
    return nullptr;
}

int32_t AMediaMovie::getTime(AMovieTimeRecord* record)
{
    if (record) {
        record->value = 0;
        record->scale = getTimeScale();
        record->base = getTimeBase();
    }
    return 0;
}

int16_t movieInitialize(int32_t)
{
    if (gWithheld)
        return kMovieNoModule;
    if (gInitCount == 0) {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            g_clear_error(&error);
            return kMovieNoModule;
        }
        // Without the elements the player needs it is as good as missing.
        for (const char* name : {"playbin", "appsink", "appsrc", "fakesink"}) {
            GstElementFactory* factory = gst_element_factory_find(name);
            if (!factory)
                return kMovieNoModule;
            gst_object_unref(factory);
        }
    }
    ++gInitCount;
    return kMovieNoErr;
}

void movieTerminate()
{
    // GStreamer is not shut down: it cannot start again in the same process.
    if (gInitCount > 0)
        --gInitCount;
}

int16_t movieEnterToolbox()
{
    if (gInitCount == 0 || gToolboxRefused)
        return kMovieNotInitialised;
    gEntered = true;
    return kMovieNoErr;
}

void movieExitToolbox()
{
    gEntered = false;
}

void movieWithholdModule(bool withheld)
{
    gWithheld = withheld;
}

void movieRefuseToolbox(bool refused)
{
    gToolboxRefused = refused;
}

int32_t movieInitializeCount()
{
    return gInitCount;
}

void movieAssociateWindow(HWND window, int32_t)
{
    if (window)
        gAssociated.insert(window);
}

void movieDissociateWindow(HWND window)
{
    gAssociated.erase(window);
}

bool movieWindowAssociated(HWND window)
{
    return gAssociated.count(window) != 0;
}

int16_t movieNewFromFile(const std::string& linuxPath, uint64_t begin, uint64_t end, AMediaMovie** movie)
{
    *movie = nullptr;
    if (!gEntered)
        return kMovieNotInitialised;
    auto* m = new AGstMovie;
    const int16_t error = m->open(linuxPath, begin, end);
    if (error != kMovieNoErr) {
        delete m;
        return error;
    }
    *movie = m;
    return kMovieNoErr;
}

AMediaMovie* movieNewEmpty()
{
    return new AGstMovie;
}
