#include "document/model/rwsgm.h"

#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "document/description/mapping_desc.h"
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/paths.h"

#include <cerrno>
#include <cstdio>
#include <string>

int32_t ASgmWriter::sVersionMajor = 1;

namespace {

std::string versioned(const char* prefix, const char* suffix)
{
    return prefix + std::to_string(ASgmWriter::sVersionMajor) + suffix;
}

// The data path as element text of a path entry: ':' as '|', '&' as a reference; false
// for a character that folder names never hold and that the description would read as
// markup.
bool dataPathText(const char* path, std::string* out)
{
    for (const char* p = path; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '*' || c == '?')
            return false;
        if (c == ':')
            *out += '|';
        else if (c == '&')
            *out += "&ampersand;";
        else
            *out += static_cast<char>(c);
    }
    return true;
}

} // namespace

ASgmWriter::ASgmWriter(int16_t network, const AString& volume, const AString& dataPath)
    : fNetwork(network), fVolume(volume), fDataPath(dataPath)
{
}

void ASgmWriter::pathInfo(AString& out) const
{
    out.assign("");
}

int32_t ASgmWriter::write(const char* templatePath, const JQF_FileSpec& output)
{
    AString block;
    pathInfo(block);
    if (block.length() == 0 || !templatePath || !output.fPath.fPath) {
        SetLastError(0);
        return 0;
    }
    JQF_FileSpec source{};
    JQF_MakeFileSpec(GetJQFileManager(), templatePath, nullptr, 1, true, 0x4000, 1, &source);
    if (!JQF_Exists(&source.fPath)) {
        JQF_FreeFileSpec(&source);
        assertFailed("rwsgm", 60);
    }
    // A template that cannot be read leaves no system error behind: the caller's error
    // is that of the output (a full disk, a folder not writable), which was not touched.
    int32_t translate = 0;
    if (JQ_TestDescMarker(source, kDescMarker, &translate) != 0) {
        JQF_FreeFileSpec(&source);
        SetLastError(0);
        return 0;
    }
    JQF_File* in = JQF_Open(&source, "rb");
    JQF_FreeFileSpec(&source);
    if (!in) {
        SetLastError(0);
        return 0;
    }
    // Written beside the output and put in its place once complete; a new output gets the
    // mode a created file always got, an existing one keeps its own.
    std::string finalPath;
    if (!VqLinuxPathOf(output.fPath.fPath, &finalPath)) {
        JQF_ReleaseFile(in);
        return 0;
    }
    VqFileReplacement replacement(finalPath, kVqModeOfCreatedFile);
    const std::string workPath = replacement.newWindowsFile();
    JQF_FileSpec work{};
    JQF_File* out = nullptr;
    if (!workPath.empty() && JQF_MakeFileSpec(GetJQFileManager(), workPath.c_str(), nullptr, output.fKind,
                                              false, 0, 0, &work) == 0)
        out = JQF_Open(&work, "w+");
    JQF_FreeFileSpec(&work);
    if (!out) {
        JQF_ReleaseFile(in);
        return 0;
    }
    if (translate) {
        JQF_SetTranslationTable(in, JQ_GetDescTranslationTable());
        JQF_SetTranslationTable(out, JQ_GetDescTranslationTable());
    }
    bool previous = gJQFTranslateOnWrite;
    gJQFTranslateOnWrite = true;
    AFile reader;
    reader.fFile = in;
    bool ok = true;
    for (;;) {
        short end = 0;
        AString line = reader.readLine(&end);
        if (end)
            break;
        std::string text(line.text(), line.length());
        size_t at = text.find("%PATHINFO%");
        if (at != std::string::npos)
            text.replace(at, 10, block.text(), block.length());
        if (JQF_PutLine(text.c_str(), out) < 0) {
            ok = false;
            break;
        }
    }
    gJQFTranslateOnWrite = previous;
    reader.fFile = nullptr;
    JQF_ReleaseFile(in);
    ok = JQF_ReleaseFile(out) == 0 && ok;
    if (ok && replacement.commit())
        return 1;
    // The caller tells the person why (a full disk, a folder not writable): the system's
    // error of the write that failed, or of the replacement's flush or rename.
    if (ok || GetLastError() == 0)
        SetLastError(VqErrorFromErrno(errno));
    return 0;
}

APathInfoWriter::APathInfoWriter(int16_t network, int16_t fromCDs, const AString& volume,
                                 const AString& dataPath, int16_t kind)
    : ASgmWriter(network, volume, dataPath), fKind(kind), fFromCDs(fromCDs)
{
}

void APathInfoWriter::pathInfo(AString& out) const
{
    std::string data;
    if (!dataPathText(fDataPath.text(), &data)) {
        out.assign("");
        return;
    }
    std::string b = "<path id=\"HDROOT\" type=\"dbg\" >" + data + "</path>\n";
    const std::string hdopt1 = "<path id=\"HDOPT1\"  type=\"rel\" root=\"HDROOT\">:dest</path>\n";
    const std::string cdroot = "<path id=\"CDROOT\" type=\"sgn\">" + versioned("DVDVQV", "") + ":" +
                               versioned("vqv", ".sgn") + "</path>\n";
    const std::string rootOnCd = "<path id=\"ROOT\"\t type=\"rel\" root=\"CDROOT\">:dest</path>\n";
    if (fFromCDs) {
        if (fKind == 0) {
            for (int n = 1; n <= 6; ++n) {
                std::string d = std::to_string(n);
                b += "<path id=\"CD" + d + "\" type=\"sgn\" mountable=\"Y\">" +
                     versioned(("CD" + d + "VQV").c_str(), "") + ":vq" + d + ".sgn</path>\n";
            }
            b += hdopt1;
            for (int n = 1; n <= 6; ++n) {
                std::string d = std::to_string(n);
                b += "<path id=\"ROOTCD" + d + "\"\t type=\"rel\" root=\"CD" + d + "\">:dest</path>\n";
            }
        } else if (fKind == 1) {
            for (int n = 1; n <= 6; ++n)
                b += "<path id=\"ROOTCD" + std::to_string(n) +
                     "\" type=\"rel\" root=\"HDROOT\">:dest</path>\n";
            b += hdopt1;
        }
    } else if (fKind == 0) {
        b += cdroot + rootOnCd + hdopt1 + "<path id=\"HDOPT2\"  type=\"rel\" root=\"CDROOT\">:dest</path>\n";
    } else if (fKind == 1) {
        b += cdroot + rootOnCd + hdopt1 + "<path id=\"HDOPT2\"  type=\"rel\" root=\"HDROOT\">:dest</path>\n";
    } else if (fKind == 2) {
        b += "<path id=\"ROOT\"\t type=\"rel\" root=\"HDROOT\">:dest</path>\n" + hdopt1 +
             "<path id=\"HDOPT2\"  type=\"rel\" root=\"HDROOT\">:dest</path>\n";
    }
    out.assign(b.c_str(), static_cast<uint32_t>(b.size()));
}
