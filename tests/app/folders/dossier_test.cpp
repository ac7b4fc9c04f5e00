// The folder store over the sample's document table: the folders file it writes line by
// line, what it reads back (old and current forms, damaged files), its counts, its
// folder order and its import of another store's folders.
#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/folders/dossier.h"
#include "app/folders/dossier_exchange.h"
#include "app/install/installsettings.h"
#include "app/tested_app_support.h"
#include "base/containers/clongdic.h"
#include "base/errors/berror.h"
#include "fw_support.h"
#include "platform/testing/testing.h"
#include "support/isolated_home.h"
#include "support/killed_saves.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The current label of a sample document, as its builder writes it.
std::string label(int32_t doc)
{
    char text[16];
    std::snprintf(text, sizeof text, "R%05d", doc * 10 + 3);
    return text;
}

// One element record of the current form.
std::vector<std::string> elem(int kind, int32_t doc)
{
    return {"ELEM:13.0:13", std::to_string(kind), label(doc), "REF", "10"};
}

class FolderStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::installSample(home);
        app = new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        fwtest::drainApp(app);
        manager = app->getDataManager();
        ASSERT_NE(manager, nullptr);
        fs::create_directories(folder());
    }
    void TearDown() override { apptest::uninstallSample(app); }

    std::string folder() const { return home.home() + "/dossiers"; }
    std::string file(const char* name = "vqdos.v13") const { return folder() + "/" + name; }
    APath winFolder() const { return APath(vqtest::windowsPath(folder()).c_str()); }

    AFolderStore* open(const char* name = "vqdos.v13", int16_t readOnly = 0, int16_t mark = 0)
    {
        return new AFolderStore(manager, 50, winFolder(), name, readOnly, "", mark);
    }
    std::vector<std::string> fileLines(const char* name = "vqdos.v13") const
    {
        return apptest::splitLines(apptest::readText(file(name)));
    }
    static std::vector<std::string> names(AFolderStore& store)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < store.getCount(-1); ++i)
            out.push_back(store.getFolderAt(i)->getName().text());
        return out;
    }
    static std::vector<int32_t> docs(AFolder* folder)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < folder->fElems.count(); ++i)
            out.push_back(folder->fElems.elemAt(i)->fDocNo);
        return out;
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    AVQDataManager* manager = nullptr;
};

TEST_F(FolderStore, AMissingFileGivesTheDefaultFolderAndTheWriterTheCurrentForm)
{
    AFolderStore* store = open();
    EXPECT_EQ(store->readState(), AFolderStore::kReadMissing);
    ASSERT_EQ(store->getCount(-1), 1);
    EXPECT_STREQ(store->getFolderAt(0)->getName().text(), "Nouveau dossier");
    EXPECT_EQ(store->getFolderAt(0)->fId, 0);
    EXPECT_EQ(store->getCurrentFolderId(), 0);
    EXPECT_FALSE(fs::exists(file()));

    // Adding an element saves at once: the file of the example, line by line.
    store->addEntry(store->getCurrentFolder(), store->newRefEntry(3), 0);
    std::vector<std::string> expected = {"DOSSIERS:13.0:13", "1",         "0", "DOSSIER:13.0",
                                         "Nouveau dossier",  "INTERNALS", "1"};
    for (const std::string& line : elem(0, 3))
        expected.push_back(line);
    expected.push_back("0");
    EXPECT_EQ(fileLines(), expected);
    EXPECT_EQ(apptest::readText(file()).find('\r'), std::string::npos);

    // Destruction writes what was not saved yet.
    store->createFolder("Voyage", 0);
    delete store;
    const std::vector<std::string> after = fileLines();
    ASSERT_EQ(after.size(), expected.size() + 4);
    EXPECT_EQ(after[1], "2");
    EXPECT_EQ(std::vector<std::string>(after.end() - 5, after.end()),
              (std::vector<std::string>{"DOSSIER:13.0", "Voyage", "INTERNALS", "0", "0"}));
}

