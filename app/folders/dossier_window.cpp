#include "app/folders/dossier_window.h"

namespace {

AFolderWindowOpener gOpener = nullptr;

} // namespace

void setFolderWindowOpener(AFolderWindowOpener opener)
{
    gOpener = opener;
}

void showFolderWindow(Frame1* frame, int32_t docNo, int16_t kind)
{
    if (gOpener)
        gOpener(frame, docNo, kind);
}
