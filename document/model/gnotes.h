// The reader's notes in a text: the annotation list (text offset -> ids of the notes
// attached there, with a cursor and the one-line text form kept in the notes file) and
// the note handler through which a renderer hands note work to the application.
#pragma once

#include <cstdint>
#include <map>

#include "base/core/bref.h"
#include "base/strings/bstring.h"
#include "framework/commands/fnotify.h"

class AFile;

class AAnnotationList : public ARefCounted, public ANotifier
{
public:
    AAnnotationList();
    // Both separator sets must be non-empty; their first characters are the ones written.
    AAnnotationList(const char* text, const char* entrySeparators, const char* idSeparators);
    ~AAnnotationList() override;

    // Replaces every entry by those of an annotation text (null or empty: none) and
    // notifies 201.
    void parse(const char* text);
    // One line of an open file, then parse.
    void load(AFile& file);
    // Writes the list as one line; a failed write raises AFileError.
    void save(AFile& file);
    AString serialize(int16_t validOnly, char entrySeparator, char idSeparator) const;
    void addNote(int32_t offset, int32_t id);
    void removeNote(int32_t offset, int32_t id);
    // The entries in [start, end), offsets made relative to start; null when none. The
    // caller holds the one reference of the new list.
    AAnnotationList* extract(const ARange& range);

    int32_t noteAt(int32_t offset, int32_t index) const;
    int16_t isEmpty() const;
    int32_t noteCount() const;
    int32_t lastEntryIndex() const { return static_cast<int32_t>(fEntries.size()) - 1; }
    AString entrySeparators() const { return fEntrySeparators; }
    AString idSeparators() const { return fIdSeparators; }

    // The cursor: the current entry and item by index, with its offset and id.
    int16_t gotoFirstInRange(const ARange& range);
    int16_t gotoNote(int32_t id);
    int16_t gotoItem(int32_t entryIndex, int32_t itemIndex);
    int16_t gotoOrdinal(int32_t ordinal);
    int32_t nextNote();
    int32_t nextNote(int32_t restart);
    int32_t nextEntry();
    int32_t nextEntry(int32_t restart);
    int32_t currentNoteId() const { return fNoteId; }
    int32_t currentOffset() const { return fOffset; }
    int32_t currentEntryIndex() const { return fEntryIndex; }
    int32_t currentItemIndex() const { return fItemIndex; }
    AString currentIdText() const;
    int32_t itemCount() const;
    int32_t lastItemIndex() const { return itemCount() - 1; }
    int32_t ordinal() const;

    // Offset -> id text (never empty), in ascending offset order.
    std::map<int32_t, AString> fEntries;
    int32_t fEntryIndex = -1;
    int32_t fItemIndex = -1;
    int32_t fOffset = -1;
    int32_t fNoteId = -1;
    AString fEntrySeparators;
    AString fIdSeparators;

private:
    void clearCursor();
    void removeAll();
};

// What a renderer asks of the application about notes. Every operation has a default,
// so a text takes notes with this class alone.
class ANoteHandler
{
public:
    ANoteHandler() = default;
    virtual ~ANoteHandler() = default;

    // An id for a new note of the list, never one the list already holds.
    virtual int32_t newNoteId(AAnnotationList* list, int32_t value);
    virtual void noteCreated(int32_t id);
    virtual void editNote(int32_t id);
    virtual void deleteNote(int32_t id);
    virtual void noteRemoved(int32_t id);
    virtual void noteMoved(int32_t id, int32_t offset);
    virtual AString noteTooltip(int32_t id);
    // 1 add, 2 delete, 3 edit or read, 4 the extra items one per line.
    virtual AString noteMenuLabel(int16_t kind);
    virtual void spareNoteHook(int32_t value);
    virtual void noteMenuCommand(int32_t offset, int16_t item);
    virtual int16_t isNoteMenuItemEnabled(int16_t item);
};
