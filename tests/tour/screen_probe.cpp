// The tour's eyes: takes the X display's screen into a PPM file and counts pixels of a region
// of such files. The tour polls the screen several times a second while it waits for the
// reader; one small process per poll keeps its waiting cheap beside the reader it watches.
//
//   screen_probe grab OUT.ppm [L T R B]         the root window, or only that region of it
//                                               (the region's place on the screen kept in
//                                               the file), written whole then renamed
//   screen_probe diff A.ppm B.ppm L T R B       pixels of the region that differ
//   screen_probe settle NOW.ppm TENTHS          the whole screen taken every 0.3 s until two
//     [L T R B]                                 in a row differ by fewer than 64 pixels
//                                               (outside the region if one is given), for at
//                                               most TENTHS tenths of a second, the last into
//                                               NOW; the pixels that moved last, and status 0
//                                               once still, 1 if it never stilled: one
//                                               process and no file while the tour waits
//   screen_probe colour FILE L T R B RRGGBB     pixels of the region that have the colour;
//     [L T R B RRGGBB]...                       with more regions, each one's count on the
//                                               same line: one read of the file for a look
//                                               that weighs several regions
//   screen_probe dark FILE L T R B              pixels of the region darker than 40 % grey
//   screen_probe rule FILE L T R B              the longest row of such pixels side by side:
//                                               a rule (an underline) across the region
//   screen_probe ping WINDOW MS                 the window's program answers the window
//                                               manager's ping within MS milliseconds
//                                               (status 0), or not (status 1)
//   screen_probe keys KEYSYM[:KEYSYM]...        each key (its plain and its shifted keysym)
//                                               put on a keycode of the keyboard that had
//                                               none, unless a key holds it already; some
//                                               keycodes are left free (status 1 when too
//                                               few were)
//
// A region is [L, R) x [T, B) in screen pixels, cut to the screen. A count goes to the
// standard output; a file that cannot be read or written, or a region the file of a grabbed
// region does not hold, ends the program with status 2 and says why.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// A picture's pixels as 8-bit RGB: the mapped file's own bytes where it holds them so, or a
// copy made from 16-bit samples. Only the rows a count reads are ever brought in. A grabbed
// region is a part of a screen: its place and the screen's size come from the file's comment.
struct Picture
{
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    std::string path;
    const uint8_t* pixels = nullptr;
    std::vector<uint8_t> copy;
    void* mapped = MAP_FAILED;
    size_t mappedSize = 0;
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture()
    {
        if (mapped != MAP_FAILED)
            munmap(mapped, mappedSize);
    }
    const uint8_t* at(int x, int y) const
    {
        return pixels + (static_cast<size_t>(y - top) * width + (x - left)) * 3;
    }
};

[[noreturn]] void quit(const std::string& why)
{
    std::fprintf(stderr, "screen_probe: %s\n", why.c_str());
    std::exit(2);
}

// The comment a grab of a region writes after the magic number.
constexpr char kRegionComment[] = "# screen %d %d at %d %d";

// A number of a PPM header at *pos, after blanks and comments (a region's read into *p); -1
// when there is none.
int headerNumber(const uint8_t* bytes, size_t size, size_t* pos, Picture* p)
{
    while (*pos < size && (bytes[*pos] == '#' || bytes[*pos] == ' ' || bytes[*pos] == '\t' ||
                           bytes[*pos] == '\n' || bytes[*pos] == '\r')) {
        if (bytes[*pos] == '#') {
            const size_t start = *pos;
            while (*pos < size && bytes[*pos] != '\n')
                ++*pos;
            const std::string comment(reinterpret_cast<const char*>(bytes) + start, *pos - start);
            int w = 0, h = 0, l = 0, t = 0;
            if (std::sscanf(comment.c_str(), kRegionComment, &w, &h, &l, &t) == 4) {
                p->screenWidth = w;
                p->screenHeight = h;
                p->left = l;
                p->top = t;
            }
        } else {
            ++*pos;
        }
    }
    int n = 0;
    int digits = 0;
    while (*pos < size && bytes[*pos] >= '0' && bytes[*pos] <= '9' && digits < 9) {
        n = n * 10 + (bytes[*pos] - '0');
        ++digits;
        ++*pos;
    }
    return digits ? n : -1;
}

