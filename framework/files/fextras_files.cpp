// Persistent files, settings files and the string map.
#include "base/errors/apphooks.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "base/files/shownpath.h"
#include "base/strings/bstrutil.h"
#include "framework/application/fappli.h"
#include "framework/files/fextras.h"
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/paths.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The system's error of the file error a save raised, taken as it is raised: what the
// clean-up does afterwards sets other errors.
DWORD gSaveSystemError = 0;

// Reading and writing go through the file layer's block cache with one block.
const ACacheParams kReadCache{1, 0x4000, 1};
const ACacheParams kWriteCache{1, 0x7800, 1};
constexpr int16_t kFileKind = 1;

// Bytes examined to tell a scrambled file from a plain one.

// How a line's bytes stand in the file: a line feed as 0x01, a carriage return as 0x02,
// and the bytes 0x01, 0x02 and 0x03 themselves behind the escape 0x03.
constexpr char kLineFeedMark = 0x01;
constexpr char kReturnMark = 0x02;
constexpr char kEscape = 0x03;

[[noreturn]] void raiseCode(int32_t line, int32_t code)
{
    AJQError(kFextrasUnit, line, static_cast<uint32_t>(code)).raise();
}

// The file's numbers, held to the 32-bit range.
int32_t toNumber(const AString& line)
{
    return atol32(line.text());
}

void putNumber(AFile& file, int32_t value)
{
    JQF_PutLine(AString(static_cast<long>(value), "%ld").text(), file.file());
}

// A count line; a negative count holds nothing.
int32_t readCount(AFile& file)
{
    short end = 0;
    const int32_t n = toNumber(file.readLine(&end));
    return n < 0 ? 0 : n;
}

// The count line, then up to that many pairs of lines, each handed to the store; reading
// ends with the file, so that a count beyond the lines present invents nothing. A pair
// whose second line is missing is stored with that line empty.
template <class Store> void readPairs(AFile& file, Store&& store)
{
    const int32_t n = readCount(file);
    for (int32_t i = 0; i < n; ++i) {
        short end = 0;
        const AString key = file.readLine(&end);
        if (end)
            break;
        const AString value = file.readLine(&end);
        store(key, value);
        if (end)
            break;
    }
}

// The first stored byte of the file, read without the scrambler; -1 when it has none (or
// cannot be opened), -2 when the disk refused its read.
int32_t firstStoredByte(const APath& path)
{
    uint8_t byte = 0;
    AFile file(AFileSpec(GetJQFileManager(), path, kFileKind, &kReadCache, 0), "rb");
    const int32_t n = file.file()->fOps->read(file.file(), &byte, 1);
    const bool failed = (file.file()->fState & JQF_STATE_READ_FAILED) != 0;
    file.close();
    return failed ? -2 : n == 1 ? byte : -1;
}

// 1 for a scrambled file's first stored byte, 0 for a plain one's or none (an empty file),
// -1 when it could not be read.
int16_t codedByFirstByte(int32_t first)
{
    if (first < -1)
        return -1;
    return first >= 0 && static_cast<int8_t>(first) < 9 ? 1 : 0;
}

// Whether a failure to read a file whole is one of its reads rather than of its opening.
bool readFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
    case EMFILE:
    case ENFILE:
    case ENAMETOOLONG:
        return false;
    default:
        return true;
    }
}

// The settings files' replacement: the new file written through a file of the reader's kind.
template <class Writer> void replaceFile(const APath& target, int16_t scrambled, Writer&& writer)
{
    replaceFileWith(target, 0600, [&](const APath& written) {
        // Closed before the replacement is committed or dropped, whatever the writer does.
        AFile file(AFileSpec(GetJQFileManager(), written, kFileKind, &kWriteCache, scrambled), "w+");
        writer(file);
        file.close();
    });
}

// The map's key of an index is the index plus one, wrapping as the 32-bit value does.
int32_t keyOf(int32_t index)
{
    return static_cast<int32_t>(static_cast<uint32_t>(index) + 1u);
}

