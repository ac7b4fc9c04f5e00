// The player module over GStreamer: each movie is a playbin whose source reads the movie's
// bytes (a whole file or a byte range of a data file), whose pictures arrive in an app sink
// kept for drawing, and whose sound goes to the sound output (a null sink on the headless
// display). Nothing waits on GStreamer's own loop: the controller polls the bus at idle.
#include <fcntl.h>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/movie/movie_atoms.h"
#include "platform/movie/movie_player.h"
#include "platform/movie/sound_servers.h"

namespace {

// A state change the pipeline does not finish within this is taken as failed.
constexpr GstClockTime kStateWait = 10 * GST_SECOND;
// How often an open under way looks whether it was given up.
constexpr GstClockTime kOpenStep = 50 * GST_MSECOND;
// How long a pause or a move of an open movie waits for the pipeline to settle: past it the
// controls answer, and the picture follows when the movie's data comes (a source whose
// reads hang would otherwise hold the reader at every click).
constexpr GstClockTime kControlWait = 2 * GST_SECOND;
// A unit of the movie's time: times asked back in it stand for the place they were read at.
constexpr int64_t kMovieUnitNs = int64_t(GST_SECOND) / kMovieScale;
// An end this far before the stop asked is not the movie's end: its last frame shows for
// less than this.
constexpr int64_t kEarlyEndNs = int64_t(GST_SECOND) / 2;

bool headless()
{
    const char* display = std::getenv("VQ_DISPLAY");
    return display && std::strcmp(display, "headless") == 0;
}

// Whether the system has a sound output, looked for away from the user-interface thread:
// trying an output connects to its sound server, and a server that takes the connection and
// never answers holds whoever asks for half a minute. A movie waits for the search only a
// moment (3 s for the first, 1 s later on) and plays without sound past it. An output found
// is kept; none found is looked for again at the next movie, as a sound server started
// since would then be heard.
class ASoundOutput
{
public:
    // The output's element, "" without one; waits for a search under way at most
    // `waitMillis` when not negative.
    static std::string found(int32_t waitMillis = -1)
    {
        static ASoundOutput* output = new ASoundOutput; // kept to the end: its thread may outlive main
        return output->answer(waitMillis);
    }

private:
    std::string answer(int32_t waitMillis)
    {
        std::unique_lock<std::mutex> hold(fLock);
        if (!fAvailable && !fSearching) {
            fDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(fSearches == 0 ? 3 : 1);
            fSearching = true;
            ++fSearches;
            std::thread([this] { find(); }).detach();
        }
        auto until = fDeadline;
        if (waitMillis >= 0)
            until = std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis));
        fFound.wait_until(hold, until, [this] { return !fSearching; });
        return fAvailable ? fOutput : std::string();
    }
    void find()
    {
        std::string output;
        // GStreamer's own choice, as its automatic output makes it: the outputs by rank, the
        // first that opens.
        GList* sinks = gst_element_factory_list_get_elements(
            GstElementFactoryListType(GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO),
            GST_RANK_MARGINAL);
        sinks = g_list_sort(sinks, gst_plugin_feature_rank_compare_func);
        for (GList* l = sinks; l && output.empty(); l = l->next) {
            GstElementFactory* factory = GST_ELEMENT_FACTORY(l->data);
            const char* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
            if (std::strcmp(name, "pulsesink") == 0 && !pulseServerMayBeThere())
                continue;
            if (std::strcmp(name, "jackaudiosink") == 0 && !jackServerMayBeThere())
                continue;
            GstElement* sink = gst_element_factory_create(factory, nullptr);
            if (!sink)
                continue;
            gst_object_ref_sink(sink);
            if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS)
                output = name;
            gst_element_set_state(sink, GST_STATE_NULL);
            gst_object_unref(sink);
        }
        gst_plugin_feature_list_free(sinks);
        std::lock_guard<std::mutex> hold(fLock);
        fOutput = output;
        fAvailable = !output.empty();
        fSearching = false;
        fFound.notify_all();
    }

    std::mutex fLock;
    std::condition_variable fFound;
    std::chrono::steady_clock::time_point fDeadline;
    int32_t fSearches = 0;
    std::string fOutput;
    bool fAvailable = false;
    bool fSearching = false;
};

