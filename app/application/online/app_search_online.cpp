#include "app/application/online/app_search_online.h"

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appservices.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/shownpath.h"
#include "document/description/mapping.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/jqonline.h"
#include "document/docbase/ucdnet.h"
#include "framework/files/fextras.h"
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/paths.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The online support of the base: its documents' references carry it.
constexpr int16_t kOnlineSupport = 1;
constexpr int32_t kOnlineGroup = 1;
// Below mode 2 the reader works offline or has no connection.
constexpr int16_t kFirstOnlineMode = 2;
const char kGroupLabel[] = "Documents du service en ligne";
const char kNetExtension[] = ".net";

// The separators of the text's fields and lines become blanks.
std::string fieldText(const std::string& text, const char* separators = "\t\n\r")
{
    std::string out = text;
    for (char& c : out)
        if (c && std::strchr(separators, c))
            c = ' ';
    return out;
}

bool endsWith(const char* text, const char* end)
{
    const size_t length = std::strlen(text), tail = std::strlen(end);
    return length > tail && std::strcmp(text + length - tail, end) == 0;
}

} // namespace

AOnlineResult splitOnlineHeading(const char* heading)
{
    const std::string line = heading ? heading : "";
    const size_t last = line.rfind('\t');
    if (last == std::string::npos)
        return {line, "", ""};
    const size_t first = line.find('\t');
    const std::string summary = first < last ? line.substr(first + 1, last - first - 1) : std::string();
    return {line.substr(0, first), line.substr(last + 1), summary};
}

std::string netResultsText(const char* groupLabel, const std::vector<AOnlineResult>& results)
{
    std::string text = std::to_string(kOnlineGroup) + ":" +
                       fieldText(groupLabel ? groupLabel : "", "\t\n\r:") + ":" +
                       std::to_string(results.size()) + "\n";
    for (const AOnlineResult& r : results) {
        // An empty title would end the results at its line.
        const std::string title = r.fTitle.empty() ? std::string("Sans titre") : fieldText(r.fTitle);
        text += title + "\t" + fieldText(r.fNumber) + "\t" + std::to_string(kOnlineGroup) + "\t" +
                fieldText(r.fSummary) + "\n";
    }
    return text;
}

AString netResultsName(const AVQLoSearchState& search)
{
    for (Pix p = search.fFileList.fTexts.first(); p; search.fFileList.fTexts.next(p)) {
        const AString name = search.fFileList.get(search.fFileList.fTexts.key(p));
        if (endsWith(name.text(), kNetExtension))
            return AString(std::string(name.text(), name.length() - std::strlen(kNetExtension)).c_str());
    }
    return AString();
}

int32_t onlineNumberOfKey(const char* key)
{
    if (!key)
        return -1;
    const char* semicolon = std::strchr(key, ';');
    if (!semicolon || semicolon == key || semicolon - key > 8)
        return -1;
    int32_t number = 0;
    for (const char* c = key; c < semicolon; ++c) {
        if (*c < '0' || *c > '9')
            return -1;
        number = number * 10 + (*c - '0');
    }
    return number;
}

uint32_t onlineDocumentRef(int32_t number)
{
    return makeDocRef(static_cast<uint32_t>(number), kOnlineSupport, nullptr);
}

int32_t TheApp::runOnlineSearch(const char* query, AVQLoSearchState* search)
{
    if (!query || !*query || !search || !gDocBase)
        return 0;
    awaitConnectionTest();
    if (appServices().getConnectionMode() < kFirstOnlineMode)
        return 0;
    // The local searches turn the base's online requests off.
    JQ_OnlineAccess = 1;
    std::vector<AOnlineResult> results;
    try {
        std::unique_ptr<JQQuery> q;
        try {
            q.reset(gDocBase->makeQuery(kOnlineBase, kOnlineForm));
        } catch (const AError&) {
            // The base's error names a file of its own that the online base could not open
            // (its key filter, its stop list): that file is told, not the network, which
            // was not asked.
            if (AJQError::sActive && tellDamagedSearchFile(JQ_LastErrorText))
                return 0;
            throw;
        }
        if (!q)
            return 0;
        JQRequestEntry entry;
        entry.fText = AString(query);
        q->setRequest(1, entry, 1);
        if (const int32_t failed = q->run(0, nullptr, 1)) {
            tracePrintf(1, "#online search failed: %s\n", JQ_LastErrorText);
            // A damaged file of the base's own (its key filter, its stop list) stopped the
            // request before the service was asked: that file is told, not the network.
            if (tellDamagedIndex(failed))
                return 0;
            if (failed != kJqCacheWriteFailed)
                return kOnlineSearchFailed;
            // The service answered: the reader's own file is at fault, and told as such.
            const DWORD error = GetLastError();
            char text[600];
            std::snprintf(text, sizeof text,
                          "Vastoria n'a pas pu enregistrer le fichier %s : %s.\n"
                          "Les documents du service en ligne ne sont pas montr\xE9s.",
                          shownPath(JQ_LastErrorText).text(), AFileErrorsToCaller::causeOf(error));
            messageBox(text, getAppTitle().text(), 0);
            return kOnlineCacheUnwritten;
        }
        std::unique_ptr<JQAccessor> headings;
        for (int32_t rank = 1; rank <= q->getCount(0); ++rank) {
            uint32_t ref = 0;
            int32_t asked = rank;
            if (q->getHitAt(&ref, &asked) != 0)
                break;
            uint32_t number = 0;
            int16_t support = 0;
            splitDocRef(&number, &support, ref);
            // The base's other support is the articles here, which the local search lists.
            if (support != kOnlineSupport)
                continue;
            if (!headings)
                headings.reset(gDocBase->makeAccessor((std::string(kOnlineBase) + ":TIT").c_str(), nullptr));
            AString heading;
            headings->getDocField(heading, 0, static_cast<int32_t>(ref), 1);
            // The reference carries the service's number; the heading gives the title.
            AOnlineResult result = splitOnlineHeading(heading.text());
            result.fNumber = std::to_string(number);
            results.push_back(result);
        }
    } catch (const AError&) {
        tracePrintf(1, "#online search failed: %s\n", JQ_LastErrorText);
        return kOnlineSearchFailed;
    }
    if (results.empty())
        return 0;
    const std::string name = "enligne" + std::to_string(search->getKey());
    APath path(appServices().getTempFolder(), (name + kNetExtension).c_str());
    std::string host;
    if (!VqLinuxPathOf(path.path().text(), &host) ||
        !VqReplaceFileAtomically(host, netResultsText(kGroupLabel, results))) {
        tracePrintf(1, "#online results not written: %s\n", path.path().text());
        return 0;
    }
    if (netResultsName(*search).length() == 0)
        search->fFileList.add((name + kNetExtension).c_str(), -1);
    return static_cast<int32_t>(results.size());
}