int32_t indexOf(int32_t key)
{
    return static_cast<int32_t>(static_cast<uint32_t>(key) - 1u);
}

} // namespace

void replaceFileWith(const APath& target, unsigned newMode, const std::function<void(const APath&)>& writer)
{
    std::string linuxTarget;
    if (!target.text() || !VqLinuxPathOf(target.text(), &linuxTarget))
        raiseCode(__LINE__, JQF_ERRBADPATH);
    VqFileReplacement replacement(linuxTarget, newMode);
    const std::string written = replacement.newWindowsFile();
    // Raised without a report, these errors give a save's caller the system's reason
    // themselves (a folder that takes no file, a link that leads to none).
    if (written.empty()) {
        gSaveSystemError = GetLastError();
        raiseCode(__LINE__, JQF_ERRBADPATH);
    }
    writer(APath(written.c_str()));
    if (!replacement.commit()) {
        gSaveSystemError = VqErrorFromErrno(errno);
        raiseCode(__LINE__, JQF_ERRSYSTEM);
    }
}

// ---- Escaped lines --------------------------------------------------------------------

AString encodeLine(const char* text)
{
    AString out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '\n':
            out.append(&kLineFeedMark, 1);
            break;
        case '\r':
            out.append(&kReturnMark, 1);
            break;
        case kLineFeedMark:
        case kReturnMark:
        case kEscape:
            out.append(&kEscape, 1);
            out.append(p, 1);
            break;
        default:
            out.append(p, 1);
            break;
        }
    }
    return out;
}

AString decodeLine(const AString& line)
{
    AString out;
    const char* p = line.text();
    const char* end = p + line.length();
    for (; p < end; ++p) {
        char c = *p;
        if (c == kEscape && p + 1 < end && (p[1] == kLineFeedMark || p[1] == kReturnMark || p[1] == kEscape))
            c = *++p;
        else if (c == kLineFeedMark)
            c = '\n';
        else if (c == kReturnMark)
            c = '\r';
        out.append(&c, 1);
    }
    return out;
}

// ---- APersistentFile ------------------------------------------------------------------

APersistentFile::APersistentFile(const APath& folder, const char* fileName, int16_t coding, int16_t readOnly)
    : fReadOnly(readOnly), fFileName(fileName),
      fPath(fileName && *fileName ? APath(folder, fileName) : folder), fCoding(coding)
{
}

APersistentFile::APersistentFile(const char* fileName, const char* subfolder, int16_t coding,
                                 int16_t readOnly)
    : fReadOnly(readOnly), fFileName(fileName), fSubfolder(subfolder), fCoding(coding)
{
    resolvePath();
}

void APersistentFile::resolvePath()
{
    APath data = gApp && gApp->getUserFolder().length() > 0 ? APath(gApp->getUserFolder().text())
                                                            : static_cast<APath>(ACurrentFolder());
    if (fSubfolder.length() > 0) {
        APath folder(APath(data, fSubfolder.text()).text(), true);
        if (!folder.exists())
            raiseCode(__LINE__, JQF_ERRFOLDER);
        fPath = APath(folder, fFileName.text());
    } else {
        fPath = APath(data, fFileName.text());
    }
}

void APersistentFile::read(AFile&) {}
void APersistentFile::write(AFile&) {}
void APersistentFile::reset() {}
void APersistentFile::writeAs(AFile&, const APath&) {}
void APersistentFile::readAlternate(AFile&) {}

void APersistentFile::load()
{
    loadWith(&APersistentFile::read);
}

void APersistentFile::loadAlternate()
{
    loadWith(&APersistentFile::readAlternate);
}

