// The dictionary library, loaded as the dictionary link loads it and called through the
// entry points found by name.
#include "platform/dictionary/lexical.h"
#include "platform/kernel/module.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Gives each test the loaded library, its four entry points and a fresh pair of files in a
// temporary folder. A test opens a dictionary with open() or fInit, passes the handle to fRadical
// and fDemande, and gives it back with fFini before TearDown unloads the library.
class Lexical : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fModule = LoadLibraryA(vqtest::windowsPath(std::string(VQ_BUILD_DIR) + "/lexical.so").c_str());
        ASSERT_NE(fModule, nullptr);
        fInit = VqProcAs<LexicalInitProc>(GetProcAddress(fModule, "Lexical_init"));
        fRadical = VqProcAs<LexicalRadicalProc>(GetProcAddress(fModule, "Lexical_radical"));
        fDemande = VqProcAs<LexicalDemandeProc>(GetProcAddress(fModule, "Lexical_demande"));
        fFini = VqProcAs<LexicalFiniProc>(GetProcAddress(fModule, "Lexical_fini"));
        // A fatal failure in SetUp keeps the test body from running, so the tests call these
        // pointers without checking them.
        ASSERT_TRUE(fInit && fRadical && fDemande && fFini);
        // Windows-1252: "\xE9t\xE9" is "été".
        fDico = fDir.write("dico.txt", "chat\t<entry><w>chat</w><def>F\xE9lin.</def></entry>\r\n"
                                       "ligne sans tabulation\r\n"
                                       "\xE9t\xE9\t<entry><w>\xE9t\xE9</w></entry>\r\n");
        // "chien" stands in the lexicon alone, which lets a test tell a known word from one that
        // has a definition.
        fLexicon = fDir.write("lexique.txt", "chat\r\n\xE9t\xE9\r\nchien\r\n");
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed, so the module may be null here. After the unload
        // the four pointers lead nowhere.
        if (fModule)
            FreeLibrary(fModule);
    }
    // As the dictionary link names them: Windows paths.
    int32_t open()
    {
        // The result is a handle from 1 up, or one of the error codes, so callers check for at
        // least 1 before using it.
        return fInit(kLexicalContractCode, vqtest::windowsPath(fDico).c_str(),
                     vqtest::windowsPath(fLexicon).c_str());
    }

    vqtest::TempDir fDir;
    std::string fDico, fLexicon;
    HMODULE fModule = nullptr;
    LexicalInitProc fInit = nullptr;
    LexicalRadicalProc fRadical = nullptr;
    LexicalDemandeProc fDemande = nullptr;
    LexicalFiniProc fFini = nullptr;
};

TEST_F(Lexical, InitRefusesAWrongCodeOrMissingFiles)
{
    // Each call spoils one argument and leaves the others good, so the code returned belongs to
    // that argument: a missing dictionary and a missing lexicon are told apart, while a wrong
    // contract code and a null path share one answer.
    EXPECT_EQ(fInit(0, fDico.c_str(), fLexicon.c_str()), kLexicalUnknown);
    EXPECT_EQ(fInit(kLexicalContractCode, fDir.file("none").c_str(), fLexicon.c_str()), kLexicalIoError);
    EXPECT_EQ(fInit(kLexicalContractCode, fDico.c_str(), fDir.file("none").c_str()), kLexicalNoLexicon);
    EXPECT_EQ(fInit(kLexicalContractCode, nullptr, fLexicon.c_str()), kLexicalUnknown);
}

// The files in a folder whose name has accented letters ("caf\xE9 \xE9t\xE9", as French
// folders are named): the Windows path the dictionary link gives is Windows-1252, the
// folder's Linux name UTF-8. The library looked for the Windows-1252 bytes, found no
// file, and the dictionary could not be opened.
TEST_F(Lexical, InitFindsItsFilesInAFolderOfAccentedName)
{
    const std::string folder = fDir.file("caf\xC3\xA9 \xC3\xA9t\xC3\xA9");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The first letter picks the file to move. Afterwards fDico and fLexicon name files that are
    // gone, so this test calls fInit with the new paths instead of open().
    for (const char* name : {"dico.txt", "lexique.txt"})
        ASSERT_EQ(rename((name[0] == 'd' ? fDico : fLexicon).c_str(), (folder + "/" + name).c_str()), 0);
    const int32_t handle = fInit(kLexicalContractCode, vqtest::windowsPath(folder + "/dico.txt").c_str(),
                                 vqtest::windowsPath(folder + "/lexique.txt").c_str());
    EXPECT_GT(handle, 0);
    if (handle > 0)
        fFini(handle);
}

