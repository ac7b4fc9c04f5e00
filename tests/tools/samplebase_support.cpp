/*
 * Builds the sample base once for a suite, gives each test its own copy of it, and supplies the
 * expected answers that the tests compare with what the program's readers return. SetUp copies the
 * built base and reads the articles from the sources; load then opens a description file from the
 * copy, and openDocBase attaches the document base to that record. TearDown closes the record if
 * one was opened. The free functions work out expected results from the articles, or read the same
 * data by a second, more direct route.
 */
#include "tools/samplebase_support.h"

#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "framework/drawing/fdraw_picture.h"
#include "platform/kernel/paths.h"
#include "search/engine/cat.h"
#include "support/capture.h"
#include "support/command_output.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <tuple>

namespace sbtest {

std::string bytesOf(const ADataFileSpec& spec)
{
    const char* path = spec.fFileSpec.fPath.fPath;
    // A spec with neither an open file nor a path is "(none)"; one whose path is missing or has no
    // Linux equivalent is "(unnamed)".
    if (!spec.fOpenFile && !path)
        return "(none)";
    std::string linux;
    if (!path || !VqLinuxPathOf(path, &linux))
        return "(unnamed)";
    // Only the range is read (the thumbnails of every document lie in one large file), as
    // the whole file's substring would give it: to the end when the range ends before it
    // begins, and out of range past the end.
    std::ifstream in(linux, std::ios::binary | std::ios::ate);
    // The stream opens at its end, so tellg gives the size. A file that can't be opened counts as
    // 0 bytes: a range from 0 then reads as empty, and a later one throws.
    const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
    if (spec.fBegin > size)
        throw std::out_of_range("the range begins past the end of " + linux);
    // In a file of 100 bytes, the range 90 to 200 gives the last 10 bytes, 40 to 0 gives 60, and
    // 40 to 40 gives none.
    const std::streamoff end = spec.fEnd < spec.fBegin ? size : std::min<std::streamoff>(spec.fEnd, size);
    std::string bytes(size_t(end - spec.fBegin), '\0');
    in.seekg(spec.fBegin);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

const std::string kSources = std::string(VQ_SOURCE_DIR) + "/samples";

// The documents whose source holds the word, letters compared without case: the oracle
// of the index answers, taken from the builder's inputs alone.
std::set<int32_t> docsWithWord(const std::vector<samplebase::Article>& articles, const std::string& word,
                               bool titleOnly)
{
    auto lower = [](std::string s) {
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Bytes from 0x80 up count as letters, so an accented letter doesn't end a word: "Moli" is not
    // found in "Moli\xE8re".
    auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80); };
    std::set<int32_t> out;
    for (size_t n = 0; n < articles.size(); ++n) {
        std::string text = lower(titleOnly ? articles[n].title : articles[n].title + "\n" + articles[n].text);
        for (size_t at = text.find(lower(word)); at != std::string::npos;
             at = text.find(lower(word), at + 1)) {
            size_t end = at + word.size();
            // A link's text follows the group's opening brace and letter.
            bool starts = at == 0 || !letter(text[at - 1]) || (at >= 2 && text[at - 2] == '{');
            if (starts && (end == text.size() || !letter(text[end]))) {
                // The number is the article's position in the list, counted from 0, not its own
                // number field. One whole-word match is enough.
                out.insert(int32_t(n));
                break;
            }
        }
    }
    return out;
}

std::string pixelsShown(const ADataFileSpec& spec, const vqtest::TempDir& dir)
{
    // The inner block closes the file and drops the picture before convert reads the bitmap. The
    // result is bare RGB, three bytes a pixel with no dimensions, so plain pictures of 2x3 and 3x2
    // in one colour both give the same 18 bytes.
    const std::string out = dir.file("shown.bmp");
    {
        APicture picture(APictureSpec(spec, 4, 1));
        AFile file(AFileSpec(APath(vqtest::windowsPath(out).c_str()), 1, nullptr, 0), "wb");
        picture->writeBmp(file);
        file.close();
    }
    return vqtest::commandOutput("convert '" + out + "' -depth 8 rgb:- 2>/dev/null");
}

std::string pixelsOfFile(const std::string& bytes, const vqtest::TempDir& dir, const std::string& name)
{
    // Uses the same conversion as pixelsShown, so the two results can be compared byte for byte.
    const std::string path = dir.write(name, bytes);
    return vqtest::commandOutput("convert '" + path + "' -depth 8 rgb:- 2>/dev/null");
}

vqtest::TempDir* SampleBaseTest::sBuilt = nullptr;
std::string SampleBaseTest::sBuildError;

// Building the base is most of what a test of it costs under the sanitizers.
void SampleBaseTest::SetUpTestSuite()
{
    sBuilt = new vqtest::TempDir;
    // The error is kept as text, because SetUp checks it before every test: a failed build fails
    // each test of the suite before anything is copied.
    sBuildError = samplebase::buildSampleBase(kSources, sBuilt->path() + "/base");
}

void SampleBaseTest::TearDownTestSuite()
{
    delete sBuilt;
    sBuilt = nullptr;
}

void SampleBaseTest::SetUp()
{
    ASSERT_EQ(sBuildError, "");
    // Each test works on its own copy, so what it changes in the files doesn't reach the next test
    // through the shared build.
    std::filesystem::copy(sBuilt->path() + "/base", out(), std::filesystem::copy_options::recursive);
    ASSERT_EQ(samplebase::readArticles(kSources, &articles), "");
}

void SampleBaseTest::TearDown()
{
    // The record is still null when a test never called load, or when SetUp failed.
    if (record)
        JQ_CloseDescFile(&record);
}

// A fatal failure here returns from load only, not from the test. A caller that goes on to use
// record or base must wrap the call in ASSERT_NO_FATAL_FAILURE, as openDocBase does.
void SampleBaseTest::load(const char* name)
{
    std::string path = vqtest::windowsPath(out() + "/" + name);
    std::string appFolder = vqtest::windowsPath(out());
    int32_t rc = -1;
    try {
        rc = JQ_OpenDescFile(path.c_str(), &record, nullptr, appFolder.c_str());
    } catch (const AError&) {
        FAIL() << "raised: " << errorMessage << " / " << JQ_LastErrorText;
    }
    ASSERT_EQ(rc, 0) << JQ_LastErrorText;
    base = entry<JQ_BaseRef>(record->bases, "VQ");
    ASSERT_NE(base, nullptr);
}

void SampleBaseTest::openDocBase()
{
    ASSERT_NO_FATAL_FAILURE(load("vastoria.sgm"));
    JQ_InstallDataAccess();
    // Needs the record that load opened; the assertion above returns first if it failed.
    docBase.attach(record);
}

std::string titleOf(const std::string& heading)
{
    // The title is all that follows the second tab: "a\tb\tLe Nil" gives "Le Nil". With fewer than
    // two tabs the answer is empty.
    const size_t tab = heading.find('\t');
    const size_t title = tab == std::string::npos ? tab : heading.find('\t', tab + 1);
    return title == std::string::npos ? std::string() : heading.substr(title + 1);
}

// Fills two lists in step, one heading from the document base and one from the data file by its
// catalogue, for the caller to compare. The rows come back through out because gtest's fatal
// assertions need a function returning void.
void azRows(JQAbpBase& az, const std::string& base, const std::string& typed, AzRows* out)
{
    JQF_PathSpec path{nullptr, 0};
    JQF_FileSpec spec{};
    ASSERT_EQ(JQF_MakePathSpec(vqtest::windowsPath(base + "/data/idxaz.hd7").c_str(), &path), 0);
    ASSERT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &path, 3, false, 0, 0, &spec), 0);
    JQF_FreePathSpec(&path);
    Catalogue catalogue{};
    ASSERT_EQ(catOpenRead(&catalogue, &spec, "rb"), 0);
    std::ifstream data(base + "/data/idxaz.hdg", std::ios::binary);
    const std::string key = samplebase::frenchFolded(typed);
    const int32_t count = az.getDocCount();
    EXPECT_EQ(count, int32_t(catalogue.docCount));
    AString heading;
    // Rows are taken from the first place found up to the first title that doesn't begin with the
    // folded text, which relies on the index being in alphabetical order. An empty text gives an
    // empty key, which every title begins with. A negative place lists nothing.
    for (int32_t n = az.find(typed.c_str(), nullptr); n >= 0 && n < count; ++n) {
        az.getDocText(heading, n);
        const std::string kept(heading.text(), heading.length());
        int32_t start = 0, length = 0;
        ASSERT_EQ(catGetEntry(&catalogue, n, &start, &length), 0) << n;
        std::string direct(size_t(length), '\0');
        // A heading shorter than the catalogue says makes the read fail, so a partial row is never
        // compared.
        ASSERT_TRUE(data.seekg(start) && data.read(direct.data(), length)) << n;
        const std::string title = titleOf(direct);
        if (!samplebase::alphabeticalKeyBegins(title.data(), title.size(), key))
            break;
        out->kept.push_back(kept);
        out->direct.push_back(direct);
    }
    catClose(&catalogue);
    // Freed only after the catalogue opened with it is closed.
    JQF_FreeFileSpec(&spec);
}

std::vector<std::string> titlesFiledUnder(const std::vector<samplebase::Article>& articles,
                                          const std::string& typed)
{
    // Every article whose place begins with the text, in French order, then by the
    // accented capitals, the title as written and the list's order.
    const std::string key = samplebase::frenchFolded(typed);
    std::vector<std::tuple<std::string, std::string, std::string, size_t>> filed;
    for (size_t n = 0; n < articles.size(); ++n) {
        const std::string place = samplebase::alphabeticalKey(articles[n].title);
        // A place shorter than the key compares unequal, so only true beginnings pass; an empty
        // key passes every article.
        if (place.compare(0, key.size(), key) == 0)
            filed.emplace_back(place, samplebase::capitals(articles[n].title), articles[n].title, n);
    }
    // Tuples compare field by field, so the list position decides only between articles equal in
    // the three texts before it.
    std::sort(filed.begin(), filed.end());
    std::vector<std::string> titles;
    for (const auto& entry : filed)
        titles.push_back(std::get<2>(entry));
    return titles;
}

} // namespace sbtest
