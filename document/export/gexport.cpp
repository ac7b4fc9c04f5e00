// The export writer's walk over a document model, its records, sources and sinks.
#include "document/export/gexport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/model/gstyles.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fdraw_picture.h"
#include "platform/win32/win32.h"

AExportWriterMaker gExportWriterMaker = nullptr;
int16_t gResultListExport = 0;

namespace {

const char kGexportUnit[] = "gexport";

// The new value is referenced before the old one is released; the other way round, setting a
// member to the object it already holds could free that object in between.
template <class T> void share(T*& member, T* value)
{
    ARefCounted::addRef(value);
    ARefCounted::release(member);
    member = value;
}

} // namespace

// Registering the same name again gives the same number, so an answer from here agrees with a
// registration made later.
uint32_t richTextFormat()
{
    // Registered by the application at start-up; asked here when it has not started.
    return gRtfClipboardFormat ? gRtfClipboardFormat : RegisterClipboardFormatA("Rich Text Format");
}

// 9999 is accepted only while gRtfClipboardFormat is 0; after that the registered number alone
// matches.
bool isRichTextFormat(uint32_t format)
{
    return format == richTextFormat() || (format == 9999 && gRtfClipboardFormat == 0);
}

// ---------------------------------------------------------------------------------- records

AExportContext::AExportContext(ADocModel* model, AStyleSheet* styleSheet, ADocModel* trailerModel,
                               const AString& title)
    : fTitle(title)
{
    setModel(model);
    setStyleSheet(styleSheet);
    setTrailerModel(trailerModel);
}

// Reference-counted members go through their setters, so each context holds references of its own.
AExportContext& AExportContext::operator=(const AExportContext& other)
{
    if (this == &other)
        return *this;
    setStyleSheet(other.fStyleSheet);
    setPictureResolver(other.fPictureResolver);
    fView = other.fView;
    fTabsInPercent = other.fTabsInPercent;
    fTextWidth = other.fTextWidth;
    fDefaultStyle = other.fDefaultStyle;
    fNoteCalls = other.fNoteCalls;
    fNamePrefix = other.fNamePrefix;
    setModel(other.fModel);
    setTrailerModel(other.fTrailerModel);
    fTitle = other.fTitle;
    return *this;
}

AExportContext::~AExportContext()
{
    setModel(nullptr);
    setTrailerModel(nullptr);
    setStyleSheet(nullptr);
    setPictureResolver(nullptr);
}

void AExportContext::setModel(ADocModel* model)
{
    share(fModel, model);
}

void AExportContext::setTrailerModel(ADocModel* model)
{
    share(fTrailerModel, model);
}

void AExportContext::setStyleSheet(AStyleSheet* styleSheet)
{
    share(fStyleSheet, styleSheet);
}

void AExportContext::setPictureResolver(APictureResolver* resolver)
{
    share(fPictureResolver, resolver);
}

// ---------------------------------------------------------------------------------- sinks

void ATextSink::put(const char* text, int32_t length, bool filtered)
{
    if (length <= 0)
        return;
    // Filtering takes both the caller's wish and a compiled filter. The converted text can have
    // another length, so its own is passed on.
    if (filtered && fFilter.compiledFilter()) {
        AString converted;
        fFilter.filterText(converted, text, length);
        write(converted.text(), static_cast<int32_t>(converted.length()));
        return;
    }
    write(text, length);
}

void AStringSink::write(const char* bytes, int32_t length)
{
    if (length > 0)
        fText += AString(bytes, static_cast<uint32_t>(length));
}

void AHandleSink::write(const char* bytes, int32_t length)
{
    if (length > 0)
        fStream.write(bytes, length);
}

HGLOBAL AHandleSink::takeHandle()
{
    // The ending zero byte goes in while the stream still holds the block; whoever reads it as a C
    // string finds the end by it.
    fStream.putByte('\0');
    return fStream.detach();
}

