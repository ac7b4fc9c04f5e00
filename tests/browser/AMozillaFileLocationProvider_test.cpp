// The directory provider's answer for every key, in a scratch home.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "browser/AMozillaFileLocationProvider.h"
#include "engine_support.h"
#include "platform/browser/browser_engine.h"
#include "platform/kernel/paths.h"

namespace fs = std::filesystem;
using browsertest::EngineTest;

namespace {

// The defaults are values that a wrong answer would leave behind: persistent starts false, so a
// true seen later was written by the provider.
struct Answer
{
    int32_t code = 0;
    bool persistent = false;
    std::string path; // Linux path, "" for none
};

// Asks for one key and turns the answer into plain values. The path is copied out before Release,
// since the file object may be gone afterwards; with no file object the path stays empty, which is
// how the failing keys are compared.
Answer ask(AMozillaFileLocationProvider* provider, const char* key)
{
    Answer a;
    nsIFile* file = nullptr;
    a.code = provider->GetFile(key, &a.persistent, &file);
    if (file) {
        VqLinuxPathOf(file->path().c_str(), &a.path);
        file->Release();
    }
    return a;
}

// Permission bits only, with the file type masked off. A path that cannot be read gives 0, so a
// missing folder fails a comparison with 0700 just as a wrong mode does.
unsigned modeOf(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

} // namespace

TEST_F(EngineTest, ProviderAnswersEveryKeyAndMakesPrivateFolders)
{
    ASSERT_EQ(start(), 1);
    auto* provider = new AMozillaFileLocationProvider("Vastoria", "JQMozilla");
    // This reference belongs to the test and is given back by the last Release, whose result is
    // checked.
    provider->AddRef();
    // The runtime's folder is the folder the start-up found: the current one here.
    std::string runtime;
    ASSERT_TRUE(VqLinuxPathOf(VqCurrentFolder().c_str(), &runtime));
    std::string gre;
    {
        nsILocalFile* folder = nullptr;
        ASSERT_EQ(VqGlueGreDirectory(&folder), NS_OK);
        VqLinuxPathOf(folder->path().c_str(), &gre);
        folder->Release();
    }
    const std::string data = dataFolder();
    // Whatever the start-up left here goes first, so the folders and modes checked after the loop
    // come from answering the keys.
    fs::remove_all(home.home() + "/data/Vastoria");

    struct Case
    {
        const char* key;
        int32_t code;
        std::string path;
    };
    // Keys are matched with their case: "AppRegD" answers while "appregd" fails. Two keys may
    // share one folder, as ProfDefNoLoc and profDef do.
    const Case cases[] = {
        {"AppRegD", NS_OK, data},
        {"AppRegF", NS_OK, data + "/registry.dat"},
        {"DefProfRt", NS_OK, data + "/Profiles"},
        {"DefRt", NS_OK, runtime + "/defaults"},
        {"PrfDef", NS_OK, runtime + "/defaults/pref"},
        {"ProfDefNoLoc", NS_OK, runtime + "/defaults/profile"},
        {"profDef", NS_OK, runtime + "/defaults/profile"},
        {"ARes", NS_OK, runtime + "/res"},
        {"AChrom", NS_OK, runtime + "/chrome"},
        {"APlugns", NS_OK, runtime + "/plugins"},
        {"SrchPlugns", NS_OK, runtime + "/searchplugins"},
        {"GreD", NS_OK, gre},
        {"appregd", NS_ERROR_FAILURE, ""},
        {"AppData", NS_ERROR_FAILURE, ""},
        {"", NS_ERROR_FAILURE, ""},
    };
    for (const Case& c : cases) {
        const Answer a = ask(provider, c.key);
        EXPECT_EQ(a.code, c.code) << c.key;
        // The flag is expected for refused keys too, so it must be set whatever the code returned.
        EXPECT_TRUE(a.persistent) << c.key;
        EXPECT_EQ(a.path, c.path) << c.key;
    }
    // The user's folders are made, private; the registry file and the runtime's folders are not.
    for (const std::string& folder : {home.home() + "/data/Vastoria", data, data + "/Profiles"})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    EXPECT_FALSE(fs::exists(data + "/registry.dat"));
    // NS_OK for SrchPlugns therefore promises a path, not that the folder exists.
    EXPECT_FALSE(fs::exists(runtime + "/searchplugins"));

    // Each answer is a folder object of its own.
    nsIFile* first = nullptr;
    nsIFile* second = nullptr;
    bool persistent = false;
    ASSERT_EQ(provider->GetFile("ARes", &persistent, &first), NS_OK);
    ASSERT_EQ(provider->GetFile("ARes", &persistent, &second), NS_OK);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->path(), second->path());
    first->Release();
    second->Release();

