// Local files for the embedded browser: a local path as a "File:///" URL, the companions of
// a media file and the files a page names copied into the program's temporary folder.
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/texttools.h"
#include "app/install/installsettings.h"
#include "base/files/bstream.h"
#include "base/strings/bstrutil.h"

#include <cstring>
#include <string>

namespace {

// Letters, digits and "@*-._" stay; every other byte is written "%XX" (a "~" is kept apart).
constexpr uint8_t kUrlComponentClass = 1;

// The name without its last "." and what follows; false for a name without ".".
bool baseNameOf(const char* name, AString& base)
{
    if (!std::strchr(name, '.'))
        return false;
    ASplitString pieces(name, '.');
    pieces.remove(static_cast<int16_t>(pieces.count() - 1));
    base = pieces.join(".");
    return true;
}

} // namespace

AString TheApp::makeFileUrl(const char* path)
{
    ASplitString components(path ? path : "", '\\');
    ATextTools tools;
    AString body;
    for (int16_t i = 0; i < components.count(); ++i) {
        if (i > 0)
            body.append("/");
        // A short name such as PROGRA~1 keeps its "~", which a URL may hold as it is; the
        // rest of such a component is escaped all the same, so that a blank, "%" or "#" in
        // it cannot break the URL.
        const std::string component = components.item(i);
        size_t from = 0;
        for (size_t tilde = component.find('~'); tilde != std::string::npos;
             from = tilde + 1, tilde = component.find('~', from)) {
            body.append(
                tools.escapeToString(component.substr(from, tilde - from).c_str(), kUrlComponentClass));
            body.append("~");
        }
        body.append(tools.escapeToString(component.substr(from).c_str(), kUrlComponentClass));
    }
    AString url("File:///");
    url.append(body);
    return url;
}

void TheApp::copyMediaToTemp(const APath& folder, const char* fileName)
{
    // The companions are looked for beside the file: a name that leads elsewhere is refused.
    if (!isPlainFileName(fileName) || !gInstallSettings)
        return;
    AString base;
    if (!baseNameOf(fileName, base))
        return;
    const AString upperName = AString(fileName).toUpper();
    const AString upperBase = base.toUpper();
    const APath temp = gInstallSettings->getTempFolder();

    // Only the names that begin with the base are read: a movie's folder may hold the whole
    // base's files (the classification's holds hundreds), each read and compared otherwise.
    ADirIterator entries(folder, (base + "*").text());
    for (entries.first(); entries.isValid(); entries.next()) {
        const APath entry = entries.current();
        const AString name = entry.name();
        const AString upper = name.toUpper();
        if (upper == upperName)
            continue;
        int32_t code = 0;
        if (entries.isDirectory()) {
            if (upper == upperBase)
                code = entry.copyTreeTo(APath(temp, name.text()));
        } else {
            AString entryBase;
            if (baseNameOf(upper.text(), entryBase) && entryBase == upperBase)
                code = entry.copyTo(APath(temp, name.text()));
        }
        if (code != 0)
            break;
    }
}

void TheApp::copyFileToTemp(const APath& baseFolder, const char* relativePath)
{
    if (!relativePath || !gInstallSettings)
        return;
    ASplitString items(relativePath, "/:");
    // Every copy comes from inside the base folder: an empty item, "..", an item that holds
    // a path separator of its own, or one too long for a name is refused.
    for (int16_t i = 0; i < items.count(); ++i)
        if (!isPlainFileName(items.item(i)))
            return;
    APath source(baseFolder);
    for (int16_t i = 0; i < items.count(); ++i)
        source = APath(source, items.item(i));
    const APath destination(gInstallSettings->getTempFolder(), source.name().text());
    if (destination.exists())
        return;
    source.copyTo(destination);
}
