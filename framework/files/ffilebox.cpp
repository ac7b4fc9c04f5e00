/*
 * Builds filter lists and runs the Windows open and save dialogs from within the constructors, so
 * a box already has its result once constructed. The run helpers narrow down in turn: a single
 * filter or a table becomes a list, the list and index are made valid, and run shows the dialog.
 * All boxes share gLastFileFolder, which run reads for the starting folder and updates from the
 * initial path and again on confirmation.
 */
#include "framework/files/ffilebox.h"

#include "base/files/shownpath.h"
#include "framework/application/fappli.h"
#include "platform/kernel/kernel_file.h"
#include "platform/user/commdlg.h"

#include <cstring>
#include <string>

char gLastFileFolder[260] = "";

namespace {

// Cuts the text to size - 1 bytes and terminates it: with size 260, a text of 300 bytes keeps its
// first 259. The text must not be null or overlap the buffer.
void copyBounded(char* buffer, size_t size, const char* text)
{
    if (size == 0)
        return;
    size_t n = std::strlen(text);
    if (n >= size)
        n = size - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

} // namespace

AFileFilter::AFileFilter(const AString& pattern, const char* label) : fPattern(pattern), fLabel(label) {}

AFileFilter::AFileFilter(const AFileFilterPair& pair) : fPattern(pair.pattern), fLabel(pair.label) {}

// The label stays empty when the string list does not exist or index is outside it; the pattern is
// kept either way.
AFileFilter::AFileFilter(const AString& pattern, const AResourceName& stringList, int16_t index)
    : fPattern(pattern)
{
    AResourceSpec spec(RT_STRINGLIST, stringList);
    if (spec.exists()) {
        AStringList list(stringList);
        if (index >= 0 && index < list.getCount())
            fLabel = list.getString(index);
    }
}

AFileFilter AFileFilter::allFiles()
{
    return AFileFilter(AString("*.*"), AResourceName(int16_t{129}), 3);
}

void AFileBox::runWithFilter(Mode mode, const APath* initial, const AFileFilter& filter, const char* title)
{
    AFileFilterList list{filter};
    runWithList(mode, initial, list, 0, title);
}

void AFileBox::runWithPairs(Mode mode, const APath* initial, const AFileFilterPair* table, int16_t index,
                            const char* title)
{
    AFileFilterList list;
    // A null table gives an empty list, which runWithList then fills.
    for (const AFileFilterPair* p = table; p && p->pattern; ++p)
        list.emplace_back(*p);
    runWithList(mode, initial, list, index, title);
}

void AFileBox::runWithList(Mode mode, const APath* initial, AFileFilterList& list, int16_t index,
                           const char* title)
{
    // run calls list.front() when saving, so the list must hold at least one filter by then.
    if (list.empty())
        list.push_back(AFileFilter::allFiles());
    // With three filters, an index of 3 or -1 selects the first.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        index = 0;
    run(title, initial, list, index, mode);
}

void AFileBox::run(const char* title, const APath* initial, const AFileFilterList& list, int16_t index,
                   Mode mode)
{
    char savedFolder[MAX_PATH] = "";
    // The dialog can change the process's current directory, so it is saved here and put back
    // after either outcome.
    GetCurrentDirectoryA(sizeof savedFolder, savedFolder);

    // The system expects label and pattern pairs, each ended by a null, with one more null closing
    // the list. This string must live until the dialog returns.
    std::string filter;
    for (const AFileFilter& f : list) {
        filter.append(f.fLabel.text(), f.fLabel.length());
        filter += '\0';
        filter.append(f.fPattern.text(), f.fPattern.length());
        filter += '\0';
    }
    filter += '\0';

    std::string suggested;
    // A folder sets only the starting place; a file path also supplies the suggested name. The
    // shared folder changes before the dialog opens, so it stays changed after a cancel.
    if (initial && !initial->isEmpty()) {
        suggested = initial->name().text();
        if (initial->isDirectory()) {
            copyBounded(gLastFileFolder, sizeof gLastFileFolder, initial->text());
            suggested.clear();
        } else {
            APath parent = initial->parent(1, nullptr);
            if (!parent.isEmpty() && parent.isDirectory())
                copyBounded(gLastFileFolder, sizeof gLastFileFolder, parent.text());
        }
    }
    // Used both ways: the dialog shows this name at first, then writes the full chosen path over
    // it.
    char file[260];
    copyBounded(file, sizeof file, suggested.c_str());
    char initialFolder[260];
    copyBounded(initialFolder, sizeof initialFolder, gLastFileFolder);

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    // A box opened from a modal dialog belongs to that dialog, not to the frame below it.
    ofn.hwndOwner = getDialogOwnerWindow();
    ofn.lpstrFilter = filter.c_str();
    // The system counts filters from 1, so index 0 is passed as 1 and converted back after
    // confirmation.
    ofn.nFilterIndex = static_cast<DWORD>(index + 1);
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = initialFolder;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_EXPLORER;
    std::string defaultExtension;
    BOOL confirmed;
    if (mode == kOpen) {
        ofn.Flags |= OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        confirmed = GetOpenFileNameA(&ofn);
    } else {
        // "*.rtf" gives "rtf"; a pattern whose extension has a wildcard gives none.
        const AString& first = list.front().fPattern;
        const char* dot = std::strchr(first.text(), '.');
        // The search starts at the first dot, so "*.rtf;*.txt" gives none because of its second
        // star.
        if (dot && !std::strchr(dot + 1, '*')) {
            defaultExtension = dot + 1;
            ofn.lpstrDefExt = defaultExtension.c_str();
        }
        ofn.Flags |= OFN_NOREADONLYRETURN | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        confirmed = GetSaveFileNameA(&ofn);
    }
    // After a cancel or a failed call, the path, name and filter index keep their initial values.
    fConfirmed = confirmed ? 1 : 0;
    if (fConfirmed) {
        fPath = APath(file);
        // nFileOffset is where the name starts in the full path: 8 for "C:\docs\a.rtf".
        fFileName = AString(file + ofn.nFileOffset);
        fFilterIndex = static_cast<int16_t>(ofn.nFilterIndex - 1);
        APath parent = fPath.parent(1, nullptr);
        copyBounded(gLastFileFolder, sizeof gLastFileFolder, parent.isEmpty() ? "" : parent.text());
    }
    SetCurrentDirectoryA(savedFolder);
}

AOpenFileBox::AOpenFileBox(const AFileFilter& filter, int32_t, const char* title, const APath* initialFolder)
{
    runWithFilter(kOpen, initialFolder, filter, title);
}

// The title is copied because mayReplace needs it after the dialog has closed; null becomes an
// empty string.
ASaveFileBox::ASaveFileBox(const APath& suggested, const AFileFilter& filter, const char* title)
    : fTitle(title ? title : "")
{
    runWithFilter(kSave, &suggested, filter, title);
}

ASaveFileBox::ASaveFileBox(const APath& suggested, const AFileFilterPair* table, int16_t index,
                           const char* title)
    : fTitle(title ? title : "")
{
    runWithPairs(kSave, &suggested, table, index, title);
}

// Asks only when a different, existing file that is not a folder would be overwritten; an answer
// other than yes returns false.
bool ASaveFileBox::mayReplace(const APath& written, AComponent* owner) const
{
    // The chosen name itself the system's box has asked about.
    if (written.isEmpty() || written == fPath || !written.exists() || written.isDirectory())
        return true;
    const AString text = shownPath(written) + AString(" existe d\xE9j\xE0.\nVoulez-vous le remplacer ?");
    return showMessageBox(text.text(), fTitle.text(), MB_YESNO | MB_ICONEXCLAMATION, owner) == IDYES;
}
