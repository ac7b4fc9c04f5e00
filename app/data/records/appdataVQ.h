// Product records: link requests and their kinds, the room flags of a document and the
// document record of the document table.
#pragma once

#include "app/data/records/udataman.h"
#include "app/frame/appdata.h"
#include "base/containers/clongdic.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"

#include <cstdint>
#include <set>
#include <string>

// The unit its sources' errors name.
inline constexpr char kAppdataVQUnit[] = "appdataVQ";

// ---- links ----------------------------------------------------------------------------

// The kind of a kind word: whole-word, case-sensitive match after trimming blanks; any
// word not in the table is kind 2.
int16_t linkKindOf(const char* word);

// A request to open something or to run a command, parsed from a link text or built from
// its texts. A value: copies share the texts.
class ALink
{
public:
    ALink() = default;
    // Null pointers give empty texts; the texts are kept untrimmed.
    ALink(const char* target, const char* kindWord, const char* part1, const char* part2, const char* title);
    ALink(const ALink& other) = default;
    ALink& operator=(const ALink& other) = default;
    // Parses the link text.
    static ALink fromText(const char* text);

    virtual void parse(const char* text);

    void setKindWord(const AString& text);
    void setTarget(const AString& text);
    void setPart1(const AString& text);
    void setPart2(const AString& text);
    void setTitle(const AString& text);
    // The argument of the link's first part.
    void setArgument(const char* argument);

    AString getTarget() const { return fTarget; }
    AString getPart1() const { return fPart1; }
    AString getPart2() const { return fPart2; }
    AString getTitle() const { return fTitle; }
    // The title as the page commands count a link's parts: their third part.
    AString getPart3() const { return fTitle; }
    AString getKindWord() const { return fKindWord; }
    AString getName() const { return fName; }
    int16_t getForm() const { return fForm; }
    // "kind=target": the key under which the application looks commands up.
    AString getKeyText() const;
    int16_t getKind() const { return fKindWord.length() == 0 ? -1 : linkKindOf(fKindWord.text()); }

private:
    int16_t fForm = 0;
    AString fKindWord;
    AString fName;
    AString fTarget;
    AString fPart1;
    AString fPart2;
    AString fTitle;
};

// Blanks (code 32) removed at both ends.
AString trimBlanks(const char* text);

// ---- room flags -----------------------------------------------------------------------

// The sixteen room flags of a document, one digit each in field 0 of its table line.
class ADocRoomFlags
{
public:
    ADocRoomFlags() = default;
    ADocRoomFlags(const ADocRoomFlags& other) = default;
    ADocRoomFlags& operator=(const ADocRoomFlags& other) = default;

    // From a text of 16 digits. Any other length is a damaged table line: the flags are
    // cleared and traced, and the reader reads on with the line's other fields.
    void setFromText(const char* text);
    // The flag's value; an index never filled reads 0 and is entered with 0.
    int16_t has(int16_t index);
    int16_t hasAny();
    // The first thematic room, 4 to 8, or -1.
    int16_t firstRoom();
    // The picture of that room, or -1.
    int32_t firstRoomPaneId();

    ALongMap fFlags;
};

// ---- document records -----------------------------------------------------------------

// One line of the document table.
class ADocRecord : public AAppDataRecord
{
public:
    ADocRecord() = default;
    ADocRecord(int32_t line, int16_t dataSet, int16_t status) : AAppDataRecord(line, dataSet, status) {}
    ADocRecord(const ADocRecord& other) = default;
    ADocRecord& operator=(const ADocRecord& other) = default;
    ~ADocRecord() override = default;

    void parse(const char* line) override;
    // Whether a line of the documents' records has a record's fields, the document's data
    // set named in the sixth: a damaged file's bytes do not.
    static bool isRecordLine(const char* line);
    // The display code of the media panes, -1 for an unknown kind.
    int16_t displayKind() const;

    ADocRoomFlags fRoomFlags;
    int16_t fKind = -1;
    int32_t fEnsemble = -1;
    int32_t fTheme = -1;
    int32_t fNumber6 = -1;
    int32_t fRef1 = -1;
    int32_t fRef2 = -1;
    int32_t fRef3 = -1;
    int16_t fLetterBase = -1;
    int16_t fLetterBaseCD = -1;
    int16_t fLetterDoc = -1;
    int16_t fEntryExtra = 1;
    // False when a number of the line lies past the 32-bit range: held at its end, it names
    // no document, and such a line is damage.
    bool fNumbersInRange = true;
};

