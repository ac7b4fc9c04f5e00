#include "app/data/udataman.h"

#include "base/berror.h"
#include "document/jqdocbase.h"

namespace {

const char kUnit[] = "udataman";

#define VQ_ENTRIES(disc13, media)                                                                            \
    {"", "COM:AIDE,COM:POPS,COM:AVSRC,COM:TYPESEARCH", nullptr, media},                                      \
        {"GLB",                                                                                              \
         "GLB:HDG,GLB:HDGTHM,GLB:HDGVECT,GLB:THMLST,GLB:TITTHM,GLB:THMHDG,GLB:ESSLST,GLB:THMEXT,GLB:FRISE,"  \
         "GLB:DOCVIG,GLB:THEMES,GLB:COPYRIGHT,GLB:URL,GLB:HS,GLB:AUT,GLB:THMINFO",                           \
         "HILITEMAJ", media},                                                                                \
        {"EXPERT", "EXPERT:HDGLIB", "HILITEMAJ", media}, {"VQX", "VQX:HDG", "HILITEMAJ", media},             \
        {"LINKS", "LINKS:HDG", nullptr, media},                                                              \
        {"TEXT", "TEXT:DOC,TEXT:EXT,TEXT:TITLE,TEXT:STRUCT,TEXT:STRUCTPOS,TEXT:FORMULE,TEXT:DECOUPE",        \
         nullptr, media},                                                                                    \
        {"CARTES",                                                                                           \
         "CARTES:DOC,CARTES:EXT,CARTES:TITLE,CARTES:LEG,CARTES:DIM,CARTES:PREVIEW,CARTES:FS,CARTES:VECTEUR," \
         "CARTES:COPYRIGHT,CARTES:PAR",                                                                      \
         nullptr, media},                                                                                    \
        {"AUTEURS", "AUTEURS:DOC,AUTEURS:NOMS,AUTEURS:DOCLIST", nullptr, media},                             \
        {"SALLES", "SALLES:NIV,SALLES:LST,SALLES:FS,SALLES:URL", nullptr, media},                            \
        {"CHRONO", "CHRONO:HDG,CHRONO:LNK,CHRONO:EVENTS,CHRONO:BMP,CHRONO:THM,CHRONO:SCALE,CHRONO:BKGND",    \
         nullptr, media},                                                                                    \
        {"EPHEMERIDE", "EPHEMERIDE:HDG,EPHEMERIDE:BASE", nullptr, media},                                    \
        {"PHONEM", "PHONEM:HDG", "HILITEMAJ", media}, {"AIDE", "AIDE:GUIDE", nullptr, media},                \
        {"HDFILES", disc13, nullptr, media},                                                                 \
        {"FIG", "FIG:DOC,FIG:EXT,FIG:TITLE,FIG:LEG,FIG:DIM,FIG:COPYRIGHT,FIG:PAR,FIG:SWFSTOP", nullptr,      \
         media},                                                                                             \
        {"SONS", "SONS:DOC,SONS:EXT,SONS:TITLE,SONS:LEG,SONS:TEXT,SONS:COPYRIGHT,SONS:PAR", nullptr, media}, \
        {"MEDIA",                                                                                            \
         "MEDIA:DOC,MEDIA:EXT,MEDIA:TITLE,MEDIA:LEG,MEDIA:DIM,MEDIA:APPNAME,MEDIA:COPYRIGHT,MEDIA:VIDNAME,"  \
         "MEDIA:DCRNAME,MEDIA:ININAME,MEDIA:PAR,MEDIA:SWFSTOP",                                              \
         nullptr, media},                                                                                    \
        {"VIDEOS",                                                                                           \
         "VIDEOS:DOC,VIDEOS:EXT,VIDEOS:TITLE,VIDEOS:LEG,VIDEOS:VIDNAME,VIDEOS:DCRNAME,VIDEOS:COPYRIGHT,"     \
         "VIDEOS:PAR,VIDEOS:SWFSTOP",                                                                        \
         nullptr, media},                                                                                    \
        {"EDITFILTER", "EDITFILTER:HDG", "HILITEMAJ", 0}, {"GLOSSAIRE", "GLOSSAIRE:BASE", nullptr, -1},      \
    {                                                                                                        \
        "PXR", "PXR:HDG,PXR:DOC,PXR:POPS,PXR:ANN,PXR:PAYS,PXR:PNOM,PXR:GRF", "HILITEMAJ", 0                  \
    }

#define VQ_DOCUMENT_TABLE                                                                                    \
    "HDFILES:HDGLIB,HDFILES:HDGINFO,HDFILES:ALPHATRI,HDFILES:NBMOTS,HDFILES:ICONTYPE,HDFILES:CHRHDG,"        \
    "HDFILES:NREF,HDFILES:NREFV10"

} // namespace

