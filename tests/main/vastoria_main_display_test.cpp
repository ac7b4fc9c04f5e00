// The reader on a real X display: an Xvfb server started by the test, input typed and
// clicked by xdotool, the screen read back by ImageMagick's import and compared with what
// the headless display draws for the same state.
#include "platform/kernel/paths.h"
#include "support/command_output.h"
#include "support/isolated_home.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// The reader's frame window by its title: the product's name and its major version.
const char kReaderTitle[] = ".*Vastoria Version 13";

// Polls an outside condition (the X server's or a file's) until it holds or the deadline passes.
bool within(std::chrono::milliseconds limit, const std::function<bool()>& holds)
{
    auto deadline = SteadyClock::now() + limit;
    for (;;) {
        if (holds())
            return true;
        if (SteadyClock::now() > deadline)
            return false;
        timespec step{0, 50 * 1000 * 1000};
        nanosleep(&step, nullptr);
    }
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The names of the sockets in a folder, a space after each.
std::string socketsIn(const std::string& folder)
{
    std::string names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_socket())
            names += entry.path().filename().string() + " ";
    return names;
}

// A program started with its own environment; its standard output is kept, its standard
// error written to a file when one is named. The variables named in unset are taken out.
class Child
{
public:
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::vector<std::string>& unset = {}, const std::string& errors = "")
    {
        std::map<std::string, std::string> all;
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            size_t eq = kv.find('=');
            if (eq != std::string::npos)
                all[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        for (const char* drop :
             {"DISPLAY", "WAYLAND_DISPLAY", "VQ_DISPLAY", "VQ_SNAPSHOT_ON_IDLE", "VQ_SCREEN"})
            all.erase(drop);
        for (auto& [k, v] : env)
            all[k] = v;
        for (const std::string& name : unset)
            all.erase(name);
        std::vector<std::string> envStrings;
        for (auto& [k, v] : all)
            envStrings.push_back(k + "=" + v);
        std::vector<char*> envp, args;
        for (auto& s : envStrings)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> argCopy = argv;
        for (auto& s : argCopy)
            args.push_back(s.data());
        args.push_back(nullptr);
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (!errors.empty())
            posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&fPid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            fPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        fOut = out[0];
    }
    ~Child()
    {
        if (fPid > 0 && !fEnded) {
            kill(fPid, SIGKILL);
            waitpid(fPid, nullptr, 0);
        }
        if (fOut >= 0)
            close(fOut);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return fPid; }
    // Waits for the program to end, at most the limit; its exit status, -1 when it is still running.
    int waitExit(std::chrono::milliseconds limit)
    {
        if (fPid <= 0)
            return -1;
        if (!fEnded) {
            int pidfd = static_cast<int>(syscall(SYS_pidfd_open, fPid, 0));
            if (pidfd >= 0) {
                pollfd p{pidfd, POLLIN, 0};
                poll(&p, 1, static_cast<int>(limit.count()));
                close(pidfd);
            }
            int status = 0;
            if (waitpid(fPid, &status, WNOHANG) != fPid)
                return -1;
            fEnded = true;
            fStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return fStatus;
    }
    std::string output()
    {
        std::string all;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fOut, buffer, sizeof buffer)) > 0)
            all.append(buffer, static_cast<size_t>(n));
        return all;
    }
    // CPU time used so far, in clock ticks.
    long cpuTicks() const
    {
        std::string stat = vqtest::commandOutput("cat /proc/" + std::to_string(fPid) + "/stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos)
            return -1;
        std::istringstream in(stat.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && in >> field; ++i) {
            if (i == 14)
                utime = std::stol(field);
            if (i == 15)
                stime = std::stol(field);
        }
        return utime + stime;
    }

private:
    pid_t fPid = -1;
    int fOut = -1;
    bool fEnded = false;
    int fStatus = -1;
};

// A screen area the browser engine paints on the real display: the headless display's
// engine draws no page, so the comparisons leave these out.
struct Area
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

bool inAny(const std::vector<Area>& areas, int x, int y)
{
    for (const Area& a : areas)
        if (a.holds(x, y))
            return true;
    return false;
}

// Pixels that differ between the two images over the rectangle both cover, outside the
// areas; -1 when either image could not be read.
long differingPixels(cairo_surface_t* a, cairo_surface_t* b, int width, int height,
                     const std::vector<Area>& outside = {}, Area* bounds = nullptr)
{
    if (cairo_surface_status(a) != CAIRO_STATUS_SUCCESS || cairo_surface_status(b) != CAIRO_STATUS_SUCCESS)
        return -1;
    width = std::min({width, cairo_image_surface_get_width(a), cairo_image_surface_get_width(b)});
    height = std::min({height, cairo_image_surface_get_height(a), cairo_image_surface_get_height(b)});
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    long differing = 0;
    for (int y = 0; y < height; ++y) {
        auto* ra = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) +
                                                     y * cairo_image_surface_get_stride(a));
        auto* rb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) +
                                                     y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < width; ++x)
            if ((ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF) && !inAny(outside, x, y)) {
                if (bounds && differing == 0)
                    *bounds = {x, y, x + 1, y + 1};
                else if (bounds)
                    *bounds = {std::min(bounds->left, x), bounds->top, std::max(bounds->right, x + 1), y + 1};
                ++differing;
            }
    }
    return differing;
}

struct Image
{
    cairo_surface_t* s;
    explicit Image(cairo_surface_t* surface) : s(surface) {}
    ~Image() { cairo_surface_destroy(s); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
};

struct Geometry
{
    int x = 0, y = 0, width = 0, height = 0;
};

class RealDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        std::string fd = std::to_string(ready[1]);
        // -r: no key repeated by the server while the typing tool waits for the processor.
        std::vector<std::string> argv{"/usr/bin/Xvfb", "-displayfd", fd,    "-screen",  "0",
                                      fScreen,         "-nolisten",  "tcp", "-noreset", "-r"};
        std::vector<char*> args;
        for (auto& s : argv)
            args.push_back(s.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int spawned = posix_spawn(&fServer, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (spawned != 0) {
            close(ready[0]);
            fServer = -1;
            GTEST_SKIP() << "Xvfb cannot start (" << std::strerror(spawned) << "): install the xvfb package";
        }
        std::string number;
        pollfd p{ready[0], POLLIN, 0};
        auto deadline = SteadyClock::now() + 20s;
        while (number.find('\n') == std::string::npos && SteadyClock::now() < deadline) {
            if (poll(&p, 1, 1000) <= 0)
                continue;
            char c[16];
            ssize_t n = read(ready[0], c, sizeof c);
            if (n <= 0)
                break;
            number.append(c, static_cast<size_t>(n));
        }
        close(ready[0]);
        if (number.find('\n') == std::string::npos)
            GTEST_SKIP() << "Xvfb did not start";
        fDisplay = ":" + number.substr(0, number.find('\n'));
    }
    void TearDown() override
    {
        if (fServer > 0) {
            kill(fServer, SIGTERM);
            waitpid(fServer, nullptr, 0);
        }
    }

    std::map<std::string, std::string> realEnv() const
    {
        // GTK's own allocations live as long as the program: leak reports would be its, not ours.
        // Each test's programs have a runtime folder of their own, so that readers started by
        // tests running at the same time do not take each other for a first instance.
        return {{"DISPLAY", fDisplay},
                {"VQ_RUNTIME_DIR", fHome.home() + "/run"},
                {"NO_AT_BRIDGE", "1"},
                {"GSETTINGS_BACKEND", "memory"},
                {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}};
    }
    std::string x(const std::string& command) const
    {
        return vqtest::commandOutput("DISPLAY=" + fDisplay + " " + command + " 2>/dev/null");
    }
    // Another program (xclip) copies a file under one type: true once it holds the clipboard,
    // the program's own offer (which carries COMPOUND_TEXT) gone.
    bool anotherProgramCopies(const std::string& target, const std::string& file) const
    {
        x("xclip -i -selection clipboard -t " + target + " " + file + " >/dev/null");
        return within(10s, [&] {
            std::string targets = x("xclip -o -selection clipboard -t TARGETS");
            return targets.find(target) != std::string::npos &&
                   targets.find("COMPOUND_TEXT") == std::string::npos;
        });
    }
    // The characters a test types put on keys of the server's keyboard first, as a layout
    // holds them: xdotool lends a key to a character no key holds for the time it types it,
    // and a program slow to read its input, under load, reads the key once it is taken back.
    bool keysHold(const std::string& keysyms) const
    {
        return x(VQ_BUILD_DIR "/tests/tour/screen_probe keys " + keysyms + " && echo held") == "held\n";
    }
    // Types a file's path into the location field of the chooser a probe opened, titled
    // title, and presses Return: the probe's exit status, -1 when it does not end (or the
    // chooser never shows). On a loaded machine the keys may come before the field shows and
    // be lost: the path is typed again over what the field then holds.
    int chooseInChooser(Child& probe, const std::string& title, const std::string& path) const
    {
        std::string dialog = windowNamed(title);
        int status = -1;
        for (int attempt = 0; !dialog.empty() && attempt < 4 && status == -1; ++attempt) {
            x("xdotool windowfocus --sync " + dialog);
            x("xdotool key ctrl+l");
            if (attempt > 0)
                x("xdotool key ctrl+a");
            x("xdotool type --delay 20 '" + path + "'");
            x("xdotool key Return");
            status = probe.waitExit(attempt < 3 ? 10s : 30s);
        }
        return status;
    }
    // What a probe prints first once Escape ends it ("" when it does not end).
    std::string printedAtEscape(Child& probe) const
    {
        x("xdotool key Escape");
        if (probe.waitExit(30s) != 0)
            return "";
        std::istringstream printed(probe.output());
        std::string first;
        printed >> first;
        return first;
    }
    // A click at a point of a window, in the window's coordinates.
    void clickIn(const std::string& window, int x0, int y0) const
    {
        x("xdotool mousemove --window " + window + " " + std::to_string(x0) + " " + std::to_string(y0) +
          " click 1");
    }
    std::vector<std::string> visibleWindows(const std::string& className) const
    {
        std::vector<std::string> ids;
        std::istringstream in(x("xdotool search --onlyvisible --classname '^" + className + "$'"));
        for (std::string id; in >> id;)
            if (id.find_first_not_of("0123456789") == std::string::npos)
                ids.push_back(id);
        return ids;
    }
    // The visible windows of a class, each with its title, for failure messages.
    std::string shownNames(const std::string& className) const
    {
        std::string names;
        for (const std::string& id : visibleWindows(className))
            names += id + " \"" + x("xdotool getwindowname " + id).substr(0, 60) + "\" ";
        return names;
    }
    std::string windowNamed(const std::string& name) const
    {
        std::string id;
        // A sanitized reader mapping GTK and WebKit on a loaded machine can take most of a
        // minute to show its first window.
        within(90s, [&] {
            std::istringstream in(x("xdotool search --onlyvisible --name '^" + name + "$'"));
            id.clear();
            in >> id;
            if (id.find_first_not_of("0123456789") != std::string::npos)
                id.clear();
            return !id.empty();
        });
        return id;
    }
    std::vector<std::string> windowsNamed(const std::string& name) const
    {
        std::vector<std::string> ids;
        std::istringstream in(x("xdotool search --onlyvisible --name '^" + name + "$'"));
        for (std::string id; in >> id;)
            if (id.find_first_not_of("0123456789") == std::string::npos)
                ids.push_back(id);
        return ids;
    }
    // The quit question (captioned with the reader's title) answered OK, then the credits
    // picture that replaces the frame clicked away.
    // The limits are generous: on a loaded two-core machine the release of the data and
    // the files written before the credits take seconds.
    void confirmQuit(const std::string& frame) const
    {
        std::string question;
        ASSERT_TRUE(within(30s, [&] {
            question.clear();
            for (const std::string& id : windowsNamed(kReaderTitle))
                if (id != frame)
                    question = id;
            return !question.empty();
        })) << "the quit question never appeared";
        // With no window manager the question may not hold the keyboard yet when it shows,
        // and a key that comes before it is ready is lost: it gets the focus first, and the
        // key again every few seconds while it stays up.
        auto questionShown = [&] {
            for (const std::string& id : windowsNamed(kReaderTitle))
                if (id == question)
                    return true;
            return false;
        };
        auto lastPress = SteadyClock::now() - 1h;
        bool answered = false;
        std::string credits;
        // The credits stay a quarter of a second at most: on a loaded machine they may come
        // and go between two looks, and the reader then ends by itself, no window left.
        bool ended = false;
        ASSERT_TRUE(within(60s,
                           [&] {
                               if (questionShown() && SteadyClock::now() - lastPress > 3s) {
                                   x("xdotool windowfocus --sync " + question + " key Return");
                                   lastPress = SteadyClock::now();
                                   answered = true;
                               }
                               std::vector<std::string> shown = visibleWindows("vastoria");
                               credits = shown.size() == 1 && shown[0] != frame ? shown[0] : "";
                               ended = answered && shown.empty();
                               return !credits.empty() || ended;
                           }))
            << "the credits never replaced the frame; shown: " << shownNames("vastoria");
        if (!credits.empty())
            x("xdotool mousemove --window " + credits + " 20 20 click 1");
    }
    Geometry geometry(const std::string& id) const
    {
        Geometry g;
        // xwininfo reads the place on the screen itself: xdotool's counts the offset of a
        // window in a window manager's frame twice.
        std::istringstream in(x("xwininfo -id " + id));
        for (std::string line; std::getline(in, line);) {
            size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string k = line.substr(0, colon);
            k.erase(0, k.find_first_not_of(' '));
            int v = std::atoi(line.c_str() + colon + 1);
            if (k == "Absolute upper-left X")
                g.x = v;
            else if (k == "Absolute upper-left Y")
                g.y = v;
            else if (k == "Width")
                g.width = v;
            else if (k == "Height")
                g.height = v;
        }
        return g;
    }
    cairo_surface_t* screenshot(const std::string& path) const
    {
        x("import -window root png:" + path);
        return cairo_image_surface_create_from_png(path.c_str());
    }
    // What the headless display shows of the reader on a screen of that size, once idle;
    // fEngineAreas gets the areas of its shown browser views.
    cairo_surface_t* headlessSnapshot(int width, int height, const std::string& path)
    {
        Child reader({VQ_BUILD_DIR "/vastoria"},
                     {{"VQ_DISPLAY", "headless"},
                      {"VQ_RUNTIME_DIR", fHome.home() + "/run-headless"},
                      // A profile of its own: the reader on the real display holds the other.
                      {"XDG_STATE_HOME", fHome.home() + "/state-headless"},
                      {"XDG_DATA_HOME", fHome.home() + "/data-headless"},
                      {"VQ_SCREEN", std::to_string(width) + "x" + std::to_string(height)},
                      {"VQ_SNAPSHOT_ON_IDLE", path}});
        EXPECT_EQ(reader.waitExit(60s), 0);
        fEngineAreas.clear();
        std::ifstream list(path + ".areas");
        EXPECT_TRUE(list.is_open()) << "the snapshot lists the browser's areas beside it";
        for (Area a; list >> a.left >> a.top >> a.right >> a.bottom;) {
            EXPECT_LT(a.left, a.right);
            EXPECT_LT(a.top, a.bottom);
            // The browser's pages lie inside the screen, below the tool bar (40 pixels) and
            // the home screen's top strip (90), above the message area (24) and clear of
            // the on-this-day box (the right 310 pixels, 265 high): those are compared
            // whatever the screen's size.
            EXPECT_GE(a.left, 0);
            EXPECT_LE(a.right, width);
            EXPECT_GE(a.top, 40 + 90);
            EXPECT_LE(a.bottom, height - 24);
            EXPECT_TRUE(a.right <= width - 310 || a.top >= 40 + 265)
                << a.left << "," << a.top << " covers the on-this-day box";
            fEngineAreas.push_back(a);
        }
        EXPECT_FALSE(fEngineAreas.empty()) << "the home screen shows its pages";
        return cairo_image_surface_create_from_png(path.c_str());
    }

    // Polls the screen until its top-left width x height pixels are those of the image,
    // outside the browser's areas.
    bool screenShows(cairo_surface_t* expected, int width, int height, long* differing) const
    {
        Area bounds{};
        bool same = within(10s, [&] {
            Image shot(screenshot(fHome.dir().file("x.png")));
            bounds = Area{};
            *differing = differingPixels(shot.s, expected, width, height, fEngineAreas, &bounds);
            return *differing == 0;
        });
        if (!same) {
            // A difference seen only on a loaded machine is read from the two pictures,
            // kept in the build's test folder, and where it lies.
            std::string kept = std::string(VQ_BUILD_DIR "/Testing/") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
            std::rename(fHome.dir().file("x.png").c_str(), (kept + "-screen.png").c_str());
            cairo_surface_write_to_png(expected, (kept + "-expected.png").c_str());
            std::fprintf(stderr, "the differing pixels lie within %d,%d to %d,%d; the pictures: %s-*.png\n",
                         bounds.left, bounds.top, bounds.right, bounds.bottom, kept.c_str());
        }
        return same;
    }

    // The save chooser with no size saved for it: GTK would show it at its natural size,
    // wider and taller than a 1024 x 768 or an 800 x 600 screen, its name field and buttons
    // off the screen with no window manager to bring them back. It shows whole, and its
    // Annuler, where it shows, closes it.
    void saveChooserShowsWhole(int screenWidth, int screenHeight)
    {
        Child probe(
            {VQ_BUILD_DIR "/tests/display_probe", "save", "Exporter", vqtest::windowsPath(fHome.home())},
            realEnv());
        const std::string chooser = windowNamed("Exporter");
        ASSERT_FALSE(chooser.empty()) << "the save chooser never appeared";
        Geometry g;
        EXPECT_TRUE(within(10s,
                           [&] {
                               g = geometry(chooser);
                               return g.width > 0 && g.x >= 0 && g.y >= 0 && g.x + g.width <= screenWidth &&
                                      g.y + g.height <= screenHeight;
                           }))
            << "the chooser lies at " << g.x << "," << g.y << " (" << g.width << "x" << g.height << ")";
        x("xdotool mousemove " + std::to_string(g.x + g.width - 170) + " " +
          std::to_string(g.y + g.height - 24) + " click 1");
        ASSERT_EQ(probe.waitExit(30s), 1) << "the chooser stayed or chose a file";
        EXPECT_EQ(probe.output(), "cancelled\n");
    }

    std::vector<Area> fEngineAreas;
    std::string fScreen = "1024x768x24";
    std::string fDisplay;
    pid_t fServer = -1;
    vqtest::IsolatedHome fHome;
};

TEST_F(RealDisplay, ReaderWindowShowsWhatHeadlessDrawsAndFollowsInput)
{
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty()) << "the reader's frame never appeared";
    x("xdotool mousemove 400 400");
    x("xdotool windowfocus --sync " + frame);

