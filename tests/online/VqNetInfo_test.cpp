// The online account: its record and the per-user record written and read back, the
// passwords kept as salted hashes, the session-only parental level and the routing of the
// account object between the administrator's shared record and the reader's own.
#include "online/VqNetInfo.h"

#include "app/install/installsettings.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "platform/net/passwordhash.h"
#include "support/command_output.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vqtest::TempDir;

// Splits at each line feed and drops it, so blank lines in the middle are kept and a final line
// end adds no item: "d\n7\n" gives two items. The tests rely on this when they compare the number
// of lines with a record's size.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Ends every item with a line feed, the last one too. An empty item becomes a blank line, which
// keeps the later fields at their own line numbers.
std::string join(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += item + "\n";
    return out;
}

// The PBKDF2-HMAC-SHA256 of the password as Python's own library computes it, for the salt
// and count the hash line names.
std::string pythonHash(const std::string& password, const std::string& hashLine)
{
    // The hash line has four parts split at '$': the second is the iteration count, the third the
    // salt in hex, the last the digest that the callers compare.
    std::vector<std::string> parts;
    std::istringstream in(hashLine);
    for (std::string part; std::getline(in, part, '$');)
        parts.push_back(part);
    // Without four parts there is no salt or count to index. The text returned is no hex digest,
    // so the caller's comparison fails instead of the test reading past the vector.
    if (parts.size() != 4)
        return "<malformed>";
    // The password goes as it is into a Python bytes literal inside a double-quoted shell
    // argument, so callers must pass plain ASCII letters and digits. The empty end keeps Python's
    // line feed out of the digest.
    return vqtest::commandOutput("python3 -c \"import hashlib;print(hashlib.pbkdf2_hmac('sha256', b'" +
                                 password + "', bytes.fromhex('" + parts[2] + "'), " + parts[1] +
                                 ").hex(), end='')\"");
}

// Each test works on files in a home folder of its own. The accounts a test opens are locals of
// its body, so they are destroyed, and write their records, before TearDown clears the version
// texts.
class NetInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any record is opened, since the coded records are scrambled on writing and
        // read back through the same manager.
        JQF_SetScrambleKey(GetJQFileManager(), kJQFScrambleKey);
        folder = APath(vqtest::windowsPath(home.home()).c_str());
        // These texts make up the header of the records written here, "NETINFOADM:13.0:13" or
        // "NETINFOUSR:13.0:13".
        VqNetSetVersionTexts("13.0", "13");
    }
    void TearDown() override
    {
        VqNetSetVersionTexts("", "");
        // The global must stop pointing at the fixture's settings before they are destroyed. In a
        // test that never called setNetwork, settings and saved are both null, so the branch
        // changes nothing even when it is taken.
        if (gInstallSettings == settings.get())
            gInstallSettings = saved;
    }

    void setNetwork()
    {
        saved = gInstallSettings;
        settings = std::make_unique<AInstallSettings>("vqinst.ini", "VastoriaV13", "13.0", 0, 1, "Partage",
                                                      "vqreseau.ini", "vqreseau.sgn");
        settings->fIsNetwork = 1;
        gInstallSettings = settings.get();
    }

    // The same directory as folder, in the host's notation instead of the Windows one, so that a
    // test can look at the files behind the account's back.
    std::string path(const char* name) const { return home.home() + "/" + name; }
    std::string text(const char* name) const { return TempDir::read(path(name)); }
    void write(const char* name, const std::string& text) const { home.dir().write(name, text); }
    // By default the record is plain and writable, in the running program's version. Destroying
    // the returned object writes the file unless readOnly is set, so open(...).reset() is a full
    // read and write.
    std::unique_ptr<VqNetInfo> open(const char* name, int16_t coded = 0, int16_t readOnly = 0,
                                    const char* version = "", int16_t mark = 0)
    {
        return std::make_unique<VqNetInfo>(folder, name, coded, readOnly, version, mark);
    }

    vqtest::IsolatedHome home;
    APath folder;
    // The settings in place before setNetwork, borrowed and put back by TearDown; only the
    // replacement is owned here.
    AInstallSettings* saved = nullptr;
    std::unique_ptr<AInstallSettings> settings;
};

