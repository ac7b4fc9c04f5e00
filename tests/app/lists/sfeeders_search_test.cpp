// The rows of the search box's pop-up: the recent requests, newest first, each with its
// place in the list after the last "#", read afresh from the list at every call.
#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/lists/sfeeders_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> rows(ARechTopLeftFeeder& feeder, int32_t extra)
{
    std::vector<std::string> out;
    for (int32_t row = 0; row < feeder.count() + extra; ++row) {
        AString line;
        feeder.lineText(line, row, 0);
        out.push_back(line.text() ? line.text() : "");
    }
    return out;
}

TEST(RecentSearchesFeeder, RowsAreTheRequestsNewestFirstWithTheirPlace)
{
    struct Case
    {
        const char* name;
        int16_t capacity;
        std::vector<const char*> added;
        int32_t count;
        // The rows, then one record past the end.
        std::vector<std::string> lines;
    } cases[] = {
        {"none", 10, {}, 0, {" #-1"}},
        {"three", 10, {"canal", "bastille", "seine"}, 3, {" seine#2", " bastille#1", " canal#0", " #-1"}},
        // A request's own "#" stays as typed, before the final one.
        {"hash", 10, {"a#b", "c"}, 2, {" c#1", " a#b#0", " #-1"}},
        {"five", 10, {"a", "b", "c", "d", "e"}, 5, {" e#4", " d#3", " c#2", " b#1", " a#0", " #-1"}},
        // Full: the newest comes first and the former oldest is gone.
        {"full", 3, {"a", "b", "c", "d"}, 3, {" d#2", " c#1", " b#0", " #-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASearchRequestList requests(c.capacity);
        for (const char* text : c.added)
            requests.add(text);
        ARechTopLeftFeeder feeder(&requests);
        ARefCounted::addRef(&feeder);
        EXPECT_EQ(feeder.count(), c.count);
        EXPECT_EQ(rows(feeder, 1), c.lines);
    }
}

TEST(RecentSearchesFeeder, RowsFollowRequestsAddedAfterItWasMade)
{
    ASearchRequestList requests(2);
    requests.add("canal");
    ARechTopLeftFeeder feeder(&requests);
    ARefCounted::addRef(&feeder);
    ASSERT_EQ(rows(feeder, 0), std::vector<std::string>({" canal#0"}));
    requests.add("seine");
    requests.add("loire");
    EXPECT_EQ(rows(feeder, 0), std::vector<std::string>({" loire#1", " seine#0"}));
}

} // namespace
