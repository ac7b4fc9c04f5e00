// The document base object over a small base made by the test: accessors of its data
// bases, documents read by entry and number, references, kinds and counts, and a data
// base read through its correspondence files.
#include "document/docbase/jqdocbase.h"

#include "base/containers/assoc.h"
#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "desc_support.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "fw_support.h"
#include "jqdata_support.h"
#include "platform/kernel/paths.h"
#include "support/capture.h"
#include "support/isolated_home.h"
#include "support/largest_block.h"
#include "tools/vqindex/filterwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using vqtest::SmallDocBase;

// The class of the error that the call raises; "(none)" when it raises nothing.
template <class F> std::string raisedClass(F&& call)
{
    try {
        call();
    } catch (const AAssertError&) {
        return "AAssertError";
    } catch (const AError&) {
        return gCurrentError ? gCurrentError->className() : "AError";
    }
    return "(none)";
}

std::string records(std::initializer_list<uint32_t> values)
{
    return vqindex::recordFileBytes(std::vector<uint32_t>(values));
}

class DocBaseObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JQ_InstallDataAccess();
        fBase = std::make_unique<SmallDocBase>(fHome.dir().path());
        fDocBase.attach(&fBase->common);
    }
    void TearDown() override
    {
        fBase.reset();
        JQ_SetBaseDbCalls(nullptr);
    }
    std::string field(JQAccessor* a, int16_t entry, int32_t n, int16_t mode = 0)
    {
        AString out;
        a->getDocField(out, entry, n, mode);
        return out.text();
    }

    vqtest::IsolatedHome fHome;
    fwtest::TestApp fApp;
    basetest::ErrorStreamCapture fErrors;
    std::unique_ptr<SmallDocBase> fBase;
    JQDocBase fDocBase;
};

TEST_F(DocBaseObjects, AccessorsReadTheirEntries)
{
    std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT,SMALL:HDG", nullptr));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->entryCount(), 2);
    JQBaseHandle* handle = fDocBase.findBase("SMALL");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->fUseCount, 2);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(field(a.get(), 0, k), SmallDocBase::texts()[static_cast<size_t>(k)]);
        EXPECT_EQ(field(a.get(), 1, k), SmallDocBase::headings()[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(a->getDocCount(0), 4);
    EXPECT_EQ(a->getDocKind(0, 2), 0);
    EXPECT_EQ(a->getDocKind(0, 105), 1) << "online and not yet stored";

    struct RefCase
    {
        int32_t n;
        uint32_t ref;
    } refs[] = {
        {5, (1u << 24) | 5}, {105, (2u << 24) | 5}, {99, (1u << 24) | 99}, {(2 << 24) | 9, (2u << 24) | 9}};
    for (const RefCase& c : refs)
        EXPECT_EQ(a->toDocRef(0, c.n), c.ref) << c.n;

    ADataFileSpec spec;
    a->getDocFile(spec, 0, 1, 0);
    EXPECT_EQ(spec.fTemporary, 0);
    EXPECT_EQ(spec.fEnd - spec.fBegin, static_cast<int32_t>(SmallDocBase::texts()[1].size()));
    EXPECT_EQ(spec.fBegin, static_cast<int32_t>(SmallDocBase::texts()[0].size()));
    ASSERT_NE(spec.fOpenFile, nullptr);

    EXPECT_EQ(a->hasMountableBase(), 0);
    fBase->base.mountableData = 1;
    EXPECT_EQ(a->hasMountableBase(), 1) << "a base with data on a mountable path";
    fBase->base.mountableData = 0;

    // An index past the entries is an assertion, not a read.
    EXPECT_THROW(a->getDocCount(2), AAssertError);
    EXPECT_EQ(raisedClass([&] { field(a.get(), 0, 50); }), "AJQError")
        << "a fixed support without the document";
    a.reset();
    EXPECT_EQ(fDocBase.findBase("SMALL"), nullptr) << "the last entry closed the base";
    EXPECT_EQ(fBase->base.openCount, 0);
}

// A field is read whole at every length around the room that short fields are read into,
// and around what many documents' fields are read in at once, stored plain and compressed,
// alone and together.
TEST_F(DocBaseObjects, FieldsOfEveryLengthReadWhole)
{
    std::vector<std::string> docs;
    for (const size_t length : {0, 1, 1022, 1023, 1024, 1025, 5000, 16383, 16385}) {
        std::string d;
        for (size_t i = 0; i < length; ++i)
            d += static_cast<char>('a' + (i * 7 + length) % 26);
        docs.push_back(d);
    }
    for (const int32_t method : {0, 3}) {
        SCOPED_TRACE(method);
        if (method)
            fBase->compressTexts(method, 0, docs);
        else
            fBase->writeTexts(docs);
        std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT", nullptr));
        ASSERT_NE(a, nullptr);
        for (size_t k = 0; k < docs.size(); ++k)
            EXPECT_EQ(field(a.get(), 0, static_cast<int32_t>(k)), docs[k]) << docs[k].size();
        // Read again after the long ones: nothing of a longer field is left behind.
        EXPECT_EQ(field(a.get(), 0, 1), docs[1]);
        for (const std::vector<int32_t>& documents :
             {std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}, {8, 6, 1, 7, 7, 2}, {1, 5, 6, 8}}) {
            std::string texts, want;
            std::vector<int32_t> ends(documents.size());
            a->getDocFieldsOf(0, documents.data(), static_cast<int32_t>(documents.size()), texts,
                              ends.data());
            for (size_t i = 0; i < documents.size(); ++i) {
                want += docs[static_cast<size_t>(documents[i])];
                EXPECT_EQ(ends[i], static_cast<int32_t>(want.size())) << i;
            }
            EXPECT_EQ(texts, want);
        }
    }
}

