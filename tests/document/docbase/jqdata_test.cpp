// Open data bases of a small base made by the test: documents located on their support,
// ranges and data read by number, correspondence tables, and online replies stored.
#include "document/docbase/jqdata.h"

#include "base/codecs/codec.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "jqdata_support.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using vqtest::SmallDocBase;

class DataAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fBase = std::make_unique<SmallDocBase>(fHome.dir().path());
        ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "TEXT", &fText), 0);
    }
    void TearDown() override
    {
        JQ_CloseBase(&fText);
        fBase.reset();
    }

    std::string readDoc(int32_t ref, int32_t size = 1000)
    {
        std::string buffer(static_cast<size_t>(size), '\0');
        int32_t offset = 0, length = 0;
        EXPECT_EQ(JQ_GetDocRange(fText, ref, &offset, &length), 0) << ref;
        EXPECT_EQ(JQ_ReadDocData(fText, ref, buffer.data(), size), 0) << ref;
        buffer.resize(static_cast<size_t>(std::min(length, size)));
        return buffer;
    }

    // A reply file of the given bytes, opened for reading.
    JQF_File* reply(const std::string& bytes)
    {
        return vqtest::openFile(fHome.dir().write("reply.txt", bytes), "rb");
    }

    int32_t store(const std::string& bytes, int32_t local)
    {
        JQF_File* f = reply(bytes);
        int32_t rc = JQ_StoreReply(&fBase->base, f, local, 1);
        JQF_ReleaseFile(f);
        return rc;
    }

    vqtest::IsolatedHome fHome;
    std::unique_ptr<SmallDocBase> fBase;
    JQ_OpenDataBase* fText = nullptr;
};

TEST_F(DataAccess, OpenBasesAreSharedByName)
{
    JQ_OpenDataBase* again = nullptr;
    ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "TEXT", &again), 0);
    EXPECT_EQ(again, fText);
    EXPECT_EQ(fText->useCount, 2);
    EXPECT_EQ(JQ_CloseBase(&again), 0);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(fText->useCount, 1);
    JQ_OpenDataBase* none = nullptr;
    EXPECT_EQ(JQ_GetOpenBase(&fBase->base, "NOPE", &none), kJqNoSuchData);
    EXPECT_EQ(JQ_GetOpenBase(nullptr, "TEXT", &none), kJqNoBaseRecord);
    // The online support's files exist now: created by the opening.
    EXPECT_TRUE(std::ifstream(fBase->file("TEXT1.cor")).good());
    EXPECT_TRUE(std::ifstream(fBase->file("TEXT1.cat")).good());
}

TEST_F(DataAccess, NumbersAreLocatedOnTheirSupport)
{
    struct Case
    {
        int32_t ref;
        int32_t code, support, local;
    } cases[] = {
        {0, 0, 0, 0},
        {99, 0, 0, 99},
        {100, 0, 1, 0},
        {150, 0, 1, 50},
        {499999, 0, 1, 499899},
        {600000, 0, 1, 600000},   // beyond every range: the last support
        {(2 << 24) | 7, 0, 1, 7}, // naming its support
        {(1 << 24) | 120, 0, 0, 120},
        {(9 << 24) | 1, kJqSupportIndex, -1, -1}, // a support the base lacks
        {-1, kJqNoSupportForDoc, -1, -1},         // a negative high byte names no support
        {static_cast<int32_t>(0x80000005u), kJqNoSupportForDoc, -1, -1},
    };
    for (const Case& c : cases) {
        int32_t local = -1, support = -1;
        JQ_OpenSupport* record = nullptr;
        EXPECT_EQ(JQ_LocateDoc(fText, c.ref, &local, &record, &support), c.code) << c.ref;
        if (c.code == 0) {
            EXPECT_EQ(support, c.support) << c.ref;
            EXPECT_EQ(local, c.local) << c.ref;
            EXPECT_EQ(record, &fText->supports[c.support]);
        }
    }
    EXPECT_EQ(JQ_LocateDoc(nullptr, 0, nullptr, nullptr, nullptr), kJqNoOpenBase);
}

