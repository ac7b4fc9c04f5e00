// Media pages: HTML wrapper pages of Flash, video and Director media written from the
// templates of the base's template folder, and copies of media stored as byte ranges of
// larger data files. Every file goes into the program's temporary folder under a new name
// and into the run's file log, so that the next start deletes it.
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appservices.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "base/errors/trace.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"
#include "base/text/bregexp.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/greader.h"
#include "framework/files/fextras.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/kernel_file.h"

#include <cstring>
#include <string>

namespace {

const char kPrintTemplate[] = "flashMediaPrint.html";
const char kScreenTemplate[] = "flashMedia.html";
// Pages are written through one 16 KB block, copies in pieces of at most this size.
constexpr int32_t kPageBlock = 16384;
constexpr int32_t kCopyPiece = 4048;
constexpr int32_t kWarningBox = 0x30; // OK button, exclamation icon

// Texts that reach a page stand as HTML text or attribute values: a page runs scripts with
// a local file's rights, so no title, legend or file name may add markup to it.
AString htmlText(const char* text)
{
    AString out;
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += AString(p, 1);
        }
    }
    return out;
}

APath templateFolder()
{
    AFileSpec maj;
    gDocBase->getPath(maj, "MAJ");
    return APath(maj.fFileSpec.fPath.fPath).parent(1, nullptr);
}

// The file of the name in the template folder; a name that is not plain, or no file
// there, fails the assertion.
APath templateFile(const APath& folder, const char* name, int32_t line)
{
    // A keyed name is a plain file name of the template folder.
    if (!isPlainFileName(name))
        assertFailed(kAppUnit, line);
    APath file(folder, name);
    // A template missing from the installation is named to the person, not taken for an
    // error of the reader's own.
    if (!file.exists() || file.isDirectory())
        dataFileFailed(file.path().text(), kAppUnit, line);
    return file;
}

AString keyedName(const char* key)
{
    AString value;
    if (gDocBase && key)
        gDocBase->lookupUserString(value, key);
    return value;
}

// A reader of the whole file. One that cannot be read (its mode, a bad sector) is named to
// the person as a damaged file: read as empty, its page would show nothing and say nothing.
AStreamReader* openTemplate(const APath& file, int32_t line)
{
    const AFileSpec spec(file, 1, &kDefaultCache, 0);
    const ADataFileSpec data(spec, ARange{0, 0}, 0, ATextFilter());
    auto* reader = checkAlloc(new (kAppUnit, __LINE__) AStreamReader(data), kAppUnit, __LINE__);
    ARefCounted::addRef(reader);
    if (reader->fLength < 0) {
        ARefCounted::release(reader);
        dataFileFailed(file.path().text(), kAppUnit, line);
    }
    return reader;
}

AString readTemplate(const APath& file, bool* isText = nullptr)
{
    AStreamReader* reader = openTemplate(file, __LINE__);
    AString text;
    try {
        AReaderLock lock(reader, 0);
        if (reader->fLength > 0)
            getText(text, lock.position(), reader->fLength);
    } catch (...) {
        ARefCounted::release(reader);
        throw;
    }
    // Text as the engine reads a page or a script: no NUL nor control byte but the blanks. A
    // file zeroed, overwritten or emptied would show nothing and say nothing.
    if (isText) {
        *isText = text.length() > 0 && std::strlen(text.text()) == text.length();
        for (const char* c = text.text(); *isText && *c; ++c)
            *isText = static_cast<unsigned char>(*c) >= 0x20 || std::strchr("\t\n\v\f\r", *c);
    }
    ARefCounted::release(reader);
    return text;
}

// The scripts of the template folder a page loads: each must be there and readable, or the
// page would show nothing. The player's own folder is checked apart. False once a damaged
// one was named.
bool checkPageScripts(const APath& folder, const AString& page)
{
    static const char kScriptPath[] = "<JAVASCRIPT_PATH>/";
    const std::string text = page.text();
    for (size_t at = text.find(kScriptPath); at != std::string::npos; at = text.find(kScriptPath, at)) {
        at += sizeof kScriptPath - 1;
        const std::string name = text.substr(at, text.find_first_of("\"' >", at) - at);
        if (!isPlainFileName(name.c_str()))
            continue;
        const APath script = templateFile(folder, name.c_str(), __LINE__);
        bool isText = false;
        readTemplate(script, &isText);
        if (!isText) {
            tellDamagedDataFile(script.path().text());
            return false;
        }
    }
    return true;
}

