// The rows of the chronology's left dock: an event's row (icon, escaped title, and the link
// the list's own parser reads after the first unescaped "#").
#include <gtest/gtest.h>

#include <string>

#include "document/model/gparser.h"
#include "panes/leftdocks/LR_Chrono_Evemnt.h"

namespace {

// The link as a list row gives it when clicked.
std::string linkOf(const AString& row)
{
    const char* text = row.text();
    const char* hash = AFragParser::findUnescaped(text, text + row.length(), '#');
    return hash ? hash + 1 : "<none>";
}

TEST(ChronoEventRow, TitleIsEscapedAndLinkIsTheEventsDocument)
{
    const std::string head = "/&TABLE:100%:N0:[[-20,0,0,0,0:0|/!5!/*100,0,0,0,0:0|";
    struct Case
    {
        const char* heading;
        const char* title; // as written in the row's cell
        const char* link;
    } cases[] = {
        {"12\tLa prise de la Bastille\t1789\t3\t0", "La prise de la Bastille", "12:1789:3"},
        {"7\tDeux champs", "Deux champs", "7::"},
        {"9", "", "9::"},
        {"4\tA&[b]*c|d<e>\t1\t2", "A\\&\\[b\\]\\*c\\|d\\<e\\>", "4:1:2"},
        // A "#" in a title must not start the link: the row would open another document.
        {"31\tLe #2 du classement\t1900\t5", "Le \\#2 du classement", "31:1900:5"},
        {"8\t#", "\\#", "8::"},
        // A backslash ending the title would escape the link's "#".
        {"5\tfin\\\t1\t1", "fin\\\\", "5:1:1"},
        {"6\tun / deux", "un / deux", "6::"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const AString row = AChronoEventFeeder::eventRow(c.heading);
        EXPECT_EQ(std::string(row.text()), head + c.title + "]]&/#" + c.link);
        EXPECT_EQ(linkOf(row), c.link);
    }
}

} // namespace
