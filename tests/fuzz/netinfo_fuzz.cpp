// The online account record as it is found in the reader's folder: whatever it holds, the
// account object is made, what it saves reads back the same, and no password typed or
// found in the clear is left in the saved record; read as a network installation's shared
// account, it is never written.
#include "fuzz_support.h"

#include "online/VqNetInfo.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> valuesOf(VqNetInfo& info)
{
    VqNetAccountFile& a = *info.accountFile();
    std::vector<std::string> out;
    // The mode and the identification are forced by every read, and a creation time of 0
    // becomes the time of the read: neither is compared.
    for (int32_t n : {int32_t{a.fParentalSessionOnly}, int32_t{a.fParentalLevel}, int32_t{a.fAdminWorkOnline},
                      int32_t{a.fAdminOnlineHome}, int32_t{a.fAdminSpare}, int32_t{a.fRecoveredMark}})
        out.push_back(std::to_string(n));
    for (const AString* text :
         {&a.fCookie1, &a.fCookie2, &a.fLogin, &a.fProxyHost, &a.fProxyPort, &a.fSpareText, &a.fHomePageDate})
        out.push_back(text->text());
    for (const AString& line : a.fReservedLines)
        out.push_back(line.text());
    return out;
}

} // namespace

VQ_FUZZ_HARNESS(netinfo)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 0x4000)
        return 0;
    const std::string path = vqfuzz::writeScratchFile("vqnet.v13", data, size);
    const APath folder(path.substr(0, path.rfind('\\')).c_str());
    vqfuzz::guarded([&] {
        std::vector<std::string> loaded;
        int16_t version = 0;
        int16_t identified = 0;
        {
            VqNetInfo info(folder, "vqnet.v13", 0, 0, "", 0);
            loaded = valuesOf(info);
            version = static_cast<int16_t>(info.getAccountVersion());
            identified = info.isIdentified();
        }
        VqNetInfo again(folder, "vqnet.v13", 0, 1, "", 0);
        std::vector<std::string> reread = valuesOf(again);
        // A record of version 10 or below comes back in the program's own form.
        if (reread != loaded || (version != 0 && again.getAccountVersion() != version))
            std::abort();
        if (again.getConnectionMode() != 4 || again.isIdentified() != identified ||
            again.accountFile()->fCreationTime == 0)
            std::abort();
        if (again.getPassword().length() != 0 || again.getNewPassword().length() != 0)
            std::abort(); // a password reached the saved record in the clear
    });
    // The same bytes as a network installation's shared account ("vqnetadm.par"), read with
    // the reader's own file beside it: whatever they hold, saved or not, the shared file is
    // never written.
    vqfuzz::writeScratchFile("vqnetadm.par", data, size);
    std::remove((vqfuzz::scratchFolder() + "/vqnetown.v13").c_str());
    vqfuzz::guarded([&] {
        VqNetInfo shared(folder, "vqnetadm.par", 1, 1, folder, "vqnetown.v13", 1, 0, "", 0);
        shared.save();
    });
    if (vqfuzz::fileBytes(vqfuzz::scratchFolder() + "/vqnetadm.par") !=
        std::string(reinterpret_cast<const char*>(data), size))
        std::abort();
    return 0;
}