TEST_F(DataAccess, DocumentsAreReadByNumber)
{
    const auto& texts = SmallDocBase::texts();
    int32_t expectedOffset = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(texts.size()); ++k) {
        int32_t offset = -1, length = -1;
        ASSERT_EQ(JQ_GetDocRange(fText, k, &offset, &length), 0);
        EXPECT_EQ(offset, expectedOffset);
        EXPECT_EQ(length, static_cast<int32_t>(texts[static_cast<size_t>(k)].size()));
        expectedOffset += length;
        EXPECT_EQ(readDoc(k), texts[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(readDoc(1, 8), texts[1].substr(0, 8)) << "a smaller buffer takes what fits";
    // Each read leaves the name of its file for the message of a failure, also when another
    // text came between two reads of the same file.
    const std::string dataPath = fText->supports[0].db->data.fPath.fPath;
    EXPECT_EQ(JQ_LastErrorText, dataPath);
    JQ_SetLastErrorText("other");
    EXPECT_EQ(readDoc(0), texts[0]);
    EXPECT_EQ(JQ_LastErrorText, dataPath);
    int32_t offset = 0, length = 0;
    EXPECT_EQ(JQ_GetDocRange(fText, 4, &offset, &length), 2000) << "past the catalogue";

    int32_t count = -1;
    EXPECT_EQ(JQ_GetDocCount(fText, 0, &count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(JQ_GetDocCount(fText, 2, &count), kJqSupportIndex);
    JQF_File* file = nullptr;
    EXPECT_EQ(JQ_GetDocFile(fText, 1, &file), 0);
    EXPECT_EQ(file, fText->supports[0].data);

    // The data file itself, then a temporary copy of the range.
    JQF_FileSpec spec{};
    int32_t temporary = -1;
    ASSERT_EQ(JQ_GetDataFile(fText, 3, &spec, &offset, &length, &temporary, 0), 0);
    EXPECT_EQ(temporary, 0);
    EXPECT_STREQ(spec.fPath.fPath, fText->supports[0].db->data.fPath.fPath);
    JQF_FreeFileSpec(&spec);
    ASSERT_EQ(JQ_GetDataFile(fText, 3, &spec, &offset, &length, &temporary, 1), 0);
    EXPECT_EQ(temporary, 1);
    EXPECT_EQ(offset, 0);
    JQF_File* copy = JQF_Open(&spec, "rb");
    ASSERT_NE(copy, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    EXPECT_EQ(copy->fOps->read(copy, bytes.data(), length), length);
    EXPECT_EQ(bytes, texts[3]);
    JQF_ReleaseFile(copy);
    JQF_Delete(&spec.fPath);
    JQF_FreeFileSpec(&spec);
}

// A compressed support: the second catalogue gives the coded bytes, the catalogue the
// plain length (less the adjust count); documents decode into a buffer, in pieces, or into
// a temporary file. Every decoder, each document coded alone.
TEST_F(DataAccess, CompressedDocumentsAreReadThroughBothCatalogues)
{
    const auto& texts = SmallDocBase::texts();
    for (int32_t method : {1, 2, 3}) {
        SCOPED_TRACE(method);
        JQ_CloseBase(&fText);
        fBase->compressTexts(method, 2);
        ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "TEXT", &fText), 0) << JQ_LastErrorText;
        int32_t m = 0;
        ASSERT_EQ(JQ_GetCompression(fText, 1, &m), 0);
        EXPECT_EQ(m, method);
        int32_t codedEnd = 0;
        for (int32_t k = 0; k < static_cast<int32_t>(texts.size()); ++k) {
            const std::string& text = texts[static_cast<size_t>(k)];
            int32_t offset = -1, length = -1;
            ASSERT_EQ(GetDataRange(fText, k, nullptr, nullptr, &offset, &length, 1), 0);
            EXPECT_EQ(offset, codedEnd) << "the coded documents follow each other";
            codedEnd = offset + length;
            ASSERT_EQ(JQ_GetDocRange(fText, k, &offset, &length), 0);
            EXPECT_EQ(length, static_cast<int32_t>(text.size()));
            if (!text.empty()) {
                EXPECT_EQ(readDoc(k), text) << k;
            }
        }
        // Pieces: 1153 while output remains, each call going on from the last.
        std::string pieces, piece(8, '\0');
        int32_t rc = 0;
        int calls = 0;
        do {
            rc = JQ_ReadDocData(fText, 1, piece.data(), 8);
            ASSERT_TRUE(rc == 0 || rc == CODEC_MORE) << rc;
            pieces += piece.substr(0, std::min<size_t>(8, texts[1].size() - pieces.size()));
        } while (rc == CODEC_MORE && ++calls < 20);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(pieces, texts[1]);
        EXPECT_EQ(readDoc(3), texts[3]) << "a finished document leaves the decoder idle";

        // Decoded into a temporary file of the plain length.
        JQF_FileSpec spec{};
        int32_t offset = 0, length = 0, temporary = -1;
        ASSERT_EQ(JQ_GetDataFile(fText, 1, &spec, &offset, &length, &temporary, 0), 0);
        EXPECT_EQ(temporary, 1);
        EXPECT_EQ(offset, 0);
        EXPECT_EQ(length, static_cast<int32_t>(texts[1].size()));
        JQF_File* file = JQF_Open(&spec, "rb");
        ASSERT_NE(file, nullptr);
        std::string bytes(static_cast<size_t>(length), '\0');
        EXPECT_EQ(file->fOps->read(file, bytes.data(), length), length);
        EXPECT_EQ(bytes, texts[1]);
        JQF_ReleaseFile(file);
        EXPECT_EQ(JQF_Delete(&spec.fPath), 0);
        JQF_FreeFileSpec(&spec);

        JQF_File* open = reinterpret_cast<JQF_File*>(1);
        EXPECT_EQ(JQ_GetDocFile(fText, 1, &open), kJqEmptyData) << "no plain bytes to hand out";
        EXPECT_EQ(open, nullptr);
    }
    JQ_OpenDataBase* hdg = nullptr;
    ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "HDG", &hdg), 0);
    int32_t offset = 0, length = 0;
    EXPECT_EQ(GetDataRange(hdg, 1, nullptr, nullptr, &offset, &length, 1), kJqNotCompressed);
    JQ_CloseBase(&hdg);
}

// Long compressed documents decoded into a temporary file, on both sides of the lengths where
// the decoding hands its output over in pieces; a document whose stored bytes the data
// file cuts short is refused and leaves the next one readable.
TEST_F(DataAccess, CompressedDocumentsOfAnyLengthDecodeIntoAFile)
{
    const char* const words[] = {"le ", "phare ", "de ",        "la ",          "pointe, ",
                                 "du ", "port ",  "\xe9t\xe9 ", "mar\xe9\x65. "};
    std::vector<std::string> docs;
    uint32_t seed = 7;
    for (size_t size :
         {size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(200001), size_t(5000)}) {
        std::string d;
        while (d.size() < size) {
            seed = seed * 1103515245u + 12345u;
            d += words[(seed >> 16) % 9];
        }
        d.resize(size);
        docs.push_back(d);
    }
    const auto decoded = [this](int32_t ref, int32_t* rc) {
        JQF_FileSpec spec{};
        int32_t offset = -1, length = -1, temporary = -1;
        *rc = JQ_GetDataFile(fText, ref, &spec, &offset, &length, &temporary, 0);
        if (*rc != 0)
            return std::string();
        EXPECT_EQ(temporary, 1);
        EXPECT_EQ(offset, 0);
        std::string bytes(static_cast<size_t>(std::max(length, 0)), '\0');
        JQF_File* file = JQF_Open(&spec, "rb");
        EXPECT_NE(file, nullptr);
        if (file) {
            EXPECT_EQ(file->fOps->read(file, bytes.data(), length), length);
            JQF_ReleaseFile(file);
        }
        JQF_Delete(&spec.fPath);
        JQF_FreeFileSpec(&spec);
        return bytes;
    };
    for (int32_t method : {1, 2, 3}) {
        SCOPED_TRACE(method);
        JQ_CloseBase(&fText);
        fBase->compressTexts(method, 2, docs);
        ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "TEXT", &fText), 0) << JQ_LastErrorText;
        for (int32_t k = 0; k < static_cast<int32_t>(docs.size()); ++k) {
            int32_t rc = -1;
            EXPECT_EQ(decoded(k, &rc), docs[static_cast<size_t>(k)]) << k;
            EXPECT_EQ(rc, 0) << k;
        }
        // The last document's stored bytes cut in half.
        JQ_CloseBase(&fText);
        int32_t offset = 0, length = 0;
        ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "TEXT", &fText), 0);
        ASSERT_EQ(GetDataRange(fText, 5, nullptr, nullptr, &offset, &length, 1), 0);
        JQ_CloseBase(&fText);
        std::filesystem::resize_file(fBase->file("TEXT0.dat"), static_cast<uintmax_t>(offset + length / 2));
        ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "TEXT", &fText), 0);
        int32_t rc = 0;
        EXPECT_EQ(decoded(5, &rc), "");
        EXPECT_NE(rc, 0) << "a cut document is refused";
        EXPECT_EQ(decoded(4, &rc), docs[4]) << "the decoder is left idle";
        EXPECT_EQ(rc, 0);
    }
}

