// Windows paths as the system writes and reads them: normalised, mapped to Linux paths
// (found without regard to case in a scratch tree), split and joined by the file layer. A
// full path is its own full path, and a Linux path found maps back to a Windows path that
// finds it again.
#include "fuzz_support.h"

#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "platform/kernel/paths.h"

#include <string>

VQ_FUZZ_HARNESS(paths)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 1024)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    // Relative paths resolve against the scratch folder, never the user's tree.
    static bool inScratch = VqSetCurrentFolder(("Z:" + vqfuzz::scratchFolder()).c_str());
    (void)inScratch;
    std::string full, linuxPath, back;
    if (VqFullWindowsPath(text.c_str(), &full)) {
        std::string again;
        if (!VqFullWindowsPath(full.c_str(), &again) || again != full)
            __builtin_trap();
    }
    if (VqLinuxPathOf(text.c_str(), &linuxPath) && VqWindowsPathOf(linuxPath, &back)) {
        std::string found;
        if (!VqLinuxPathOf(back.c_str(), &found) || found != linuxPath)
            __builtin_trap();
    }
    vqfuzz::guarded([&] {
        std::string normal = text;
        JQF_NormalizePath(normal.data());
        isBareUNCServer(text.c_str());
        JQF_PathSpec spec{nullptr, 0};
        if (JQF_MakePathSpec(text.c_str(), &spec) == 0) {
            char name[64];
            JQF_GetFileName(&spec, name, sizeof name);
            JQF_PathSpec parent{nullptr, 0}, joined{nullptr, 0};
            if (JQF_GetParentSpec(&spec, &parent) == 0)
                JQF_FreePathSpec(&parent);
            if (JQF_ConcatPathSpec(&spec, "x.txt", &joined) == 0)
                JQF_FreePathSpec(&joined);
            JQF_ChangeExtension("bak", &spec, false);
            // The callers' buffers are as long as the texts they give.
            std::string copy(4 * (text.size() + 16), '\0');
            JQF_CopyPathText(&spec, copy.data());
            JQF_FreePathSpec(&spec);
        }
        char* joinedText = nullptr;
        if (JQF_JoinPathText(text.c_str(), "name", false, &joinedText) == 0)
            memFree(joinedText);
    });
    return 0;
}