// An entry whose catalogue is damaged leaves the accessor with the others readable: the
// entry names its file, and a read of it is the data error that names the file for the
// person, not the accessor's loss.
TEST_F(DocBaseObjects, AnEntryWithADamagedFileLeavesTheOthersReadable)
{
    std::ofstream(fBase->file("HDG0.cat"), std::ios::binary | std::ios::trunc);
    std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT,SMALL:HDG", nullptr));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->entryCount(), 2);
    EXPECT_EQ(a->brokenFile(0), nullptr);
    ASSERT_NE(a->brokenFile(1), nullptr);
    EXPECT_NE(std::string(a->brokenFile(1)).find("HDG0.cat"), std::string::npos) << a->brokenFile(1);
    EXPECT_STREQ(a->firstBrokenFile(), a->brokenFile(1));
    EXPECT_EQ(field(a.get(), 0, 2), SmallDocBase::texts()[2]);
    EXPECT_EQ(raisedClass([&] { field(a.get(), 1, 2); }), "AAssertError");
    EXPECT_EQ(gErrorMessageForPerson, 1);
    EXPECT_NE(std::string(errorMessage).find("HDG0.cat"), std::string::npos) << errorMessage;
    EXPECT_EQ(a->hasMountableBase(), 0);
}

// The files the reader's hook for damaged data was told of, in order.
std::vector<std::string> gToldFiles;
void recordTold(const char* file)
{
    gToldFiles.push_back(file);
}

