// Post-it note records and their table.
#include "app/notes/Postit.h"

#include "app/notes/Postit_lines.h"
#include "base/errors/berror.h"
#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"

#include <cstdlib>
#include <cstring>

// The closing line break is where getTitle() cuts, so an untouched new note is titled "Nouvelle
// note".
const char kNewPostitText[] = "Nouvelle note\r\n";

// ------------------------------------------------------------------------ APostitNote

APostitNote::APostitNote(int32_t number, const char* text) : fText(text ? text : ""), fNumber(number) {}

// Only the text and the number are carried over; APostitNoteTable::write sets a note's
// fWriteVersion before writing it.
APostitNote::APostitNote(const APostitNote& other) : fText(other.fText), fNumber(other.fNumber) {}

void APostitNote::setText(const char* text)
{
    fText = AString(text ? text : "");
}

AString APostitNote::getTitle() const
{
    // The title is the note's first line: "Plan\r\nsuite" gives "Plan", and a text without a break
    // is its own title.
    const char* text = fText.text();
    const char* end = std::strchr(text, '\r');
    if (!end)
        end = std::strchr(text, '\n');
    return end ? AString(text, static_cast<uint32_t>(end - text)) : fText;
}

void APostitNote::writeHeader(AFile& file)
{
    // Always the current layout: a bare header word would read back as the note's text.
    postit::putLine(file, postit::headerLine("POSTIT").text());
}

void APostitNote::readHeader(AFile& file)
{
    // The position is kept because the line about to be read may already be the note's text, in a
    // file whose notes have no header.
    const int32_t at = postit::tell(file);
    const AString line = postit::readLine(file);
    const int16_t version =
        static_cast<int16_t>(postit::versionNumber(postit::headerVersion(line, "POSTIT").text()));
    // Only the leading number is kept, so a header version of "12.4" is remembered as "12".
    fReadVersion = AString(static_cast<long>(version), "%ld");
    // 10 is what headerVersion answers for a line that is no header, so the line is given back for
    // read() to take as the text.
    if (version == 10)
        postit::seek(file, at);
}

void APostitNote::write(AFile& file)
{
    writeHeader(file);
    // The note must fill exactly one line of the file, so its breaks are swapped for the bytes 1
    // (line feed) and 2 (carriage return). This happens in a separate string, and fText keeps its
    // real breaks.
    AString line(fText.text());
    for (char* p = const_cast<char*>(line.text()); *p; ++p) {
        if (*p == '\n')
            *p = 1;
        else if (*p == '\r')
            *p = 2;
    }
    postit::putLine(file, line.text());
    // The number follows the text; read() takes the lines in this same order.
    postit::putNumber(file, fNumber);
}

void APostitNote::read(AFile& file)
{
    readHeader(file);
    AString text = postit::readLine(file);
    AString copy(text.text());
    // Undoes the swap made in write(); both loops must use the same two byte values.
    for (char* p = const_cast<char*>(copy.text()); *p; ++p) {
        if (*p == 1)
            *p = '\n';
        else if (*p == 2)
            *p = '\r';
    }
    fText = copy;
    fNumber = atol32(postit::readLine(file).text());
}

// ------------------------------------------------------------------- APostitNoteTable

APostitNoteTable::~APostitNoteTable()
{
    deleteAll();
}

APostitNoteTable& APostitNoteTable::operator=(const APostitNoteTable& other)
{
    // Without this test, deleteAll() would destroy the very notes about to be copied.
    if (this == &other)
        return *this;
    fWriteVersion = other.fWriteVersion;
    deleteAll();
    // Each note is duplicated, because both tables delete what they hold.
    for (Pix p = other.fNotes.first(); p; other.fNotes.next(p)) {
        auto* note = static_cast<APostitNote*>(other.fNotes.contents(p));
        if (note)
            put(checkAlloc(new APostitNote(*note), kPostitUnit, __LINE__), other.fNotes.key(p));
    }
    return *this;
}

void APostitNoteTable::put(APostitNote* note, int32_t number)
{
    // A reference into the map, so the assignment below stores the note. The table owns it from
    // then on.
    void*& slot = fNotes[number];
    auto* old = static_cast<APostitNote*>(slot);
    slot = note;
    // Putting the same object again under its number must not delete it.
    if (old && old != note)
        delete old;
}

APostitNote* APostitNoteTable::find(int32_t number) const
{
    // -1 stands for "no number", as makeNoteNumber returns it when none is free.
    if (number == -1)
        return nullptr;
    Pix p = fNotes.seek(number);
    return p ? static_cast<APostitNote*>(fNotes.contents(p)) : nullptr;
}

void APostitNoteTable::remove(int32_t number)
{
    Pix p = fNotes.seek(number);
    if (!p)
        return;
    delete static_cast<APostitNote*>(fNotes.contents(p));
    fNotes.remove(number);
}

void APostitNoteTable::deleteAll()
{
    // The map holds bare pointers, so the notes are deleted first and the entries dropped after
    // the walk.
    for (Pix p = fNotes.first(); p; fNotes.next(p))
        delete static_cast<APostitNote*>(fNotes.contents(p));
    fNotes.clear();
}

void APostitNoteTable::write(AFile& file)
{
    // The count goes first, since read() uses it to bound its loop.
    postit::putNumber(file, fNotes.count());
    for (Pix p = fNotes.first(); p; fNotes.next(p)) {
        auto* note = static_cast<APostitNote*>(fNotes.contents(p));
        if (!note)
            assertFailed(kPostitUnit, __LINE__);
        note->fWriteVersion = fWriteVersion;
        note->write(file);
    }
}

void APostitNoteTable::read(AFile& file)
{
    deleteAll();
    short end = 0;
    // The whole count: the notes it names end with the file, so a large count invents
    // nothing and a small one is not cut to 16 bits.
    const long count = std::atol(postit::readLine(file, &end).text());
    const int32_t size = JQF_GetSize(file.file());
    // The end flag tells of the count line alone; after that, the position against the file size
    // stops a count that is too large.
    for (long i = 0; i < count && !end && postit::tell(file) < size; ++i) {
        auto* note = checkAlloc(new APostitNote(0, ""), kPostitUnit, __LINE__);
        note->read(file);
        // The number is known only once the record is read. When two records carry the same
        // number, the later one replaces and deletes the earlier.
        put(note, note->fNumber);
    }
}
