/*
 * Shows errors and messages in Win32 boxes and ties gApp to the life of the application object.
 * While gApp is set, an error reported without an owner passes two virtual hooks: showError first,
 * then messageBox, because showErrorBox ends in showMessageBox.
 */
#include "framework/fappli.h"

#include "base/berror.h"
#include "framework/fappmain.h"
#include "platform/win32/user.h"

#include <cstdio>
#include <string>

AApp::AApp()
{
    gApp = this;
}

AApp::~AApp()
{
    // A later application object may have taken over the pointer, which must then stay.
    if (gApp == this)
        gApp = nullptr;
}

int16_t AApp::handleError(const AError& error)
{
    if (error.isThrowable())
        return 0;
    showError(error, MB_OK);
    return 1;
}

int32_t AApp::reportError(const AError& error, int32_t boxType, AComponent* owner)
{
    if (!owner && gApp)
        return gApp->showError(error, boxType);
    return showErrorBox(error, boxType);
}

int32_t AApp::showError(const AError& error, int32_t boxType)
{
    return showErrorBox(error, boxType);
}

int32_t AApp::messageBox(const char* text, const char* caption, int32_t boxType)
{
    return MessageBoxA(nullptr, text, caption, static_cast<UINT>(boxType));
}

int32_t AApp::showErrorBox(const AError& error, int32_t boxType)
{
    auto type = static_cast<int32_t>(static_cast<UINT>(boxType) | MB_ICONEXCLAMATION);
    std::string text;
    // Building the string allocates and may throw, so the fallback formats into a stack buffer;
    // its longest text, with an 11-character number, fits the 32 bytes.
    try {
        text = std::string("File ") + (error.fFile ? error.fFile : "") + ";line " +
               std::to_string(error.fLine) + "\n" + errorMessage;
    } catch (...) {
        // The text could not be built: the line alone, captioned with the file.
        char line[32];
        std::snprintf(line, sizeof line, "Line %d", error.fLine);
        return showMessageBox(line, error.fFile, type, nullptr);
    }
    return showMessageBox(text.c_str(), error.className(), type, nullptr);
}

int32_t showMessageBox(const char* text, const char* caption, int32_t boxType, AComponent* owner)
{
    if (!owner && gApp)
        return gApp->messageBox(text, caption, boxType);
    return MessageBoxA(nullptr, text, caption, static_cast<UINT>(boxType));
}

void warningBox(const char* text)
{
    // Goes straight to Windows, so it needs no application object.
    MessageBoxA(nullptr, text, "", MB_ICONEXCLAMATION);
}
