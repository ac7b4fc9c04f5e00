// Link texts and their kinds, the room flags of a document and the lines of the document
// table.
#include "app/data/records/appdataVQ.h"
#include "app/frame/appservices.h"
#include "base/errors/berror.h"

#include "support/capture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Spaces around the word are dropped but a tab is not: " cmd " gives 1 while "\tcmd" gives 2. Kind
// 2 is also the answer for an empty or unknown word, so "me", "nav", "mus" and "appl" cannot be
// told from a misspelt word by the number alone.
TEST(LinkKind, WholeWordsMatchCaseSensitivelyAfterTrimmingBlanks)
{
    const std::map<std::string, int16_t> cases = {
        {"cmd", 1},   {" cmd ", 1}, {"Cmd", 2},   {"cmdx", 2}, {"cmd2", 2},    {"CMD", 2},
        {"", 2},      {"atl", 5},   {"me", 2},    {"nav", 2},  {"mus", 2},     {"appl", 2},
        {"web", 4},   {"fla", 3},   {"sfla", 10}, {"ini", 6},  {"classif", 7}, {"ssp", 8},
        {"shtml", 9}, {"sm", 11},   {"smx", 2},   {"md", 2},   {"pxr", 12},    {"\tcmd", 2},
    };
    for (const auto& [word, kind] : cases)
        EXPECT_EQ(linkKindOf(word.c_str()), kind) << '"' << word << '"';
    // Null is checked apart from the table because its keys are std::string, which cannot be built
    // from a null pointer. It gives 2, as an empty word does.
    EXPECT_EQ(linkKindOf(nullptr), 2);
}

// An empty word gives 2 from linkKindOf but -1 from getKind, so a link without a kind word stays
// distinct from one whose word is unknown. Code that dispatches on the kind must expect both
// values.
TEST(Link, KindIsMinusOneWithoutKindWord)
{
    EXPECT_EQ(ALink().getKind(), -1);
    EXPECT_EQ(ALink("t", "", "", "", "").getKind(), -1);
    EXPECT_EQ(ALink("t", "ssp", "", "", "").getKind(), 8);
}