// A local record of version 13 with every field given a value of its own.
std::vector<std::string> fullRecord()
{
    return {"NETINFOADM:13.0:13",
            "007",
            "0",
            "1",
            "3",
            "c1",
            "c2",
            "lecteur",
            "",
            "r9",
            "r10",
            "r11",
            "r12",
            "r13",
            "proxy.example",
            "3128",
            "spare",
            "",
            "0",
            "r19",
            "14-02-07",
            "1171447200",
            "r22",
            "r23",
            "r24",
            "1",
            "1",
            "50",
            "r28",
            "r29",
            "12",
            "0"};
}

TEST_F(NetInfoTest, RecordsReadBackAsWritten)
{
    const int32_t now = static_cast<int32_t>(std::time(nullptr));
    std::vector<std::string> v10 = fullRecord();
    v10.erase(v10.begin());
    // Version 10 has neither the header nor the last four lines: 32 - 1 - 4 leaves 27. The account
    // version was among those four, so it reads as 0.
    v10.resize(v10.size() - 4);
    std::vector<std::string> wordVersion = fullRecord();
    wordVersion[0] = "NETINFOADM:beta:13";
    std::vector<std::string> wide = fullRecord();
    // Numbers are cut to 16 bits: 70000 - 65536 = 4464 is the level expected below.
    wide[4] = "70000";
    wide[25] = "-1";
    // The service's yes to a login, kept by the record.
    std::vector<std::string> identified = fullRecord();
    identified[18] = "1";
    std::vector<std::string> identified10 = identified;
    identified10.erase(identified10.begin());
    identified10.resize(identified10.size() - 4);
    std::vector<std::string> minor = fullRecord();
    minor[0] = "NETINFOADM:12.3:12";
    std::vector<std::string> later = fullRecord();
    later[0] = "NETINFOADM:14.0:14";
    later.push_back("99");
    later.push_back("past the record");
    std::vector<std::string> noVersion = fullRecord();
    noVersion[0] = "NETINFOADM:";
    std::vector<std::string> minusOne = fullRecord();
    minusOne[30] = "-1";
    // Written on a network installation (no lines 20 and 21), read on a local one: from
    // line 20 on every field is two lines off.
    std::vector<std::string> fromNetwork = fullRecord();
    fromNetwork.erase(fromNetwork.begin() + 20, fromNetwork.begin() + 22);
    struct Case
    {
        const char* what;
        std::string record;
        int16_t level, sessionOnly, accountVersion, adminWorkOnline;
        const char* login;
        const char* homeDate;
        const char* readVersion;
        bool timeIsNow;
        int16_t identified;
    } cases[] = {
        {"version 13", join(fullRecord()), 3, 0, 12, 1, "lecteur", "14-02-07", "13", false, 0},
        {"version 13, identified", join(identified), 3, 0, 12, 1, "lecteur", "14-02-07", "13", false, 1},
        {"version 10 without header", join(v10), 3, 0, 0, 1, "lecteur", "14-02-07", "10", false, 0},
        {"version 10, identified", join(identified10), 3, 0, 0, 1, "lecteur", "14-02-07", "10", false, 1},
        {"header without a number", join(wordVersion), 3, 0, 0, 1, "lecteur", "14-02-07", "0", false, 0},
        {"low 16 bits and signs", join(wide), 4464, 0, 12, -1, "lecteur", "14-02-07", "13", false, 0},
        {"short record", "NETINFOADM:13.0:13\n0\n1\n1\n0\nc1\n", 2, 1, 0, 0, "", "", "13", true, 0},
        {"CR LF line ends", "0\r\n0\r\n1\r\n1\r\nc1\r\nc2\r\nnom\r\n", 1, 0, 0, 0, "nom", "", "10", true, 0},
        {"version 12.3", join(minor), 3, 0, 12, 1, "lecteur", "14-02-07", "12", false, 0},
        {"a later version, lines past the record", join(later), 3, 0, 12, 1, "lecteur", "14-02-07", "14",
         false, 0},
        {"header with an empty version", join(noVersion), 3, 0, 0, 1, "lecteur", "14-02-07", "0", false, 0},
        {"account version -1", join(minusOne), 3, 0, -1, 1, "lecteur", "14-02-07", "13", false, 0},
        {"a network record read locally", join(fromNetwork), 3, 0, 0, 50, "lecteur", "r22", "13", true, 0},
    };
    // In the short record the level is 0 but the session-only flag is 1, so the level comes back
    // as 2. In the CR LF record the login must be "nom" without its carriage return.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, because the account of the case before rewrote the file when
        // it was destroyed.
        write("vqnet.v13", c.record);
        auto info = open("vqnet.v13");
        VqNetAccountFile* account = info->accountFile();
        EXPECT_EQ(info->getParentalLevel(), c.level);
        EXPECT_EQ(info->getParentalSessionOnly(), c.sessionOnly);
        EXPECT_EQ(info->getAccountVersion(), c.accountVersion);
        EXPECT_EQ(info->getAdminWorkOnline(), c.adminWorkOnline);
        EXPECT_STREQ(info->getLogin().text(), c.login);
        EXPECT_STREQ(info->getHomePageDate().text(), c.homeDate);
        EXPECT_STREQ(account->fReadVersion.text(), c.readVersion);
        EXPECT_EQ(info->getConnectionMode(), 4) << "every read is mode 4";
        EXPECT_EQ(info->isIdentified(), c.identified) << "as the record says";
        EXPECT_EQ(info->getRecoveredMark(), 0);
        EXPECT_EQ(info->fOnline, 0);
        if (c.timeIsNow)
            EXPECT_GE(account->fCreationTime, now);
        else
            EXPECT_EQ(account->fCreationTime, 1171447200);
    }

    // The version-13 record comes back line for line, reserved lines ("007") included;
    // only the forced mode differs.
    write("vqnet.v13", join(fullRecord()));
    open("vqnet.v13").reset();
    std::vector<std::string> expected = fullRecord();
    // The record said 1, but reading sets the mode to 4 and the write on destruction stores it.
    expected[3] = "4";
    EXPECT_EQ(lines(text("vqnet.v13")), expected);

    // A write version of 10 gives a version-10 record.
    open("vqnet.v13", 0, 0, "10.9").reset();
    // The file just read was of version 13, so the layout follows the write version, not the
    // version read: no header and no last four lines.
    std::vector<std::string> written10 = expected;
    written10.erase(written10.begin());
    written10.resize(written10.size() - 4);
    EXPECT_EQ(lines(text("vqnet.v13")), written10);
}