// No result is returned: a short or failed write sets fFailed, which this method never clears, so
// the caller can look at it once the export is over.
void AStreamSink::write(const char* bytes, int32_t length)
{
    if (!fFile)
        assertFailed(kGexportUnit, 214);
    if (length <= 0)
        return;
    // Through the file's operations: a file whose handle the layer lent to another open
    // (a picture that could not be read) takes one again.
    if (jqfWrite(fFile->file(), bytes, length) != length)
        fFailed = 1;
}

// ---------------------------------------------------------------------------------- sources

void AExportSource::trailingPart(AExportContext& out, int32_t index, const ARange& range,
                                 const AExportContext& base)
{
    // The whole base is copied first, so a part keeps the style sheet, name prefix and other
    // settings and differs in its model alone. When trailingModel gives none, fModel becomes null,
    // which is how exportParts knows the list has ended.
    out = base;
    ADocModel* model = trailingModel(index, range);
    out.setModel(model);
    // setModel has taken a reference of its own, so the one that came with the model is dropped
    // here. An override of trailingModel must therefore return a reference it can give away.
    ARefCounted::release(model);
}

void AExportSource::leadingPart(AExportContext& out, int32_t index, const ARange& range,
                                const AExportContext& base)
{
    // Same steps and same ownership rule as in trailingPart, with the model from leadingModel.
    out = base;
    ADocModel* model = leadingModel(index, range);
    out.setModel(model);
    ARefCounted::release(model);
}

// The default has no parts. A source that has some must still answer null at some index, or
// exportParts would not stop.
ADocModel* AExportSource::trailingModel(int32_t, const ARange&)
{
    return nullptr;
}

ADocModel* AExportSource::leadingModel(int32_t, const ARange&)
{
    return nullptr;
}

// The default ignores the link mode and fills in the target only.
void AExportSource::makeLink(AExportLink& out, const AString& target, uint16_t, const AString& prefix)
{
    out = AExportLink();
    qualifyName(out.fTarget, target, prefix);
}

// Prefix "doc" and name "p1" give "doc:p1"; without a prefix the name stays as it is. With a
// prefix, out must not be the same object as name, because it is overwritten before name is read.
void AExportSource::qualifyName(AString& out, const AString& name, const AString& prefix)
{
    if (prefix.length() == 0) {
        out = name;
        return;
    }
    out = prefix;
    out += ":";
    out += name;
}

void AExportSource::qualifyPictureName(AString& out, const AString& name, const AString& prefix)
{
    qualifyName(out, name, prefix);
}

// A range of 0 to 80 goes without the trailer, one of 0 to 81 gets it.
bool AExportSource::wantsTrailer(const ARange& range, const AString&)
{
    return range.end - range.start > 80;
}

int32_t AExportSource::noteCallNumber(const AString& note)
{
    return noteSequence(note);
}

// The note's text is a decimal number whose top 8 of 32 bits are the sequence: "50331653" is 3 *
// 16777216 + 5 and gives 3. The shift is done unsigned, so the result stays within 0 to 255; text
// that does not start with a number gives 0.
int32_t AExportSource::noteSequence(const AString& note)
{
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtol(note.text(), nullptr, 10)) >> 24);
}

ADocModel* AExportSource::createModel(const AString& markup)
{
    // Empty markup gives no model, so a source without trailer text makes a context without a
    // trailer.
    if (markup.length() == 0)
        return nullptr;
    auto* reader = checkAlloc(new AStringReader(markup.text(), static_cast<int32_t>(markup.length())),
                              kGexportUnit, 120);
    auto* parser = checkAlloc(new ATextParser(reader), kGexportUnit, 121);
    auto* fragments = checkAlloc(new AFragParser('/'), kGexportUnit, 122);
    return checkAlloc(new ADocModel(parser, fragments, nullptr), kGexportUnit, 123);
}

ATextExportSource::ATextExportSource(ADocModel* model, AStyleSheet* styleSheet, const AString& trailerText,
                                     const AString& title)
    : fModel(model), fStyleSheet(styleSheet), fTrailerText(trailerText), fTitle(title)
{
    ARefCounted::addRef(fModel);
}

ATextExportSource::~ATextExportSource()
{
    ARefCounted::release(fModel);
}