// The sound's output: none headless; with VQ_SOUND_WAV set, a WAV file that stands for the
// loudspeakers (the last sound played replaces it); else the system's own.
GstElement* makeAudioSink()
{
    if (headless())
        return gst_element_factory_make("fakesink", nullptr);
    const char* file = std::getenv("VQ_SOUND_WAV");
    if (!file || !*file) {
        if (const std::string output = ASoundOutput::found(); !output.empty())
            return gst_element_factory_make(output.c_str(), nullptr);
        // Silent, the sound still takes its time: the movie runs on the clock.
        GstElement* silent = gst_element_factory_make("fakesink", nullptr);
        if (silent)
            g_object_set(silent, "sync", TRUE, nullptr);
        return silent;
    }
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(
        "audioconvert ! audioresample ! wavenc ! filesink name=out", TRUE, &error);
    if (error)
        g_error_free(error);
    if (!bin)
        return nullptr;
    GstElement* out = gst_bin_get_by_name(GST_BIN(bin), "out");
    g_object_set(out, "location", file, nullptr);
    gst_object_unref(out);
    return bin;
}

// For tests: while set, reads asked of the movies' files wait, as on a network file
// system gone away, until it is cleared.
std::mutex gHoldLock;
std::condition_variable gHoldChanged;
bool gReadsHeld = false;
std::string gHeldPath; // empty: every file's

void holdReads(bool held, const std::string& linuxPath)
{
    std::lock_guard<std::mutex> hold(gHoldLock);
    gReadsHeld = held;
    gHeldPath = held ? linuxPath : std::string();
    gHoldChanged.notify_all();
}

void waitWhileHeld(const std::string& linuxPath)
{
    std::unique_lock<std::mutex> hold(gHoldLock);
    gHoldChanged.wait(hold, [&] { return !gReadsHeld || (!gHeldPath.empty() && gHeldPath != linuxPath); });
}

// A movie's bytes, read on a thread of its own for the source's requests. The source's
// thread waits for each read as it would for its own, but a move or the movie's close ends
// that wait: a read that does not come back (a network file system gone away) then holds
// the reading thread alone, never the pipeline, so that a pause, a move or a close still
// answers. What such a read brings back is dropped. The reading thread may outlive its
// movie; the file is closed when both are done with it.
class AMovieReader
{
public:
    AMovieReader(int fd, const std::string& path, uint64_t begin, uint64_t end)
        : fFd(fd), fPath(path), fBegin(begin), fSize(end - begin)
    {
    }
    ~AMovieReader()
    {
        if (fResult)
            gst_buffer_unref(fResult);
        ::close(fFd);
    }