TEST_F(FolderStore, ReadingGivesIdsInFileOrderAndDeletingClosesTheOrderUp)
{
    std::vector<std::string> text = {"DOSSIERS:13.0:13", "3", "2"};
    const std::vector<std::pair<std::string, std::vector<int32_t>>> folders = {
        {"A", {1, 2}}, {"B:avec deux-points", {2}}, {"C", {}}};
    for (const auto& [name, elements] : folders) {
        for (const std::string& line :
             {std::string("DOSSIER:13.0"), name, std::string("INTERNALS"), std::to_string(elements.size())})
            text.push_back(line);
        for (int32_t doc : elements)
            for (const std::string& line : elem(0, doc))
                text.push_back(line);
    }
    text.push_back("0");
    apptest::writeText(file(), apptest::joinLines(text));

    AFolderStore* store = open();
    EXPECT_EQ(store->readState(), AFolderStore::kReadWhole);
    EXPECT_STREQ(store->fReadVersion.text(), "13.0");
    EXPECT_EQ(names(*store), (std::vector<std::string>{"A", "B:avec deux-points", "C"}));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(store->getFolderAt(i)->fId, i);
        EXPECT_EQ(store->getFolderPosition(i), i);
    }
    // The first folder is current, whatever the file says.
    EXPECT_EQ(store->getCurrentFolderId(), 0);
    EXPECT_EQ(docs(store->getFolder(0)), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(store->getCount(2), 2);
    EXPECT_EQ(store->getCount(1), 1);
    EXPECT_EQ(store->getCount(7), 0);
    EXPECT_EQ(store->getFolderAt(7), store->getFolderAt(0));
    // Written back as it was read, with the current folder it chose.
    delete store;
    text[2] = "0";
    EXPECT_EQ(fileLines(), text);

    store = open();
    store->deleteFolder(1);
    EXPECT_EQ(names(*store), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(store->getFolderAt(1)->fId, 2);
    EXPECT_EQ(store->getCount(2), 1);
    EXPECT_EQ(fileLines()[1], "2"); // saved at once
    EXPECT_EQ(store->createFolder("D", 0)->fId, 3);
    EXPECT_EQ(store->getFolderPosition(3), 2);
    store->deleteFolder(0);
    EXPECT_EQ(store->getCount(2), 0);
    EXPECT_EQ(store->isInAnyFolder(2, 0), 0);
    // The current id stays on the deleted folder: no current folder.
    EXPECT_EQ(store->getCurrentFolder(), nullptr);
    store->deleteFolder(42); // no such folder: nothing
    EXPECT_EQ(store->getCount(-1), 2);
    delete store;
}

TEST_F(FolderStore, DocumentKeysCountKindsApartAndEntriesCheckTheirArguments)
{
    AFolderStore* store = open();
    AFolder* folder = store->getCurrentFolder();
    EXPECT_EQ(store->areAllFoldersEmpty(), 1);
    struct Case
    {
        int16_t kind;
        int32_t doc;
    };
    for (const Case& c : {Case{0, 5}, Case{2, 5}, Case{0, 5}, Case{1, 7}}) {
        AFolderElem* e = store->newRefEntry(c.doc);
        e->fKind = c.kind;
        store->addEntry(folder, e, 0);
    }
    EXPECT_EQ(store->areAllFoldersEmpty(), 0);
    EXPECT_EQ(store->getCount(5), 2);
    EXPECT_EQ(store->getCount((2 << 24) | 5), 1);
    EXPECT_EQ(store->isInAnyFolder(5, 2), 1);
    EXPECT_EQ(store->isInAnyFolder(7, 1), 1);
    EXPECT_EQ(store->isInAnyFolder(7, 0), 0);
    // A document of another kind counts as the same document for the folder.
    AFolderElem probe;
    probe.fDocNo = 7;
    EXPECT_EQ(folder->containsDoc(probe), 1);
    // By its key it is only the document of that kind.
    EXPECT_EQ(folder->containsKey(AFolderElem::docKeyOf(7, 1)), 1);
    EXPECT_EQ(folder->containsKey(AFolderElem::docKeyOf(7, 0)), 0);
    EXPECT_EQ(folder->containsKey(AFolderElem::docKeyOf(5, 2)), 1);

    store->removeEntryAt(folder, 1, 0); // the kind-2 element
    EXPECT_EQ(store->isInAnyFolder(5, 2), 0);
    EXPECT_EQ(store->getCount((2 << 24) | 5), 0);
    EXPECT_EQ(docs(folder), (std::vector<int32_t>{5, 5, 7}));
    EXPECT_EQ(fileLines()[6], "3");

    for (auto bad : std::vector<std::function<void()>>{
             [&] { store->getEntryAt(folder, 3, 0); }, [&] { store->getEntryAt(folder, 0, 1); },
             [&] { store->getEntryAt(nullptr, 0, 0); }, [&] { store->addEntry(folder, nullptr, 0); },
             [&] { store->removeEntry(nullptr, folder->fElems.elemAt(0), 0); }})
        EXPECT_NE(fwtest::assertionOf(bad), "");
    EXPECT_EQ(store->getEntryAt(folder, -1, 0), nullptr);
    delete store;
}

TEST_F(FolderStore, ElementVersionsChooseHowTheDocumentLineIsRead)
{
    // Current labels, numbers of older numberings (version 10 through its own labels and
    // base, version 9 through today's), and records whose document does not resolve: an
    // unknown label, an old one and an empty line, also as the record's last. Those stay in
    // the file, every line of them.
    const std::vector<std::string> unknown = {"ELEM:13.0:13", "0", "ZZZ", "REF", "10"};
    const std::vector<std::string> stale = {"ELEM:13.0:13", "0", "V00045", "REF", "10"};
    const std::vector<std::string> empty = {"ELEM:13.0:13", "0", "", "REF", "10"};
    const std::vector<std::string> lastEmpty = {"ELEM:13.0:13", "0", "ZZY", "REF", ""};
    const std::vector<std::string> old = {"ELEM", "0", "4", "REF", "10"};
    const std::vector<std::string> nine = {"ELEM:9", "2", "6", "REF", "10"};
    std::vector<std::string> text = {"DOSSIERS:13.0:13", "1", "0", "DOSSIER:13.0", "A", "INTERNALS", "8"};
    for (const auto* record : {&unknown, &stale, &empty, &lastEmpty, &old, &nine})
        text.insert(text.end(), record->begin(), record->end());
    for (const std::string& line : elem(0, 3))
        text.push_back(line);
    for (const std::string& line : elem(0, 3))
        text.push_back(line);
    text.push_back("1");
    apptest::writeText(file(), apptest::joinLines(text));

    AFolderStore* store = open();
    AFolder* folder = store->getFolderAt(0);
    EXPECT_EQ(docs(folder), (std::vector<int32_t>{4, 6, 3, 3}));
    EXPECT_EQ(folder->fElems.elemAt(1)->fKind, 2);
    EXPECT_STREQ(folder->fElems.elemAt(0)->fReadVersion.text(), "10");
    EXPECT_STREQ(folder->fElems.elemAt(1)->fReadVersion.text(), "9");
    EXPECT_EQ(folder->fElems.asideCount(), 4);
    EXPECT_EQ(store->getCount(3), 2);
    EXPECT_EQ(store->fPrevFoldersImported, 1);

    // The resolved elements are written with today's labels, the others as they were read.
    store->removeEntryAt(folder, 2, 0);
    std::vector<std::string> expected = {"DOSSIERS:13.0:13", "1", "0", "DOSSIER:13.0", "A", "INTERNALS", "7"};
    for (const auto& record : {elem(0, 4), elem(2, 6), elem(0, 3), unknown, stale, empty, lastEmpty})
        expected.insert(expected.end(), record.begin(), record.end());
    expected.push_back("1");
    EXPECT_EQ(fileLines(), expected);
    delete store;
    // What was written reads back whole.
    store = open();
    EXPECT_FALSE(store->damaged());
    EXPECT_EQ(store->getFolderAt(0)->fElems.asideCount(), 4);
    delete store;
}

// An online page or a statistics entry is no row of the document table: numbered past its
// rows it has no label there, and is written with its own number behind "@" (a label may
// itself be a number) so that the next start still finds it in its folder. An article has
// no such number to fall back on.
TEST_F(FolderStore, OnlinePagesAndEntriesPastTheDocumentTableKeepTheirNumbers)
{
    const int32_t past = manager->getDataSet(13)->getDocCount(6) + 5;
    AFolderStore* store = open();
    AFolder* shown = store->getCurrentFolder();
    for (int16_t kind : {0, 1, 2}) {
        AFolderElem* e = store->newRefEntry(past + kind);
        e->fKind = kind;
        store->addEntry(shown, e, 0);
    }
    store->addEntry(shown, store->newRefEntry(3), 0);
    delete store;
    const std::vector<std::string> lines = fileLines();
    ASSERT_EQ(lines.size(), 7u + 4 * 5 + 1);
    EXPECT_EQ(lines[7 + 2], "") << "an article past the table has no label";
    EXPECT_EQ(lines[12 + 2], "@" + std::to_string(past + 1));
    EXPECT_EQ(lines[17 + 2], "@" + std::to_string(past + 2));
    EXPECT_EQ(lines[22 + 2], label(3));

    store = open();
    shown = store->getFolderAt(0);
    EXPECT_EQ(docs(shown), (std::vector<int32_t>{past + 1, past + 2, 3}));
    EXPECT_EQ(store->isInAnyFolder(past + 1, 1), 1);
    EXPECT_EQ(store->isInAnyFolder(past + 2, 2), 1);
    EXPECT_EQ(shown->fElems.asideCount(), 1);
    delete store;

    // Only the kinds that are no article take a number of that form.
    const struct
    {
        int16_t kind;
        const char* line;
        int32_t doc; // -1: set aside
    } cases[] = {{1, "@57", 57},  {2, "@0", 0},   {0, "@57", -1}, {1, "57", -1},
                 {1, "@57x", -1}, {1, "@-3", -1}, {1, "@", -1},   {1, "", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> text = {
            "DOSSIERS:13.0:13",     "1",    "0",   "DOSSIER:13.0", "A", "INTERNALS", "1", "ELEM:13.0:13",
            std::to_string(c.kind), c.line, "REF", "10",           "0"};
        apptest::writeText(file(), apptest::joinLines(text));
        store = open("vqdos.v13", 1);
        EXPECT_EQ(docs(store->getFolderAt(0)),
                  c.doc < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.doc});
        delete store;
    }
}

TEST_F(FolderStore, AnOldFormFileIsReadWholeAndRewrittenInTheCurrentForm)
{
    fs::copy_file(VQ_TEST_DATA "/folders/ancien.dos", file());
    AFolderStore* store = open();
    EXPECT_EQ(store->readState(), AFolderStore::kReadWhole);
    EXPECT_STREQ(store->fReadVersion.text(), "10");
    EXPECT_EQ(names(*store), (std::vector<std::string>{"Histoire", "Vide"}));
    EXPECT_EQ(docs(store->getFolderAt(0)), (std::vector<int32_t>{2, 8}));
    EXPECT_EQ(store->getFolderAt(1)->fElems.count(), 0);
    store->save();
    delete store;

    std::vector<std::string> expected = {"DOSSIERS:13.0:13", "2",         "0", "DOSSIER:13.0",
                                         "Histoire",         "INTERNALS", "2"};
    for (const auto& record : {elem(0, 2), elem(2, 8)})
        expected.insert(expected.end(), record.begin(), record.end());
    for (const char* line : {"DOSSIER:13.0", "Vide", "INTERNALS", "0", "0"})
        expected.push_back(line);
    EXPECT_EQ(fileLines(), expected);
}

TEST_F(FolderStore, DamagedFilesAreReadUpToTheDamageAndKeptAsideBeforeTheFirstSave)
{
    const std::string good = "DOSSIERS:13.0:13\n2\n0\nDOSSIER:13.0\nA\nINTERNALS\n1\nELEM:13.0:13\n0\n" +
                             label(1) + "\nREF\n10\nDOSSIER:13.0\nB\nINTERNALS\n0\n0\n";
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> folders;
    };
    const std::vector<Case> cases = {
        // A folder whose name was read stays, with the elements read whole.
        {"truncated in a record", good.substr(0, good.find("REF")), {"A"}},
        {"truncated before the mark", good.substr(0, good.size() - 2), {"A", "B"}},
        {"count past the end", "DOSSIERS:13.0:13\n5\n0\nDOSSIER:13.0\nA\nINTERNALS\n0\n", {"A"}},
        // Damaged before its first folder: the store starts with its default one.
        {"negative folder count", "DOSSIERS:13.0:13\n-3\n0\n0\n", {"Nouveau dossier"}},
        {"negative element count", "DOSSIERS:13.0:13\n1\n0\nDOSSIER:13.0\nA\nINTERNALS\n-1\n0\n", {"A"}},
        {"marker out of step", "DOSSIERS:13.0:13\n1\n0\nDOSSIER:13.0\nA\nB\nINTERNALS\n0\n0\n", {"A"}},
        {"not a folders file", "Bonjour\n0\n0\n", {"Nouveau dossier"}},
        {"damaged header",
         "DOSS\xC9RS:13.0:13\n1\n0\nDOSSIER:13.0\nA\nINTERNALS\n0\n0\n",
         {"Nouveau dossier"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder());
        fs::create_directories(folder());
        apptest::writeText(file(), c.text);
        AFolderStore* store = open();
        EXPECT_EQ(store->readState(), AFolderStore::kReadDamaged);
        EXPECT_EQ(names(*store), c.folders);
        EXPECT_NE(store->getCurrentFolder(), nullptr);
        // Set aside at once: a reader ended before any save still finds it.
        EXPECT_EQ(apptest::readText(file("vqdos.v13.damaged")), c.text);
        EXPECT_LE(store->getCount(-1), 2);
        store->createFolder("Nouveau", 1);
        store->save();
        // The damaged file stands aside, byte for byte; the new one is whole.
        EXPECT_EQ(apptest::readText(file("vqdos.v13.damaged")), c.text);
        store->save();
        delete store;
        EXPECT_FALSE(fs::exists(file("vqdos.v13.damaged1")));
        store = open();
        EXPECT_EQ(store->readState(), AFolderStore::kReadWhole);
        delete store;
    }
    // A second damage does not overwrite the first one kept aside.
    apptest::writeText(file(), "x\n");
    delete open();
    EXPECT_EQ(apptest::readText(file("vqdos.v13.damaged1")), "x\n");
    // An empty file reads as a store without folders, undamaged.
    apptest::writeText(file("vide.dos"), "");
    AFolderStore* store = open("vide.dos", 1);
    EXPECT_EQ(store->readState(), AFolderStore::kReadWhole);
    EXPECT_EQ(store->getCount(-1), 0);
    EXPECT_EQ(store->getFolderAt(0), nullptr);
    EXPECT_EQ(store->getCurrentFolder(), nullptr);
    delete store;
}

// The header names the version that decides whether the import mark is read; a count of
// 0 reads no folder; a store without folders writes its counts and the mark alone.
TEST_F(FolderStore, TheHeadersVersionDecidesTheMarkAndACountOfZeroReadsNoFolder)
{
    const std::vector<std::string> folderA = {"DOSSIER:13.0", "A", "INTERNALS", "0"};
    auto withA = [&](std::vector<std::string> head, const char* tail) {
        head.insert(head.end(), folderA.begin(), folderA.end());
        head.push_back(tail);
        return head;
    };
    const struct
    {
        const char* name;
        std::vector<std::string> text;
        const char* version;
        int32_t folders;
        int16_t mark;
    } cases[] = {
        {"v12", withA({"DOSSIERS:12.1:12", "1", "0"}, "1"), "12.1", 1, 1},
        // No number in the version: the tail is read as in the old form, the mark line not.
        {"words", withA({"DOSSIERS:abc", "1", "0"}, "1"), "abc", 1, 0},
        {"none", {"DOSSIERS:13.0:13", "0", "-1", "1"}, "13.0", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::writeText(file(c.name), apptest::joinLines(c.text));
        AFolderStore* store = open(c.name, 1);
        EXPECT_STREQ(store->fReadVersion.text(), c.version);
        EXPECT_EQ(store->getCount(-1), c.folders);
        EXPECT_EQ(store->fPrevFoldersImported, c.mark);
        EXPECT_EQ(store->getCurrentFolderId(), c.folders > 0 ? 0 : -1);
        if (c.folders == 0) {
            EXPECT_EQ(store->getFolderAt(7), nullptr);
            EXPECT_EQ(store->getCount(-1), 0) << "asking for a folder makes none";
        }
        delete store;
        EXPECT_EQ(fileLines(c.name), c.text) << "a read-only store leaves its file as it was";
    }

    // A store without folders, written: the header, no folder, no current one, the mark.
    AFolderStore* store = open("none", 0);
    store->fPrevFoldersImported = 0;
    delete store;
    EXPECT_EQ(fileLines("none"), (std::vector<std::string>{"DOSSIERS:13.0:13", "0", "-1", "0"}));
}

// The store's own calls, as the folders window and the import make them.
TEST_F(FolderStore, FoldersAreMadeApartAndTakeTheNextIdWhenAdded)
{
    AFolderStore* store = open("vqdos.none", 1);
    ASSERT_EQ(store->getCount(-1), 1);
    // Made, not added: the placeholder name a read replaces, or the name given.
    AFolder* unnamed = store->newFolder(nullptr);
    EXPECT_STREQ(unnamed->getName().text(), "1\t");
    AFolder* named = store->newFolder("A");
    EXPECT_STREQ(named->getName().text(), "A");
    EXPECT_EQ(store->getCount(-1), 1);
    delete unnamed;

    // A copy keeps the id it had only until the store gives it the next one.
    AFolder* copy = new AFolder(store, *named, nullptr, 7);
    EXPECT_EQ(copy->fId, 7);
    delete named;
    store->addFolder(copy);
    EXPECT_EQ(copy->fId, 1);
    EXPECT_EQ(store->getFolderAt(1), copy);
    AFolder* blank = store->createFolder(nullptr, 0);
    EXPECT_STREQ(blank->getName().text(), "");
    EXPECT_EQ(blank->fId, 2);
    EXPECT_EQ(store->getCurrentFolderId(), 0);
    EXPECT_EQ(store->createFolder("B", 1)->fId, 3);
    EXPECT_EQ(store->getCurrentFolderId(), 3);

    // One document is the same whatever its kind; removing an element deletes it.
    auto* article = new AFolderElem();
    article->fDocNo = 12;
    auto* entry = new AFolderElem();
    entry->fDocNo = 12;
    entry->fKind = 2;
    AFolderElem other;
    other.fDocNo = 13;
    EXPECT_EQ(article->isSameDoc(*entry), 1);
    EXPECT_EQ(article->isSameDoc(other), 0);
    copy->addElem(article, 0);
    EXPECT_EQ(copy->containsDoc(*entry), 1);
    EXPECT_EQ(copy->containsDoc(other), 0);
    copy->addElem(entry, 0);
    copy->removeElem(article, 0);
    EXPECT_EQ(docs(copy), (std::vector<int32_t>{12}));
    EXPECT_EQ(copy->fElems.elemAt(0)->fKind, 2);
    copy->removeElem(&other, 0);
    EXPECT_EQ(copy->fElems.count(), 1) << "a stranger is not removed";
    delete store;
    EXPECT_FALSE(fs::exists(file("vqdos.none"))) << "a read-only store writes nothing";
}

TEST(FolderElemList, PositionsOutsideTheListAndForeignPointersChangeNothing)
{
    AFolderElemList list;
    EXPECT_EQ(list.elemAt(0), nullptr);
    EXPECT_EQ(list.elemAt(-1), nullptr);
    auto* first = new AFolderElem();
    first->fDocNo = 12;
    auto* twice = new AFolderElem();
    twice->fDocNo = 12;
    list.append(first);
    list.append(twice);
    list.append(nullptr);
    list.remove(nullptr);
    AFolderElem stranger;
    list.remove(&stranger);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.elemAt(0), first);
    EXPECT_EQ(list.elemAt(-1), nullptr);
    EXPECT_EQ(list.elemAt(2), nullptr);

    // One document twice counts twice under its key.
    ALongMap counts;
    list.countDocs(counts);
    const Pix p = counts.seek(first->docKey());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t>(counts.contents(p)), 2);
}