void readPpm(const std::string& path, Picture* p)
{
    p->path = path;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        quit("cannot read " + path);
    struct stat info;
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
        p->mappedSize = static_cast<size_t>(info.st_size);
        p->mapped = mmap(nullptr, p->mappedSize, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    close(fd);
    if (p->mapped == MAP_FAILED)
        quit("cannot read " + path);
    const auto* bytes = static_cast<const uint8_t*>(p->mapped);
    const size_t size = p->mappedSize;
    size_t pos = 2;
    bool ok = size > 2 && bytes[0] == 'P' && bytes[1] == '6';
    int maxval = 0;
    if (ok) {
        p->width = headerNumber(bytes, size, &pos, p);
        p->height = headerNumber(bytes, size, &pos, p);
        maxval = headerNumber(bytes, size, &pos, p);
        ++pos; // the one blank after the largest value
        ok = p->width > 0 && p->height > 0 && p->width <= 16384 && p->height <= 16384 &&
             (maxval == 255 || maxval == 65535);
        if (p->screenWidth == 0) {
            p->screenWidth = p->width;
            p->screenHeight = p->height;
        }
        ok = ok && p->left >= 0 && p->top >= 0 && p->left + p->width <= p->screenWidth &&
             p->top + p->height <= p->screenHeight;
    }
    const size_t samples = ok ? static_cast<size_t>(p->width) * p->height * 3 : 0;
    if (ok && maxval == 255) {
        ok = size >= pos + samples;
        p->pixels = bytes + pos;
    } else if (ok) {
        // ImageMagick writes its screenshots with 16-bit samples, most significant byte first.
        ok = size >= pos + samples * 2;
        if (ok) {
            p->copy.resize(samples);
            for (size_t i = 0; i < samples; ++i)
                p->copy[i] =
                    static_cast<uint8_t>(((bytes[pos + i * 2] << 8 | bytes[pos + i * 2 + 1]) + 128) / 257);
            p->pixels = p->copy.data();
        }
    }
    if (!ok)
        quit(path + " is not a whole PPM picture");
}

// A screen, or a region of one, as 8-bit RGB rows.
struct Shot
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<uint8_t> rgb;
};

// The screen's pixels (those of the region given, cut to the screen), in one image: of one
// moment. A region read alone costs the X server and the probe only its own pixels: most
// looks weigh a small part of the screen.
bool takeShot(Display* display, char** region, Shot* shot)
{
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    int left = 0, top = 0, right = attributes.width, bottom = attributes.height;
    if (region) {
        left = std::clamp(std::atoi(region[0]), 0, attributes.width);
        top = std::clamp(std::atoi(region[1]), 0, attributes.height);
        right = std::clamp(std::atoi(region[2]), left, attributes.width);
        bottom = std::clamp(std::atoi(region[3]), top, attributes.height);
        // X has no empty image: a region off the screen is kept as one pixel of it.
        if (right == left || bottom == top) {
            left = std::min(left, attributes.width - 1);
            top = std::min(top, attributes.height - 1);
            right = left + 1;
            bottom = top + 1;
        }
    }
    shot->left = left;
    shot->top = top;
    shot->width = right - left;
    shot->height = bottom - top;
    shot->screenWidth = attributes.width;
    shot->screenHeight = attributes.height;
    const int width = shot->width;
    shot->rgb.resize(static_cast<size_t>(width) * shot->height * 3);
    XImage* image = XGetImage(display, root, left, top, width, shot->height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    // Xvfb's 24-bit screens are 32 bits a pixel in the server's byte order; any other layout
    // goes through the pixel-by-pixel path.
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                        image->byte_order == LSBFirst;
    for (int y = 0; y < shot->height; ++y) {
        const auto* in =
            reinterpret_cast<const uint8_t*>(image->data) + static_cast<size_t>(y) * image->bytes_per_line;
        uint8_t* out = shot->rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x, out += 3) {
            if (direct) {
                out[0] = in[x * 4 + 2];
                out[1] = in[x * 4 + 1];
                out[2] = in[x * 4];
            } else {
                const unsigned long pixel = XGetPixel(image, x, y);
                out[0] = static_cast<uint8_t>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
                out[1] =
                    static_cast<uint8_t>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
                out[2] = static_cast<uint8_t>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            }
        }
    }
    XDestroyImage(image);
    return true;
}

// The shot into the file, which replaces PATH once whole; a region's place on the screen in
// its comment.
void writeShot(const std::string& path, const Shot& shot, bool region)
{
    const std::string part = path + ".part";
    FILE* f = std::fopen(part.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok && region)
        ok = std::fprintf(f, "P6\n") > 0 &&
             std::fprintf(f, kRegionComment, shot.screenWidth, shot.screenHeight, shot.left, shot.top) > 0 &&
             std::fprintf(f, "\n") > 0;
    else if (ok)
        ok = std::fprintf(f, "P6\n") > 0;
    if (ok)
        ok = std::fprintf(f, "%d %d\n255\n", shot.width, shot.height) > 0 &&
             std::fwrite(shot.rgb.data(), 1, shot.rgb.size(), f) == shot.rgb.size();
    if (f)
        ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        quit("cannot write " + path);
    }
}

Display* openDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        quit("cannot open the display");
    return display;
}