void APersistentFile::loadWith(void (APersistentFile::*reader)(AFile&))
{
    fUnread = 0;
    if (!fPath.exists()) {
        reset();
        return;
    }
    // A read that fails (a damaged sector, a share gone away) reads as the file's end to
    // the line reader: the file would be taken for a short one, and the next save would
    // write the little it gave over the whole of it. A file refused at its opening
    // (missing, not permitted, a folder) goes on as before.
    std::string linuxPath, bytes;
    const bool mapped = VqLinuxPathOf(fPath.text(), &linuxPath);
    const bool whole = mapped && VqReadWholeFile(linuxPath, &bytes);
    if (mapped && !whole && readFailure(errno)) {
        notRead(std::strerror(errno));
        return;
    }
    // A file written plain is read plain, and from then on written plain too. Told from the
    // bytes just read: a read of the first byte alone that failed took a scrambled file for
    // a plain one, which the next save wrote plain with what the plain reading made of it.
    const int16_t coded =
        whole ? codedByFirstByte(bytes.empty() ? -1 : static_cast<uint8_t>(bytes[0])) : isCoded();
    if (coded < 0) {
        notRead(std::strerror(EIO));
        return;
    }
    if (fCoding != 0 && !coded)
        fCoding = 0;
    AFile file(AFileSpec(GetJQFileManager(), fPath, kFileKind, &kReadCache, fCoding != 0 ? 1 : 0), "rb");
    if (JQF_GetSize(file.file()) > 0)
        (this->*reader)(file);
    // A read refused on the way reads as the file's end to the readers: what they took is
    // not the file's contents.
    const bool cut = (file.file()->fState & JQF_STATE_READ_FAILED) != 0;
    file.close();
    if (cut)
        notRead(std::strerror(EIO));
}

void APersistentFile::notRead(const char* cause)
{
    errorStream(1) << "#Not read: " << fPath.path().text() << " (" << cause << ")\n";
    fUnread = 1;
    reset();
}

// Every file the reader writes begins with a byte from 0x09 to 0x7F (a digit, a sign, a
// "<"), and the scrambler's key turns that byte into 0x00-0x08 or 0x80 and above. The first
// byte is therefore all that tells the two apart; a plain file that begins with an
// accented letter is taken for scrambled, as the format has it.
int16_t APersistentFile::isCoded()
{
    return codedByFirstByte(firstStoredByte(fPath));
}

void APersistentFile::save()
{
    if (fReadOnly)
        return;
    if (fUnread)
        raiseCode(__LINE__, JQF_ERRSYSTEM);
    replaceFile(fPath, fCoding != 0 ? 1 : 0, [this](AFile& file) { write(file); });
}

namespace {

// A save that failed where no box may tell it: the log keeps the file's name.
bool notSaved(const APath& path) noexcept
{
    try {
        errorStream(1) << "#Not saved: " << path.path().text() << "\n";
    } catch (...) {
    }
    return false;
}

} // namespace

bool APersistentFile::saveOrLog() noexcept
{
    try {
        return saveOrTell();
    } catch (...) {
    }
    return notSaved(fPath);
}

namespace {

// The files the quit could not write, and the reader's title for the box that tells them.
struct UnsavedAtQuit
{
    std::string files;
    std::string caption;
};

UnsavedAtQuit& unsavedAtQuit()
{
    static UnsavedAtQuit unsaved;
    return unsaved;
}

// The line that names a file in the quit's list.
std::string unsavedLine(const APath& path)
{
    return std::string("\n") + shownPath(path).text() + " : ";
}

// A file the quit wrote after all, a later save of it finding room: the quit's box no
// longer names it.
void savedAfterAll(const APath& path) noexcept
{
    try {
        std::string& files = unsavedAtQuit().files;
        const size_t at = files.find(unsavedLine(path));
        if (at != std::string::npos)
            files.erase(at, files.find('\n', at + 1) - at);
    } catch (...) {
    }
}

} // namespace

void APersistentFile::saveForgettingRefusals()
{
    AFileErrorsToCaller fileErrors;
    save();
    fToldUnsaved = 0;
    savedAfterAll(fPath);
}

bool APersistentFile::saveOrDefer() noexcept
{
    try {
        saveForgettingRefusals();
        return true;
    } catch (...) {
    }
    // Left for the next saveOrTell, which would keep silent on a file told before.
    if (!fUnread)
        fToldUnsaved = 0;
    return notSaved(fPath);
}

