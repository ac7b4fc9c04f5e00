// What the sample base's tests share: the oracle of which articles hold a word, read from
// the builder's inputs alone, and the description loaded from the built base.
#pragma once

#include "base/containers/assoc.h"
#include "document/description/darora.h"
#include "document/docbase/jqdocbase.h"
#include "framework/fw_support.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"
#include "tools/samplebase/samplebase.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace sbtest {

extern const std::string kSources;

template <class T> T* entry(Assoc* table, const char* key)
{
    AssocEntry* e = table ? FindAssoc(table, key) : nullptr;
    return e ? static_cast<T*>(e->fValue) : nullptr;
}

// The documents whose source holds the word, letters compared without case.
std::set<int32_t> docsWithWord(const std::vector<samplebase::Article>& articles, const std::string& word,
                               bool titleOnly);

// The bytes a file description names (its range of its file), "(none)" or "(unnamed)" when
// it names no file; a range that begins past the file's end throws std::out_of_range.
std::string bytesOf(const ADataFileSpec& spec);

// A picture as the reader shows it (the picture of the range through the picture cache,
// written back as a plain bitmap by the cache) and a bitmap file, each as the 8-bit RGB
// pixels ImageMagick's convert reads from it, through files in dir (the file's under name);
// "" when convert cannot.
std::string pixelsShown(const ADataFileSpec& spec, const vqtest::TempDir& dir);
std::string pixelsOfFile(const std::string& bytes, const vqtest::TempDir& dir,
                         const std::string& name = "file.bmp");

// The A-to-Z index's rows for a typed text, as its pane lists them: from the row the
// look-up brings, while the row's title is filed under the text. Each row is read twice:
// through the keyed base's kept headings, and straight from the heading file's catalogue
// and data file (base/data/idxaz.hd7 and .hdg), as the reader read them before.
struct AzRows
{
    std::vector<std::string> kept;
    std::vector<std::string> direct;
};
void azRows(JQAbpBase& az, const std::string& base, const std::string& typed, AzRows* out);
// The titles of the articles filed under the typed text, in the index's order.
std::vector<std::string> titlesFiledUnder(const std::vector<samplebase::Article>& articles,
                                          const std::string& typed);
// A title of the heading "document TAB type TAB title".
std::string titleOf(const std::string& heading);

// The sample base built into a temporary folder, its description loaded on demand. The
// base is built once for the suite and each test gets its own copy, which it may change.
class SampleBaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    std::string out() const { return dir.path() + "/base"; }
    // Where the suite's base was built, of which out() is a copy.
    static std::string builtOut() { return sBuilt->path() + "/base"; }
    void load(const char* name);
    // Loads the built description and attaches the document base to it.
    void openDocBase();

    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    fwtest::TestApp app;
    std::vector<samplebase::Article> articles;
    JQ_CommonRef* record = nullptr;
    JQ_BaseRef* base = nullptr;
    JQDocBase docBase;

private:
    static vqtest::TempDir* sBuilt;
    static std::string sBuildError;
};

} // namespace sbtest
