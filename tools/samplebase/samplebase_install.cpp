// The sample base as a hard-disk installation: the reader writes its description from
// the template "vq.gen" at every start ("vqcd.gen" for the disc edition's, which adds the
// picture set of its third disc), with the path block of the installation that the install key file
// describes.
#include "tools/samplebase/samplebase.h"

#include "tools/vqindex/filterwriter.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace samplebase {

std::string installationTemplate(const std::string& description)
{
    const std::string open = "<pathinfo>", close = "</pathinfo>";
    size_t from = description.find(open);
    size_t to = description.find(close, from == std::string::npos ? 0 : from);
    if (from == std::string::npos || to == std::string::npos)
        return "";
    from += open.size();
    std::string block = description.substr(from, to - from);
    // The base's folders lie below the installation's data folder.
    const std::string applicationRoot = "root=\"_APPLIPATH_\"";
    for (size_t at = block.find(applicationRoot); at != std::string::npos;
         at = block.find(applicationRoot, at + 1))
        block.replace(at, applicationRoot.size(), "root=\"HDROOT\"");
    block = "\r\n%PATHINFO%" + block + "<path id=\"MAJ\" type=\"rel\" root=\"HDROOT\">:MAJ</path>\r\n";
    return description.substr(0, from) + block + description.substr(to);
}

std::string writeInstallation(const std::string& sourceDir, const std::string& outDir,
                              const std::string& description, const std::string& discPaths,
                              const std::string& discBases)
{
    std::string templateText = installationTemplate(description);
    std::string discText = description;
    const size_t paths = discText.find("</pathinfo>");
    if (paths != std::string::npos)
        discText.insert(paths, discPaths);
    const size_t bases = discText.find("</common>");
    if (bases != std::string::npos)
        discText.insert(bases, discBases);
    const std::string discTemplate = installationTemplate(discText);
    if (templateText.empty() || discTemplate.empty())
        return "the description has no path block";
    std::error_code ec;
    // The path block names the folder "dest" below the data folder as the installation's
    // root; the engine wants every folder it names.
    fs::create_directories(outDir + "/MAJ", ec);
    if (!ec)
        fs::create_directories(outDir + "/dest", ec);
    // The key file goes beside the program, in the folder above the sample: it names the
    // sample by its folder's name, so that a copy of the build folder reads its own sample.
    fs::path folder = fs::absolute(outDir, ec).lexically_normal();
    if (!ec && folder.filename().empty())
        folder = folder.parent_path();
    const std::string name = folder.filename().string();
    if (ec || name.empty() || name.find_first_of("\\:") != std::string::npos)
        return "cannot name the installation folder " + outDir;
    // The 3D atlas program is installed with the sample, where the build puts it.
    const std::string keys = "InstallType=2\r\nHdVolume=\r\nHdDataPath=" + name + "\r\n" +
                             "AtlasPath=" + name + "\\" + kAtlasProgram + "\r\n";
    if (!vqindex::writeFileAtomically(outDir + "/vq.gen", templateText) ||
        !vqindex::writeFileAtomically(outDir + "/vqcd.gen", discTemplate) ||
        !vqindex::writeFileAtomically(outDir + "/vqv13.ini", keys))
        return "cannot write the installation's template and key file";
    std::vector<Picture> pictures;
    std::string error = readPictureList(sourceDir + "/installation.lst", &pictures);
    for (const Picture& p : pictures) {
        std::string bmp;
        if (!error.empty() || !(error = drawPicture(p, outDir + "/MAJ/picture.tmp", &bmp)).empty())
            break;
        // The start and quit pictures are drawn in a few flat colours: run-length coded,
        // they take a few kilobytes where a 24-bit bitmap takes 432.
        if (!vqindex::writeFileAtomically(outDir + "/" + p.legend, runLengthCoded(bmp)))
            error = "cannot write " + outDir + "/" + p.legend;
    }
    return error;
}

} // namespace samplebase
