/*
 * Builds the files and the linked records that let document base code run on two tiny data bases.
 * The constructor writes plain data files and catalogues for support 0, then joins the owner,
 * base, support and file records by pointer; most of those pointers lead into the object itself,
 * so it must outlive whatever uses them. The compress methods and writeTexts later rewrite files
 * or file records in place. The destructor closes the base before it frees specs and tables.
 */
#include "jqdata_support.h"

#include "base/containers/assoc.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "document/docbase/jqdata.h"
#include "search/engine/cat.h"
#include "support/isolated_home.h"
#include "tools/encoders/encoders.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vqtest {

JQF_FileSpec specFor(const std::string& linuxPath)
{
    JQF_PathSpec path{nullptr, 0};
    JQF_FileSpec spec{};
    if (JQF_MakePathSpec(windowsPath(linuxPath).c_str(), &path) != 0 ||
        JQF_FileSpecFromPath(GetJQFileManager(), &path, 0, false, 0, 0, &spec) != 0)
        throw std::runtime_error("no file spec for " + linuxPath);
    JQF_FreePathSpec(&path);
    return spec;
}

namespace {

// The data file and its catalogue, written with the catalogue writer.
void writeDocuments(const std::string& data, const std::string& catalogue,
                    const std::vector<std::string>& docs)
{
    std::ofstream out(data, std::ios::binary);
    std::vector<int32_t> lengths;
    for (const std::string& d : docs) {
        // Documents lie back to back with no separator, so just the lengths tell them apart. The
        // default texts give 16, 38, 0 and 17: the empty third one and the fourth both start at
        // byte 54.
        out << d;
        lengths.push_back(static_cast<int32_t>(d.size()));
    }
    out.close();
    writeCatalogue(catalogue, lengths);
}

} // namespace

void writeCatalogue(const std::string& catalogue, const std::vector<int32_t>& lengths, uint8_t wideBits)
{
    JQF_FileSpec spec = specFor(catalogue);
    Catalogue cat{};
    if (catCreate(&cat, &spec, wideBits, 20, 30, 0) != 0)
        throw std::runtime_error("cannot create " + catalogue);
    // Entries carry no number of their own; the order of appending makes the n-th length that of
    // document n.
    for (int32_t n : lengths)
        if (catAppend(&cat, n) != 0)
            throw std::runtime_error("cannot append to " + catalogue);
    catClose(&cat);
    JQF_FreeFileSpec(&spec);
}

JQF_File* openFile(const std::string& linuxPath, const char* mode)
{
    // A path that cannot become a spec throws here; a null result comes only from the opening
    // itself.
    JQF_FileSpec spec = specFor(linuxPath);
    JQF_File* f = JQF_Open(&spec, mode);
    JQF_FreeFileSpec(&spec);
    return f;
}

const std::vector<std::string>& SmallDocBase::texts()
{
    static const std::vector<std::string> t = {"<doc>first</doc>", "<doc>the second, longer document</doc>",
                                               "", "<doc>fourth</doc>"};
    return t;
}

const std::vector<std::string>& SmallDocBase::headings()
{
    static const std::vector<std::string> h = {"First", "Second", "Third", "Fourth"};
    return h;
}

