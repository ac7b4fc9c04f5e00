// The installed program on the sample installation, headless: it starts through its entry,
// opens its data with no error box, shows the main frame, saves the screen once idle and ends; the online
// layer's service that the entry installs made and wrote the reader's account file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "spawned_program_support.h"
#include "support/isolated_home.h"

namespace fs = std::filesystem;

namespace {

// The program started headless on the sample with the arguments, ending once idle with its
// screen saved; the 3D atlas's link listens on a port the system picks, since another reader
// of the test run may hold the usual one.
std::string headlessCommand(const std::string& shot, const std::string& arguments)
{
    return "env -u DISPLAY -u WAYLAND_DISPLAY VQ_DISPLAY=headless VQ_SNAPSHOT_ON_IDLE='" + shot +
           "' VQ_ATLAS_PORTS=0:0 '" VQ_BUILD_DIR "/vastoria' " + arguments + " > /dev/null 2>&1";
}

TEST(InstalledProgram, StartsOnTheSampleWithTheUpperLayersHooks)
{
    vqtest::IsolatedHome home;
    const std::string shot = home.home() + "/screen.png";
    const std::string errors = home.home() + "/errors.txt";
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY VQ_DISPLAY=headless VQ_SNAPSHOT_ON_IDLE='" + shot +
        "' '" VQ_BUILD_DIR "/vastoria' > /dev/null 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(shot));
    // The style file, the relevance filter and the dictionary library were all found: the
    // headless display tells every message box on the error output.
    std::ifstream told(errors);
    const std::string text((std::istreambuf_iterator<char>(told)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("message box"), std::string::npos) << text;
    // The account, loaded through the online service after the post-attach step and
    // written back when the program ends.
    EXPECT_TRUE(fs::exists(home.home() + "/data/VastoriaV13/vqnet.v13"));
    // The browser's runtime started on the recording engine with its profile made.
    EXPECT_TRUE(fs::is_directory(home.home() + "/data/Vastoria V13/JQMozilla/Profiles/default"));
    // The application's own online log, opened by the data opening.
    EXPECT_TRUE(fs::exists(home.privateFolder() + "/vqnet.log"));
}

// A start on the sample at the most detailed trace level leaves a log without any error:
// every picture the home screen names is there, the start's own lines come first, and
// every object made is gone again at the end.
TEST(InstalledProgram, AStartOnTheSampleLogsNoError)
{
    vqtest::IsolatedHome home;
    const std::string shot = home.home() + "/screen.png";
    const std::string command = headlessCommand(shot, "-d5");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(shot));
    std::ifstream in(home.privateFolder() + "/vq.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log.rfind("#Starting...\nCmdLine:\n-d5\n", 0), 0u) << log.substr(0, 400);
    for (const char* fault : {"Exception", "not found", "Error"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
    const size_t done = log.find("#Done...\n");
    ASSERT_NE(done, std::string::npos) << log;
    EXPECT_NE(log.find("#AObject Count\t=\t0\n", done), std::string::npos) << log.substr(done);
    EXPECT_NE(log.find("#\tbalance    :0\n", done), std::string::npos) << log.substr(done);
}

// A start and a quit that change nothing leave every file of the reader's as it was: no
// store, settings file or registry file is written again (same inode, same date), where each
// was replaced at every quit. The logs and the private folder's files are the run's own.
TEST(InstalledProgram, AStartAndQuitThatChangeNothingRewriteNoFile)
{
    vqtest::IsolatedHome home;
    const std::string shot = home.home() + "/screen.png";
    const std::string command = headlessCommand(shot, "");
    struct Stamp
    {
        ino_t inode;
        long long seconds, nanoseconds;
        bool operator==(const Stamp&) const = default;
    };
    const auto stamps = [&] {
        std::map<std::string, Stamp> out;
        for (const char* top : {"/data", "/config"})
            for (const auto& entry : fs::recursive_directory_iterator(home.home() + top)) {
                struct stat st = {};
                // The profile's lock names the process that holds it: each start writes it.
                if (entry.is_regular_file() && entry.path().filename() != "vastoria.lock" &&
                    stat(entry.path().c_str(), &st) == 0)
                    out[entry.path().string()] = {st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
            }
        return out;
    };
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::map<std::string, Stamp> first = stamps();
    // The stores of a first start: the notes, the folders, the settings.
    for (const char* store : {"vqnote.v13", "vqdos.v13", "vqprf.v13"})
        EXPECT_EQ(first.count(home.home() + "/data/VastoriaV13/" + store), 1u) << store;
    status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::map<std::string, Stamp> second = stamps();
    for (const auto& [path, stamp] : first) {
        const auto again = second.find(path);
        ASSERT_NE(again, second.end()) << path;
        EXPECT_TRUE(again->second == stamp) << path << " was written again";
    }
}

// The loader's own trace names every library it maps: a start without a screen maps none of
// the real display's or the player's modules, and none of GTK, WebKit or GStreamer. (The
// network's are mapped: the sample names its online service, and a reader working online,
// as by default, has the start test the connection to it.)
TEST(InstalledProgram, AHeadlessStartMapsNoDisplayNorPlayerLibrary)
{
    vqtest::IsolatedHome home;
    const std::string shot = home.home() + "/screen.png";
    const std::string trace = home.home() + "/loader";
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY VQ_DISPLAY=headless VQ_SNAPSHOT_ON_IDLE='" + shot +
        "' LD_DEBUG=files LD_DEBUG_OUTPUT='" + trace + "' '" VQ_BUILD_DIR "/vastoria' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(shot));
    std::string text;
    for (const auto& entry : fs::directory_iterator(home.home()))
        if (entry.path().filename().string().rfind("loader.", 0) == 0) {
            std::ifstream in(entry.path());
            text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    // The trace is there: it names the drawing library the program does map.
    ASSERT_NE(text.find("file=libcairo.so"), std::string::npos) << text.substr(0, 2000);
    for (const char* library :
         {"vqdisplay.so", "vqplayer.so", "libgtk-3.so", "libwebkit2gtk", "libgstreamer"})
        EXPECT_EQ(text.find(library), std::string::npos) << library;
}

// The assistance page tells where the log is: with no state folder of the user's own, the
// folder it names below the personal folder holds the log of a start.
TEST(InstalledProgram, TheAssistancePageNamesTheFolderOfTheLog)
{
    std::ifstream page(VQ_BUILD_DIR "/assist/assistance.htm");
    const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    const size_t log = text.find("<code>vq.log</code>");
    ASSERT_NE(log, std::string::npos) << text;
    const size_t open = text.find("<code>~/", log);
    ASSERT_NE(open, std::string::npos) << text;
    const size_t close = text.find("</code>", open);
    const std::string folder = text.substr(open + 6, close - open - 6);

    vqtest::IsolatedHome home;
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_STATE_HOME VQ_DISPLAY=headless "
        "VQ_SNAPSHOT_ON_IDLE='" +
        home.home() + "/screen.png' VQ_ATLAS_PORTS=0:0 '" VQ_BUILD_DIR "/vastoria' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_regular_file(home.home() + "/" + folder.substr(2) + "/vq.log")) << folder;
}

// The arguments as a desktop file, a shell or another program hands them over, each word
// as it stands: the program starts and ends as without them, and only a line that begins
// with "-d" sets the trace level, read like atol (a number past 32 bits reads as the largest
// level). The log names the line the words make from level 1 on, and opens with it from
// level 5 on, in the log's Windows-1252: a character it cannot hold, or a byte that is no
// UTF-8, is a question mark there.
TEST(InstalledProgram, ItsArgumentsAsOtherProgramsPassThem)
{
    struct Case
    {
        const char* from;
        std::vector<std::string> arguments;
        int32_t level;
        bool set;                // whether the line sets the level
        const char* logged = {}; // the line as the log holds it, when not the words' own
    };
    const std::string longWord(60000, 'x');
    const Case cases[] = {
        {"a desktop file's Exec=vastoria", {}, 1, false},
        {"a shell, with a level", {"-d3"}, 3, true},
        {"a shell, the most detailed level", {"-d5"}, 5, true},
        {"a shell, a level and a file name with a space", {"-d4", "Mes notes.not"}, 4, true},
        {"a file manager, a file first", {"/home/x/Mes dossiers.dos", "-d5"}, 1, false},
        {"a level of no number", {"-d"}, 0, true},
        {"a level past 32 bits", {"-d99999999999"}, INT32_MAX, true},
        {"a negative level", {"-d-2"}, -2, true},
        {"an upper-case D", {"-D4"}, 1, false},
        {"an empty word and words outside Latin-1",
         {"", "\xE6\x97\xA5\xE6\x9C\xAC", "caf\xC3\xA9"},
         1,
         false,
         " ?? caf\xE9"},
        {"the characters Windows-1252 adds to Latin-1",
         {"\xC5\x93uvre", "5\xE2\x82\xAC"},
         1,
         false,
         "\x9Cuvre 5\x80"},
        {"a Latin-1 file name, no UTF-8", {"caf\xE9.not"}, 1, false, "caf?.not"},
        {"a level after a word outside it", {"-d5", "\xCE\xB1"}, 5, true, "-d5 ?"},
        {"a word of 60000 characters", {"-d2" + longWord}, 2, true},
        {"a word with a line break", {"a\nb"}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        vqtest::IsolatedHome home;
        const std::string shot = home.home() + "/screen.png";
        const pid_t pid = maintest::spawnProgram(
            c.arguments, {"DISPLAY=", "WAYLAND_DISPLAY="},
            {"VQ_DISPLAY=headless", "VQ_SNAPSHOT_ON_IDLE=" + shot, "VQ_ATLAS_PORTS=0:0"});
        ASSERT_NE(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(fs::exists(shot));
        std::ifstream in(home.privateFolder() + "/vq.log");
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The words joined by single spaces, as the program's entry joins them.
        std::string line;
        for (size_t i = 0; i < c.arguments.size(); ++i)
            line += (i ? " " : "") + c.arguments[i];
        if (c.logged)
            line = c.logged;
        const std::string opening = "#Starting...\nCmdLine:\n" + line + "\n";
        EXPECT_EQ(log.rfind(opening, 0) == 0, c.level >= 5 && !line.empty()) << log.substr(0, 200);
        const std::string started = "callAppMain with cmdLine=<" + line + "> and param=1\n";
        EXPECT_EQ(log.find(started) != std::string::npos, c.level >= 1) << log.substr(0, 200);
        const std::string set = "setLogLevel to " + std::to_string(c.level) + "\n";
        EXPECT_EQ(log.find(set) != std::string::npos, c.set && c.level >= 1) << log.substr(0, 200);
        EXPECT_EQ(log.find("setLogLevel to "), c.set && c.level >= 1 ? log.find(set) : std::string::npos);
    }
}
} // namespace
