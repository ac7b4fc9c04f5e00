// The prompt that asks the reader for a disc: a small modeless window that watches the
// drives and completes the request by itself once the disc is in one.
#pragma once

#include <cstdint>

#include "framework/windows/fwindow.h"

class ADiscRequestWindow : public AWindow
{
    VQ_DECLARE_CLASS(ADiscRequestWindow)
public:
    static constexpr int16_t kMainLine = 8301;
    static constexpr int16_t kSecondLine = 8302;
    static constexpr int16_t kImage = 8303;
    static constexpr int16_t kCancelButton = 2;
    static constexpr uint32_t kPollPeriod = 500;

    ~ADiscRequestWindow() override;
    void* self() override { return this; }

    // Records the request, (re)starts the polling timer and writes the texts.
    void setUp(int16_t disc, int16_t mode);
    int32_t doTimer(int16_t id, uint32_t now) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;

    int16_t fDisc = -1;
    int16_t fMode = 0;
    int16_t fTimer = 0;

private:
    void stopTimer();
    // Done or abandoned has been told: the window only closes from here on.
    ACommand* finish();
};