// What an open data base tells of its supports and data record, and a support's files
// opened again after they were closed.
TEST_F(DataAccess, OpenDataBasesAnswerForTheirSupports)
{
    char path[260] = "x";
    ASSERT_EQ(JQ_GetDataFilePath(fText, 0, path), 0);
    EXPECT_EQ(std::string(path), vqtest::windowsPath(fBase->file("TEXT0.dat")));
    struct Case
    {
        JQ_OpenDataBase* base;
        int32_t support, code;
    } cases[] = {{fText, 2, kJqSupportIndex}, {fText, -1, kJqSupportIndex}, {nullptr, 0, kJqNoOpenBase}};
    for (const Case& c : cases) {
        JQF_FileSpec spec{};
        EXPECT_EQ(JQ_GetDataFilePath(c.base, c.support, path), c.code);
        EXPECT_STREQ(path, "");
        EXPECT_EQ(JQ_GetDataFileSpec(c.base, c.support, &spec), c.code);
    }
    fText->supports[0].db->data.fFlags |= JQF_FLAG_SCRAMBLED;
    JQF_FileSpec spec{};
    ASSERT_EQ(JQ_GetDataFileSpec(fText, 0, &spec), 0);
    EXPECT_EQ(spec.fFlags & JQF_FLAG_SCRAMBLED, 0) << "the copy reads as stored";
    EXPECT_NE(fText->supports[0].db->data.fFlags & JQF_FLAG_SCRAMBLED, 0) << "the entry is left alone";
    fText->supports[0].db->data.fFlags &= static_cast<uint16_t>(~JQF_FLAG_SCRAMBLED);
    JQF_FreeFileSpec(&spec);

    static char posit[] = "KEYS";
    fBase->data(0)->live = 1;
    fBase->data(0)->posit = posit;
    int32_t live = 0;
    const char* text = nullptr;
    EXPECT_EQ(JQ_GetLiveFlag(fText, &live), 0);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(JQ_GetPositText(fText, &text), 0);
    EXPECT_STREQ(text, "KEYS");
    EXPECT_EQ(JQ_GetLiveFlag(nullptr, &live), kJqNoOpenBase);
    EXPECT_EQ(JQ_GetPositText(nullptr, &text), kJqNoOpenBase);
    EXPECT_STREQ(JQ_GetSubBaseAbpName(fText), "KEYS");
    EXPECT_EQ(JQ_GetSubBaseCorrespondence(fText), 1);
    EXPECT_EQ(JQ_GetSubBaseAbpName(nullptr), nullptr);
    EXPECT_EQ(JQ_GetSubBaseCorrespondence(nullptr), 0);
    static char noName[] = "";
    fBase->data(0)->posit = noName;
    EXPECT_EQ(JQ_GetSubBaseAbpName(fText), nullptr) << "an empty position text names no keyed base";
    fBase->data(0)->live = 0;
    fBase->data(0)->posit = nullptr;
    int32_t first = -1;
    EXPECT_EQ(JQ_GetFirstOpenSupport(fText, &first), 0);
    EXPECT_EQ(first, 0);

    // Closed, a support has no data file; opened again it reads as before.
    JQ_OpenSupport* s = nullptr;
    ASSERT_EQ(JQ_FindOpenSupport(&fBase->base, "TEXT", 0, &s), 0);
    ASSERT_EQ(JQ_CloseSupportFiles(s, 1), 0);
    EXPECT_EQ(JQ_GetDataFilePath(fText, 0, path), 1);
    ASSERT_EQ(JQ_OpenSupportRecord(s, 0, &fBase->base), 0);
    EXPECT_EQ(readDoc(3), SmallDocBase::texts()[3]);
    EXPECT_EQ(JQ_OpenSupportRecord(nullptr, 0, &fBase->base), kJqNoSupport);

    // A data base not open yet is opened and registered under its name.
    JQ_OpenDataBase* hdg = nullptr;
    ASSERT_EQ(JQ_OpenBaseByName(&fBase->base, "HDG", &hdg, 1, 0), 0);
    JQ_OpenDataBase* found = nullptr;
    EXPECT_EQ(JQ_FindOpenBase(&fBase->base, "HDG", &found), 0);
    EXPECT_EQ(found, hdg);
    EXPECT_EQ(JQ_OpenBaseByName(&fBase->base, "NONE", &found, 1, 0), kJqNoSuchData);
    EXPECT_EQ(JQ_CloseBase(&hdg), 0);
}