TEST_F(Lexical, RadicalAndRequestAnswerTheEntryOfAWord)
{
    int32_t h = open();
    ASSERT_GE(h, 1);
    char word[] = "CHAT";
    EXPECT_EQ(fRadical(word, h), 0);
    EXPECT_STREQ(word, "CHAT") << "the caller's word is left as it was";
    char upper[] = "\xC9T\xC9"; // "ÉTÉ"
    // Found only if \xC9 is folded to \xE9: ignoring case has to cover the accented letters of
    // Windows-1252, not just ASCII.
    EXPECT_EQ(fRadical(upper, h), 0);
    char unknown[] = "cheval";
    EXPECT_EQ(fRadical(unknown, h), kLexicalUnknown);

    char answer[64] = "old", definition[64] = "old";
    EXPECT_EQ(fDemande(word, 1, answer, sizeof answer, definition, sizeof definition, h), 0);
    // The answer has the spelling of the entry, not the "CHAT" that was asked for.
    EXPECT_STREQ(answer, "chat");
    EXPECT_STREQ(definition, "<entry><w>chat</w><def>F\xE9lin.</def></entry>");
    // In the lexicon without a definition: unknown, and the buffers are not written.
    char chien[] = "chien";
    char a2[16] = "keep", d2[16] = "keep";
    EXPECT_EQ(fDemande(chien, 1, a2, sizeof a2, d2, sizeof d2, h), kLexicalUnknown);
    EXPECT_STREQ(a2, "keep");
    EXPECT_STREQ(d2, "keep");
    // A definition longer than its buffer is cut, with its NUL.
    char small[8];
    EXPECT_EQ(fDemande(word, 1, answer, sizeof answer, small, sizeof small, h), 0);
    // Eight bytes hold the seven characters of "<entry>" and the NUL.
    EXPECT_STREQ(small, "<entry>");
    // An answer buffer of size 0 has no room even for a NUL, so the request is refused although
    // the word has a definition.
    EXPECT_EQ(fDemande(word, 1, answer, 0, small, sizeof small, h), kLexicalUnknown);
    EXPECT_EQ(fFini(h), 0);
}

TEST_F(Lexical, AClosedOrForeignHandleIsNotOpen)
{
    char word[] = "chat";
    char answer[16], definition[16];
    // Asked before this test opens anything, so none of these numbers can belong to a dictionary
    // it holds.
    for (int32_t handle : {0, -1, 99}) {
        EXPECT_EQ(fRadical(word, handle), kLexicalNotOpen) << handle;
        EXPECT_EQ(fDemande(word, 1, answer, 16, definition, 16, handle), kLexicalNotOpen) << handle;
        EXPECT_EQ(fFini(handle), kLexicalNotOpen) << handle;
    }
    int32_t h = open();
    ASSERT_GE(h, 1);
    EXPECT_EQ(fFini(h), 0);
    EXPECT_EQ(fRadical(word, h), kLexicalNotOpen);
    // Closing twice is reported as an error, not repeated as a success.
    EXPECT_EQ(fFini(h), kLexicalNotOpen);
}

TEST_F(Lexical, ARemovedDefinitionFileIsAnInputOutputError)
{
    int32_t h = open();
    ASSERT_GE(h, 1);
    ASSERT_EQ(std::remove(fDico.c_str()), 0);
    char word[] = "chat";
    char answer[16], definition[16];
    EXPECT_EQ(fRadical(word, h), 0) << "the lexicon was read when the dictionary opened";
    // Definitions are fetched from the file when they are asked for, so its removal shows here and
    // not in fRadical. The handle stays open and still has to be closed.
    EXPECT_EQ(fDemande(word, 1, answer, 16, definition, 16, h), kLexicalIoError);
    EXPECT_EQ(fFini(h), 0);
}

TEST_F(Lexical, HandlesRunOutAndComeBack)
{
    std::vector<int32_t> handles;
    // The loop stops at the first result below 1, whatever the error; the next check makes sure
    // that the limit was the reason.
    for (int32_t h = open(); h >= 1; h = open())
        handles.push_back(h);
    EXPECT_EQ(open(), kLexicalTooMany);
    ASSERT_FALSE(handles.empty());
    EXPECT_EQ(fFini(handles.back()), 0);
    // With the other handles still held, the number just given back is the one handed out again.
    // That makes the whole vector valid once more, so the loop below closes each handle once.
    EXPECT_EQ(open(), handles.back());
    for (int32_t h : handles)
        EXPECT_EQ(fFini(h), 0);
}

} // namespace
