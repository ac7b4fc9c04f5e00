// Keyed maps of document lists: saved with a state as one "flt" file a list and read back;
// only this program's own list files are opened; the files of earlier saves go once a
// newer save has replaced them.
#include "app/lists/lo_array.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "app/lists/lo_map.h"
#include "lo_support.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace lotest;

namespace {

class LoMapTest : public ::testing::Test
{
protected:
    LoHome home;
    APath stateFile = home.tempFile("st");

    std::vector<std::string> save(ALoMap& map)
    {
        {
            AFile file(AFileSpec(stateFile, 0, nullptr, 0), "wb+");
            map.writeLoMap(file, ALo::tempFolder(), 1);
        }
        std::vector<std::string> lines;
        std::istringstream in(bytesOf(stateFile));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    void restore(ALoMap& map, const std::string& text, int16_t copyFirst = 0)
    {
        vqtest::TempDir::read(linuxOf(stateFile)); // the file exists
        std::filesystem::remove(linuxOf(stateFile));
        {
            std::ofstream out(linuxOf(stateFile), std::ios::binary);
            out << text;
        }
        AFile file(AFileSpec(stateFile, 0, nullptr, 0), "rb");
        map.readLoMap(file, copyFirst, ALo::tempFolder());
    }
};

TEST_F(LoMapTest, KeysAreShiftedByOneAndHoldDuplicates)
{
    ALoMap map;
    EXPECT_EQ(map.getLoMapList(1305), nullptr);
    EXPECT_EQ(map.count(), 1);
    EXPECT_EQ(save(map), (std::vector<std::string>{"1", "1306", ""}));

    ALoBitSet filter("2:60:4,50");
    map.setLoMapList(1305, &filter);
    ALo* held = map.getLoMapList(1305);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &filter);
    EXPECT_EQ(walk(*held), (std::vector<int32_t>{4, 50}));
    map.setLoMapList(1305, nullptr);
    EXPECT_EQ(map.count(), 1);
    EXPECT_EQ(map.getLoMapList(1305), nullptr);

    map.setLoMapList(3, &filter);
    ALoMap copy;
    copy.copyLoMap(map);
    EXPECT_EQ(copy.count(), 1);
    EXPECT_EQ(walk(*copy.getLoMapList(3)), (std::vector<int32_t>{4, 50}));

    ALoMap empty;
    EXPECT_EQ(save(empty), (std::vector<std::string>{"0"}));
}

TEST_F(LoMapTest, SavedAndRestoredWithAState)
{
    ALoMap map;
    ALoBitSet bits("3:900:1,2,800");
    ALoFile file(bits, 1);
    map.setLoMapList(1305, &file);
    map.setLoMapList(6, nullptr);
    const std::vector<std::string> lines = save(map);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "2");
    EXPECT_EQ(lines[1], "7");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "1306");
    EXPECT_EQ(APath(lines[4].c_str()).name().text(),
              std::string("flt") + (lines[4].c_str() + lines[4].rfind('\\') + 4));

    ALoMap back;
    std::ostringstream text;
    for (const std::string& line : lines)
        text << line << "\n";
    restore(back, text.str());
    EXPECT_EQ(back.getLoMapList(6), nullptr);
    ALo* restored = back.getLoMapList(1305);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->fKind, kLoFile);
    EXPECT_EQ(walk(*restored), (std::vector<int32_t>{1, 2, 800}));

    // Two saves give two sets of files with the same contents; the first set goes once
    // the second has replaced the state that named it.
    const std::vector<std::string> again = save(map);
    EXPECT_NE(again[4], lines[4]);
    EXPECT_EQ(bytesOf(APath(again[4].c_str())), bytesOf(APath(lines[4].c_str())));
    map.savedFilesReplaced();
    EXPECT_FALSE(fileExists(APath(lines[4].c_str(), false)));
    EXPECT_TRUE(fileExists(APath(again[4].c_str())));
}

// A state saved onto a full disk: each kind of list that its file cannot hold leaves no cut
// file, where one read back as a shorter list (the memory lists' writes went unchecked), and
// the state is saved without it, where its error lost the whole file of the states.
TEST_F(LoMapTest, AListTheDiskRefusesLeavesNoCutFileAndTheStateIsSavedWithoutIt)
{
    std::string many = "300:3000:";
    for (int32_t d = 0; d < 300; ++d)
        many += std::to_string(d * 10) + (d < 299 ? "," : "");
    ALoBitSet bits(many.c_str());
    ALoFile file(bits, 1);
    file.ensureClosed();
    ALoArray array(many.c_str());
    const struct
    {
        const char* kind;
        ALo* list;
    } cases[] = {{"file", &file}, {"array", &array}, {"bits", &bits}};
    const auto saved = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(linuxOf(ALo::tempFolder())))
            if (entry.path().filename().string().rfind("flt", 0) == 0)
                names.insert(entry.path().filename().string());
        return names;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ALoMap map;
        map.setLoMapList(1, c.list);
        const std::set<std::string> before = saved();
        std::vector<std::string> lines;
        {
            // Room for the state's lines, not for a list of 300 members.
            vqtest::FileSizeLimit full(200);
            ASSERT_TRUE(full.set());
            lines = save(map);
        }
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(lines, (std::vector<std::string>{"1", "2", ""}));
        // With room again, the list is saved whole.
        lines = save(map);
        ASSERT_EQ(lines.size(), 3u);
        ALoMap back;
        restore(back, lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
        ASSERT_NE(back.getLoMapList(1), nullptr);
        EXPECT_EQ(walk(*back.getLoMapList(1)), walk(bits));
    }
}

TEST_F(LoMapTest, OnlyThisProgramsListFilesAreOpened)
{
    ALoBitSet bits("1:9:9");
    ALoFile file(bits, 1);
    const APath own = home.tempFile("flt");
    file.writeTo(own, 1);

    vqtest::TempDir outside;
    const std::string foreign = outside.write("flt1.TMP", bytesOf(own));
    const std::string misnamed = linuxOf(ALo::tempFolder()) + "/other.TMP";
    std::filesystem::copy_file(linuxOf(own), misnamed);
    const std::string link = linuxOf(ALo::tempFolder()) + "/fltlink.TMP";
    std::filesystem::create_symlink(linuxOf(own), link);

    for (const std::string& linuxPath : {foreign, misnamed, link}) {
        ALoMap map;
        restore(map, "1\n5\n" + vqtest::windowsPath(linuxPath) + "\n");
        EXPECT_EQ(map.getLoMapList(4), nullptr) << linuxPath;
    }
    ALoMap map;
    restore(map, std::string("1\n5\n") + own.text() + "\n", 1);
    ASSERT_NE(map.getLoMapList(4), nullptr);
    EXPECT_EQ(walk(*map.getLoMapList(4)), (std::vector<int32_t>{9}));
    EXPECT_TRUE(fileExists(own));
}

} // namespace