// A data file that does not give what its intact catalogue promises (cut short, emptied, or
// on a compressed support overwritten so that its bytes do not decode): with the reader's
// hook, each read of a document it no longer holds tells the file and answers an empty
// text, read alone or with others; what it still holds reads whole, and the other entry is
// untouched. Without the hook the read is the data error that names the file. A number the
// code gets wrong is not the file's damage.
TEST_F(DocBaseObjects, ADamagedDataFileIsToldAndItsLostDocumentsReadEmpty)
{
    enum class Damage { kCutAfterTheFirst, kEmptied, kOverwritten };
    const struct
    {
        int32_t method; // 0: plain
        Damage how;
        bool firstKept;
    } cases[] = {
        {0, Damage::kCutAfterTheFirst, true}, {0, Damage::kEmptied, false},
        {3, Damage::kCutAfterTheFirst, true}, {3, Damage::kEmptied, false},
        {2, Damage::kOverwritten, false},
    };
    const std::vector<std::string>& texts = SmallDocBase::texts();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.method) + " " + std::to_string(static_cast<int>(c.how)));
        const std::string data = fBase->file("TEXT0.dat");
        // The first document's stored bytes are the file's first: its size written alone.
        if (c.method)
            fBase->compressTexts(c.method, 0, {texts[0]});
        else
            fBase->writeTexts({texts[0]});
        const auto firstSize = static_cast<size_t>(std::filesystem::file_size(data));
        if (c.method)
            fBase->compressTexts(c.method, 0);
        else
            fBase->writeTexts(texts);
        std::string bytes;
        {
            std::ifstream in(data, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        if (c.how == Damage::kCutAfterTheFirst)
            bytes.resize(firstSize);
        if (c.how == Damage::kEmptied)
            bytes.clear();
        for (size_t i = 0, x = 7; c.how == Damage::kOverwritten && i < bytes.size();
             ++i, x = x * 1103515245u + 12345u)
            bytes[i] = static_cast<char>(x >> 16);
        std::ofstream(data, std::ios::binary | std::ios::trunc) << bytes;

        std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT,SMALL:HDG", nullptr));
        ASSERT_NE(a, nullptr);
        // Without the hook: the data error, naming the file the person can replace.
        EXPECT_EQ(raisedClass([&] { field(a.get(), 0, 1); }), "AJQError");
        EXPECT_NE(std::string(errorMessage).find("TEXT0.dat"), std::string::npos) << errorMessage;
        EXPECT_EQ(a->damagedFile(0), nullptr);

        gToldFiles.clear();
        setBrokenEntryHook(&recordTold);
        if (c.firstKept)
            EXPECT_EQ(field(a.get(), 0, 0), texts[0]);
        for (int32_t n : {1, 3})
            EXPECT_EQ(field(a.get(), 0, n), "") << n;
        std::string together;
        std::vector<int32_t> ends(4);
        const int32_t documents[] = {0, 1, 2, 3};
        a->getDocFieldsOf(0, documents, 4, together, ends.data());
        EXPECT_EQ(together, c.firstKept ? texts[0] : "");
        EXPECT_EQ(ends[3], static_cast<int32_t>(together.size()));
        ASSERT_FALSE(gToldFiles.empty());
        for (const std::string& file : gToldFiles)
            EXPECT_NE(file.find("TEXT0.dat"), std::string::npos) << file;
        ASSERT_NE(a->damagedFile(0), nullptr);
        EXPECT_NE(std::string(a->damagedFile(0)).find("TEXT0.dat"), std::string::npos);
        EXPECT_EQ(field(a.get(), 1, 3), SmallDocBase::headings()[3]) << "the other entry reads";
        EXPECT_EQ(a->damagedFile(1), nullptr);
        // Wrong numbers from the code still raise, and tell no damage.
        const size_t toldBefore = gToldFiles.size();
        EXPECT_EQ(raisedClass([&] { field(a.get(), 0, 50); }), "AJQError");
        EXPECT_EQ(raisedClass([&] { field(a.get(), 2, 0); }), "AAssertError");
        EXPECT_EQ(gToldFiles.size(), toldBefore);
        setBrokenEntryHook(nullptr);
    }
}