void replaceEvery(AString& page, const char* pattern, const char* replacement)
{
    char buffer[256];
    std::strncpy(buffer, pattern, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    ARegExp expression(buffer);
    const AString working = expression.replaceAll(page.text(), replacement);
    page = working;
}

void writeAll(AFile& file, const char* bytes, int32_t count)
{
    if (count > 0 && jqfWrite(file.file(), bytes, count) != count)
        throwFileError(__LINE__, JQF_ERRSYSTEM);
}

// A new file of the extension in the program's temporary folder, named after a new
// reserved name of the system's temporary folder; both are listed in the file log.
APath newOutputFile(const char* extension)
{
    ATempFile reserved;
    if (gTempFileLog)
        gTempFileLog->add(reserved.text());
    reserved.setExtension(extension, 0);
    const APath folder = appServices().getTempFolder();
    APath output(folder, reserved.name().text());
    if (gTempFileLog)
        gTempFileLog->add(output.text());
    return output;
}

// Writes the whole text and closes the file: a short write or a failed close raises.
void writeFile(const APath& path, const AString& text)
{
    const ACacheParams cache{1, kPageBlock, 1};
    const AFileSpec spec(GetJQFileManager(), path, 1, &cache, 0);
    AFile file(spec, "w+");
    writeAll(file, text.text(), static_cast<int32_t>(text.length()));
    if (JQF_Flush(file.file()) != 0)
        throwFileError(__LINE__, JQF_ERRSYSTEM);
    file.close();
}

// A media page in a new file of the temporary folder. One the disk refuses (a full disk)
// is told, nothing of it stays, and the path is empty: its error went to the program's
// hook, which ended the reader.
AString writeMediaPage(const AString& page)
{
    const APath output = newOutputFile(".html");
    if (!TheApp::writeTemporaryFile(output, page, "la page de ce document"))
        return AString();
    return output.path();
}

// The engine serves the pages, their templates and the Flash player from these folders
// only, under one origin, so that a page's scripts may fetch the player and the movie.
AString mountPageFolders(const APath& templates)
{
    if (!VqPageSchemeMount("res", templates.path().text()))
        return TheApp::makeFileUrl(templates.path().text());
    if (const std::string player = VqFlashPlayerFolder(); !player.empty()) {
        VqPageSchemeMount("res/ruffle", player);
    } else {
        // The page says so to the person; the trace (-d) says it once.
        static bool told = false;
        if (!told)
            tracePrintf(1, "#no Flash player beside the program or in its installation's share folder\n");
        told = true;
    }
    VqPageSchemeMount("tmp", appServices().getTempFolder().path().text());
    return VqPageSchemeMountUrl("res").c_str();
}

// A movie under a served folder is named by its page address; any other stays as given.
AString movieAddress(const char* fileName)
{
    const std::string page = VqPageSchemeUrlOf(fileName ? fileName : "");
    return page.empty() ? AString(fileName ? fileName : "") : AString(page.c_str());
}

AString decimal(int32_t value)
{
    return AString(static_cast<long>(static_cast<int16_t>(value)), "%ld");
}

} // namespace

AString TheApp::getMajFile(const char* key)
{
    const AString name = keyedName(key);
    return templateFile(templateFolder(), name.text(), 3244).path();
}

namespace {

// A printed legend ends with its copyright after two line breaks: that one pair of tags
// is the only markup a legend keeps.
AString printedLegend(const char* legend)
{
    AString out = htmlText(legend);
    replaceEvery(out, "&lt;br&gt;&lt;br&gt;", "<br><br>");
    return out;
}

} // namespace

