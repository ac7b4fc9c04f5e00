/*
 * Runs the open, save and print dialogs by copying the caller's record into a request, letting the
 * current display answer it, and writing that answer back into the record. Both file dialogs share
 * one path, while printing either opens a dialog or, for PD_RETURNDEFAULT, hands out the default
 * printer's blocks. Each dialog call first clears a shared error code and sets it only for certain
 * failures, so FALSE with code 0 mostly means a cancel. CommDlgExtendedError has to be read before
 * the next dialog call, which overwrites the code.
 */
#include "platform/user/commdlg.h"

#include "platform/display/display.h"
#include "platform/gdi/gdi_printer.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/kernel/paths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace {

DWORD gLastError = 0;

// "label\0pattern\0...\0" as the display takes it, with '|' for the zeros.
std::string filterText(LPCSTR filter)
{
    std::string out;
    if (!filter)
        return out;
    // An empty string ends the list, so the filter needs its second closing zero or the loop reads
    // on past it. "Text\0*.txt\0\0" becomes "Text|*.txt|": four characters are copied, then five
    // skipped to pass the zero.
    while (*filter) {
        size_t n = std::strlen(filter);
        out.append(filter, n);
        out += '|';
        filter += n + 1;
    }
    return out;
}

// Checks the record, asks the display, then turns the answer into a full path. The record's output
// fields are written only after every check has passed, except for the needed size left in
// lpstrFile when the buffer is too small.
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
    // The buffer may lack a closing zero, so the initial name is read no further than nMaxFile.
    request.fileName.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    request.filter = filterText(ofn->lpstrFilter);
    if (save) {
        request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
        request.maxPath = ofn->nMaxFile;
        request.overwritePrompt = ofn->Flags & OFN_OVERWRITEPROMPT;
        request.noReadOnly = ofn->Flags & OFN_NOREADONLYRETURN;
    }
    std::string chosen;
    // A cancel and an empty choice both return with the error code still 0, as does a path refused
    // further down before the size check.
    if (!VqCurrentDisplay().fileDialog(request, &chosen) || chosen.empty())
        return FALSE;

    std::string full;
    if (!VqFullWindowsPath(chosen.c_str(), &full))
        return FALSE;
    // The extension goes on before the size check and the offsets are worked out, so both take it
    // into account.
    if (save)
        full = VqWithDefaultExtension(full, request.defaultExtension);
    // For C:\docs\a.txt the last backslash is at 7 and the name begins at 8. Without a backslash,
    // npos + 1 wraps to 0 and the whole text is the name.
    size_t nameAt = full.find_last_of('\\') + 1;
    if (!save && (ofn->Flags & OFN_FILEMUSTEXIST)) {
        // An open dialog only lets an existing file through.
        std::string linuxPath;
        struct stat st;
        if (!VqLinuxPathOf(full.c_str(), &linuxPath) || ::stat(linuxPath.c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode))
            return FALSE;
    }
    // The extra one is the closing zero: C:\docs\a.txt has 13 characters, so a buffer of 13 is
    // refused and receives 14 as the needed size. A one-byte buffer cannot hold that number and is
    // left alone.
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
    // The search starts at the name so that a dot in a folder's name is not taken for an
    // extension. In C:\docs\a.txt the dot is at 9, and the stored offset is 10, just past it.
    size_t dot = full.find('.', nameAt);
    ofn->nFileExtension = static_cast<WORD>(dot == std::string::npos ? 0 : dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        std::string name = full.substr(nameAt);
        // Unlike the path, a title that does not fit is cut short and the call still succeeds:
        // a.txt in a title buffer of 4 becomes "a.t".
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

namespace {

// A record's DEVMODE block when it is one the printer can read (locked), else null.
DEVMODEA* lockMode(HGLOBAL mode)
{
    // A non-null result is locked, so each use has to end with GlobalUnlock on the same handle. A
    // block smaller than DEVMODEA is refused because its later fields would lie outside it.
    if (!mode || GlobalSize(mode) < sizeof(DEVMODEA))
        return nullptr;
    return static_cast<DEVMODEA*>(GlobalLock(mode));
}

void writeChoice(DEVMODEA* m, const VqPrintDialogRequest& r)
{
    // The bits are added to dmFields rather than assigned, so fields the block already marked as
    // set stay marked.
    m->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
    m->dmOrientation = r.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    m->dmPaperSize = r.letter ? DMPAPER_LETTER : DMPAPER_A4;
    m->dmCopies = static_cast<short>(std::clamp(r.copies, 1, 9999));
    m->dmCollate = r.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
}

BOOL returnDefault(LPPRINTDLGA record)
{
    // Existing handles are refused instead of replaced, so the caller's own blocks are never
    // overwritten or lost here.
    if (record->hDevMode || record->hDevNames) {
        gLastError = PDERR_RETDEFFAILURE;
        return FALSE;
    }
    HGLOBAL mode = nullptr, names = nullptr;
    if (!VqDefaultPrinterBlocks(&mode, &names)) {
        gLastError = PDERR_INITFAILURE;
        return FALSE;
    }
    HDC dc = nullptr;
    if (record->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        auto* m = static_cast<DEVMODEA*>(GlobalLock(mode));
        dc = CreateDCA(nullptr, VqDefaultPrinterName(), nullptr, m);
        GlobalUnlock(mode);
    }
    // The record is filled in only now, so each earlier failure leaves it as it was. The two
    // blocks now belong to the caller.
    record->hDevMode = mode;
    record->hDevNames = names;
    record->hDC = dc;
    return TRUE;
}

} // namespace

BOOL PrintDlgA(LPPRINTDLGA record)
{
    gLastError = 0;
    if (!record || record->lStructSize != sizeof(PRINTDLGA)) {
        gLastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // On a desktop GTK's dialog names the file; elsewhere only the set one makes a printer.
    if (!VqPrinterInstalled() && !VqCurrentDisplay().choosesPrintFile()) {
        gLastError = PDERR_NODEFAULTPRN;
        return FALSE;
    }
    if (record->Flags & PD_RETURNDEFAULT)
        return returnDefault(record);

    VqPrintDialogRequest request;
    request.owner = record->hwndOwner;
    request.setup = record->Flags & PD_PRINTSETUP;
    request.pageNumbers = !(record->Flags & PD_NOPAGENUMS);
    request.selection = !(record->Flags & PD_NOSELECTION);
    request.minPage = record->nMinPage;
    request.maxPage = record->nMaxPage;
    request.fromPage = record->nFromPage;
    request.toPage = record->nToPage;
    // Only a dialog that offers page numbers is checked. With pages 1 to 10 allowed, a record left
    // at from 0 and to 0 is refused, since 0 lies below the minimum.
    if (request.pageNumbers && (request.minPage > request.maxPage || request.fromPage > request.toPage ||
                                request.fromPage < request.minPage || request.toPage > request.maxPage)) {
        gLastError = PDERR_INITFAILURE;
        return FALSE;
    }
    request.collate = record->Flags & PD_COLLATE;
    if (record->Flags & PD_PAGENUMS)
        request.range = VqPrintDialogRequest::Range::Pages;
    else if ((record->Flags & PD_SELECTION) && request.selection)
        request.range = VqPrintDialogRequest::Range::Selection;
    request.copies = record->nCopies;
    if (DEVMODEA* m = lockMode(record->hDevMode)) {
        request.landscape = m->dmOrientation == DMORIENT_LANDSCAPE;
        request.letter = (m->dmFields & DM_PAPERSIZE) && m->dmPaperSize == DMPAPER_LETTER;
        // The record's own count wins: nCopies 3 with dmCopies 5 gives 3. The block's count is
        // used only when nCopies is 0, and the result is later raised to at least 1.
        if (request.copies == 0 && (m->dmFields & DM_COPIES))
            request.copies = m->dmCopies;
        GlobalUnlock(record->hDevMode);
    } else {
        const char* paper = std::getenv("VQ_PRINTER_PAPER");
        request.letter = paper && strcasecmp(paper, "Letter") == 0;
    }
    request.copies = std::max(1, request.copies);
    // A dialog that offers a file proposes the printer's own.
    if (const char* file = std::getenv("VQ_PRINTER_PDF"))
        request.outputFile = file;
    // Nothing has been written to the record up to here, which is what leaves it untouched after a
    // cancel.
    if (!VqCurrentDisplay().printDialog(&request))
        return FALSE;
    // Accepting the proposed file unchanged counts as no choice of file, so neither the DC's
    // output nor PD_PRINTTOFILE is set for it.
    if (const char* file = std::getenv("VQ_PRINTER_PDF"); file && request.outputFile == file)
        request.outputFile.clear();

    // The choice goes into the record's own blocks; missing or unreadable ones are replaced
    // by the default printer's.
    HGLOBAL freshMode = nullptr, freshNames = nullptr;
    bool modeUsable = record->hDevMode && GlobalSize(record->hDevMode) >= sizeof(DEVMODEA);
    // Both blocks are requested even when one is missing. This happens before the record changes,
    // so a failure leaves its handles intact.
    if ((!modeUsable || !record->hDevNames) && !VqDefaultPrinterBlocks(&freshMode, &freshNames)) {
        gLastError = PDERR_INITFAILURE;
        return FALSE;
    }
    if (!modeUsable) {
        // A block too small to use is freed here, so any copy of the old handle the caller kept is
        // no longer valid.
        if (record->hDevMode)
            GlobalFree(record->hDevMode);
        record->hDevMode = freshMode;
        freshMode = nullptr;
    }
    if (!record->hDevNames) {
        record->hDevNames = freshNames;
        freshNames = nullptr;
    }
    // A block that moved into the record had its variable set to null above, so only a spare one
    // is released here.
    GlobalFree(freshMode);
    GlobalFree(freshNames);

    DEVMODEA* m = lockMode(record->hDevMode);
    if (!m) {
        gLastError = PDERR_INITFAILURE;
        return FALSE;
    }
    // The choice has to be in the block before CreateDCA reads it, or the DC would be made with
    // the earlier orientation and paper.
    writeChoice(m, request);
    HDC dc = nullptr;
    if (record->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        dc = CreateDCA(nullptr, VqDefaultPrinterName(), nullptr, m);
        if (dc && !request.outputFile.empty())
            VqSetPrinterOutput(dc, request.outputFile);
    }
    GlobalUnlock(record->hDevMode);

    // A set-up call changes only the blocks and hDC; the record's flags, page range and copies
    // keep their values.
    if (!request.setup) {
        // The old choice is cleared first so that it cannot survive beside the new one. If neither
        // range branch runs, both range bits stay clear, which is PD_ALLPAGES.
        record->Flags &= ~DWORD(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
        if (request.range == VqPrintDialogRequest::Range::Pages) {
            record->Flags |= PD_PAGENUMS;
            record->nFromPage = static_cast<WORD>(request.fromPage);
            record->nToPage = static_cast<WORD>(request.toPage);
        } else if (request.range == VqPrintDialogRequest::Range::Selection) {
            record->Flags |= PD_SELECTION;
        }
        if (request.collate)
            record->Flags |= PD_COLLATE;
        if (!request.outputFile.empty())
            record->Flags |= PD_PRINTTOFILE;
        record->nCopies = static_cast<WORD>(std::clamp(request.copies, 1, 9999));
    }
    record->hDC = dc;
    return TRUE;
}

DWORD CommDlgExtendedError()
{
    return gLastError;
}
