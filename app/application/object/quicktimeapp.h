// The framework application extended with the movie player: it starts the player in the
// start-up check, enters the movie toolbox when it attaches and leaves both when it detaches.
// Without the player the program still starts and movies simply fail to open.
#pragma once

#include <cstdint>

#include "framework/application/fappli.h"

class AQuickTimeApp : public AApp
{
    VQ_DECLARE_CLASS(AQuickTimeApp)
public:
    AQuickTimeApp();
    AQuickTimeApp(const char* name, int32_t width, int32_t height, uint16_t flags, int16_t extra);

    // The start-up check: the framework's, then the movie player; false ends the program.
    int16_t canStart() override;
    void attachToParent() override;
    void detachFromParent() override;

    // Set by the application flags: the program cannot run without the movie player.
    static constexpr uint16_t kNeedsPlayer = 0x2;

    // How the process ends when the movie toolbox cannot be entered; tests replace it.
    using ExitProc = void (*)(int code);
    static ExitProc sExitProcess;

    int16_t fQuickTimePresent = 0;
};