TEST_F(DataAccess, OnlineDocumentsAreAbsentUntilStored)
{
    int32_t kind = -1, present = -1;
    EXPECT_EQ(JQ_GetDocAvailability(fText, 2, &kind, &present), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(JQ_GetDocAvailability(fText, 103, &kind, &present), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(present, 0);
    int32_t offset = 0, length = 0;
    EXPECT_EQ(JQ_GetDocRange(fText, 103, &offset, &length), kJqReadFailed);
    EXPECT_STREQ(JQ_LastErrorText, "tabcor");

    // Two parts for two data bases, one with a following line.
    ASSERT_EQ(store("<field>0#12\n<doc>x</doc><field>1#5\nTitle\n", 3), 0);
    EXPECT_EQ(JQ_GetDocAvailability(fText, 103, &kind, &present), 0);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(readDoc(103), "<doc>x</doc>");
    JQ_OpenDataBase* hdg = nullptr;
    ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "HDG", &hdg), 0);
    std::string title(5, '\0');
    EXPECT_EQ(JQ_ReadDocData(hdg, 103, title.data(), 5), 0);
    EXPECT_EQ(title, "Title");
    JQ_CloseBase(&hdg);
    // A second document goes after the first.
    ASSERT_EQ(store("<field>0#7\nsecond!", 40), 0);
    EXPECT_EQ(readDoc(140), "second!");
    EXPECT_EQ(readDoc(103), "<doc>x</doc>");
    EXPECT_EQ(JQ_GetServerMessage(&fBase->base), nullptr);

    ASSERT_EQ(store("<field>-1#0\n  Service closed tonight \n", 41), 0);
    EXPECT_STREQ(JQ_GetServerMessage(&fBase->base), "Service closed tonight");
    EXPECT_EQ(JQ_GetDocAvailability(fText, 141, &kind, &present), 0);
    EXPECT_EQ(present, 0);
}

