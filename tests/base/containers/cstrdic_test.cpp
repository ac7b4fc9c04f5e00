// The string-keyed map against std::map, its word-list files and its text forms.
#include "base/containers/cstrdic.h"
#include "base/files/bstream.h"
#include "support/capture.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// Each key is copied into a std::string, so the result stays good after the map changes or is
// destroyed.
std::vector<std::pair<std::string, intptr_t>> contentsOf(const ACollection& m)
{
    std::vector<std::pair<std::string, intptr_t>> out;
    for (AStrDicIterator it(m); it.valid(); it.next())
        out.emplace_back(it.key().text(), it.value());
    return out;
}

TEST(StringMap, BehavesAsAnOrderedMapOfBytes)
{
    // The count is compared with this starting value at the end, so nodes held elsewhere do not
    // matter. The inner block destroys the map and its copy before the second count.
    int32_t nodesBefore = AStringa_pvoidAVLNode::liveCount();
    {
        std::mt19937 random(21);
        AStringKeyMap map;
        std::map<std::string, intptr_t> model;
        for (int step = 0; step < 20000; ++step) {
            std::string key;
            // The length, 1 to 3, is drawn once in the initialiser. Seven characters give 7 + 49 +
            // 343 = 399 possible keys, so 20000 steps overwrite and remove present keys again and
            // again.
            for (int n = static_cast<int>(random() % 3) + 1; n > 0; --n)
                key += static_cast<char>("aAbZz\xE9 "[random() % 7]);
            if (random() % 3 == 0) {
                map.remove(AString(key.c_str()));
                model.erase(key);
            } else {
                intptr_t v = static_cast<intptr_t>(random());
                map[AString(key.c_str())] = v;
                model[key] = v;
            }
            if (step % 1000 == 0) {
                ASSERT_TRUE(map.checkInvariant());
            }
        }
        ASSERT_EQ(map.fCount, static_cast<int32_t>(model.size()));
        std::vector<std::pair<std::string, intptr_t>> expected(model.begin(), model.end());
        EXPECT_EQ(contentsOf(map), expected);
        // strcmp's order is that of unsigned bytes, which std::string's is too.
        for (auto& [k, v] : model) {
            Pix p = map.seek(AString(k.c_str()));
            // Has to stop the test on failure, since the next line uses the position.
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(map.contentsRef(p), v);
        }
        AStringKeyMap copy(map);
        EXPECT_EQ(contentsOf(copy), expected);
        const auto& same = copy;
        // The const reference names the map itself, so the source must still be intact when the
        // pairs are copied.
        copy = same;
        EXPECT_EQ(contentsOf(copy), expected) << "assigning a map to itself changes nothing";
    }
    EXPECT_EQ(AStringa_pvoidAVLNode::liveCount(), nodesBefore) << "every node went back to the pool";
}

TEST(StringMap, KeysAreCaseSensitiveAndValuesHaveDefaults)
{
    AStringKeyMap map;
    map[AString("paris")] = 1;
    map[AString("Paris")] = 2;
    // The bare expression is enough to insert the key with the default value, 0.
    map[AString("apple")];
    map[AString("Zebra")];
    EXPECT_EQ(map.fCount, 4);
    // Order goes by byte value, so capitals come first: 'P' is 80, 'Z' is 90 and 'a' is 97.
    EXPECT_EQ(contentsOf(map), (std::vector<std::pair<std::string, intptr_t>>{
                                   {"Paris", 2}, {"Zebra", 0}, {"apple", 0}, {"paris", 1}}));
    map.addKey(AString("apple"));
    map.addKey(AString("new"));
    EXPECT_EQ(map[AString("apple")], 0) << "a present key keeps its value";
    // addKey gives a new key the value -1, unlike [], which gives the map's default.
    EXPECT_EQ(map[AString("new")], -1);
    EXPECT_TRUE(map.contains(AString("Zebra")));
    EXPECT_FALSE(map.contains(AString("zebra")));

    AStringKeyMap other;
    other[AString("apple")] = 7;
    other[AString("kiwi")] = 8;
    // Values from the other map win: apple goes from 0 to 7, and kiwi is added.
    map.addAll(other);
    EXPECT_EQ(map[AString("apple")], 7);
    EXPECT_EQ(map[AString("kiwi")], 8);
    // Assignment replaces the contents, where addAll merges them; only apple and kiwi remain.
    map = other;
    EXPECT_EQ(contentsOf(map), contentsOf(other));
    EXPECT_EQ(map.fDefault, 0);
}