    // The frame fills the screen as it does on the headless display of the same size.
    Geometry g = geometry(frame);
    int border = (g.width - 1024) / 2;
    ASSERT_GE(border, 0);
    EXPECT_EQ(g.x, -border);
    Image headless(headlessSnapshot(1024, 768, fHome.dir().file("headless.png")));
    long differing = -1;
    EXPECT_TRUE(screenShows(headless.s, 1024, 768, &differing))
        << differing << " pixels differ from the headless display's";

    // Idle, the reader waits in poll: at most 2% of a core over three seconds (the browser
    // engine's views of the document container keep a little work of their own going),
    // once the first screen's start-up work has settled (a few windows of three seconds at
    // most). A loop that never waits would take the whole core.
    const long limit = 6 * sysconf(_SC_CLK_TCK) / 100;
    long used = 0;
    for (int window = 0; window < 4; ++window) {
        long before = reader.cpuTicks();
        timespec measured{3, 0};
        nanosleep(&measured, nullptr);
        used = reader.cpuTicks() - before;
        if (used <= limit)
            break;
    }
    EXPECT_LE(used, limit) << used << " ticks used while idle";

    // Alt+F opens the first menu of the bar below its title; Escape closes it.
    x("xdotool key alt+f");
    std::vector<std::string> shown;
    ASSERT_TRUE(within(10s, [&] { return (shown = visibleWindows("vastoria")).size() == 2; }));
    std::string menu = shown[0] == frame ? shown[1] : shown[0];
    Geometry fileMenu = geometry(menu);
    EXPECT_LT(fileMenu.x, 20);
    EXPECT_GT(fileMenu.y, 20);
    EXPECT_LT(fileMenu.y, 60);
    x("xdotool key Escape");
    ASSERT_TRUE(within(10s, [&] { return visibleWindows("vastoria").size() == 1; }));

    // A click on the second title opens its own menu, further right.
    x("xdotool mousemove 69 28 click 1");
    ASSERT_TRUE(within(10s, [&] { return (shown = visibleWindows("vastoria")).size() == 2; }));
    menu = shown[0] == frame ? shown[1] : shown[0];
    Geometry editMenu = geometry(menu);
    EXPECT_GT(editMenu.x, fileMenu.x + 20);
    EXPECT_EQ(editMenu.y, fileMenu.y);
    x("xdotool key Escape");
    ASSERT_TRUE(within(10s, [&] { return visibleWindows("vastoria").size() == 1; }));
    // Nothing of the menus is left behind.
    EXPECT_TRUE(screenShows(headless.s, 1024, 768, &differing))
        << differing << " pixels differ after the menus closed";

    // The window made smaller: the frame lays itself out again, as on a smaller screen.
    int width = 900 + 2 * border, height = 700 + 2 * border;
    x("xdotool windowsize " + frame + " " + std::to_string(width) + " " + std::to_string(height));
    ASSERT_TRUE(within(10s, [&] {
        Geometry now = geometry(frame);
        return now.width == width && now.height == height;
    }));
    Image smaller(headlessSnapshot(900, 700, fHome.dir().file("smaller.png")));
    EXPECT_TRUE(screenShows(smaller.s, 900, 700, &differing))
        << differing << " pixels differ from the headless display's at the smaller size";

    // The accelerator Ctrl+Q ends the reader once the quit is confirmed.
    x("xdotool key ctrl+q");
    confirmQuit(frame);
    EXPECT_EQ(reader.waitExit(30s), 0);
}

// GTK takes the desktop's locale for the whole program; under a Turkish one the C library
// folds "i" to no "I" and back, and the reader refused to start, its description "damaged"
// for keys it no longer matched. It opens the home screen as headless does. The locale is
// made in the test's folder, from the system's locale sources.
TEST_F(RealDisplay, UnderATurkishLocaleTheReaderOpensAsUnderAnyOther)
{
    if (!vqtest::missingTool({"localedef"}).empty() || !fileExists("/usr/share/i18n/locales/tr_TR"))
        GTEST_SKIP()
            << "no localedef or no locale sources to make tr_TR.UTF-8 with: install the locales package";
    const std::string locales = fHome.home() + "/locales";
    vqtest::commandOutput("mkdir -p '" + locales + "' && localedef -i tr_TR -f UTF-8 '" + locales +
                          "/tr_TR.UTF-8' 2>&1");
    if (!fileExists(locales + "/tr_TR.UTF-8/LC_CTYPE"))
        GTEST_SKIP() << "localedef could not make tr_TR.UTF-8";
    auto env = realEnv();
    env["LOCPATH"] = locales;
    env["LANG"] = env["LC_ALL"] = "tr_TR.UTF-8";
    Child reader({VQ_BUILD_DIR "/vastoria"}, env);
    std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty()) << "the reader's frame never appeared";
    x("xdotool mousemove 400 400");
    x("xdotool windowfocus --sync " + frame);
    Image headless(headlessSnapshot(1024, 768, fHome.dir().file("headless.png")));
    long differing = -1;
    EXPECT_TRUE(screenShows(headless.s, 1024, 768, &differing))
        << differing << " pixels differ from the headless display's";
    x("xdotool key ctrl+q");
    confirmQuit(frame);
    EXPECT_EQ(reader.waitExit(30s), 0);
}