AString TheApp::makeFlashMediaPage(const char* key, const char* fileName, const char* caption,
                                   const char* script, const char* align, int32_t width, int32_t height,
                                   int32_t frame, const char* bgColor, const char* title, const char* legend,
                                   const char* variables)
{
    const AString name = keyedName(key);
    return buildFlashMediaPage(name.text(), fileName, caption, script, align, width, height, frame, bgColor,
                               title, legend, variables);
}

AString TheApp::buildFlashMediaPage(const char* templateName, const char* fileName, const char*,
                                    const char* script, const char* align, int32_t width, int32_t height,
                                    int32_t frame, const char* bgColor, const char* title, const char* legend,
                                    const char* variables)
{
    const APath folder = templateFolder();
    const bool print = templateName && std::strcmp(templateName, kPrintTemplate) == 0;
    const APath file = templateFile(folder, print ? kScreenTemplate : templateName, 3292);
    bool isText = false;
    AString page = readTemplate(file, &isText);
    // A damaged template or script is named once: no page.
    if (!isText) {
        tellDamagedDataFile(file.path().text());
        return AString();
    }
    if (!checkPageScripts(folder, page))
        return AString();
    const char* const titleText = title ? title : "";
    const char* const legendText = legend ? legend : "";
    if (print) {
        replaceEvery(page, "100\\%", "700");
        if (*titleText) {
            AString block("<span style='font-size:14.pt; font-family:\"VQ Normal\",arial'><b><center><hr>");
            block += htmlText(stripInlineCodes(titleText).text());
            block += "<hr></center></b></span>\n<embed";
            replaceEvery(page, "<embed", block.text());
        }
        if (*legendText) {
            AString block("</EMBED><BR><BR><span style='font-size:9.pt; font-family:\"VQ Normal\",arial'>");
            block += printedLegend(stripInlineCodes(legendText).text());
            block += "</span><BR>";
            replaceEvery(page, "</EMBED>", block.text());
        }
    }
    const int16_t w = static_cast<int16_t>(width), h = static_cast<int16_t>(height);
    replaceEvery(page, "<JAVASCRIPT_PATH>", mountPageFolders(folder).text());
    replaceEvery(page, "<FILENAME_TO_REPLACE>", htmlText(movieAddress(fileName).text()).text());
    replaceEvery(page, "<title>[^<]*</title>",
                 (AString("<title>") + htmlText(titleText) + "</title>").text());
    replaceEvery(page, "<ALIGN_TOREPLACE>", htmlText(align).text());
    replaceEvery(page, "<STOP_TOREPLACE>", htmlText(script).text());
    if (w > 0)
        replaceEvery(page, "<SWF_WIDTH_TOREPLACE>", decimal(w).text());
    if (h > 0)
        replaceEvery(page, "<SWF_HEIGHT_TOREPLACE>", decimal(h).text());
    replaceEvery(page, "<FRAME_TO_REPLACE>", decimal(frame).text());
    replaceEvery(page, "<BGCOLOR_REPLACE>", htmlText(bgColor).text());
    replaceEvery(page, "<TITLE_TO_REPLACE>", htmlText(titleText).text());
    replaceEvery(page, "<LEGEND_TO_REPLACE>", htmlText(legendText).text());
    replaceEvery(page, "<VARIABLE_TO_REPLACE>", htmlText(variables).text());
    return writeMediaPage(page);
}

AString TheApp::buildDcrMediaPage(const char* templateKey, const char* launcherKey, const char* videoFile,
                                  const char* dcrFile, const char* title)
{
    const APath folder = templateFolder();
    const APath file = templateFile(folder, keyedName(templateKey).text(), 3467);
    const APath launcher = templateFile(folder, keyedName(launcherKey).text(), 3473);
    AString page = readTemplate(file);
    replaceEvery(page, "<VIDEO_FILENAME_TO_REPLACE>", htmlText(videoFile).text());
    replaceEvery(page, "<DCR_FILENAME_TO_REPLACE>", htmlText(dcrFile).text());
    replaceEvery(page, "<LAUNCHER_FILENAME_TO_REPLACE>", makeFileUrl(launcher.path().text()).text());
    replaceEvery(page, "<title>[^<]*</title>", (AString("<title>") + htmlText(title) + "</title>").text());
    return writeMediaPage(page);
}

