// Text from the clipboard in an edit field, as another program may have copied it: the
// first byte is the field's style, then orders, each a byte and its argument (a text up to
// a NUL, or bytes): paste a text, select, limit, cut, undo, type, clear, replace, press a
// key, copy, read a line, make the field a password's or read-only. Whatever comes, the
// selection stays inside the text, what a field takes in never passes its limit, a single
// line takes no line break, an upper-case field no lower-case letter, a read-only field
// takes nothing from the person, a copy puts the selection on the clipboard and changes
// nothing, and a password field's text never leaves it, by a copy or a line read.
#include "fuzz_support.h"

#include "platform/kernel/kernel_memory.h"
#include "platform/user/controls.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

HWND gParent = nullptr;

HWND parentWindow()
{
    if (!gParent) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PasteFuzzParent";
        RegisterClassA(&wc);
        gParent = CreateWindowExA(0, "PasteFuzzParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                  nullptr, nullptr, nullptr);
    }
    return gParent;
}

void putOnClipboard(const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block)
        return;
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    if (!OpenClipboard(parentWindow())) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

std::string clipboardText()
{
    std::string text;
    if (!OpenClipboard(parentWindow()))
        return text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(block))) {
            text = p;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

std::string fieldText(HWND field)
{
    const int length = GetWindowTextLengthA(field);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(field, text.data(), length + 1)));
    return text;
}

} // namespace

VQ_FUZZ_HARNESS(paste)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 4096 || !parentWindow())
        return 0;
    static const DWORD kStyles[] = {ES_MULTILINE, ES_UPPERCASE, ES_LOWERCASE,
                                    ES_PASSWORD,  ES_READONLY,  ES_NUMBER};
    DWORD style = ES_AUTOHSCROLL;
    for (int i = 0; i < 6; ++i)
        if (data[0] & (1 << i))
            style |= kStyles[i];
    HWND field = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 60,
                                 parentWindow(), reinterpret_cast<HMENU>(intptr_t{7}), nullptr, nullptr);
    if (!field)
        return 0;
    SetFocus(field);
    size_t at = 1;
    auto text = [&] {
        const size_t end = std::find(data + at, data + size, uint8_t{0}) - data;
        std::string out(reinterpret_cast<const char*>(data + at), end - at);
        at = end < size ? end + 1 : size;
        return out;
    };
    auto byte = [&] { return at < size ? data[at++] : uint8_t{0}; };
    while (at < size) {
        const std::string before = fieldText(field);
        const uint8_t order = byte() % 12;
        DWORD selFrom = 0, selTo = 0;
        SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&selFrom), reinterpret_cast<LPARAM>(&selTo));
        bool undoing = order == 4;
        switch (order) {
        case 0:
            putOnClipboard(text());
            SendMessageA(field, WM_PASTE, 0, 0);
            break;
        case 1: {
            const uint8_t from = byte(), to = byte();
            SendMessageA(field, EM_SETSEL, from == 0xFF ? WPARAM(-1) : from, to == 0xFF ? LPARAM(-1) : to);
            break;
        }
        case 2:
            SendMessageA(field, EM_LIMITTEXT, byte(), 0);
            break;
        case 3:
            SendMessageA(field, WM_CUT, 0, 0);
            break;
        case 4:
            SendMessageA(field, EM_UNDO, 0, 0);
            break;
        case 5: {
            const uint8_t typed = byte();
            undoing = typed == 0x1A; // Ctrl+Z
            SendMessageA(field, WM_CHAR, typed, 0);
            break;
        }
        case 6:
            SendMessageA(field, WM_CLEAR, 0, 0);
            break;
        case 7: {
            const std::string replacement = text();
            SendMessageA(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(replacement.c_str()));
            break;
        }
        case 8: {
            static const WPARAM kKeys[] = {VK_LEFT, VK_RIGHT, VK_HOME, VK_END,    VK_UP,
                                           VK_DOWN, VK_PRIOR, VK_NEXT, VK_DELETE, VK_INSERT};
            SendMessageA(field, WM_KEYDOWN, kKeys[byte() % 10], 0);
            break;
        }
        case 9: {
            const std::string held = clipboardText();
            SendMessageA(field, WM_COPY, 0, 0);
            const std::string copied = clipboardText();
            if (fieldText(field) != before)
                __builtin_trap();
            // A field that masks its text is a password's, whatever its style says.
            if (SendMessageA(field, EM_GETPASSWORDCHAR, 0, 0) != 0) {
                if (copied != held)
                    __builtin_trap(); // a password left its field
            } else if (selFrom < selTo && copied != before.substr(selFrom, selTo - selFrom)) {
                __builtin_trap();
            }
            break;
        }
        case 10: {
            const uint8_t line = byte();
            const uint8_t room = byte();
            std::vector<char> buffer(std::max<size_t>(room, sizeof(WORD)) + 1, '\x7F');
            const WORD size = room;
            std::memcpy(buffer.data(), &size, sizeof size);
            const auto n = static_cast<size_t>(
                SendMessageA(field, EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer.data())));
            const auto index = SendMessageA(field, EM_LINEINDEX, line, 0);
            if (n > room || buffer.back() != '\x7F' || index > static_cast<LRESULT>(before.size()) ||
                index < -1)
                __builtin_trap();
            if (SendMessageA(field, EM_GETPASSWORDCHAR, 0, 0) != 0 && n != 0)
                __builtin_trap(); // a password left its field
            // A single line reads its one line whichever is asked.
            const LRESULT start = (style & ES_MULTILINE) ? index : 0;
            if (n && (start < 0 || before.compare(static_cast<size_t>(start), n, buffer.data(), n) != 0))
                __builtin_trap();
            break;
        }
        default: {
            const uint8_t change = byte();
            if (change & 1) {
                SendMessageA(field, EM_SETPASSWORDCHAR, change & 2 ? '*' : 0, 0);
                style = (GetWindowLongA(field, GWL_STYLE) & ES_PASSWORD) ? style | ES_PASSWORD
                                                                         : style & ~ES_PASSWORD;
            } else {
                SendMessageA(field, EM_SETREADONLY, change & 2, 0);
                style = change & 2 ? style | ES_READONLY : style & ~ES_READONLY;
            }
            break;
        }
        }
        const std::string after = fieldText(field);
        DWORD from = 0, to = 0;
        SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        const auto limit = static_cast<size_t>(SendMessageA(field, EM_GETLIMITTEXT, 0, 0));
        // Undoing gives back a text taken in before a lower limit was set.
        if (from > to || to > after.size() ||
            (!undoing && after.size() > before.size() && after.size() > limit))
            __builtin_trap();
        if (!(style & ES_MULTILINE) && after.find_first_of("\r\n") != std::string::npos)
            __builtin_trap();
        if ((style & ES_UPPERCASE) && !(style & ES_LOWERCASE) &&
            after.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
            __builtin_trap();
        // The program's own replacement, and its undoing, change a read-only field too.
        if ((style & ES_READONLY) && !undoing && order != 7 && after != before)
            __builtin_trap();
    }
    DestroyWindow(field);
    // The clipboard holds the last text put on it: emptied, so that each input starts from
    // an empty one and nothing is left held at the end.
    if (OpenClipboard(parentWindow())) {
        EmptyClipboard();
        CloseClipboard();
    }
    return 0;
}