    static void start(const std::shared_ptr<AMovieReader>& reader)
    {
        std::thread([reader] { reader->run(); }).detach();
    }
    // On the source's thread: the bytes at the place reached, given to the source; nothing
    // when the wait was given up.
    void serve(GstAppSrc* source, guint length)
    {
        std::unique_lock<std::mutex> hold(fLock);
        size_t want = length == guint(-1) || length == 0 ? 65536 : length;
        want = size_t(std::min<uint64_t>(want, fSize - std::min(fReadAt, fSize)));
        if (want == 0 || fClosed) {
            hold.unlock();
            if (want == 0)
                gst_app_src_end_of_stream(source);
            return;
        }
        const uint64_t request = ++fRequest;
        const uint64_t flushes = fFlushes;
        fAskedAt = fReadAt;
        fAskedSize = want;
        fChanged.notify_all();
        // A flush asked just after the request may reach the source before this wait does: the
        // source's own flushing ends it too.
        GstPad* pad = gst_element_get_static_pad(GST_ELEMENT(source), "src");
        while (!fClosed && fFlushes == flushes && fDone != request) {
            if (fChanged.wait_for(hold, std::chrono::milliseconds(50)) == std::cv_status::timeout &&
                flushing(pad))
                break;
        }
        // Bytes given to a source that a flush is reaching would be dropped there while this
        // reader went on past them: with a flush under way nothing is given.
        const bool given = fDone == request && !fClosed && fFlushes == flushes && !flushing(pad);
        if (pad)
            gst_object_unref(pad);
        GstBuffer* buffer = fDone == request ? fResult : nullptr;
        if (fDone == request)
            fResult = nullptr;
        if (!given) {
            fAbandoned = request; // the read under way, when it comes back, is for no one
            if (buffer)
                gst_buffer_unref(buffer);
            return;
        }
        if (!buffer) {
            gst_app_src_end_of_stream(source);
            return;
        }
        fReadAt += gst_buffer_get_size(buffer);
        gst_app_src_push_buffer(source, buffer);
    }
    void seek(uint64_t offset)
    {
        std::lock_guard<std::mutex> hold(fLock);
        fReadAt = offset;
    }
    // A flush is coming (a move): the source's thread stops waiting for a read asked before,
    // as the flush waits for that thread.
    void flush()
    {
        std::lock_guard<std::mutex> hold(fLock);
        ++fFlushes;
        fChanged.notify_all();
    }
    // The movie is going: nothing is waited for or read any more.
    void close()
    {
        std::lock_guard<std::mutex> hold(fLock);
        fClosed = true;
        fChanged.notify_all();
    }

private:
    static bool flushing(GstPad* pad)
    {
        if (!pad)
            return false;
        GST_OBJECT_LOCK(pad);
        const bool flushing = GST_PAD_IS_FLUSHING(pad);
        GST_OBJECT_UNLOCK(pad);
        return flushing;
    }
    void run()
    {
        std::unique_lock<std::mutex> hold(fLock);
        uint64_t served = 0;
        for (;;) {
            fChanged.wait(hold, [&] { return fClosed || fRequest != served; });
            if (fClosed)
                return;
            served = fRequest;
            const uint64_t at = fAskedAt;
            const size_t want = fAskedSize;
            hold.unlock();
            waitWhileHeld(fPath);
            GstBuffer* buffer = gst_buffer_new_allocate(nullptr, want, nullptr);
            GstMapInfo map;
            gst_buffer_map(buffer, &map, GST_MAP_WRITE);
            const ssize_t got = ::pread(fFd, map.data, want, off_t(fBegin + at));
            gst_buffer_unmap(buffer, &map);
            if (got > 0) {
                gst_buffer_set_size(buffer, gssize(got));
            } else {
                gst_buffer_unref(buffer);
                buffer = nullptr;
            }
            hold.lock();
            if (served == fRequest && served != fAbandoned && !fClosed) {
                if (fResult)
                    gst_buffer_unref(fResult);
                fResult = buffer;
                fDone = served;
                fChanged.notify_all();
            } else if (buffer) {
                gst_buffer_unref(buffer);
            }
        }
    }

    std::mutex fLock;
    std::condition_variable fChanged;
    const int fFd;
    const std::string fPath;
    const uint64_t fBegin;
    const uint64_t fSize;
    uint64_t fReadAt = 0;
    uint64_t fRequest = 0; // the last request made; its place and size
    uint64_t fAskedAt = 0;
    size_t fAskedSize = 0;
    uint64_t fDone = 0; // the request fResult answers (null: the end of the file)
    uint64_t fAbandoned = 0;
    GstBuffer* fResult = nullptr;
    uint64_t fFlushes = 0;
    bool fClosed = false;
};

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

class AGstMovie : public APlayerMovie
{
public:
    ~AGstMovie() override { release(); }

    // On the opening's thread; given up early once `abandoned` is set.
    int16_t open(const std::string& path, uint64_t begin, uint64_t end, const std::atomic<bool>& abandoned);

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

