// A small document base made at test time: two data bases ("TEXT" and "HDG"), each on two
// supports: a fixed one (documents 0 to 99) with its data file and catalogue, and one
// filled online (from 100 on) with a correspondence table, empty at first.
#pragma once

#include "document/description/darora.h"

#include <string>
#include <vector>

namespace vqtest {

// The file layer's spec of a file (a Linux path); the caller frees it.
JQF_FileSpec specFor(const std::string& linuxPath);
// Opens a file (a Linux path) through the file layer; null when it cannot.
JQF_File* openFile(const std::string& linuxPath, const char* mode);
// Writes a catalogue (a Linux path) of documents of the given lengths, each held in up to
// wideBits bits.
void writeCatalogue(const std::string& catalogue, const std::vector<int32_t>& lengths, uint8_t wideBits = 20);

class SmallDocBase
{
public:
    // Writes the files into the folder (a Linux path).
    explicit SmallDocBase(const std::string& folder);
    ~SmallDocBase();
    SmallDocBase(const SmallDocBase&) = delete;
    SmallDocBase& operator=(const SmallDocBase&) = delete;

    // The documents of the fixed support, by data base.
    static const std::vector<std::string>& texts();
    static const std::vector<std::string>& headings();
    // Linux path of a file of the base: "TEXT1.dat", "TEXT1.cor", ...
    std::string file(const std::string& name) const { return fFolder + "/" + name; }
    // The data records, for a test that changes how they read.
    JQ_DataRef* data(int d) { return &fData[d]; }
    // Rewrites the fixed support of "TEXT" compressed by the method, each document coded
    // alone: the catalogue gives the plain lengths (plus the adjust count), the second
    // catalogue the coded ones. Call before the data base is opened.
    void compressTexts(int32_t method, int16_t adjust, const std::vector<std::string>& docs = texts());
    // Makes the online support of data base d hold compressed documents, with the second
    // catalogue of their coded lengths. Call before the data base is opened.
    void compressOnline(int d);
    // Rewrites the fixed support of "TEXT" plain, with these documents.
    void writeTexts(const std::vector<std::string>& docs);

    JQ_CommonRef common{};
    JQ_BaseRef base{};

private:
    std::string fFolder;
    JQ_SupportRef fSupports[2]{};
    JQ_DataRef fData[2]{};
    JQ_DbFile fFiles[2][2]{};
    char* fIds[2]{};
};

} // namespace vqtest
