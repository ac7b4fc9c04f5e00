// A disc taken out of its drive: the drive's mapping goes, and every top-level window is
// told as the system tells it, removal pending then removal complete. A disc put in: the
// drive maps it, and the windows are told of its arrival.
#include "platform/kernel/paths.h"
#include "platform/user/user.h"

#include <cctype>

namespace {

// A posted notice points at its volume record until it is read: one record a drive,
// kept for the process's life.
DEV_BROADCAST_VOLUME gNotices[26];

char driveLetter(char letter)
{
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return letter >= 'A' && letter <= 'Y' ? letter : 0;
}

LPARAM noticeOf(char letter)
{
    DEV_BROADCAST_VOLUME& notice = gNotices[letter - 'A'];
    notice = DEV_BROADCAST_VOLUME{sizeof notice, DBT_DEVTYP_VOLUME, 0, 1u << (letter - 'A'), 0};
    return reinterpret_cast<LPARAM>(&notice);
}

} // namespace

bool VqWithdrawDisc(char letter)
{
    letter = driveLetter(letter);
    if (!letter || !VqFindDrive(letter, nullptr))
        return false;
    VqMapDrive(letter, "", "", DRIVE_CDROM);
    const LPARAM record = noticeOf(letter);
    PostMessageA(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVICEREMOVEPENDING, record);
    PostMessageA(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, record);
    return true;
}

bool VqInsertDisc(char letter, const char* linuxRoot, const char* volumeName)
{
    letter = driveLetter(letter);
    if (!letter || !linuxRoot || !*linuxRoot ||
        !VqMapDrive(letter, linuxRoot, volumeName ? volumeName : "", DRIVE_CDROM))
        return false;
    PostMessageA(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, noticeOf(letter));
    return true;
}
