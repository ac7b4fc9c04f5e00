/*
 * Keeps one account object in front of one or two records that live in files. Construction loads
 * the account record, then the per-user record when a file name is given for it, and finally
 * adjusts the parental level. After that each getter and setter goes straight to a field of a
 * record, so a change stays in memory until a save or until the destructor deletes the records.
 * The home page date is the one value that moves to the user record when there is one.
 */
#include "online/VqNetInfo.h"

#include "base/errors/berror.h"

VqNetInfo::VqNetInfo(APath folder, const char* fileName, int16_t coded, int16_t readOnly,
                     const char* versionText, int16_t mark)
{
    fAccountFile = checkAlloc(new ("VqNetInfo", __LINE__)
                                  VqNetAccountFile(folder, fileName, coded, readOnly, versionText, mark),
                              "VqNetInfo", __LINE__);
    finishConstruction();
}

VqNetInfo::VqNetInfo(APath folder, const char* fileName, int16_t coded, int16_t readOnly, APath userFolder,
                     const char* userFileName, int16_t userCoded, int16_t userReadOnly,
                     const char* versionText, int16_t mark)
{
    // The account record is required, while a null user file name leaves fUserFile null and gives
    // the same object as the shorter constructor.
    if (!fileName)
        assertFailed("VqNetInfo", __LINE__);
    fAccountFile = checkAlloc(new ("VqNetInfo", __LINE__)
                                  VqNetAccountFile(folder, fileName, coded, readOnly, versionText, mark),
                              "VqNetInfo", __LINE__);
    if (userFileName) {
        // When a constructor throws, the object's own destructor does not run, so the account
        // record already built has to be deleted here before the exception goes on.
        try {
            fUserFile = checkAlloc(new ("VqNetInfo", __LINE__) VqNetUserFile(
                                       userFolder, userFileName, userCoded, userReadOnly, versionText, mark),
                                   "VqNetInfo", __LINE__);
        } catch (...) {
            VqNetAccountFile* account = fAccountFile;
            fAccountFile = nullptr;
            delete account;
            throw;
        }
    }
    finishConstruction();
}

void VqNetInfo::finishConstruction()
{
    // This runs after the load, so it overrides the level just read: a file with flag 1 and level
    // 0 gives level 2, and the next save writes that 2.
    if (fAccountFile->fParentalSessionOnly != 0)
        fAccountFile->fParentalLevel = 2;
    fOnline = 0;
}

VqNetInfo::~VqNetInfo()
{
    // Each file saves itself as it goes, and tells what it could not write.
    VqNetAccountFile* account = fAccountFile;
    fAccountFile = nullptr;
    delete account;
    VqNetUserFile* user = fUserFile;
    fUserFile = nullptr;
    delete user;
}

bool VqNetInfo::save()
{
    // The account's result is kept first and tested last, so a failed account save does not keep
    // the user record from being saved. An absent record counts as saved.
    const bool account = !fAccountFile || fAccountFile->saveOrTell();
    return (!fUserFile || fUserFile->saveOrTell()) && account;
}

void VqNetInfo::saveAs(const APath& folder, const char* fileName, const APath& userFolder,
                       const char* userFileName)
{
    account().saveAs(folder, fileName);
    if (fUserFile)
        fUserFile->saveAs(userFolder, userFileName);
}

VqNetAccountFile& VqNetInfo::account()
{
    return account(__LINE__);
}

VqNetAccountFile& VqNetInfo::account(int32_t line)
{
    if (!fAccountFile)
        assertFailed("VqNetInfo", line);
    return *fAccountFile;
}

namespace {

int16_t low16(int32_t value)
{
    // Keeps the low 16 bits without a range check: 65537 becomes 1 and 40000 becomes -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
}

} // namespace

