// The notes file: header, note block, anchor block and trailer.
#include "app/notes/Postit.h"

#include "app/data/records/appdataVQ.h"
#include "app/notes/Postit_lines.h"
#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/strings/bstrutil.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The layout this program writes: kind lines and the trailer are read from files whose
// version is above these.
constexpr int32_t kKindLinesAfter = 12;
// The trailer is the last number line of the file, so version 10 has none and version 11 has one.
// writeContents also uses this limit to decide whether the store's own write version can stand.
constexpr int32_t kTrailerAfter = 10;
// The one version whose article labels are of another numbering than the later ones'.
constexpr int32_t kOldLabelsVersion = 10;

} // namespace

// ------------------------------------------------------------------------ anchor block

void APostitListMap::read(AFile& file, const char* version, AVQDataManager* data)
{
    const int32_t v = postit::versionNumber(version);
    short end = 0;
    const long count = std::atol(postit::readLine(file, &end).text());
    int16_t kind = 0;
    // The count line is not trusted alone: a file that ends early stops the loop too.
    for (long i = 0; i < count && !end; ++i) {
        // Up to version 12 there is no kind line, and the kind stays 0, an article.
        if (v > kKindLinesAfter)
            kind = static_cast<int16_t>(std::atoi(postit::readLine(file, &end).text()));
        const AString label = postit::readLine(file, &end);
        int32_t docNumber = -1;
        // Without a data manager a label of another kind is taken as the plain document number,
        // which is how write puts it in that case. An article label cannot be resolved then:
        // docNumber stays -1 and the entry is kept aside.
        if (v > kKindLinesAfter && kind != 0)
            docNumber = data ? data->parseDocRef(label.text(), version) : atol32(label.text());
        else if (data)
            docNumber = data->lookupRef(label.text(), version);
        const AString anchors = postit::readLine(file, &end);
        if (docNumber < 0) {
            // Kept as read: a later base may resolve the label again.
            fUnresolved.push_back(APostitUnresolved{kind, label, anchors});
            continue;
        }
        AAnnotationList* list = postit::newList(anchors.text());
        const AString key = makeKey(docNumber, kind);
        // If two entries resolve to the same document, the later list replaces the earlier one.
        put(key.text(), list);
        // No label is remembered for this kind, since write builds it with makeDocRef and not
        // through articleLabel.
        if (kind == kPostitPxrKind)
            continue;
        // A version 10 label names the article in the old numbering: the one it will be
        // written with is asked now, while the base can give it.
        if (v == kOldLabelsVersion) {
            const AString current = postit::appVersion();
            const AString written = data ? data->getDocLabel(docNumber, current.text()) : AString();
            // A blank answer is not remembered, so articleLabel never falls back on one from here.
            if (written.length() != 0)
                fKnownLabels[key.text()] = KnownLabel{postit::versionNumber(current.text()), written};
        } else {
            fKnownLabels[key.text()] = KnownLabel{v, label};
        }
    }
}

// Asks the base first and remembers what it gives. When the base gives nothing, the remembered
// label is used, provided it belongs to the same numbering: one remembered for version 12 serves
// any version but 10, and one for version 10 serves version 10 alone.
AString APostitListMap::articleLabel(const AString& key, int32_t docNumber, const char* version,
                                     AVQDataManager* data)
{
    if (!data)
        return AString("");
    const int32_t v = postit::versionNumber(version);
    AString label = data->getDocLabel(docNumber, version);
    const auto known = fKnownLabels.find(key.text());
    if (label.length() != 0)
        fKnownLabels[key.text()] = KnownLabel{v, label};
    else if (known != fKnownLabels.end() &&
             (known->second.version == kOldLabelsVersion) == (v == kOldLabelsVersion))
        label = known->second.label;
    return label;
}

void APostitListMap::write(AFile& file, const char* version, AVQDataManager* data, bool byNumber)
{
    // The entries kept aside are counted as well, because read loops by this number: 3 lists and 2
    // unresolved entries give 5.
    postit::putNumber(file, count() + static_cast<int32_t>(fUnresolved.size()));
    for (Pix p = first(); p; next(p)) {
        const AString key = keyRef(p);
        // A key kind other than 2, even the -1 of a malformed key, is written as an article.
        const int16_t kind = keyKind(key.text()) == kPostitPxrKind ? kPostitPxrKind : kPostitArticleKind;
        const int32_t docNumber = keyNumber(key.text());
        postit::putNumber(file, kind);
        // By number the base is not asked, so the result does not change when the base cannot be
        // read.
        if (byNumber)
            postit::putNumber(file, docNumber);
        else if (kind == kPostitPxrKind)
            postit::putLine(file, data ? data->makeDocRef(docNumber, version).text()
                                       : AString(static_cast<long>(docNumber), "%ld").text());
        else
            postit::putLine(file, articleLabel(key, docNumber, version, data).text());
        auto* list = reinterpret_cast<AAnnotationList*>(contentsRef(p));
        if (list)
            list->save(file);
        else
            postit::putLine(file, "");
    }
    for (const APostitUnresolved& entry : fUnresolved) {
        postit::putNumber(file, entry.fKind);
        postit::putLine(file, entry.fLabel.text());
        postit::putLine(file, entry.fAnchors.text());
    }
}

// ---------------------------------------------------------------------------- store

void APostitStore::writeHeader(AFile& file)
{
    postit::putLine(file, postit::headerLine("NOTES").text());
}

void APostitStore::readHeader(AFile& file)
{
    // A version 10 file starts straight with the note block. The line just read is then its first
    // line, so the position is put back for the note table to read it.
    const int32_t at = postit::tell(file);
    fReadVersion = postit::headerVersion(postit::readLine(file), "NOTES");
    if (postit::versionNumber(fReadVersion.text()) == 10)
        postit::seek(file, at);
}

