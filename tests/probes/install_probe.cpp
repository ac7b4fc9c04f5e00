// A small program that the installation tests start from chosen folders, to see where
// the installation settings find the install key file:
//   install_probe NETWORK [SHARED MARKER]
//                           makes the per-version names and the installation settings as
//                           the start-up does, with the network flag NETWORK (0 or 1; the
//                           network key file is then the install key file too) and the
//                           shared folder's and the network marker's names, and prints
//                           "InstallType=N InstallCD=N AtlasPath=TEXT Marker=N".
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int16_t network = argc > 1 ? static_cast<int16_t>(std::atoi(argv[1])) : 0;
    AProductIdentity identity;
    AInstallSettings settings(gIniFileName.text(), gProductFolderName.text(), "13.0", 1, network,
                              argc > 2 ? argv[2] : "", network ? gIniFileName.text() : "",
                              argc > 3 ? argv[3] : "");
    std::printf("InstallType=%d InstallCD=%d AtlasPath=%s Marker=%d\n", settings.fInstallType,
                settings.fInstallCD, settings.readKey("AtlasPath").text(), settings.fHasNetworkMarker);
    return 0;
}