void grabScreen(const std::string& path, char** region)
{
    Display* display = openDisplay();
    Shot shot;
    const bool ok = takeShot(display, region, &shot);
    XCloseDisplay(display);
    if (!ok)
        quit("cannot read the screen");
    writeShot(path, shot, region != nullptr);
}

struct Area
{
    int left, top, right, bottom;
};

// The region cut to the screen; one a grabbed region does not hold whole is an error, not
// a count of what it holds.
Area clippedArea(char** args, int screenWidth, int screenHeight)
{
    Area r{std::atoi(args[0]), std::atoi(args[1]), std::atoi(args[2]), std::atoi(args[3])};
    r.left = r.left < 0 ? 0 : r.left;
    r.top = r.top < 0 ? 0 : r.top;
    r.right = r.right > screenWidth ? screenWidth : r.right;
    r.bottom = r.bottom > screenHeight ? screenHeight : r.bottom;
    return r;
}

Area areaOf(char** args, const Picture& p)
{
    const Area r = clippedArea(args, p.screenWidth, p.screenHeight);
    if (r.left < r.right && r.top < r.bottom &&
        (r.left < p.left || r.top < p.top || r.right > p.left + p.width || r.bottom > p.top + p.height))
        quit(p.path + " holds " + std::to_string(p.width) + "x" + std::to_string(p.height) + " at " +
             std::to_string(p.left) + "," + std::to_string(p.top) + ", not the region " + args[0] + "," +
             args[1] + "-" + args[2] + "," + args[3]);
    return r;
}

template <typename Test> long countIn(const Picture&, const Area& r, Test test)
{
    long n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += test(x, y) ? 1 : 0;
    return n;
}

// Pixels that differ between two shots of the whole screen, outside the region. A still
// screen's rows are mostly the same: each is weighed whole first.
long moved(const Shot& was, const Shot& now, const Area& inside)
{
    if (was.width != now.width || was.height != now.height)
        quit("the screen changed its size");
    long n = 0;
    const size_t rowBytes = static_cast<size_t>(now.width) * 3;
    for (int y = 0; y < now.height; ++y) {
        const uint8_t* a = was.rgb.data() + y * rowBytes;
        const uint8_t* b = now.rgb.data() + y * rowBytes;
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        for (int x = 0; x < now.width; ++x)
            if (!(x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom))
                n += std::memcmp(a + x * 3, b + x * 3, 3) != 0 ? 1 : 0;
    }
    return n;
}

// Fewer pixels than this moving is a still screen: a text caret blinks.
constexpr long kStill = 64;

long monotonicMs()
{
    struct timespec t
    {
    };
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// The ping a window manager sends to learn whether a window's program still reads its
// events: the program sends the message back to the root window. A program busy or stuck
// on its one thread answers late or never.
int pingWindow(const char* id, long ms)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        quit("the X display cannot be opened");
    const Window window = std::strtoul(id, nullptr, 0);
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    // The time stamp tells this ping's answer from an older one's.
    static const long stamp = static_cast<long>(getpid()) & 0x7FFFFFFF;
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    if (!XSendEvent(display, window, False, NoEventMask, &event))
        quit("the ping cannot be sent");
    XFlush(display);
    const long start = monotonicMs();
    for (;;) {
        while (XPending(display)) {
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == stamp) {
                XCloseDisplay(display);
                return 0;
            }
        }
        const long spent = monotonicMs() - start;
        if (spent >= ms)
            break;
        struct pollfd wait = {ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, static_cast<int>(std::min(ms - spent, 200L)));
    }
    XCloseDisplay(display);
    return 1;
}

