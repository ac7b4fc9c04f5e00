/*
 * Loads numbered settings on construction and saves them on destruction, with a version header
 * that tells two layouts apart. Both constructors go through start, which sets the coding and
 * version before loading. read decides from the first line whether a header is present and leaves
 * the rest to the base class; write puts the header out only for versions above 10. Listeners are
 * owned by the object and called in key order.
 */
#include "app/data/readerfiles/appdataVQ_settings.h"

#include "app/frame/appservices.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kOldFileVersion = 10;

int32_t leadingNumber(const char* text)
{
    return atol32(text);
}

void putSettingsLine(AFile& file, const char* text)
{
    JQF_PutLine(text, file.file());
}

} // namespace

AVQSettingsFile::AVQSettingsFile(const APath& folder, const char* fileName, int16_t coded,
                                 const char* version, int16_t prevImported)
    : ASettingsFile(folder, fileName, 0)
{
    start(coded, version, prevImported);
}

AVQSettingsFile::AVQSettingsFile(const char* fileName, int16_t coded, const char* version,
                                 int16_t prevImported)
    : ASettingsFile(fileName, 0)
{
    start(coded, version, prevImported);
}

void AVQSettingsFile::start(int16_t coded, const char* version, int16_t prevImported)
{
    fCoding = coded;
    fVersion = version && *version ? AString(version) : appServices().getVersionString();
    // Loading waits until the base part is built, so that the read override of this class can be
    // reached. It comes before the test below because read may set fPrevImported from the file,
    // and a nonzero argument wins over that.
    load();
    if (prevImported != 0)
        fPrevImported = prevImported;
}

AVQSettingsFile::~AVQSettingsFile()
{
    // A destructor may not pass the file layer's error on: the settings stay as the last
    // save left them.
    saveOrLog();
    for (Pix p = fListeners.first(); p; fListeners.next(p)) {
        AVQSettingsListener* listener = static_cast<AVQSettingsListener*>(fListeners.contents(p));
        // The slot is emptied before the delete, so a listener whose destructor calls back is not
        // found by removeListener and deleted twice, and notifyListeners skips it.
        fListeners.contentsRef(p) = nullptr;
        delete listener;
    }
}

void AVQSettingsFile::read(AFile& file)
{
    const int32_t start = file.file()->fOps->tell(file.file());
    short end = 0;
    const AString header = file.readLine(&end);
    int32_t version = kOldFileVersion;
    const ASplitString items(header.text(), ':');
    if (items.count() >= 2 && std::strcmp(items.item(0), "PREF") == 0)
        version = leadingNumber(items.item(1));
    fFileVersion = AString(static_cast<long>(static_cast<int16_t>(version)), "%ld");
    // Version 10 counts as having no header: the line just read is already data, so the file goes
    // back to where it began. With "PREF:12:3" the version is 12, the file stays past the header
    // and the next line becomes fPrevImported.
    if (leadingNumber(fFileVersion.text()) == kOldFileVersion)
        file.file()->fOps->seek(file.file(), start, 0);
    if (leadingNumber(fFileVersion.text()) > kOldFileVersion)
        fPrevImported = static_cast<int16_t>(leadingNumber(file.readLine(&end).text()));
    ASettingsFile::read(file);
    setDefaults();
}

void AVQSettingsFile::write(AFile& file)
{
    // The two lines go out in the order read takes them. At version 10 or lower fPrevImported is
    // not stored.
    if (leadingNumber(fVersion.text()) > kOldFileVersion) {
        AAppServices& app = appServices();
        AString header("PREF:");
        header.append(app.getVersionString());
        header.append(":");
        header.append(app.getUserFileVersion());
        putSettingsLine(file, header.text());
        putSettingsLine(file, AString(static_cast<long>(fPrevImported), "%ld").text());
    }
    ASettingsFile::write(file);
}

void AVQSettingsFile::setDefaults()
{
    static const int32_t kDefaults[][2] = {{1002, 1}, {1001, 2002}, {1005, 1}, {1006, 0}, {1007, 1},
                                           {1008, 3}, {1004, 20},   {1009, 1}, {1010, 0}, {1012, 50}};
    for (const auto& d : kDefaults)
        setDefault(d[0], d[1]);
}

void AVQSettingsFile::addListener(AVQSettingsListener* listener)
{
    // After a removal the count no longer names a free key: the next key follows the
    // greatest, so that the order of registration stays the order of notice.
    const Pix last = fListeners.last();
    // With keys 1, 2 and 3 and the second removed, the new key is 4; the count plus one would give
    // 3 again.
    const int32_t key = last ? fListeners.key(last) + 1 : 1;
    fListeners[key] = listener;
}

void AVQSettingsFile::removeListener(AVQSettingsListener* listener)
{
    for (Pix p = fListeners.first(); p; fListeners.next(p)) {
        if (fListeners.contents(p) == listener) {
            fListeners.remove(fListeners.key(p));
            delete listener;
            return;
        }
    }
}

void AVQSettingsFile::notifyListeners()
{
    for (Pix p = fListeners.first(); p; fListeners.next(p))
        if (AVQSettingsListener* listener = static_cast<AVQSettingsListener*>(fListeners.contents(p)))
            listener->settingsChanged(this);
}
