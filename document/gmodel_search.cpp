// The query side of the model: fragments found by a test from a place, word scans, and
// ranges exported through the export writers.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "base/berror.h"
#include "base/bhandle.h"
#include "base/bstream.h"
#include "base/jqfile.h"
#include "document/gexport.h"
#include "document/gfrag.h"
#include "document/gmodel.h"
#include "document/gsegment.h"

// While this is null, exportRange yields empty text and writeRange succeeds without writing,
// provided the file is open.
AExportWriterMaker gExportWriterMaker = nullptr;

// ----------------------------------------------------------------------- tests

bool AFragmentKindTest::test(AFragment* fragment)
{
    if (!fragment)
        assertFailed("gmodel", 2410);
    return fragment->linkKind() == fKind;
}

// Kind 3, which exportInto brackets as a link, does not pass this test.
bool ALinkFragmentTest::test(AFragment* fragment)
{
    if (!fragment)
        assertFailed("gmodel", 2420);
    return fragment->linkKind() == 1 || fragment->linkKind() == 2;
}

// The base test runs first: it asserts on null and spares reading the text of fragments of another
// kind. The whole fragment's text must equal the name, letter case aside.
bool ANamedFragmentTest::test(AFragment* fragment)
{
    if (!AFragmentKindTest::test(fragment))
        return false;
    AString text;
    fragment->text(text, ARange{fragment->fStart, fragment->fEnd});
    return strcasecmp(text.text(), fName.text()) == 0;
}

// ----------------------------------------------------------------------- word scans

namespace {

bool isDelimiter(ADocModelBase& model, unsigned char c)
{
    // As strchr: the terminator counts as a delimiter too.
    return std::strchr(model.fWordDelimiters.text(), c) != nullptr;
}

} // namespace

namespace {

// The delimiters of [begin, end) in order, the second half of a character skipped; the
// visitor answers true to stop.
template <class Visit>
void eachDelimiter(const char* begin, const char* end, ADocModelBase& model, ALeadByteTest isLead,
                   Visit visit)
{
    // The condition is p < end and not p != end, because a lead byte in the last place carries p
    // one past end.
    for (const char* p = begin; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        // Without a lead byte test each byte is taken as a whole character. The second byte of a
        // pair may have the value of a delimiter, so it must be stepped over unseen.
        if (isLead && isLead(c))
            ++p;
        else if (isDelimiter(model, c) && visit(p))
            return;
    }
}

} // namespace

// The visitor's assignment is non-null for any place it is given, so the scan stops at the first
// delimiter. Null means there was none.
const char* firstDelimiter(const char* begin, const char* end, ADocModelBase& model, ALeadByteTest isLead)
{
    const char* found = nullptr;
    eachDelimiter(begin, end, model, isLead, [&](const char* p) { return (found = p) != nullptr; });
    return found;
}

const char* lastDelimiter(const char* begin, const char* end, ADocModelBase& model, ALeadByteTest isLead)
{
    // Forward, so that the second half of a character is known as such.
    const char* found = nullptr;
    // Answering false keeps the scan going, so found is overwritten until it holds the last
    // delimiter.
    eachDelimiter(begin, end, model, isLead, [&](const char* p) {
        found = p;
        return false;
    });
    return found;
}

// With a null test no byte counts as a lead byte and the answer is null.
const char* firstLeadByte(const char* begin, const char* end, ALeadByteTest isLead)
{
    for (const char* p = begin; p < end; ++p)
        if (isLead && isLead(static_cast<unsigned char>(*p)))
            return p;
    return nullptr;
}

// ----------------------------------------------------------------------- fragment search

AFragment* ADocModelBase::findFragment(AFragmentTest* test, ASegment* segment, int32_t limit)
{
    ASegmentRef current(segment);
    while (current.get()) {
        for (AFragment* f = current.get()->fragment(); f; f = f->fNext)
            if (test->test(f)) {
                // This reference is for the caller and keeps the fragment's segment alive after
                // current lets go. The caller must release fSegment when done, as findSegmentStart
                // does.
                ASegment::retain(current.get());
                return f;
            }
        // The limit is checked after a segment has been searched, so the segment that reaches it
        // is searched whole. With segments ending at 60, 100 and 140 and a limit of 100, the first
        // two are searched. -1 means no limit.
        if (limit != -1 && current.get()->fEnd >= limit)
            return nullptr;
        current.reset(nextSegment(current.get()));
    }
    return nullptr;
}

// The search starts at the first fragment of the segment holding the key, so a match may lie
// before the key itself.
AFragment* ADocModelBase::findFragmentFrom(AFragmentTest* test, int32_t key, int32_t limit)
{
    ASegmentRef segment(segmentAt(key, true));
    return segment.get() ? findFragment(test, segment.get(), limit) : nullptr;
}

int32_t ADocModelBase::findSegmentStart(AFragmentTest* test, int32_t key, int32_t limit)
{
    AFragmentRef found;
    AFragment* f = findFragmentFrom(test, key, limit);
    if (!f)
        return -1;
    // The start is read before the release, since the segment may go away with its last reference.
    const int32_t start = f->fSegment->start();
    ASegment::release(f->fSegment);
    return start;
}