// A document whose bytes its data file does not hold whole (the file cut short after the
// first, a range that points past the end or is turned round) is not readable: told once
// through the hook, and without it the data error naming the file; a copy of it would fail
// past the file's end. The first document, which the cut file still holds, reads.
TEST_F(DocBaseObjects, ADataFileCutShortIsNotReadableForTheDocumentsItLost)
{
    const std::string data = fBase->file("TEXT0.dat");
    fBase->writeTexts({SmallDocBase::texts()[0]});
    const auto firstSize = static_cast<int32_t>(std::filesystem::file_size(data));
    fBase->writeTexts(SmallDocBase::texts());
    std::filesystem::resize_file(data, static_cast<uintmax_t>(firstSize));

    std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT,SMALL:HDG", nullptr));
    ASSERT_NE(a, nullptr);
    ADataFileSpec first;
    a->getDocFile(first, 0, 0, 0);
    ASSERT_LE(first.fEnd, firstSize);
    const struct
    {
        const char* name;
        int32_t doc;
        int32_t begin; // -2: the document's own range
        int32_t end;
        bool readable;
    } cases[] = {
        {"the first, whole", 0, -2, -2, true},    {"the second, lost", 1, -2, -2, false},
        {"the last, lost", 3, -2, -2, false},     {"past the end", 0, 0, firstSize + 1, false},
        {"up to the end", 0, 0, firstSize, true}, {"turned round", 0, 4, 2, false},
        {"before the start", 0, -1, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ADataFileSpec file;
        a->getDocFile(file, 0, c.doc, 0);
        if (c.begin != -2)
            file.setRange(ARange{c.begin, c.end});
        gToldFiles.clear();
        setBrokenEntryHook(&recordTold);
        EXPECT_EQ(dataFileReadableOrTold(file, "test", __LINE__), c.readable);
        setBrokenEntryHook(nullptr);
        ASSERT_EQ(gToldFiles.size(), c.readable ? 0u : 1u);
        if (!c.readable) {
            EXPECT_NE(gToldFiles[0].find("TEXT0.dat"), std::string::npos) << gToldFiles[0];
            errorMessage[0] = 0;
            EXPECT_EQ(raisedClass([&] { dataFileReadableOrTold(file, "test", __LINE__); }), "AAssertError");
            EXPECT_NE(std::string(errorMessage).find("TEXT0.dat"), std::string::npos) << errorMessage;
        }
    }
}

// A catalogue whose length for a plain document runs far past its data file (a damaged
// entry claiming 400 MB in a file of a few bytes) is the file's damage, told when the field
// is read alone or with others, and no block of the claimed length is taken for it: a list
// reads thousands of fields. The documents the file holds read whole.
TEST_F(DocBaseObjects, ALengthPastItsDataFileIsToldAndTakesNoBlockOfThatLength)
{
    if (!vqtest::watchingBlocks())
        GTEST_SKIP() << "allocations are watched only under the sanitizers";
    const std::vector<std::string>& texts = SmallDocBase::texts();
    fBase->writeTexts(texts);
    std::vector<int32_t> lengths;
    for (const std::string& text : texts)
        lengths.push_back(static_cast<int32_t>(text.size()));
    lengths[1] = 400 << 20;
    vqtest::writeCatalogue(fBase->file("TEXT0.cat"), lengths, 30);

    std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT,SMALL:HDG", nullptr));
    ASSERT_NE(a, nullptr);
    gToldFiles.clear();
    setBrokenEntryHook(&recordTold);
    std::string alone;
    EXPECT_LT(vqtest::largestBlockDuring([&] { alone = field(a.get(), 0, 1); }), size_t{16} << 20);
    EXPECT_EQ(alone, "");
    EXPECT_EQ(gToldFiles.size(), 1u);
    for (const std::string& file : gToldFiles)
        EXPECT_NE(file.find("TEXT0.dat"), std::string::npos) << file;
    EXPECT_EQ(field(a.get(), 0, 0), texts[0]);

    std::string together;
    std::vector<int32_t> ends(4);
    const int32_t documents[] = {1, 0, 1, 3};
    EXPECT_LT(vqtest::largestBlockDuring([&] { a->getDocFieldsOf(0, documents, 4, together, ends.data()); }),
              size_t{16} << 20);
    EXPECT_EQ(together, texts[0]);
    EXPECT_EQ(ends[0], 0);
    EXPECT_EQ(ends[1], static_cast<int32_t>(texts[0].size()));
    EXPECT_EQ(ends[3], static_cast<int32_t>(texts[0].size()));
    setBrokenEntryHook(nullptr);
    // Without the hook, the data error naming the file.
    EXPECT_EQ(raisedClass([&] { field(a.get(), 0, 1); }), "AJQError");
    EXPECT_NE(std::string(errorMessage).find("TEXT0.dat"), std::string::npos) << errorMessage;
}

// A field whose text its caller cannot parse is its data file's damage: told through the
// hook, which the entry then names; without the hook, the data error naming the file.
TEST_F(DocBaseObjects, AFieldItsCallerCannotParseNamesItsDataFile)
{
    std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT,SMALL:HDG", nullptr));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(raisedClass([&] { a->tellDamagedField(1, 2, 0); }), "AAssertError");
    EXPECT_NE(std::string(errorMessage).find("HDG0.dat"), std::string::npos) << errorMessage;
    gToldFiles.clear();
    setBrokenEntryHook(&recordTold);
    a->tellDamagedField(1, 2, 0);
    setBrokenEntryHook(nullptr);
    ASSERT_EQ(gToldFiles.size(), 1u);
    EXPECT_NE(gToldFiles[0].find("HDG0.dat"), std::string::npos) << gToldFiles[0];
    ASSERT_NE(a->damagedFile(1), nullptr);
    EXPECT_EQ(a->damagedFile(0), nullptr);
    EXPECT_EQ(field(a.get(), 1, 2), SmallDocBase::headings()[2]) << "the field itself still reads";
}

// A compressed document opened as a file is decoded into a temporary file that lives as
// long as its spec: readers that open and close it in turn (a picture is opened for its
// size, then for its pixels) each read the whole text, and the file goes with the spec.
TEST_F(DocBaseObjects, ADecodedDocumentReadsAsOftenAsItsSpecLives)
{
    for (const int32_t method : {1, 2, 3}) {
        SCOPED_TRACE(method);
        fBase->compressTexts(method, 0);
        std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT", nullptr));
        ASSERT_NE(a, nullptr);
        std::string linux;
        {
            ADataFileSpec spec;
            a->getDocFile(spec, 0, 1, 0);
            EXPECT_EQ(spec.fTemporary, 1);
            ASSERT_TRUE(spec.fFileSpec.fPath.fPath && VqLinuxPathOf(spec.fFileSpec.fPath.fPath, &linux));
            const std::string& want = SmallDocBase::texts()[1];
            for (int reader = 0; reader < 3; ++reader) {
                AFile file;
                ASSERT_EQ(file.openDataFile(spec, "rb"), 0) << reader;
                ASSERT_EQ(JQF_GetSize(file.file()), static_cast<int32_t>(want.size())) << reader;
                std::string text(want.size(), '\0');
                ASSERT_TRUE(JQF_Seek(file.file(), spec.fBegin, 0) >= 0) << reader;
                ASSERT_EQ(JQF_Read(file.file(), text.data(), static_cast<int32_t>(text.size())),
                          static_cast<int32_t>(text.size()))
                    << reader;
                EXPECT_EQ(text, want) << reader;
            }
            EXPECT_TRUE(std::filesystem::exists(linux));
        }
        EXPECT_FALSE(std::filesystem::exists(linux)) << "the decoded file goes with its spec";
    }
}

// Fields read together past the room kept for them at once: those beyond it are read in
// turn, and the texts are whole.
TEST_F(DocBaseObjects, LongFieldsReadTogetherAreWhole)
{
    std::vector<std::string> docs;
    for (int k = 0; k < 4; ++k)
        docs.push_back(std::string(700000 + static_cast<size_t>(k), static_cast<char>('a' + k)));
    fBase->writeTexts(docs);
    std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT", nullptr));
    ASSERT_NE(a, nullptr);
    const std::vector<int32_t> documents = {0, 1, 2, 3, 1};
    std::string texts, want;
    std::vector<int32_t> ends(documents.size());
    a->getDocFieldsOf(0, documents.data(), static_cast<int32_t>(documents.size()), texts, ends.data());
    for (size_t i = 0; i < documents.size(); ++i) {
        want += docs[static_cast<size_t>(documents[i])];
        EXPECT_EQ(ends[i], static_cast<int32_t>(want.size())) << i;
    }
    EXPECT_TRUE(texts == want);
}

// A field ends at its first NUL, read alone or together: read together, the fields after it
// follow on from there.
TEST_F(DocBaseObjects, FieldsReadTogetherEndAtTheirFirstNul)
{
    fBase->writeTexts({std::string("ab\0cd", 5), "ef", std::string("\0gh", 3), "ij"});
    std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT", nullptr));
    ASSERT_NE(a, nullptr);
    const std::vector<int32_t> documents = {0, 1, 2, 3, 0, 2, 1};
    std::string texts, want;
    std::vector<int32_t> ends(documents.size());
    a->getDocFieldsOf(0, documents.data(), static_cast<int32_t>(documents.size()), texts, ends.data());
    for (size_t i = 0; i < documents.size(); ++i) {
        want += field(a.get(), 0, documents[i], 1);
        EXPECT_EQ(ends[i], static_cast<int32_t>(want.size())) << i;
    }
    EXPECT_EQ(texts, want);
}

TEST_F(DocBaseObjects, BadAccessorTextsRaiseAndLeaveNothingOpen)
{
    EXPECT_EQ(raisedClass([&] { fDocBase.makeAccessor("SMALL:NOPE", nullptr); }), "AJQError");
    // The box tells the person which part of the encyclopedia is at fault.
    EXPECT_NE(std::string(errorMessage).find("SMALL:NOPE"), std::string::npos) << errorMessage;
    EXPECT_NE(std::string(errorMessage).find("absent ou endommag\xE9"), std::string::npos) << errorMessage;
    EXPECT_EQ(gErrorMessageForPerson, 1);
    EXPECT_EQ(fDocBase.findBase("SMALL"), nullptr);
    EXPECT_EQ(raisedClass([&] { fDocBase.makeAccessor("OTHER:TEXT", nullptr); }), "AJQError");
    EXPECT_THROW(fDocBase.makeAccessor("SMALLTEXT", nullptr), AAssertError);
    std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT", nullptr));
    EXPECT_NE(a, nullptr);
}

TEST_F(DocBaseObjects, HeadingSubBaseIsForgottenWhenItGoes)
{
    fBase->base.hdgDb = const_cast<char*>("hdg");
    std::unique_ptr<JQAccessor> text(fDocBase.makeAccessor("SMALL:TEXT", nullptr));
    std::unique_ptr<JQAccessor> heads(fDocBase.makeAccessor("SMALL:HDG", nullptr));
    JQBaseHandle* handle = fDocBase.findBase("SMALL");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->fHeadingSubBase, heads->fEntries[0]);
    heads.reset();
    EXPECT_EQ(handle->fHeadingSubBase, nullptr);
    EXPECT_EQ(field(text.get(), 0, 3), SmallDocBase::texts()[3]);
    text.reset();
    fBase->base.hdgDb = nullptr;
}

