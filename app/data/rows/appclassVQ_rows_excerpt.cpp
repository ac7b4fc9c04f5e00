#include "app/data/rows/appclassVQ_rows_excerpt.h"
#include "app/data/records/appclassVQ.h"

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/data/rows/appclassVQ_rows_lines.h"
#include "app/lists/lo_base.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/strings/bstrutil.h"
#include "base/text/textfilter.h"
#include "document/docbase/jqdocbase.h"
#include "document/export/gexport.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_words.h"
#include "document/model/goutline.h"
#include "document/model/greader.h"
#include "document/tables/jqtab.h"

#include <cstring>

namespace {

// The operator of a proximity term, as the search engine writes it: "a <EXPR>3 b".
const char kProximity[] = "<EXPR>";
// Where the words of a query end, as the ranking of entries cuts them.
const char kWordSeparators[] = " \xA0.;,:'![]()-";
// The excerpt's text is plain text: every markup character in it is shown as it stands.
const char kAllMarkup[] = "#&/<>*[]|{}";
constexpr int32_t kContext = 50;

// The words of a proximity expression: the text is cut at every "," and each item at
// every "<" and blank; the last piece of three bytes or more is what the highlighter
// looks for. A piece may run across the line feed between two terms: the highlighter
// then takes it as two terms.
AString lastLongPiece(const AString& queries)
{
    AString words;
    // Read through the 32-bit count: a long queries text is no reason to fail a row.
    const ASplitString items(queries.text(), ",", ASplitString::Wide{});
    for (int32_t i = 0; i < items.wideCount(); ++i) {
        const ASplitString pieces(items.wideItem(i), "< ", ASplitString::Wide{});
        for (int32_t k = 0; k < pieces.wideCount(); ++k)
            if (std::strlen(pieces.wideItem(k)) > 2)
                words = pieces.wideItem(k);
    }
    return words;
}

// The plain text of a range of the model; nothing for an empty range (whose export would
// be the whole document).
AString plainText(ADocModel* model, const ARange& range)
{
    AString text;
    if (range.end <= range.start)
        return text;
    model->setSelectionRange(range, 0);
    text = model->getText(model->getSelectionRange());
    return rowtext::escape(text.removeChars("\t\n\r").text(), kAllMarkup);
}

// The refusal of the copy being read, caught in place of the reader's box.
unsigned long gRefusedCopyError = 0;
bool gCopyRefused = false;

void noteCopyRefused(unsigned long systemError)
{
    gCopyRefused = true;
    gRefusedCopyError = systemError;
}

// While it lives, a refused copy is noted rather than told; the hook is restored after.
class CopyRefusalNoted
{
public:
    CopyRefusalNoted() : fOuter(copyRefusedHook())
    {
        gCopyRefused = false;
        setCopyRefusedHook(fOuter ? &noteCopyRefused : nullptr);
    }
    ~CopyRefusalNoted() { setCopyRefusedHook(fOuter); }
    CopyRefusalNoted(const CopyRefusalNoted&) = delete;
    CopyRefusalNoted& operator=(const CopyRefusalNoted&) = delete;

    ACopyRefusedHook fOuter;
};

} // namespace

AExcerptLineFormatter::AExcerptLineFormatter(AVQLoSearchState* searchState) : fSearchState(searchState)
{
    setUpQuery();
}

void AExcerptLineFormatter::setUpQuery()
{
    if (!fSearchState)
        assertFailed(kAppclassVQUnit, 1390);
    fQueries = fSearchState->getQueriesText();
    fHiliteWords = std::strstr(fQueries.text(), kProximity) ? lastLongPiece(fQueries) : fQueries;
}

AString AExcerptLineFormatter::buildExcerpt(int32_t document)
{
    AVQDataManager* manager = gProductDataManager;
    if (!manager)
        assertFailed(kAppclassVQUnit, __LINE__);
    const ADocRecord record = manager->getDocRecord(document);
    // A base that cannot be opened (its disc is out) has no data set: no excerpt then.
    JQAccessor* dataSet = manager->getDataSet(record.fLetterBase);
    JQAccessor* filterSet = manager->getDataSet(1);
    if (!dataSet || !filterSet)
        return AString();
    ADataFileSpec file;
    ACopyRefusedHook tell = nullptr;
    {
        const CopyRefusalNoted noted;
        dataSet->getDocFile(file, record.fLetterDoc, document, 0);
        tell = noted.fOuter;
    }
    if (gCopyRefused) {
        // Marked first: the box repaints the list, whose rows come here again.
        const bool told = fCopyRefusedDocument >= 0;
        if (!told)
            fCopyRefusedDocument = document;
        if (!told && tell)
            tell(gRefusedCopyError);
        return AString();
    }
    // Only the told document's copy says the disk has room again: shorter ones may be made
    // on a disk that still refuses the longer.
    if (document == fCopyRefusedDocument)
        fCopyRefusedDocument = -1;
    return buildExcerpt(file, filterSet->getTextFilter());
}