// The session ends the reader while a loop GTK runs itself is up (the quit question, over
// the frame or over a dialog, a menu of the bar, the page set-up of a web page's print
// window), which nobody will answer now: the signal ended the reader on the spot, nothing
// its quit writes written; under the page set-up the reader waited on for an answer that
// never came. The box, the menu or the dialog goes and the quit runs without it.
TEST_F(RealDisplay, TheSessionEndingUnderABoxOrAMenuQuitsTheReader)
{
    // The help page's print window, then its "FORMAT D'IMPRESSION": true once the page
    // set-up shows.
    auto pageSetUp = [&](const std::string& frame) {
        clickIn(frame, 655, 117);
        // "Imprimer" of the tools pop-up, taken once the help page shows.
        if (!within(30s, [&] {
                clickIn(frame, 268, 58);
                clickIn(frame, 308, 184);
                return within(3s, [&] { return !windowsNamed("Impression").empty(); });
            }))
            return false;
        clickIn(windowsNamed("Impression")[0], 92, 90);
        return within(10s, [&] { return !windowsNamed("Mise en page").empty(); });
    };
    const struct
    {
        const char* name;
        std::function<bool(const std::string& frame)> bringUp; // true once it shows
        int signal;
    } cases[] = {{"the quit question",
                  [&](const std::string&) {
                      x("xdotool key ctrl+q");
                      return within(5s, [&] { return windowsNamed(kReaderTitle).size() == 2; });
                  },
                  SIGTERM},
                 // The menu shows as a window of the program's.
                 {"a menu of the bar",
                  [&](const std::string&) {
                      x("xdotool key alt+f");
                      return within(5s, [&] { return visibleWindows("vastoria").size() == 2; });
                  },
                  SIGHUP},
                 {"the page set-up", pageSetUp, SIGTERM},
                 // A box over a dialog of the reader's, each with a loop of its own.
                 {"the quit question over the preferences",
                  [&](const std::string&) {
                      if (windowsNamed("Préférences").empty()) {
                          // The tools pop-up's "Préférences".
                          x("xdotool mousemove 268 58 click 1");
                          within(3s, [&] { return visibleWindows("vastoria").size() > 1; });
                          x("xdotool mousemove 268 224 click 1");
                          if (!within(5s, [&] { return !windowsNamed("Préférences").empty(); }))
                              return false;
                      }
                      x("xdotool key ctrl+q");
                      return within(5s, [&] { return windowsNamed(kReaderTitle).size() == 2; });
                  },
                  SIGTERM}};
    const std::string data = fHome.dataHome() + "/VastoriaV13/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What the quit writes, made afresh by this case's reader.
        for (const char* file : {"vqprf.v13", "vqdos.v13", "vqnote.v13"})
            std::remove((data + file).c_str());
        const std::string errors = fHome.dir().file("errors.txt");
        Child reader({"/bin/sh", "-c", "exec '" VQ_BUILD_DIR "/vastoria' 2>'" + errors + "'"}, realEnv());
        std::string frame = windowNamed(kReaderTitle);
        ASSERT_FALSE(frame.empty()) << "the reader's frame never appeared";
        x("xdotool windowfocus --sync " + frame);
        // A reader still starting on a loaded machine may not hear the first input: asked again.
        ASSERT_TRUE(within(90s, [&] { return c.bringUp(frame); }))
            << "it never appeared; shown: " << shownNames("vastoria");
        ASSERT_EQ(kill(reader.pid(), c.signal), 0);
        EXPECT_EQ(reader.waitExit(60s), 0);
        for (const char* file : {"vqprf.v13", "vqdos.v13", "vqnote.v13"})
            EXPECT_TRUE(fileExists(data + file)) << file << " was not written";
        EXPECT_FALSE(fileExists(data + "vq.sgm")) << "the description copy was left";
        // What the box or the menu left behind it was not used once gone (GLib tells a
        // freed loop it is asked about).
        std::ifstream in(errors);
        const std::string told((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(told.find("CRITICAL"), std::string::npos) << told;
    }
}

// The session ends while a box stands over another, both shown from callbacks of the
// display's loop, and a callback under them looks at the queue (as a blocking request's wait
// does): the end was read there and answered, but the boxes stayed up waiting for an answer
// nobody would give, and the program ended only at a second signal. Both end, and so does
// the program.
TEST_F(RealDisplay, TheSessionEndingUnderTwoBoxesEndsThemBoth)
{
    const std::string waiting = fHome.dir().file("waiting");
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "nested", waiting}, realEnv());
    ASSERT_TRUE(within(60s, [&] { return fileExists(waiting); }))
        << "the second box never came; shown: " << shownNames("display_probe");
    EXPECT_EQ(windowsNamed("Boîtes").size(), 3u) << shownNames("display_probe");
    ASSERT_EQ(kill(probe.pid(), SIGTERM), 0);
    ASSERT_EQ(probe.waitExit(30s), 0)
        << "the end was lost under the boxes; shown: " << shownNames("display_probe");
    EXPECT_EQ(probe.output(), "ended 1 1\n");
}

// The display goes away under the reader (the X server ended with the session): GTK ended
// the program on the spot, its description copy left and the files of a first run that the
// quit writes never written. The reader tells why it ends, writes what needs no window and
// ends with a failure status, not a crash.
TEST_F(RealDisplay, TheDisplayGoneEndsTheReaderWithItsFilesWritten)
{
    std::map<std::string, std::string> env = realEnv();
    const std::string errors = fHome.dir().file("errors.txt");
    Child reader({"/bin/sh", "-c", "exec '" VQ_BUILD_DIR "/vastoria' 2>'" + errors + "'"}, env);
    ASSERT_FALSE(windowNamed(kReaderTitle).empty()) << "the reader's frame never appeared";
    const std::string run = env["VQ_RUNTIME_DIR"];
    ASSERT_NE(socketsIn(run), "") << "the reader listens on no socket";
    kill(fServer, SIGTERM);
    waitpid(fServer, nullptr, 0);
    fServer = -1;
    EXPECT_EQ(reader.waitExit(60s), 1);
    std::ifstream in(errors);
    const std::string told((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(told.find("the connection to the display " + fDisplay + " was lost"), std::string::npos)
        << told;
    EXPECT_EQ(told.find("Sanitizer"), std::string::npos) << told;
    std::ifstream logFile(fHome.privateFolder() + "/vq.log");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("callAppMain"), std::string::npos) << "the log lost its lines:\n" << log;
    EXPECT_NE(log.find("#Display lost"), std::string::npos) << log;
    const std::string data = fHome.dataHome() + "/VastoriaV13/";
    for (const char* file : {"vqprf.v13", "vqdos.v13", "vqnote.v13"})
        EXPECT_TRUE(fileExists(data + file)) << file << " was not written";
    EXPECT_FALSE(fileExists(data + "vq.sgm")) << "the description copy was left";
    // As its quit removes them: the next start has none to clear.
    EXPECT_EQ(socketsIn(run), "") << "the reader's sockets were left";
}

// A second start while the reader shows a box (its quit question) finds it and hands over
// at once: the reader answers it from inside the box, which is brought forward with the keys.
// The reader, deaf inside the box, was taken for one of another session, and the start
// showed a box of its own saying so.
TEST_F(RealDisplay, ASecondStartWhileABoxIsUpHandsOverToTheReader)
{
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    const std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    std::string question;
    ASSERT_TRUE(within(30s, [&] {
        if (question.empty())
            x("xdotool windowfocus --sync " + frame + " key ctrl+q");
        return within(3s, [&] {
            for (const std::string& id : windowsNamed(kReaderTitle))
                if (id != frame)
                    question = id;
            return !question.empty();
        });
    })) << "the quit question never appeared";
    Child second({VQ_BUILD_DIR "/vastoria"}, realEnv());
    EXPECT_EQ(second.waitExit(30s), 0)
        << "the second start did not hand over; shown: " << shownNames("vastoria");
    std::string focus;
    EXPECT_TRUE(within(10s, [&] { return (focus = x("xdotool getwindowfocus")) == question + "\n"; }))
        << "the keyboard went to " << focus;
    // Its Annuler: the reader stays.
    x("xdotool key Escape");
    EXPECT_TRUE(within(10s, [&] { return windowsNamed(kReaderTitle).size() == 1; }));
    EXPECT_EQ(reader.waitExit(0ms), -1) << "the reader ended";
    x("xdotool windowfocus --sync " + frame + " key ctrl+q");
    confirmQuit(frame);
    EXPECT_EQ(reader.waitExit(30s), 0);
}

TEST_F(RealDisplay, MenuChosenFromTheKeyboardReachesTheReader)
{
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    x("xdotool windowfocus --sync " + frame);
    // A reader still starting on a loaded machine may not hear the first key: asked again.
    ASSERT_TRUE(within(30s, [&] {
        x("xdotool key alt+f");
        return within(3s, [&] { return visibleWindows("vastoria").size() == 2; });
    }));
    // The first item, "Quitter".
    x("xdotool key Return");
    confirmQuit(frame);
    EXPECT_EQ(reader.waitExit(30s), 0);
}

// Left and Right go from menu to menu of the bar and round through the system menu, whose
// "Fermeture" (F) closes the reader; the menu of "Fichier" has no item under F.
TEST_F(RealDisplay, LeftAndRightMoveBetweenTheMenusOfTheBar)
{
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    x("xdotool windowfocus --sync " + frame + " key alt+f");
    ASSERT_TRUE(within(10s, [&] { return visibleWindows("vastoria").size() == 2; }));
    // Fichier, Edition, Fichier, the system menu, "?", the system menu.
    for (const char* key : {"Right", "Left", "Left", "Left", "Right"}) {
        x(std::string("xdotool key ") + key);
        // Each move closes one menu and opens the next.
        ASSERT_TRUE(within(10s, [&] { return visibleWindows("vastoria").size() == 2; })) << key;
    }
    x("xdotool key f");
    confirmQuit(frame);
    EXPECT_EQ(reader.waitExit(30s), 0);
}

// Keys typed while a program still prepares the next menu of the bar belong to that menu,
// not to the window under it: two moves right and Return choose the first item of the
// third menu.
TEST_F(RealDisplay, KeysTypedWhileTheNextMenuIsPreparedReachIt)
{
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "menus"}, realEnv());
    std::string window = windowNamed("Menus");
    ASSERT_FALSE(window.empty());
    x("xdotool windowfocus --sync " + window + " key alt+u");
    ASSERT_TRUE(within(10s, [&] { return visibleWindows("display_probe").size() == 2; }));
    // Each move takes the program longer than the keys take to come.
    x("xdotool key --delay 100 Right Right Return");
    ASSERT_EQ(probe.waitExit(30s), 0) << "the keys did not reach the menus";
    EXPECT_EQ(probe.output(), "301\n");
}

// The reader sets GTK's language, the page engine's renderer and how it compiles the
// movies' player for itself: the person's viewer, which it starts for a help page, runs in
// the person's own environment, in the person's language (it was French) and without the
// reader's engine variables.
TEST_F(RealDisplay, TheDesktopsViewerRunsInThePersonsEnvironment)
{
    const std::string seen = fHome.dir().file("seen");
    const std::string viewer = fHome.dir().write("viewer.sh", "#!/bin/sh\nenv >'" + seen + ".part' && mv '" +
                                                                  seen + ".part' '" + seen + "'\n");
    ASSERT_EQ(chmod(viewer.c_str(), 0755), 0);
    const std::string applications = fHome.dataHome() + "/applications";
    std::filesystem::create_directories(applications);
    std::ofstream(applications + "/vq-viewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" << viewer << " %f\nMimeType=text/html;\n";
    std::filesystem::create_directories(fHome.home() + "/config");
    std::ofstream(fHome.home() + "/config/mimeapps.list")
        << "[Default Applications]\ntext/html=vq-viewer.desktop\n";
    const std::string page = fHome.dir().write("aide.html", "<html><body>Aide</body></html>");
    // The person chose no renderer: the reader's own choice must not reach the viewer.
    unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    for (const char* tier : {"JSC_useWasmIPInt", "JSC_useWasmLLInt", "JSC_useBBQJIT", "JSC_useOMGJIT"})
        unsetenv(tier);
    auto env = realEnv();
    env["LANGUAGE"] = "de";
    env["XDG_CONFIG_HOME"] = fHome.home() + "/config";
    env["XDG_DATA_HOME"] = fHome.dataHome();
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "help", "Z:" + page}, env);
    ASSERT_EQ(probe.waitExit(30s), 0);
    ASSERT_EQ(probe.output(), "1\n") << "the page was not handed to the viewer";
    ASSERT_TRUE(within(10s, [&] { return fileExists(seen); })) << "the viewer never ran";
    const std::string environment = "\n" + vqtest::TempDir::read(seen);
    EXPECT_NE(environment.find("\nLANGUAGE=de\n"), std::string::npos) << environment;
    EXPECT_EQ(environment.find("\nWEBKIT_DISABLE_DMABUF_RENDERER="), std::string::npos) << environment;
    EXPECT_EQ(environment.find("\nJSC_"), std::string::npos) << environment;
}