TEST_F(FolderStore, MergeAppendsSuffixedCopiesAndLeavesTheSourceAlone)
{
    AFolderStore* source = open("export.dos");
    source->getFolderAt(0)->setName("A (import\xE9)");
    source->addEntry(source->getFolderAt(0), source->newRefEntry(4), 0);
    source->createFolder("B", 0);
    delete source;
    const std::string exported = apptest::readText(file("export.dos"));

    AFolderStore* store = open();
    store->addEntry(store->getFolderAt(0), store->newRefEntry(4), 0);
    for (int round = 0; round < 2; ++round) {
        source = open("export.dos", 1);
        store->merge(*source);
        delete source;
    }
    EXPECT_EQ(names(*store),
              (std::vector<std::string>{"Nouveau dossier", "A (import\xE9) (import\xE9)", "B (import\xE9)",
                                        "A (import\xE9) (import\xE9)", "B (import\xE9)"}));
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(store->getFolderAt(i)->fId, i);
    EXPECT_EQ(store->getCount(4), 3);
    EXPECT_EQ(docs(store->getFolderAt(3)), (std::vector<int32_t>{4}));
    EXPECT_EQ(docs(store->getFolderAt(4)), (std::vector<int32_t>{}));
    EXPECT_EQ(store->getCurrentFolderId(), 0);
    // The read-only source never rewrote its file.
    EXPECT_EQ(apptest::readText(file("export.dos")), exported);

    // A source without folders adds nothing.
    apptest::writeText(file("vide.dos"), "");
    source = open("vide.dos", 1);
    ASSERT_EQ(source->getCount(-1), 0);
    store->merge(*source);
    delete source;
    EXPECT_EQ(store->getCount(-1), 5);
    EXPECT_EQ(store->getCount(4), 3);
    delete store;
}