TEST(Link, ParsesLinkTexts)
{
    // In form 9 an item reads kind?name=target; in form 10 what stands before '?' is passed over
    // and the rest reads kind=target, so "vq10:x?sm=mus_histoire" has no name. "vq10", "vqjq" and
    // "exec" as first item give form 10, and "exec" supplies the kind word "classif" itself,
    // taking the next item as target.
    struct Case
    {
        const char* text;
        int16_t form;
        const char* kindWord;
        const char* name;
        const char* target;
        const char* part1;
        const char* part2;
        const char* title;
    };
    // Blank items are skipped, and an item with an empty kind word lets the next one supply it:
    // ":?x:me?1=2" ends as "me", "1", "2". After the kind, "var?" fills part 2, "title?" fills the
    // title, the later of two winning, and another item fills part 1 with its text before '?'. The
    // match on "var" is exact: in "var ?3" the blank makes it an ordinary item, so part 1 becomes
    // "var" and part 2 stays empty.
    const Case cases[] = {
        {"vq:me?doc=12", 9, "me", "doc", "12", "", "", ""},
        {"vq:me?doc", 9, "me", "doc", "", "", "", ""},
        {"vq:me?doc=  12  ", 9, "me", "doc", "12", "", "", ""},
        {"vq:me?doc=12=3", 9, "me", "doc", "12", "", "", ""},
        {"vq:cmd? go ", 9, "cmd", " go", "go", "", "", ""},
        {"vq:web?http", 9, "web", "", "", "", "", ""},
        {"vq10:x?sm=mus_histoire", 10, "sm", "", "mus_histoire", "", "", ""},
        {"vqjq:x?pxr=7:var?abc : title? Mon titre ", 10, "pxr", "", "7", "", "abc", "Mon titre"},
        {"exec: arbre :ignored", 10, "classif", "", "arbre", "", "", ""},
        {" exec:a", 10, "classif", "", "a", "", "", ""},
        {"vq::  :atl?map=3: extra?dropped :var?v", 9, "atl", "map", "3", "extra", "v", ""},
        {"vq", 9, "", "", "", "", "", ""},
        {"", 9, "", "", "", "", "", ""},
        // The texts of the pages and movies.
        {"vq10:?sm=mus_histoire", 10, "sm", "", "mus_histoire", "", "", ""},
        {"vqjq:?ssp=ATLASHISTOIRE:title?Accueil", 10, "ssp", "", "ATLASHISTOIRE", "", "", "Accueil"},
        {"vq10:?cmd=rech_simple:var?3", 10, "cmd", "", "rech_simple", "", "3", ""},
        {"vq10:?sm=PLANISPHERE", 10, "sm", "", "PLANISPHERE", "", "", ""},
        {"exec:12:title?Guide", 10, "classif", "", "12", "", "", ""},
        {":cmd?go_atlas3D", 9, "cmd", "go_atlas3D", "go_atlas3D", "", "", ""},
        {":nav?1=2450:7", 9, "nav", "1", "2450", "7", "", ""},
        {":web?page", 9, "web", "", "", "", "", ""},
        {"me:2450", 9, "2450", "", "", "", "", ""},
        {"vq10", 10, "", "", "", "", "", ""},
        {"exec", 10, "classif", "", "", "", "", ""},
        {" vq10 :?me=42", 10, "me", "", "42", "", "", ""},
        {"VQ10:?me=42", 9, "", "", "", "", "", ""},
        {"vq10:?me= 42 =x", 10, "me", "", "42", "", "", ""},
        {"vq10:? web =x", 10, " web ", "", "x", "", "", ""},
        {":cmd?a=b", 9, "cmd", "a=b", "a=b", "", "", ""},
        {":me?a?b", 9, "me", "a", "", "", "", ""},
        {":?x:me?1=2", 9, "me", "1", "2", "", "", ""},
        {"vq10:?me=42::title?A:title?B", 10, "me", "", "42", "", "", "B"},
        {"vq10:?me=42:var", 10, "me", "", "42", "", "", ""},
        {"vq10:?me=42:var ?3", 10, "me", "", "42", "var", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ALink link = ALink::fromText(c.text);
        EXPECT_EQ(link.getForm(), c.form);
        EXPECT_STREQ(link.getKindWord().text(), c.kindWord);
        EXPECT_STREQ(link.getName().text(), c.name);
        EXPECT_STREQ(link.getTarget().text(), c.target);
        EXPECT_STREQ(link.getPart1().text(), c.part1);
        EXPECT_STREQ(link.getPart2().text(), c.part2);
        EXPECT_STREQ(link.getTitle().text(), c.title);
        // Part 3 and the title are two names for one text, so the same expected value serves for
        // both.
        EXPECT_STREQ(link.getPart3().text(), c.title);
    }
    // The key text is built as kind word, '=', target; the form and the ignored "x" before '?'
    // leave no trace in it.
    EXPECT_STREQ(ALink::fromText("vq10:x?sm=mus_histoire").getKeyText().text(), "sm=mus_histoire");

    // The argument of a command is kept whole as the name.
    ALink command = ALink::fromText("vq:cmd");
    // Set directly, the argument keeps both blanks in the name, and the target is its trimmed
    // form. Parsed from "vq:cmd? go " the name was " go", the blank at the end of the item being
    // lost before. A command is not cut at '=' either: "a=b" is both name and target.
    command.setArgument(" go ");
    EXPECT_STREQ(command.getName().text(), " go ");
    EXPECT_STREQ(command.getTarget().text(), "go");
    // The kind "web" takes no argument, whether parsed or set later: "a=b" is dropped here, and
    // setArgument("doc=1") must leave alone the target set just before it.
    ALink web = ALink::fromText("vq:web?a=b");
    web.setTarget(AString("kept"));
    web.setArgument("doc=1");
    EXPECT_STREQ(web.getTarget().text(), "kept");
    EXPECT_STREQ(web.getName().text(), "");
}

// The link kind that navigation dispatches on, of the links parsed from these texts.
TEST(Link, ParsedLinksTakeTheKindOfTheirKindWord)
{
    // The kind word can keep blanks from the text, as " web " does in "vq10:? web =x", and still
    // gives 4 because linkKindOf trims it. "VQ10" is not recognised as a form, so "?me=42" is read
    // as a form 9 item with an empty kind word, and the kind is -1.
    const struct
    {
        const char* text;
        int16_t kind;
    } cases[] = {
        {"vq10:?sm=mus_histoire", 11},
        {"vqjq:?ssp=ATLASHISTOIRE:title?Accueil", 8},
        {"vq10:?cmd=rech_simple:var?3", 1},
        {"exec:12:title?Guide", 7},
        {":cmd?go_atlas3D", 1},
        {":nav?1=2450:7", 2},
        {":web?page", 4},
        {"me:2450", 2},
        {"vq10:? web =x", 4},
        {"VQ10:?me=42", -1},
        {"", -1},
        {"vq10", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ALink::fromText(c.text).getKind(), c.kind) << c.text;
}

TEST(Link, TextsFromTheConstructorKeepBlanksSettersTrimThem)
{
    // The constructor stores texts as given, with null held as an empty text, while the setters
    // trim. The same text may therefore read differently depending on how it came in.
    ALink link(" t ", "me", " p1 ", " p2 ", " title ");
    EXPECT_STREQ(link.getTarget().text(), " t ");
    EXPECT_STREQ(link.getPart1().text(), " p1 ");
    EXPECT_STREQ(link.getTitle().text(), " title ");
    EXPECT_STREQ(ALink(nullptr, nullptr, nullptr, nullptr, nullptr).getTarget().text(), "");

    // Setting texts in the copy must not reach the source, whose target stays " t ". The key text
    // follows the current target, hence "me=other" after the change.
    ALink copy(link);
    copy.setTarget(AString(" other "));
    copy.setTitle(AString(" t2 "));
    EXPECT_STREQ(copy.getTarget().text(), "other");
    EXPECT_STREQ(copy.getTitle().text(), "t2");
    EXPECT_STREQ(link.getTarget().text(), " t ");
    EXPECT_STREQ(copy.getPart2().text(), " p2 ");
    EXPECT_STREQ(copy.getKeyText().text(), "me=other");
}

// ---- room flags -------------------------------------------------------------------------

std::string flagsWith(std::initializer_list<std::pair<int, char>> set)
{
    // The text has the 16 characters that setFromText requires. Indexes must lie from 0 to 15,
    // since the assignment below checks no bounds.
    std::string text(16, '0');
    for (auto [index, c] : set)
        text[static_cast<size_t>(index)] = c;
    return text;
}

TEST(DocRoomFlags, AnswerTheRightDocksQuestions)
{
    // The two questions look at different positions. A first room is found among 4 to 8, the
    // lowest winning: flags at 5 and 7 give room 5 and pane 1532. Flags at 0, 11 or 13 count for
    // hasAny yet name no room, so hasAny can be 1 while firstRoom is -1; flags at 9 and 10 count
    // for neither.
    struct Case
    {
        std::string text;
        int16_t hasAny;
        int16_t firstRoom;
        int32_t paneId;
    };
    const Case cases[] = {
        {flagsWith({{4, '1'}}), 1, 4, 1540}, {flagsWith({{5, '1'}}), 1, 5, 1532},
        {flagsWith({{6, '1'}}), 1, 6, 1527}, {flagsWith({{7, '1'}}), 1, 7, 1501},
        {flagsWith({{8, '1'}}), 1, 8, 1528}, {flagsWith({{5, '1'}, {7, '1'}}), 1, 5, 1532},
        {flagsWith({{9, '1'}}), 0, -1, -1},  {flagsWith({{10, '1'}}), 0, -1, -1},
        {flagsWith({{13, '1'}}), 1, -1, -1}, {flagsWith({{11, '1'}}), 1, -1, -1},
        {flagsWith({{0, '9'}}), 1, -1, -1},  {flagsWith({{4, 'x'}, {5, ' '}}), 0, -1, -1},
        {std::string(16, '0'), 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ADocRoomFlags flags;
        flags.setFromText(c.text.c_str());
        EXPECT_EQ(flags.hasAny(), c.hasAny);
        EXPECT_EQ(flags.firstRoom(), c.firstRoom);
        EXPECT_EQ(flags.firstRoomPaneId(), c.paneId);
    }
    ADocRoomFlags flags;
    flags.setFromText(flagsWith({{2, '2'}}).c_str());
    // A flag keeps its digit's value, so '2' reads as 2 and not merely as set. The array holds 17
    // elements for 16 characters, and the last one, at index 16, reads 0.
    EXPECT_EQ(flags.has(2), 2);
    EXPECT_EQ(flags.has(16), 0);
    EXPECT_EQ(flags.fFlags.count(), 17);

    // Flags that were not given a text must answer like a field of zeros, since a default record
    // carries them in this state.
    ADocRoomFlags never;
    EXPECT_EQ(never.hasAny(), 0);
    EXPECT_EQ(never.firstRoom(), -1);
    EXPECT_EQ(never.firstRoomPaneId(), -1);
}

// A damaged document table must not stop the reader: a field of another length leaves the
// document without rooms, whatever it held before, and says so in the trace.
TEST(DocRoomFlags, AFieldOfAnotherLengthLeavesNoRoomsAndIsTraced)
{
    // The first two texts have 15 and 17 characters, and both hold a '1' at index 6: reading them
    // as far as they go would give room 6 instead of none. The cast gives the list a single
    // element type, which a bare nullptr would prevent.
    for (const char* bad :
         {"000000100000000", "00000010000000001", "", "0000001", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(bad ? bad : "(null)");
        ADocRoomFlags flags;
        // Rooms are set first so that the -1 and 0 expected below prove the old flags were
        // cleared, not that there were none.
        flags.setFromText(flagsWith({{6, '1'}, {11, '1'}}).c_str());
        ASSERT_EQ(flags.firstRoom(), 6);
        basetest::TraceCapture trace(1);
        flags.setFromText(bad);
        EXPECT_EQ(flags.firstRoom(), -1);
        EXPECT_EQ(flags.hasAny(), 0);
        EXPECT_EQ(flags.firstRoomPaneId(), -1);
        EXPECT_NE(trace.lines.find("#ADocRoomFlags: room field of "), std::string::npos) << trace.lines;
    }
}

// ---- document records -------------------------------------------------------------------

// An application with two letter bases, a medium with its own numbering, and field 8 of
// the document table.
class LetterBases : public AAppServices
{
public:
    int16_t letterBase(const char* name) override
    {
        const std::string n(name);
        return n == "A" ? 3 : n == "B" ? 4 : -1;
    }
    // The name is compared whole, so the text "CD2\tmore" returned by docTableField gives -1
    // unless it is cut at the tab first.
    int16_t letterBaseCD(const char* name) override { return std::string(name) == "CD2" ? 12 : -1; }
    int32_t installCD() override { return installedFromDisc; }
    AString docTableField(int32_t entry, int16_t field) override
    {
        // Entry and field are packed into one number for the test to compare: entry 41, field 8
        // gives 4108.
        asked = entry * 100 + field;
        return AString("CD2\tmore");
    }

    int32_t installedFromDisc = 0;
    int32_t asked = -1;
};

class DocRecords : public ::testing::Test
{
protected:
    // The services get a pointer to a member of this fixture, so TearDown must withdraw it before
    // the fixture is destroyed.
    void SetUp() override { setAppServices(&app); }
    void TearDown() override { setAppServices(nullptr); }

    ADocRecord parsed(const std::string& line)
    {
        // The first argument, 41, becomes fLine and is also the entry the record asks
        // docTableField for.
        ADocRecord record(41, 13, 1);
        record.parse(line.c_str());
        return record;
    }

    LetterBases app;
};

TEST_F(DocRecords, ParseFieldByField)
{
    const std::string flags = flagsWith({{0, '1'}, {4, '1'}});
    // Tabs separate the fields and ':' the parts within one: "12:3" is the number and its extra,
    // "B:77" the letter base and its document, "5:6:7" the three references. With installCD at 0,
    // the base for the medium is the same as the letter base, here 4.
    const ADocRecord full = parsed(flags + "\t2\t12:3\t501\t502\tB:77\t606\t5:6:7\textra");
    EXPECT_EQ(full.fNumber, 12);
    EXPECT_EQ(full.fEntryExtra, 3);
    EXPECT_EQ(full.fKind, 2);
    EXPECT_EQ(full.fEnsemble, 501);
    EXPECT_EQ(full.fTheme, 502);
    EXPECT_EQ(full.fLetterBase, 4);
    EXPECT_EQ(full.fLetterBaseCD, 4);
    EXPECT_EQ(full.fLetterDoc, 77);
    EXPECT_EQ(full.fNumber6, 606);
    EXPECT_EQ(full.fRef1, 5);
    EXPECT_EQ(full.fRef2, 6);
    EXPECT_EQ(full.fRef3, 7);
    ADocRecord copy(full);
    EXPECT_EQ(copy.fRoomFlags.firstRoom(), 4);
    EXPECT_EQ(copy.fRoomFlags.has(0), 1);
    EXPECT_EQ(copy.fLine, 41);

    // Absent fields do not share one default: plain numbers become 0, the letter base and the
    // references -1, and the entry extra 1.
    const ADocRecord bare = parsed(std::string(16, '0'));
    EXPECT_EQ(bare.fKind, 0);
    EXPECT_EQ(bare.fEnsemble, 0);
    EXPECT_EQ(bare.fTheme, 0);
    EXPECT_EQ(bare.fNumber6, 0);
    EXPECT_EQ(bare.fLetterDoc, 0);
    EXPECT_EQ(bare.fNumber, 0);
    EXPECT_EQ(bare.fLetterBase, -1);
    EXPECT_EQ(bare.fEntryExtra, 1);
    EXPECT_EQ(bare.fRef1, -1);
    EXPECT_EQ(bare.fRef2, -1);
    EXPECT_EQ(bare.fRef3, -1);

    // An empty part keeps its place, so "5::9" gives 5, -1, 9 and not 5, 9, -1. The unknown letter
    // Z gives base -1, but the number after it is still read as 2.
    const ADocRecord gaps = parsed(std::string(16, '0') + "\t1\t12\t\t\tZ:2\t\t5::9");
    EXPECT_EQ(gaps.fNumber, 12);
    EXPECT_EQ(gaps.fEntryExtra, 1);
    EXPECT_EQ(gaps.fLetterBase, -1);
    EXPECT_EQ(gaps.fLetterDoc, 2);
    EXPECT_EQ(gaps.fRef1, 5);
    EXPECT_EQ(gaps.fRef2, -1);
    EXPECT_EQ(gaps.fRef3, 9);
}

TEST_F(DocRecords, LetterBaseOfTheInstalledMediumComesFromField8)
{
    // With the medium installed, the two bases come from different names: "A" in the line gives 3,
    // while the first tab piece of field 8, "CD2", gives 12.
    app.installedFromDisc = 1;
    const ADocRecord record = parsed(std::string(16, '0') + "\t0\t1\t0\t0\tA:1");
    EXPECT_EQ(record.fLetterBase, 3);
    EXPECT_EQ(record.fLetterBaseCD, 12);
    EXPECT_EQ(app.asked, 41 * 100 + 8);
}

// The line's other fields are read as on a sound line.
TEST_F(DocRecords, ABadFlagFieldLeavesTheRestOfTheLineRead)
{
    ADocRecord record(41, 13, 1);
    record.parse("0000100\t5\t12:3\t501\t502\tB:77\t606\t5:6:7");
    EXPECT_EQ(record.fRoomFlags.firstRoom(), -1);
    EXPECT_EQ(record.fKind, 5);
    EXPECT_EQ(record.fNumber, 12);
    EXPECT_EQ(record.fEntryExtra, 3);
    EXPECT_EQ(record.fEnsemble, 501);
    EXPECT_EQ(record.fLetterBase, 4);
    EXPECT_EQ(record.fLetterDoc, 77);
    EXPECT_EQ(record.fRef3, 7);
}

// A number past the 32-bit range in any numeric field is held at the range's end, as the
// run-time's 32-bit atol reads it, never wrapped onto a small number (4294967297 read as 1
// named another document), and the line is marked so; the numbers in range leave it alone.
TEST_F(DocRecords, ANumberPastTheRangeIsHeldAtItsEndAndMarksTheLine)
{
    const std::string flags(16, '0');
    // The mark covers fields whose values are not compared here: a kind, theme or letter document
    // out of range clears it although the number stays 12. The two limits themselves count as in
    // range, so the mark cannot be worked out afterwards from a stored INT32_MAX; it has to be
    // noted while the digits are read.
    const struct
    {
        const char* rest; // the line after its flags
        int32_t number;
        int32_t ref1;
        bool inRange;
    } cases[] = {
        {"\t2\t4294967297:3\t501\t502\tB:77\t606\t5:6:7", INT32_MAX, 5, false},
        {"\t2\t-4294967297\t501\t502\tB:77\t606\t5", INT32_MIN, 5, false},
        {"\t2\t12\t501\t502\tB:77\t606\t4294967301", 12, INT32_MAX, false},
        {"\t2\t12\t501\t99999999999999999999999\tB:77\t606\t5", 12, 5, false},
        {"\t4294967298\t12\t501\t502\tB:77\t606\t5", 12, 5, false},
        {"\t2\t12\t501\t502\tB:4294967299\t606\t5", 12, 5, false},
        {"\t2\t2147483647\t501\t502\tB:77\t-2147483648\t5", INT32_MAX, 5, true},
        {"\t2\t12\t501\t502\tB:77\t606\t5", 12, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rest);
        const ADocRecord record = parsed(flags + c.rest);
        EXPECT_EQ(record.fNumber, c.number);
        EXPECT_EQ(record.fRef1, c.ref1);
        EXPECT_EQ(record.fNumbersInRange, c.inRange);
        EXPECT_EQ(record.fLetterBase, 4) << "the other fields are read";
    }
    // A record parsed again starts in range.
    ADocRecord record(41, 13, 1);
    // Picks rows by index: row 0 clears the mark and row 7 is in range, so the order of the table
    // matters here.
    record.parse((flags + cases[0].rest).c_str());
    record.parse((flags + cases[7].rest).c_str());
    EXPECT_TRUE(record.fNumbersInRange);
}

TEST(DocRecord, DisplayKindOfEveryKind)
{
    // Kinds 0 to 6 have a display kind and others give -1. The mapping cannot be reversed, since 1
    // and 6 both give 4, and 2 and 3 both give 3.
    const std::map<int16_t, int16_t> kinds = {{-1, -1}, {0, 0}, {1, 4}, {2, 3},  {3, 3},
                                              {4, 5},   {5, 6}, {6, 4}, {7, -1}, {100, -1}};
    for (const auto& [kind, display] : kinds) {
        ADocRecord record;
        record.fKind = kind;
        EXPECT_EQ(record.displayKind(), display) << kind;
    }
    EXPECT_EQ(ADocRecord().fRoomFlags.hasAny(), 0);
}

} // namespace
