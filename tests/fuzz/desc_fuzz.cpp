// Description texts, plain (marker line first) and coded like their compiled twins, parsed
// into a tree and opened as a whole description; the first byte chooses the form opened first.
// "@ROOT@" stands for a data folder that is there, and the installation folder holds the
// settings file an "ini" path reads, so that the paths resolve and the bases compile.
// The same text opens in both forms or in neither.
#include "fuzz_support.h"

#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "document/model/jqparse.h"

#include <fstream>
#include <string>

namespace {

// A Windows folder as a description's path text: ':' as '|', '\\' as ':'.
std::string descPathText(const std::string& windows)
{
    std::string out;
    for (char c : windows)
        out += c == ':' ? '|' : c == '\\' ? ':' : c;
    return out;
}

struct Folders
{
    std::string root; // the description's text for the data folder
    std::string app;  // the installation folder (Windows path)
};

const Folders& folders()
{
    static const Folders kFolders = [] {
        Folders f;
        std::string windows;
        vqfuzz::scratchSubfolder("hd", &windows);
        f.root = descPathText(windows);
        std::string settings;
        vqfuzz::scratchSubfolder("set", &settings);
        const std::string app = vqfuzz::scratchSubfolder("app", &f.app);
        std::ofstream(app + "/vqtest.ini", std::ios::binary) << "Other=1\r\nDataDir=" << settings << "\r\n";
        return f;
    }();
    return kFolders;
}

std::string withRoot(std::string text)
{
    const std::string& root = folders().root;
    for (size_t at = text.find("@ROOT@"); at != std::string::npos; at = text.find("@ROOT@", at + root.size()))
        text.replace(at, 6, root);
    return text;
}

// Coded files are read through the translation table: the input is coded with its
// inverse so that the parser sees the fuzzer's bytes.
std::string coded(const std::string& text)
{
    const unsigned char* table = JQ_GetDescTranslationTable();
    unsigned char inverse[256];
    for (int i = 0; i < 256; ++i)
        inverse[i] = static_cast<unsigned char>(i);
    for (int i = 255; i >= 0; --i)
        inverse[table[i]] = static_cast<unsigned char>(i);
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(inverse[static_cast<unsigned char>(c)]);
    return out;
}

void parseTree(const std::string& path)
{
    JQF_FileSpec spec{};
    JQF_MakeFileSpec(GetJQFileManager(), path.c_str(), nullptr, 1, true, 0x4000, 1, &spec);
    JQF_File* file = JQF_Open(&spec, "rb");
    JQF_FreeFileSpec(&spec);
    if (!file)
        return;
    JQ_DescTree* tree = nullptr;
    vqfuzz::guarded([&] { JqParse(file, &tree); });
    JQ_FreeDescTree(tree);
    JQF_ReleaseFile(file);
}

// Opens the description in one form: whether it opened.
bool openDescription(const std::string& body, bool plain)
{
    const std::string text = plain ? "<!-- TESSARUNE -->\n" + body : coded(body);
    const std::string path = vqfuzz::writeScratchFile(
        plain ? "vq.sgm" : "vq.gen", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (plain)
        parseTree(path);
    JQ_CommonRef* record = nullptr;
    vqfuzz::guarded([&] { JQ_OpenDescFile(path.c_str(), &record, nullptr, folders().app.c_str()); });
    if (!record)
        return false;
    JQ_CloseDescFile(&record);
    return true;
}

} // namespace

VQ_FUZZ_HARNESS(desc)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::Bytes in(data, size);
    const bool plain = in.u8() & 1;
    const std::string body = withRoot(in.restText());
    // A description opens the same, plain or coded.
    if (openDescription(body, plain) != openDescription(body, !plain))
        __builtin_trap(); // one form opened, the other not
    return 0;
}