// A data base whose online support keeps no correspondence table stores nothing of its
// part; the bytes are stepped over and the part after them is stored as usual.
TEST_F(DataAccess, APartForASupportWithoutATableIsSteppedOver)
{
    fBase->data(1)->files[1].tabcor = 0;
    ASSERT_EQ(store("<field>1#5\nTitle<field>0#3\nabc", 3), 0);
    EXPECT_EQ(readDoc(103), "abc");
    JQ_OpenDataBase* hdg = nullptr;
    ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "HDG", &hdg), 0);
    int32_t count = -1;
    EXPECT_EQ(JQ_GetDocCount(hdg, 1, &count), 0);
    EXPECT_EQ(count, 0);
    JQ_CloseBase(&hdg);
    EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")), "");
}

TEST_F(DataAccess, DamagedRepliesStoreNothing)
{
    std::string before = vqtest::TempDir::read(fBase->file("TEXT1.dat"));
    struct Case
    {
        std::string reply;
        int32_t local;
        int32_t code;
    } cases[] = {
        {"<field>7#2\nab", 1, kJqBadNumField},
        {"<field>0#50\nshort", 1, kJqReadFailed},
        {"<field>0#999999999\nshort", 1, kJqReadFailed},
        {"<field>0#99999999999999\nshort", 1, kJqReadFailed},
        {"<field>0#-4\nshort", 1, kJqReadFailed},
        {"<field>x#5\nabcde", 1, kJqReadFailed},
        {"<field>0#2,\nab", 1, kJqReadFailed},
        {"<field>0#3\nabc<field>1#9\nTi", 1, kJqReadFailed}, // the second part is cut
        {"<field>0#3\nabc", kJqMaxCorrespondence, kJqSupportIndex},
        {"<field>0#3\nabc", -2, kJqSupportIndex},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store(c.reply, c.local), c.code) << c.reply;
        EXPECT_EQ(vqtest::TempDir::read(fBase->file("TEXT1.dat")), before) << c.reply;
        int32_t count = -1;
        EXPECT_EQ(JQ_GetDocCount(fText, 1, &count), 0);
        EXPECT_EQ(count, 0) << c.reply;
    }
    EXPECT_STREQ(JQ_LastErrorText, "Reply cut short") << "the last refusal names its cause";
    EXPECT_EQ(vqtest::TempDir::read(fBase->file("TEXT1.cor")), "") << "no entry was written";
}

