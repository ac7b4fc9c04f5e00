// The state trace: one log line a state, written only while the switch is on, with the
// names of the screen modes, search modes and rooms.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "base/errors/trace.h"
#include "base/files/bstream.h"
#include "support/isolated_home.h"

namespace {

// Formats a pointer as the trace is expected to print it: uppercase hex padded with zeros to at
// least eight digits, so null gives 00000000 and a longer address keeps all its digits.
std::string address(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.08lX", reinterpret_cast<unsigned long>(p));
    return text;
}

class StateTrace : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The order matters: the log path is built from the isolated home, and the stream must
        // exist before it is installed as the error stream. The level that traceSetLevel hands
        // back is kept for TearDown to restore.
        app = new TheApp();
        path = vqtest::windowsPath(home.home() + "/vq.log");
        log = new AFileTraceStream(AFileSpec(APath(path.c_str()), 1, nullptr, 0));
        setErrorStream(log);
        level = traceSetLevel(1);
    }
    void TearDown() override
    {
        traceSetLevel(level);
        // The stream is detached before it is deleted, so nothing logged while the application is
        // being destroyed can reach a dead stream.
        setErrorStream(nullptr);
        delete log;
        AObject* doomed = app;
        app = nullptr;
        deleteObject(doomed);
    }
    // Flushes and closes the log, then reads it.
    std::string written()
    {
        // The file is read through a second handle, so lines still buffered in the stream must
        // reach it first. A file that cannot be opened reads as empty text.
        log->flush();
        std::FILE* f = std::fopen((home.home() + "/vq.log").c_str(), "rb");
        std::string text;
        if (f) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    std::string path;
    AFileTraceStream* log = nullptr;
    int32_t level = 0;
};

TEST_F(StateTrace, LinesAppearOnlyWithTheSwitchOn)
{
    // Both states live on the stack. older serves only as a link target, so its address is what
    // PrevState and fFullState must show.
    AppState older(0, 2, nullptr, nullptr, nullptr, nullptr, -1);
    AppState state(1, 2, nullptr, nullptr, nullptr, nullptr, 42);
    state.fSalle = 4;
    state.setTitle("Le phare");
    state.setUserText(1173, "p3");
    state.fNew = 1;
    state.fPrevState = &older;
    state.fFullState = &older;

    // Switched off: nothing, whatever the log level.
    app->traceState(&state, "PUSH:");
    app->fTraceStates = 1;
    // A null state still gets a line, holding just the zero address and the label.
    app->traceState(nullptr, "DELETE:");
    // The states reach the trace through the application's services.
    appServices().traceState(&state, "PUSH:");
    // Only two lines are expected, DELETE first: the PUSH made before the switch was set must
    // leave no trace. Room 4 prints as kRechModeClassif because the screen mode is 1.
    const std::string expected =
        "STATE : 00000000 : DELETE:\t\n"
        "STATE : " +
        address(&state) + " : PUSH:\t\tIsFullState :0\t\t\tfFullState :" + address(&older) +
        "\t\tTemporaire :0\t\tTitle :Le phare\t\tScreenMode :kScreenModeRech\t\tSalle :kRechModeClassif\t"
        "\tDocno :42\t\tFSVal :p3\t\tNew :1\t\tHisto :0\t\tPrevState :" +
        address(&older) + "\t\tNextState :00000000\t\n";
    EXPECT_EQ(written(), expected);
    // The links to older are cut before either destructor runs, so tearing down state cannot touch
    // another stack object through them.
    state.fPrevState = nullptr;
    state.fFullState = nullptr;
}

TEST_F(StateTrace, NamesOfScreenModesSearchModesAndRooms)
{
    // Modes without a name, here 2, 7 and -1, give an empty text rather than an error.
    const struct
    {
        int16_t mode;
        const char* name;
    } modes[] = {{0, "kScreenModeAccueil"},
                 {1, "kScreenModeRech"},
                 {2, ""},
                 {3, "kScreenModeSalleAccueil"},
                 {4, "kScreenModeSalle"},
                 {5, "kScreenModeMedia"},
                 {6, "kScreenModeEphemeride"},
                 {7, ""},
                 {-1, ""}};
    for (const auto& m : modes)
        EXPECT_STREQ(TheApp::screenModeName(m.mode).text(), m.name) << m.mode;
    // A room's name depends on the screen mode too: room 4 is kRechModeClassif in mode 1,
    // kSalleDossier in modes 3 and 4, and empty in mode 0.
    const struct
    {
        int16_t salle, mode;
        const char* name;
    } salles[] = {{4, 1, "kRechModeClassif"},
                  {4, 3, "kSalleDossier"},
                  {4, 4, "kSalleDossier"},
                  {4, 0, ""},
                  {1, 1, "kRechModeSI"},
                  {6, 1, "kRechModePxr"},
                  {7, 1, ""},
                  {12, 4, "kSalleThemes"},
                  {13, 3, ""},
                  {0, 3, ""},
                  {-1, 1, ""},
                  {5, 5, ""}};
    for (const auto& s : salles)
        EXPECT_STREQ(TheApp::salleName(s.salle, s.mode).text(), s.name) << s.salle << " in " << s.mode;
}

} // namespace