    // Starts non-null so that the null check proves a refused query clears the pointer.
    void* other = provider;
    EXPECT_EQ(provider->QueryInterface(NS_IFILE_IID, &other), NS_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // Zero shows that neither the answers nor the refused query kept a reference to the provider.
    EXPECT_EQ(provider->Release(), 0u);
}

TEST_F(EngineTest, ProviderNamesAndTheMissingDataFolder)
{
    ASSERT_EQ(start(), 1);
    struct Case
    {
        const char* app;
        const char* browser;
        bool dataFolderMissing;
        int32_t code;
        std::string path; // below the scratch home
    };
    // Without the user's data folder the Windows folder takes its place.
    std::string windows;
    {
        char folder[MAX_PATH] = {};
        GetWindowsDirectoryA(folder, sizeof folder);
        ASSERT_TRUE(VqLinuxPathOf(folder, &windows));
    }
    // An empty browser name just drops the last level, giving /data/Vastoria, while an empty
    // application name leaves the user's folders without an answer.
    const Case cases[] = {
        {"Vastoria", "", false, NS_OK, home.home() + "/data/Vastoria"},
        {"", "JQMozilla", false, NS_ERROR_NOT_INITIALIZED, ""},
        {"Vastoria", "JQMozilla", true, NS_OK, windows + "/Vastoria/JQMozilla"},
    };
    for (const Case& c : cases) {
        const std::string saved = getenv("XDG_DATA_HOME");
        // No folder can be made beneath a regular file, so this value makes the data folder
        // unobtainable. It is set before the provider is built, so construction and lookup both
        // see it.
        if (c.dataFolderMissing)
            setenv("XDG_DATA_HOME", (home.dir().write("plain", "") + "/data").c_str(), 1);
        auto* provider = new AMozillaFileLocationProvider(c.app, c.browser);
        provider->AddRef();
        for (const char* key : {"AppRegD", "DefProfRt"}) {
            const Answer a = ask(provider, key);
            EXPECT_EQ(a.code, c.code) << c.app << "/" << c.browser << " " << key;
            // The first letter tells the two keys apart: in the last case AppRegD expects
            // /Vastoria/JQMozilla below the Windows folder and DefProfRt the same with /Profiles
            // added. A refused case expects an empty path for both.
            const std::string expected = c.path.empty() ? "" : c.path + (key[0] == 'D' ? "/Profiles" : "");
            EXPECT_EQ(a.path, expected) << key;
        }
        // The runtime keys need no name.
        EXPECT_EQ(ask(provider, "ARes").code, NS_OK);
        provider->Release();
        // The loop body uses EXPECT checks only, because a failing ASSERT would return before this
        // line and leave the changed variable to later code.
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    }
}

// The service is fetched before the start-up and the same pointer is used after it, so the change
// from refusal to answer comes from the runtime's state, not from a new object.
TEST_F(EngineTest, TheDirectoryServiceIsTheEnginesPropertiesWhileTheRuntimeRuns)
{
    nsIProperties* directory = nullptr;
    ASSERT_EQ(VqGetServiceByContractID(NS_DIRECTORY_SERVICE_CONTRACTID, NS_IPROPERTIES_IID,
                                       reinterpret_cast<void**>(&directory)),
              NS_OK);
    ASSERT_NE(directory, nullptr);
    // A dummy non-null value, never dereferenced: the failed Get has to replace it with null.
    nsIFile* file = reinterpret_cast<nsIFile*>(1);
    // Before the runtime, no key answers.
    EXPECT_EQ(directory->Get("XCurProcD", NS_IFILE_IID, reinterpret_cast<void**>(&file)),
              NS_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(file, nullptr);
    ASSERT_EQ(start(), 1);
    ASSERT_EQ(directory->Get("XCurProcD", NS_IFILE_IID, reinterpret_cast<void**>(&file)), NS_OK);
    std::string runtime;
    ASSERT_TRUE(VqLinuxPathOf(VqCurrentFolder().c_str(), &runtime));
    std::string answered;
    VqLinuxPathOf(file->path().c_str(), &answered);
    // Both sides are normalised as text, without touching the disk, so /a/./b and /a/b count as
    // the same folder.
    EXPECT_EQ(fs::path(answered).lexically_normal(), fs::path(runtime).lexically_normal());
    file->Release();
    // The service is no file.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(directory->QueryInterface(NS_IFILE_IID, &other), NS_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    directory->Release();
}
