// The lines of the rooms' FS column read into room pages: every ':' separates, a line may
// end after any item, and the items from 12 on belong to the title.
#include "app/data/records/appdataVQ_fs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// An entry at its defaults (the empty key looks nothing up), then the line.
AFSEntry entryOf(const char* line)
{
    AFSEntry entry("");
    entry.readLine(line);
    return entry;
}

TEST(FSEntryLines, ItemsAndTheirDefaults)
{
    const struct Case
    {
        const char* line;
        int16_t salle, empty, docType, mode;
        const char* kind;
        const char* target;
    } cases[] = {
        {"", 1, 0, -1, -1, "appl", ""},                     // item 0 always read
        {"-1:HTML", 0, 1, 1, -1, "appl", ""},               // the record exists, yet empty
        {"2:html:3", 3, 0, 1, 3, "appl", ""},               // the type in any case
        {"0:Swf:1", 1, 0, 3, 1, "appl", ""},                //
        {"0: HTML", 1, 0, -1, -1, "appl", ""},              // a blank before: neither type
        {"0:HTML:1:sm", 1, 0, 1, 1, "sm", ""},              // no '=': all kind
        {"0:HTML:1:me=12=3", 1, 0, 1, 1, "me", "12"},       // two '=': the first two pieces
        {"0:HTML:1:", 1, 0, 1, 1, "", ""},                  // an empty item 3 empties the kind
        {"0:SWF:70000:appl=x", 1, 0, 3, 4464, "appl", "x"}, // the low 16 bits
        {" 4x:GIF:-2", 5, 0, -1, -2, "appl", ""},           // numbers as atoi reads them
        {"2147483647:HTML", 0, 1, 1, -1, "appl", ""},       // the largest room: its low 16 bits
        {"65534:HTML", -1, 1, 1, -1, "appl", ""},           //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const AFSEntry entry = entryOf(c.line);
        EXPECT_EQ(entry.fSalle, c.salle);
        EXPECT_EQ(entry.isEmpty(), c.empty);
        EXPECT_EQ(entry.fDocType, c.docType);
        EXPECT_EQ(entry.fMode, c.mode);
        EXPECT_STREQ(entry.getKind().text(), c.kind);
        EXPECT_STREQ(entry.getTarget().text(), c.target);
        EXPECT_EQ(entry.fParam1, -1);
        EXPECT_EQ(entry.fParam4, 0);
        EXPECT_EQ(entry.fFullSize, 0);
        EXPECT_STREQ(entry.getTitle(0).text(), "");
    }
}

TEST(FSEntryLines, AWholeLineAndATitleThatKeepsItsColons)
{
    const AFSEntry entry =
        entryOf("3:SWF:2:fla=frise:A:-7:8:9:salles/frise.swf:1:appl=parent:Frise : de -52 \xE0 1903:fin");
    EXPECT_EQ(entry.fSalle, 4);
    EXPECT_EQ(entry.fDocType, 3);
    EXPECT_EQ(entry.fMode, 2);
    EXPECT_STREQ(entry.getKind().text(), "fla");
    EXPECT_STREQ(entry.getTarget().text(), "frise");
    EXPECT_STREQ(entry.getSalleType().text(), "A");
    EXPECT_EQ(entry.fParam1, -7);
    EXPECT_EQ(entry.fParam2, 8);
    EXPECT_EQ(entry.fParam3, 9);
    EXPECT_EQ(entry.fParam4, 0);
    EXPECT_STREQ(entry.getFileName().text(), "salles/frise.swf");
    EXPECT_EQ(entry.fFullSize, 1);
    EXPECT_STREQ(entry.getParentKey().text(), "appl=parent");
    EXPECT_EQ(std::string(entry.getTitle(0).text()), "Frise : de -52 \xE0 1903:fin");

    // Eleven items: no title, and without inheriting none comes from the parent key.
    const AFSEntry untitled = entryOf("0:HTML:1:appl=x:X:1:2:3:a.htm:0:appl=parent");
    EXPECT_STREQ(untitled.getParentKey().text(), "appl=parent");
    EXPECT_STREQ(untitled.getTitle(0).text(), "");
    EXPECT_EQ(untitled.fParam3, 3);
}

// Numbers past the 32-bit range, as a damaged line may hold them, are held at the range's
// end as a 32-bit run-time's atoi and atol hold them, never wrapped onto a small number: a
// room type "P" shows the document numbered by its first parameter, and 4294967297 read as
// 1 named another one. The 16-bit fields keep the low 16 bits of the held number.
TEST(FSEntryLines, NumbersPastTheRangeAreHeldAtItsEnd)
{
    const struct
    {
        const char* line;
        int16_t salle, mode;
        int32_t param1, param2, param3;
        int16_t fullSize;
    } cases[] = {
        {"4294967297:HTML:4294967298:k=t:P:4294967297:-4294967297:99999999999999999999:f:4294967296", 0, -1,
         INT32_MAX, INT32_MIN, INT32_MAX, -1},
        {"-4294967297:HTML:-4294967296:k=t:P:2147483648:-2147483649:4294967295:f:-4294967296", 1, 0,
         INT32_MAX, INT32_MIN, INT32_MAX, 0},
        {"3:HTML:2:k=t:P:2147483647:-2147483648:0:f:65536", 4, 2, INT32_MAX, INT32_MIN, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const AFSEntry entry = entryOf(c.line);
        EXPECT_EQ(entry.fSalle, c.salle);
        EXPECT_EQ(entry.fMode, c.mode);
        EXPECT_EQ(entry.fParam1, c.param1);
        EXPECT_EQ(entry.fParam2, c.param2);
        EXPECT_EQ(entry.fParam3, c.param3);
        EXPECT_EQ(entry.fFullSize, c.fullSize);
        EXPECT_STREQ(entry.getFileName().text(), "f");
    }
}

} // namespace
