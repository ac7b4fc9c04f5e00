#include "search/results/lo_held.h"

#include "search/engine/engine.h"
#include "search/queries/oper.h"
#include "search/results/lo.h"

#include "search_support.h"
#include "support/file_size_limit.h"

#include "platform/kernel/kernel_error.h"
#include "platform/kernel/kernel_process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace vqtest;

namespace {

namespace fs = std::filesystem;

int gAsked = 0;
void countAsk()
{
    ++gAsked;
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The lists' package and the words of a query, as an evaluation leaves them.
class LoHeldTest : public ::testing::Test
{
protected:
    IsolatedHome home;
    TempDir dir;
    static constexpr int32_t kDocs = 20000;

    void SetUp() override
    {
        ASSERT_EQ(LoInitPkg(nullptr, kDocs), 0);
        LoSetCodeWidth(0x7FFFFFFF);
        const uint32_t words[4] = {0, 0, 0, 0x7FFFFFFF};
        LoSetMasks(words);
        countsMode = firstPosMode = 0;
        highlightOff = 0;
        gAsked = 0;
        LoSetHeldWriter(&countAsk);
    }
    void TearDown() override
    {
        LoSetHeldWriter(nullptr);
        FreeEnteredQueue();
        LoEndPkg();
    }

    std::string folder() const { return windowsPath(dir.path()); }

    // A list of every step-th document from first, kind 0 (documents, in the vector) or 1
    // (word positions, a coded stream of the package's file), with the query's words.
    int32_t make(int32_t first, int32_t count, int32_t step, int32_t kind)
    {
        int32_t h = -1;
        EXPECT_EQ(LoCreate(13, nullptr, kind, 0, 0, &h, 1), 0);
        for (int32_t n = 0; n < count; ++n)
            EXPECT_EQ(LoWriteOcc(h, first + n * step, n % 7), 0);
        EXPECT_EQ(LoWriteOcc(h, -1, -1), 0);
        LoClose(h);
        FreeEnteredQueue();
        EXPECT_EQ(NewEnteredQueue(400), 0);
        EXPECT_EQ(EnterWord("rivi\xE8re", 4, 0), 0);
        EXPECT_EQ(EnterWord("fleuve <EXPR>3 mer", 6, 0), 0);
        return h;
    }

    std::vector<int32_t> documentsOf(const std::string& name)
    {
        std::vector<int32_t> docs;
        int32_t h = -1, count = 0, doc = -1, value = 0, second = 0;
        EXPECT_EQ(LoadResult(name.c_str(), &h), 0) << engineErrorText;
        if (h < 0)
            return docs;
        EXPECT_EQ(LoOpen(h), 0);
        for (int32_t c = LoFirst(h, &count, &doc, &value, &second); c == 0 && doc != -1;
             c = LoNext(h, &doc, &value, &second))
            docs.push_back(doc);
        LoClose(h);
        LoFree(&h);
        return docs;
    }
};

struct Form
{
    const char* what;
    int32_t first, count, step, kind;
};
const Form kForms[] = {
    {"a bitmap of the vector", 3, 4000, 4, 0},
    {"a coded list of the vector", 10, 40, 97, 0},
    {"a list of the package's file, named", 5, 30, 11, 1},
};

// A held name is the folder, one backslash, the prefix's first two letters, the process's
// number and a sequence in upper-case hexadecimal (four digits of the sequence) and ".TMP",
// as the C library's "%.2s%X%04X.TMP" spells it; each name asked is another, the sequence
// one more than the last, past four digits back to 0000.
TEST_F(LoHeldTest, HeldNamesSpellTheProcessAndASequenceInHexadecimal)
{
    const std::string f = folder();
    struct Case
    {
        std::string folder;
        const char* prefix;
        std::string lead; // the folder and prefix as the name begins
    };
    const Case cases[] = {
        {f, "JQ", f + "\\JQ"},  {f + "\\", "JQ", f + "\\JQ"}, {f + "/", "AB", f + "/AB"},
        {f, "XYZ", f + "\\XY"}, {f, "Q", f + "\\Q"},          {f, nullptr, f + "\\JQ"},
        {"", "JQ", "JQ"},
    };
    char pid[16];
    std::snprintf(pid, sizeof pid, "%X", unsigned(GetCurrentProcessId()));
    unsigned last = 0;
    bool first = true;
    for (int round = 0; round < 0x10002; ++round) {
        const Case& c = cases[size_t(round) % std::size(cases)];
        SCOPED_TRACE(c.lead);
        const std::string name = LoHeldNewName(c.folder.c_str(), c.prefix);
        const size_t digits = c.lead.size() + std::strlen(pid);
        ASSERT_EQ(name.size(), digits + 8) << name;
        ASSERT_EQ(name.substr(0, digits), c.lead + pid) << name;
        const std::string sequence = name.substr(digits, 4);
        ASSERT_EQ(sequence.find_first_not_of("0123456789ABCDEF"), std::string::npos) << name;
        ASSERT_EQ(name.substr(digits + 4), ".TMP");
        const unsigned now = unsigned(std::stoul(sequence, nullptr, 16));
        if (!first)
            ASSERT_EQ(now, (last + 1) & 0xFFFF) << name;
        char spelt[64];
        std::snprintf(spelt, sizeof spelt, "%.2s%X%04X.TMP", c.prefix ? c.prefix : "JQ",
                      unsigned(GetCurrentProcessId()), now);
        ASSERT_EQ(name.substr(c.folder.empty() ? 0 : name.size() - std::strlen(spelt)), spelt);
        last = now;
        first = false;
        LoHeldRemove(name.c_str());
    }
}

// Written when the reader is idle, a result's list and words are the files the package
// writes at once for a name it does not hold, byte for byte; before that, a search reads
// them from memory and the folder holds nothing.
TEST_F(LoHeldTest, HeldResultsAreWrittenAsTheFilesWrittenAtOnce)
{
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.what);
        const std::string name = LoHeldNewName(folder().c_str(), "JQ");
        ASSERT_FALSE(name.empty());
        const fs::path file = dir.file(name.substr(name.find_last_of('\\') + 1));
        fs::path words = file;
        words.replace_extension("qsv");

        int32_t list = make(form.first, form.count, form.step, form.kind);
        ASSERT_EQ(SaveResult(name.c_str(), &list, 0), 0) << engineErrorText;
        EXPECT_EQ(list, -1);
        EXPECT_GT(gAsked, 0);
        EXPECT_TRUE(namesIn(dir.path()).empty());
        const std::vector<int32_t> held = documentsOf(name);
        ASSERT_EQ(int32_t(held.size()), form.count);
        EXPECT_EQ(held.back(), form.first + (form.count - 1) * form.step);
        // The words came back from memory with the list.
        std::set<std::string> entered;
        for (int32_t i = 0; i < enteredCount; ++i)
            entered.insert(std::to_string(EnteredQueueWord[i].kind) + EnteredQueueWord[i].text);
        EXPECT_EQ(entered, (std::set<std::string>{"4rivi\xE8re", "6fleuve <EXPR>3 mer"}));

        std::string failed;
        ASSERT_EQ(LoWriteHeldFiles(&failed, nullptr), 0) << failed;
        EXPECT_FALSE(LoHeldPending());
        const std::string heldList = bytesOf(file), heldWords = bytesOf(words);
        EXPECT_NE(heldWords.find("\x06"
                                 "fleuve <EXPR>3 mer\n"),
                  std::string::npos);
        EXPECT_EQ(documentsOf(name), held);
        ASSERT_EQ(DeleteResult(name.c_str()), 0) << engineErrorText;
        EXPECT_TRUE(namesIn(dir.path()).empty());

        // The same result under the same name, no longer held: the package's own files.
        ASSERT_FALSE(LoIsHeldPath(name.c_str()));
        list = make(form.first, form.count, form.step, form.kind);
        ASSERT_EQ(SaveResult(name.c_str(), &list, 0), 0) << engineErrorText;
        EXPECT_EQ(bytesOf(file), heldList);
        EXPECT_EQ(bytesOf(words), heldWords);
        EXPECT_EQ(documentsOf(name), held);
        ASSERT_EQ(DeleteResult(name.c_str()), 0) << engineErrorText;
        LoForgetNames();
    }
}