// An accessor holds at most 70 entries: a further item is refused, and the sub-base made
// for it gives its use of the base back.
TEST_F(DocBaseObjects, AFullAccessorRefusesFurtherEntries)
{
    std::string spec = "SMALL:HDG";
    for (int i = 1; i <= JQAccessor::kMaxEntries; ++i)
        spec += ",SMALL:HDG";
    std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor(spec.c_str(), nullptr));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->entryCount(), JQAccessor::kMaxEntries);
    JQBaseHandle* handle = fDocBase.findBase("SMALL");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->fUseCount, JQAccessor::kMaxEntries);
    EXPECT_EQ(field(a.get(), JQAccessor::kMaxEntries - 1, 2), SmallDocBase::headings()[2]);
    EXPECT_THROW(a->getDocCount(JQAccessor::kMaxEntries), AAssertError);
    a.reset();
    EXPECT_EQ(fDocBase.findBase("SMALL"), nullptr) << "the last entry closed the base";
}

TEST_F(DocBaseObjects, CorrespondenceFilesRenumberTheDocuments)
{
    // Global 0 and 2 read in place; global 1 goes through record 2 of mst (support 0,
    // number 3, class 2); global 3 through record 0 (number 1, class 1).
    fHome.dir().write("TEXT1.inv", records({0x000000, 0x01000002, 0x000000, 0x02000000}));
    fHome.dir().write("TEXT1.mst", records({0x04000001, 0x000000, 0x08000003}));
    fBase->data(0)->live = 1;
    std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT", nullptr));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->isSubBase(0), 1);
    EXPECT_EQ(a->getDocCount(0), 3) << "the records of mst";
    EXPECT_EQ(a->getDocKind(0, 1), 0);
    struct Case
    {
        int32_t n;
        int16_t mode;
        size_t text;
        int16_t docClass;
    } cases[] = {{0, 0, 0, 1}, {1, 0, 3, 2}, {2, 0, 2, 1}, {3, 0, 1, 1}, {2, 1, 3, 2}, {0, 1, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(field(a.get(), 0, c.n, c.mode), SmallDocBase::texts()[c.text]) << c.n << "/" << c.mode;
        EXPECT_EQ(a->docClass(0, c.n, c.mode), c.docClass) << c.n << "/" << c.mode;
    }
    // A record beyond the correspondence files is refused.
    EXPECT_THROW(field(a.get(), 0, 4), AAssertError);
    EXPECT_THROW(field(a.get(), 0, 3, 1), AAssertError);
}

TEST_F(DocBaseObjects, TextsPathsAndFilesOfTheDescription)
{
    AString out;
    EXPECT_STREQ(fDocBase.filterText(out, "c\x9Cur d'\xC6sope, \xE6on \x8C").text(),
                 "coeur d'AEsope, aeon OE");
    // Into a string whose room is reused, as the ranking of a list's entries filters them: the
    // same text whatever the string held, for texts that grow, that stay, that are empty.
    std::string reused = "left over from the entry before";
    for (const char* text : {"c\x9Cur d'\xC6sope, \xE6on \x8C", "", "\xE6\xE6\xE6", "plain \xE9t\xE9", "x"}) {
        fDocBase.filterText(reused, text);
        EXPECT_EQ(reused, fDocBase.filterText(out, text).text()) << text;
    }
    EXPECT_STREQ(fDocBase.userString(out, "HELLO").text(), "") << "no message table";
    static char hello[] = "Bonjour";
    fBase->common.userStrings = NewAssoc(nullptr, 1);
    AddAssoc(fBase->common.userStrings, "HELLO", hello);
    EXPECT_STREQ(fDocBase.userString(out, "HELLO").text(), "Bonjour");
    EXPECT_STREQ(fDocBase.userString(out, "OTHER").text(), "")
        << "an unknown key leaves the caller's default";
    FreeAssoc(fBase->common.userStrings);
    fBase->common.userStrings = nullptr;
    EXPECT_STREQ(fDocBase.getPathText(out, "NOWHERE").text(), "");
    AFileSpec file;
    fDocBase.getBaseFile(file, "SMALL", "HDG", 0);
    EXPECT_STREQ(file.fFileSpec.fPath.fPath, fBase->data(1)->files[0].data.fPath.fPath);
    // Support 1 is online: the next fixed support is looked for, and there is none.
    EXPECT_EQ(raisedClass([&] { fDocBase.getBaseFile(file, "SMALL", "HDG", 1); }), "AJQError");
    EXPECT_EQ(raisedClass([&] { fDocBase.getBaseFile(file, "SMALL", "NOPE", 0); }), "AJQError");
    // The handle made for the look-up stays registered until the base is forgotten.
    JQBaseHandle* handle = fDocBase.findBase("SMALL");
    ASSERT_NE(handle, nullptr);
    delete handle;
    EXPECT_EQ(fDocBase.findBase("SMALL"), nullptr);
}

TEST(CatalogFiles, RecordsAreReadOnceAndWithinTheFile)
{
    vqtest::IsolatedHome home;
    fwtest::TestApp app;
    basetest::ErrorStreamCapture errors;
    std::string path = home.dir().write("c.inv", records({0x30000005, 0xFF123456}) + "xy");
    JQF_PathSpec p{nullptr, 0};
    JQF_FileSpec s{};
    ASSERT_EQ(JQF_MakePathSpec(vqtest::windowsPath(path).c_str(), &p), 0);
    ASSERT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &p, 0, false, 0, 0, &s), 0);
    JQF_FreePathSpec(&p);
    ACatalogFile f(&s, "rb");
    JQF_FreeFileSpec(&s);
    EXPECT_EQ(f.count(), 2);
    EXPECT_EQ(f.value(0), 5);
    EXPECT_EQ(f.tag(0), 0x30);
    EXPECT_EQ(f.reads(), 1) << "the same record twice reads the file once";
    EXPECT_EQ(f.value(1), 0x123456);
    EXPECT_EQ(f.tag(1), -1) << "the tag is sign-extended";
    EXPECT_THROW(f.value(2), AAssertError);
    EXPECT_THROW(f.value(-1), AAssertError);
}

} // namespace