void ATextExportSource::makeContext(AExportContext& out)
{
    ADocModel* trailer = createModel(fTrailerText);
    out = AExportContext(fModel, fStyleSheet, trailer, fTitle);
}

// ---------------------------------------------------------------------------------- writer

AExportWriter::AExportWriter(ATextSink* sink, AExportSource* source, int16_t kind, uint16_t features,
                             uint16_t linkMode)
    : fSink(sink), fSource(source), fKind(kind), fFeatures(features), fLinkMode(linkMode)
{
    // The writer holds references of its own, so the caller may release its sink and source while
    // the writer lives.
    ARefCounted::addRef(fSink);
    ARefCounted::addRef(fSource);
}

AExportWriter::~AExportWriter()
{
    // Null after a finished walk; an export broken off by an exception can leave a style open
    // here.
    ARefCounted::release(fOpenStyle);
    ARefCounted::release(fSource);
    ARefCounted::release(fSink);
}

void AExportWriter::exportAll()
{
    if (!fSource)
        return;
    AExportContext context;
    fSource->makeContext(context);
    if (context.fModel)
        exportDocument(context, ARange{0, context.fModel->modelLength()});
}

// Unlike exportRange, this does not widen an empty selection to the whole model.
void AExportWriter::exportSelection()
{
    if (!fSource)
        return;
    AExportContext context;
    fSource->makeContext(context);
    if (context.fModel)
        exportDocument(context, context.fModel->getSelectionRange());
}

// An empty or reversed range means the whole model.
void AExportWriter::exportRange(const ARange& range)
{
    if (!fSource)
        return;
    AExportContext context;
    fSource->makeContext(context);
    if (!context.fModel)
        return;
    exportDocument(context, range.start < range.end ? range : ARange{0, context.fModel->modelLength()});
}

// A segment with this mark in its text is not cut: exportModelRange exports all of it even when
// the range starts or ends inside.
bool AExportWriter::isWholeSegment(ASegment* segment)
{
    return segment && std::strstr(segment->fText.text(), "/&TABLE") != nullptr;
}

void AExportWriter::exportModel(ADocModelBase* model, const AExportContext& context)
{
    if (model)
        exportModelRange(model, ARange{0, model->modelLength()}, context);
}

void AExportWriter::write(const char* text, int32_t length, bool filtered)
{
    if (fSink)
        fSink->put(text, length, filtered);
}

// Without a source the number still comes from the default rule, so a call of sequence 3 is
// written as "(3)".
void AExportWriter::writeNoteCall(const AString& note)
{
    const int32_t number = fSource ? fSource->noteCallNumber(note) : AExportSource::noteSequence(note);
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "(%ld)", static_cast<long>(number));
    writeText(buffer, n);
}

// Writes rows of at most 40 bytes, each ended by a new line: 100 bytes give rows of 80, 80 and 40
// digits. A full row fills the buffer exactly, with no room for a final zero, so the length has to
// be passed along.
void AExportWriter::writeHex(const uint8_t* bytes, int32_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    char line[80];
    for (int32_t done = 0; done < count;) {
        const int32_t n = std::min<int32_t>(40, count - done);
        for (int32_t i = 0; i < n; ++i) {
            line[2 * i] = kDigits[bytes[done + i] >> 4];
            line[2 * i + 1] = kDigits[bytes[done + i] & 15];
        }
        writeRaw(line, 2 * n);
        newLine();
        done += n;
    }
}

// Asks for parts 0, 1, 2 and so on until one has no model. The caller must have checked fSource.
// The paragraph is ended before each part so that the part does not run on from the text ahead of
// it.
void AExportWriter::exportParts(bool leading, const ARange& range, const AExportContext& context)
{
    for (int32_t i = 0;; ++i) {
        AExportContext part;
        if (leading)
            fSource->leadingPart(part, i, range, context);
        else
            fSource->trailingPart(part, i, range, context);
        if (!part.fModel)
            return;
        endParagraph();
        exportModel(part.fModel, part);
    }
}

