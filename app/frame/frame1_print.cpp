// The main frame's print and export profiles: one file each, in the network user's
// folder on a network installation, else in the default folder of settings files.
#include "app/frame/frame1.h"

#include "app/install/installsettings.h"
#include "base/berror.h"

namespace {

const char kUnit[] = "frame1";

template <class Profile> Profile* makeProfile(const char* fileName, int32_t line)
{
    if (gInstallSettings && gInstallSettings->fIsNetwork)
        return checkAlloc(new Profile(gInstallSettings->getNetworkUserFolder(), fileName), kUnit, line);
    return checkAlloc(new Profile(fileName), kUnit, line);
}

} // namespace

APrintProfile* Frame1::getPrintProfile()
{
    if (!fPrintProfile)
        fPrintProfile = makeProfile<APrintProfile>("print.prf", 2010);
    return fPrintProfile;
}

AExportProfile* Frame1::getExportProfile()
{
    if (!fExportProfile)
        fExportProfile = makeProfile<AExportProfile>("export.prf", 2020);
    return fExportProfile;
}

APrintProfile* Frame1::findPrintProfile(ADisplayComponent*)
{
    return getPrintProfile();
}
