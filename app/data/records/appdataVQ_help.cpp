// The local help pages: the help home page, the assistance page and the numbered guides,
// installed in the folders "aide" and "assist" two levels above the folder of the
// description's path entry "MAJ".
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "base/files/bstream.h"
#include "document/docbase/jqdocbase.h"

namespace {

// Data set 12, "AIDE": field 0 of base 0 names the guide's file.
constexpr int16_t kHelpDataSet = 12;

// The names come from the description and the data sets: only a plain file name of the
// folder is taken, never one that leads out of it.
AString pageUrl(const APath& folder, const AString& name)
{
    if (!isPlainFileName(name.text()))
        return AString();
    const APath page(folder, name.text());
    if (page.isEmpty() || !page.exists())
        return AString();
    return TheApp::makeFileUrl(page.path().text());
}

APath baseFolder(JQDocBase* base)
{
    AFileSpec maj;
    base->getPath(maj, "MAJ");
    return maj.getFolder().parent(1, nullptr).parent(1, nullptr);
}

} // namespace

APath AVQDataManager::getHelpFolder()
{
    return APath(baseFolder(fDocBase), "aide");
}

AString AVQDataManager::getHelpHomeUrl()
{
    AString name;
    fDocBase->lookupUserString(name, "HTMLAIDEMAIN");
    return pageUrl(getHelpFolder(), name);
}

AString AVQDataManager::getAssistUrl()
{
    AString name;
    fDocBase->lookupUserString(name, "HTMLASSIST");
    return pageUrl(APath(baseFolder(fDocBase), "assist"), name);
}

int32_t AVQDataManager::checkGuideIndex(int32_t guide, int8_t)
{
    return guide < 0 ? -1 : guide;
}

AString AVQDataManager::getGuideUrl(int32_t guide)
{
    // A state without a guide asks with -1, and an installation may hold fewer guides than
    // the left dock's modes: no entry, no page.
    if (guide < 0)
        return AString();
    // A damaged guide list leaves the screens without their guide, told once.
    if (!availableOrTold(kHelpDataSet,
                         "Le guide de l'\xE9"
                         "cran",
                         true))
        return AString();
    if (guide >= dataSet(kHelpDataSet)->getDocCount(0))
        return AString();
    const AString name = getField(kHelpDataSet, 0, guide);
    const APath folder(APath(getHelpFolder(), "guide"), "guides HTML");
    return pageUrl(folder, name);
}