// Leading parts, the range itself, trailing parts and the trailer follow in this order between
// begin and end. The parts are asked for with the exported range, so a source can choose them by
// it.
void AExportWriter::exportDocument(const AExportContext& context, const ARange& range)
{
    if (!context.fModel)
        return;
    beginDocument(context);
    if (fSource)
        exportParts(true, range, context);
    exportModelRange(context.fModel, range, context);
    if (fSource)
        exportParts(false, range, context);
    exportTrailer(context, range);
    endDocument(context);
}

// The source decides by the exported range, not by the trailer's size, so a short extract can go
// out without it.
void AExportWriter::exportTrailer(const AExportContext& context, const ARange& range)
{
    if (!context.fTrailerModel || !fSource || !fSource->wantsTrailer(range, context.fNamePrefix))
        return;
    endParagraph();
    exportModel(context.fTrailerModel, context);
}

bool AExportWriter::endsParagraph(ASegment* segment, const ARange& range)
{
    // Exported to its end, a segment ends its paragraph, with or without a line end of its own.
    return range.end >= segment->textLength();
}

// Looks at the last character of the whole text, whatever range is exported; an empty segment has
// no line end.
bool AExportWriter::endsWithLineEnd(ASegment* segment)
{
    const int32_t length = segment->textLength();
    const char last = length > 0 ? segment->fText.text()[length - 1] : 0;
    return last == '\n' || last == '\r';
}

// With a text length of 50, a range ending at 50 ends the paragraph and one ending at 30 leaves it
// open.
void AExportWriter::endSegment(ASegment* segment, const ARange& range, const AExportContext&)
{
    if (endsParagraph(segment, range))
        endParagraph();
}

void AExportWriter::changeParagraphStyle(AFragment* fragment, const AExportContext& context)
{
    AFragmentStyle* style = fragment ? fragment->makeStyle() : nullptr;
    // An open style ends only when another takes over or when the segment ends, which a null
    // fragment signals. A fragment that brings no style leaves the open one running.
    if (fOpenStyle && (style || !fragment)) {
        AFragmentStyle* open = fOpenStyle;
        // Cleared before the call, so fOpenStyle does not name a style that is already being
        // closed; the local pointer holds the reference until the release.
        fOpenStyle = nullptr;
        endParagraphStyle(open, context);
        ARefCounted::release(open);
    }
    if (!style)
        return;
    ARefCounted::addRef(style);
    fOpenStyle = style;
    int32_t tabs = 0;
    // Tabs are counted over the segment's whole text, even when only a piece of it is exported.
    // Without the feature 0 is passed.
    if ((fFeatures & kTabCount) && fragment->fSegment) {
        const AString& text = fragment->fSegment->fText;
        tabs = static_cast<int32_t>(std::count(text.text(), text.text() + text.length(), '\t'));
    }
    // Merged first, so that beginParagraphStyle sees the context's defaults together with the
    // fragment's own values.
    style->fStyle.mergeFrom(context.fDefaultStyle);
    beginParagraphStyle(style, tabs, context);
}