// The keys given put on keycodes that held nothing. xdotool types a letter no key holds by
// lending it such a keycode for the time of its press, then taking it back: a program slow
// to read its input reads the key once it is taken back, and the letter is lost. A few are
// left free for what xdotool lends still.
int bindKeys(int count, char** keys)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        quit("cannot open the display");
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(display, &low, &high);
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &per);
    // From the top: the lowest keycodes may name no key of the server's keyboard, which
    // then keeps nothing put on them.
    std::vector<int> empty;
    for (int code = high; map && code >= low; --code)
        if (std::all_of(map + (code - low) * per, map + (code - low + 1) * per,
                        [](KeySym sym) { return sym == NoSymbol; }))
            empty.push_back(code);
    if (map)
        XFree(map);
    constexpr size_t kLeftFree = 2;
    int status = 0;
    for (int k = 0; k < count; ++k) {
        const std::string key = keys[k];
        const size_t colon = key.find(':');
        KeySym syms[2] = {XStringToKeysym(key.substr(0, colon).c_str()),
                          colon == std::string::npos ? NoSymbol
                                                     : XStringToKeysym(key.substr(colon + 1).c_str())};
        if (syms[0] == NoSymbol || (colon != std::string::npos && syms[1] == NoSymbol))
            quit("no keysym " + key);
        if (XKeysymToKeycode(display, syms[0]) != 0)
            continue;
        if (empty.size() <= kLeftFree) {
            status = 1;
            break;
        }
        XChangeKeyboardMapping(display, empty.front(), syms[1] == NoSymbol ? 1 : 2, syms, 1);
        empty.erase(empty.begin());
        // Each change is known to the server before the next key is looked for.
        XSync(display, False);
    }
    XCloseDisplay(display);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // A screen's image (3 MB) from the heap, kept there once freed: each further look of a
    // settle reuses its pages instead of the kernel filling fresh ones.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "grab" && (argc == 3 || argc == 7)) {
        grabScreen(argv[2], argc == 7 ? argv + 3 : nullptr);
        return 0;
    }
    if (verb == "settle" && (argc == 4 || argc == 8)) {
        const long bound = std::strtol(argv[3], nullptr, 10) * 100;
        Display* display = openDisplay();
        Shot was;
        Shot now;
        if (!takeShot(display, nullptr, &was))
            quit("cannot read the screen");
        const Area inside =
            argc == 8 ? clippedArea(argv + 4, was.screenWidth, was.screenHeight) : Area{0, 0, 0, 0};
        const long start = monotonicMs();
        long n = 0;
        do {
            const struct timespec pause = {0, 300 * 1000 * 1000};
            nanosleep(&pause, nullptr);
            if (!takeShot(display, nullptr, &now))
                quit("cannot read the screen");
            n = moved(was, now, inside);
            std::swap(was, now);
        } while (n >= kStill && monotonicMs() - start < bound);
        XCloseDisplay(display);
        writeShot(argv[2], was, false);
        std::printf("%ld\n", n);
        return n < kStill ? 0 : 1;
    }
    if (verb == "diff" && argc == 8) {
        Picture a;
        Picture b;
        readPpm(argv[2], &a);
        readPpm(argv[3], &b);
        if (a.screenWidth != b.screenWidth || a.screenHeight != b.screenHeight)
            quit("the two pictures are not of one size");
        const Area r = areaOf(argv + 4, a);
        areaOf(argv + 4, b);
        std::printf("%ld\n",
                    countIn(a, r, [&](int x, int y) { return std::memcmp(a.at(x, y), b.at(x, y), 3) != 0; }));
        return 0;
    }
    if (verb == "colour" && argc >= 8 && (argc - 3) % 5 == 0) {
        for (int at = 3; at < argc; at += 5)
            if (std::strlen(argv[at + 4]) != 6)
                quit("a colour is RRGGBB");
        Picture p;
        readPpm(argv[2], &p);
        for (int at = 3; at < argc; at += 5) {
            const Area r = areaOf(argv + at, p);
            const unsigned long colour = std::strtoul(argv[at + 4], nullptr, 16);
            const uint8_t want[3] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                     static_cast<uint8_t>(colour)};
            std::printf("%s%ld", at == 3 ? "" : " ",
                        countIn(p, r, [&](int x, int y) { return std::memcmp(p.at(x, y), want, 3) == 0; }));
        }
        std::printf("\n");
        return 0;
    }
    // Rec. 709 luma of the stored values, as ImageMagick's grey does; 40 % of 255 is 102.
    auto darkAt = [](const Picture& p, int x, int y) {
        const uint8_t* c = p.at(x, y);
        return 0.212656 * c[0] + 0.715158 * c[1] + 0.072186 * c[2] <= 102.0;
    };
    if (verb == "dark" && argc == 7) {
        Picture p;
        readPpm(argv[2], &p);
        const Area r = areaOf(argv + 3, p);
        std::printf("%ld\n", countIn(p, r, [&](int x, int y) { return darkAt(p, x, y); }));
        return 0;
    }
    if (verb == "rule" && argc == 7) {
        Picture p;
        readPpm(argv[2], &p);
        const Area r = areaOf(argv + 3, p);
        long longest = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left, run = 0; x < r.right; ++x) {
                run = darkAt(p, x, y) ? run + 1 : 0;
                longest = run > longest ? run : longest;
            }
        std::printf("%ld\n", longest);
        return 0;
    }
    if (verb == "ping" && argc == 4)
        return pingWindow(argv[2], std::strtol(argv[3], nullptr, 10));
    if (verb == "keys" && argc >= 3)
        return bindKeys(argc - 2, argv + 2);
    quit("usage: screen_probe grab OUT [L T R B] | diff A B L T R B | settle NOW TENTHS [L T R B] | "
         "colour FILE L T R B RRGGBB... | "
         "dark FILE L T R B | rule FILE L T R B | ping WINDOW MS | keys KEYSYM[:KEYSYM]...");
}