TEST(StringMap, RemovingANodeWithTwoChildrenKeepsTheRestInOrder)
{
    AStringKeyMap map;
    // Inserted in this order, m is the root with two children, and its predecessor h still has the
    // left child g. A removal that takes h from its place has to hook g up again.
    for (const char* k : {"m", "f", "t", "b", "h", "p", "w", "g"})
        map[AString(k)] = k[0];
    // A string object of its own, which must stay readable after the tree has been rearranged.
    AString predecessor = map.keyRef(map.seek(AString("h")));
    map.remove(AString("m"));
    map.checkInvariant();
    EXPECT_EQ(contentsOf(map),
              (std::vector<std::pair<std::string, intptr_t>>{
                  {"b", 'b'}, {"f", 'f'}, {"g", 'g'}, {"h", 'h'}, {"p", 'p'}, {"t", 't'}, {"w", 'w'}}));
    EXPECT_STREQ(predecessor.text(), "h");
    map.clear();
    EXPECT_EQ(map.fCount, 0);
    EXPECT_EQ(map.first(), nullptr);
}

TEST(StringMap, TextForms)
{
    AStringKeyMap map;
    EXPECT_STREQ(map.joinKeys(0).text(), "");
    EXPECT_STREQ(map.joinKeys(1).text(), "");
    map[AString("b")];
    map[AString("a")];
    // With two keys present, 0 joins them all with line feeds and 1 gives only the first in key
    // order.
    EXPECT_STREQ(map.joinKeys(0).text(), "a\nb");
    EXPECT_STREQ(map.joinKeys(1).text(), "a");
    map[AString("")];
    EXPECT_STREQ(map.joinKeys(0).text(), "a\nb") << "the empty key adds nothing";
}

TEST(StringMap, WordListFiles)
{
    // Declared first, so the directory outlives the files opened in it.
    vqtest::IsolatedHome home;
    std::string in = home.dir().write("words.txt", "beta\r\nalpha\r\n\r\ngamma\r\n");
    AFile file(AFileSpec(APath(vqtest::windowsPath(in).c_str()), 1, &kDefaultCache, 0), "rb");
    AStringKeyMap map;
    // The 5 makes it visible that reading a key already present resets its value to 0.
    map[AString("alpha")] = 5;
    map.readKeys(file);
    EXPECT_EQ(contentsOf(map), (std::vector<std::pair<std::string, intptr_t>>{{"alpha", 0}, {"beta", 0}}))
        << "stops at the empty line; values become 0";
    // An empty key written as a line would end a later reading early; the expected file shows that
    // it is left out.
    map[AString("")];
    AFile out(AFileSpec(APath(vqtest::windowsPath(home.dir().file("out.txt")).c_str()), 1, nullptr, 0), "wt");
    EXPECT_EQ(map.writeKeys(out), 0);
    // Closed before the file is read back, so that buffered text has reached it.
    out.close();
    EXPECT_EQ(vqtest::TempDir::read(home.dir().file("out.txt")), "alpha\r\nbeta\r\n");

    // On Linux, writing to this device fails as if the disk were full. The check skips the case
    // where the device does not exist.
    if (access("/dev/full", W_OK) == 0) {
        AFile full(AFileSpec(APath("Z:\\dev\\full"), 1, nullptr, 0), "ab");
        EXPECT_EQ(map.writeKeys(full), JQF_ERRSYSTEM) << "a failed write is reported";
    }
}

TEST(StringMapDeathTest, ANullPositionStopsTheProgram)
{
    // The statement runs in a child process without TestHooks, so the error ends that process
    // instead of arriving as an exception. The message is matched against the child's standard
    // error.
    EXPECT_EXIT(
        {
            basetest::ErrorStreamCapture capture(true);
            AStringKeyMap map;
            map.keyRef(nullptr);
        },
        testing::ExitedWithCode(kErrorExitCode), "Map : null Pix");
}

} // namespace
