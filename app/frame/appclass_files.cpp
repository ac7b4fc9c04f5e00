#include "app/frame/appclass_files.h"

#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1_history.h"
#include "app/frame/statefields.h"
#include "app/install/installsettings.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"

namespace {

// Document type of a web page opened from an address.
constexpr int16_t kNetDocumentType = 8;

void setValidity(const AString& key, const char* value)
{
    if (gInstallSettings && key.length() > 0)
        gInstallSettings->writeSetting(key.text(), value);
}

// Both state files: the history's bit and the full history's.
constexpr int16_t kBothChains = 3;

struct RetiredFile
{
    std::string path;
    int16_t waiting; // the bits of the state files not written since the file was retired
};

std::vector<RetiredFile>& retiredFiles()
{
    static std::vector<RetiredFile> files;
    return files;
}

// The state file of that bit has been written again: a retired file that no state file
// written before its retirement is left to name goes.
void chainWritten(int16_t bit)
{
    std::vector<RetiredFile>& files = retiredFiles();
    for (auto it = files.begin(); it != files.end();) {
        it->waiting = static_cast<int16_t>(it->waiting & ~bit);
        if (it->waiting != 0) {
            ++it;
            continue;
        }
        const APath path(it->path.c_str(), false);
        if (!path.isEmpty() && path.exists())
            path.remove(0);
        it = files.erase(it);
    }
}

} // namespace

void retireSavedListFiles(const std::vector<std::string>& files)
{
    for (const std::string& file : files)
        retiredFiles().push_back(RetiredFile{file, kBothChains});
}

size_t retiredListFileCount()
{
    return retiredFiles().size();
}

AVQStateFile::AVQStateFile(const APath& folder, const char* fileName, const char* validityKey, int16_t flags)
    : APersistentFile(folder, fileName, flags, 0), fValidityKey(validityKey ? validityKey : "")
{
}

AFrameHistory* AVQStateFile::history()
{
    return mainHistory();
}

void AVQStateFile::read(AFile& file)
{
    // The count is a 16-bit unsigned field; a damaged one costs no more than the states
    // the file holds, since the reading stops with the stream.
    fLoading = 1;
    try {
        const int32_t n = static_cast<uint16_t>(loadFlagLong(file, "<!--nbState-->"));
        for (int32_t i = n - 1; i >= 0 && !atEndOfFile(file); --i) {
            const int32_t start = file.file()->fOps->tell(file.file());
            AppState* state = new AppState(-1, -1, nullptr, nullptr, nullptr, nullptr, -1);
            try {
                state->read(file);
            } catch (...) {
                delete state;
                throw;
            }
            // Lines that are no state at all: the rest of the file holds none.
            if (file.file()->fOps->tell(file.file()) == start) {
                delete state;
                break;
            }
            // The last state the file holds is the last one read, whatever the count said.
            addState(state, atEndOfFile(file) ? 0 : i);
        }
    } catch (...) {
        fLoading = 0;
        throw;
    }
    fLoading = 0;
}

void AVQStateFile::writeStates(AFile& file)
{
    writeIntField(file, "<!--nbState-->", countStates());
    for (AppState* s = firstState(); s; s = s->getNextState())
        s->write(file);
}

void AVQStateFile::write(AFile& file)
{
    setValidity(fValidityKey, "0");
    writeStates(file);
    setValidity(fValidityKey, "1");
}

void AVQStateFile::writeAs(AFile& file, const APath&)
{
    writeStates(file);
}

void AVQStateFile::save()
{
    // Without the frame's history there is nothing to write, and an empty file would
    // replace the history the last save kept.
    if (fReadOnly || !history())
        return;
    APersistentFile::save();
    for (AppState* s = firstState(); s; s = s->getNextState())
        s->savedFilesReplaced();
    chainWritten(chainBit());
}

bool AVQStateFile::refersToDocument(int32_t document)
{
    for (AppState* s = firstState(); s; s = s->getNextState())
        if (s->getDocState() && s->getDocState()->fDocType == kNetDocumentType && s->getDocNo() == document)
            return true;
    return false;
}

// ---- the history ------------------------------------------------------------------------

AppState* AVQHistoryFile::firstState()
{
    AFrameHistory* frame = history();
    return frame ? frame->getOldestState() : nullptr;
}

void AVQHistoryFile::addState(AppState* state, int32_t remaining)
{
    AFrameHistory* frame = history();
    if ((remaining == 0 && state->getScreenMode() == kScreenModeAccueil) || !frame) {
        delete state;
        return;
    }
    frame->pushState(state, 0, fLoading == 0 ? 1 : 0);
}

int32_t AVQHistoryFile::countStates()
{
    AFrameHistory* frame = history();
    return frame ? frame->getHistoryCount() : 0;
}

// ---- the full history -------------------------------------------------------------------

AppState* AVQFullHistoryFile::firstState()
{
    AFrameHistory* frame = history();
    return frame ? frame->getOldestFullState() : nullptr;
}

void AVQFullHistoryFile::addState(AppState* state, int32_t)
{
    AFrameHistory* frame = history();
    if (!frame) {
        delete state;
        return;
    }
    frame->appendFullHistory(state, nullptr);
}

int32_t AVQFullHistoryFile::countStates()
{
    AFrameHistory* frame = history();
    return frame ? frame->getFullHistoryCount() : 0;
}