namespace {

// The lengths and the texts of many documents read together are those read one by one, in
// any order, repeated, through a named support, and through correspondence files; a document
// that cannot be read raises as it does alone.
TEST_F(DocBaseObjects, FieldsReadTogetherAreThoseReadOneByOne)
{
    auto lengthsBothWays = [](JQAccessor* a, const std::vector<int32_t>& documents) {
        std::vector<int32_t> together(documents.size(), -1);
        a->getFieldLengthsOf(0, documents.data(), static_cast<int32_t>(documents.size()), together.data());
        for (size_t i = 0; i < documents.size(); ++i) {
            ARange alone{0, 0};
            a->getFieldBounds(alone, 0, documents[i], 0);
            EXPECT_EQ(together[i], alone.end - alone.start) << "document " << documents[i];
        }
    };
    auto textsBothWays = [](JQAccessor* a, const std::vector<int32_t>& documents) {
        std::vector<int32_t> ends(documents.size(), -1);
        std::string texts = "left over";
        a->getDocFieldsOf(0, documents.data(), static_cast<int32_t>(documents.size()), texts, ends.data());
        for (size_t i = 0, start = 0; i < documents.size(); start = static_cast<size_t>(ends[i++])) {
            AString alone;
            a->getDocField(alone, 0, documents[i], 1);
            ASSERT_GE(ends[i], static_cast<int32_t>(start)) << "document " << documents[i];
            EXPECT_EQ(texts.substr(start, static_cast<size_t>(ends[i]) - start), alone.text())
                << "document " << documents[i];
        }
        EXPECT_EQ(texts.size(), documents.empty() ? 0 : static_cast<size_t>(ends.back()));
    };
    // Longer than the part read at a time, with runs across its end.
    std::vector<int32_t> many(1100);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<int32_t>(i % 4);
    const std::vector<std::vector<int32_t>> sets = {
        {}, {0}, {0, 1, 2, 3}, {3, 2, 1, 0}, {2, 2, 0, 3, 3}, {1, (1 << 24) | 1, 3, (1 << 24) | 0}, many,
    };
    {
        std::unique_ptr<JQAccessor> a(fDocBase.makeAccessor("SMALL:TEXT", nullptr));
        ASSERT_NE(a, nullptr);
        for (const auto& documents : sets) {
            SCOPED_TRACE(documents.size());
            lengthsBothWays(a.get(), documents);
            textsBothWays(a.get(), documents);
        }
        const std::vector<int32_t> missing = {0, 1, 50, 2};
        std::vector<int32_t> out(missing.size(), -1);
        EXPECT_EQ(raisedClass([&] { a->getFieldLengthsOf(0, missing.data(), 4, out.data()); }),
                  raisedClass([&] {
                      ARange alone;
                      a->getFieldBounds(alone, 0, 50, 0);
                  }));
        EXPECT_EQ(out[1], static_cast<int32_t>(SmallDocBase::texts()[1].size()))
            << "the documents before it are read";
        std::string texts;
        EXPECT_EQ(raisedClass([&] { a->getDocFieldsOf(0, missing.data(), 4, texts, out.data()); }),
                  raisedClass([&] {
                      AString alone;
                      a->getDocField(alone, 0, 50, 1);
                  }));
        EXPECT_EQ(texts, SmallDocBase::texts()[0] + SmallDocBase::texts()[1])
            << "the documents before it are read";
    }
    fHome.dir().write("TEXT1.inv", records({0x000000, 0x01000002, 0x000000, 0x02000000}));
    fHome.dir().write("TEXT1.mst", records({0x04000001, 0x000000, 0x08000003}));
    fBase->data(0)->live = 1;
    std::unique_ptr<JQAccessor> renumbered(fDocBase.makeAccessor("SMALL:TEXT", nullptr));
    ASSERT_NE(renumbered, nullptr);
    lengthsBothWays(renumbered.get(), {0, 1, 2, 3, 1});
    // A document's line is read through the master file (the list rows' mode): it holds three.
    textsBothWays(renumbered.get(), {0, 2, 1, 2});
}

} // namespace

