// Framework windows on the headless display for the tests of the native window layer:
// an AWindow whose native window is one object of the window handler kind and the plain
// native kind, child components that record what reaches them, and a message filter
// that shows which messages the handler tables left alone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/drawing/fdisplay.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxwins.h"
#include "fw_app_support.h"

namespace fwtest {

class TNativeWindow;

// A window component whose native window is a TNativeWindow, made when it is attached.
class TWin : public AWindow
{
public:
    TWin(AComponent* parent, const ARect& frame, DWORD nativeStyle, AWindowClassRecord* record);
    ANativeWindow* createNativeWindow() override;

    ARect fNativeFrame;
    DWORD fNativeStyle;
    AWindowClassRecord* fRecord;
    TNativeWindow* fNative = nullptr;
};

// The concrete window: handler part and native part in one object.
class TNativeWindow : public AWindowHandler, public APlainNativeWindow
{
public:
    // A record given here replaces the plain window class.
    TNativeWindow(AWindow* window, const char* title, DWORD style, const ARect& frame, bool topLevel,
                  AWindowClassRecord* record = nullptr);

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    AWindowClassRecord* classRecord() override
    {
        return fRecord ? fRecord : APlainNativeWindow::classRecord();
    }
    HWND hwnd() const { return APlainNativeWindow::getHandle(); }

    AWindowClassRecord* fRecord;

    // Messages seen by dispatch, with whether the handle was already bound then.
    std::vector<UINT> fSeen;
    std::vector<bool> fBoundWhenSeen;
    // Runs first for every message; a true answer ends the dispatch as handled with 0.
    std::function<bool(ANativeMessage*)> fHook;
};

// A display child that logs mouse and wheel events and key events, and paints a colour.
class TProbe : public ADisplayComponent
{
public:
    TProbe(AComponent* parent, const ARect& frame, COLORREF color);

    bool draw(const ARect& rect) override;
    bool canBeTarget() override { return true; }
    ACommand* doMouseDown(ALocatedPoint& e) override { return log("down", e); }
    ACommand* doMouseUp(ALocatedPoint& e) override { return log("up", e); }
    ACommand* doMouseMove(ALocatedPoint& e) override { return log("move", e); }
    ACommand* doRightMouseDown(ALocatedPoint& e) override { return log("rdown", e); }
    ACommand* doMouseClicks(ALocatedPoint& e, int16_t count) override
    {
        return log("clicks" + std::to_string(count), e);
    }
    ACommand* doMouseWheel(ALocatedPoint& e, AWheelEvent& wheel) override;
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    ACommand* handleEvent2(AKeyEvent& event) override;

    ACommand* log(const std::string& what, const ALocatedPoint& e);

    COLORREF fColor;
    bool fAnswers = true;
    std::vector<std::string> fLog;
    std::vector<AWheelEvent> fWheels;
    std::vector<AKeyEvent> fKeys;
};

// Sees the messages that reach the filter step; takes them when told to.
class TFilter : public AComponent
{
public:
    explicit TFilter(int32_t answer) : fAnswer(answer) {}
    int32_t filterNativeMessage(ANativeMessage* message) override
    {
        fSeen.push_back(message->message);
        return fAnswer;
    }
    int32_t fAnswer;
    std::vector<UINT> fSeen;
    bool saw(UINT message) const;
};

class NativeTest : public AppTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A shown top-level window with a client area at that rectangle of the screen.
    TWin* makeWindow(const ARect& frame = ARect(100, 100, 400, 300), DWORD style = WS_POPUP,
                     AWindowClassRecord* record = nullptr);
    // A plain window of a class that belongs to no framework component.
    HWND makeForeignWindow(HWND parent, int x, int y);
    void destroy(TWin* window);

    std::vector<TWin*> fWindows;
};

} // namespace fwtest
