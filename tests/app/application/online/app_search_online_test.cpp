// The online search's texts: the service's headings cut into title and number, the ".net"
// file written from them, and the row keys the online list gives back.
#include "app/application/online/app_search_online.h"
#include "document/description/mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text after the last tab is the number and the text before the first is the title. What lies
// between is the summary with its own tabs kept, so "A\tB\tC\t12" gives "A", "12" and "B\tC". A
// heading without a tab is all title, and a null one gives three empty texts.
TEST(OnlineResults, HeadingsGiveTheTitleTheSummaryAndTheServicesNumber)
{
    struct Case
    {
        const char* heading;
        std::string title, number, summary;
    } cases[] = {
        {"Le canal de Corinthe\t7", "Le canal de Corinthe", "7", ""},
        {"Sans num\xE9ro", "Sans num\xE9ro", "", ""},
        {"A\tB\t12", "A", "12", "B"},
        {"A\tB\tC\t12", "A", "12", "B\tC"},
        {"A\t\t12", "A", "12", ""},
        {"\t5", "", "5", ""},
        {"", "", "", ""},
        {nullptr, "", "", ""},
    };
    for (const Case& c : cases) {
        const AOnlineResult r = splitOnlineHeading(c.heading);
        EXPECT_EQ(r.fTitle, c.title) << (c.heading ? c.heading : "(null)");
        EXPECT_EQ(r.fNumber, c.number) << (c.heading ? c.heading : "(null)");
        EXPECT_EQ(r.fSummary, c.summary) << (c.heading ? c.heading : "(null)");
    }
}

TEST(OnlineResults, TheFileHasOneGroupAndALinePerResultWhateverTheTitles)
{
    EXPECT_EQ(netResultsText("En ligne", {}), "1:En ligne:0\n");
    // In the group's name a colon, a tab or a line end each become one space, so ": " turns into
    // two. Titles keep their colons, since tabs separate the fields of their lines, and "\r\n"
    // becomes two spaces. An empty title is replaced by "Sans titre".
    EXPECT_EQ(
        netResultsText("Service: en\tligne\n", {{"Le canal du Midi", "12", "Toulouse et la mer"},
                                                {"Deux\tchamps\r\net lignes", "3", "un\tr\xE9sum\xE9\n"},
                                                {"", "4", ""},
                                                {"Titre: avec deux-points", "5", ""}}),
        "1:Service  en ligne :4\n"
        "Le canal du Midi\t12\t1\tToulouse et la mer\n"
        "Deux champs  et lignes\t3\t1\tun r\xE9sum\xE9 \n"
        "Sans titre\t4\t1\t\n"
        "Titre: avec deux-points\t5\t1\t\n");
}

// The digits before the first semicolon are the number. Since 0 is a valid number, a refused key
// gives -1: no semicolon, a sign, a stray letter, or more than eight digits.
TEST(OnlineResults, RowKeysGiveTheServicesNumber)
{
    struct Case
    {
        const char* key;
        int32_t number;
    } cases[] = {
        {"7;Le canal de Corinthe", 7},
        {"0;x", 0},
        {"12;", 12},
        {"12;a;b", 12},
        {";Titre", -1},
        {"7", -1},
        {"x7;t", -1},
        {"7x;t", -1},
        {"-7;t", -1},
        {"", -1},
        {nullptr, -1},
        {"123456789;t", -1},
        {"12345678;t", 12345678},
    };
    for (const Case& c : cases)
        EXPECT_EQ(onlineNumberOfKey(c.key), c.number) << (c.key ? c.key : "(null)");
    EXPECT_EQ(onlineDocumentRef(7), makeDocRef(7, 1, nullptr));
}

} // namespace
