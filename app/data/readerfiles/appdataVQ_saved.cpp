#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/records/appdataVQ.h"

#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/statefields.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"

#include <vector>

AVQSavedSearchesFile::AVQSavedSearchesFile(const APath& folder, const char* fileName, int16_t coded)
    : APersistentFile(folder, fileName, coded, 0)
{
    setupFilesFolder(1);
}

AVQSavedSearchesFile::~AVQSavedSearchesFile()
{
    std::vector<AVQLoSearchState*> states;
    for (Pix p = fStates.first(); p; fStates.next(p))
        states.push_back(static_cast<AVQLoSearchState*>(fStates.contents(p)));
    fStates.clear();
    // The application forgets the store first, so these destructors leave the map alone.
    for (AVQLoSearchState* state : states)
        if (state->fRefCount <= 0)
            delete state;
}

void AVQSavedSearchesFile::setupFilesFolder(int16_t create)
{
    AString name;
    for (const char* p = fFileName.text(); *p; ++p)
        if (*p != '.')
            name.append(p, 1);
    name += "_files";
    fFilesFolder = APath(fPath.parent(0, nullptr), name.text());
    if (create && !fFilesFolder.isEmpty() && !fFilesFolder.exists())
        fFilesFolder.makeDirectory();
}

void AVQSavedSearchesFile::registerSearch(int32_t key, AVQLoSearchState* search)
{
    if (fStates.seek(key))
        assertFailed(kAppdataVQUnit, 300);
    fStates[key] = search;
}

void AVQSavedSearchesFile::unregisterSearch(int32_t key)
{
    if (fStates.seek(key))
        fStates.remove(key);
}

AVQLoSearchState* AVQSavedSearchesFile::findSearch(int32_t key) const
{
    const Pix p = fStates.seek(key);
    return p ? static_cast<AVQLoSearchState*>(fStates.contents(p)) : nullptr;
}

void AVQSavedSearchesFile::read(AFile& file)
{
    fLoading = 1;
    readStates(file, 0, fFilesFolder);
    fLoading = 0;
}

void AVQSavedSearchesFile::readStates(AFile& file, int16_t copyFlag, const APath& folder)
{
    const int16_t n = static_cast<int16_t>(loadFlagLong(file, "<!--nbSearchState-->"));
    if (n <= 0)
        return;
    // The states held before stay alive with their holders; the file's states replace
    // them here.
    fStates.clear();
    for (int16_t i = 0; i < n; ++i) {
        const int32_t key = loadFlagLong(file, "<!--searchPtrkey-->");
        // A key written twice: the states of the file name the first one. The second block
        // is read past under a key of its own and dropped, so the rest of the file and
        // every later save still hold.
        if (findSearch(key)) {
            tracePrintf(1, "AVQSavedSearchesFile: key %ld read twice, its second state dropped\n",
                        static_cast<long>(key));
            skipState(file, copyFlag, folder);
            continue;
        }
        AVQLoSearchState* state = new AVQLoSearchState(key);
        fStates[key] = state;
        state->read(file, copyFlag, folder);
    }
}

void AVQSavedSearchesFile::skipState(AFile& file, int16_t copyFlag, const APath& folder)
{
    auto* scratch = new AVQLoSearchState();
    scratch->read(file, copyFlag, folder);
    // Its auxiliary files share their names with the kept state's copies: they stay.
    scratch->fFileList.clear();
    delete scratch;
}

void AVQSavedSearchesFile::write(AFile& file)
{
    writeIntField(file, "<!--nbSearchState-->", fStates.count());
    for (Pix p = fStates.first(); p; fStates.next(p)) {
        writeIntField(file, "<!--searchPtrkey-->", fStates.key(p));
        static_cast<AVQLoSearchState*>(fStates.contents(p))->write(file, fFilesFolder, 1);
    }
}

void AVQSavedSearchesFile::writeAs(AFile& file, const APath&)
{
    write(file);
}
