// Versions of the installation and the tables made from the configuration: the column of
// a field in the data-set table and the letter bases.
#include <cstring>
#include <string>
#include <strings.h>

#include "app/application/object/app.h"
#include "app/data/records/udataman.h"
#include "app/install/download.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"

namespace {

// Calls the visit with the base and field part of each pair of a field list, and the
// pair's position; stops when the visit answers true. A pair without ':' is a fault of
// the program's own tables.
template <class Visit> void forEachPair(const char* fields, Visit visit)
{
    std::string list = fields ? fields : "";
    size_t start = 0;
    for (int32_t position = 0;; ++position) {
        size_t end = list.find(',', start);
        std::string pair = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t colon = pair.find(':');
        if (colon == std::string::npos)
            assertFailed(kAppUnit, 1190);
        if (visit(pair.substr(0, colon), pair.substr(colon + 1), position))
            return;
        if (end == std::string::npos)
            return;
        start = end + 1;
    }
}

void loadLetterBaseTable(AStringKeyMap& table, const char* format, const char* codes)
{
    std::string list = codes ? codes : "";
    size_t start = 0;
    for (;;) {
        size_t end = list.find(',', start);
        std::string code = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string key = format;
        key.replace(key.find("%s"), 2, code);
        AString base;
        if (gDocBase)
            gDocBase->userString(base, key.c_str());
        for (int16_t n = 0; gDataSetTable[n].fFields; ++n) {
            forEachPair(gDataSetTable[n].fFields, [&](const std::string& name, const std::string&, int32_t) {
                if (strcasecmp(name.c_str(), base.text()) != 0)
                    return false;
                table[AString(code.c_str())] = n;
                return true;
            });
        }
        if (end == std::string::npos)
            return;
        start = end + 1;
    }
}

} // namespace

int32_t TheApp::indexOfListName(int16_t dataSet, const char* name)
{
    int32_t found = -1;
    forEachPair(gDataSetTable[dataSet].fFields,
                [&](const std::string&, const std::string& field, int32_t position) {
                    if (strcasecmp(field.c_str(), name ? name : "") != 0)
                        return false;
                    found = position;
                    return true;
                });
    return found;
}

void TheApp::loadLetterBases(const char* codes)
{
    loadLetterBaseTable(fLetterBases, "LETTERBASE_%s", codes);
}

void TheApp::loadLetterBasesCD(const char* codes)
{
    loadLetterBaseTable(fLetterBasesCD, "LETTERBASECD_%s", codes);
}

int16_t TheApp::getMajorVersion()
{
    return fVersion ? fVersion->fAppMajor : int16_t(13);
}

int16_t TheApp::getMinorVersion()
{
    return fVersion ? fVersion->fAppMinor : int16_t(0);
}

AString TheApp::getVersionString()
{
    AString text(static_cast<long>(getMajorVersion()), "%ld");
    text += ".";
    text += AString(static_cast<long>(getMinorVersion()), "%ld");
    return text;
}

void TheApp::setUserFileVersion(const char* text)
{
    if (text && *text)
        fUserFileVersion = text;
    else
        fUserFileVersion = AString(static_cast<long>(getMajorVersion()), "%ld");
}