void APostitStore::writeContents(AFile& file, bool labelsByNumber)
{
    // This changes the store itself: even a call of fileBytes, which writes to memory, drops the
    // empty lists. It must come before the anchor block, whose count line includes each list left.
    removeEmptyLists();
    writeHeader(file);
    // Labels are written as the header says: with this program's version, whatever
    // version the store was given.
    const AString version =
        postit::versionNumber(fWriteVersion.text()) > kTrailerAfter ? fWriteVersion : postit::appVersion();
    fNoteTable.fWriteVersion = version;
    fNoteTable.write(file);
    fLists.write(file, version.text(), dataManager(), labelsByNumber);
}

void APostitStore::readContents(AFile& file)
{
    // The header must come first, as the anchor block is read by the version found there.
    readHeader(file);
    fNoteTable.read(file);
    fLists.read(file, fReadVersion.text(), dataManager());
}

std::string APostitStore::fileBytes(bool labelsByNumber)
{
    AMemoryFile memory;
    writeContents(memory, labelsByNumber);
    postit::putNumber(memory, fPrevNotesImported);
    return memory.bytes();
}

void APostitStore::write(AFile& file)
{
    // The contents are built whole in memory before the first byte goes out, so an error while
    // building them leaves nothing half written in the file.
    postit::putBytes(file, fileBytes(false));
}

void APostitStore::read(AFile& file)
{
    readContents(file);
    // For a version 10 file no trailer is read and fPrevNotesImported keeps its value.
    if (postit::versionNumber(fReadVersion.text()) > kTrailerAfter)
        fPrevNotesImported = static_cast<int16_t>(std::atol(postit::readLine(file).text()));
}

// ------------------------------------------------------------------ checking a file

namespace {

// An empty line or a lone "-" is refused. Eleven characters are enough for the longest 32-bit
// number, "-2147483648".
bool isDecimal(const std::string& line, bool sign)
{
    size_t i = sign && !line.empty() && line[0] == '-' ? 1 : 0;
    if (i == line.size() || line.size() > 11)
        return false;
    for (; i < line.size(); ++i)
        if (line[i] < '0' || line[i] > '9')
            return false;
    return true;
}

// An empty line passes, since write puts one for an entry without a list.
bool isAnchorLine(const std::string& line)
{
    for (char c : line)
        if ((c < '0' || c > '9') && !std::strchr(",;:/ .-+", c))
            return false;
    return true;
}

// The version of a header line of that word, or an empty text when the line is none.
std::string headerOf(const std::string& line, const char* word)
{
    // With the word "NOTES", the line "NOTES:12" gives "12"; a line without a colon or with
    // another word gives an empty text.
    const ASplitString items(line.c_str(), ':');
    if (items.count() > 1 && std::strcmp(items.item(0), word) == 0)
        return items.item(1);
    return std::string();
}

} // namespace

// Loads the lines first, then walks them in the order in which the blocks are read, refusing at
// the first that does not fit. No store is touched, so an import can call it before it merges
// anything.
int16_t APostitStore::isNotesFile(const APath& path)
{
    if (!path.exists())
        return 0;
    std::vector<std::string> lines;
    try {
        AFile file(AFileSpec(GetJQFileManager(), path, 1, nullptr, 0), "rb");
        for (short end = 0;;) {
            const AString line = file.readLine(&end);
            if (end)
                break;
            lines.emplace_back(line.text(), line.length());
        }
        file.close();
    } catch (const AError&) {
        return 0;
    }
    size_t i = 0;
    // Answers false past the last line, so a truncated file is refused at its first missing line.
    auto next = [&](std::string& out) {
        if (i >= lines.size())
            return false;
        out = lines[i++];
        return true;
    };
    std::string line;
    int32_t version = 10;
    if (!lines.empty()) {
        const std::string header = headerOf(lines[0], "NOTES");
        if (!header.empty()) {
            version = std::atoi(header.c_str());
            // A header whose version is not a number reads as 0 and is refused here too.
            if (version < 10)
                return 0;
            ++i;
        }
    }
    if (!next(line) || !isDecimal(line, false))
        return 0;
    for (long n = std::atol(line.c_str()); n > 0; --n) {
        // A note's own header line is optional and is skipped when its version is above 10;
        // without one, atoi of the empty text gives 0.
        if (i < lines.size() && std::atoi(headerOf(lines[i], "POSTIT").c_str()) > 10)
            ++i;
        // The note's text line may hold anything; the number line after it may be negative.
        if (!next(line) || !next(line) || !isDecimal(line, true))
            return 0;
    }
    if (!next(line) || !isDecimal(line, false))
        return 0;
    for (long n = std::atol(line.c_str()); n > 0; --n) {
        int32_t kind = 0;
        if (version > kKindLinesAfter) {
            if (!next(line) || !isDecimal(line, false))
                return 0;
            kind = std::atoi(line.c_str());
        }
        // An article label may be any text, but from version 13 on the label of another kind must
        // be a number.
        if (!next(line) || (version > kKindLinesAfter && kind != 0 && !isDecimal(line, false)))
            return 0;
        if (!next(line) || !isAnchorLine(line))
            return 0;
    }
    if (version > kTrailerAfter && (!next(line) || !isDecimal(line, false)))
        return 0;
    // Blank lines after the last expected line are accepted; anything else there means it is not a
    // notes file.
    for (; i < lines.size(); ++i)
        if (!lines[i].empty())
            return 0;
    return 1;
}
