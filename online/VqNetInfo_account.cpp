// The account record: one value per line, numbers in decimal, texts as they stand.
#include "online/VqNetInfo.h"
#include "online/VqNetInfo_internal.h"

#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "platform/net/passwordhash.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

AString gProgramVersion;
AString gUserFileVersion;

// Where each reserved line sits in fReservedLines.
enum { kRes1, kRes9, kRes10, kRes11, kRes12, kRes13, kRes19, kRes22, kRes23, kRes24, kRes28, kRes29 };

} // namespace

void VqNetSetVersionTexts(const char* programVersion, const char* userFileVersion)
{
    gProgramVersion = programVersion;
    gUserFileVersion = userFileVersion;
}

AString VqNetProgramVersion()
{
    return gProgramVersion.length() > 0
               ? gProgramVersion
               : AProductIdentity::expandVersionVariables("%VQ_VERSION_MAJOR%.%VQ_VERSION_MINOR%");
}

AString VqNetUserFileVersion()
{
    return gUserFileVersion.length() > 0 ? gUserFileVersion
                                         : AProductIdentity::expandVersionVariables("%VQ_VERSION_MAJOR%");
}

namespace vqnet {

int32_t now()
{
    return static_cast<int32_t>(gApp ? gApp->now() : static_cast<int64_t>(std::time(nullptr)));
}

bool isNetwork()
{
    return gInstallSettings && gInstallSettings->fIsNetwork != 0;
}

int32_t versionValue(const AString& text)
{
    return std::atoi(text.text());
}

AString chooseWriteVersion(const char* versionText)
{
    return versionText && *versionText ? AString(versionText) : VqNetProgramVersion();
}

// The record has no escaping: a text is written up to its first line feed, so that a stray
// line end cannot move the fields after it.
void putText(AFile& file, const AString& text)
{
    const char* p = text.text();
    const char* end = std::strchr(p, '\n');
    JQF_PutLine(end ? AString(p, static_cast<uint32_t>(end - p)).text() : p, file.file());
}

void putNumber(AFile& file, int32_t value)
{
    JQF_PutLine(AString(static_cast<long>(value), "%ld").text(), file.file());
}

AString getLine(AFile& file)
{
    short end = 0;
    return file.readLine(&end);
}

int32_t getNumber(AFile& file)
{
    return atol32(getLine(file).text());
}

int16_t getShort(AFile& file)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(getNumber(file))));
}

// The header "<keyword>:<version>:..." when the first line has it, else version 10 with the
// line left to be read again.
int16_t readHeaderVersion(AFile& file, const char* keyword, AString& readVersion)
{
    const int32_t position = JQF_Tell(file.file());
    const AString line = getLine(file);
    ASplitString items(line.text(), ":", 0, "\n");
    int16_t version = 10;
    if (items.count() > 1 && std::strcmp(items.item(0), keyword) == 0)
        version =
            static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(std::atoi(items.item(1)))));
    readVersion = AString(static_cast<long>(version), "%ld");
    if (versionValue(readVersion) == 10)
        jqfSeek(file.file(), position, 0);
    return version;
}

void writeHeader(AFile& file, const char* keyword)
{
    const AString line = AString(keyword) + ":" + VqNetProgramVersion() + ":" + VqNetUserFileVersion();
    JQF_PutLine(line.text(), file.file());
}

} // namespace vqnet

using namespace vqnet;

// ---- VqNetSecret -----------------------------------------------------------------------

VqNetSecret::VqNetSecret(const VqNetSecret& other)
    : fTyped(other.fTyped.text(), other.fTyped.length()), fStored(other.fStored)
{
}

VqNetSecret& VqNetSecret::operator=(const VqNetSecret& other)
{
    if (this != &other) {
        fTyped.wipe();
        // A copy of its own, so that each holder's wipe reaches its bytes.
        fTyped = AString(other.fTyped.text(), other.fTyped.length());
        fStored = other.fStored;
    }
    return *this;
}

VqNetSecret::~VqNetSecret()
{
    fTyped.wipe();
}

void VqNetSecret::set(const AString& typed)
{
    fTyped.wipe();
    fTyped = AString(typed.text(), typed.length());
    fStored = AString();
}

void VqNetSecret::forgetTyped()
{
    if (fTyped.length() == 0)
        return;
    const AString hash = line();
    // Without a hash the typed text stays: it is the only way left to check it.
    if (VqIsPasswordHash(hash.text()))
        fTyped.wipe();
}

void VqNetSecret::readLine(const AString& line)
{
    fTyped.wipe();
    fStored = line;
    // A clear line of the older form is still the password for this run.
    fTyped = line.length() > 0 && !VqIsPasswordHash(line.text()) ? line : AString();
}

AString VqNetSecret::line()
{
    if (fTyped.length() == 0)
        return VqIsPasswordHash(fStored.text()) ? fStored : AString();
    // A stored hash next to a typed text was made from it: set() and readLine() see to that.
    if (!VqIsPasswordHash(fStored.text())) {
        const std::string hash = VqHashPassword(fTyped.text());
        // Without a hash nothing is written rather than the password itself.
        fStored = AString(hash.c_str());
    }
    return fStored;
}