TEST_F(FolderStore, AFolderCopyIsDeepAndWritesInItsListsForm)
{
    AFolderStore* store = open();
    AFolder* model = store->getFolderAt(0);
    for (int32_t doc : {2, 2, 9})
        store->addEntry(model, store->newRefEntry(doc), 0);
    AFolder* copy = new AFolder(store, *model, nullptr, -1);
    EXPECT_EQ(copy->fId, model->fId);
    EXPECT_STREQ(copy->getName().text(), "Nouveau dossier");
    EXPECT_EQ(docs(copy), docs(model));
    EXPECT_NE(copy->fElems.elemAt(0), model->fElems.elemAt(0));
    store->addFolder(copy);
    EXPECT_EQ(copy->fId, 1);
    EXPECT_EQ(store->getCount(2), 4);
    store->setCurrentFolderId(-1);
    store->deleteFolder(0);
    EXPECT_EQ(docs(store->getFolder(1)), (std::vector<int32_t>{2, 2, 9}));
    EXPECT_EQ(store->getCount(2), 2);
    delete store;
    const std::vector<std::string> written = fileLines();
    EXPECT_EQ(written[2], "-1");
    EXPECT_EQ(written[7], "ELEM:13.0:13");
    EXPECT_EQ(written[9], label(2));
}