// A box that no window owns (one the quit shows once the frame is gone) comes up in the
// middle of the screen, as the system places such a box, not in its top-left corner.
TEST_F(RealDisplay, ABoxThatNoWindowOwnsIsCentredOnTheScreen)
{
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "box"}, realEnv());
    std::string box = windowNamed("Message seul");
    ASSERT_FALSE(box.empty()) << "the box never appeared";
    Geometry g;
    // The box is placed once it is mapped at its size.
    EXPECT_TRUE(within(10s,
                       [&] {
                           g = geometry(box);
                           return g.width > 0 && std::abs(g.x + g.width / 2 - 512) <= 8 &&
                                  std::abs(g.y + g.height / 2 - 384) <= 8;
                       }))
        << "the box lies at " << g.x << "," << g.y << " (" << g.width << "x" << g.height << ")";
    x("xdotool windowfocus --sync " + box + " key Return");
    ASSERT_EQ(probe.waitExit(30s), 0);
    EXPECT_EQ(probe.output(), "1\n");
}

// A box takes the keyboard when it shows, wherever the pointer lies: Return answers its
// default button and Escape its Annuler, with no window manager to give it the focus. A box
// of Oui and Non has no Annuler: Escape leaves it up, and Return then answers Oui.
TEST_F(RealDisplay, ABoxTakesTheKeyboardWhenItShows)
{
    const struct
    {
        const char* kind;
        const char* keys;
        const char* printed;
    } cases[] = {
        {"okcancel", "Return", "1\n"}, {"okcancel", "Escape", "2\n"}, {"yesno", "Escape Return", "6\n"}};
    for (const auto& c : cases) {
        x("xdotool mousemove 5 5");
        Child probe({VQ_BUILD_DIR "/tests/display_probe", "question", c.kind}, realEnv());
        std::string box = windowNamed("Question seule");
        ASSERT_FALSE(box.empty()) << "the box never appeared";
        std::string focus;
        ASSERT_TRUE(within(10s, [&] { return (focus = x("xdotool getwindowfocus")) == box + "\n"; }))
            << c.keys << ": the keyboard stays with " << focus;
        x(std::string("xdotool key --delay 300 ") + c.keys);
        ASSERT_EQ(probe.waitExit(30s), 0) << c.keys;
        EXPECT_EQ(probe.output(), c.printed) << c.kind << " " << c.keys;
    }
}

// Once a box over a window is answered, the keys go to that window again, wherever the
// pointer lies.
TEST_F(RealDisplay, AnAnsweredBoxGivesTheKeyboardBackToItsWindow)
{
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "keys"}, realEnv());
    const std::string window = windowNamed("Touches");
    ASSERT_FALSE(window.empty());
    x("xdotool mousemove 700 600");
    x("xdotool windowfocus --sync " + window + " key F2");
    const std::string box = windowNamed("Question de la sonde");
    ASSERT_FALSE(box.empty()) << "the box never appeared";
    ASSERT_TRUE(within(10s, [&] { return x("xdotool getwindowfocus") == box + "\n"; }));
    x("xdotool key Return");
    std::string focus;
    EXPECT_TRUE(within(10s, [&] { return (focus = x("xdotool getwindowfocus")) == window + "\n"; }))
        << "the keyboard went to " << focus;
    x("xdotool type --delay 30 ok");
    x("xdotool key Escape");
    ASSERT_EQ(probe.waitExit(30s), 0) << "the keys after the box did not reach the window";
    std::string typed;
    std::istringstream(probe.output()) >> typed;
    EXPECT_EQ(typed, "6F6B");
}

TEST_F(RealDisplay, FileChosenInTheChooserReachesTheProgram)
{
    std::string chosen = fHome.dir().write("chosen notes.txt", "texte");
    Child probe(
        {VQ_BUILD_DIR "/tests/display_probe", "open", "Choisir un texte", vqtest::windowsPath(fHome.home())},
        realEnv());
    ASSERT_EQ(chooseInChooser(probe, "Choisir un texte", chosen), 0);
    std::string printed = probe.output();
    ASSERT_FALSE(printed.empty());
    printed.erase(printed.find_last_not_of('\n') + 1);
    EXPECT_EQ(printed.substr(0, 3), "Z:\\");
    std::string back;
    ASSERT_TRUE(VqLinuxPathOf(printed.c_str(), &back));
    EXPECT_EQ(back, chosen);
}

// Started where no session bus answers (as another user through runuser or su, or over ssh),
// the program keeps its dialogs' settings for the run: the chooser ends without a word on the
// standard error, where GTK's dconf back end wrote two dozen warnings a dialog.
TEST_F(RealDisplay, WithoutASessionBusTheChooserWarnsOfNothing)
{
    std::string chosen = fHome.dir().write("notes.txt", "texte");
    std::string errors = fHome.home() + "/probe.err";
    Child probe(
        {VQ_BUILD_DIR "/tests/display_probe", "open", "Choisir un texte", vqtest::windowsPath(fHome.home())},
        realEnv(), {"GSETTINGS_BACKEND", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}, errors);
    ASSERT_EQ(chooseInChooser(probe, "Choisir un texte", chosen), 0) << "the file chooser never ended";
    std::ifstream in(errors);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written.find("dconf"), std::string::npos) << written;
}

// The program adds the default extension and finds a name whatever its case, so a name typed
// without ".rtf" or in other capitals names an existing file that GTK's own question never
// looked at: the chooser asks about that file, and stays open on a no. A read-only file, a
// path too long for the program and a name it cannot write are refused; a new name passes
// without a question.
TEST_F(RealDisplay, SaveChooserAsksAboutTheFileTheProgramWillWrite)
{
    const std::string folder = fHome.dir().path() + "/Exports \u00e9t\u00e9";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::ofstream(folder + "/Mon export.rtf") << "ANCIEN";
    std::ofstream(folder + "/Lecture.rtf") << "GARDE";
    ASSERT_EQ(chmod((folder + "/Lecture.rtf").c_str(), 0444), 0);
    const auto holds = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "save", "Exporter", vqtest::windowsPath(folder)},
                realEnv());
    const std::string chooser = windowNamed("Exporter");
    ASSERT_FALSE(chooser.empty()) << "the save chooser never appeared";
    // The box the chooser shows over itself, under its title.
    const auto boxShown = [&](std::string* shown) {
        for (const std::string& id : windowsNamed("Exporter"))
            if (id != chooser)
                *shown = id;
        return !shown->empty();
    };
    // The name typed into the chooser's field and Return pressed, until a box shows. The
    // field's completion may take the first Return, and a loaded machine lose it: a person
    // presses it again.
    const auto typeName = [&](const std::string& name) {
        x("xdotool windowfocus --sync " + chooser + " key ctrl+l ctrl+a");
        x("xdotool type --delay 20 '" + name + "'");
        std::string shown;
        for (int attempt = 0; attempt < 4 && shown.empty() && probe.waitExit(0ms) == -1; ++attempt) {
            x("xdotool windowfocus --sync " + chooser + " key Return");
            within(5s, [&] { return boxShown(&shown); });
        }
        return shown;
    };
    const auto answer = [&](const std::string& shown, const char* key) {
        x("xdotool windowfocus --sync " + shown + " key " + key);
        return within(10s, [&] { return windowsNamed("Exporter").size() == 1; });
    };

    std::string question = typeName("MON EXPORT");
    ASSERT_FALSE(question.empty()) << "no question about \"Mon export.rtf\"";
    ASSERT_TRUE(answer(question, "Escape"));
    EXPECT_EQ(probe.waitExit(1s), -1) << "the chooser closed on a no";
    EXPECT_EQ(holds(folder + "/Mon export.rtf"), "ANCIEN");

    const std::string refusal = typeName("LECTURE");
    ASSERT_FALSE(refusal.empty()) << "the read-only \"Lecture.rtf\" was taken";
    ASSERT_TRUE(answer(refusal, "Return"));
    EXPECT_EQ(probe.waitExit(1s), -1) << "the chooser closed on a read-only file";

    // A name the program's text cannot hold is refused with a word, not dropped.
    const std::string unwritable = typeName("Photo \U0001F600");
    ASSERT_FALSE(unwritable.empty()) << "the chooser took a name the program cannot hold";
    ASSERT_TRUE(answer(unwritable, "Return"));
    EXPECT_EQ(probe.waitExit(1s), -1) << "the chooser closed on a name the program cannot hold";

    question = typeName("MON EXPORT");
    ASSERT_FALSE(question.empty());
    // A yes closes the box and the chooser with it: the moment between them is not waited for.
    x("xdotool windowfocus --sync " + question + " key Return");
    ASSERT_TRUE(within(10s, [&] { return windowsNamed("Exporter").size() <= 1; }));
    ASSERT_EQ(probe.waitExit(30s), 0);
    std::string printed = probe.output();
    printed.erase(printed.find_last_not_of('\n') + 1);
    EXPECT_EQ(printed.substr(printed.find_last_of('\\') + 1), "MON EXPORT.rtf");
    std::string target;
    ASSERT_TRUE(VqLinuxPathOf(printed.c_str(), &target));
    EXPECT_EQ(target, folder + "/Mon export.rtf") << "the file asked about is the one the program writes";

    // A new name closes the chooser at once.
    Child fresh({VQ_BUILD_DIR "/tests/display_probe", "save", "Exporter", vqtest::windowsPath(folder)},
                realEnv());
    const std::string second = windowNamed("Exporter");
    ASSERT_FALSE(second.empty());
    x("xdotool windowfocus --sync " + second + " key ctrl+l ctrl+a");
    x("xdotool type --delay 20 'Nouveau'");
    int status = -1;
    for (int attempt = 0; attempt < 4 && status == -1; ++attempt) {
        EXPECT_EQ(windowsNamed("Exporter").size(), 1u) << "a box showed for a new name";
        x("xdotool windowfocus --sync " + second + " key Return");
        status = fresh.waitExit(attempt < 3 ? 5s : 30s);
    }
    ASSERT_EQ(status, 0) << "windows shown: " << shownNames("display_probe");
    printed = fresh.output();
    printed.erase(printed.find_last_not_of('\n') + 1);
    ASSERT_TRUE(VqLinuxPathOf(printed.c_str(), &target));
    EXPECT_EQ(target, folder + "/Nouveau.rtf");

    // A path too long for the program's buffer (260 characters) is refused, not dropped: the
    // chooser opens deep down, and a name brings it past the limit.
    const std::string deep = fHome.dir().path() + "/" + std::string(120, 'd') + "/" + std::string(100, 'e');
    ASSERT_TRUE(VqMakeFolders(deep, 0755));
    Child below({VQ_BUILD_DIR "/tests/display_probe", "save", "Exporter", vqtest::windowsPath(deep)},
                realEnv());
    const std::string third = windowNamed("Exporter");
    ASSERT_FALSE(third.empty());
    x("xdotool windowfocus --sync " + third + " key ctrl+l ctrl+a");
    x("xdotool type --delay 20 '" + std::string(60, 'n') + "'");
    std::string tooLong;
    for (int attempt = 0; attempt < 4 && tooLong.empty() && below.waitExit(0ms) == -1; ++attempt) {
        x("xdotool windowfocus --sync " + third + " key Return");
        within(5s, [&] {
            for (const std::string& id : windowsNamed("Exporter"))
                if (id != third)
                    tooLong = id;
            return !tooLong.empty();
        });
    }
    ASSERT_FALSE(tooLong.empty()) << "the chooser took a path the program cannot hold: " << below.output();
    x("xdotool windowfocus --sync " + tooLong + " key Return");
    EXPECT_TRUE(within(10s, [&] { return windowsNamed("Exporter").size() == 1; }));
    EXPECT_EQ(below.waitExit(1s), -1) << "the chooser closed on a path too long";
}

TEST_F(RealDisplay, KeyboardTypesLayoutCharacters)
{
    ASSERT_TRUE(keysHold("eacute EuroSign U0301"));
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "keys"}, realEnv());
    std::string window = windowNamed("Touches");
    ASSERT_FALSE(window.empty());
    x("xdotool windowfocus --sync " + window);
    // An accent sent apart after its letter, as an input method sends it, joins the letter
    // where Windows-1252 has the composed form (e and U+0301); one it has not stays apart
    // (q and U+0301), and one after a key that moved the caret joins nothing.
    x("xdotool type --delay 30 'aZ1 \u00e9\u20ac e\u0301E\u0301q\u0301'");
    x("xdotool key Left");
    x("xdotool type --delay 30 '\u0301'");
    const std::string typed = printedAtEscape(probe);
    // Windows-1252: a Z 1 space e-acute euro space; then, the window being no field, each
    // letter with "?" for the accent it has no character for (no Backspace nobody pressed),
    // and "?" after the arrow.
    EXPECT_EQ(typed, "615A3120E98020"
                     "653F"
                     "453F"
                     "713F"
                     "3F");
}

