// Path specs, file specs, temporary names, special folders, existence and deletion.
#include "base/files/jqfadd.h"
#include "base/files/std.h"
#include "jqfile_support.h"
#include "platform/kernel/kernel_file.h"
#include "platform/shell/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

using jqftest::FileLayer;

namespace {

// Gives the text that JQF_MakePathSpec makes of a path, and its result code if the caller passes a
// place for it.
std::string made(const char* text, int32_t* code = nullptr)
{
    JQF_PathSpec p{nullptr, 0};
    int32_t rc = JQF_MakePathSpec(text, &p);
    if (code)
        *code = rc;
    // The text is copied before the spec is freed. A failed call may leave no text, and a
    // std::string must not be built from null, hence the placeholder.
    std::string s = p.fPath ? p.fPath : "<none>";
    JQF_FreePathSpec(&p);
    return s;
}

TEST(JqfPathSpec, NormalisesAndMakesAbsolute)
{
    struct Case
    {
        const char* in;
        const char* out;
    } normal[] = {
        {"C:/data//sub/", "C:\\data\\sub"},
        {"\\\\srv\\\\\\share", "\\\\srv\\share"},
        {"\\\\srv", "\\\\srv"},
        {"C:\\", "C:"},
        {"a\\\\\\\\b", "a\\b"},
    };
    // Leading double backslashes mark a server and stay; other runs shrink to one, so
    // \\srv\\\share becomes \\srv\share. Slashes turn into backslashes and a separator at the end
    // is dropped.
    for (const Case& c : normal) {
        std::string t = c.in;
        // The text is changed in place, so each case works on its own copy. The std::string keeps
        // its old size when the text gets shorter, which is why c_str() is compared and not the
        // string itself.
        JQF_NormalizePath(t.data());
        EXPECT_STREQ(t.c_str(), c.out) << c.in;
    }
    JQF_NormalizePath(nullptr);

    EXPECT_EQ(made("D:"), "D:") << "a drive stays as it is";
    EXPECT_EQ(made("\\data\\x"), "\\data\\x");
    std::string cur = VqCurrentFolder();
    EXPECT_EQ(made("docs\\a.txt"), (cur.size() == 3 ? cur.substr(0, 2) : cur) + "\\docs\\a.txt");
    int32_t code = 0;
    made("", &code);
    EXPECT_EQ(code, JQF_ERRBADPATH);
    made(nullptr, &code);
    EXPECT_EQ(code, JQF_ERRBADPATH);
    EXPECT_EQ(JQF_MakePathSpec("C:\\x", nullptr), JQF_ERRNULL);
}

TEST(JqfPathSpec, JoinsParentsNamesAndExtensions)
{
    JQF_PathSpec folder{nullptr, 0x1234};
    ASSERT_EQ(JQF_MakePathSpec("C:\\x\\", &folder), 0);
    // Set again after the call, so the check below does not depend on what JQF_MakePathSpec does
    // with this word.
    folder.fExtra = 0x1234;
    struct Concat
    {
        const char* name;
        const char* out;
    } concats[] = {{"\\y", "C:\\x\\y"}, {"y/z", "C:\\x\\y\\z"}, {nullptr, "C:\\x"}};
    // A separator at the start of the name is not doubled, slashes inside it are converted, and a
    // null name gives the folder itself.
    for (const Concat& c : concats) {
        JQF_PathSpec out{nullptr, 0};
        ASSERT_EQ(JQF_ConcatPathSpec(&folder, c.name, &out), 0);
        EXPECT_STREQ(out.fPath, c.out);
        EXPECT_EQ(out.fExtra, 0x1234u) << "the folder's word travels";
        JQF_FreePathSpec(&out);
    }
    JQF_PathSpec noSep{nullptr, 0};
    JQF_MakePathSpec("C:\\x", &noSep);
    JQF_PathSpec out{nullptr, 0};
    ASSERT_EQ(JQF_ConcatPathSpec(&noSep, "y", &out), 0);
    EXPECT_STREQ(out.fPath, "C:\\x\\y");
    JQF_FreePathSpec(&out);
    std::string longName(300, 'n');
    // The join fails as a whole and does not cut the name. The output then holds no text, so there
    // is nothing to free before it is used again.
    EXPECT_EQ(JQF_ConcatPathSpec(&noSep, longName.c_str(), &out), JQF_ERRBADPATH)
        << "no name past 259 characters";
    EXPECT_EQ(out.fPath, nullptr);
    JQF_PathSpec empty{nullptr, 0};
    // With an empty folder, a name that starts with a separator is taken as it stands.
    ASSERT_EQ(JQF_ConcatPathSpec(&empty, "\\abs", &out), 0);
    EXPECT_STREQ(out.fPath, "\\abs");
    JQF_FreePathSpec(&out);
    ASSERT_EQ(JQF_ConcatPathSpec(&empty, "y", &out), 0);
    std::string cur = VqCurrentFolder();
    EXPECT_EQ(std::string(out.fPath), (cur.size() == 3 ? cur.substr(0, 2) : cur) + "\\y")
        << "an empty folder leaves a relative name to the current folder";
    JQF_FreePathSpec(&out);

    struct Parent
    {
        const char* path;
        int32_t code;
        const char* parent;
    } parents[] = {
        {"C:\\x", 0, "C:"},
        {"C:", 0, "C:"},
        {"\\\\server", 0, "\\\\server"},
        {"\\\\server\\share", 0, "\\\\server"},
        {"C:\\a\\b", 0, "C:\\a"},
    };
    // A drive and a bare server are their own parents, with result 0, so a loop that climbs must
    // compare the paths to know when to stop.
    for (const Parent& p : parents) {
        // This spec only borrows the literal's text, so it must not go to JQF_FreePathSpec; the
        // parent has its own text and does.
        JQF_PathSpec spec{const_cast<char*>(p.path), 0};
        JQF_PathSpec par{nullptr, 0};
        EXPECT_EQ(JQF_GetParentSpec(&spec, &par), p.code) << p.path;
        EXPECT_STREQ(par.fPath, p.parent) << p.path;
        JQF_FreePathSpec(&par);
    }
    JQF_PathSpec bare{const_cast<char*>("name"), 0};
    JQF_PathSpec par{nullptr, 0};
    // A bare name has no separator to cut at and is not completed with the current folder here, so
    // it is an error.
    EXPECT_EQ(JQF_GetParentSpec(&bare, &par), JQF_ERRBADPATH);

    // Room for seven characters and the terminator: abcdefghijk.dat comes back as abcdefg, and the
    // result is still 0, so a caller is not told of the cut.
    char name[8];
    JQF_PathSpec server{const_cast<char*>("\\\\server"), 0};
    ASSERT_EQ(JQF_GetFileName(&server, name, sizeof name), 0);
    EXPECT_STREQ(name, "");
    JQF_PathSpec file{const_cast<char*>("C:\\x\\a.dat"), 0};
    ASSERT_EQ(JQF_GetFileName(&file, name, sizeof name), 0);
    EXPECT_STREQ(name, "a.dat");
    JQF_PathSpec longer{const_cast<char*>("C:\\x\\abcdefghijk.dat"), 0};
    ASSERT_EQ(JQF_GetFileName(&longer, name, sizeof name), 0);
    EXPECT_STREQ(name, "abcdefg") << "cut to the buffer";

    struct Ext
    {
        const char* path;
        const char* ext;
        bool append;
        const char* out;
    } exts[] = {
        {"C:\\d\\FILE.TXT;1", "DOC", false, "C:\\d\\FILE.DOC;1"},
        {"C:\\d.x\\NAME", ".TXT", false, "C:\\d.x\\NAME.TXT"},
        {"C:\\NAME.gen", "sgm", true, "C:\\NAME.gen.sgm"},
    };
    // The version after the semicolon survives the change: FILE.TXT;1 becomes FILE.DOC;1. A dot in
    // a folder name, as in d.x, does not count as an extension, so NAME simply gains one.
    for (const Ext& e : exts) {
        JQF_PathSpec p{nullptr, 0};
        // The spec is built by the library and not borrowed from a literal, because the call below
        // changes its text.
        JQF_MakePathSpec(e.path, &p);
        ASSERT_EQ(JQF_ChangeExtension(e.ext, &p, e.append), 0);
        EXPECT_STREQ(p.fPath, e.out);
        JQF_FreePathSpec(&p);
    }
    JQF_FreePathSpec(&folder);
    JQF_FreePathSpec(&noSep);
}

TEST_F(FileLayer, ExistenceDeletionAndFileSpecs)
{
    write("here.dat", "x");
    JQF_FileSpec here = spec("here.dat", 2);
    JQF_FileSpec gone = spec("gone.dat");
    EXPECT_TRUE(JQF_Exists(&here.fPath));
    EXPECT_FALSE(JQF_Exists(&gone.fPath));
    JQF_PathSpec server{const_cast<char*>("\\\\nosuchserver"), 0};
    EXPECT_TRUE(JQF_Exists(&server)) << "a bare server name is taken to exist";
    EXPECT_FALSE(JQF_Exists(nullptr));
    // Deleting what is not there counts as success, so callers need no existence check first.
    EXPECT_EQ(JQF_Delete(&gone.fPath), 0);
    EXPECT_EQ(JQF_Delete(&here.fPath), 0);
    EXPECT_NE(access(lin("here.dat").c_str(), F_OK), 0);
    mkdir(lin("folder").c_str(), 0700);
    JQF_FileSpec folder = spec("folder");
    // The mask keeps the upper 16 bits, which mark the kind of error; the lower 16 vary with the
    // cause and are left out of the comparison.
    EXPECT_EQ(JQF_Delete(&folder.fPath) & 0xFFFF0000, static_cast<int32_t>(JQF_RUNTIME_ERROR))
        << "a failure is a run-time error number";

    EXPECT_EQ(here.fKind, 2);
    // The spec is still usable although its file was deleted above: these calls work on the
    // description, not on the disk.
    ASSERT_EQ(JQF_SetFileSpecInfo(-1, true, 4096, 5, 1, &here), 0);
    EXPECT_EQ(here.fKind, 2) << "kind -1 keeps the kind";
    EXPECT_EQ(here.fFlags, JQF_FLAG_BLOCKED | JQF_FLAG_SCRAMBLED);
    EXPECT_EQ(here.fBlockSize, 4096u);
    // The flags are set anew on each call, not added to the old ones, so false and zeros clear
    // both flags from the call before.
    ASSERT_EQ(JQF_SetFileSpecInfo(0, false, 0, 0, 0, &here), 0);
    EXPECT_EQ(here.fFlags, 0);
    JQF_FileSpec copy{};
    ASSERT_EQ(JQF_CopyFileSpec(&here, &copy), 0);
    EXPECT_NE(copy.fPath.fPath, here.fPath.fPath) << "a copy has its own text";
    EXPECT_STREQ(copy.fPath.fPath, here.fPath.fPath);
    EXPECT_EQ(JQF_SetFileSpecInfo(0, false, 0, 0, 0, nullptr), JQF_ERRNULL);
    // The copy has its own text, so freeing both it and the original releases two separate
    // strings.
    for (JQF_FileSpec* s : {&here, &gone, &folder, &copy})
        JQF_FreeFileSpec(s);
}

TEST_F(FileLayer, TemporaryFilesAreMadeInThePrivateFolder)
{
    JQF_FileSpec tmp{};
    ASSERT_EQ(JQF_CreateTmpFile(fContext, nullptr, 0, true, 2048, 1, &tmp), 0);
    EXPECT_EQ(tmp.fFlags, JQF_FLAG_BLOCKED | JQF_FLAG_TEMPORARY);
    std::string lp;
    ASSERT_TRUE(VqLinuxPathOf(tmp.fPath.fPath, &lp));
    // rfind from position 0 can match only at the start, so this asks whether the path begins with
    // the private folder and JQ.
    EXPECT_EQ(lp.rfind(fHome.privateFolder() + "/JQ", 0), 0u) << lp;
    struct stat st;
    // stat succeeds only if the call really made the file and did not just choose a name. Mode
    // 0600 lets the owner alone read and write it.
    ASSERT_EQ(stat(lp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    JQF_FreeFileSpec(&tmp);
    JQF_PathSpec folder{nullptr, 0};
    // This gives the folder for temporary files, not a new name inside it.
    ASSERT_EQ(JQF_CreateTmpPathSpec(&folder), 0);
    EXPECT_EQ(std::string(folder.fPath), vqtest::windowsPath(fHome.privateFolder()));
    JQF_FreePathSpec(&folder);
}

TEST_F(FileLayer, SpecialFoldersComeFromTheShellAndTheRegistry)
{
    struct Case
    {
        int32_t (*get)(JQF_PathSpec*);
        std::string linux;
    } cases[] = {
        {JQF_GetLocalAppDataSpec, fHome.home() + "/data"},
        {JQF_GetCommonAppDataSpec, fHome.home() + "/data"},
        {JQF_GetPrefsDirSpec, fHome.configFolder()},
        {JQF_GetPersonalFolderSpec, fHome.home()},
    };
    // Local and common application data lead to the same folder. The table holds Linux paths,
    // which windowsPath turns into the form the specs use.
    for (const Case& c : cases) {
        JQF_PathSpec p{nullptr, 0};
        ASSERT_EQ(c.get(&p), 0);
        EXPECT_EQ(std::string(p.fPath), vqtest::windowsPath(c.linux));
        JQF_FreePathSpec(&p);
    }
    JQF_PathSpec p{nullptr, 0};
    // A number that neither source knows gives -1 and leaves the spec without text, so it can be
    // used again below without freeing.
    EXPECT_EQ(GetShellFolderSpec(&p, 0x11), -1) << "no folder, no registry row";
    EXPECT_EQ(p.fPath, nullptr);

    // The registry row is the second source.
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", &key),
              ERROR_SUCCESS);
    const char recent[] = "Z:\\recent";
    // For REG_SZ the size counts the terminating null, which sizeof on the array includes and
    // strlen would not.
    RegSetValueExA(key, "Recent", 0, REG_SZ, reinterpret_cast<const BYTE*>(recent), sizeof recent);
    RegCloseKey(key);
    // The row's text comes back unchanged, although nothing in this test makes a folder Z:\recent.
    ASSERT_EQ(GetShellFolderSpec(&p, 0x08), 0);
    EXPECT_STREQ(p.fPath, "Z:\\recent");
    JQF_FreePathSpec(&p);
}

} // namespace
