// The query side of the model: fragments found by a test from a place, word scans, and
// ranges exported through the export writers.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "base/core/bhandle.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "document/export/gexport.h"
#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "framework/printing/fprinting.h"

// ----------------------------------------------------------------------- tests

bool AFragmentKindTest::test(AFragment* fragment)
{
    if (!fragment)
        assertFailed("gmodel", 234);
    return fragment->linkKind() == fKind;
}

bool ALinkFragmentTest::test(AFragment* fragment)
{
    if (!fragment)
        assertFailed("gmodel", 248);
    return fragment->linkKind() == 1 || fragment->linkKind() == 2;
}

bool ANamedFragmentTest::test(AFragment* fragment)
{
    // The kind test comes first: it refuses a null fragment and spares fetching the text of
    // fragments of another kind. The name must then match the whole fragment text, case ignored.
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
    // A lead byte moves p twice, here and in the loop, so its second half is not tested. In
    // Shift-JIS the pair 0x83 0x5C ends in the byte of a backslash, which would otherwise cut a
    // word in the middle of a character. A null isLead treats the text as single bytes.
    for (const char* p = begin; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (isLead && isLead(c))
            ++p;
        else if (isDelimiter(model, c) && visit(p))
            return;
    }
}

} // namespace

const char* firstDelimiter(const char* begin, const char* end, ADocModelBase& model, ALeadByteTest isLead)
{
    const char* found = nullptr;
    // The assignment is non-null, so the visitor answers true and the scan stops at the first hit.
    // In "a,b;c", with both marks as delimiters, this finds the comma. Without a hit the result
    // stays null.
    eachDelimiter(begin, end, model, isLead, [&](const char* p) { return (found = p) != nullptr; });
    return found;
}

const char* lastDelimiter(const char* begin, const char* end, ADocModelBase& model, ALeadByteTest isLead)
{
    // Forward, so that the second half of a character is known as such.
    const char* found = nullptr;
    // Answering false keeps the scan going, so each hit overwrites the one before: "a,b;c" yields
    // the semicolon.
    eachDelimiter(begin, end, model, isLead, [&](const char* p) {
        found = p;
        return false;
    });
    return found;
}

const char* firstLeadByte(const char* begin, const char* end, ALeadByteTest isLead)
{
    // Without a lead byte test there are no double-byte characters to find, and the result is
    // null.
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
                // The caller receives a fragment that lives in its segment, so the segment is
                // retained for it. Whoever gets a non-null result must release f->fSegment, as
                // findSegmentStart does.
                ASegment::retain(current.get());
                return f;
            }
        // A limit of -1 searches to the end of the text. The check follows the fragment loop, so
        // the segment that reaches the limit is still searched whole: with limit 100, a segment
        // from 80 to 120 can return a fragment beginning at 110.
        if (limit != -1 && current.get()->fEnd >= limit)
            return nullptr;
        current.reset(nextSegment(current.get()));
    }
    return nullptr;
}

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
    // The start is read before the release, since the segment may go with the reference that
    // findFragment retained.
    const int32_t start = f->fSegment->start();
    ASegment::release(f->fSegment);
    return start;
}

// ----------------------------------------------------------------------- export

void ADocModelBase::exportRange(const ARange& wanted, ATextSink* sink, AExportSource* source, uint32_t format)
{
    // An export reached through a running job's cancel check is refused: it writes nothing.
    if (isPrintJobRunning())
        return;
    writeExport(wanted, sink, source, format);
}

void ADocModelBase::writeExport(const ARange& wanted, ATextSink* sink, AExportSource* source, uint32_t format)
{
    ATextExportSource* own = nullptr;
    if (!source) {
        // The default source needs a full ADocModel; on another kind of model a call without a
        // source writes nothing.
        auto* self = dynamic_cast<ADocModel*>(this);
        if (!self)
            return;
        own = checkAlloc(new ATextExportSource(self, nullptr, AString(), AString()), "gmodel", 2470);
        source = own;
    }
    // Held for the length of the export, whether the source came from the caller or was made here,
    // and released on both the normal and the throwing way out.
    ARefCounted::addRef(source);
    AExportWriter* writer = nullptr;
    // Plain text has its writer here and is the one format that sets the text filter on the sink.
    // Tagged and rich text depend on gExportWriterMaker; if that is unset, or the format is
    // unknown, writer stays null and the sink gets nothing.
    if (format == kExportPlain) {
        sink->setFilter(fTextFilter);
        writer = checkAlloc(new APlainTextWriter(sink, source), "gmodel", 2476);
    } else if (gExportWriterMaker && (format == kExportTagged || isRichTextFormat(format))) {
        writer = gExportWriterMaker(format, sink, source);
    }
    try {
        if (writer)
            writer->exportRange(wanted);
    } catch (...) {
        // The writer was built on the source, so it is deleted before the source is released.
        delete writer;
        ARefCounted::release(source);
        throw;
    }
    delete writer;
    ARefCounted::release(source);
}

void ADocModelBase::exportToString(const ARange& range, AString& out, uint32_t format, AExportSource* source,
                                   bool refusedInJob)
{
    auto* sink = checkAlloc(new AStringSink(), "gmodel", 2490);
    ARefCounted::addRef(sink);
    if (refusedInJob)
        exportRange(range, sink, source, format);
    else
        writeExport(range, sink, source, format);
    // The old content of out is replaced even when a running job refused the export. The text is
    // fetched while the sink is still referenced.
    out = sink->getText();
    ARefCounted::release(sink);
}

void ADocModelBase::exportRange(const ARange& range, AString& out, uint32_t format, AExportSource* source)
{
    exportToString(range, out, format, source, true);
}

void ADocModelBase::exportRangeInJob(const ARange& range, AString& out, uint32_t format)
{
    // Goes straight to writeExport, so it works while a print job is running, where exportRange
    // would write nothing. The null source selects the default one.
    exportToString(range, out, format, nullptr, false);
}

bool ADocModelBase::writeRange(const ARange& range, AFile& stream, uint32_t format, AExportSource* source)
{
    if (!stream.file())
        return false;
    auto* sink = checkAlloc(new AStreamSink(&stream, ATextFilter()), "gmodel", 2500);
    ARefCounted::addRef(sink);
    exportRange(range, sink, source, format);
    // Read before the release, which may destroy the sink.
    const bool written = sink->succeeded();
    ARefCounted::release(sink);
    return written;
}

HGLOBAL ADocModelBase::exportToHandle(const ARange& range, uint32_t format, AExportSource* source)
{
    auto* sink = checkAlloc(new AHandleSink(), "gmodel", 2510);
    ARefCounted::addRef(sink);
    exportRange(range, sink, source, format);
    // The handle leaves the sink before the sink is released, and passes to the caller.
    HGLOBAL handle = sink->takeHandle();
    ARefCounted::release(sink);
    return handle;
}