SmallDocBase::SmallDocBase(const std::string& folder) : fFolder(folder)
{
    const char* names[2] = {"TEXT", "HDG"};
    const std::vector<std::string>* docs[2] = {&texts(), &headings()};
    common.extTable = static_cast<char(*)[4]>(std::calloc(16, 4));
    // The three letters and their terminator fill the four bytes of an entry exactly, so a longer
    // extension would run into entry 14.
    std::strcpy(common.extTable[13], "cor");
    base.owner = &common;
    std::strcpy(base.name, "SMALL");
    base.nbSupports = 2;
    base.nbSuppRech = 2;
    base.supports = fSupports;
    fSupports[0] = JQ_SupportRef{0, 0, 0, 100, 0, nullptr, nullptr, 0};
    fSupports[1] = JQ_SupportRef{0, 0, 100, -1, 1, nullptr, nullptr, 1};
    base.dataBases = NewAssoc(nullptr, 0);
    common.bases = NewAssoc(nullptr, 0);
    AddAssoc(common.bases, base.name, &base);
    base.dbIds = fIds;
    base.dbIdCount = 2;
    for (int d = 0; d < 2; ++d) {
        // The pointers lead to string literals, which outlive the local array, and must not be
        // written through.
        fIds[d] = const_cast<char*>(names[d]);
        fData[d].base = &base;
        fData[d].files = fFiles[d];
        for (int s = 0; s < 2; ++s) {
            std::string stem = folder + "/" + names[d] + std::to_string(s);
            // Support 1 gets specs that name its files, but nothing is written for it here.
            if (s == 0)
                writeDocuments(stem + ".dat", stem + ".cat", *docs[d]);
            JQ_DbFile& f = fFiles[d][s];
            f.data = specFor(stem + ".dat");
            f.catalog = specFor(stem + ".cat");
            f.exist = 1;
            f.tabcor = s == 1;
        }
        AddAssoc(base.dataBases, names[d], &fData[d]);
    }
}

void SmallDocBase::writeTexts(const std::vector<std::string>& docs)
{
    const std::string stem = fFolder + "/TEXT0";
    writeDocuments(stem + ".dat", stem + ".cat", docs);
}

void SmallDocBase::compressTexts(int32_t method, int16_t adjust, const std::vector<std::string>& docs)
{
    std::string stem = fFolder + "/TEXT0";
    std::ofstream out(stem + ".dat", std::ios::binary | std::ios::trunc);
    std::vector<int32_t> plain, coded;
    for (const std::string& d : docs) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(d.data());
        // A method other than 1 or 3 is coded arithmetically, yet recorded below under the number
        // given.
        std::vector<uint8_t> c = method == 1   ? vqenc::encodeLzw(bytes, d.size())
                                 : method == 3 ? vqenc::encodeLzss(bytes, d.size())
                                               : vqenc::encodeArith(bytes, d.size());
        out.write(reinterpret_cast<const char*>(c.data()), static_cast<std::streamsize>(c.size()));
        // With an adjust of 2, a 16-byte document is entered as 18, while its coded form still
        // holds 16 plain bytes.
        plain.push_back(static_cast<int32_t>(d.size()) + adjust);
        coded.push_back(static_cast<int32_t>(c.size()));
    }
    out.close();
    writeCatalogue(stem + ".cat", plain);
    writeCatalogue(stem + ".ca2", coded);
    JQ_DbFile& f = fFiles[0][0];
    // Frees the spec of an earlier call before it is overwritten; on the first call the record is
    // still zeroed.
    JQF_FreeFileSpec(&f.catalog2);
    f.catalog2 = specFor(stem + ".ca2");
    f.compression = method;
    f.adjust = adjust;
}

void SmallDocBase::compressOnline(int d)
{
    const char* names[2] = {"TEXT", "HDG"};
    JQ_DbFile& f = fFiles[d][1];
    JQF_FreeFileSpec(&f.catalog2);
    f.catalog2 = specFor(fFolder + "/" + names[d] + "1.ca2");
    f.compression = 1;
}

SmallDocBase::~SmallDocBase()
{
    JQ_CloseAllBases(&base);
    for (auto& data : fFiles)
        for (JQ_DbFile& f : data) {
            JQF_FreeFileSpec(&f.data);
            JQF_FreeFileSpec(&f.catalog);
            JQF_FreeFileSpec(&f.catalog2);
        }
    FreeAssoc(base.dataBases);
    FreeAssoc(common.bases);
    // Nothing in this class sets the message, so whoever does must allocate it with malloc.
    std::free(base.serverMessage);
    std::free(common.extTable);
}

} // namespace vqtest