// Lines that are no header are passed over, so a reply of such lines alone stores nothing
// and is done; an HTML page in its place (a portal's, a server's) is refused, as no reply.
TEST_F(DataAccess, AReplyWithoutAHeaderStoresNothingAndAnHtmlPageIsRefused)
{
    const struct
    {
        const char* reply;
        int32_t code;
    } cases[] = {
        {"\r\n", 0},
        {"rien\nnothing here either\n", 0},
        {"Bonjour <b>x</b>\n", 0},
        {"<!DOCTYPE html>\n<html><body>Erreur</body></html>\n", kJqReadFailed},
        {"\r\n  <HTML><body>Service indisponible</body></HTML>", kJqReadFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(store(c.reply, 3), c.code);
        if (c.code)
            EXPECT_STREQ(JQ_LastErrorText, "Not a document reply");
        int32_t count = -1;
        EXPECT_EQ(JQ_GetDocCount(fText, 1, &count), 0);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(vqtest::TempDir::read(fBase->file("TEXT1.dat")), "");
    }
}

// A compressed online support's index records each part's plain length: a reply whose
// part gives none (nor an earlier header), or one the index cannot hold, stores nothing of
// any part, and the next document fetched is read from its own bytes.
TEST(CompressedFetches, APartTheIndexCannotEnterStoresNothing)
{
    vqtest::IsolatedHome home;
    SmallDocBase small(home.dir().path());
    small.compressOnline(0);
    JQ_OpenDataBase* text = nullptr;
    ASSERT_EQ(JQ_GetOpenBase(&small.base, "TEXT", &text), 0);
    auto store = [&](const std::string& bytes, int32_t local) {
        JQF_File* f = vqtest::openFile(home.dir().write("reply.txt", bytes), "rb");
        const int32_t rc = JQ_StoreReply(&small.base, f, local, 1);
        JQF_ReleaseFile(f);
        return rc;
    };
    const char* refused[] = {
        "<field>0#4\nabcd",
        "<field>1#5\nTitle<field>0#4\nabcd", // the heading is stored on a support of its own
        "<field>0#4,999999999\nabcd",
    };
    for (const char* reply : refused) {
        EXPECT_NE(store(reply, 1), 0) << reply;
        EXPECT_EQ(vqtest::TempDir::read(small.file("TEXT1.dat")), "") << reply;
        EXPECT_EQ(vqtest::TempDir::read(small.file("HDG1.dat")), "") << reply;
        int32_t count = -1;
        EXPECT_EQ(JQ_GetDocCount(text, 1, &count), 0);
        EXPECT_EQ(count, 0) << reply;
    }
    int32_t offset = -1, length = -1;
    EXPECT_NE(JQ_GetDocRange(text, (2 << 24) | 1, &offset, &length), 0) << "the refused number";
    ASSERT_EQ(store("<field>0#4,6\nwxyz", 7), 0);
    EXPECT_EQ(vqtest::TempDir::read(small.file("TEXT1.dat")), "wxyz");
    // The next part's bytes follow the stored ones, not the plain length.
    ASSERT_EQ(store("<field>0#3,5\nabc", 8), 0);
    EXPECT_EQ(vqtest::TempDir::read(small.file("TEXT1.dat")), "wxyzabc");
    JQ_CloseBase(&text);
}

TEST_F(DataAccess, CorrespondenceTablesGrowByBlocksWithinTheirBound)
{
    JQF_File* table = fText->supports[1].tabcor;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(JQ_SetCorrespondence(table, 5000, 42), 0);
    EXPECT_EQ(vqtest::TempDir::read(fBase->file("TEXT1.cor")).size(), 3u * kJqTabcorBlock);
    struct Case
    {
        int32_t n, entry;
    } cases[] = {{5000, 42}, {0, -1}, {4999, -1}, {6143, -1}, {6144, -1}, {-3, -1}};
    for (const Case& c : cases) {
        int32_t entry = 0;
        EXPECT_EQ(JQ_GetCorrespondence(table, c.n, &entry), 0);
        EXPECT_EQ(entry, c.entry) << c.n;
    }
    EXPECT_EQ(JQ_SetCorrespondence(table, kJqMaxCorrespondence, 1), kJqReadFailed);
    EXPECT_EQ(JQ_SetCorrespondence(table, -1, 1), kJqReadFailed);
    EXPECT_EQ(JQ_SetCorrespondence(nullptr, 1, 1), kJqNoTabcorFile);
    EXPECT_EQ(vqtest::TempDir::read(fBase->file("TEXT1.cor")).size(), 3u * kJqTabcorBlock);
}

// Opening a base completes the open range of its fixed support; only a base in inverse
// order records its highest fixed document, which its queries number the supports from.
// Support files by access kind: kind 14 makes a missing file and keeps an existing one; an
// extension names a sibling file and leaves the entry as it was.
TEST_F(DataAccess, PathFilesOpenByTheirAccessKind)
{
    const std::string made = fHome.dir().file("made.cor");
    JQF_FileSpec entry = vqtest::specFor(made);
    JQF_File* f = nullptr;
    ASSERT_EQ(JQ_OpenPathFile(&entry, &f, 14, nullptr), 0);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(std::filesystem::exists(made));
    EXPECT_EQ(JQF_GetSize(f), 0);
    EXPECT_EQ(JQF_Write(f, "abc", 3), 3);
    JQF_ReleaseFile(f);
    ASSERT_EQ(JQ_OpenPathFile(&entry, &f, 14, nullptr), 0);
    char got[4] = {};
    EXPECT_EQ(f->fOps->read(f, got, 3), 3);
    EXPECT_STREQ(got, "abc");
    JQF_ReleaseFile(f);
    JQF_FreeFileSpec(&entry);

    fHome.dir().write("other.idx", "zz");
    entry = vqtest::specFor(fHome.dir().file("other.dat"));
    const std::string before = entry.fPath.fPath;
    ASSERT_EQ(JQ_OpenPathFile(&entry, &f, 0, "idx"), 0);
    char two[3] = {};
    EXPECT_EQ(f->fOps->read(f, two, 2), 2);
    EXPECT_STREQ(two, "zz");
    EXPECT_EQ(std::string(entry.fPath.fPath), before);
    JQF_ReleaseFile(f);
    EXPECT_FALSE(std::filesystem::exists(fHome.dir().file("other.dat")));
    JQF_FreeFileSpec(&entry);
}

TEST(BaseOpening, OnlyAnInverseBaseRecordsItsHighestDocument)
{
    JQ_InstallDataAccess();
    struct Case
    {
        int16_t order;
        int32_t highest;
    } cases[] = {{1, -1}, {2, -1}, {0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        vqtest::IsolatedHome home;
        SmallDocBase small(home.dir().path());
        small.base.order = c.order;
        small.base.docCount = -1;
        small.base.hdgDb = const_cast<char*>("HDG");
        small.base.supports[0].firstdoc = -1;
        small.base.supports[0].end = -1;
        JQ_BaseRef* opened = nullptr;
        ASSERT_EQ(JQ_OpenBase(&small.common, "SMALL", &opened), 0) << JQ_LastErrorText;
        EXPECT_EQ(opened, &small.base);
        EXPECT_EQ(small.base.supports[0].firstdoc, 0);
        EXPECT_EQ(small.base.supports[0].end, int32_t(SmallDocBase::headings().size()));
        EXPECT_EQ(small.base.docCount, c.highest);
        EXPECT_EQ(JQ_CloseBase(opened), 0);
    }
}

// Fixed supports with open ranges take them from their catalogues, each starting where the
// one before it ends; the highest fixed document follows the last of them.
TEST(BaseOpening, OpenRangesFollowOneAnotherByTheirCatalogues)
{
    vqtest::IsolatedHome home;
    const int32_t counts[3] = {100, 50, 20};
    JQ_SupportRef supports[3] = {};
    JQ_DbFile files[3] = {};
    for (int s = 0; s < 3; ++s) {
        supports[s].firstdoc = -1;
        supports[s].end = -1;
        const std::string stem = home.dir().path() + "/PART" + std::to_string(s);
        home.dir().write("PART" + std::to_string(s) + ".dat",
                         std::string(static_cast<size_t>(counts[s]), 'x'));
        vqtest::writeCatalogue(stem + ".cat", std::vector<int32_t>(static_cast<size_t>(counts[s]), 1));
        files[s].data = vqtest::specFor(stem + ".dat");
        files[s].catalog = vqtest::specFor(stem + ".cat");
        files[s].exist = 1;
    }
    JQ_BaseRef base{};
    std::strcpy(base.name, "PARTS");
    base.nbSupports = 3;
    base.nbSuppRech = 3;
    base.docCount = -1;
    base.supports = supports;
    JQ_DataRef data{&base, files, 0, nullptr};
    base.dataBases = NewAssoc(nullptr, 0);
    AddAssoc(base.dataBases, "TEXT", &data);

    JQ_OpenDataBase* open = nullptr;
    ASSERT_EQ(JQ_GetOpenBaseEx(&base, "TEXT", &open, 0, 1), 0) << JQ_LastErrorText;
    const int32_t ranges[3][2] = {{0, 100}, {100, 150}, {150, 170}};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(supports[s].firstdoc, ranges[s][0]) << s;
        EXPECT_EQ(supports[s].end, ranges[s][1]) << s;
    }
    EXPECT_EQ(base.docCount, 169);
    int32_t local = -1, support = -1;
    ASSERT_EQ(JQ_LocateDoc(open, 160, &local, nullptr, &support), 0);
    EXPECT_EQ(support, 2);
    EXPECT_EQ(local, 10);

    JQ_CloseAllBases(&base);
    FreeAssoc(base.dataBases);
    for (JQ_DbFile& f : files) {
        JQF_FreeFileSpec(&f.data);
        JQF_FreeFileSpec(&f.catalog);
    }
}

} // namespace

