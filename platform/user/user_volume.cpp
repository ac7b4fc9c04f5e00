// A disc taken out of its drive: the drive's mapping goes, and every top-level window is
// told as the system tells it, removal pending then removal complete.
#include "platform/kernel/paths.h"
#include "platform/user/user.h"

#include <cctype>

namespace {

// A posted notice points at its volume record until it is read: one record a drive,
// kept for the process's life.
DEV_BROADCAST_VOLUME gNotices[26];

} // namespace

bool VqWithdrawDisc(char letter)
{
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (letter < 'A' || letter > 'Y' || !VqFindDrive(letter, nullptr))
        return false;
    VqMapDrive(letter, "", "", DRIVE_CDROM);
    DEV_BROADCAST_VOLUME& notice = gNotices[letter - 'A'];
    notice = DEV_BROADCAST_VOLUME{sizeof notice, DBT_DEVTYP_VOLUME, 0, 1u << (letter - 'A'), 0};
    const auto record = reinterpret_cast<LPARAM>(&notice);
    PostMessageA(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVICEREMOVEPENDING, record);
    PostMessageA(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, record);
    return true;
}
