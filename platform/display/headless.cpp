#include "platform/display/headless.h"

#include "platform/display/cp1252.h"
#include "platform/win32/user.h"

#include <cstdio>

namespace {

// The ids of a box's buttons, left to right.
std::vector<int> boxButtons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
    }
}

// A default button beyond the box's buttons falls back to the first, as the system does.
int defaultButton(UINT type)
{
    std::vector<int> buttons = boxButtons(type);
    size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

} // namespace

int VqHeadlessDisplay::messageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    vqtest::ShownMessageBox shown{owner, text ? text : "", caption, type, 0};
    if (fBoxAnswers.empty()) {
        shown.answer = defaultButton(type);
        std::fprintf(stderr, "vastoria: message box \"%s\": %s [answered %d]\n", VqCp1252ToUtf8(shown.caption).c_str(),
                     VqCp1252ToUtf8(shown.text).c_str(), shown.answer);
    } else {
        auto answer = std::move(fBoxAnswers.front());
        fBoxAnswers.pop_front();
        shown.answer = answer(shown);
    }
    fShownBoxes.push_back(shown);
    return shown.answer;
}

void VqHeadlessDisplay::beep(UINT type)
{
    fBeeps.push_back(type);
}

VqHeadlessDisplay& VqHeadless()
{
    static VqHeadlessDisplay display;
    return display;
}

VqDisplay& VqCurrentDisplay()
{
    // The real display is chosen here once it exists; until then every run is headless.
    return VqHeadless();
}

namespace vqtest {

void answerNextMessageBox(int answer)
{
    VqHeadless().fBoxAnswers.push_back([answer](const ShownMessageBox&) { return answer; });
}

void answerNextMessageBox(std::function<int(const ShownMessageBox&)> answer)
{
    VqHeadless().fBoxAnswers.push_back(std::move(answer));
}

const std::vector<ShownMessageBox>& shownMessageBoxes()
{
    return VqHeadless().fShownBoxes;
}

const std::vector<UINT>& beeps()
{
    return VqHeadless().fBeeps;
}

void resetDisplayRecords()
{
    VqHeadless().fBoxAnswers.clear();
    VqHeadless().fShownBoxes.clear();
    VqHeadless().fBeeps.clear();
}

} // namespace vqtest