// A child saves the store over and over, growing it by one folder each time, and is
// killed at a moment chosen at random: the file is always a whole store.
TEST_F(FolderStore, AKilledSaveLeavesAWholeOldOrNewFile)
{
    std::mt19937 random(20261215);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        fs::remove(file());
        const int saves = vqtest::killDuringSaves(random, 40, [&](const std::function<void()>& saved) {
            AFolderStore store(manager, 50, winFolder(), "vqdos.v13", 0, "", 0);
            for (int32_t n = 0;; ++n) {
                AFolder* folder = store.createFolder(("Dossier " + std::to_string(n)).c_str(), 0);
                store.addEntry(folder, store.newRefEntry(n % 40), 0);
                saved();
            }
        });
        ASSERT_GT(saves, 0);

        AFolderStore* store = open("vqdos.v13", 1);
        EXPECT_EQ(store->readState(), AFolderStore::kReadWhole);
        const int32_t n = store->getCount(-1);
        EXPECT_GE(n, saves); // the default folder and at least the saves seen
        for (int32_t i = 1; i < n; ++i)
            EXPECT_EQ(docs(store->getFolderAt(i)), (std::vector<int32_t>{(i - 1) % 40}));
        delete store;
    }
}

TEST_F(FolderStore, TheApplicationKeepsItsStoreInTheUserFolderAndItsOnlineDocuments)
{
    ASSERT_NE(app->fFolders, nullptr);
    AFolderStore* store = app->fFolders;
    EXPECT_STREQ(store->path().path().text(),
                 APath(gInstallSettings->getNetworkUserFolder(), "vqdos.v13").path().text());
    AFolderElem* online = store->newRefEntry(12);
    online->fKind = 1;
    store->addEntry(store->getCurrentFolder(), online, 0);
    EXPECT_TRUE(app->holdsNetDoc(12));
    EXPECT_FALSE(app->holdsNetDoc(13));

    // Loading again writes the store and reads it back.
    store->createFolder("Voyage", 0);
    app->loadFolders();
    EXPECT_EQ(app->fFolders->getCount(-1), 2);
    EXPECT_EQ(app->fFolders->isInAnyFolder(12, 1), 1);
    app->deleteFolders();
    EXPECT_EQ(app->fFolders, nullptr);
}

