/*
 * Presents a main text and the texts its tags stand for, such as {{0|name}}, as one continuous
 * text. The tags come from a list given in advance or, without one, from a scan of the main text.
 * From them the reader builds a map of pieces, keyed by their start in the joined text, and each
 * read finds the piece at its position and passes the request on. The lengths kept in the records
 * then let mapPosition turn main text positions into joined ones.
 */
#include "document/model/greader_include.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/errors/berror.h"

namespace {

int32_t atolOf(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// One or more digits and nothing else: "12" passes, while an empty name, "-1" or a path does not.
bool isDocumentNumber(const AString& name)
{
    const char* p = name.text();
    if (!*p)
        return false;
    for (; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

} // namespace

// ----------------------------------------------------------------------- the list

AIncludeList::AIncludeList(const char* text)
{
    // A line holds start, name, kind and length between tabs; a missing number reads as 0. CR and
    // LF each end a line, so a CR LF pair yields an empty line, which is skipped.
    const std::string all(text ? text : "");
    size_t from = 0;
    while (from <= all.size()) {
        size_t end = all.find_first_of("\r\n", from);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(from, end - from);
        from = end + 1;
        if (line.empty())
            continue;
        std::string fields[4];
        size_t at = 0;
        for (int i = 0; i < 4 && at <= line.size(); ++i) {
            size_t tab = line.find('\t', at);
            if (tab == std::string::npos)
                tab = line.size();
            fields[i] = line.substr(at, tab - at);
            at = tab + 1;
        }
        auto record = std::make_unique<AIncludeRecord>();
        record->fStart = atolOf(fields[0]);
        record->fName = fields[1].c_str();
        record->fKind = static_cast<int16_t>(atolOf(fields[2]));
        record->fLength = atolOf(fields[3]);
        append(std::move(record));
    }
}

// ----------------------------------------------------------------------- the source

AIncludeSource::~AIncludeSource() = default;

AString AIncludeSource::includedText(const AString&)
{
    return AString("/Bxxxx xx xx xxxx xxxxxx/A");
}

ADataFileSpec AIncludeSource::includedFile(const AString&)
{
    return ADataFileSpec();
}

void AIncludeSource::setIncludes(const char* text)
{
    fIncludes = text ? std::make_unique<AIncludeList>(text) : nullptr;
}

int32_t AIncludeSource::mapPosition(int32_t position) const
{
    return fReader ? fReader->mapPosition(position) : position;
}

// ----------------------------------------------------------------------- the reader

AInclusionReader::AInclusionReader(AReader* main, AIncludeSource* source)
    : AReader(0), fSource(source), fMain(main)
{
    if (!source || !main)
        assertFailed("greader", 610);
    ARefCounted::addRef(fMain);
    try {
        // A list from the source is taken even when it has no records, and then no tag is
        // replaced; only without a list is the main text scanned.
        fIncludes = source->includes();
        if (!fIncludes)
            scanIncludes();
        buildPieces();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the references taken so far
        // are given back here.
        for (auto& [start, piece] : fPieces)
            ARefCounted::release(piece);
        ARefCounted::release(fMain);
        throw;
    }
    // Set last, so that the source is not left pointing to a reader that failed to build.
    source->fReader = this;
}

AInclusionReader::~AInclusionReader()
{
    // The source may be gone by now: it is only needed while the pieces are made.
    for (auto& [start, piece] : fPieces)
        ARefCounted::release(piece);
    ARefCounted::release(fMain);
}

// Reads tags as {{kind|name}}; what follows a second bar is ignored, and without a bar the name is
// empty. "ab{{0|t}}cd" gives start 2, length 7, kind 0 and name t. Content past kMaxContent is
// dropped, but the length still covers the whole tag.
void AInclusionReader::scanIncludes()
{
    fOwnIncludes = std::make_unique<AIncludeList>();
    fIncludes = fOwnIncludes.get();
    AReaderLock lock(fMain, 0);
    const AString text = fMain->getText(0, fMain->fLength);
    const char* t = text.text();
    const int32_t length = static_cast<int32_t>(text.length());
    bool open = false;
    int32_t start = 0;
    std::string content;
    for (int32_t i = 0; i < length; ++i) {
        const char c = t[i];
        const char next = i + 1 < length ? t[i + 1] : '\0';
        if (c == '{' && next == '{') {
            start = i++;
            content.clear();
            open = true; // a tag already open is abandoned: it stays text
        } else if (c == '}' && next == '}' && open) {
            ++i;
            const size_t bar = content.find('|');
            std::string name = bar == std::string::npos ? "" : content.substr(bar + 1);
            name = name.substr(0, name.find('|'));
            auto record = std::make_unique<AIncludeRecord>();
            record->fKind = static_cast<int16_t>(atolOf(content.substr(0, bar)));
            record->fStart = start;
            record->fName = name.c_str();
            record->fLength = i + 1 - start;
            fOwnIncludes->append(std::move(record));
            open = false;
        } else if (open && static_cast<int32_t>(content.size()) < kMaxContent) {
            // Closing braces outside a tag are ordinary text, as in nested groups.
            content += c;
        }
    }
}

// Without a record the piece is a stretch of the main text. A record of kind 2 or of an unknown
// kind gives an empty range, so its tag vanishes from the joined text.
AReader* AInclusionReader::makePiece(const AIncludeRecord* record, const ARange& range)
{
    const int16_t kind = record ? record->fKind : 2;
    switch (kind) {
    case 0: {
        const AString text = fSource->includedText(record->fName);
        return new AStringReader(text.text(), -1);
    }
    case 1:
        // Only a document of the open base, by its number, is ever read.
        if (isDocumentNumber(record->fName))
            return new AStreamReader(fSource->includedFile(record->fName));
        return new ARangeReader(fMain, ARange{0, 0});
    case 2:
        return new ARangeReader(fMain, record ? ARange{0, 0} : range);
    default:
        return new ARangeReader(fMain, ARange{0, 0});
    }
}

// The map holds one reference to each piece. An empty piece starts where the next one does, so the
// next takes over its key.
void AInclusionReader::addPiece(int32_t at, AReader* piece)
{
    ARefCounted::addRef(piece);
    auto it = fPieces.find(at);
    if (it != fPieces.end()) {
        ARefCounted::release(it->second); // the earlier, empty piece
        it->second = piece;
    } else {
        fPieces[at] = piece;
    }
}

// Here p counts in the joined text and m in the main one. For "ab{{0|t}}cd" and an included text
// of 20 characters, the pieces start at 0, 2 and 22 and fLength is 24. The clamp on the tag's
// length keeps m within mainLength, which the clamp on the next start relies on.
void AInclusionReader::buildPieces()
{
    const int32_t mainLength = fMain->fLength;
    int32_t p = 0;
    int32_t m = 0;
    for (size_t i = 0; i < fIncludes->count(); ++i) {
        AIncludeRecord& record = fIncludes->at(i);
        // A list given in advance may name anything: keep to the text and to its order.
        const int32_t start = std::clamp(record.fStart, m, mainLength);
        if (start > m) {
            AReader* gap = makePiece(nullptr, ARange{m, start});
            addPiece(p, gap);
            p += gap->fLength;
        }
        AReader* piece = makePiece(&record, ARange{0, 0});
        addPiece(p, piece);
        record.fIncludedLength = piece->fLength;
        p += piece->fLength;
        m = start + std::clamp(record.fLength, 0, mainLength - start);
        // The record keeps the place it was given in the text, for the mapping of places.
        record.fStart = start;
        record.fLength = m - start;
    }
    // Added even when empty, so the map has a first piece to cache.
    AReader* tail = makePiece(nullptr, ARange{m, mainLength});
    addPiece(p, tail);
    p += tail->fLength;
    fLength = p;
    fCachedPiece = fPieces.begin()->second;
    fCachedStart = 0;
    fCachedEnd = fCachedPiece->fLength;
}

// The piece found last is tried first, then all in order. An empty piece never matches, and null
// means that no piece covers the position.
AReader* AInclusionReader::findPiece(int32_t position, int32_t& start)
{
    if (fCachedPiece && fCachedStart <= position && position < fCachedEnd) {
        start = fCachedStart;
        return fCachedPiece;
    }
    for (auto& [at, piece] : fPieces) {
        fCachedPiece = piece;
        fCachedStart = at;
        fCachedEnd = at + piece->fLength;
        if (at <= position && position < fCachedEnd) {
            start = at;
            return piece;
        }
    }
    return nullptr;
}

void AInclusionReader::bracket(AReader* piece, bool open)
{
    // Outside the caller's bracket each read brackets what it reads.
    if (fDepth > 0)
        return;
    // The main text is opened first and closed last: range pieces read from it but do not pass
    // their bracket on to it.
    if (open) {
        fMain->beginRead();
        if (piece != fMain)
            piece->beginRead();
    } else {
        if (piece != fMain)
            piece->endRead();
        fMain->endRead();
    }
}

int32_t AInclusionReader::getChar(int32_t position)
{
    int32_t start = 0;
    AReader* piece = findPiece(position, start);
    if (!piece)
        return 0;
    bracket(piece, true);
    const int32_t c = piece->getChar(position - start);
    bracket(piece, false);
    return c;
}

// Joins the parts taken from successive pieces. A found piece contains position, so k is at least
// 1 and the loop moves on; past the last piece it stops with what it has.
AString AInclusionReader::getText(int32_t position, int32_t count)
{
    AString out("");
    while (count > 0) {
        int32_t start = 0;
        AReader* piece = findPiece(position, start);
        if (!piece)
            break;
        const int32_t k = std::min(count, start + piece->fLength - position);
        bracket(piece, true);
        out += piece->getText(position - start, k);
        bracket(piece, false);
        position += k;
        count -= k;
    }
    return out;
}

// Brackets are counted here and only the outermost pair reaches the pieces, because theirs are not
// counted: an inner endRead would end the outer caller's bracket too.
void AInclusionReader::beginRead()
{
    if (fDepth++ > 0)
        return;
    fMain->beginRead();
    for (auto& [at, piece] : fPieces)
        piece->beginRead();
}

void AInclusionReader::endRead()
{
    if (fDepth == 0 || --fDepth > 0)
        return;
    for (auto& [at, piece] : fPieces)
        piece->endRead();
    fMain->endRead();
}

// Adds, for each tag before q, the difference between its included length and its own. In the
// buildPieces example that is 20 - 7 = 13, so 9 becomes 22, while 5, inside the tag, becomes 2.
// Stopping at the first later tag relies on the order buildPieces gives the records.
int32_t AInclusionReader::mapPosition(int32_t q) const
{
    if (!fIncludes)
        return q;
    int32_t shift = 0;
    for (size_t i = 0; i < fIncludes->count(); ++i) {
        const AIncludeRecord& record = fIncludes->at(i);
        if (q <= record.fStart)
            break;
        // A place inside a tag is where what the tag stands for begins: places stay in order.
        if (q < record.fStart + record.fLength)
            return record.fStart + shift;
        shift += record.fIncludedLength - record.fLength;
    }
    return q + shift;
}
