#include "app/install/productidentity.h"

#include "base/text/bregexp.h"

AString gIniFileName;
AString gSavedSearchesFileName;
AString gHistoryFileName;
AString gFullHistoryFileName;
AString gNetAccountFileName;
AString gNetDocsFileName;
AString gPrefsFileName;
AString gFoldersFileName;
AString gNotesFileName;
AString gDvdMarkerFileName;
AString gSettingsFileName;
AString gProductFolderName;
AString gPackageStateFileName;
AString gDvdName;
AString gCdName1;
AString gCdName2;
AString gCdName3;
AString gCdName4;
AString gCdName5;
AString gCdName6;

namespace {

struct VersionVariable
{
    const char* name;
    const char* value;
};

// In the order they are replaced.
const VersionVariable kVersionVariables[] = {
    {"%VQ_VERSION_MAJOR%", "13"},
    {"%VQ_VERSION_MINOR%", "00"},
    {"%TB_VERSION_MAJOR%", "13"},
    {"%TB_VERSION_MINOR%", ""},
};

struct ProductName
{
    AString* global;
    const char* templ;
};

// In the order they are filled.
const ProductName kProductNames[] = {
    {&gIniFileName, "vqv%VQ_VERSION_MAJOR%.ini"},
    {&gSavedSearchesFileName, "vqsearch.v%VQ_VERSION_MAJOR%"},
    {&gHistoryFileName, "vqhisto.v%VQ_VERSION_MAJOR%"},
    {&gFullHistoryFileName, "vqfullhisto.v%VQ_VERSION_MAJOR%"},
    {&gNetAccountFileName, "vqnet.v%VQ_VERSION_MAJOR%"},
    {&gNetDocsFileName, "docnet.v%VQ_VERSION_MAJOR%"},
    {&gPrefsFileName, "vqprf.v%VQ_VERSION_MAJOR%"},
    {&gFoldersFileName, "vqdos.v%VQ_VERSION_MAJOR%"},
    {&gNotesFileName, "vqnote.v%VQ_VERSION_MAJOR%"},
    {&gDvdMarkerFileName, "vqv%VQ_VERSION_MAJOR%.sgn"},
    {&gSettingsFileName, "infov%VQ_VERSION_MAJOR%.ini"},
    {&gProductFolderName, "VastoriaV%VQ_VERSION_MAJOR%"},
    {&gPackageStateFileName, "download.v%VQ_VERSION_MAJOR%"},
    {&gDvdName, "DVDVQV%VQ_VERSION_MAJOR%"},
    {&gCdName1, "CD1VQV%VQ_VERSION_MAJOR%"},
    {&gCdName2, "CD2VQV%VQ_VERSION_MAJOR%"},
    {&gCdName3, "CD3VQV%VQ_VERSION_MAJOR%"},
    {&gCdName4, "CD4VQV%VQ_VERSION_MAJOR%"},
    {&gCdName5, "CD5VQV%VQ_VERSION_MAJOR%"},
    {&gCdName6, "CD6VQV%VQ_VERSION_MAJOR%"},
};

} // namespace

AProductIdentity::AProductIdentity()
{
    initNames();
}

AProductIdentity::~AProductIdentity() = default;

AString AProductIdentity::expandVersionVariables(const char* templ)
{
    AString result(templ);
    for (const VersionVariable& v : kVersionVariables) {
        ARegExp variable(v.name);
        result = variable.replaceFirst(result.text(), v.value);
    }
    return result;
}

void AProductIdentity::initNames()
{
    for (const ProductName& n : kProductNames)
        *n.global = expandVersionVariables(n.templ);
}