// The Backspace that joins an accent to its letter takes back only the letter the field took:
// after a full field the accent comes alone, as the field refuses it, and no character
// already there is replaced.
TEST_F(RealDisplay, AnAccentAfterAFullFieldReplacesNothing)
{
    ASSERT_TRUE(keysHold("eacute U0301"));
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "field", "4"}, realEnv());
    std::string window = windowNamed("Champ");
    ASSERT_FALSE(window.empty());
    x("xdotool windowfocus --sync " + window);
    // a, b, e-acute typed apart and c fill the field; the next e and its accent find it full.
    x("xdotool type --delay 30 'abe\u0301ce\u0301'");
    EXPECT_EQ(printedAtEscape(probe), "6162E963");
}

// The platform draws the caption itself; dragging it moves the window through the desktop
// and dragging the corner sizes it, and the window layer follows.
TEST_F(RealDisplay, OwnCaptionMovesAndOwnFrameSizesTheWindow)
{
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "keys"}, realEnv());
    std::string window = windowNamed("Touches");
    ASSERT_FALSE(window.empty());
    Geometry g = geometry(window);
    ASSERT_EQ(g.width, 320);
    ASSERT_EQ(g.height, 200);
    x("xdotool mousemove " + std::to_string(g.x + 100) + " " + std::to_string(g.y + 8) + " mousedown 1");
    x("xdotool mousemove " + std::to_string(g.x + 150) + " " + std::to_string(g.y + 48));
    x("xdotool mousemove " + std::to_string(g.x + 200) + " " + std::to_string(g.y + 108) + " mouseup 1");
    ASSERT_TRUE(within(10s, [&] {
        Geometry now = geometry(window);
        return now.x == g.x + 100 && now.y == g.y + 100;
    })) << "the window did not follow its caption";
    g = geometry(window);
    int right = g.x + g.width - 2, bottom = g.y + g.height - 2;
    x("xdotool mousemove " + std::to_string(right) + " " + std::to_string(bottom) + " mousedown 1");
    x("xdotool mousemove " + std::to_string(right + 30) + " " + std::to_string(bottom + 20));
    x("xdotool mousemove " + std::to_string(right + 60) + " " + std::to_string(bottom + 40) + " mouseup 1");
    ASSERT_TRUE(within(10s, [&] {
        Geometry now = geometry(window);
        return now.width == g.width + 60 && now.height == g.height + 40;
    })) << "the window did not follow its frame";
    x("xdotool windowfocus --sync " + window + " key Escape");
    ASSERT_EQ(probe.waitExit(30s), 0);
    std::istringstream printed(probe.output());
    std::string typed;
    std::getline(printed, typed); // nothing was typed
    int left = 0, top = 0, r = 0, b = 0;
    printed >> left >> top >> r >> b;
    EXPECT_EQ(left, g.x);
    EXPECT_EQ(top, g.y);
    EXPECT_EQ(r - left, g.width + 60);
    EXPECT_EQ(b - top, g.height + 40);
}

// A double click on the caption of a window busy elsewhere (held with SIGSTOP, so that both
// clicks are read late, their buttons up again) still maximises it: the first press begins
// no move of the desktop's that would take the second press for its end.
TEST_F(RealDisplay, TheOwnCaptionDoubleClickedWhileBusyMaximisesTheWindow)
{
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "keys"}, realEnv());
    const std::string window = windowNamed("Touches");
    ASSERT_FALSE(window.empty());
    const Geometry was = geometry(window);
    const std::string caption = std::to_string(was.x + 100) + " " + std::to_string(was.y + 8);
    ASSERT_EQ(kill(probe.pid(), SIGSTOP), 0);
    x("xdotool mousemove " + caption + " click --repeat 2 1");
    ASSERT_EQ(kill(probe.pid(), SIGCONT), 0);
    EXPECT_TRUE(within(10s, [&] { return geometry(window).width > was.width; }))
        << "the double click was lost: the window stayed " << geometry(window).width << " wide";
    x("xdotool windowfocus --sync " + window + " key Escape");
    EXPECT_EQ(probe.waitExit(30s), 0);
}

// A top-level window's size box, dragged, sizes it from its bottom-right corner, never below
// the least size it answers.
TEST_F(RealDisplay, TheSizeBoxSizesItsTopLevelWindowDownToItsLeastSize)
{
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "grip"}, realEnv());
    std::string window = windowNamed("Taille");
    ASSERT_FALSE(window.empty());
    const Geometry g = geometry(window);
    ASSERT_EQ(g.width, 320);
    ASSERT_EQ(g.height, 200);
    struct Case
    {
        const char* what;
        int byX, byY;      // the pointer's way from the box's middle
        int width, height; // the window's size after
    } cases[] = {
        {"larger", 60, 40, 380, 240},
        {"past the least size", -300, -300, 200, 150},
    };
    for (const Case& c : cases) {
        const Geometry now = geometry(window);
        const int boxX = now.x + now.width - 8, boxY = now.y + now.height - 8;
        x("xdotool mousemove " + std::to_string(boxX) + " " + std::to_string(boxY) + " mousedown 1");
        x("xdotool mousemove " + std::to_string(boxX + c.byX / 2) + " " + std::to_string(boxY + c.byY / 2));
        x("xdotool mousemove " + std::to_string(boxX + c.byX) + " " + std::to_string(boxY + c.byY) +
          " mouseup 1");
        EXPECT_TRUE(within(10s,
                           [&] {
                               const Geometry after = geometry(window);
                               return after.width == c.width && after.height == c.height;
                           }))
            << c.what << ": the window is " << geometry(window).width << "x" << geometry(window).height;
        const Geometry after = geometry(window);
        EXPECT_EQ(after.x, g.x) << c.what;
        EXPECT_EQ(after.y, g.y) << c.what;
    }
    x("xdotool windowfocus --sync " + window + " key Escape");
    EXPECT_EQ(probe.waitExit(30s), 0);
}

// The program's move of the mouse pointer (to a place shown on a map) moves the person's
// pointer on the screen.
TEST_F(RealDisplay, TheProgramMovesThePointerOnTheScreen)
{
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "pointer", "321", "234"}, realEnv());
    std::string window = windowNamed("Pointeur");
    ASSERT_FALSE(window.empty());
    x("xdotool mousemove 700 600");
    auto pointerAt = [&](int px, int py) {
        return within(10s, [&] {
            return x("xdotool getmouselocation --shell")
                       .find("X=" + std::to_string(px) + "\nY=" + std::to_string(py) + "\n") !=
                   std::string::npos;
        });
    };
    ASSERT_TRUE(pointerAt(700, 600));
    x("xdotool windowfocus --sync " + window + " key Return");
    EXPECT_TRUE(pointerAt(321, 234)) << x("xdotool getmouselocation");
    x("xdotool windowfocus --sync " + window + " key Escape");
    EXPECT_EQ(probe.waitExit(30s), 0);
}

// The caret is drawn over the window and blinks: two moments differ by exactly its cells.
TEST_F(RealDisplay, CaretBlinksOverTheWindow)
{
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "keys"}, realEnv());
    std::string window = windowNamed("Touches");
    ASSERT_FALSE(window.empty());
    Geometry g = geometry(window);
    Image first(screenshot(fHome.dir().file("first.png")));
    ASSERT_EQ(cairo_surface_status(first.s), CAIRO_STATUS_SUCCESS);
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    long differing = 0;
    EXPECT_TRUE(within(10s, [&] {
        Image now(screenshot(fHome.dir().file("now.png")));
        if (cairo_surface_status(now.s) != CAIRO_STATUS_SUCCESS)
            return false;
        cairo_surface_flush(now.s);
        differing = 0;
        for (int y = 0; y < 768; ++y) {
            auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(first.s) +
                                                        y * cairo_image_surface_get_stride(first.s));
            auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(now.s) +
                                                        y * cairo_image_surface_get_stride(now.s));
            for (int x = 0; x < 1024; ++x)
                if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF)) {
                    ++differing;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        }
        return differing > 0;
    })) << "the caret never blinked";
    // A 2x16 caret at (10,10) of the client area, which lies inside the window.
    EXPECT_EQ(differing, 2 * 16);
    EXPECT_EQ(maxX - minX + 1, 2);
    EXPECT_EQ(maxY - minY + 1, 16);
    EXPECT_GE(minX, g.x + 10);
    EXPECT_GE(minY, g.y + 10);
    EXPECT_LT(maxX, g.x + g.width);
    EXPECT_LT(maxY, g.y + g.height);
    x("xdotool windowfocus --sync " + window + " key Escape");
    EXPECT_EQ(probe.waitExit(30s), 0);
}

// Text copied in the program reaches the desktop's other programs as UTF-8, and text they
// copy reaches the program as Windows-1252 with its line ends.
TEST_F(RealDisplay, ClipboardTextIsSharedWithOtherPrograms)
{
    // "Déjà vu €" in Windows-1252.
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "clip", "44E96AE0207675208020"}, realEnv());
    std::string window = windowNamed("Presse-papiers");
    ASSERT_FALSE(window.empty());
    std::string pasted;
    EXPECT_TRUE(within(10s, [&] {
        pasted = x("xclip -o -selection clipboard");
        return pasted.rfind("<failed", 0) != 0;
    }));
    EXPECT_EQ(pasted, "D\u00e9j\u00e0 vu \u20ac ");
    std::string copied = fHome.dir().write("copied.txt", "Ligne \xC3\xA0 copier\nsuite");
    x("xclip -i -selection clipboard -loops 5 " + copied + " >/dev/null");
    ASSERT_TRUE(within(10s, [&] { return x("xclip -o -selection clipboard").rfind("Ligne", 0) == 0; }));
    x("xdotool windowfocus --sync " + window + " key Escape");
    ASSERT_EQ(probe.waitExit(30s), 0);
    std::string printed = probe.output();
    printed.erase(printed.find_last_not_of('\n') + 1);
    // "Ligne à copier" CR LF "suite".
    EXPECT_EQ(printed, "4C69676E6520E020636F706965720D0A7375697465");
}

// Whatever another program copied last is what the program pastes, even when it holds no
// text the program reads: an empty text or a picture leaves no text, never the program's own
// older copy; characters Windows-1252 has not come as "?", the others as they are.
TEST_F(RealDisplay, AnotherProgramsCopyReplacesTheProgramsText)
{
    const std::string png = fHome.dir().file("in.png");
    vqtest::commandOutput("convert -size 4x1 xc:'#CC8800' " + png);
    struct Case
    {
        std::string what, target, file, printed;
    } cases[] = {
        {"an empty text", "UTF8_STRING", fHome.dir().write("empty.txt", ""), ""},
        {"a picture alone", "image/png", png, ""},
        // "Ωmega 日本 €".
        {"text beyond Windows-1252", "UTF8_STRING",
         fHome.dir().write("greek.txt", "\u03A9mega \u65E5\u672C \u20AC"), "3F6D656761203F3F2080"},
    };
    for (const Case& c : cases) {
        // "Ancien" in Windows-1252, the program's own copy.
        Child probe({VQ_BUILD_DIR "/tests/display_probe", "clip", "416E6369656E"}, realEnv());
        std::string window = windowNamed("Presse-papiers");
        ASSERT_FALSE(window.empty()) << c.what;
        ASSERT_TRUE(within(10s, [&] { return x("xclip -o -selection clipboard") == "Ancien"; })) << c.what;
        ASSERT_TRUE(anotherProgramCopies(c.target, c.file)) << c.what;
        x("xdotool windowfocus --sync " + window + " key Escape");
        ASSERT_EQ(probe.waitExit(30s), 0) << c.what;
        EXPECT_EQ(probe.output(), c.printed + "\n") << c.what;
    }
}

