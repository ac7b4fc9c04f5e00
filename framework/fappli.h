// The framework's application object, as far as the error protocol and the message
// boxes need it.
#pragma once

#include <cstdint>

class AComponent;
class AError;

class AApp
{
public:
    AApp();
    virtual ~AApp();
    AApp(const AApp&) = delete;
    AApp& operator=(const AApp&) = delete;

    // The answer to the base library's error report: 0 for a throwable error (the caller
    // throws it); otherwise the error is shown through the error hook and the answer is 1
    // (the program stops).
    virtual int16_t handleError(const AError& error);

    // The error box: without an owner, while an application object exists, the
    // application's error hook decides; otherwise a box captioned with the error's class
    // name, "File <file>;line <line>" and the error message, with the warning icon.
    static int32_t reportError(const AError& error, int32_t boxType, AComponent* owner);

    // Hooks through which boxes without an owner pass, so that an application can
    // redirect them; by default they show the box.
    virtual int32_t showError(const AError& error, int32_t boxType);
    virtual int32_t messageBox(const char* text, const char* caption, int32_t boxType);

private:
    static int32_t showErrorBox(const AError& error, int32_t boxType);
};

// A message box; without an owner it goes through the application's alert hook when an
// application object exists.
int32_t showMessageBox(const char* text, const char* caption, int32_t boxType, AComponent* owner);
// A message box without owner, with an empty caption and the warning icon.
void warningBox(const char* text);
