#include "platform/user/commdlg.h"

#include "platform/display/display.h"
#include "platform/kernel/paths.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

DWORD gLastError = 0;

// "label\0pattern\0...\0" as the display takes it, with '|' for the zeros.
std::string filterText(LPCSTR filter)
{
    std::string out;
    if (!filter)
        return out;
    while (*filter) {
        size_t n = std::strlen(filter);
        out.append(filter, n);
        out += '|';
        filter += n + 1;
    }
    return out;
}

BOOL run(LPOPENFILENAMEA ofn, bool save)
{
    gLastError = 0;
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
        gLastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        gLastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    VqFileDialogRequest request;
    request.owner = ofn->hwndOwner;
    request.save = save;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    request.initialFolder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    request.fileName.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    request.filter = filterText(ofn->lpstrFilter);
    std::string chosen;
    if (!VqCurrentDisplay().fileDialog(request, &chosen) || chosen.empty())
        return FALSE;

    std::string full;
    if (!VqFullWindowsPath(chosen.c_str(), &full))
        return FALSE;
    size_t nameAt = full.find_last_of('\\') + 1;
    if (save && ofn->lpstrDefExt && *ofn->lpstrDefExt && full.find('.', nameAt) == std::string::npos)
        full += std::string(".") + ofn->lpstrDefExt;
    if (!save && (ofn->Flags & OFN_FILEMUSTEXIST)) {
        // An open dialog only lets an existing file through.
        std::string linuxPath;
        struct stat st;
        if (!VqLinuxPathOf(full.c_str(), &linuxPath) || ::stat(linuxPath.c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode))
            return FALSE;
    }
    if (full.size() + 1 > ofn->nMaxFile) {
        // The size it needs goes in the buffer's first two bytes.
        if (ofn->nMaxFile >= 2) {
            WORD needed = static_cast<WORD>(full.size() + 1);
            std::memcpy(ofn->lpstrFile, &needed, 2);
        }
        gLastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, full.c_str(), full.size() + 1);
    ofn->nFileOffset = static_cast<WORD>(nameAt);
    size_t dot = full.find('.', nameAt);
    ofn->nFileExtension = static_cast<WORD>(dot == std::string::npos ? 0 : dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        std::string name = full.substr(nameAt);
        size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, name.data(), n);
        ofn->lpstrFileTitle[n] = 0;
    }
    return TRUE;
}

} // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    return run(ofn, false);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    return run(ofn, true);
}

DWORD CommDlgExtendedError()
{
    return gLastError;
}
