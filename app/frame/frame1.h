// The main frame window (template "Frame1Fixed"): what the application object asks of it
// while it starts it and hands it keys.
#pragma once

#include <cstdint>

#include "framework/fwindow.h"

class Frame1 : public AWindow
{
    VQ_DECLARE_CLASS(Frame1)
public:
    // The command of the current document pane's search in the text; no change while the
    // frame shows no document pane.
    ACommand* findInText(const char* text);
    // The lengths of the navigation history and of the full history, 5 at least.
    void setHistoryLimit(int32_t limit);
    void setFullHistoryLimit(int32_t limit);

    int32_t fHistoryLimit = 50;
    int32_t fFullHistoryLimit = 50;
};
