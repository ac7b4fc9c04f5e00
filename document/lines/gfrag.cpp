/*
 * Holds the pieces a segment's text is divided into and turns them into runs for layout or into
 * output for an export writer. Fragments form a doubly linked chain and store offsets into the
 * segment's text, not text of their own. The line layout calls nextRun with the run it got last
 * until null comes back; split and linkAfter divide a piece without copying text. Style codes sit
 * in the text as a code byte and the byte after it, so the scans go forward from a known character
 * start. The holders at the end count references on the segment, not on the fragment.
 */
#include "document/lines/gfrag.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/export/gexport.h"
#include "document/lines/gbuild.h"
#include "document/lines/glines.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/views/gtextres.h"

// ----------------------------------------------------------------------- ATextStyle

void ATextStyle::mergeFrom(const ATextStyle& other)
{
    // The two low groups of four bits are taken over only where this style has none, while a
    // number or letter set in the other style replaces the one here. Merging 0x0128 into 0x0010
    // gives 0x0118: the 1 stays, the 8 and 0x0100 are added.
    if ((fFlags & 0x000F) == 0)
        fFlags |= other.fFlags & 0x000F;
    if ((fFlags & 0x00F0) == 0)
        fFlags |= other.fFlags & 0x00F0;
    fFlags |= other.fFlags & (0x0100 | 0x0200 | 0x0400 | 0x0800 | 0x8000);
    if (other.fLetter != 0)
        fLetter = other.fLetter;
    if (other.fNumber != 0)
        fNumber = other.fNumber;
}

void setFlagBits(uint16_t& flags, uint16_t bits, int32_t on)
{
    // Only the low 16 bits of the value decide, so 0x10000 counts as off.
    if (static_cast<int16_t>(on) != 0)
        flags |= bits;
    else
        flags &= static_cast<uint16_t>(~bits);
}

// ----------------------------------------------------------------------- AFragment

AFragment::AFragment(ASegment* segment, AFragment* previous, const ARange& display, uint16_t flags,
                     const ARange& link, uint16_t linkKind)
    : fLinkStart(link.start), fLinkEnd(link.end), fSegment(segment), fPrevious(previous),
      fStart(display.start), fEnd(display.end), fLinkKind(linkKind), fFlags(flags)
{
    // This overwrites the next pointer of the previous fragment and sets none here, so it suits
    // appending. linkAfter is the way to insert into the middle of a chain.
    if (previous)
        previous->fNext = this;
}

ADataRun* AFragment::nextRun(ADataRun*, bool)
{
    return nullptr;
}

AFragmentStyle* AFragment::makeStyle()
{
    return nullptr;
}

AFragment* AFragment::split(int32_t)
{
    // Returning the fragment itself tells the caller that nothing was split.
    return this;
}

void AFragment::wordRange(ARange& out, int32_t position, ADocModelBase*)
{
    out = ARange{position, position};
}

void AFragment::runRange(ARange& out, int32_t offset, int32_t& scan)
{
    if (!fSegment)
        assertFailed("gfrag", 110);
    const unsigned char* text = reinterpret_cast<const unsigned char*>(fSegment->fText.text());
    const int32_t limit = std::min(fEnd, fSegment->textLength());
    out = ARange{offset, offset};
    // An offset outside the fragment or the text gives an empty range at that offset and leaves
    // scan alone.
    if (offset < fStart || offset >= limit)
        return;
    // Forward from a character's start, so that a carried byte is never taken for a code.
    int32_t i = scan >= fStart && scan <= offset ? scan : fStart;
    int32_t begin = i;
    while (i <= offset) {
        if (isStyleCode(text[i])) {
            // A code and the byte after it are stepped over together, and the plain run can begin
            // only behind them. With two letters, a code pair and two more letters, offset 4 gives
            // 4 to 6, while offset 3 lies in the pair and gives an empty range.
            i += 2;
            begin = i;
        } else {
            ++i;
        }
    }
    scan = begin;
    if (begin > offset)
        return;
    while (i < limit && !isStyleCode(text[i]))
        ++i;
    out = ARange{begin, i};
    scan = i;
}

void AFragment::text(AString& out, const ARange&)
{
    out = "";
}

void AFragment::exportTo(AExportWriter& writer, const ARange& range, const AExportContext&)
{
    // The default for fragments with no export of their own: whatever text returns is written
    // without styles.
    AString t;
    text(t, range);
    writer.writeText(t.text(), static_cast<int32_t>(t.length()));
}

