// The document table's records as the data manager reads them for every screen that shows
// a document: the file of the records' lines and its catalogue as the encyclopedia gives
// them, plain, compressed or missing, and the documents asked for. Whatever the files hold,
// a document has its record or none (told), a record is the document's own, and reading it
// again gives it again.
//
// Input: a byte (its two low bits: the records stored plain, as text, as sound, or their
// file missing; the next bit: installed from the disc), a byte of how many documents are
// asked (up to 32), their numbers (two bytes each, signed), the catalogue's size (two
// bytes) and the catalogue, for compressed records the stored sizes' catalogue likewise,
// then the data file.
#include "docbase_common.h"
#include "fuzz_support.h"
#include "records_common.h"

#include "app/data/records/appdataVQ.h"
#include "jqdata_support.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The document table's entries as the encyclopedia names them: the records are the second.
std::string descriptionText(const char* compression)
{
    return std::string("<!-- TESSARUNE -->\n"
                       "<JQDesc name=\"m\">\n"
                       "<pathinfo><path id=\"D\" type=\"rel\" root=\"_APPLIPATH_\">:</path></pathinfo>\n"
                       "<extinfo></extinfo>\n"
                       "<common>\n"
                       "<base id=\"HDFILES\">\n"
                       "<data path=\"D\"><db id=\"HDGLIB\">mgr_hdglib</db><db id=\"HDGINFO\"") +
           compression +
           ">mgr_hdginfo</db></data>\n"
           "<support num=\"0\" firstdoc=\"0\" nbdoc=\"100000\"></support>\n"
           "</base>\n"
           "</common>\n"
           "</JQDesc>\n";
}

JQ_CommonRef* description(unsigned storage)
{
    static JQ_CommonRef* records[3] = {};
    static bool opened[3] = {};
    static const char* const kCompression[3] = {"", " compression=\"TEXT\"", " compression=\"SON\""};
    if (!opened[storage]) {
        opened[storage] = true;
        const std::string text = descriptionText(kCompression[storage]);
        char name[32];
        std::snprintf(name, sizeof name, "mgr%u.sgm", storage);
        records[storage] = vqfuzz::openScratchDescription(name, text.data(), text.size());
    }
    return records[storage];
}

} // namespace

VQ_FUZZ_HARNESS(datamanager)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 65536)
        return 0;
    vqfuzz::Bytes in(data, size);
    const uint8_t flags = in.u8();
    const unsigned storage = flags & 3;
    JQ_CommonRef* record = description(storage == 3 ? 0 : storage);
    if (!record)
        return 0;
    static vqfuzz::LetterBases app;
    app.fromDisc = (flags >> 2) & 1;
    const size_t count = in.u8() % 33;
    std::vector<int32_t> documents;
    for (size_t i = 0; i < count; ++i)
        documents.push_back(static_cast<int16_t>(in.u16()));
    // The headings' entry is sound: the records' file alone is what the input damages.
    static const bool headings = [] {
        const char kHeading[] = "Titre";
        vqfuzz::writeScratchFile("mgr_hdglib.fmt", reinterpret_cast<const uint8_t*>(kHeading),
                                 sizeof kHeading - 1);
        vqtest::writeCatalogue(vqfuzz::scratchFolder() + "/mgr_hdglib.of7", {sizeof kHeading - 1});
        return true;
    }();
    vqfuzz::gSink += headings;
    const std::string records = vqfuzz::scratchFolder() + "/mgr_hdginfo.";
    for (const char* extension : {"of7", "uf7", "fmt"})
        std::remove((records + extension).c_str());
    if (storage != 3) {
        // A compressed file's second catalogue holds the sizes its documents are stored at.
        for (int i = 0; i < (storage ? 2 : 1); ++i) {
            const char* catalogue = i ? "mgr_hdginfo.uf7" : "mgr_hdginfo.of7";
            const size_t catalogueSize = std::min<size_t>(in.u16(), in.restSize());
            vqfuzz::writeScratchFile(catalogue, in.rest(), catalogueSize);
            in.skip(catalogueSize);
        }
        vqfuzz::writeScratchFile("mgr_hdginfo.fmt", in.rest(), in.restSize());
    }

    setAppServices(&app);
    JQDocBase docBase;
    docBase.attach(record);
    vqfuzz::guarded([&] {
        // The indexes of reference numbers are missing: told, and the records read on.
        AVQDataManager manager(&docBase);
        std::vector<ADocRecord> first;
        for (int32_t n : documents) {
            ADocRecord got;
            vqfuzz::guarded([&] { got = manager.getDocRecord(n); });
            // A record is the document's own, and only a document has one.
            if (got.fLine != -1 && (n < 0 || got.fLine != n || got.fDataSet != 13))
                __builtin_trap();
            if (got.fLine != -1)
                vqfuzz::gSink += got.displayKind() + got.fRoomFlags.firstRoom();
            first.push_back(got);
        }
        vqfuzz::guarded([&] { vqfuzz::gSink += manager.recordsAvailableOrTold("Les documents"); });
        // Nothing is cached: a second read finds the same record, or none once the file
        // was told damaged.
        for (size_t i = 0; i < documents.size(); ++i) {
            ADocRecord again;
            vqfuzz::guarded([&] { again = manager.getDocRecord(documents[i]); });
            if (again.fLine != -1 && !vqfuzz::sameFields(again, first[i]))
                __builtin_trap();
        }
    });
    setAppServices(nullptr);
    return 0;
}
