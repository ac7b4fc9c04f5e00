// The lines that atlas and hotspot keys of pages lead to: a named index base gives the
// document, one field of a data set its line.
#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

#include <cstdlib>

namespace {

// The atlas lines: entry "CARTES:FS" of data set 6; the hotspot lines: "GLB:HS" of data set 1.
constexpr int16_t kAtlasDataSet = 6;
constexpr int16_t kAtlasEntry = 6;
constexpr int16_t kHotspotDataSet = 1;
constexpr int16_t kHotspotEntry = 13;
// The museum flags of a state: its hotspots are named with a prefix.
constexpr int32_t kHistoryMuseum = 1174;
constexpr int32_t kGenealogyMuseum = 1175;

AString fieldOf(TheApp* app, int16_t dataSet, int16_t entry, int32_t doc)
{
    AString line;
    if (JQAccessor* accessor = app->getDataManager()->getDataSet(dataSet))
        accessor->getDocField(line, entry, doc, 0);
    return line;
}

} // namespace

AString TheApp::getFSAtlasInfo(const char* key)
{
    const int32_t doc = fFsAtlasBase ? fFsAtlasBase->findExact(key, nullptr) : -1;
    if (doc < 0) {
        errorStream(1) << "getFSAtlasInfo docno = -1 for " << (key ? key : "") << "\n";
        return AString();
    }
    const AString line = fieldOf(this, kAtlasDataSet, kAtlasEntry, doc);
    const ASplitString items(line.text(), ':');
    if (items.count() < 2 || std::atol(items.item(1)) < 0)
        errorStream(1) << "getFSAtlasInfo bad fs_line " << line.text() << " for " << (key ? key : "")
                       << " in line " << AString(static_cast<long>(doc), "%ld").text() << " in cartes/fs.db "
                       << "\n";
    return line;
}

AString TheApp::getFSHotspotInfo(const char* name)
{
    AppState* state = fFrame ? fFrame->getAppState() : nullptr;
    AString key;
    if (state && state->getUserInfo(kHistoryMuseum) != 0)
        key = "MUS";
    else if (state && state->getUserInfo(kGenealogyMuseum) != 0)
        key = "MOD";
    key.append(name ? name : "");
    const int32_t doc = fFsHotspotBase ? fFsHotspotBase->findExact(key.text(), nullptr) : -1;
    if (doc < 0)
        return AString();
    return fieldOf(this, kHotspotDataSet, kHotspotEntry, doc);
}