TEST_F(FolderStore, ExportsReplaceTheChosenFileOnlyWithACompleteOne)
{
    AFolderStore* store = open();
    AFolder* shown = store->getFolderAt(0);
    shown->setName("Voyage");
    for (int32_t doc : {1, 2})
        store->addEntry(shown, store->newRefEntry(doc), 0);
    store->createFolder("Vide", 0);
    const APath chosen(vqtest::windowsPath(file("mes_dossiers.dos")).c_str());
    apptest::writeText(file("mes_dossiers.dos"), "ancien\n");

    ASSERT_EQ(exportFolders(*store, chosen, kExportShownFolder), kExchangeDone);
    std::vector<std::string> expected = {"DOSSIERS:13.0:13", "1",         "0", "DOSSIER:13.0",
                                         "Voyage",           "INTERNALS", "2"};
    for (const auto& record : {elem(0, 1), elem(0, 2)})
        expected.insert(expected.end(), record.begin(), record.end());
    expected.push_back("0");
    EXPECT_EQ(fileLines("mes_dossiers.dos"), expected);

    // All folders: what the store writes into its own file.
    ASSERT_EQ(exportFolders(*store, chosen, kExportAllFolders), kExchangeDone);
    store->save();
    EXPECT_EQ(apptest::readText(file("mes_dossiers.dos")), apptest::readText(file()));
    // The shown folder over a file that a converted store wrote: the new file is a fresh
    // one, without the mark of the folders brought over.
    store->fPrevFoldersImported = 1;
    ASSERT_EQ(exportFolders(*store, chosen, kExportAllFolders), kExchangeDone);
    ASSERT_EQ(fileLines("mes_dossiers.dos").back(), "1");
    ASSERT_EQ(exportFolders(*store, chosen, kExportShownFolder), kExchangeDone);
    EXPECT_EQ(fileLines("mes_dossiers.dos"), expected);
    store->fPrevFoldersImported = 0;

    // Nothing to write, or a folder that does not exist: the file stays as it was.
    store->setCurrentFolderId(-1);
    apptest::writeText(file("mes_dossiers.dos"), "garde\n");
    EXPECT_EQ(exportFolders(*store, chosen, kExportShownFolder), kExchangeNothingToWrite);
    EXPECT_EQ(apptest::readText(file("mes_dossiers.dos")), "garde\n");
    const APath nowhere(vqtest::windowsPath(folder() + "/absent/x.dos").c_str());
    EXPECT_EQ(exportFolders(*store, nowhere, kExportAllFolders), kExchangeFileError);
    EXPECT_FALSE(fs::exists(folder() + "/absent"));
    // An export's text says why the last write failed: a folder that is not there is
    // neither a full disk nor a refused write.
    const std::string why = " : son dossier n'existe pas.";
    EXPECT_STREQ(exchangeFailureText(1, kExportShownFolder, chosen).text(),
                 ("Impossible d'exporter le dossier dans " + file("mes_dossiers.dos") + why).c_str());
    EXPECT_STREQ(exchangeFailureText(1, kExportAllFolders, chosen).text(),
                 ("Impossible d'exporter les dossiers dans " + file("mes_dossiers.dos") + why).c_str());
    EXPECT_STREQ(exchangeFailureText(0, 0, chosen).text(),
                 ("Impossible d'importer les dossiers " + file("mes_dossiers.dos")).c_str());
    delete store;
}