    void play(double rate, int64_t from, int64_t stop) override
    {
        if (!fPipeline)
            return;
        // Played on from where it failed, a damaged movie would fail again at once and the
        // button would seem dead: it plays from its start, as after its end.
        if (fFailedNs >= 0 && rate > 0 && from + kMovieUnitNs >= fFailedNs)
            from = 0;
        fFailedNs = -1;
        fRunRate = rate;
        fRunStopNs = stop < 0 ? fDurationNs : std::min<int64_t>(stop, fDurationNs);
        // An error an element posted late, after the last stop, is not this run's news.
        bool failed = false;
        takeNews(&failed);
        seekTo(from, rate, stop, false);
        gst_element_set_state(fPipeline, GST_STATE_PLAYING);
        fPlaying = true;
    }
    void pause() override
    {
        if (!fPipeline)
            return;
        const int64_t at = positionNs();
        gst_element_set_state(fPipeline, GST_STATE_PAUSED);
        gst_element_get_state(fPipeline, nullptr, nullptr, kControlWait);
        fPlaying = false;
        fLastNs = at;
    }
    void seekTo(int64_t ns, double rate, int64_t stop, bool wait = true) override
    {
        if (!fPipeline)
            return;
        ns = std::clamp<int64_t>(ns, 0, fDurationNs);
        if (std::abs(ns - fLastNs) > kMovieUnitNs)
            fFailedNs = -1;
        GstSeekFlags flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
        if (fReader)
            fReader->flush();
        if (rate >= 0)
            gst_element_seek(fPipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, ns,
                             stop < 0 ? GST_SEEK_TYPE_NONE : GST_SEEK_TYPE_SET, stop < 0 ? 0 : stop);
        else
            gst_element_seek(fPipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                             std::max<int64_t>(stop, 0), GST_SEEK_TYPE_SET, ns);
        fLastNs = ns;
        if (wait && !fPlaying)
            gst_element_get_state(fPipeline, nullptr, nullptr, kControlWait);
    }
    int64_t positionNs() override
    {
        gint64 pos = 0;
        // A paused movie stands where it was paused or sent: a sink that is no clock of its
        // own (a file the sound is written to) goes on answering the last place it wrote.
        if (!fPlaying)
            return fLastNs;
        if (fPipeline && gst_element_query_position(fPipeline, GST_FORMAT_TIME, &pos) && pos >= 0)
            fLastNs = std::min<int64_t>(pos, fDurationNs);
        return fLastNs;
    }
    int64_t durationNs() const override { return fDurationNs; }
    bool pollEnded() override
    {
        if (!fPipeline)
            return false;
        bool failed = false;
        const bool ended = takeNews(&failed);
        if (ended && fPlaying)
            pause();
        // An end well before the place it was played to is a movie whose data is cut short:
        // it stands for an error, or played on it would end there again at once.
        if (ended && !failed && fRunRate > 0 && positionNs() + kEarlyEndNs < fRunStopNs)
            failed = true;
        // An error (a damaged movie) stops it where it stands.
        if (failed)
            fFailedNs = positionNs();
        return ended;
    }
    bool takeFrame(std::vector<uint8_t>* pixels, int* width, int* height, bool onlyNew) override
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
    // Takes the bus's ends and errors: true when there was one, failed set by an error.
    bool takeNews(bool* failed)
    {
        bool ended = false;
        GstBus* bus = gst_element_get_bus(fPipeline);
        while (GstMessage* m =
                   gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
            ended = true;
            *failed = *failed || GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR;
            gst_message_unref(m);
        }
        gst_object_unref(bus);
        return ended;
    }
    void release()
    {
        if (fReader)
            fReader->close();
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
    int fFd = -1; // until the reader takes it
    std::shared_ptr<AMovieReader> fReader;
    uint64_t fBegin = 0;
    uint64_t fEnd = 0;
    std::mutex fFrameLock;
    std::vector<uint8_t> fFrame;
    int fFrameWidth = 0;
    int fFrameHeight = 0;
    bool fNewFrame = false;
    int64_t fDurationNs = 0;
    int64_t fLastNs = 0;
    int64_t fFailedNs = -1; // where the last error stopped the movie; -1 for none
    double fRunRate = 0;    // the rate and the stop of the last play
    int64_t fRunStopNs = 0;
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
    static_cast<AGstMovie*>(self)->fReader->serve(src, length);
}

gboolean AGstMovie::onSeekData(GstAppSrc*, guint64 offset, gpointer self)
{
    static_cast<AGstMovie*>(self)->fReader->seek(offset);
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

int16_t AGstMovie::open(const std::string& path, uint64_t begin, uint64_t end,
                        const std::atomic<bool>& abandoned)
{
    // Not blocking: a named pipe in the movie's place would hold the reader in the open
    // until some writer came. Only a file's bytes can be read at any place.
    fFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fFd < 0)
        return kMovieFileNotFound;
    struct stat status;
    if (::fstat(fFd, &status) != 0 || !S_ISREG(status.st_mode))
        return kMovieBadFile;
    const off_t size = ::lseek(fFd, 0, SEEK_END);
    if (size <= 0 || (end != 0 && end > uint64_t(size)) || begin >= (end ? end : uint64_t(size)))
        return kMovieBadFile;
    fBegin = begin;
    fEnd = end ? end : uint64_t(size);
    fReader = std::make_shared<AMovieReader>(fFd, path, fBegin, fEnd);
    fFd = -1;
    AMovieReader::start(fReader);

    fPipeline = gst_element_factory_make("playbin", nullptr);
    GstElement* video = gst_element_factory_make("appsink", nullptr);
    GstElement* audio = makeAudioSink();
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

    if (gst_element_set_state(fPipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        release();
        return kMovieBadFile;
    }
    // Waited for in steps, so that an open given up (the movie closed, another asked) ends
    // soon even while the file does not answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(kStateWait);
    GstStateChangeReturn state = GST_STATE_CHANGE_ASYNC;
    while (state == GST_STATE_CHANGE_ASYNC && !abandoned && std::chrono::steady_clock::now() < deadline)
        state = gst_element_get_state(fPipeline, nullptr, nullptr, kOpenStep);
    if (state != GST_STATE_CHANGE_SUCCESS || abandoned) {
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

bool startPlayer()
{
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        g_clear_error(&error);
        return false;
    }
    // Without the elements the player needs it is as good as missing.
    for (const char* name : {"playbin", "appsink", "appsrc", "fakesink"}) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (!factory)
            return false;
        gst_object_unref(factory);
    }
    return true;
}

// An open on a thread of its own. The thread and the opening share what the open comes to;
// a movie that comes for an opening given up is let go by the thread.
class AGstOpening : public AMovieOpening
{
public:
    AGstOpening(const std::string& path, uint64_t begin, uint64_t end) : fShared(std::make_shared<Shared>())
    {
        std::thread([shared = fShared, path, begin, end] {
            auto* movie = new AGstMovie;
            const int16_t result = movie->open(path, begin, end, shared->abandoned);
            std::unique_lock<std::mutex> hold(shared->lock);
            if (result != kMovieNoErr || shared->abandoned) {
                shared->result = result != kMovieNoErr ? result : int16_t(kMovieBadFile);
                hold.unlock();
                delete movie;
                hold.lock();
            } else {
                shared->result = kMovieNoErr;
                shared->movie = movie;
            }
            shared->ended = true;
            shared->changed.notify_all();
        }).detach();
    }
    ~AGstOpening() override
    {
        AGstMovie* untaken = nullptr;
        {
            std::lock_guard<std::mutex> hold(fShared->lock);
            fShared->abandoned = true;
            untaken = fShared->movie;
            fShared->movie = nullptr;
        }
        delete untaken;
    }
    int16_t wait(int32_t millis, AMediaMovie** movie) override
    {
        *movie = nullptr;
        std::unique_lock<std::mutex> hold(fShared->lock);
        auto ended = [this] { return fShared->ended; };
        if (millis < 0)
            fShared->changed.wait(hold, ended);
        else
            fShared->changed.wait_for(hold, std::chrono::milliseconds(millis), ended);
        if (!fShared->ended)
            return kMovieOpening;
        *movie = fShared->movie;
        fShared->movie = nullptr;
        return fShared->result == kMovieNoErr && !*movie ? int16_t(kMovieBadFile) : fShared->result;
    }

private:
    struct Shared
    {
        std::mutex lock;
        std::condition_variable changed;
        std::atomic<bool> abandoned{false};
        bool ended = false;
        int16_t result = kMovieOpening;
        AGstMovie* movie = nullptr;
    };
    std::shared_ptr<Shared> fShared;
};

AMovieOpening* startOpen(const std::string& linuxPath, uint64_t begin, uint64_t end)
{
    return new AGstOpening(linuxPath, begin, end);
}

bool soundOutputAnswers(int32_t waitMillis)
{
    return !ASoundOutput::found(waitMillis).empty();
}

const VqPlayerModule kModule{startPlayer, startOpen, soundOutputAnswers, holdReads};

} // namespace

extern "C" __attribute__((visibility("default"))) const VqPlayerModule* vqPlayerModule()
{
    return &kModule;
}
