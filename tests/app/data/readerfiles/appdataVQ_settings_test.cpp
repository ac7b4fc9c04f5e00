// The preferences file: read, defaulted, written and read back; listeners told.
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/appservices.h"
#include "app/state_text_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::StateText;
using Lines = std::vector<std::string>;

const char kName[] = "vqprf.v13";

class Versions : public AAppServices
{
public:
    AString getVersionString() override { return AString("13.0"); }
    AString getUserFileVersion() override { return AString("13"); }
};

class SettingsFiles : public ::testing::Test
{
protected:
    void SetUp() override { setAppServices(&versions); }
    void TearDown() override { setAppServices(nullptr); }

    std::unique_ptr<AVQSettingsFile> open(int16_t prevImported = 0, const char* version = nullptr)
    {
        return std::make_unique<AVQSettingsFile>(APath(vqtest::windowsPath(file.dir().path()).c_str()), kName,
                                                 0, version, prevImported);
    }

    Versions versions;
    StateText file{kName};
};

const Lines kDefaultPairs = {"1001", "2002", "1002", "1", "1004", "20", "1005", "1", "1006", "0",
                             "1007", "1",    "1008", "3", "1009", "1",  "1010", "0", "1012", "50"};

Lines concat(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(SettingsFiles, WithoutAFileTheDefaultsAreWrittenUnderTheHeader)
{
    open().reset();
    EXPECT_EQ(file.lines(), concat(concat({"PREF:13.0:13", "0", "10"}, kDefaultPairs), {"0"}));

    auto settings = open();
    EXPECT_STREQ(settings->fFileVersion.text(), "13");
    EXPECT_EQ(settings->get(1003), 0);
    settings->set(1001, 2003);
    settings.reset();
    EXPECT_EQ(file.lines()[2], "11");
    EXPECT_EQ(file.lines()[3], "1001");
    EXPECT_EQ(file.lines()[4], "2003");
    EXPECT_EQ(file.lines()[7], "1003");
}

TEST_F(SettingsFiles, ReadsEachFormTheFileMayHave)
{
    struct Case
    {
        const char* name;
        Lines lines;
        const char* fileVersion;
        int16_t prevImported;
        int32_t key1001;
        int32_t key1004;
        int32_t key1009;
    };
    const Case cases[] = {
        {"no header: version 10", {"2", "1001", "2003", "1009", "0", "0"}, "10", 0, 2003, 20, 0},
        {"earlier version", {"PREF:12.0:12", "1", "1", "1004", "35", "0"}, "12", 1, 2002, 35, 1},
        {"header in other case is data", {"pref:13.0:13", "1", "1", "1004", "35", "0"}, "10", 0, 2002, 20, 1},
        {"header without a colon is data", {"PREF", "1", "1001", "2001", "0"}, "10", 0, 2002, 20, 1},
        {"not numbers read as 0", {"PREF:13.0:13", "x", "1", "1001", "abc", "0"}, "13", 0, 0, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file.setLines(c.lines);
        auto settings = open();
        EXPECT_STREQ(settings->fFileVersion.text(), c.fileVersion);
        EXPECT_EQ(settings->fPrevImported, c.prevImported);
        EXPECT_EQ(settings->get(1001), c.key1001);
        EXPECT_EQ(settings->get(1004), c.key1004);
        EXPECT_EQ(settings->get(1009), c.key1009);
        EXPECT_EQ(settings->isWorkOnline(), c.key1009);
        EXPECT_EQ(settings->get(1012), 50);
        settings.reset();
        // Saved in the current form, whatever was read.
        EXPECT_EQ(file.lines()[0], "PREF:13.0:13");
        EXPECT_EQ(file.lines()[1], std::to_string(c.prevImported));
    }
}

TEST_F(SettingsFiles, TheTakeOverFlagOverridesTheFile)
{
    file.setLines({"PREF:13.0:13", "0", "0", "0"});
    EXPECT_EQ(open(1)->fPrevImported, 1);
    EXPECT_EQ(file.lines()[1], "1");

    // An empty file is not read and gets no defaults.
    file.setLines({});
    auto settings = open();
    EXPECT_EQ(settings->get(1004), 0);
}

class Listener : public AVQSettingsListener
{
public:
    Listener(std::vector<std::string>& log, const char* name, AVQSettingsFile** seen, int* alive)
        : fLog(log), fName(name), fSeen(seen), fAlive(alive)
    {
        ++*fAlive;
    }
    ~Listener() override { --*fAlive; }
    void settingsChanged(AVQSettingsFile* settings) override
    {
        fLog.push_back(fName);
        *fSeen = settings;
    }

private:
    std::vector<std::string>& fLog;
    const char* fName;
    AVQSettingsFile** fSeen;
    int* fAlive;
};

TEST_F(SettingsFiles, ListenersAreToldInOrderAndGoWithTheirPaneOrTheFile)
{
    std::vector<std::string> log;
    AVQSettingsFile* seen = nullptr;
    int alive = 0;
    auto settings = open();
    settings->addListener(new Listener(log, "A", &seen, &alive));
    auto* b = new Listener(log, "B", &seen, &alive);
    settings->addListener(b);
    settings->notifyListeners();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(seen, settings.get());

    // A pane that goes first takes its listener with it; later ones still come last.
    settings->removeListener(b);
    EXPECT_EQ(alive, 1);
    settings->addListener(new Listener(log, "C", &seen, &alive));
    settings->addListener(new Listener(log, "D", &seen, &alive));
    log.clear();
    settings->notifyListeners();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "D"}));
    settings->removeListener(b); // no longer registered: nothing happens
    settings.reset();
    EXPECT_EQ(alive, 0);
}

} // namespace