// Another program that takes the clipboard and then never answers: a paste waits a moment
// for it (GTK's own wait was half a minute, the program frozen) and brings nothing, neither
// the program's older copy nor a freeze for good; one that answers late but within that
// moment is pasted.
TEST_F(RealDisplay, APasteFromAnOwnerThatNeverAnswersEndsWithNothing)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> slowness; // the owner's delay and text; none, it never answers
        std::string printed;
    } cases[] = {
        {"never answers", {}, ""},
        // "Tardé" in Windows-1252.
        {"answers after 300 ms", {"300", "Tard\u00e9"}, "54617264E9"},
    };
    for (const Case& c : cases) {
        // "Ancien" in Windows-1252, the program's own copy.
        Child probe({VQ_BUILD_DIR "/tests/display_probe", "clip", "416E6369656E"}, realEnv());
        std::string window = windowNamed("Presse-papiers");
        ASSERT_FALSE(window.empty()) << c.what;
        ASSERT_TRUE(within(10s, [&] { return x("xclip -o -selection clipboard") == "Ancien"; })) << c.what;
        const std::string told = fHome.dir().file("owner.txt");
        ::unlink(told.c_str());
        std::vector<std::string> ownerArgs{VQ_HUNG_CLIPBOARD_OWNER, told};
        ownerArgs.insert(ownerArgs.end(), c.slowness.begin(), c.slowness.end());
        Child owner(ownerArgs, realEnv());
        ASSERT_TRUE(within(10s, [&] {
            struct stat written
            {
            };
            return stat(told.c_str(), &written) == 0 && written.st_size > 0;
        })) << c.what;
        const auto asked = std::chrono::steady_clock::now();
        x("xdotool windowfocus --sync " + window + " key Escape");
        ASSERT_EQ(probe.waitExit(120s), 0) << "the paste never came back: " << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 8s) << c.what;
        EXPECT_EQ(probe.output(), c.printed + "\n") << c.what;
    }
}

// The program's pictures and registered formats reach the desktop's other programs, which
// read the picture as BMP and PNG and its RTF under the desktop's RTF types, without the
// block's NUL; what they copy in those types comes back as CF_DIB and as the registered
// format.
TEST_F(RealDisplay, ClipboardCarriesPicturesAndRegisteredFormats)
{
    const std::string note = "application/x-vastoria-Vastoria%20Note";
    {
        Child probe({VQ_BUILD_DIR "/tests/display_probe", "formats"}, realEnv());
        std::string window = windowNamed("Formats");
        ASSERT_FALSE(window.empty());
        std::string targets;
        EXPECT_TRUE(within(10s, [&] {
            targets = x("xclip -o -selection clipboard -t TARGETS");
            return targets.find(note) != std::string::npos;
        })) << targets;
        EXPECT_NE(targets.find("image/bmp"), std::string::npos) << targets;
        EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
        EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
        EXPECT_EQ(x("xclip -o -selection clipboard -t " + note + " | od -An -tx1 | tr -d ' \\n'"),
                  "01026e6f746520e900");
        for (const char* rtf : {"text/rtf", "text/richtext"}) {
            EXPECT_NE(targets.find(rtf), std::string::npos) << targets;
            const std::string file = fHome.dir().file("out.rtf");
            x(std::string("xclip -o -selection clipboard -t ") + rtf + " > " + file);
            // {\rtf1\ansi {\b caf\'e9}\par}, and no NUL after it.
            EXPECT_EQ(vqtest::commandOutput("od -An -tx1 " + file + " | tr -d ' \\n'"),
                      "7b5c727466315c616e7369207b5c62206361665c2765397d5c7061727d")
                << rtf;
            EXPECT_EQ(vqtest::commandOutput("file -b " + file).rfind("Rich Text Format data", 0), 0u) << rtf;
        }
        // Blue and white over red and green, top row first, as ImageMagick reads each type.
        for (const char* type : {"bmp", "png"}) {
            std::string file = fHome.dir().file(std::string("out.") + type);
            x(std::string("xclip -o -selection clipboard -t image/") + type + " > " + file);
            EXPECT_EQ(
                vqtest::commandOutput("convert " + file + " -depth 8 rgb:- | od -An -tx1 | tr -d ' \\n'"),
                "0000ffffffffff000000ff00")
                << type;
        }
        x("xdotool windowfocus --sync " + window + " key Escape");
        ASSERT_EQ(probe.waitExit(30s), 0);
        EXPECT_EQ(probe.output(), "01026E6F746520E900\n2x2 0000FF\n");
    }

    vqtest::commandOutput("convert -size 3x2 xc:'#336699' BMP3:" + fHome.dir().file("in.bmp"));
    vqtest::commandOutput("convert -size 4x1 xc:'#CC8800' " + fHome.dir().file("in.png"));
    struct Case
    {
        std::string target, file, printed;
    };
    const Case cases[] = {
        {"image/bmp", fHome.dir().file("in.bmp"), "-\n3x2 336699\n"},
        {"image/png", fHome.dir().file("in.png"), "-\n4x1 CC8800\n"},
        {note, fHome.dir().write("in.note", "abc\xE9"), "616263E9\n-\n"},
    };
    for (const Case& c : cases) {
        Child probe({VQ_BUILD_DIR "/tests/display_probe", "formats"}, realEnv());
        std::string window = windowNamed("Formats");
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(within(10s, [&] {
            return x("xclip -o -selection clipboard -t TARGETS").find("UTF8_STRING") != std::string::npos;
        }));
        ASSERT_TRUE(anotherProgramCopies(c.target, c.file)) << c.target;
        x("xdotool windowfocus --sync " + window + " key Escape");
        ASSERT_EQ(probe.waitExit(30s), 0) << c.target;
        EXPECT_EQ(probe.output(), c.printed) << c.target;
    }
}

// The print dialog is GTK's, in front of the PDF printer: pages 2 to 3, two copies and a
// turned sheet chosen in it reach the program, and the device it gives prints the page
// into the printer's file.
TEST_F(RealDisplay, PrintDialogChoicesReachThePdfPrinter)
{
    auto env = realEnv();
    const std::string pdf = fHome.dir().file("printed.pdf");
    env["VQ_PRINTER_PDF"] = pdf;
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "print"}, env);
    std::string dialog = windowNamed("Imprimer");
    ASSERT_FALSE(dialog.empty());
    // Where GTK's dialog, in the reader's French, has its controls (it opens at its natural
    // size): the "Pages :" choice and its entry, the copies' "+", the "Mise en page" tab, the
    // orientation and the "Imprimer" button.
    auto clickAt = [&](int x0, int y0) { clickIn(dialog, x0, y0); };
    ASSERT_TRUE(within(10s, [&] { return geometry(dialog).width >= 600; }));
    clickAt(36, 427);
    clickAt(190, 427);
    x("xdotool type --delay 20 2-3");
    clickAt(632, 371);
    clickAt(139, 18);
    clickAt(518, 249);
    x("xdotool key --delay 200 Down Return");
    clickAt(706, 487);
    ASSERT_EQ(probe.waitExit(30s), 0);
    EXPECT_EQ(probe.output(), "2 2 3 paysage\n");
    EXPECT_NE(vqtest::commandOutput("pdftotext '" + pdf + "' -").find("Page imprim\u00e9e"),
              std::string::npos);
    EXPECT_NE(vqtest::commandOutput("pdfinfo '" + pdf + "'").find("841.89 x 595.276"), std::string::npos);
}

// Print to a file over a read-only PDF: GTK's own question answered "Remplacer", the
// program still refuses the file, as its save chooser does, and the dialog stays open on it.
TEST_F(RealDisplay, PrintToAReadOnlyFileIsRefused)
{
    auto env = realEnv();
    const std::string pdf = fHome.dir().file("lecture.pdf");
    std::ofstream(pdf) << "GARDE";
    ASSERT_EQ(chmod(pdf.c_str(), 0444), 0);
    env["VQ_PRINTER_PDF"] = pdf;
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "print"}, env);
    const std::string dialog = windowNamed("Imprimer");
    ASSERT_FALSE(dialog.empty());
    ASSERT_TRUE(within(10s, [&] { return geometry(dialog).width >= 600; }));
    // The boxes shown over the dialog: GTK's question, then the program's own.
    const auto boxOver = [&](const std::string& not_) {
        std::string shown;
        within(10s, [&] {
            for (const std::string& id : visibleWindows("display_probe"))
                if (id != dialog && id != not_ && geometry(id).width < 600)
                    shown = id;
            return !shown.empty();
        });
        return shown;
    };
    clickIn(dialog, 706, 487);
    const std::string question = boxOver("");
    ASSERT_FALSE(question.empty()) << "GTK asked nothing about the existing file";
    x("xdotool windowfocus --sync " + question + " key Return");
    ASSERT_TRUE(within(10s, [&] { return windowsNamed("Imprimer").size() == 2; }))
        << "no refusal over the dialog; shown: " << shownNames("display_probe");
    std::string refusal;
    for (const std::string& id : windowsNamed("Imprimer"))
        if (id != dialog)
            refusal = id;
    x("xdotool windowfocus --sync " + refusal + " key Return");
    ASSERT_TRUE(within(10s, [&] { return windowsNamed("Imprimer").size() == 1; }));
    EXPECT_EQ(probe.waitExit(1s), -1) << "the dialog closed on a read-only file";
    x("xdotool windowfocus --sync " + dialog + " key Escape");
    EXPECT_EQ(probe.waitExit(30s), 1);
    EXPECT_EQ(probe.output(), "cancelled\n");
    std::ifstream in(pdf);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "GARDE");
}

// The printing layer's job under GTK's print dialog: an article's print command opens the
// dialog, two copies are chosen there, and the article's pages reach the PDF printer's file
// in order, each with its numbered footer, once for each copy.
TEST_F(RealDisplay, AnArticlePrintedThroughTheDialogReachesTheFile)
{
    const int kLines = 200;
    const std::string pdf = fHome.dir().file("article.pdf");
    std::map<std::string, std::string> env = realEnv();
    for (const auto& [name, value] : std::map<std::string, std::string>{
             {"VQ_PRINTER_PDF", pdf}, {"VQ_PRINTER_DPI", "150"}, {"VQ_PRINTER_PAPER", "A4"}})
        env[name] = value;
    Child probe({VQ_BUILD_DIR "/tests/print_probe", std::to_string(kLines)}, env);
    const std::string printDialog = windowNamed("Imprimer");
    ASSERT_FALSE(printDialog.empty());
    // The copies' "+" once, then the "Imprimer" button (the dialog, in the reader's French,
    // at its natural size; the page range is not offered to this job).
    ASSERT_TRUE(within(10s, [&] { return geometry(printDialog).width >= 600; }));
    clickIn(printDialog, 632, 371);
    clickIn(printDialog, 706, 487);
    ASSERT_EQ(probe.waitExit(60s), 0) << probe.output();
    EXPECT_EQ(probe.output(), "printed\n");

    // Read page by page: each copy holds every line once, in order, under numbered footers.
    const std::string info = vqtest::commandOutput("pdfinfo '" + pdf + "'");
    const size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos);
    const int pages = std::stoi(info.substr(at + 6));
    ASSERT_GE(pages, 4);
    ASSERT_EQ(pages % 2, 0) << "two copies";
    const int perCopy = pages / 2;
    int next = 1001;
    for (int p = 1; p <= pages; ++p) {
        if (p == perCopy + 1) {
            EXPECT_EQ(next, 1001 + kLines) << "the first copy holds every line";
            next = 1001;
        }
        const std::string text = vqtest::commandOutput("pdftotext -f " + std::to_string(p) + " -l " +
                                                       std::to_string(p) + " '" + pdf + "' -");
        std::istringstream words(text);
        std::string footer;
        for (std::string w, previous; words >> w; previous = w) {
            if (w.rfind("Ligne", 0) == 0) {
                EXPECT_EQ(w, "Ligne" + std::to_string(next)) << "page " << p;
                ++next;
            }
            if (previous == "Page")
                footer = w;
        }
        EXPECT_EQ(footer, std::to_string((p - 1) % perCopy + 1)) << "page " << p;
    }
    EXPECT_EQ(next, 1001 + kLines) << "the second copy holds every line";
}