bool VqNetSecret::matches(const AString& text) const
{
    if (fTyped.length() == 0 && VqIsPasswordHash(fStored.text()))
        return VqCheckPassword(text.text(), fStored.text());
    // The text of this run (or of an old clear line): every byte is looked at whatever
    // the first difference, so the time tells nothing of where it lies.
    const uint32_t a = fTyped.length();
    const uint32_t b = text.length();
    const unsigned char* x = reinterpret_cast<const unsigned char*>(fTyped.text());
    const unsigned char* y = reinterpret_cast<const unsigned char*>(text.text());
    unsigned int diff = a ^ b;
    const uint32_t n = a > b ? a : b;
    for (uint32_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned int>(x[i < a ? i : 0] ^ y[i < b ? i : 0]) | (i < a && i < b ? 0u : 1u);
    return diff == 0;
}

// ---- VqNetAccountFile ------------------------------------------------------------------

VqNetAccountFile::VqNetAccountFile(const APath& folder, const char* fileName, int16_t coded, int16_t readOnly,
                                   const char* versionText, int16_t recoveredMark)
    : APersistentFile(folder, fileName, coded, readOnly)
{
    for (int i = 0; i < kReservedCount; ++i)
        fReservedLines[i] = AString();
    for (int i : {kRes1, kRes19, kRes22, kRes24, kRes29})
        fReservedLines[i] = "0";
    fWriteVersion = chooseWriteVersion(versionText);
    load();
    if (recoveredMark != 0)
        fRecoveredMark = recoveredMark;
}

VqNetAccountFile::~VqNetAccountFile()
{
    // A failed save must not end the program from a destructor.
    saveOrLog();
    fCookie1.wipe();
    fCookie2.wipe();
}

void VqNetAccountFile::reset()
{
    fConnectionMode = 4;
    fParentalLevel = 2;
    AString login;
    if (gDocBase)
        gDocBase->lookupUserString(login, "LOCAL_DEFAULT_LOGIN");
    fLogin = login.length() > 0 ? login : AString("DVDVQV13");
    fPassword = VqNetSecret();
    fIdentified = 1;
    fAdminSpare = 50;
    if (!isNetwork()) {
        fHomePageDate = AString();
        fCreationTime = now();
    }
    fAccountVersion = 11;
}

void VqNetAccountFile::read(AFile& file)
{
    const int16_t version = readHeaderVersion(file, "NETINFOADM", fReadVersion);
    const bool later = version > 10;
    fReservedLines[kRes1] = getLine(file);
    fParentalSessionOnly = getShort(file);
    getLine(file);
    fConnectionMode = 4;
    fParentalLevel = getShort(file);
    fCookie1 = getLine(file);
    fCookie2 = getLine(file);
    fLogin = getLine(file);
    fPassword.readLine(getLine(file));
    for (int i = kRes9; i <= kRes13; ++i)
        fReservedLines[i] = getLine(file);
    fProxyHost = getLine(file);
    fProxyPort = getLine(file);
    fSpareText = getLine(file);
    fNewPassword.readLine(getLine(file));
    // Identified by the service's yes to a login, and only so: the record keeps it.
    fIdentified = getShort(file);
    fReservedLines[kRes19] = getLine(file);
    if (!isNetwork()) {
        fHomePageDate = getLine(file);
        fCreationTime = getNumber(file);
        if (fCreationTime == 0)
            fCreationTime = now();
    }
    fReservedLines[kRes22] = getLine(file);
    fReservedLines[kRes23] = getLine(file);
    fReservedLines[kRes24] = getLine(file);
    fAdminWorkOnline = getShort(file);
    fAdminOnlineHome = getShort(file);
    fAdminSpare = getShort(file);
    if (later) {
        fReservedLines[kRes28] = getLine(file);
        fReservedLines[kRes29] = getLine(file);
        fAccountVersion = getShort(file);
        fRecoveredMark = getShort(file);
    } else {
        fReservedLines[kRes28] = AString();
        fReservedLines[kRes29] = "0";
        fAccountVersion = 0;
    }
}

void VqNetAccountFile::write(AFile& file)
{
    const bool later = versionValue(fWriteVersion) > 10;
    if (later)
        writeHeader(file, "NETINFOADM");
    putText(file, fReservedLines[kRes1]);
    putNumber(file, fParentalSessionOnly);
    putNumber(file, fConnectionMode);
    putNumber(file, fParentalLevel);
    putText(file, fCookie1);
    putText(file, fCookie2);
    putText(file, fLogin);
    putText(file, fPassword.line());
    for (int i = kRes9; i <= kRes13; ++i)
        putText(file, fReservedLines[i]);
    putText(file, fProxyHost);
    putText(file, fProxyPort);
    putText(file, fSpareText);
    putText(file, fNewPassword.line());
    putNumber(file, fIdentified);
    putText(file, fReservedLines[kRes19]);
    if (!isNetwork()) {
        putText(file, fHomePageDate);
        putNumber(file, fCreationTime);
    }
    putText(file, fReservedLines[kRes22]);
    putText(file, fReservedLines[kRes23]);
    putText(file, fReservedLines[kRes24]);
    putNumber(file, fAdminWorkOnline);
    putNumber(file, fAdminOnlineHome);
    putNumber(file, fAdminSpare);
    if (later) {
        putText(file, fReservedLines[kRes28]);
        putText(file, fReservedLines[kRes29]);
        putNumber(file, fAccountVersion);
        putNumber(file, fRecoveredMark);
    }
}

void VqNetAccountFile::writeAs(AFile& file, const APath&)
{
    write(file);
}
