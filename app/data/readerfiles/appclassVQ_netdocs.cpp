#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/records/appclassVQ.h"

#include "app/frame/appservices.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"
#include "base/text/bregexp.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

ANetDocHolders* gHolders = nullptr;

void putNetDocLine(AFile& file, const char* text)
{
    JQF_PutLine(text, file.file());
}

AString netDocNumber(long value)
{
    return AString(value, "%ld");
}

} // namespace

void setNetDocHolders(ANetDocHolders* holders)
{
    gHolders = holders;
}

AVQDataFile::AVQDataFile(const APath& folder, const char* fileName, int16_t readOnly, const char* version,
                         int16_t imported)
    : AAppData(0, 0), APersistentFile(folder, fileName, 0, readOnly)
{
    start(version, imported);
}

AVQDataFile::AVQDataFile(const char* fileName, int16_t readOnly, const char* version, int16_t imported)
    : AAppData(0, 0), APersistentFile(fileName, "", 0, readOnly)
{
    start(version, imported);
}

void AVQDataFile::start(const char* version, int16_t imported)
{
    fVersion = version && *version ? AString(version) : appServices().getVersionString();
    load();
    if (imported)
        fImported = imported;
}

AVQDataFile::~AVQDataFile()
{
    // A destructor does not raise: a file that cannot be written keeps its last copy.
    saveOrLog();
}

void AVQDataFile::readHeader(AFile& file)
{
    JQF_File* open = file.file();
    const int32_t at = open->fOps->tell(open);
    short end = 0;
    const AString line = file.readLine(&end);
    int32_t version = 10;
    const ASplitString items(line.text(), ':');
    if (items.count() > 1 && std::strcmp(items.item(0), "DOCNET") == 0)
        version = std::atoi(items.item(1));
    fFileVersion = netDocNumber(version);
    // A file without header begins with its count.
    if (version == 10)
        open->fOps->seek(open, at, 0);
}

void AVQDataFile::read(AFile& file)
{
    readHeader(file);
    short end = 0;
    if (std::atoi(fFileVersion.text()) > 10)
        fImported = static_cast<int16_t>(std::atol(file.readLine(&end).text()));
    // The count is read in 32 bits: a table may hold more than 32767 entries. A file that
    // ends early keeps the entries read before its end.
    const AString countLine = file.readLine(&end);
    const long n = std::atol(countLine.text());
    for (long i = 0; i < n && !end; ++i) {
        const AString keyLine = file.readLine(&end);
        if (end && keyLine.length() == 0)
            break;
        const AString text = decodeLine(file.readLine(&end));
        void*& slot = fTexts[atol32(keyLine.text())];
        delete static_cast<AString*>(slot);
        slot = checkAlloc(new AString(text), kAppclassVQUnit, __LINE__);
    }
}

void AVQDataFile::writeHeader(AFile& file)
{
    if (std::atoi(fVersion.text()) <= 10)
        return;
    AAppServices& app = appServices();
    AString header("DOCNET:");
    header += app.getVersionString();
    header += ":";
    header += app.getUserFileVersion();
    putNetDocLine(file, header.text());
}

void AVQDataFile::write(AFile& file)
{
    dropUnusedEntries();
    writeHeader(file);
    if (std::atoi(fVersion.text()) > 10)
        putNetDocLine(file, netDocNumber(fImported).text());
    putNetDocLine(file, netDocNumber(fTexts.count()).text());
    for (Pix p = fTexts.first(); p; fTexts.next(p)) {
        putNetDocLine(file, netDocNumber(fTexts.key(p)).text());
        const auto* text = static_cast<const AString*>(fTexts.contents(p));
        putNetDocLine(file, encodeLine(text ? text->text() : "").text());
    }
}

void AVQDataFile::writeAs(AFile& file, const APath&)
{
    write(file);
}

void AVQDataFile::dropUnusedEntries()
{
    if (!gHolders || !gHolders->loaded())
        return;
    std::vector<int32_t> unused;
    for (Pix p = fTexts.first(); p; fTexts.next(p))
        if (!gHolders->holds(fTexts.key(p)))
            unused.push_back(fTexts.key(p));
    for (int32_t key : unused) {
        const Pix p = fTexts.seek(key);
        if (!p || !fTexts.contents(p))
            assertFailed(kAppclassVQUnit, __LINE__);
        delete static_cast<AString*>(fTexts.contents(p));
        fTexts.remove(key);
    }
}

int32_t AVQDataFile::addEntry(const char* text)
{
    // Keys 0 to count - 1 all in use: the first free one is the count, found without a walk.
    const Pix last = fTexts.last();
    const int32_t key = !last ? 0 : fTexts.key(last) == fTexts.count() - 1 ? fTexts.count() : nextFreeKey();
    void*& slot = fTexts[key];
    slot = checkAlloc(new AString(text), kAppclassVQUnit, __LINE__);
    return key;
}

AString AVQDataFile::getEntry(int32_t key)
{
    return get(key);
}

void AVQDataFile::nameEntry(int32_t key, const char* title)
{
    const Pix p = fTexts.seek(key);
    if (!p || !title || !*title)
        return;
    auto* text = static_cast<AString*>(fTexts.contents(p));
    const ASplitString items(text->text(), ';');
    if (*items.item(1))
        return;
    *text = AString(items.item(0)) + ";" + title;
}

void AVQDataFile::splitEntry(const char* text, AString& address, AString& title)
{
    const ASplitString items(text ? text : "", ';');
    const AString first(items.item(0));
    if (std::strstr(first.text(), "_JQ_")) {
        ARegExp pattern("_JQ_");
        address = pattern.replaceAll(first.text(), "#");
    } else {
        address = first;
    }
    if (title.length() == 0)
        title = AString(items.item(1)).removeChars("\\");
}