void TheApp::tellWriteRefused(const char* action, const char* cause, const char* after)
{
    if (!gTheAppObject)
        return;
    const std::string text = std::string("Vastoria n'a pas pu ") + action + " : " + cause + ".\n" + after;
    gTheAppObject->messageBox(text.c_str(), gTheAppObject->getAppTitle().text(), kWarningBox);
}

namespace {

void tellCopyRefused(const char* what, const char* cause)
{
    const std::string action = std::string("copier ") + what + " dans son dossier temporaire";
    TheApp::tellWriteRefused(action.c_str(), cause, "Le document ne peut pas \xeatre affich\xe9.");
}

} // namespace

void TheApp::tellTemporaryCopyRefused(const char* what)
{
    tellCopyRefused(what, AFileErrorsToCaller::cause());
}

bool TheApp::writeTemporaryFile(const APath& path, const AString& text, const char* what)
{
    AFileErrorsToCaller toCaller;
    try {
        writeFile(path, text);
    } catch (const AJQError&) {
        DeleteFileA(path.text());
        tellTemporaryCopyRefused(what);
        return false;
    }
    return true;
}

void TheApp::tellDocumentCopyRefused(unsigned long systemError)
{
    tellCopyRefused("ce document", AFileErrorsToCaller::causeOf(systemError));
}

AString TheApp::copyDataToTempFile(const ADataFileSpec& range, const char* extension, const char* fileName)
{
    const int32_t count = range.fEnd - range.fBegin;
    if (count < 0)
        throwFileError(__LINE__, JQF_ERRPASTEND);
    APath named;
    if (fileName) {
        // A name stays inside the temporary folder; a copy already made under it is kept.
        if (!isPlainFileName(fileName))
            throwFileError(__LINE__, JQF_ERRBADPATH);
        named = APath(appServices().getTempFolder(), fileName);
        if (named.exists() && !named.isDirectory())
            return named.path();
    }
    AFile source(range, "rb");
    const APath output = newOutputFile(extension);
    const AFileSpec spec(GetJQFileManager(), output, 1, nullptr, 0);
    // The temporary folder's disk refusing the copy (a full disk) is told here, and nothing
    // of the copy stays: its file errors come back to this call, where they went to the
    // program's hook and ended the reader.
    AFileErrorsToCaller toCaller;
    try {
        AFile copy(spec, "w+");
        // The data file failing under the copy (a bad sector, a disc gone) is the data file's
        // fault, told by its name, where the error named whatever file an older error had
        // named and ended the reader. The copy made so far goes.
        const auto sourceFailed = [&] {
            copy.close();
            source.close();
            DeleteFileA(output.text());
            const char* path = dataFilePath(range);
            if (!tellDamagedDataFile(path))
                dataFileFailed(path && *path ? path : "?", kAppUnit, __LINE__);
            return AString();
        };
        if (!jqfSeek(source.file(), range.fBegin, 0))
            return sourceFailed();
        char piece[kCopyPiece];
        for (int32_t done = 0; done < count;) {
            const int32_t n = count - done < kCopyPiece ? count - done : kCopyPiece;
            if (jqfRead(source.file(), piece, n) != n)
                return sourceFailed();
            writeAll(copy, piece, n);
            done += n;
        }
        if (JQF_Flush(copy.file()) != 0)
            throwFileError(__LINE__, JQF_ERRSYSTEM);
        copy.close();
        source.close();
        if (!fileName)
            return output.path();
        // The named file appears whole or not at all: a later call reuses it unread.
        if (!MoveFileExA(output.text(), named.text(), MOVEFILE_REPLACE_EXISTING))
            throwFileError(__LINE__, JQF_ERRSYSTEM);
    } catch (const AJQError&) {
        DeleteFileA(output.text());
        tellTemporaryCopyRefused("ce document");
        return AString();
    }
    if (gTempFileLog)
        gTempFileLog->add(named.text());
    return named.path();
}