namespace {

bool isFileError(const AError& error)
{
    if (!dynamic_cast<const AJQError*>(&error))
        return false;
    gSaveSystemError = GetLastError();
    return true;
}

// Why a file left unread at the start is not written.
constexpr const char* kUnreadCause = "il n'a pas pu \xEAtre lu au d\xE9marrage et n'est pas remplac\xE9";

const char* writeCause(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
        return "le disque est plein";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return "le dossier n'est pas accessible en \xE9"
               "criture";
    case ERROR_READ_FAULT:
        return "le disque a renvoy\xE9 une erreur de lecture";
    // A file made in a folder that is not there.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "son dossier n'existe pas";
    case ERROR_CANT_RESOLVE_FILENAME:
        return "c'est un lien qui ne m\xE8ne \xE0 aucun fichier que Vastoria puisse remplacer";
    // A name within the reader's length may pass the system's once its accents are spelt
    // for the disk.
    case ERROR_FILENAME_EXCED_RANGE:
        return "son nom est trop long";
    default:
        return "l'\xE9"
               "criture a \xE9"
               "chou\xE9"
               "";
    }
}

} // namespace

AFileErrorsToCaller::AFileErrorsToCaller() : fThrough(&isFileError), fOuterError(gSaveSystemError)
{
    gSaveSystemError = 0;
}

AFileErrorsToCaller::~AFileErrorsToCaller()
{
    if (gSaveSystemError == 0)
        gSaveSystemError = static_cast<DWORD>(fOuterError);
}

const char* AFileErrorsToCaller::cause()
{
    return writeCause(gSaveSystemError);
}

const char* AFileErrorsToCaller::causeOf(unsigned long systemError)
{
    return writeCause(static_cast<DWORD>(systemError));
}

unsigned long AFileErrorsToCaller::systemError()
{
    return gSaveSystemError;
}

namespace {

// Why the file could not be saved: a folder that stands in its place cannot be replaced,
// whatever the system answered.
const char* saveCause(const APath& path)
{
    return path.isDirectory() ? "un dossier porte son nom et ne peut pas \xEAtre remplac\xE9"
                              : writeCause(gSaveSystemError);
}

void logNotSaved(const APath& path, const AError& error)
{
    errorStream(1) << "#Not saved: " << path.path().text() << " (File " << (error.fFile ? error.fFile : "")
                   << ";line " << static_cast<long>(error.fLine) << ", system error "
                   << static_cast<long>(gSaveSystemError) << ")\n";
}

} // namespace

bool APersistentFile::saveLogged()
{
    try {
        saveForgettingRefusals();
        return true;
    } catch (const AError& error) {
        logNotSaved(fPath, error);
    }
    return false;
}

bool APersistentFile::saveOrTell()
{
    if (saveLogged())
        return true;
    // The quit writes many files, some from the destructors that run once the application
    // is gone: those it cannot write are told together once it is over, each once, also
    // one told before the quit, whose box promised that the quit would write it.
    if (!gApp || gApp->isQuitting()) {
        // A file left unread was told for good when its box came: the quit tells it not again.
        if (fUnread && fToldUnsaved)
            return false;
        UnsavedAtQuit& unsaved = unsavedAtQuit();
        const std::string line = unsavedLine(fPath);
        if (unsaved.files.find(line) == std::string::npos)
            unsaved.files += line + (fUnread ? kUnreadCause : saveCause(fPath));
        if (gApp)
            unsaved.caption = gApp->getAppTitle().text();
        fToldUnsaved = 1;
        return false;
    }
    // The old file stays whole and what the person did stays in memory for the next save;
    // the box is shown once until a save succeeds again.
    if (fToldUnsaved)
        return false;
    fToldUnsaved = 1;
    // Room is what a full disk lacks; another fault is named as the system gave it.
    const bool full = gSaveSystemError == ERROR_DISK_FULL && !fPath.isDirectory();
    char text[600];
    if (fUnread)
        std::snprintf(text, sizeof text,
                      "Vastoria n'a pas pu lire le fichier %s au d\xE9marrage.\n"
                      "Il n'est pas remplac\xE9, pour garder ce qu'il contient : ce que vous faites pendant "
                      "cette session n'y sera pas enregistr\xE9.",
                      shownPath(fPath).text());
    else
        std::snprintf(text, sizeof text,
                      "Vastoria n'a pas pu enregistrer le fichier %s : %s.\n"
                      "Ce que vous avez fait reste dans le lecteur ; il sera enregistr\xE9 "
                      "\xE0 la prochaine modification, ou quand vous quitterez Vastoria, %s.",
                      shownPath(fPath).text(), saveCause(fPath),
                      full ? "s'il y a alors la place"
                           : "si le fichier peut alors \xEAtre \xE9"
                             "crit");
    showMessageBox(text, gApp ? gApp->getAppTitle().text() : "", MB_OK | MB_ICONEXCLAMATION, nullptr);
    return false;
}