namespace {

// A run of documents gives the ranges each gives alone, as long as each lies on a support
// read here without a correspondence table; it stops at the first that does not (an online
// document, one past the catalogue, a support the base lacks), which the caller reads alone.
TEST_F(DataAccess, ARunOfLocalDocumentsGivesTheRangesEachGivesAlone)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> refs;
        int32_t given;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"in order", {0, 1, 2, 3}, 4},
        {"out of order, repeated, by support", {3, 0, (1 << 24) | 2, 1, 3}, 5},
        {"an online document", {0, 1, 103, 2}, 2},
        {"past the catalogue", {0, 4, 1}, 1},
        {"a run past the catalogue", {1, 2, 3, 4, 5}, 3},
        {"a support the base lacks", {2, (9 << 24) | 1}, 1},
        {"a few apart, in order", {0, 2, 3}, 3},
        {"a few apart, then back", {1, 3, 0, 2}, 4},
        {"a few apart, then past the catalogue", {0, 2, 5, 1}, 2},
        {"a few apart, then an online document", {1, 3, 103}, 2},
        {"a few apart, then by support", {0, 2, (1 << 24) | 3, 1}, 4},
    };
    for (int16_t adjust : {int16_t{-1}, int16_t{2}}) {
        if (adjust >= 0) {
            JQ_CloseBase(&fText);
            fBase->compressTexts(1, adjust);
            ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "TEXT", &fText), 0) << JQ_LastErrorText;
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (adjust >= 0 ? ", compressed" : ""));
            const int32_t n = static_cast<int32_t>(c.refs.size());
            std::vector<int32_t> offsets(c.refs.size(), -1), lengths(c.refs.size(), -1);
            ASSERT_EQ(JQ_GetLocalDocRanges(fText, c.refs.data(), n, offsets.data(), lengths.data()), c.given);
            for (int32_t i = 0; i < c.given; ++i) {
                int32_t offset = -1, length = -1;
                ASSERT_EQ(JQ_GetDocRange(fText, c.refs[static_cast<size_t>(i)], &offset, &length), 0);
                EXPECT_EQ(offsets[static_cast<size_t>(i)], offset) << i;
                EXPECT_EQ(lengths[static_cast<size_t>(i)], length) << i;
            }
            if (c.given < n) {
                int32_t offset = 0, length = 0;
                EXPECT_NE(JQ_GetDocRange(fText, c.refs[static_cast<size_t>(c.given)], &offset, &length), 0)
                    << "the document it stopped at does not read alone either";
            }
            // The lengths alone, twice: from the catalogue, then as it keeps them.
            for (int pass = 0; pass < 2; ++pass) {
                std::vector<int32_t> alone(c.refs.size(), -1);
                ASSERT_EQ(JQ_GetLocalDocRanges(fText, c.refs.data(), n, nullptr, alone.data()), c.given)
                    << pass;
                for (int32_t i = 0; i < c.given; ++i)
                    EXPECT_EQ(alone[static_cast<size_t>(i)], lengths[static_cast<size_t>(i)])
                        << pass << " " << i;
            }
        }
    }
    int32_t offset = 0, length = 0;
    const int32_t ref = 0;
    EXPECT_EQ(JQ_GetLocalDocRanges(nullptr, &ref, 1, &offset, &length), 0);
}

} // namespace
