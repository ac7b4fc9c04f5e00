// The reader's own page scheme. The engine lets no page of a file: address fetch other
// local files, and the Flash player fetches its code and the movie, so the pages the
// program writes, the templates they use and the player's files are served to the engine
// under one origin, "vqpage://local/", from the folders mounted here and nothing else:
// no "..", no link leading out of a mounted folder.
#pragma once

#include <cstdint>
#include <string>

// In the header, so that the display's module takes no name of data from the program.
inline constexpr char kVqPageScheme[] = "vqpage";

// Mounts a folder (a Windows path) under a name of plain segments ("res", "res/ruffle");
// a longer name inside a shorter one takes its part of the address space. A name mounted
// again takes the new folder. False when the name or the folder is refused.
bool VqPageSchemeMount(const std::string& name, const std::string& windowsFolder);
void VqPageSchemeUnmountAll();
// The page address of a mounted name's folder (no "/" at the end), "" when not mounted.
std::string VqPageSchemeMountUrl(const std::string& name);

// The page address of a file under a mounted folder, given as a Windows path or a
// "file:" address (its query and fragment kept); "" when it lies under none.
std::string VqPageSchemeUrlOf(const std::string& pathOrFileUrl);
// The Windows path of the file a page address names, and its "file:///" address (the
// address's query and fragment kept); "" when it names no mounted file.
std::string VqPageSchemeWindowsPathOf(const std::string& url);
std::string VqPageSchemeFileUrlOf(const std::string& url);
// Folders of the installation whose local files count as the reader's own pages though
// the scheme does not serve them (the disc's data folder); false when refused.
bool VqPageSchemeAddInstalledFolder(const std::string& windowsFolder);
void VqPageSchemeForgetInstalledFolders();

// The one rule of what a page may do, judged by the page's (or the frame's) own address:
// none is the reader's own load; a page the scheme serves, or a local file inside a mounted
// or installed folder, is one of its own pages; an address of the site's origin is the
// product's site; anything else, other local files included, is the web. Every engine
// reports a served page under the scheme's origin, and a local file by its whole address.
enum class VqPageStanding : uint8_t { kProgram, kOwn, kSite, kWeb };
VqPageStanding VqPageStandingOf(const std::string& page, const std::string& siteOrigin);
// Whether a page (or frame) may load that address in itself: the web and the site never go
// into the reader's own scheme.
bool VqPageMayNavigate(const std::string& page, const std::string& url);
// Whether a page or origin is one of the reader's own.
bool VqIsOwnPageOrigin(const std::string& urlOrOrigin);
// Whether a file of that name, saved from the network, could run scripts in the engine:
// every type the engine might take as a page (by its name, or by sniffing an unknown one).
bool VqPageScriptsMayRun(const std::string& name);

struct VqPageSchemeFile
{
    std::string path; // Linux path, links resolved
    std::string mime;
};
// The regular file a page address names, inside its mount once links are resolved.
bool VqPageSchemeResolve(const std::string& url, VqPageSchemeFile* file);
// The MIME type of a file name, by its extension.
std::string VqPageSchemeMimeOf(const std::string& name);

// The Flash player's folder as a Windows path, "" when it is not installed: the folder
// named by VQ_FLASH_PLAYER, else the one the setup installs beside the build folders.
std::string VqFlashPlayerFolder();
