// The home screen's online complement as the application reaches it through the frame's
// panes: the pane that loads the complement's home page, and the home top dock told when
// a new copy of the page is saved. The panes implement them.
#pragma once

#include <cstdint>

class AComplementPane
{
public:
    virtual ~AComplementPane() = default;
    // Non-zero asks for the online page, zero lets the preferences choose its local copy.
    virtual void loadHomePage(int16_t connect) = 0;
    // The connection test that runs in the background found the service: a home page chosen
    // while it ran, as with no connection, is chosen again.
    virtual void connectionFound() = 0;
};

class AComplementStateListener
{
public:
    virtual ~AComplementStateListener() = default;
    virtual void updateComplementState() = 0;
};