namespace {

class DocBaseOpen : public desctest::DescTest
{
protected:
    ~DocBaseOpen() override { gDocBase = fSavedDocBase; }

    JQDocBase* fSavedDocBase = gDocBase;
};

// A catalogue whose texts a subclass supplies.
class TestCatalogue : public JQDocBase
{
public:
    AString& lookupUserString(AString& out, const char* key) override
    {
        out.assign((std::string("text of ") + key).c_str());
        return out;
    }
};

} // namespace

// The text kept by a failed open: a missing required path stands alone (the application
// shows it after its own words), any other failure is the loader's text followed by the
// description's path.
TEST_F(DocBaseOpen, AFailedOpenKeepsTheLoadersTextAndTheDescriptionsPath)
{
    const std::string absent = win(dir() + "/absent.sgm");
    JQDocBase missingFile;
    EXPECT_EQ(missingFile.open(absent.c_str(), nullptr, nullptr), 105);
    const std::string loader = JQ_LastErrorText;
    EXPECT_EQ(loader.rfind("Error 105, File mapping, Line ", 0), 0u) << loader;
    EXPECT_EQ(std::string(missingFile.getErrorText().text()), loader + absent);

    const std::string folder = win(dir() + "/nowhere");
    const std::string desc = writeDesc("missing.sgm", "<pathinfo><path id=\"HD\" type=\"dbg\">" +
                                                          desctest::descPathText(folder) + ":</path>");
    JQDocBase missingPath;
    EXPECT_EQ(missingPath.open(desc.c_str(), nullptr, nullptr), 2013);
    EXPECT_EQ(std::string(missingPath.getErrorText().text()), folder);
}