AString AExcerptLineFormatter::buildExcerpt(const ADataFileSpec& file, const ATextFilter& filter)
{
    AHiliteSet* hilites = nullptr;
    if (fQueries.length()) {
        auto* words = checkAlloc(new (kAppclassVQUnit, __LINE__)
                                     AWordHilite(fHiliteWords.text(), kWordSeparators, filter),
                                 kAppclassVQUnit, __LINE__);
        hilites = new (kAppclassVQUnit, __LINE__) AHiliteSet(words);
        if (!hilites) {
            ARefCounted::addRef(words);
            ARefCounted::release(words);
            checkAlloc(hilites, kAppclassVQUnit, __LINE__);
        }
    }
    // The document is read whole once and parsed from memory: the outline parser's scans
    // go back and forth over the text.
    AString text;
    {
        auto* stream =
            checkAlloc(new (kAppclassVQUnit, __LINE__) AStreamReader(file), kAppclassVQUnit, __LINE__);
        ARefCounted::addRef(stream);
        try {
            AReaderLock lock(stream, 0);
            text = stream->fLength > 0 ? stream->getText(0, stream->fLength) : AString();
        } catch (...) {
            ARefCounted::release(stream);
            throw;
        }
        ARefCounted::release(stream);
    }
    auto* reader = checkAlloc(new (kAppclassVQUnit, __LINE__) ABufferReader(text), kAppclassVQUnit, __LINE__);
    auto* parser =
        checkAlloc(new (kAppclassVQUnit, __LINE__) AOutlineParser(reader), kAppclassVQUnit, __LINE__);
    auto* fragments = checkAlloc(new (kAppclassVQUnit, __LINE__) AFragParser('/'), kAppclassVQUnit, __LINE__);
    fragments->setFragmentMaker(
        checkAlloc(new (kAppclassVQUnit, __LINE__) ATableFragMaker('#'), kAppclassVQUnit, __LINE__));
    auto* model = checkAlloc(new (kAppclassVQUnit, __LINE__) AOutlineModel(parser, fragments, hilites),
                             kAppclassVQUnit, __LINE__);
    ARefCounted::addRef(model);

    AString excerpt;
    try {
        model->expandAll(0);
        const int32_t length = model->modelLength();
        const int32_t hit = hilites ? hilites->hitAfter(model, -1) : -1;
        if (hit != -1) {
            const ARange extent = model->fragmentRangeAt(hit);
            const int32_t start = extent.start - kContext < 0 ? 0 : extent.start - kContext;
            const int32_t end = extent.end + kContext > length ? length : extent.end + kContext;
            excerpt = "...";
            excerpt += plainText(model, ARange{start, extent.start});
            excerpt += "/@C10/";
            excerpt += plainText(model, extent);
            excerpt += "/F/@C12/";
            excerpt += plainText(model, ARange{extent.end, end});
            excerpt += "...";
        }
    } catch (...) {
        ARefCounted::release(model);
        throw;
    }
    ARefCounted::release(model);
    return excerpt;
}

AString& AExcerptLineFormatter::format(AString& out, int32_t, const char* line, int16_t, int16_t)
{
    const ASplitString fields(line, '\t', 0, "\n");
    const int32_t document = loAtol(fields.item(0));
    const int16_t type = rowtext::typeCode(fields.item(1));
    // The title keeps its inline codes; what would break the table or start the key is escaped.
    const AString title = rowtext::escape(fields.item(2), "&<>*[]|");
    const AString excerpt = type == 0 ? buildExcerpt(document) : AString();
    int16_t count = 0;
    const AString icons = TheApp::buildRowIcons(type, document, &count);

    AString row;
    if (fTable) {
        row = "/&TABLE:" + fWidth + ":N0:[[";
        if (type != 0) {
            row += "-20,0,0,0,14:0|" + icons;
            row += "*0,0,0,0,14:0|/B" + title;
        } else {
            row += "-5,0,0,0,0:0| *0,0,0,0,0:0|/B" + title;
            row += "]*[0,0,2,0,0:0|/F/@C12/" + excerpt;
        }
        row += "]]&/";
    } else {
        row = icons + title + excerpt;
    }
    row += "#";
    row += fields.item(0);
    out = row;
    return out;
}