// ---- the product's data manager -------------------------------------------------------

class APxrRecord;
class AppState;
class ALo;
class ATextFilter;
class JQAbpBase;

// The data sets of the product's table over the document base, the lookups that turn a
// document number into its record and texts, the two indexes of reference numbers and the
// group lists of data set 1. Every lookup reads the data sets again: nothing is cached.
class AVQDataManager : public ADataManager
{
public:
    // Opens the indexes "NREFABPV10" and "NREFABP"; raises what they raise.
    explicit AVQDataManager(JQDocBase* base);
    ~AVQDataManager() override;

    // Loads the filter of the path entry "MAJ" and the six group lists.
    void init();

    // The group list 1 to 6 (column 2 of entries 1 to 6 of data set 1), borrowed: a caller
    // that keeps it adds its own reference.
    ALo* getGroupList(int16_t group);

    ADocRecord getDocRecord(int32_t doc);
    APxrRecord getPxrRecord(int32_t entry);
    AString getPxrTitle(int32_t entry);
    AString getListLine(int16_t dataSet, int32_t entry);
    AString getDocTitle(int32_t doc);
    // The title of a document of the document table, whatever the frame shows: a media
    // window shows such a document even beside a country-statistics entry.
    AString getDocTableTitle(int32_t doc);
    AString getDocAuthor(int32_t doc);
    AString getDocLegend(int32_t doc);
    AString getDocCopyright(int32_t doc);
    // The chronology's date of a document, 0 (and first -1) when it has none.
    int32_t getDocDate(int32_t doc, int32_t* first, int32_t* second);
    // The reference-number text of the current numbering, or of version "10".
    AString getDocLabel(int32_t doc, const char* version);
    int32_t lookupRef(const char* text, const char* version);
    AString makeDocRef(int32_t doc, const char* version);
    int32_t parseDocRef(const char* text, const char* version);
    AString getStateTitle(AppState* state);
    AString filterText(const char* text);
    AString filterStyledText(const char* text);

    // Field 0 of the entry in that column of the data set.
    AString getField(int16_t dataSet, int16_t column, int32_t entry);

    // Help, assistance and guide pages: local files beside the document base, given as
    // "File:///" URLs; an empty URL when the page is missing or its name is no plain file
    // name of its folder.
    APath getHelpFolder();
    AString getHelpHomeUrl();
    AString getAssistUrl();
    static int32_t checkGuideIndex(int32_t guide, int8_t flag);
    AString getGuideUrl(int32_t guide);

    ATextFilter* fFilter = nullptr;
    // Index 0 stays null; each list holds one reference.
    ALo* fGroupLists[7] = {};
    JQAbpBase* fRefIndexV10 = nullptr;
    JQAbpBase* fRefIndex = nullptr;

    // The disc whose files the data sets use: 0 the DVD, -1 none in particular.
    int16_t fCurrentDisc = -1;

    // The data set, for the code that cannot do without it: one that cannot be opened ends
    // in the assertion whose message names the encyclopedia's file at fault; one with a
    // damaged file is told once and serves the rest.
    JQAccessor* dataSet(int16_t number);
    // For a screen that can do without its data set: null when the set opens whole, else
    // the encyclopedia's file at fault (or the set's name).
    const char* missingDataFile(int16_t number);
    // Whether the data set opens; where it does not, the person is told in French that what
    // needs it is not available and which file is at fault (with once, a single time while
    // the manager lives: for a part of a screen shown again and again).
    bool availableOrTold(int16_t number, const char* what, bool once = false);
    // The same for a screen that reads one entry of a data set that others share: a damaged
    // file of another entry leaves it available.
    bool entryAvailableOrTold(int16_t number, int16_t base, const char* what);
    // The same for a screen that lists documents by their records: false, the person told,
    // once a read of the records found their data file damaged.
    bool recordsAvailableOrTold(const char* what);

private:
    // A read of a data set's damaged file: told once a file, the read answers nothing.
    static void tellBrokenEntry(const char* file);
    void tellUnavailable(const char* what, const char* file);

    // The data sets whose absence was told once, by number, and the files told.
    uint64_t fToldMissing = 0;
    std::set<std::string> fToldFiles;
};

// The data manager while it exists; the disc switching reads its current disc.
extern AVQDataManager* gAppDataManager;
// Set by the product data manager's constructor, cleared by its destructor.
extern AVQDataManager* gProductDataManager;