void AExportWriter::exportModelRange(ADocModelBase* model, const ARange& range, const AExportContext& context)
{
    if (!model)
        return;
    // A nested model (a table cell's) is walked with a style state of its own.
    AFragmentStyle* outer = fOpenStyle;
    fOpenStyle = nullptr;
    int32_t position = std::max(range.start, 0);
    ASegmentRef segment(model->segmentAtPosition(position));
    while (segment.get()) {
        ASegment* s = segment.get();
        const int32_t length = s->textLength();
        ARange local{0, length};
        // Offsets in the model are not indexes into the segment's text, so a bound that falls
        // inside this segment is converted. For a segment at 100 to 150 and a range of 120 to 200,
        // the start becomes the index of 120 and the end stays at the text length.
        if (!isWholeSegment(s)) {
            if (range.start >= s->fModelStart && range.start < s->fModelEnd)
                local.start = s->indexOfModelOffset(range.start);
            if (range.end >= s->fModelStart && range.end < s->fModelEnd)
                local.end = s->indexOfModelOffset(range.end);
        }
        beginSegment(s, local, context);
        for (AFragment* f = s->fragment(); f && f->fStart < local.end; f = f->fNext) {
            // Done for fragments ahead of local.start too, so that an export from the middle of a
            // segment still gets the paragraph style opened before it.
            changeParagraphStyle(f, context);
            // With a local range of 10 to 20, a fragment at 0 to 8 gives 10 and 8 and is passed
            // over, while one at 8 to 14 gives 10 to 14. Equal bounds go through, so a fragment of
            // no length inside the range is still exported.
            const int32_t lo = std::max(f->fStart, local.start);
            const int32_t hi = std::min(f->fEnd, local.end);
            if (lo <= hi)
                exportFragment(f, ARange{lo, hi}, context);
        }
        // Closes the last style before endSegment can end the paragraph.
        changeParagraphStyle(nullptr, context);
        endSegment(s, local, context);
        // Stops once the range is covered. A segment that ends at or before the current position
        // would not move the walk forward and would repeat for ever, so it stops the walk too.
        if (range.end <= s->fModelEnd || s->fModelEnd <= position)
            break;
        position = s->fModelEnd;
        segment.reset(model->segmentAtPosition(position));
        // A segment that starts before the asked position, such as the one just exported, would be
        // written twice.
        if (segment.get() && segment->fModelStart < position)
            break;
    }
    // The inner walk has closed its own styles by now, so nothing is lost by putting the outer one
    // back.
    fOpenStyle = outer;
}

void AExportWriter::exportFragment(AFragment* fragment, const ARange& range, const AExportContext& context)
{
    AString target;
    fragment->linkText(target);
    const uint16_t kind = fragment->fLinkKind;
    // The low 12 bits and the top 4 are tested apart: 0x7003 is a note call, 0x1003 an ordinary
    // link. Note calls must come first, since they would pass the link test below as well. Where
    // the context wants none, the call's text is left out too.
    if ((kind & 0x0FFF) == 3 && (kind >> 12) == 7) {
        if (!context.fNoteCalls)
            return;
        AExportLink link;
        makeLink(link, target, context);
        beginNoteCall(link, context);
        fragment->exportTo(*this, range, context);
        endNoteCall(link, context);
        return;
    }
    // A link without a target leads nowhere: it is left out of the export.
    if ((kind & 0x0FFF) == 3) {
        if (target.length() == 0)
            return;
        AExportLink link;
        makeLink(link, target, context);
        beginLink(link, context);
        fragment->exportTo(*this, range, context);
        endLink(link, context);
        return;
    }
    fragment->exportTo(*this, range, context);
}

// With link mode 0 or no source the link stays blank, yet exportFragment still calls beginLink and
// endLink, so a writer has to cope with an empty target.
void AExportWriter::makeLink(AExportLink& out, const AString& target, const AExportContext& context)
{
    if (fSource && fLinkMode != 0)
        fSource->makeLink(out, target, fLinkMode, context.fNamePrefix);
    else
        out = AExportLink();
}

void AExportWriter::exportPicture(APictureFragment* fragment, const AExportContext& context)
{
    if (!(fFeatures & kPictures) || !fragment)
        return;
    if (fragment->fPicture == -1) {
        if (!context.fPictureResolver)
            return;
        // A picture without a number is found by its displayed name. The resolver takes its key as
        // an integer, so the address of the name's characters is passed, and name has to outlive
        // the call.
        AString name;
        fragment->displayText(name);
        APictureSpec spec;
        context.fPictureResolver->resolve(reinterpret_cast<intptr_t>(name.text()), spec);
        writePicture(spec, context);
        return;
    }
    // A numbered picture comes from the style sheet alone; without a sheet, or a bitmap for that
    // number, nothing is written.
    if (!context.fStyleSheet)
        return;
    // The style sheet keeps its bitmaps; the walk only borrows one.
    if (APictureObject* bitmap = context.fStyleSheet->getBitmap(fragment->fPicture))
        writePicture(bitmap->fPicture.getSpec(), context);
}