// ----------------------------------------------------------------------- export

void ADocModelBase::exportRange(const ARange& wanted, AString& out, int32_t mode,
                                const AExportContext* context)
{
    // Cleared first, so that a caller sees empty text and not its old contents when no writer can
    // be made.
    out = "";
    AExportWriter* writer = gExportWriterMaker ? gExportWriterMaker(mode, out) : nullptr;
    if (!writer)
        return;
    // An empty or inverted range asks for the whole document: 5 to 5 becomes 0 to modelLength().
    const ARange range = wanted.start < wanted.end ? wanted : ARange{0, modelLength()};
    AExportContext fallback;
    AExportContext* given = context ? const_cast<AExportContext*>(context) : &fallback;
    try {
        exportInto(*writer, range, given);
        writer->endDocument();
    } catch (...) {
        // The writer is owned here, so it is deleted on this path as well as on the normal one.
        delete writer;
        throw;
    }
    delete writer;
    // Only plain text goes through the filter, and only after the writer has finished the
    // document.
    if (mode == kExportPlain)
        fTextFilter.filterInPlace(out);
}

void ADocModelBase::exportInto(AExportWriter& writer, const ARange& range, void* context)
{
    // Walks the range one segment at a time. For a range of 120 to 200 and a segment covering 100
    // to 140, the first pass exports from 120 to the segment's end and the next starts at 140.
    int32_t position = std::max(range.start, 0);
    while (position < range.end) {
        ASegmentRef segment(segmentAtPosition(position));
        // A segment that ends at or before the position would not move the loop forward, so the
        // export stops there.
        if (!segment.get() || segment->fModelEnd <= position)
            break;
        const int32_t from = segment->indexOfModelOffset(position);
        const int32_t to =
            range.end >= segment->fModelEnd ? segment->textLength() : segment->indexOfModelOffset(range.end);
        // Consecutive pieces of one link share its braces.
        const char* text = segment->fText.text();
        const int32_t textLength = segment->textLength();
        // A negative start means that no link is open.
        ARange link{-1, -1};
        auto closeLink = [&] {
            if (link.start >= 0)
                writer.endLink(text + link.start, link.end - link.start);
            link = ARange{-1, -1};
        };
        for (AFragment* f = segment->fragment(); f; f = f->fNext) {
            const int32_t a = std::max(f->fStart, from);
            const int32_t b = std::min(f->fEnd, to);
            // A fragment is exported if it overlaps the range or is empty and lies inside it. With
            // from 3 and to 10, a fragment of 0 to 5 is cut to 3 to 5, an empty one at 3 is kept,
            // and an empty one at 10 is left out.
            if (!((f->fStart == f->fEnd && f->fStart >= from && f->fStart < to) || a < b))
                continue;
            // The link's bounds index this segment's text, so a link that is empty or runs outside
            // the text is exported as ordinary content.
            const bool linked = f->linkKind() == 3 && 0 <= f->fLinkStart && f->fLinkStart < f->fLinkEnd &&
                                f->fLinkEnd <= textLength;
            // Two fragments that both carry link 4 to 12 stay within one beginLink; a different
            // link, or none, closes the open one first.
            if (!linked || f->fLinkStart != link.start || f->fLinkEnd != link.end) {
                closeLink();
                if (linked) {
                    link = ARange{f->fLinkStart, f->fLinkEnd};
                    writer.beginLink(text + link.start, link.end - link.start);
                }
            }
            f->exportTo(writer, ARange{a, std::max(a, b)}, context);
        }
        // A link still open must end here, because its bounds and the text pointer belong to this
        // segment.
        closeLink();
        const int32_t length = segment->textLength();
        const char last = length > 0 ? segment->fText.text()[length - 1] : 0;
        // The segment's end is written only when the text closes with a line break and the range
        // reaches that far; a range ending mid-segment gets none.
        if ((last == '\n' || last == '\r') && range.end >= segment->fModelEnd)
            writer.endSegment();
        position = segment->fModelEnd;
    }
}

// Writes a whole model into a writer already at work. The depth is raised for the duration and
// restored even when the export throws; endDocument is left to whoever began the export.
void AExportWriter::exportModel(ADocModelBase* model, void* context)
{
    if (!model)
        return;
    ++fDepth;
    try {
        model->exportInto(*this, ARange{0, model->modelLength()}, context);
    } catch (...) {
        --fDepth;
        throw;
    }
    --fDepth;
}

bool ADocModelBase::writeRange(const ARange& range, AFile& stream, int32_t mode,
                               const AExportContext* context)
{
    if (!stream.file())
        return false;
    AString text;
    exportRange(range, text, mode, context);
    const auto length = static_cast<int32_t>(text.length());
    // Empty text counts as success without a write; otherwise a short write answers false.
    return length == 0 || JQF_Write(stream.file(), text.text(), length) == length;
}

HGLOBAL ADocModelBase::exportToHandle(const ARange& range, int32_t mode, const AExportContext* context)
{
    AString text;
    exportRange(range, text, mode, context);
    // The extra byte takes the terminator along, so the block can be read as a C string.
    return newHandleFromBytes(text.text(), static_cast<int32_t>(text.length()) + 1);
}