// Drive letters of paths, the catalogue through its virtual slot, and empty texts.
TEST_F(DocBaseOpen, DrivesOfPathsAndTheCatalogue)
{
    const std::string folder = win(dir() + "/hd");
    fHome.dir().write("hd/.keep", "");
    const std::string desc = writeDesc("drive.sgm", "<pathinfo><path id=\"HD\" type=\"dbg\">" +
                                                        desctest::descPathText(folder) + ":</path>");
    JQDocBase docBase;
    ASSERT_EQ(docBase.open(desc.c_str(), nullptr, nullptr), 0) << docBase.getErrorText().text();
    gDocBase = &docBase;
    AString out;
    EXPECT_EQ(std::string(JQDocBase::pathDrive(out, "HD").text()), folder.substr(0, 1));
    EXPECT_STREQ(JQDocBase::pathDrive(out, "NOWHERE").text(), "");
    // A text that begins outside the plain character set names no drive.
    JQF_PathSpec* spec = JQ_FindPathSpec(docBase.fCommon, "HD");
    ASSERT_NE(spec, nullptr);
    char* const kept = spec->fPath;
    char accented[] = "\xC9:\\donn\xE9"
                      "es";
    spec->fPath = accented;
    EXPECT_STREQ(JQDocBase::pathDrive(out, "HD").text(), "");
    spec->fPath = kept;
    gDocBase = nullptr;
    EXPECT_STREQ(JQDocBase::pathDrive(out, "HD").text(), "");

    // No message table: every key is empty; one defined empty is empty too.
    EXPECT_STREQ(docBase.userString(out, "HELLO").text(), "");
    static char empty[] = "";
    docBase.fCommon->userStrings = NewAssoc(nullptr, 1);
    AddAssoc(docBase.fCommon->userStrings, "BLANK", empty);
    EXPECT_STREQ(docBase.userString(out, "BLANK").text(), "");
    FreeAssoc(docBase.fCommon->userStrings);
    docBase.fCommon->userStrings = nullptr;
    TestCatalogue catalogue;
    EXPECT_STREQ(catalogue.userString(out, "HELLO").text(), "text of HELLO");
}