bool APersistentFile::saveOrTellChange()
{
    if (!fUnread)
        fToldUnsaved = 0;
    return saveOrTell();
}

bool APersistentFile::saveOrAskAgain()
{
    // A file left unread is never replaced: its box said so, and asking again changes nothing.
    if (fUnread) {
        saveOrTell();
        return true;
    }
    while (!saveLogged()) {
        const bool full = gSaveSystemError == ERROR_DISK_FULL && !fPath.isDirectory();
        char text[700];
        std::snprintf(
            text, sizeof text,
            "Vastoria n'a pas pu enregistrer le fichier %s : %s.\n"
            "Ce que vous avez fait n'y est pas encore enregistr\xE9. %s ; Annuler revient \xE0 "
            "Vastoria sans quitter, et rien n'est perdu.",
            shownPath(fPath).text(), saveCause(fPath),
            full ? "Faites de la place sur le disque, puis cliquez sur Recommencer pour l'y enregistrer"
                 : "Recommencer essaie \xE0 nouveau de l'y enregistrer");
        if (showMessageBox(text, gApp ? gApp->getAppTitle().text() : "", MB_RETRYCANCEL | MB_ICONEXCLAMATION,
                           nullptr) != IDRETRY)
            return false;
    }
    return true;
}

void APersistentFile::tellUnsavedAtQuit()
{
    UnsavedAtQuit& unsaved = unsavedAtQuit();
    if (unsaved.files.empty())
        return;
    const std::string text = "Vastoria n'a pas pu enregistrer ces fichiers en quittant :" + unsaved.files +
                             "\nChacun garde ce qui y avait \xE9t\xE9 enregistr\xE9 auparavant.";
    const std::string caption = unsaved.caption;
    unsaved = UnsavedAtQuit{};
    showMessageBox(text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION, nullptr);
}

void APersistentFile::saveAs(const APath& folder, const char* fileName)
{
    const APath target(folder, fileName ? fileName : fFileName.text());
    replaceFile(target, fCoding != 0 ? 1 : 0, [this, &folder](AFile& file) { writeAs(file, APath(folder)); });
}

// ---- ALongSettings --------------------------------------------------------------------

void ALongSettings::set(int32_t key, int32_t value)
{
    (*this)[key] = reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

void ALongSettings::setDefault(int32_t key, int32_t value)
{
    if (!seek(key))
        set(key, value);
}

int32_t ALongSettings::get(int32_t key)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>((*this)[key]));
}

void ALongSettings::read(AFile& file)
{
    clear();
    readPairs(file,
              [this](const AString& key, const AString& value) { set(toNumber(key), toNumber(value)); });
}

void ALongSettings::write(AFile& file)
{
    putNumber(file, count());
    for (Pix p = first(); p; next(p)) {
        putNumber(file, key(p));
        putNumber(file, static_cast<int32_t>(reinterpret_cast<intptr_t>(contents(p))));
    }
}

// ---- AStringSettings ------------------------------------------------------------------

AStringSettings::~AStringSettings()
{
    clear();
}

void AStringSettings::clear()
{
    for (Pix p = first(); p; next(p))
        delete static_cast<AString*>(contents(p));
    ALongMap::clear();
}