TEST_F(NetInfoTest, AMissingFileGivesANewAccountWrittenOwnerOnly)
{
    const int32_t before = static_cast<int32_t>(std::time(nullptr));
    {
        auto info = open("vqnet.v13", 1);
        EXPECT_STREQ(info->getLogin().text(), "DVDVQV13");
        EXPECT_STREQ(info->getPassword().text(), "");
        EXPECT_EQ(info->getParentalLevel(), 2);
        EXPECT_EQ(info->getConnectionMode(), 4);
        EXPECT_EQ(info->isIdentified(), 1);
        EXPECT_EQ(info->getAccountVersion(), 11);
        EXPECT_GE(info->accountFile()->fCreationTime, before);
    }
    struct stat st
    {
    };
    ASSERT_EQ(stat(path("vqnet.v13").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string stored = text("vqnet.v13");
    ASSERT_FALSE(stored.empty());
    // A plain record starts with the 'N' of its header, 78, inside the range 9 to 127 that the
    // check rules out. The cast keeps a byte above 127 from turning negative where char is signed.
    const unsigned char first = static_cast<unsigned char>(stored[0]);
    EXPECT_TRUE(first < 9 || first > 127) << "a coded record must not read as plain";
    EXPECT_EQ(stored.find("DVDVQV13"), std::string::npos);

    // Read back through the scrambling.
    auto again = open("vqnet.v13", 1);
    EXPECT_STREQ(again->getLogin().text(), "DVDVQV13");
    EXPECT_EQ(again->getAdminWorkOnline(), 0);
    EXPECT_EQ(again->accountFile()->fAdminSpare, 50);
    EXPECT_EQ(again->accountFile()->fCoding, 1);

    // An existing, empty file is neither read nor reset.
    write("empty.v13", "");
    auto empty = open("empty.v13");
    // A read or a reset would both have set the mode to 4, so 0 shows that neither took place.
    EXPECT_EQ(empty->getConnectionMode(), 0);
    EXPECT_EQ(empty->isIdentified(), 0);
    EXPECT_STREQ(empty->getLogin().text(), "");
}

// A new account's record, saved right after the reset of a missing file.
TEST_F(NetInfoTest, ANewAccountsRecordLineByLine)
{
    const int32_t before = static_cast<int32_t>(std::time(nullptr));
    {
        VqNetAccountFile account(folder, "neuf.v13", 0, 0, "", 0);
        account.save();
    }
    const std::vector<std::string> written = lines(text("neuf.v13"));
    ASSERT_EQ(written.size(), 32u);
    // The creation time is the one line that differs between runs. It is checked against the clock
    // on both sides, then copied into the expected record so that the rest can be compared whole.
    const int32_t created = static_cast<int32_t>(std::strtol(written[21].c_str(), nullptr, 10));
    EXPECT_GE(created, before);
    EXPECT_LE(created, static_cast<int32_t>(std::time(nullptr)));
    std::vector<std::string> expected = {"NETINFOADM:13.0:13", "0", "0", "4", "2", "", "", "DVDVQV13"};
    expected.resize(18);
    for (const char* line : {"1", "0", ""})
        expected.push_back(line);
    expected.push_back(written[21]);
    for (const char* line : {"0", "", "0", "0", "0", "50", "", "0", "11", "0"})
        expected.push_back(line);
    EXPECT_EQ(written, expected);
}

TEST_F(NetInfoTest, PasswordsAreStoredAsSaltedHashes)
{
    {
        auto info = open("vqnet.v13");
        info->setPassword("s3cret");
        info->setNewPassword("n0uveau");
        EXPECT_STREQ(info->getPassword().text(), "s3cret") << "the typed text lasts the run";
        info->save();
        // Saving twice, and once more on destruction, must not hash the stored hash again: the
        // digest below is compared with that of the typed text.
        info->save();
    }
    const std::vector<std::string> record = lines(text("vqnet.v13"));
    ASSERT_GE(record.size(), 18u);
    EXPECT_EQ(text("vqnet.v13").find("s3cret"), std::string::npos);
    EXPECT_EQ(text("vqnet.v13").find("n0uveau"), std::string::npos);
    ASSERT_TRUE(VqIsPasswordHash(record[8].c_str())) << record[8];
    EXPECT_EQ(record[8].substr(record[8].rfind('$') + 1), pythonHash("s3cret", record[8]));
    EXPECT_EQ(record[17].substr(record[17].rfind('$') + 1), pythonHash("n0uveau", record[17]));

    // Two hashes of one password differ by their salt.
    EXPECT_NE(VqHashPassword("s3cret"), VqHashPassword("s3cret"));

    // After a load the password must be typed again; the hash stays in the file.
    {
        // Opening and closing writes the record again with no password typed. The stored line must
        // come back with the same salt, which a new hash would not have.
        auto info = open("vqnet.v13");
        EXPECT_STREQ(info->getPassword().text(), "");
    }
    EXPECT_EQ(lines(text("vqnet.v13"))[8], record[8]);

    // A record of the older, clear form gives its password for the run and is hashed at
    // the next save.
    std::vector<std::string> old = fullRecord();
    // This text does not have the form of a hash line, so it is taken as a typed password.
    old[8] = "ancien";
    write("vqnet.v13", join(old));
    {
        auto info = open("vqnet.v13");
        EXPECT_STREQ(info->getPassword().text(), "ancien");
    }
    const std::string line = lines(text("vqnet.v13"))[8];
    EXPECT_EQ(line.substr(line.rfind('$') + 1), pythonHash("ancien", line));
    EXPECT_EQ(text("vqnet.v13").find("ancien"), std::string::npos);
}

TEST_F(NetInfoTest, SessionOnlyLevelMarksAndReadOnlyFiles)
{
    {
        auto info = open("vqnet.v13");
        info->setParentalSessionOnly(1);
        // Changes the level for this run only; with the flag set, the next read gives 2, not 0.
        info->applyParentalLevel(0);
        // A line end in a text would move every later field: only its first line is kept.
        info->setLogin("nom\n1");
    }
    {
        auto info = open("vqnet.v13");
        EXPECT_EQ(info->getParentalLevel(), 2) << "a session-only level ends with the run";
        EXPECT_EQ(info->getParentalSessionOnly(), 1);
        EXPECT_STREQ(info->getLogin().text(), "nom");
        EXPECT_EQ(info->getAdminOnlineHome(), 0);
    }

    // A read-only file is left as it is, and a mark given to the constructor wins.
    write("old.v12", join(fullRecord()));
    {
        // The record's own mark is 0, so the 1 read back can only come from the constructor's last
        // argument.
        auto info = open("old.v12", 0, 1, "", 1);
        EXPECT_EQ(info->getRecoveredMark(), 1);
        info->setIdentified(0);
        info->setLogin("autre");
        // Moves the account to a writable file of another name, replacing the "nom" record there.
        // The last two arguments place the per-user record, which a local installation does not
        // have, hence the empty "ignored".
        info->saveAs(folder, "vqnet.v13", folder, "ignored");
    }
    EXPECT_EQ(text("old.v12"), join(fullRecord()));
    EXPECT_TRUE(text("ignored").empty());
    auto copy = open("vqnet.v13");
    // Opened with a mark of 0, so this 1 was read from the record that saveAs produced.
    EXPECT_EQ(copy->getRecoveredMark(), 1);
    EXPECT_STREQ(copy->getLogin().text(), "autre");
    EXPECT_EQ(copy->isIdentified(), 0) << "the carried-over account is not identified until a login";
}

TEST_F(NetInfoTest, ANetworkInstallationKeepsTheHomePageDateInTheReadersOwnRecord)
{
    setNetwork();
    std::vector<std::string> shared = fullRecord();
    shared.erase(shared.begin() + 20, shared.begin() + 22);
    write("vqnetadm.par", join(shared));
    auto makeInfo = [&] {
        // The shared account record is opened read-only and the reader's own record writable, so
        // one object sends its changes to two places.
        return std::make_unique<VqNetInfo>(folder, "vqnetadm.par", 0, 1, folder, "vqnet.v13", 0, 0, "", 0);
    };
    {
        auto info = makeInfo();
        EXPECT_STREQ(info->getLogin().text(), "lecteur");
        EXPECT_EQ(info->getAdminOnlineHome(), 1);
        EXPECT_EQ(info->getAccountVersion(), 12) << "the record is read without lines 20 and 21";
        EXPECT_STREQ(info->getHomePageDate().text(), "") << "from the per-user record";
        // Stays in memory: the shared file must be unchanged below, and the next object reads
        // "lecteur" again.
        info->setLogin("change");
        info->setHomePageDate("15-12-26");
    }
    EXPECT_EQ(text("vqnetadm.par"), join(shared));
    const std::vector<std::string> user = lines(text("vqnet.v13"));
    ASSERT_EQ(user.size(), 4u);
    EXPECT_EQ(user[0], "NETINFOUSR:13.0:13");
    EXPECT_EQ(user[1], "15-12-26");
    EXPECT_EQ(user[3], "0");
    auto info = makeInfo();
    EXPECT_STREQ(info->getLogin().text(), "lecteur");
    EXPECT_STREQ(info->getHomePageDate().text(), "15-12-26");
}

// A network reader whose account file is his own has no per-user record, and his account
// record no date line: a date set lasts until the object is made again.
TEST_F(NetInfoTest, ANetworkReadersOwnAccountFileKeepsNoHomePageDate)
{
    // A network installation, but opened with the constructor that takes a single file, so there
    // is no second record for the date to go to.
    setNetwork();
    {
        auto info = open("vqnet.v13");
        EXPECT_EQ(info->getAdminWorkOnline(), 0) << "a new record works offline";
        info->setHomePageDate("15-12-26");
        EXPECT_STREQ(info->getHomePageDate().text(), "15-12-26");
    }
    EXPECT_EQ(lines(text("vqnet.v13")).size(), 30u) << "no date or creation time line";
    auto info = open("vqnet.v13");
    EXPECT_STREQ(info->getHomePageDate().text(), "");
}

TEST_F(NetInfoTest, PerUserRecordsOfEveryVersion)
{
    const int32_t now = static_cast<int32_t>(std::time(nullptr));
    // A first line counts as a header only with the prefix in capitals and a version other than
    // 10. The "NETINFOUSR:10.0:10" line is therefore taken as the date, and "14-02-07" below it as
    // the time, which reads as 14.
    struct Case
    {
        const char* record;
        const char* date;
        int32_t time; // -1: the current time
        // The mark is read only from records of a later version than 10: the 3 under version 9 and
        // the 9 under version -25536 both give 0.
        int16_t mark;
        // The version is cut to 16 signed bits too: 70000 gives 4464, and 40000 - 65536 gives
        // -25536.
        const char* readVersion;
    } cases[] = {
        {"14-02-07\n1171447200\nignored\n", "14-02-07", 1171447200, 0, "10"},
        {"NETINFOUSR:13.0:13\n14-02-07\n1171447200\n3\n", "14-02-07", 1171447200, 3, "13"},
        {"NETINFOUSR:9.0:9\n14-02-07\n1171447200\n3\n", "14-02-07", 1171447200, 0, "9"},
        {"NETINFOUSR:10.0:10\n14-02-07\n", "NETINFOUSR:10.0:10", 14, 0, "10"},
        {"netinfousr:13.0:13\n5\n", "netinfousr:13.0:13", 5, 0, "10"},
        {"NETINFOUSR:70000:1\nd\n7\n70000\n", "d", 7, 4464, "4464"},
        {"NETINFOUSR:40000:1\nd\n7\n9\n", "d", 7, 0, "-25536"},
        {"NETINFOUSR:13.0:13\nd\n0\n-1\n", "d", -1, -1, "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        write("user.v13", c.record);
        // Read-only, so that closing it does not rewrite the case's record.
        VqNetUserFile user(folder, "user.v13", 0, 1, "", 0);
        EXPECT_STREQ(user.fHomePageDate.text(), c.date);
        if (c.time < 0)
            EXPECT_GE(user.fCreationTime, now);
        else
            EXPECT_EQ(user.fCreationTime, c.time);
        EXPECT_EQ(user.fRecoveredMark, c.mark);
        EXPECT_STREQ(user.fReadVersion.text(), c.readVersion);
    }

    // The header names the program's version whatever the write version; 10.9 writes the
    // date and time only.
    write("user.v13", "d\n7\n");
    {
        // The record has no mark line, so the 1 written comes from the constructor. The write
        // version 12.5 only decides that there is a header and a mark.
        VqNetUserFile user(folder, "user.v13", 0, 0, "12.5", 1);
    }
    EXPECT_EQ(text("user.v13"), "NETINFOUSR:13.0:13\nd\n7\n1\n");
    {
        VqNetUserFile user(folder, "user.v13", 0, 0, "10.9", 0);
    }
    EXPECT_EQ(text("user.v13"), "d\n7\n");

    // A version-10 record saved again by the running program: header, date, time and mark.
    write("user.v13", "14-02-07\n1171447200\n");
    {
        VqNetUserFile user(folder, "user.v13", 0, 0, "", 0);
        EXPECT_STREQ(user.fReadVersion.text(), "10");
    }
    EXPECT_EQ(text("user.v13"), "NETINFOUSR:13.0:13\n14-02-07\n1171447200\n0\n");

    // A reader without a record gets one at once, before any save; a read-only one does not.
    {
        VqNetUserFile user(folder, "nouveau.v13", 0, 0, "", 0);
        // Read while the object is still alive: the write made by its destruction cannot be what
        // created the file.
        const std::vector<std::string> written = lines(text("nouveau.v13"));
        ASSERT_EQ(written.size(), 4u);
        EXPECT_EQ(written[0], "NETINFOUSR:13.0:13");
        EXPECT_EQ(written[1], "");
        EXPECT_GE(std::atol(written[2].c_str()), static_cast<long>(now));
        EXPECT_EQ(written[3], "0");
    }
    {
        VqNetUserFile user(folder, "absent.v13", 0, 1, "", 0);
        // The account still gets its creation time in memory, though nothing is written.
        EXPECT_GE(user.fCreationTime, now);
    }
    // Checked after the object is gone, so neither its making nor its destruction created the
    // file.
    EXPECT_FALSE(std::filesystem::exists(path("absent.v13")));
}

} // namespace