int16_t VqNetInfo::getConnectionMode()
{
    return account(178).fConnectionMode;
}
// The mode is written to the file, but the record's read skips that line and puts 4, so another
// mode does not outlast a reload.
void VqNetInfo::setConnectionMode(int32_t mode)
{
    account().fConnectionMode = low16(mode);
}
int16_t VqNetInfo::getParentalLevel()
{
    return account().fParentalLevel;
}
void VqNetInfo::setParentalLevel(int32_t level)
{
    account().fParentalLevel = low16(level);
}
void VqNetInfo::applyParentalLevel(int32_t level)
{
    account().setParentalLevel(low16(level));
}
int16_t VqNetInfo::getParentalSessionOnly()
{
    return account().fParentalSessionOnly;
}
void VqNetInfo::setParentalSessionOnly(int32_t flag)
{
    account().fParentalSessionOnly = low16(flag);
}
AString VqNetInfo::getCookie1()
{
    return account().fCookie1;
}
void VqNetInfo::setCookie1(const AString& text)
{
    account().fCookie1.wipe();
    // The string is rebuilt from its bytes so that the record holds its own copy; a later wipe
    // then leaves the caller's text intact.
    account().fCookie1 = AString(text.text(), text.length());
}
AString VqNetInfo::getCookie2()
{
    return account().fCookie2;
}
void VqNetInfo::setCookie2(const AString& text)
{
    account().fCookie2.wipe();
    account().fCookie2 = AString(text.text(), text.length());
}
AString VqNetInfo::getLogin()
{
    return account().fLogin;
}
void VqNetInfo::setLogin(const AString& text)
{
    account().fLogin = text;
}
AString VqNetInfo::getPassword()
{
    return account().fPassword.fTyped;
}
void VqNetInfo::setPassword(const AString& text)
{
    // Setting the text also drops the stored hash, so the next save makes a new one from it.
    account().fPassword.set(text);
}
void VqNetInfo::forgetTypedPasswords()
{
    account().fPassword.forgetTyped();
    account().fNewPassword.forgetTyped();
}

// To be taken before a new login and password are set: the copy has its own typed bytes, which the
// wipe in setPassword does not reach.
VqNetInfo::Credentials VqNetInfo::credentials()
{
    return Credentials{account().fLogin, account().fPassword};
}

void VqNetInfo::restoreCredentials(const Credentials& kept)
{
    account().fLogin = kept.login;
    account().fPassword = kept.password;
}

int16_t VqNetInfo::hasPassword()
{
    return account().fPassword.isEmpty() ? 0 : 1;
}
int16_t VqNetInfo::checkPassword(const AString& text)
{
    // An account without a password gives 1 for an empty text; hasPassword tells that case apart.
    return account().fPassword.matches(text) ? 1 : 0;
}
AString VqNetInfo::getNewPassword()
{
    return account().fNewPassword.fTyped;
}
void VqNetInfo::setNewPassword(const AString& text)
{
    account().fNewPassword.set(text);
}
AString VqNetInfo::getProxyHost()
{
    return account().fProxyHost;
}
void VqNetInfo::setProxyHost(const AString& text)
{
    account().fProxyHost = text;
}
AString VqNetInfo::getProxyPort()
{
    return account().fProxyPort;
}
void VqNetInfo::setProxyPort(const AString& text)
{
    account().fProxyPort = text;
}
int16_t VqNetInfo::isIdentified()
{
    return account().fIdentified;
}
void VqNetInfo::setIdentified(int32_t flag)
{
    account().fIdentified = low16(flag);
}
int16_t VqNetInfo::getAdminWorkOnline()
{
    return account(423).fAdminWorkOnline;
}
int16_t VqNetInfo::getAdminOnlineHome()
{
    return account().fAdminOnlineHome;
}
int32_t VqNetInfo::getAccountVersion()
{
    return account().fAccountVersion;
}
void VqNetInfo::setAccountVersion(int32_t version)
{
    account().fAccountVersion = low16(version);
}
int16_t VqNetInfo::getRecoveredMark()
{
    return account().fRecoveredMark;
}

AString VqNetInfo::getHomePageDate()
{
    // On a network installation the account record neither reads nor writes this date, so there it
    // lasts beyond the run only through the user record.
    return fUserFile ? fUserFile->fHomePageDate : fAccountFile->fHomePageDate;
}

void VqNetInfo::setHomePageDate(const AString& text)
{
    if (fUserFile)
        fUserFile->fHomePageDate = text;
    else
        fAccountFile->fHomePageDate = text;
}