const ADataSetEntry kStandardDataSetTable[] = {
    VQ_ENTRIES(VQ_DOCUMENT_TABLE, 0),
    {nullptr, nullptr, nullptr, 0},
};

const ADataSetEntry kCDDataSetTable[] = {
    VQ_ENTRIES(VQ_DOCUMENT_TABLE ",HDFILES:INFOBASE", -1),
    {"SONSCD", "SONSCD:DOC,SONSCD:EXT,SONSCD:TITLE,SONSCD:LEG,SONSCD:TEXT,SONSCD:COPYRIGHT,SONSCD:PAR",
     nullptr, 3},
    {"MEDIABMP",
     "MEDIABMP:DOC,MEDIABMP:EXT,MEDIABMP:TITLE,MEDIABMP:LEG,MEDIABMP:DIM,MEDIABMP:COPYRIGHT,MEDIABMP:PAR,"
     "MEDIABMP:SWFSTOP",
     nullptr, 3},
    {"MEDIAVID",
     "MEDIAVID:DOC,MEDIAVID:EXT,MEDIAVID:TITLE,MEDIAVID:LEG,MEDIAVID:DIM,MEDIAVID:APPNAME,MEDIAVID:COPYRIGHT,"
     "MEDIAVID:VIDNAME,MEDIAVID:DCRNAME,MEDIAVID:ININAME,MEDIAVID:PAR,MEDIAVID:SWFSTOP",
     nullptr, 4},
    {"VIDEOS4",
     "VIDEOS4:DOC,VIDEOS4:EXT,VIDEOS4:TITLE,VIDEOS4:LEG,VIDEOS4:VIDNAME,VIDEOS4:DCRNAME,VIDEOS4:COPYRIGHT,"
     "VIDEOS4:PAR,VIDEOS4:SWFSTOP",
     nullptr, 4},
    {"VIDEOS5",
     "VIDEOS5:DOC,VIDEOS5:EXT,VIDEOS5:TITLE,VIDEOS5:LEG,VIDEOS5:VIDNAME,VIDEOS5:DCRNAME,VIDEOS5:COPYRIGHT,"
     "VIDEOS5:PAR,VIDEOS5:SWFSTOP",
     nullptr, 5},
    {"VIDEOS3",
     "VIDEOS3:DOC,VIDEOS3:EXT,VIDEOS3:TITLE,VIDEOS3:LEG,VIDEOS3:VIDNAME,VIDEOS3:DCRNAME,VIDEOS3:COPYRIGHT,"
     "VIDEOS3:PAR,VIDEOS3:SWFSTOP",
     nullptr, 6},
    {nullptr, nullptr, nullptr, 0},
};

const ADataSetEntry* gDataSetTable = kStandardDataSetTable;

int16_t dataSetCount(const ADataSetEntry* table)
{
    int16_t n = 0;
    while (table && table[n].fFields)
        ++n;
    return n;
}

ADataManager::ADataManager(JQDocBase* base) : fBase(base)
{
    fCount = dataSetCount(gDataSetTable);
    fDataSets = checkAlloc(new JQAccessor*[static_cast<size_t>(fCount)](), kUnit, 120);
}

ADataManager::~ADataManager()
{
    for (int16_t n = 0; n < fCount; ++n)
        delete fDataSets[n];
    delete[] fDataSets;
}

JQAccessor* ADataManager::getDataSet(int16_t number)
{
    if (number < 0 || number >= fCount)
        assertFailed(kUnit, 140);
    if (!fDataSets[number] && fBase) {
        const ADataSetEntry& entry = gDataSetTable[number];
        try {
            fDataSets[number] = fBase->makeAccessor(entry.fFields, entry.fFilter);
        } catch (const AError&) {
            // A data set on a disc that is not in a drive cannot be opened now.
            fDataSets[number] = nullptr;
        }
    }
    return fDataSets[number];
}

AString ADataManager::getEntryName(int16_t number)
{
    if (number < 0 || number >= fCount)
        assertFailed(kUnit, 160);
    return AString(gDataSetTable[number].fName);
}
