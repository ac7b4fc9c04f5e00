// The reader's account with the online service: the account record (its own file, or on a
// network installation the administrator's shared file read-only), the per-user record of
// such an installation, and the account object that routes every value to one of them.
//
// Passwords never reach the disc in the clear: the record's two password lines hold a
// salted slow hash, and the text the reader typed lives in memory only until the request
// that sends it has run (the login, the password change); it is wiped then, as the session
// cookie is when it is replaced or the account goes. A record of the older, clear form is
// read as it stands and hashed at the next save.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "framework/files/fextras.h"

#include <cstdint>

// The version texts written in the records' headers: the program's ("13.00") and the
// reader files' ("13"). They are the product's own unless the application object sets
// others at start-up.
void VqNetSetVersionTexts(const char* programVersion, const char* userFileVersion);
AString VqNetProgramVersion();
AString VqNetUserFileVersion();

// A password as the account record keeps it: what was typed in this run, and the hash line
// that goes to the file.
struct VqNetSecret
{
    VqNetSecret() = default;
    VqNetSecret(const VqNetSecret& other);
    VqNetSecret& operator=(const VqNetSecret& other);
    ~VqNetSecret();

    AString fTyped;
    AString fStored; // hash line, or the clear text of a record of the older form

    void set(const AString& typed);
    // The typed text is hashed and wiped: once it has been sent, the hash is all the
    // account needs to check it again.
    void forgetTyped();
    void readLine(const AString& line);
    // The line to write: a hash, made once per typed text.
    AString line();
    // Whether nothing is known of the password: no typed text and no stored line.
    bool isEmpty() const { return fTyped.length() == 0 && fStored.length() == 0; }
    // Whether the text is the password: against the text typed in this run, else the stored
    // hash, compared in constant time; an empty password matches the empty text only.
    bool matches(const AString& text) const;
};

class VqNetAccountFile : public APersistentFile
{
public:
    VqNetAccountFile(const APath& folder, const char* fileName, int16_t coded, int16_t readOnly,
                     const char* versionText, int16_t recoveredMark);
    ~VqNetAccountFile() override;

    void read(AFile& file) override;
    void write(AFile& file) override;
    void reset() override;
    void writeAs(AFile& file, const APath& folder) override;

    void setParentalLevel(int16_t level) { fParentalLevel = level; }

    static constexpr int kReservedCount = 12;

    int16_t fParentalSessionOnly = 0;
    int16_t fConnectionMode = 0;
    int16_t fParentalLevel = 0;
    AString fCookie1;
    AString fCookie2;
    AString fLogin;
    VqNetSecret fPassword;
    AString fProxyHost;
    AString fProxyPort;
    AString fSpareText;
    VqNetSecret fNewPassword;
    int16_t fIdentified = 0;
    int16_t fAdminWorkOnline = 0;
    int16_t fAdminOnlineHome = 0;
    int16_t fAdminSpare = 0;
    AString fHomePageDate;
    int32_t fCreationTime = 0;
    int16_t fAccountVersion = 0;
    int16_t fRecoveredMark = 0;
    AString fReadVersion;
    AString fWriteVersion;
    // Lines 1, 9 to 13, 19, 22, 23, 24, 28 and 29, kept as read.
    AString fReservedLines[kReservedCount];
};

class VqNetUserFile : public APersistentFile
{
public:
    VqNetUserFile(const APath& folder, const char* fileName, int16_t coded, int16_t readOnly,
                  const char* versionText, int16_t recoveredMark);
    ~VqNetUserFile() override;

    void read(AFile& file) override;
    void write(AFile& file) override;
    void reset() override;
    void writeAs(AFile& file, const APath& folder) override;
    void writeHeader(AFile& file);
    void readHeader(AFile& file);

    AString fHomePageDate;
    int32_t fCreationTime = 0;
    int16_t fRecoveredMark = 0;
    AString fReadVersion;
    AString fWriteVersion;
};

class VqNetInfo
{
public:
    VqNetInfo(APath folder, const char* fileName, int16_t coded, int16_t readOnly, const char* versionText,
              int16_t mark);
    VqNetInfo(APath folder, const char* fileName, int16_t coded, int16_t readOnly, APath userFolder,
              const char* userFileName, int16_t userCoded, int16_t userReadOnly, const char* versionText,
              int16_t mark);
    virtual ~VqNetInfo();
    VqNetInfo(const VqNetInfo&) = delete;
    VqNetInfo& operator=(const VqNetInfo&) = delete;

    // The account and user files, each told in a box when it cannot be written (the
    // reader goes on, what was set stays for the next save); false when one was not.
    bool save();
    void saveAs(const APath& folder, const char* fileName, const APath& userFolder, const char* userFileName);

    int16_t getConnectionMode();
    void setConnectionMode(int32_t mode);
    int16_t getParentalLevel();
    void setParentalLevel(int32_t level);
    void applyParentalLevel(int32_t level);
    int16_t getParentalSessionOnly();
    void setParentalSessionOnly(int32_t flag);
    AString getCookie1();
    void setCookie1(const AString& text);
    AString getCookie2();
    void setCookie2(const AString& text);
    AString getLogin();
    void setLogin(const AString& text);
    // The password typed in this run; empty after a load, since the file holds its hash only.
    AString getPassword();
    void setPassword(const AString& text);
    // The typed passwords are hashed and wiped (after the request that sent them).
    void forgetTypedPasswords();
    // The login and password as they stand, and their return after a refused login.
    struct Credentials
    {
        AString login;
        VqNetSecret password;
    };
    Credentials credentials();
    void restoreCredentials(const Credentials& kept);
    // Whether the account has a password at all (typed in this run or kept as a hash).
    int16_t hasPassword();
    int16_t checkPassword(const AString& text);
    AString getNewPassword();
    void setNewPassword(const AString& text);
    AString getProxyHost();
    void setProxyHost(const AString& text);
    AString getProxyPort();
    void setProxyPort(const AString& text);
    int16_t isIdentified();
    void setIdentified(int32_t flag);
    AString getHomePageDate();
    void setHomePageDate(const AString& text);
    int16_t getAdminWorkOnline();
    int16_t getAdminOnlineHome();
    int32_t getAccountVersion();
    void setAccountVersion(int32_t version);
    int16_t getRecoveredMark();
    // Two flags no caller sets; they read 0.
    int16_t getStatusFlag1() { return 0; }
    int16_t getStatusFlag2() { return 0; }
    // 1 after a successful connection test, 0 otherwise; not saved.
    int16_t fConnectionTestResult = 0;

    VqNetAccountFile* accountFile() const { return fAccountFile; }
    VqNetUserFile* userFile() const { return fUserFile; }

    int16_t fReminderSent = 0;
    int16_t fOnline = 0;
    // What the service last said of the subscription (operation 9); not saved.
    AString fServiceText;

private:
    VqNetAccountFile& account();
    // The record, its absence reported at the caller's line.
    VqNetAccountFile& account(int32_t line);
    void finishConstruction();

    VqNetAccountFile* fAccountFile = nullptr;
    VqNetUserFile* fUserFile = nullptr;
};