// A result deleted before the reader was idle made no file: the folder is not even
// changed (its time stays), and nothing waits to be written.
TEST_F(LoHeldTest, AResultDeletedBeforeItsWriteTouchesNoFile)
{
    struct stat before
    {
    };
    ASSERT_EQ(stat(dir.path().c_str(), &before), 0);
    for (const Form& form : kForms) {
        const std::string name = LoHeldNewName(folder().c_str(), "JQ");
        int32_t list = make(form.first, form.count, form.step, form.kind);
        ASSERT_EQ(SaveResult(name.c_str(), &list, 0), 0);
        EXPECT_EQ(int32_t(documentsOf(name).size()), form.count);
        EXPECT_EQ(DeleteResult(name.c_str()), 0) << engineErrorText;
        EXPECT_FALSE(LoIsHeldPath(name.c_str()));
    }
    EXPECT_FALSE(LoHeldPending());
    EXPECT_EQ(LoWriteHeldFiles(nullptr, nullptr), 0);
    struct stat after
    {
    };
    ASSERT_EQ(stat(dir.path().c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// A full disk at the write: the writer is told which file and why, no part of a file is
// left, the search still reads the result from memory, and the next write-out writes it.
TEST_F(LoHeldTest, AFullDiskKeepsTheResultForTheNextWrite)
{
    const std::string name = LoHeldNewName(folder().c_str(), "JQ");
    int32_t list = make(3, 4000, 4, 0);
    ASSERT_EQ(SaveResult(name.c_str(), &list, 0), 0);
    {
        FileSizeLimit full(16);
        ASSERT_TRUE(full.set());
        std::string failed;
        uint32_t error = 0;
        EXPECT_EQ(LoWriteHeldFiles(&failed, &error), 2);
        EXPECT_EQ(failed, name);
        EXPECT_EQ(error, uint32_t(ERROR_DISK_FULL));
    }
    EXPECT_TRUE(namesIn(dir.path()).empty());
    EXPECT_TRUE(LoHeldPending());
    EXPECT_EQ(documentsOf(name).size(), 4000u);
    EXPECT_EQ(LoWriteHeldFiles(nullptr, nullptr), 0);
    EXPECT_EQ(namesIn(dir.path()).size(), 2u);
    ASSERT_EQ(DeleteResult(name.c_str()), 0);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// Without a writer (a program with no idle turn) each file is written as it is saved.
TEST_F(LoHeldTest, WithoutAWriterTheFilesAreWrittenAtOnce)
{
    LoSetHeldWriter(nullptr);
    const std::string name = LoHeldNewName(folder().c_str(), "JQ");
    int32_t list = make(10, 40, 97, 0);
    ASSERT_EQ(SaveResult(name.c_str(), &list, 0), 0);
    EXPECT_EQ(namesIn(dir.path()).size(), 2u);
    EXPECT_FALSE(LoHeldPending());
    ASSERT_EQ(DeleteResult(name.c_str()), 0);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

} // namespace