// A person's desktop names no file for the printer: the printer is there all the same, GTK's
// dialog proposes its own file in the home folder, and the pages go to that file.
TEST_F(RealDisplay, WithNoPrinterFileSetTheFileTheDialogNamesTakesThePages)
{
    std::map<std::string, std::string> env = realEnv();
    env["VQ_PRINTER_PDF"] = "";
    Child probe({VQ_BUILD_DIR "/tests/print_probe", "3"}, env);
    const std::string printDialog = windowNamed("Imprimer");
    ASSERT_FALSE(printDialog.empty()) << "no print dialog; the probe: " << probe.output();
    ASSERT_TRUE(within(10s, [&] { return geometry(printDialog).width >= 600; }));
    clickIn(printDialog, 706, 487);
    ASSERT_EQ(probe.waitExit(60s), 0) << probe.output();
    EXPECT_EQ(probe.output(), "printed\n");
    std::istringstream found(vqtest::commandOutput("find '" + fHome.home() + "' -maxdepth 1 -name '*.pdf'"));
    std::vector<std::string> pdfs;
    for (std::string line; std::getline(found, line);)
        pdfs.push_back(line);
    ASSERT_EQ(pdfs.size(), 1u) << "one PDF in the home folder";
    const std::string text = vqtest::commandOutput("pdftotext '" + pdfs[0] + "' -");
    for (const char* line : {"Ligne1001", "Ligne1002", "Ligne1003"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The smallest screen the reader takes.
class SmallRealDisplay : public RealDisplay
{
protected:
    void SetUp() override
    {
        fScreen = "800x600x24";
        RealDisplay::SetUp();
    }
};

// On a screen scaled twice (GDK_SCALE=2) the reader works in the desktop's logical pixels
// and each of its pixels is shown as a sharp 2x2 block.
class ScaledRealDisplay : public RealDisplay
{
protected:
    void SetUp() override
    {
        fScreen = "2048x1536x24";
        RealDisplay::SetUp();
    }
};

TEST_F(ScaledRealDisplay, EachPixelBecomesABlockOfFour)
{
    auto env = realEnv();
    env["GDK_SCALE"] = "2";
    Child reader({VQ_BUILD_DIR "/vastoria"}, env);
    std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    x("xdotool mousemove 800 800");
    x("xdotool windowfocus --sync " + frame);
    Image headless(headlessSnapshot(1024, 768, fHome.dir().file("headless.png")));
    ASSERT_EQ(cairo_surface_status(headless.s), CAIRO_STATUS_SUCCESS);
    long differing = -1;
    EXPECT_TRUE(within(
        10s,
        [&] {
            Image shot(screenshot(fHome.dir().file("x.png")));
            if (cairo_surface_status(shot.s) != CAIRO_STATUS_SUCCESS ||
                cairo_image_surface_get_width(shot.s) < 2048)
                return false;
            cairo_surface_flush(shot.s);
            cairo_surface_flush(headless.s);
            differing = 0;
            for (int y = 0; y < 1536; ++y) {
                auto* big = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shot.s) +
                                                              y * cairo_image_surface_get_stride(shot.s));
                auto* small =
                    reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(headless.s) +
                                                      (y / 2) * cairo_image_surface_get_stride(headless.s));
                for (int x = 0; x < 2048; ++x)
                    if ((big[x] & 0xFFFFFF) != (small[x / 2] & 0xFFFFFF) &&
                        !inAny(fEngineAreas, x / 2, y / 2))
                        ++differing;
            }
            return differing == 0;
        }))
        << differing << " pixels differ from the headless display's, doubled";
    x("xdotool key ctrl+q");
    confirmQuit(frame);
    EXPECT_EQ(reader.waitExit(30s), 0);
}

TEST_F(RealDisplay, TheSaveChooserShowsWholeOnTheScreen)
{
    saveChooserShowsWhole(1024, 768);
}

TEST_F(SmallRealDisplay, TheSaveChooserShowsWholeOnTheScreen)
{
    saveChooserShowsWhole(800, 600);
}

