/*
 * Checks the byte layout that AMetafileBuilder produces by comparing its hex output line by line,
 * and checks that misuse raises an assertion. A builder is filled with records through
 * beginRecord, the add calls and endRecord, then linesOf writes it to a string and cuts the result
 * into lines. Expected output is put together from a header, the records and a fixed end record,
 * each closed by an empty line. Numbers appear as hex digits with the low byte first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors/apphooks.h"
#include "base/errors/berror.h"
#include "document/export/gexport.h"
#include "print/gexport_metafile.h"

namespace {

// The lines a builder writes through a writer over a string.
std::vector<std::string> linesOf(AMetafileBuilder& builder)
{
    auto* sink = new AStringSink();
    // This reference keeps the sink readable after the writer's scope has closed; Held gives it
    // back on return or on a raise.
    ARefCounted::addRef(sink);
    // Released also when the builder raises.
    struct Held
    {
        ~Held() { ARefCounted::release(sink); }
        AStringSink* sink;
    } held{sink};
    {
        AExportWriter writer(sink, nullptr, AExportWriter::kRtf, 0, 0);
        builder.writeTo(writer);
    }
    const std::string text(sink->fText.text(), sink->fText.length());
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        // EXPECT_NE does not stop the function, and npos + 2 would wrap to 1 and keep the loop
        // running.
        if (end == std::string::npos)
            break;
        // Empty lines are kept, because they mark the end of the header and of each record.
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Three words in all: two for the size itself and one for the zero function number.
const std::vector<std::string> kEnd = {"03000000", "0000", ""};

std::vector<std::string> header(const char* totalWords, const char* largestWords)
{
    return {"0100", "0900", "0003", totalWords, "0000", largestWords, "0000", ""};
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(MetafileBuilder, HeaderRecordsAndEndRecordLineByLine)
{
    AMetafileBuilder empty;
    // The header's 18 bytes are 9 words and the end record adds 3, so the total is 12 (0c); the
    // end record also counts as the largest.
    EXPECT_EQ(linesOf(empty), joined({header("0c000000", "03000000"), kEnd}));

    // Parameters are stored last first: the window extent 100 by 50 reads y, then x.
    AMetafileBuilder builder;
    builder.beginRecord(0x0103, "W");
    builder.addWord(8);
    builder.endRecord();
    builder.beginRecord(0x020C, "WW");
    builder.addWord(100);
    builder.addWord(50);
    builder.endRecord();
    // An odd length makes the builder pad: the fifth byte is followed by a 00 on a line of its
    // own, which keeps the record in whole words.
    const uint8_t odd[5] = {1, 2, 3, 0xAB, 0xFF};
    builder.beginRecord(0x0F43, "XL");
    builder.addBlob(odd, 5);
    builder.addLong(0x00CC0020);
    builder.endRecord();
    // 18 + 8 + 10 + (6 + 6 + 4) + 6 bytes: 29 words; the largest record 8.
    EXPECT_EQ(linesOf(builder), joined({header("1d000000", "08000000"),
                                        {"04000000", "0301", "0800", ""},
                                        {"05000000", "0c02", "3200", "6400", ""},
                                        {"08000000", "430f", "2000cc00", "010203abff", "00", ""},
                                        kEnd}));

    // A long blob fills lines of 80 digits.
    std::vector<uint8_t> bytes(100, 0x5A);
    AMetafileBuilder large;
    large.beginRecord(0x0F43, "X");
    large.addBlob(bytes.data(), 100);
    large.endRecord();
    const std::vector<std::string> lines = linesOf(large);
    // Header 8, size and function 2, 200 digits as 80 + 80 + 40, the closing empty line, end
    // record 3. It must be an ASSERT, since the indexing below relies on the count.
    ASSERT_EQ(lines.size(), 8u + 2 + 3 + 1 + 3);
    std::string digits;
    for (int n = 0; n < 40; ++n)
        digits += "5a";
    EXPECT_EQ(lines[10], digits);
    EXPECT_EQ(lines[11], digits);
    EXPECT_EQ(lines[12], digits.substr(0, 40));
}

// Misuse of the builder is a programming error: each raises the assertion of the unit.
TEST(MetafileBuilder, MisuseRaisesTheUnitsAssertion)
{
    const struct
    {
        const char* name;
        void (*misuse)(AMetafileBuilder&);
    } cases[] = {
        {"a record opened while one is open",
         [](AMetafileBuilder& b) {
             b.beginRecord(0x0103, "W");
             b.beginRecord(0x0103, "W");
         }},
        {"a word with no record open", [](AMetafileBuilder& b) { b.addWord(1); }},
        {"a long with no record open", [](AMetafileBuilder& b) { b.addLong(1); }},
        {"a blob with no record open", [](AMetafileBuilder& b) { b.addBlob("ab", 2); }},
        {"a record closed with none open", [](AMetafileBuilder& b) { b.endRecord(); }},
        {"parameters that do not match the format",
         [](AMetafileBuilder& b) {
             b.beginRecord(0x020C, "WW");
             b.addWord(1);
             b.addLong(2);
             b.endRecord();
             // Writing is part of the misuse, so the case passes whether endRecord or writeTo
             // raises.
             linesOf(b);
         }},
        {"fewer parameters than the format names",
         [](AMetafileBuilder& b) {
             b.beginRecord(0x020C, "WW");
             b.addWord(1);
             b.endRecord();
             linesOf(b);
         }},
    };
    // The assertions come back to the caller, as a guarded command of the program has them.
    AErrorsThrough through([](const AError& e) { return dynamic_cast<const AAssertError*>(&e) != nullptr; });
    for (const auto& c : cases) {
        // A fresh builder for each case, so a record left open by one cannot cause the next one's
        // assertion.
        AMetafileBuilder builder;
        std::string where;
        try {
            c.misuse(builder);
        } catch (const AAssertError& e) {
            where = e.fFile ? e.fFile : "";
        }
        // If nothing was raised, the name is still empty and the comparison fails.
        EXPECT_EQ(where, "gexport_metafile") << c.name;
    }
}

} // namespace