AString AStringSettings::getText(int32_t key) const
{
    Pix p = seek(key);
    auto* text = p ? static_cast<AString*>(contents(p)) : nullptr;
    return text ? *text : AString();
}

void AStringSettings::setText(int32_t key, const char* text)
{
    void*& slot = (*this)[key];
    delete static_cast<AString*>(slot);
    slot = new AString(text);
}

void AStringSettings::read(AFile& file)
{
    clear();
    readPairs(file, [this](const AString& key, const AString& text) {
        setText(toNumber(key), decodeLine(text).text());
    });
}

void AStringSettings::write(AFile& file)
{
    putNumber(file, count());
    for (Pix p = first(); p; next(p)) {
        putNumber(file, key(p));
        auto* text = static_cast<AString*>(contents(p));
        JQF_PutLine(encodeLine(text ? text->text() : "").text(), file.file());
    }
}

// ---- ASettingsFile --------------------------------------------------------------------

ASettingsFile::ASettingsFile(const APath& folder, const char* fileName, int16_t readOnly)
    : APersistentFile(folder, fileName, 0, readOnly)
{
}

ASettingsFile::ASettingsFile(const char* fileName, int16_t readOnly)
    : APersistentFile(fileName, "", 0, readOnly)
{
}

void ASettingsFile::read(AFile& file)
{
    ALongSettings::read(file);
    fTexts.read(file);
}

void ASettingsFile::write(AFile& file)
{
    ALongSettings::write(file);
    fTexts.write(file);
}

void ASettingsFile::writeAs(AFile& file, const APath&)
{
    write(file);
}

// ---- AStringMap -----------------------------------------------------------------------

AStringMap::~AStringMap()
{
    clear();
}

AStringMap& AStringMap::operator=(const AStringMap& other)
{
    if (this == &other)
        return *this;
    clear();
    for (Pix p = other.fMap.first(); p; other.fMap.next(p))
        set(indexOf(other.fMap.key(p)), static_cast<const char*>(other.fMap.contents(p)));
    return *this;
}

AString AStringMap::get(int32_t index) const
{
    Pix p = fMap.seek(keyOf(index));
    return AString(p ? static_cast<const char*>(fMap.contents(p)) : nullptr);
}

void AStringMap::set(int32_t index, const char* text)
{
    remove(index);
    char* copy = dupString(text, kFextrasUnit, __LINE__);
    if (text && !copy)
        raiseCode(__LINE__, JQF_ERRNULL);
    fMap[keyOf(index)] = copy;
}

void AStringMap::remove(int32_t index)
{
    if (Pix p = fMap.seek(keyOf(index))) {
        memFree(fMap.contents(p));
        fMap.remove(keyOf(index));
    }
}

Pix AStringMap::nth(int32_t n) const
{
    if (n < 0 || n >= fMap.count())
        return nullptr;
    Pix p = fMap.first();
    for (int32_t i = 0; i < n && p; ++i)
        fMap.next(p);
    return p;
}

AString AStringMap::getNth(int32_t n) const
{
    Pix p = nth(n);
    return AString(p ? static_cast<const char*>(fMap.contents(p)) : nullptr);
}

int32_t AStringMap::indexOfNth(int32_t n) const
{
    Pix p = nth(n);
    return p ? indexOf(fMap.key(p)) : -1;
}

void AStringMap::clear()
{
    for (Pix p = fMap.first(); p; fMap.next(p))
        memFree(fMap.contents(p));
    fMap.clear();
}

void AStringMap::write(AFile& file)
{
    putNumber(file, fMap.count());
    for (Pix p = fMap.first(); p; fMap.next(p)) {
        putNumber(file, fMap.key(p));
        JQF_PutLine(encodeLine(static_cast<const char*>(fMap.contents(p))).text(), file.file());
    }
}

void AStringMap::read(AFile& file)
{
    clear();
    readPairs(file, [this](const AString& key, const AString& text) {
        set(indexOf(toNumber(key)), decodeLine(text).text());
    });
}

void deleteAndNull(void** holder)
{
    if (holder && *holder) {
        void* block = *holder;
        *holder = nullptr;
        memFree(block);
    }
}
