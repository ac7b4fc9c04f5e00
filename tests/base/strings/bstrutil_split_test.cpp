/*
 * Checks ASplitString, which cuts a text into numbered items, and taggedTextToPlain, which strips
 * the "/" marks from a text and can run before the cut. The tests cover the cutting rules, joining
 * and removing items, the marks, the assertions raised on bad arguments, and an object freed
 * through its reference count.
 */
#include "base/strings/bstrutil.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using basetest::TestHooks;

namespace {

// Copies the items out in order, so that a whole split compares with one list.
std::vector<std::string> items(const ASplitString& s)
{
    std::vector<std::string> out;
    for (int16_t i = 0; i < s.count(); ++i)
        out.push_back(s.item(i));
    return out;
}

} // namespace

TEST(SplitStringTest, CutsAtEveryCharacterOfTheSet)
{
    struct Case
    {
        const char* text;
        const char* separators;
        std::vector<std::string> items;
    };
    // A newline at the very end adds no empty item when newline comes first in the set: "x\n" cut
    // at "\n\r" gives one item, but at "\t\n" it gives two. Only one is dropped, so "line2\n\n"
    // still ends with an empty item. By the same rule an empty text gives no item at "\n" but one
    // empty item at ",".
    const Case cases[] = {
        {"a:b::c", ":", {"a", "b", "", "c"}},
        {"x\n", "\n", {"x"}},
        {"x\n", "\t\n", {"x", ""}},
        {"x\n", "\n\r", {"x"}},
        {"x\r\n", "\r\n", {"x", "", ""}},
        {"a,b;c", ";,", {"a", "b", "c"}},
        {"solo", ",", {"solo"}},
        {"", ",", {""}},
        {"", "\n", {}},
        {"a,", ",", {"a", ""}},
        {"line1\nline2\n\n", "\n", {"line1", "line2", ""}},
    };
    for (const Case& c : cases) {
        ASplitString s(c.text, c.separators, 0, "\n");
        EXPECT_EQ(items(s), c.items) << '"' << c.text << "\" at \"" << c.separators << '"';
        EXPECT_STREQ(s.item(-1), "");
        EXPECT_STREQ(s.item(s.count()), "");
        EXPECT_EQ(s.itemLength(s.count()), 0u);
    }
    ASplitString single("a b  c", ' ');
    EXPECT_EQ(items(single), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(single.itemLength(0), 1u);
}

TEST(SplitStringTest, RemovalJoiningAndListedItems)
{
    ASplitString s("a,b,c", ',');
    EXPECT_EQ(s.joinItems("-", "2,0").text(), std::string("c-a"));
    // An empty list reads as index 0.
    EXPECT_EQ(s.joinItems("-", "").text(), std::string("a"));
    EXPECT_EQ(s.joinItems("-", "1,7").text(), std::string("b-")) << "an index beyond the items gives nothing";
    EXPECT_EQ(s.join("+").text(), std::string("a+b+c"));
    // Removing an item moves the later ones down, so "b" becomes item 0.
    s.remove(0);
    EXPECT_EQ(s.count(), 2);
    EXPECT_STREQ(s.item(0), "b");
    EXPECT_EQ(s.join("+").text(), std::string("b+c"));
    s.remove(1);
    s.remove(0);
    EXPECT_EQ(s.join("+").text(), std::string(""));
}

TEST(SplitStringTest, TaggedTextBecomesPlainText)
{
    struct Case
    {
        const char* text;
        const char* lineEnd;
        std::string plain;
    };
    // In the first case "/!12!/" and "/i" vanish and "/$" becomes the line end, while "\\/x" stays
    // with its backslash.
    const Case cases[] = {
        {"A/!12!/B/iC/$D\\/x", "\n", "ABC\nD\\/x"},
        {"/!123", "\n", ""}, // no closing mark: "/!" and the digits go
        {"a/!7b", "\n", "ab"},
        {"/!!/x", "\n", "x"},       // no digits at all
        {"end/", "\n", "end/"},     // a "/" at the end stays
        {"\\/!1!/z", "\n", "\\z"},  // a backslash does not protect a mark
        {"\\/$", "<br>", "\\<br>"}, // nor a line end
        {"a/$b/$", "\r\n", "a\r\nb\r\n"},
        {"/b/i/u", "\n", ""},
        {"plain", "\n", "plain"},
    };
    for (const Case& c : cases) {
        AString plain = taggedTextToPlain(c.text, c.lineEnd);
        EXPECT_EQ(std::string(plain.text(), plain.length()), c.plain) << c.text;
    }
    // The 1 has the marks resolved before the cut, so the "/$" turned into "\n" becomes a place to
    // cut.
    ASplitString lines("one/$two/ithree", '\n', 1, "\n");
    EXPECT_EQ(items(lines), (std::vector<std::string>{"one", "twothree"}));
}

TEST(SplitStringTest, ANullTextIsAnAssertion)
{
    TestHooks hooks(true);
    struct Case
    {
        bool oneCharacter;
        int32_t line;
    };
    // The line number tells which of the two constructors raised the assertion.
    for (Case c : {Case{true, 33}, Case{false, 46}}) {
        try {
            if (c.oneCharacter)
                ASplitString(nullptr, ',');
            else
                ASplitString(nullptr, ",");
            FAIL() << "accepted";
        } catch (const AAssertError& e) {
            EXPECT_STREQ(e.fFile, "bstrutil");
            EXPECT_EQ(e.fLine, c.line);
        }
    }
    ASplitString s("a", ',');
    try {
        // With one item, index 1 is the first one past the end.
        s.remove(1);
        FAIL() << "accepted";
    } catch (const AAssertError& e) {
        EXPECT_EQ(e.fLine, 189);
    }
}

TEST(SplitStringTest, SharedByReferenceAndFreedWithItsLastOwner)
{
    int32_t before = _AString::liveCount();
    auto* s = new ASplitString("x;y", ';');
    // A new object counts no holder yet, so two addRef calls need two releases, and the second one
    // frees it with its strings.
    ARefCounted::addRef(s);
    ARefCounted::addRef(s);
    ARefCounted::release(s);
    EXPECT_STREQ(s->item(1), "y");
    ARefCounted::release(s);
    EXPECT_EQ(_AString::liveCount(), before);
}