// On a Wayland desktop, which runs an X server beside it, the reader opens on that X
// server, where it can place its windows and read the pointer on the screen. Its
// compositor here is a socket that takes the connection and never answers: the reader,
// going to Wayland first, waited on it for ever and showed nothing.
TEST_F(RealDisplay, OnAWaylandDesktopTheReaderOpensOnTheXServerBesideIt)
{
    const std::string socketPath = fHome.dir().file("wayland-silent");
    int compositor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(compositor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(bind(compositor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(compositor, 4), 0);
    auto env = realEnv();
    env["WAYLAND_DISPLAY"] = socketPath;
    env["XDG_SESSION_TYPE"] = "wayland";
    // A Wayland session always has one; without it the Wayland library tries no socket.
    const std::string runtime = fHome.home() + "/xdg-run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    env["XDG_RUNTIME_DIR"] = runtime;
    Child reader({VQ_BUILD_DIR "/vastoria"}, env);
    EXPECT_FALSE(windowNamed(kReaderTitle).empty()) << "the reader showed nothing on the X server";
    kill(reader.pid(), SIGTERM);
    EXPECT_EQ(reader.waitExit(60s), 0);
    close(compositor);
}

// A person's desktop: the tests' window manager (support/test_wm.c) frames, places, focuses
// and stacks the windows and takes Alt+F4 for itself, as desktops do.
class ManagedRealDisplay : public RealDisplay
{
protected:
    void SetUp() override
    {
        RealDisplay::SetUp();
        if (IsSkipped() || fDisplay.empty())
            return;
        std::vector<std::string> manager{VQ_BUILD_DIR "/tests/vq_test_wm"};
        if (fFramesAll)
            manager.push_back("--decorate-all");
        if (fPanel) {
            manager.push_back("--panel");
            manager.push_back(std::to_string(fPanel));
        }
        fManager = std::make_unique<Child>(manager, std::map<std::string, std::string>{{"DISPLAY", fDisplay}},
                                           std::vector<std::string>{}, fHome.dir().file("manager.log"));
        ASSERT_TRUE(within(20s, [&] {
            return x("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
        })) << "the window manager did not start";
    }
    void TearDown() override
    {
        fManager.reset();
        RealDisplay::TearDown();
    }
    std::unique_ptr<Child> fManager;
    bool fFramesAll = false;
    int fPanel = 0;
};

// A desktop with a bar along the top of the screen, left out of the work area.
class PanelManagedRealDisplay : public ManagedRealDisplay
{
protected:
    void SetUp() override
    {
        fPanel = 30;
        ManagedRealDisplay::SetUp();
    }
};

// The maximised frame lay at the screen's top, over the desktop's bar, with the work area's
// height: the bottom of the screen stayed empty. It covers the work area, its border just
// outside it; restored, it stays below the bar.
TEST_F(PanelManagedRealDisplay, TheMaximisedFrameCoversTheWorkAreaBelowTheDesktopsBar)
{
    std::istringstream area(x("xprop -root _NET_WORKAREA"));
    area.ignore(1000, '=');
    int left = 0, top = 0, width = 0, height = 0;
    char comma = 0;
    area >> left >> comma >> top >> comma >> width >> comma >> height;
    ASSERT_EQ(top, 30) << "the manager left no bar out of the work area";
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    const std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    // The first start's frame is maximised.
    Geometry g;
    EXPECT_TRUE(within(30s,
                       [&] {
                           g = geometry(frame);
                           const int border = left - g.x;
                           return border >= 0 && border < 10 && g.y == top - border &&
                                  g.width == width + 2 * border && g.height == height + 2 * border;
                       }))
        << "the frame lies at " << g.x << "," << g.y << " " << g.width << "x" << g.height
        << ", the work area at " << left << "," << top << " " << width << "x" << height;
    // Restored by its caption's double click, it takes the place the system gave it: below
    // the bar, not from the screen's corner with its caption's top under the bar.
    EXPECT_TRUE(within(30s, [&] {
        x("xdotool mousemove 300 " + std::to_string(top + 8) + " click --repeat 2 --delay 80 1");
        return within(5s, [&] { return (g = geometry(frame)).width < width; });
    })) << "the caption's double click did not restore the frame";
    EXPECT_GE(g.y, top) << "the restored frame lies at " << g.x << "," << g.y;
    kill(reader.pid(), SIGTERM);
    EXPECT_EQ(reader.waitExit(60s), 0);
}

// The manager maximised the frame (its Alt+F10): the reader's own restore, a double click on
// its caption, went unheard, the manager keeping the window at the screen's size, until the
// manager's own restore. The frame takes its smaller place.
TEST_F(ManagedRealDisplay, TheOwnRestoreGivesBackAFrameTheManagerMaximised)
{
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    const std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    x("xdotool windowactivate --sync " + frame);
    x("xdotool key alt+F10");
    ASSERT_TRUE(within(10s, [&] {
        return x("xprop -id " + frame + " _NET_WM_STATE").find("MAXIMIZED") != std::string::npos;
    }));
    Geometry g;
    ASSERT_TRUE(within(10s,
                       [&] {
                           g = geometry(frame);
                           return g.x == 0 && g.y == 0 && g.width == 1024 && g.height == 768;
                       }))
        << "the manager did not maximise the frame: " << g.x << "," << g.y << " " << g.width << "x"
        << g.height;
    // The first start's frame is maximised: its caption's double click restores it.
    EXPECT_TRUE(within(30s, [&] {
        x("xdotool mousemove 300 8 click --repeat 2 --delay 80 1");
        return within(5s, [&] { return geometry(frame).width < 1000; });
    })) << "the frame stayed at the screen's size";
    kill(reader.pid(), SIGTERM);
    EXPECT_EQ(reader.waitExit(60s), 0);
}

// The manager maximised a frame the reader had not (its Alt+F10): the frame's caption still
// offered its maximise, whose click maximised it a second time rather than give its place
// back, and once the manager gave the frame its place back its caption offered the restore,
// which did nothing. The caption follows the manager as it follows the reader's own maximise.
TEST_F(ManagedRealDisplay, TheOwnCaptionFollowsTheManagersMaximiseAndRestore)
{
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    const std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    // The first start's frame is maximised: its caption's double click restores it.
    Geometry small;
    ASSERT_TRUE(within(30s, [&] {
        x("xdotool mousemove 300 8 click --repeat 2 --delay 80 1");
        return within(5s, [&] { return (small = geometry(frame)).width < 1000; });
    })) << "the frame stayed at the screen's size";
    auto managerMaximised = [&] {
        return x("xprop -id " + frame + " _NET_WM_STATE").find("MAXIMIZED") != std::string::npos;
    };
    auto lies = [&](const Geometry& want) {
        return within(10s, [&] {
            const Geometry g = geometry(frame);
            return g.x == want.x && g.y == want.y && g.width == want.width && g.height == want.height;
        });
    };
    const Geometry screen{0, 0, 1024, 768};
    // The middle button of the caption's three, at its right end.
    auto clickMiddleButton = [&](const Geometry& at) {
        x("xdotool mousemove " + std::to_string(at.x + at.width - 31) + " " + std::to_string(at.y + 13) +
          " click 1");
    };
    x("xdotool windowactivate --sync " + frame);
    x("xdotool key alt+F10");
    ASSERT_TRUE(within(10s, managerMaximised));
    ASSERT_TRUE(lies(screen)) << "the manager did not maximise the frame";
    clickMiddleButton(screen);
    EXPECT_TRUE(lies(small)) << "the caption's button did not restore the frame the manager maximised";
    x("xdotool windowactivate --sync " + frame);
    x("xdotool key alt+F10");
    ASSERT_TRUE(within(10s, managerMaximised));
    ASSERT_TRUE(lies(screen));
    x("xdotool key alt+F10");
    ASSERT_TRUE(within(10s, [&] { return !managerMaximised(); }));
    ASSERT_TRUE(lies(small)) << "the manager did not give the frame its place back";
    clickMiddleButton(small);
    EXPECT_TRUE(within(10s, [&] { return geometry(frame).width > 1000; }))
        << "the caption's button did not maximise the frame the manager gave back";
    kill(reader.pid(), SIGTERM);
    EXPECT_EQ(reader.waitExit(60s), 0);
}

// The frame's own minimise, clicked at once after the manager gave the frame back from its
// icon (a person's task bar), iconifies it again, as it does a frame that has settled. (A click
// on the very spot of the one that minimised it, within the double-click time, is the second
// click of a double click on the button, which does nothing, as the system has it.)
TEST_F(ManagedRealDisplay, TheOwnMinimiseRightAfterTheManagerGaveTheFrameBackIconifiesIt)
{
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    const std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    auto iconic = [&] { return x("xprop -id " + frame + " WM_STATE").find("Iconic") != std::string::npos; };
    // The first start's frame is maximised; its minimise is the first of the caption's three
    // buttons at its right end, 16 pixels wide.
    Geometry g;
    ASSERT_TRUE(within(30s, [&] { return (g = geometry(frame)).width >= 1024; }));
    auto minimise = [&](int round) {
        x("xdotool mousemove " + std::to_string(g.x + g.width - 49 + 4 * (round % 2)) + " " +
          std::to_string(g.y + 13) + " click 1");
    };
    // A reader still starting on a loaded machine may not hear the first click: clicked again.
    ASSERT_TRUE(within(60s, [&] {
        minimise(0);
        return within(5s, iconic);
    })) << "the minimise button did not iconify the frame";
    for (int round = 1; round <= 3; ++round) {
        x("xdotool windowactivate --sync " + frame);
        ASSERT_TRUE(within(10s, [&] { return !iconic(); }))
            << "round " << round << ": the manager kept the icon";
        minimise(round);
        ASSERT_TRUE(within(10s, iconic)) << "round " << round << ": the frame given back took no minimise";
    }
    kill(reader.pid(), SIGTERM);
    EXPECT_EQ(reader.waitExit(60s), 0);
}

// The frame minimised from its system menu by the keyboard (Alt+Space, then "u" of
// "Réduction"): the key that chose the item made the minimised frame the active window
// again, and bringing it forward took it out of its icon. The manager showed it again while
// the reader kept it minimised: a bare caption bar at the screen's corner over nothing, which
// the desktop's restore did not bring back. It stays an icon, and the desktop's restore (its
// task bar: _NET_ACTIVE_WINDOW) gives it back whole, its tool bar drawn.
TEST_F(ManagedRealDisplay, TheSystemMenusMinimiseLeavesTheFrameAnIconTheDesktopRestores)
{
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    const std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    auto iconic = [&] { return x("xprop -id " + frame + " WM_STATE").find("Iconic") != std::string::npos; };
    auto menuShown = [&] {
        for (const std::string& id : visibleWindows("vastoria"))
            if (x("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("POPUP_MENU") != std::string::npos)
                return true;
        return false;
    };
    // A reader still starting on a loaded machine may not hear the first keys: asked again.
    ASSERT_TRUE(within(60s, [&] {
        x("xdotool windowactivate --sync " + frame);
        x("xdotool key alt+space");
        return within(5s, menuShown);
    })) << "Alt+Space opened no system menu";
    x("xdotool key u");
    ASSERT_TRUE(within(10s, iconic)) << "the frame was not iconified";
    // Once the reader has read what came after the key, the frame is still an icon.
    EXPECT_EQ(x(VQ_BUILD_DIR "/tests/tour/screen_probe ping " + frame + " 30000 && echo answered"),
              "answered\n");
    EXPECT_TRUE(iconic()) << "the frame left its icon by itself";
    x("xdotool windowactivate --sync " + frame);
    long navy = 0;
    EXPECT_TRUE(within(30s,
                       [&] {
                           Image shot(screenshot(fHome.dir().file("restored.png")));
                           if (cairo_surface_status(shot.s) != CAIRO_STATUS_SUCCESS)
                               return false;
                           cairo_surface_flush(shot.s);
                           navy = 0;
                           for (int y = 40; y < 78; ++y) {
                               auto* row = reinterpret_cast<const uint32_t*>(
                                   cairo_image_surface_get_data(shot.s) +
                                   y * cairo_image_surface_get_stride(shot.s));
                               for (int x0 = 0; x0 < 1024; ++x0)
                                   navy += (row[x0] & 0xFFFFFF) == 0x132D4D;
                           }
                           return navy >= 20000;
                       }))
        << "the restored frame shows no tool bar (" << navy << " of its pixels)";
    kill(reader.pid(), SIGTERM);
    EXPECT_EQ(reader.waitExit(60s), 0);
}

// A window without a sizing border (the dictionary) has one size, which a desktop's maximise
// or a drag of its frame changed all the same: the window grew past anything it draws, white
// beyond its own size. The desktop is told its one size (WM_NORMAL_HINTS, as xprop reads them),
// and the manager's maximise leaves it so; the frame, which has a sizing border, is not held.
TEST_F(ManagedRealDisplay, AWindowWithoutASizingBorderTellsTheDesktopItsOneSize)
{
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    const std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    std::string dictionary;
    // The tools pop-up's "Dictionnaire"; a reader still starting may not take the first clicks.
    ASSERT_TRUE(within(60s,
                       [&] {
                           x("xdotool key Escape mousemove 268 58 click 1");
                           within(3s, [&] { return visibleWindows("vastoria").size() > 1; });
                           x("xdotool mousemove 308 124 click 1");
                           return within(5s,
                                         [&] { return !(dictionary = windowNamed("Dictionnaire")).empty(); });
                       }))
        << "the dictionary never opened; shown: " << shownNames("vastoria");
    const Geometry before = geometry(dictionary);
    const std::string hints = x("xprop -id " + dictionary + " WM_NORMAL_HINTS");
    const std::string size = std::to_string(before.width) + " by " + std::to_string(before.height);
    EXPECT_NE(hints.find("minimum size: " + size), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: " + size), std::string::npos) << hints;
    EXPECT_EQ(x("xprop -id " + frame + " WM_NORMAL_HINTS").find("maximum size"), std::string::npos)
        << "the frame, which the person sizes, is held at one size";
    x("xdotool windowactivate --sync " + dictionary + " key alt+F10");
    // Once the reader has read what the manager did, the window is as it was.
    EXPECT_EQ(x(VQ_BUILD_DIR "/tests/tour/screen_probe ping " + dictionary + " 30000 && echo answered"),
              "answered\n");
    const Geometry after = geometry(dictionary);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    kill(reader.pid(), SIGTERM);
    EXPECT_EQ(reader.waitExit(60s), 0);
}

// A modal window up (a dialog of the reader's, or a box GTK draws), another program clicked
// and then the reader's frame: the manager gave the keys to the frame, disabled behind the
// modal window, and no window of the reader's was active; Escape reached nothing. As on the
// system, the click on the disabled frame brings the modal window forward with the keys.
TEST_F(ManagedRealDisplay, AClickOnTheFrameBehindAModalWindowGivesItTheKeys)
{
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    const std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    auto otherThan = [&](const std::string& name, const std::string& but) {
        for (const std::string& id : windowsNamed(name))
            if (id != but)
                return id;
        return std::string();
    };
    auto openPreferences = [&] {
        // The tools pop-up's "Préférences".
        x("xdotool mousemove 268 58 click 1");
        within(3s, [&] { return visibleWindows("vastoria").size() > 1; });
        x("xdotool mousemove 268 224 click 1");
    };
    const struct
    {
        const char* name;
        std::function<void()> bringUp;
        std::function<std::string()> shown; // the modal window's id once it shows
        const char* click;                  // where the disabled window is clicked
        int escapes;                        // the Escapes that close every window brought up
    } cases[] = {{"the preferences", openPreferences, [&] { return otherThan("Préférences", ""); },
                  // The tool bar's empty band, clear of the modal window.
                  "620 58", 1},
                 {"the quit question", [&] { x("xdotool key ctrl+q"); },
                  [&] { return otherThan(kReaderTitle, frame); }, "620 58", 1},
                 // The proxy's window, owned by none of the preferences' windows, holds them
                 // disabled: a click on their picture, clear of it, gives it the keys.
                 {"the proxy's window over the preferences",
                  [&] {
                      openPreferences();
                      if (within(5s, [&] { return !otherThan("Préférences", "").empty(); }))
                          x("xdotool mousemove 836 560 click 1");
                  },
                  [&] { return otherThan("Configurer la connection Internet", ""); }, "200 500", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string modal;
        // A reader still starting on a loaded machine may not take the first input: asked again.
        ASSERT_TRUE(within(60s,
                           [&] {
                               x("xdotool windowactivate --sync " + frame);
                               c.bringUp();
                               return within(5s, [&] { return !(modal = c.shown()).empty(); });
                           }))
            << "it never showed; shown: " << shownNames("vastoria");
        Child other({"/usr/bin/xmessage", "-geometry", "300x80+600+400", "Un autre programme"}, realEnv());
        const std::string otherWindow = windowNamed("xmessage");
        ASSERT_FALSE(otherWindow.empty()) << "the other program never showed";
        const std::string active = "_NET_ACTIVE_WINDOW(WINDOW): window id # ";
        auto activeIs = [&](const std::string& id) {
            char hex[32];
            std::snprintf(hex, sizeof hex, "0x%lx", std::strtoul(id.c_str(), nullptr, 10));
            return x("xprop -root _NET_ACTIVE_WINDOW") == active + hex + "\n";
        };
        x("xdotool mousemove 880 410 click 1");
        ASSERT_TRUE(within(10s, [&] { return activeIs(otherWindow); }))
            << "the other program was not activated";
        x(std::string("xdotool mousemove ") + c.click + " click 1");
        std::string focus;
        EXPECT_TRUE(within(10s, [&] { return (focus = x("xdotool getwindowfocus")) == modal + "\n"; }))
            << "the keyboard went to " << focus << " (the frame is " << frame << ", the modal window "
            << modal << ")";
        for (int i = 0; i < c.escapes; ++i) {
            // Each Escape once the window before it has gone and the keys are back.
            if (i > 0)
                within(10s, [&] { return otherThan("Configurer la connection Internet", "").empty(); });
            x("xdotool key Escape");
        }
        ASSERT_TRUE(within(
            10s,
            [&] { return otherThan(kReaderTitle, frame).empty() && otherThan("Préférences", "").empty(); }))
            << "Escape did not close it; shown: " << shownNames("vastoria");
    }
    EXPECT_EQ(reader.waitExit(0ms), -1) << "the reader ended";
    kill(reader.pid(), SIGTERM);
    EXPECT_EQ(reader.waitExit(60s), 0);
}

// A manager that frames every window, the reader's too, though they ask for no frame.
class FramingManagedRealDisplay : public ManagedRealDisplay
{
protected:
    void SetUp() override
    {
        fFramesAll = true;
        ManagedRealDisplay::SetUp();
    }
};

// Under a title bar and borders of the manager's, the window still follows its own caption,
// and the program's idea of where it lies is where it shows: the program took the frame's
// corner for its window's, and every click landed the frame's title bar too low.
TEST_F(FramingManagedRealDisplay, TheOwnCaptionMovesTheWindowInTheManagersFrame)
{
    Child probe({VQ_BUILD_DIR "/tests/display_probe", "keys"}, realEnv());
    const std::string window = windowNamed("Touches");
    ASSERT_FALSE(window.empty());
    Geometry g;
    ASSERT_TRUE(within(10s, [&] { return (g = geometry(window)).width == 320; }));
    ASSERT_GT(g.y, 0) << "the manager's title bar lies above the window";
    x("xdotool mousemove " + std::to_string(g.x + 100) + " " + std::to_string(g.y + 8) + " mousedown 1");
    // The manager follows the moves that come once it holds the pointer, which the program
    // hands it after reading the press: the hand moves on while the window has not followed.
    int nudge = 0;
    EXPECT_TRUE(within(10s, [&] {
        nudge = 1 - nudge;
        x("xdotool mousemove " + std::to_string(g.x + 150 + nudge) + " " + std::to_string(g.y + 48));
        return geometry(window).x != g.x;
    })) << "the window did not follow its caption's first move";
    x("xdotool mousemove " + std::to_string(g.x + 200) + " " + std::to_string(g.y + 108) + " mouseup 1");
    Geometry now;
    ASSERT_TRUE(within(10s,
                       [&] {
                           now = geometry(window);
                           return now.x == g.x + 100 && now.y == g.y + 100;
                       }))
        << "the window did not follow its caption: it lies at " << now.x << "," << now.y << ", was at " << g.x
        << "," << g.y;
    x("xdotool windowfocus --sync " + window + " key Escape");
    ASSERT_EQ(probe.waitExit(30s), 0);
    std::istringstream printed(probe.output());
    std::string typed;
    std::getline(printed, typed);
    int left = 0, top = 0;
    printed >> left >> top;
    EXPECT_EQ(left, now.x);
    EXPECT_EQ(top, now.y);
}

// The manager's Alt+F4 takes the F4 and leaves the Alt to the reader. The quit question it
// asks, answered Annuler with Escape, left that Alt to be let go as a tap of its own, which
// opened the menu of "Fichier": its grab held the desktop's keyboard and pointer, and the
// manager's next Alt+F4 never came. It asks again instead.
TEST_F(ManagedRealDisplay, TheManagersCloseAnsweredAnnulerLeavesTheKeyboardToTheDesktop)
{
    Child reader({VQ_BUILD_DIR "/vastoria"}, realEnv());
    const std::string frame = windowNamed(kReaderTitle);
    ASSERT_FALSE(frame.empty());
    for (int round = 1; round <= 2; ++round) {
        x("xdotool windowactivate --sync " + frame);
        // A reader still starting on a loaded machine may not hear the first close: asked again.
        ASSERT_TRUE(within(60s,
                           [&] {
                               x("xdotool key alt+F4");
                               return within(5s, [&] { return windowsNamed(kReaderTitle).size() == 2; });
                           }))
            << "round " << round << ": no quit question; shown: " << shownNames("vastoria");
        x("xdotool key Escape");
        ASSERT_TRUE(within(30s, [&] { return windowsNamed(kReaderTitle).size() == 1; }))
            << "round " << round << ": the question stayed";
    }
    x("xdotool key alt+F4");
    confirmQuit(frame);
    EXPECT_EQ(reader.waitExit(30s), 0);
}

} // namespace