void AFragment::ownText(AString& out)
{
    if (!fSegment)
        assertFailed("gfrag", 120);
    out = fSegment->sourceText(ARange{fStart, fEnd});
}

void AFragment::linkText(AString& out)
{
    if (!fSegment)
        assertFailed("gfrag", 127);
    // The range of the link, which is kept apart from the displayed range that ownText reads.
    out = fSegment->sourceText(ARange{fLinkStart, fLinkEnd});
}

void AFragment::extentText(AString& out)
{
    // Without a segment this gives an empty string, where ownText and linkText raise an error.
    if (!fSegment) {
        out = "";
        return;
    }
    const ARange extent = fSegment->pieceExtent(this);
    out = fSegment->text(extent);
}

int16_t AFragment::setFlag1(int16_t on)
{
    setFlagBits(fFlags, 0x1, on);
    // The answer is the mask of the flag handled, not its old or new state.
    return 1;
}

int16_t AFragment::setFlag2(int16_t on)
{
    setFlagBits(fFlags, 0x2, on);
    return 2;
}

AFragment* AFragment::linkAfter(AFragment* fragment, int32_t position)
{
    if (!fragment)
        return nullptr;
    AFragment* oldNext = fNext;
    fragment->fStart = position;
    // The new piece takes over the old end before this one is shortened: 10 to 20 linked at 14
    // becomes 10 to 14 and 14 to 20. The position is not checked here, so the caller must keep it
    // inside the fragment.
    fragment->fEnd = fEnd;
    fEnd = position;
    fragment->fPrevious = this;
    fragment->fNext = oldNext;
    if (oldNext)
        oldNext->fPrevious = fragment;
    fNext = fragment;
    return oldNext;
}

void AFragment::truncateAfter(AFragment* fragment)
{
    if (!fragment)
        return;
    AFragment* f = fragment->fNext;
    fragment->fNext = nullptr;
    while (f) {
        // Read before the delete, as the pointer goes with the fragment. The given fragment stays
        // and becomes the last of the chain.
        AFragment* next = f->fNext;
        delete f;
        f = next;
    }
}

// ----------------------------------------------------------------------- ATextFragment

ATextFragment::ATextFragment(ASegment* segment, AFragment* previous, const ARange& display, uint16_t flags,
                             const ARange& link, uint16_t linkKind, int16_t style, int16_t subStyle)
    : AFragment(segment, previous, display, flags, link, linkKind), fStyle(style), fSubStyle(subStyle),
      fKeyStart(display.start), fKeyEnd(display.end)
{
}

ADataRun* ATextFragment::nextRun(ADataRun* previous, bool justified)
{
    // A previous run of another fragment means that this one starts from its beginning.
    const bool own = previous && previous->fragment() == this;
    const int32_t start = own ? previous->fEndIndex : fStart;
    // A substitute run already stands for the whole piece, so nothing comes after it.
    if (!fSegment || (own && previous->fSubstituteText))
        return nullptr;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(fSegment->fText.text());
    const int32_t limit = std::min(fEnd, fSegment->textLength());
    // When all the characters have been handed out, a substitute may still follow. An empty
    // fragment has not moved past its start and gives no run.
    if (start >= limit)
        return start > fStart ? substituteRun() : nullptr;
    // One pass to the first tab, code or (justified) blank: a run that stopped at a blank
    // does not look on to the next code, or a justified line would be read again at
    // every word.
    for (int32_t i = start; i < limit; ++i) {
        const unsigned char c = text[i];
        if (c != 9 && !isStyleCode(c) && !(justified && c == ' '))
            continue;
        // Text before the stopping character goes out first, and the next call starts on that
        // character. Two letters, a tab and two letters give a text run, a tab run and a text run.
        if (i > start)
            return new ATextRun(this, ARange{start, i});
        if (c == 9)
            return new ATabRun(this, ARange{i, i + 1});
        if (c == ' ')
            return new ASpaceRun(this, ARange{i, i + 1});
        // A control code at the very end has no character after it inside the text.
        return new ASymbolRun(this, ARange{i, std::min(i + 2, limit)}, c);
    }
    return new ATextRun(this, ARange{start, limit});
}

