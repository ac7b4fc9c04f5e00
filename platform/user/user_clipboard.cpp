// The clipboard: one owner, blocks of global memory by format, registered formats and
// formats rendered when they are first asked for.
#include "platform/display/display.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cstring>

namespace vq::user {

namespace {

// A format paired with a null handle is a promise: the owner has announced it but not yet supplied
// the data. Blocks stored here belong to the clipboard, which frees them.
struct Clipboard
{
    bool open = false;
    HWND openedBy = nullptr;
    HWND owner = nullptr;
    bool rendering = false;                    // the owner is answering WM_RENDERFORMAT
    bool changed = false;                      // emptied or set since it was opened
    std::vector<std::pair<UINT, HANDLE>> data; // in the order the formats were set
};

Clipboard& clipboard()
{
    static Clipboard c;
    return c;
}

void freeAll()
{
    for (auto& [format, h] : clipboard().data)
        if (h)
            GlobalFree(h);
    clipboard().data.clear();
}

// The pointer leads into the vector, so it goes stale as soon as a format is added or the list is
// emptied.
std::pair<UINT, HANDLE>* entry(UINT format)
{
    for (auto& e : clipboard().data)
        if (e.first == format)
            return &e;
    return nullptr;
}

} // namespace

// Before the owner goes: formats it promised are rendered now, and it owns nothing after.
void clipboardOwnerGoing(Window* w)
{
    Clipboard& c = clipboard();
    if (c.owner != w->handle)
        return;
    bool promised = std::any_of(c.data.begin(), c.data.end(), [](auto& e) { return !e.second; });
    if (promised) {
        // Lets SetClipboardData accept the owner's blocks even though the clipboard may not be
        // open.
        c.rendering = true;
        send(w, WM_RENDERALLFORMATS, 0, 0);
        c.rendering = false;
        auto& d = c.data;
        // Promises the owner did not keep are dropped, as nobody is left to render them.
        d.erase(std::remove_if(d.begin(), d.end(), [](auto& e) { return !e.second; }), d.end());
    }
    c.owner = nullptr;
    if (c.openedBy == w->handle)
        c.openedBy = nullptr;
}

} // namespace vq::user

using namespace vq::user;

BOOL OpenClipboard(HWND owner)
{
    VqCurrentDisplay().clipboardWanted();
    Clipboard& c = clipboard();
    if (owner && !window(owner))
        return FALSE;
    // Opening again succeeds only for the same window; a second caller has to wait until the first
    // one closes.
    if (c.open)
        return c.openedBy == owner ? TRUE : FALSE;
    c.open = true;
    c.openedBy = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& c = clipboard();
    if (!c.open)
        return FALSE;
    c.open = false;
    c.openedBy = nullptr;
    // The display is told once, at closing, however many formats were set, and not at all if the
    // clipboard was only read.
    if (c.changed) {
        c.changed = false;
        VqCurrentDisplay().clipboardChanged();
    }
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& c = clipboard();
    if (!c.open)
        return FALSE;
    // The previous owner hears of the loss while its data still exists, unless it is the one
    // emptying.
    if (c.owner && c.owner != c.openedBy)
        if (Window* old = window(c.owner))
            send(old, WM_DESTROYCLIPBOARD, 0, 0);
    freeAll();
    // Ownership comes from emptying, not from opening: a window that only opens the clipboard to
    // read leaves the owner as it was.
    c.owner = c.openedBy;
    c.changed = true;
    return TRUE;
}

// Takes over the block on success. Null data records a promise that GetClipboardData has rendered
// later. Outside an open clipboard this works only while the owner is being asked to render.
HANDLE SetClipboardData(UINT format, HANDLE data)
{
    Clipboard& c = clipboard();
    if (!format || (!c.open && !c.rendering))
        return nullptr;
    if (data && GlobalFlags(data) == GMEM_INVALID_HANDLE)
        return nullptr;
    if (auto* e = entry(format)) {
        // Setting the same handle again must not free it, since it is about to be stored once
        // more.
        if (e->second && e->second != data)
            GlobalFree(e->second);
        e->second = data;
    } else {
        c.data.emplace_back(format, data);
    }
    c.changed = c.changed || c.open;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    Clipboard& c = clipboard();
    if (!c.open)
        return nullptr;
    auto* e = entry(format);
    if (!e)
        return nullptr;
    if (!e->second) {
        // A promised format: its owner renders it now.
        if (Window* owner = window(c.owner)) {
            c.rendering = true;
            send(owner, WM_RENDERFORMAT, format, 0);
            c.rendering = false;
        }
        // Looked up again because the owner's handler calls SetClipboardData and may have changed
        // the vector, leaving the old pointer stale. If the owner supplied nothing, the handle is
        // still null and that is the answer.
        e = entry(format);
        if (!e)
            return nullptr;
    }
    return e->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    VqCurrentDisplay().clipboardWanted();
    return entry(format) != nullptr;
}

int CountClipboardFormats()
{
    return static_cast<int>(clipboard().data.size());
}

// Starts with 0 and passes each answer back in to get the next. The last format and an unknown one
// both end the walk with 0. Promised formats are listed too.
UINT EnumClipboardFormats(UINT format)
{
    Clipboard& c = clipboard();
    if (!c.open)
        return 0;
    auto& d = c.data;
    if (!format)
        return d.empty() ? 0 : d.front().first;
    for (size_t i = 0; i + 1 < d.size(); ++i)
        if (d[i].first == format)
            return d[i + 1].first;
    return 0;
}

UINT RegisterClipboardFormatA(LPCSTR name)
{
    return registerName(name);
}

int GetClipboardFormatNameA(UINT format, LPSTR buffer, int size)
{
    std::string name;
    if (!buffer || size <= 0 || !registeredName(format, &name))
        return 0;
    int n = std::min<int>(size - 1, static_cast<int>(name.size()));
    std::memcpy(buffer, name.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

HWND GetClipboardOwner()
{
    // The stored handle is checked again, so an owner that no longer exists is answered as none.
    return window(clipboard().owner) ? clipboard().owner : nullptr;
}

HWND GetOpenClipboardWindow()
{
    Clipboard& c = clipboard();
    return c.open ? c.openedBy : nullptr;
}