TEST_F(FolderStore, ImportsAddWholeFilesOnlyAndNeverWriteThem)
{
    AFolderStore* source = open("export.dos");
    source->getFolderAt(0)->setName("A");
    source->addEntry(source->getFolderAt(0), source->newRefEntry(5), 0);
    source->createFolder("B", 0);
    delete source;
    const std::string good = apptest::readText(file("export.dos"));

    AFolderStore* store = open();
    const auto path = [&](const char* name) { return APath(vqtest::windowsPath(file(name)).c_str()); };
    struct Case
    {
        const char* name;
        std::string text; // none: the file is missing
        bool write;
    };
    const std::vector<Case> refused = {
        {"missing.dos", "", false},
        {"truncated.dos", good.substr(0, good.size() / 2), true},
        {"past.dos", "DOSSIERS:13.0:13\n3\n0\nDOSSIER:13.0\nA\nINTERNALS\n0\n", true},
        {"negative.dos", "DOSSIERS:13.0:13\n-1\n0\n0\n", true},
        {"other.dos", "Liste de courses\npain\n", true},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        if (c.write)
            apptest::writeText(file(c.name), c.text);
        EXPECT_EQ(importFolders(*store, path(c.name)), kExchangeRefused);
        EXPECT_EQ(names(*store), (std::vector<std::string>{"Nouveau dossier"}));
        EXPECT_EQ(fs::exists(file(c.name)), c.write);
        if (c.write) {
            EXPECT_EQ(apptest::readText(file(c.name)), c.text);
        }
    }
    EXPECT_FALSE(fs::exists(file()));

    ASSERT_EQ(importFolders(*store, path("export.dos")), kExchangeDone);
    EXPECT_EQ(names(*store),
              (std::vector<std::string>{"Nouveau dossier", "A (import\xE9)", "B (import\xE9)"}));
    EXPECT_EQ(store->getCount(5), 1);
    EXPECT_EQ(apptest::readText(file("export.dos")), good);
    // The import changes the store in memory only.
    EXPECT_FALSE(fs::exists(file()));
    delete store;
}

} // namespace