ADataRun* ATextFragment::substituteRun()
{
    ADocModelBase* model = fSegment->fModel;
    ATextResolver* resolver = model ? model->textResolver() : nullptr;
    // The stored ends may lie past the text, so both are limited to its length before use.
    const int32_t limit = std::min(fEnd, fSegment->textLength());
    const int32_t keyEnd = std::min(fKeyEnd, fSegment->textLength());
    // Only the piece that ends the keyed characters shows their substitute.
    if (!resolver || limit <= fStart || fEnd != fKeyEnd || keyEnd <= fKeyStart)
        return nullptr;
    // Asked once: runs of earlier layouts may still point into the text kept.
    if (fSubstitute.length() == 0) {
        AString substitute;
        // The resolver gets the keyed characters of the whole original fragment, even if this
        // piece is just its tail after a split. An empty answer is not remembered and is asked for
        // again.
        if (!resolver->substituteText(fSegment->fText.text() + fKeyStart, keyEnd - fKeyStart, substitute))
            return nullptr;
        fSubstitute = substitute;
    }
    if (fSubstitute.length() == 0)
        return nullptr;
    // The run takes a 16-bit length, so longer substitutes are shown up to that limit.
    const auto length = static_cast<int16_t>(std::min<int32_t>(fSubstitute.length(), INT16_MAX));
    return new ATextRun(this, ARange{fStart, limit}, fSubstitute.text(), length);
}

AFragment* ATextFragment::split(int32_t position)
{
    // For 10 to 20 the positions 10 to 19 split; 20 would leave the new piece empty and returns
    // this fragment.
    if (position < fStart || position > fEnd - 1)
        return this;
    // Made without a previous fragment, because the constructor would overwrite this one's next
    // pointer before linkAfter has read it. The new piece does not get the top four bits of the
    // link kind.
    auto* piece =
        new ATextFragment(fSegment, nullptr, ARange{fStart, fEnd}, fFlags, ARange{fLinkStart, fLinkEnd},
                          static_cast<uint16_t>(fLinkKind & 0x0FFF), fStyle, fSubStyle);
    piece->fVariant = fVariant;
    // Both pieces keep the original key range, so that substituteRun can tell which of them ends
    // it.
    piece->fKeyStart = fKeyStart;
    piece->fKeyEnd = fKeyEnd;
    linkAfter(piece, position);
    return piece;
}

void ATextFragment::wordRange(ARange& out, int32_t position, ADocModelBase* model)
{
    const char* delimiters = model ? model->fWordDelimiters.text() : " ";
    const unsigned char* text = reinterpret_cast<const unsigned char*>(fSegment->fText.text());
    const int32_t length = fSegment->textLength();
    const int32_t end = fEnd < length ? fEnd : length;
    // Zero is ruled out first because strchr also finds the terminator of the delimiter string.
    auto isDelimiter = [&](unsigned char c) { return c != 0 && std::strchr(delimiters, c) != nullptr; };
    // Forward pass from the display start marks trail bytes so that neither search
    // stops on one.
    int32_t start = fStart;
    for (int32_t i = fStart; i < position && i < end; ++i) {
        const unsigned char c = text[i];
        if (isStyleCode(c)) {
            ++i;
            continue;
        }
        if (isDelimiter(c))
            start = i + 1;
    }
    int32_t stop = end;
    // Searches on from the position itself, so a position on a delimiter gives the word before it.
    // In "one two", 5 gives 4 to 7 and 3 gives 0 to 3.
    for (int32_t i = position; i < end; ++i) {
        const unsigned char c = text[i];
        if (isStyleCode(c)) {
            ++i;
            continue;
        }
        if (isDelimiter(c)) {
            stop = i;
            break;
        }
    }
    // If the fragment starts past the end of the text, the stop would come before the start; the
    // range is then empty.
    out = ARange{start, stop < start ? start : stop};
}

void ATextFragment::text(AString& out, const ARange& range)
{
    out = fSegment ? fSegment->sourceText(range) : AString("");
}

void ATextFragment::exportTo(AExportWriter& writer, const ARange& range, const AExportContext& context)
{
    // Writers that do not take runs get the plain text of the range.
    if (!(writer.fFeatures & AExportWriter::kRuns)) {
        AFragment::exportTo(writer, range, context);
        return;
    }
    const char* text = fSegment->fText.text();
    const int32_t length = fSegment->textLength();
    const int32_t end = range.end < length ? range.end : length;
    const auto isCode = [](char c) { return isStyleCode(static_cast<unsigned char>(c)); };
    // A backslash just before the range escapes its first byte. It lies outside the range, so a
    // writer that keeps backslashes gets it written again inside the first run.
    bool escape = range.start > 0 && range.start <= length && text[range.start - 1] == '\\';
    for (int32_t i = range.start; i < end;) {
        AExportRun run{0, fStyle, fSubStyle, fVariant};
        int32_t from = i;
        int32_t to = i;
        // An escaped byte is text, a lead byte's value included: its backslash comes first.
        if (isCode(text[i]) && !(escape && writer.keepsBackslash())) {
            // The code goes into the run and the byte after it becomes the run's text. A code at
            // the very end of the range gives a run with empty text.
            run.code = static_cast<unsigned char>(text[i]);
            from = i + 1;
            to = i + 2 <= end ? i + 2 : end;
        } else {
            // The range lies inside the fragment; were it not, the walk would still move on.
            int32_t scan = i;
            ARange plain;
            runRange(plain, i, scan);
            to = std::max(std::min(plain.end, end), i + 1);
        }
        writer.beginRun(run, context);
        if (escape && writer.keepsBackslash())
            writer.writeText("\\", 1);
        // The escape applies to the first run only.
        escape = false;
        writer.writeText(text + from, to - from);
        writer.endRun(context);
        i = to;
    }
}

// ----------------------------------------------------------------------- AParagraphFragment

AParagraphFragment::AParagraphFragment(ASegment* segment, AFragment* previous, int32_t position,
                                       const ARange& link, uint16_t linkKind)
    : AFragment(segment, previous, ARange{position, position}, 0, link, linkKind)
{
}

AFragmentStyle* AParagraphFragment::makeStyle()
{
    return new AFragmentStyle(fTextStyle, this);
}

void AParagraphFragment::text(AString& out, const ARange&)
{
    // The break belongs before a paragraph, so the first fragment of a chain gives none.
    out = fPrevious ? "\r\n" : "";
}

void AParagraphFragment::exportTo(AExportWriter& writer, const ARange&, const AExportContext&)
{
    if (fPrevious)
        writer.lineBreak();
}

// ----------------------------------------------------------------------- pictures and notes

APictureFragment::APictureFragment(ASegment* segment, AFragment* previous, const ARange& display,
                                   const ARange& link, uint16_t linkKind, int16_t number,
                                   uint16_t pictureFlags)
    : AFragment(segment, previous, display, 0, link, linkKind), fPicture(number), fPictureFlags(pictureFlags)
{
}

ADataRun* APictureFragment::nextRun(ADataRun* previous, bool)
{
    // A picture is one run; asked again after that run, the fragment is finished.
    if (previous && previous->fragment() == this)
        return nullptr;
    return new APictureRun(this);
}

void APictureFragment::exportTo(AExportWriter& writer, const ARange&, const AExportContext& context)
{
    // Writers without picture support get nothing here, not even a text in its place.
    if (writer.fFeatures & AExportWriter::kPictures)
        writer.exportPicture(this, context);
}

ANoteFragment::ANoteFragment(ASegment* segment, AFragment* previous, int32_t position, const AString& note)
    : APictureFragment(segment, previous, ARange{position, position}, ARange{0, 0}, 0x7003, -2, 0),
      fNote(note)
{
}

void ANoteFragment::exportTo(AExportWriter& writer, const ARange&, const AExportContext&)
{
    // Replaces the picture export it inherits, so the call is written whether or not the writer
    // takes pictures.
    writer.writeNoteCall(fNote);
}

AZoneFragment::AZoneFragment(ASegment* segment, AFragment* previous, const ARange& display,
                             const ARange& link, uint16_t linkKind, int32_t left, int32_t top, int32_t right,
                             int32_t bottom)
    : AFragment(segment, previous, display, 0, link, linkKind), fLeft(left), fTop(top), fRight(right),
      fBottom(bottom)
{
}

// ----------------------------------------------------------------------- holders

AFragmentStyle::AFragmentStyle(const ATextStyle& style, AFragment* fragment)
    : fStyle(style), fFragment(fragment)
{
    // The style points at the fragment, and the fragment belongs to a segment; the reference keeps
    // that segment until the destructor gives it back.
    if (fFragment && fFragment->fSegment)
        ASegment::retain(fFragment->fSegment);
}

AFragmentStyle::~AFragmentStyle()
{
    if (fFragment && fFragment->fSegment)
        ASegment::release(fFragment->fSegment);
}

void AFragmentRef::set(AFragment* fragment)
{
    // The new segment is retained before the old one is released. Setting a fragment of the same
    // segment could otherwise drop the last reference in between.
    if (fragment && fragment->fSegment)
        ASegment::retain(fragment->fSegment);
    clear();
    fFragment = fragment;
}

void AFragmentRef::clear()
{
    AFragment* old = fFragment;
    // Emptied before the release, so the holder no longer names the fragment if the segment goes
    // away.
    fFragment = nullptr;
    if (old && old->fSegment)
        ASegment::release(old->fSegment);
}
