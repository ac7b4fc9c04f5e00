/*
 * Feeds description texts to the parser and checks the tree of records it builds, the codes it
 * returns and the errors it raises. Most tests write a short text around one rule, parse it
 * through the fixture, then look records up by id and compare fields or addresses. A failure
 * arrives in one of two ways: as a code in rc with its text in JQ_LastErrorText, or as a raised
 * error whose text the fixture's raised() hands back, "(none)" standing for no error. Some tests
 * skip the text and call the merging, numbering and path helpers directly on prepared records. The
 * last ones damage or inflate descriptions and ask for an orderly ending instead of a particular
 * result.
 */
#include "desc_support.h"

#include "base/containers/assoc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

using desctest::DescTest;
using desctest::find;

namespace {

// Adds one lookup to the shared fixture. The tests use the fixture's parse() to get a tree,
// raised() to catch an error as text, fTrees for the trees to release and fHooks for the errors
// reported.
class JqParseTest : public DescTest
{
protected:
    // Form "F" of base "B" (null when either is missing), its numbers counted, one
    // descriptor each.
    static JQ_DescForm* denseForm(JQ_DescTree* t, JQ_DescBase*& base, uint16_t count)
    {
        // The base is handed back through the reference even when the form is missing, so the
        // caller tests the returned form alone before it uses either of them. A missing base gives
        // a null form as well.
        base = find<JQ_DescBase>(t->bases, "B");
        JQ_DescForm* f = base ? find<JQ_DescForm>(base->forms, "F") : nullptr;
        if (f) {
            // These checks are not fatal: the form is returned even with a wrong count, and the
            // caller goes on to show which request is off. Comparing slotCount with the number of
            // map entries catches a number that was handed out without a descriptor, and a
            // descriptor registered twice.
            EXPECT_EQ(f->slotCount, count);
            EXPECT_EQ(f->indexes->fCount, count) << "one descriptor per number";
        }
        return f;
    }
};

// Makes a possibly null string usable where a real one is required: building a std::string from a
// null pointer is undefined, and streaming one into a message is no better.
const char* text(const char* s)
{
    return s ? s : "(null)";
}

// Walks the whole tree of the shared full description, in the order paths, extensions, resources,
// texts, links, base, mapping, form. Records fetched early (the data path, th, stp, fl1) are kept,
// because later parts of the tree must point at those very records.
TEST_F(JqParseTest, FullDescriptionBuildsEveryRecord)
{
    // Starts at -1 so that a parse which leaves the code unwritten can't pass for one that
    // returned 0.
    int32_t rc = -1;
    JQ_DescTree* t = parse(fullText(), &rc);
    ASSERT_EQ(rc, 0) << JQ_LastErrorText;
    EXPECT_EQ(t->connected, 1);

    // Paths: the eight variables first, then the file's own, converted.
    JQ_DescPathInfo* info = t->pathInfo;
    // ASSERT stands where the following lines dereference the pointer or index by the count;
    // EXPECT stands where the test can go on and report more.
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->pathCount, 8 + 6);
    // The position in pathArray matters here, not just the presence in the map: entry i must be
    // variable i, so the file's own paths start at index 8.
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(info->pathArray[i]->name, kPathVariables[i]);
        EXPECT_EQ(info->pathArray[i]->type, kPathSystem);
    }
    auto* data = find<JQ_DescPath>(info->paths, "data");
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->value, "\\data");
    EXPECT_EQ(data->tocreate, 1);
    EXPECT_EQ(data->type, kPathRel);
    auto* cd = find<JQ_DescPath>(info->paths, "CDROOT");
    EXPECT_EQ(cd->type, kPathSgn);
    EXPECT_EQ(cd->mountable, 1);
    EXPECT_STREQ(cd->value, "TESTDISC\\vqt.sgn");
    EXPECT_EQ(find<JQ_DescPath>(info->paths, "ONCD")->mountable, 1)
        << "a mountable root makes its children mountable";
    auto* ini = find<JQ_DescPath>(info->paths, "SETTINGS");
    EXPECT_EQ(ini->type, kPathIni);
    EXPECT_STREQ(ini->key, "DataDir");
    EXPECT_STREQ(find<JQ_DescPath>(info->paths, "TEMP")->value, "vqdesc") << "line ends dropped";
    EXPECT_STREQ(find<JQ_DescSubpath>(info->subpaths, "idx")->value, "idx");
    // The value of this root depends on the machine, so the check looks for the drive separator
    // somewhere in it and not for a fixed text.
    EXPECT_NE(std::string(text(find<JQ_DescPath>(info->paths, "HDROOT")->value)).find(":\\"),
              std::string::npos);

    // Extensions: written ones replace the defaults, cut to three characters.
    ASSERT_NE(t->extTable, nullptr);
    EXPECT_STREQ(t->extTable->slots[1], "fm1");
    EXPECT_STREQ(t->extTable->slots[13], "tab");
    EXPECT_STREQ(t->extTable->slots[12], "too");
    EXPECT_STREQ(t->extTable->slots[0], "abp");

    // Resources.
    JQ_DescResource* r = t->resource;
    ASSERT_NE(r, nullptr);
    auto* f1 = find<JQ_DescFilter>(r->filters, "F1");
    ASSERT_NE(f1, nullptr);
    EXPECT_STREQ(find<JQ_DescFileRef>(f1->platforms, "win")->name, "filt");
    EXPECT_STREQ(find<JQ_DescFileRef>(f1->platforms, "mac")->name, "filtm");
    EXPECT_EQ(find<JQ_DescFileRef>(f1->platforms, "win")->nbcache, 3) << "from the resource defaults";
    auto* fl1 = find<JQ_DescFilter>(r->flts, "FL1");
    EXPECT_NE(find<JQ_DescFileRef>(fl1->platforms, "win")->subpath, nullptr);
    auto* th = find<JQ_DescThesFile>(r->thesauri, "th1");
    // Compares addresses: the flt reference has been resolved to the filter's own record in the
    // resource, not to a copy of it. The same holds below for fltkey, thes, stp, keyflt and the
    // paths.
    EXPECT_EQ(th->flt, fl1);
    EXPECT_EQ(th->nbdoc, 500);
    EXPECT_STREQ(th->name, "thesaurus");
    auto* stp = find<JQ_DescFileRef>(r->stoplists, "STP1");
    EXPECT_EQ(stp->sizecache, 99);
    EXPECT_EQ(stp->nbcache, 3);
    auto* lex = find<JQ_DescLex>(r->lexicons, "LEX1");
    ASSERT_NE(lex->abp, nullptr);
    EXPECT_EQ(lex->abp->prox, 1);
    EXPECT_EQ(lex->abp->dup, 0);
    EXPECT_STREQ(lex->abp->name, "lexi");
    EXPECT_EQ(lex->hdg->compression, 1);
    EXPECT_EQ(lex->hdg->medium, 2);
    EXPECT_EQ(lex->hdg->adjust, 7);
    // The filter of a lexicon file stays a name, while the lexicon's filterkey is kept both as the
    // name and, in fltkey, as a pointer to the filter found under it. Renaming a filter record
    // would therefore leave the two forms of reference out of step.
    EXPECT_STREQ(lex->hdg->filter, "F1");
    EXPECT_STREQ(lex->filterkey, "F1");
    EXPECT_EQ(lex->fltkey, fl1);

    // Message texts, entities and header variables.
    EXPECT_STREQ(find<char>(t->userStrings, "HELLO"), "Salut <toi> & moi")
        << "a later str of the same key wins";
    EXPECT_STREQ(find<char>(t->userStrings, "srv"), "srv.example");

    // Link information.
    auto* link = find<JQ_DescLinkInfo>(t->linkInfos, "L1");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->nbbases, 2);
    EXPECT_EQ(link->nbbitsDoc, 20);
    // The linkbase number chooses the slot, so slot 1 can be filled while slot 0 keeps its null
    // base. Code that walks the two slots has to expect such holes.
    EXPECT_STREQ(link->slots[1].base, "B1");
    EXPECT_EQ(link->slots[0].base, nullptr);
    EXPECT_STREQ(link->abp.name, "links");
    EXPECT_EQ(link->abp.prox, 3);
    EXPECT_STREQ(link->bits.name, "bits");

    // A base, its data bases, indexes and supports.
    auto* b = find<JQ_DescBase>(t->bases, "b1");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->nbSupports, 2);
    EXPECT_EQ(b->nbSuppRech, 2) << "nbSuppRech unwritten: the support count";
    EXPECT_EQ(b->order, 0);
    EXPECT_EQ(b->consOrder, 0);
    EXPECT_EQ(b->clean, 1);
    ASSERT_EQ(b->dbNameCount, 2);
    EXPECT_STREQ(b->dbNames[0], "ART");
    EXPECT_STREQ(b->dbNames[1], "HDG");
    EXPECT_STREQ(b->hdgDb, "HDG");
    EXPECT_STREQ(b->hdgDocDb, "ART");
    auto* art = find<JQ_DescDb>(b->dbs, "ART");
    // A data base holds one file record per support, so files[0] belongs to support 0 and files[1]
    // to support 1. The values below differ between the two because support 1 and its subdb
    // overwrite just their own copy.
    ASSERT_EQ(art->count, 2);
    EXPECT_EQ(art->files[0].sizecache, 30720) << "BMP medium";
    EXPECT_EQ(art->files[0].medium, 6);
    EXPECT_EQ(art->files[0].nbcache, 4) << "from general";
    EXPECT_STREQ(art->files[0].filter, "F1");
    EXPECT_STREQ(art->posit, "p1");
    EXPECT_EQ(art->files[0].clean, 1) << "the base's clean";
    EXPECT_STREQ(art->files[0].name, "articles");
    EXPECT_STREQ(art->files[1].name, "cache") << "subdb of support 1";
    // EXPECT_NE on two char pointers compares addresses, not characters. Each file must hold a
    // string of its own, or replacing one support's name would change or release the other's.
    EXPECT_NE(art->files[0].name, art->files[1].name);
    EXPECT_EQ(art->files[1].tabcor, 1);
    EXPECT_EQ(art->files[1].clean, 3);
    EXPECT_EQ(art->files[1].nbcache, 5) << "nbcache -5 on the support";
    EXPECT_EQ(art->files[1].iscrypt, 1);
    EXPECT_EQ(art->files[0].iscrypt, 0);
    // Support 1 brought a path of its own and its file follows it; support 0 gave none, so its
    // file stays on the path from the enclosing elements.
    EXPECT_EQ(art->files[1].path, find<JQ_DescPath>(info->paths, "HDROOT"));
    EXPECT_EQ(art->files[0].path, data);
    EXPECT_EQ(find<JQ_DescDb>(b->dbs, "HDG")->files[0].sizecache, 10);
    auto* words = find<JQ_DescIdx>(b->indexes, "WORDS");
    ASSERT_EQ(words->count, 2);
    EXPECT_EQ(words->typeidx, 1);
    EXPECT_EQ(words->files[0].prox, 2);
    EXPECT_EQ(words->files[0].poids, 3);
    EXPECT_STREQ(words->files[0].name, "words");
    EXPECT_EQ(words->files[0].nbdoc, 140000);
    EXPECT_STREQ(words->files[1].name, "words2") << "subidx changes the file of its own support";
    EXPECT_EQ(words->files[1].nbdoc, 77);
    EXPECT_EQ(b->supports[0].firstdoc, 1);
    EXPECT_EQ(b->supports[0].end, 101);
    EXPECT_EQ(b->supports[0].where, 0);
    EXPECT_EQ(b->supports[0].connection, nullptr);
    EXPECT_EQ(b->supports[1].firstdoc, -1);
    EXPECT_EQ(b->supports[1].where, 1);
    EXPECT_STREQ(b->supports[1].reqfilter, "F1");
    ASSERT_NE(b->supports[1].connection, nullptr);
    EXPECT_STREQ(b->supports[1].connection->server, "srv.example");
    EXPECT_STREQ(b->supports[1].connection->script, "cgi/search");
    EXPECT_EQ(b->supports[1].order, b->order);

    // The mapping and a form.
    JQ_DescForm* m = b->mapping;
    ASSERT_NE(m, nullptr);
    // After the closing tag the names the mapping numbered are gone, but its requests, counts and
    // index map remain. That is why the fields below can still be read, and why slotCount still
    // says 2.
    EXPECT_EQ(m->slots, nullptr) << "the mapping's slots end with it";
    EXPECT_EQ(m->thes, th);
    EXPECT_EQ(m->stp, stp);
    EXPECT_EQ(m->keyflt, fl1);
    EXPECT_STREQ(m->op, "ET");
    EXPECT_STREQ(m->proxop, "PRES");
    EXPECT_STREQ(m->dateop, "DATE");
    // A mapping keeps its defaults in a single request record, the first one. Forms take their
    // starting values from it, and from their own reqDefaults.
    JQ_DescRequest& md = m->requests[0];
    EXPECT_STREQ(md.direct, "0");
    EXPECT_STREQ(md.indirect, "1");
    EXPECT_EQ(md.opdef, 2);
    EXPECT_STREQ(md.lexdir, "LEX1");
    EXPECT_STREQ(md.sep, " ,;");
    EXPECT_STREQ(md.hisep, "|");
    EXPECT_EQ(md.noscore, 1);
    EXPECT_EQ(m->slotCount, 2);
    // Counts files, not indexes: two numbered indexes with one file for each of the two supports
    // make 4. The form below reaches the same figure for the same reason.
    EXPECT_EQ(m->indexFileCount, 4);
    auto* form = find<JQ_DescForm>(b->forms, "simple");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nbReq, 3);
    EXPECT_EQ(form->netlim, 50);
    EXPECT_EQ(form->thes, nullptr) << "no formDefaults of its own";
    EXPECT_STREQ(form->op, "AND");
    // The three requests start from the same defaults, and request 1 alone was given a separator
    // of its own: "+" there, "-" on requests 0 and 2. The loop shows both that defaults reach each
    // request and that a numbered element changes no neighbour.
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(form->requests[i].direct, "0") << i;
        EXPECT_STREQ(form->requests[i].proxdef, "near") << i;
        EXPECT_EQ(form->requests[i].opdef, 2) << i;
        EXPECT_STREQ(form->requests[i].sep, i == 1 ? "+" : "-") << i;
    }
    JQ_DescRequest& r1 = form->requests[1];
    EXPECT_STREQ(r1.indirect, "1");
    EXPECT_STREQ(r1.dirlist, "1:0");
    EXPECT_EQ(r1.bloc, 1);
    EXPECT_EQ(r1.minkey, 2);
    EXPECT_EQ(r1.directPrefix, '@');
    EXPECT_EQ(r1.indirectPrefix, '#');
    EXPECT_EQ(form->requests[0].directPrefix, 0);
    EXPECT_EQ(form->slotCount, 2);
    EXPECT_EQ(form->indexFileCount, 4);
    // The form's map goes from the number text to the index record of the base itself, so "0" is
    // TITLES and "1" is WORDS. Read with that map, the list "1:0" of request 1 means WORDS, then
    // TITLES.
    EXPECT_EQ(find<JQ_DescIdx>(form->indexes, "0"), find<JQ_DescIdx>(b->indexes, "TITLES"));
    EXPECT_EQ(find<JQ_DescIdx>(form->indexes, "1"), words);
}

// A support's values merge into that support's file of every data base and index: what
// is given replaces, what is absent (-1, or negative for the priority and cache size)
// keeps the file's own; other supports' files and a base without the support stay as
// they were.
TEST_F(JqParseTest, SupportValuesMergeIntoTheSupportsFilesOnly)
{
    // The records are plain locals and the maps store their addresses. Changes made through the
    // maps show up in these arrays, and the arrays can be refilled for each case without
    // rebuilding the maps.
    JQ_DescPath here{};
    JQ_DescPath there{};
    JQ_DescDataFile dataFiles[2]{};
    JQ_DescIndexFile indexFiles[2]{};
    JQ_DescDataFile shortFiles[1]{};
    JQ_DescDb db{dataFiles, 2, 2, 0, nullptr};
    JQ_DescDb shortDb{shortFiles, 1, 1, 0, nullptr};
    JQ_DescIdx idx{0, indexFiles, 2, 2};
    Assoc* dbs = NewAssoc(nullptr, 0);
    Assoc* indexes = NewAssoc(nullptr, 0);
    ASSERT_EQ(AddAssoc(dbs, "ART", &db), 1);
    ASSERT_EQ(AddAssoc(dbs, "ONE", &shortDb), 1);
    ASSERT_EQ(AddAssoc(indexes, "WORDS", &idx), 1);
    // The six values are, in order, the path, the support's number, the encryption flag, the
    // priority, the cache count and the cache size. The support number is 1 in each case, so
    // files[1] is the one to change. In the last case priority 0 counts as given and replaces 2,
    // while cache size -5 counts as absent and leaves 100.
    const struct
    {
        const char* name;
        ParsSupportValues values;
        JQ_DescPath* path;
        int32_t priority, nbcache, sizecache, iscrypt;
    } cases[] = {
        {"all given", {&there, 1, 1, 7, 9, 4096}, &there, 7, 9, 4096, 1},
        {"none given", {nullptr, 1, -1, -1, -1, -1}, &here, 2, 3, 100, 0},
        {"cache count alone", {nullptr, 1, -1, -1, 12, -1}, &here, 2, 12, 100, 0},
        {"priority 0 and no encryption", {nullptr, 1, 0, 0, -1, -5}, &here, 0, 3, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are set back before each case, otherwise the 7, 9 and 4096 of the first case
        // would still be there in the second. The encryption flag starts at 1 - i, that is 1 for
        // file 0 and 0 for file 1, so the two files differ from the start.
        for (int i = 0; i < 2; ++i) {
            dataFiles[i] = JQ_DescDataFile{};
            indexFiles[i] = JQ_DescIndexFile{};
            dataFiles[i].path = indexFiles[i].path = &here;
            dataFiles[i].priority = indexFiles[i].priority = 2;
            dataFiles[i].nbcache = indexFiles[i].nbcache = 3;
            dataFiles[i].sizecache = indexFiles[i].sizecache = 100;
            dataFiles[i].iscrypt = indexFiles[i].iscrypt = 1 - i;
        }
        // This data base has a single file, so support 1 has no entry in it. The merge must
        // compare the support number with the count before it writes; index 1 would lie past the
        // end of the array.
        shortFiles[0] = dataFiles[0];
        // The case is const, and the callbacks receive the values through a non-const pointer,
        // hence the copy.
        ParsSupportValues values = c.values;
        // One callback handles data bases and the other indexes, since their file records are
        // different types. Both read the same values, and the checks below run in pairs to keep
        // the two in step.
        ForEachAssoc(dbs, ParsMergeSupport, &values);
        ForEachAssoc(indexes, ParsMergeSupportEntry, &values);
        // With -1 the file keeps the 0 it was set up with; otherwise the given flag is expected.
        const int32_t crypt = c.values.iscrypt == -1 ? 0 : c.iscrypt;
        for (const auto* f : {&dataFiles[1].path, &indexFiles[1].path})
            EXPECT_EQ(*f, c.path);
        EXPECT_EQ(dataFiles[1].priority, c.priority);
        EXPECT_EQ(indexFiles[1].priority, c.priority);
        EXPECT_EQ(dataFiles[1].nbcache, c.nbcache);
        EXPECT_EQ(indexFiles[1].nbcache, c.nbcache);
        EXPECT_EQ(dataFiles[1].sizecache, c.sizecache);
        EXPECT_EQ(indexFiles[1].sizecache, c.sizecache);
        EXPECT_EQ(dataFiles[1].iscrypt, crypt);
        EXPECT_EQ(indexFiles[1].iscrypt, crypt);
        // Support 0's files, and the base with one file only, keep theirs.
        for (const JQ_DescDataFile* f : {&dataFiles[0], &shortFiles[0]}) {
            EXPECT_EQ(f->path, &here);
            EXPECT_EQ(f->priority, 2);
            EXPECT_EQ(f->nbcache, 3);
            EXPECT_EQ(f->sizecache, 100);
            EXPECT_EQ(f->iscrypt, 1);
        }
        EXPECT_EQ(indexFiles[0].nbcache, 3);
        EXPECT_EQ(indexFiles[0].path, &here);
    }
    FreeAssoc(dbs);
    FreeAssoc(indexes);
}

// Small descriptions, one rule of the tree each: paths on the path variables and on
// mountable roots, cache sizes taken from the enclosing elements, per-support copies and
// the values a support passes on.
TEST_F(JqParseTest, RecordsTakeTheirValuesFromTheEnclosingElements)
{
    // A prefix for both parses of this test. ON is declared not mountable but sits on DISC, which
    // is, and DISC itself comes first because a root must be known when a path names it.
    const std::string paths = "<pathinfo><path id=\"APP\" root=\"_APPLIPATH_\">:x</path>"
                              "<path id=\"DISC\" type=\"sgn\" mountable=\"Y\">d:m.sgn</path>"
                              "<path id=\"ON\" root=\"DISC\" mountable=\"N\">:c</path></pathinfo>"
                              "<resource path=\"APP\"><flt id=\"FL\"></flt></resource>";
    int32_t rc = -1;
    // The elements nest so that each level offers a different number: general says 77, data says
    // 55, and the medium of P brings a size of its own. The supports follow the data bases,
    // because their values are merged into file records that must exist by then.
    JQ_DescTree* t = parse(
        paths + "<common><base id=\"B1\" nbSupports=\"3\"><general sizecache=\"77\">"
                "<data sizecache=\"55\"><db id=\"T\" medium=\"chm\">t</db><db id=\"P\" medium=\"bmp\">p</db>"
                "</data></general>"
                "<support num=\"0\" nbcache=\"-5\"></support>"
                "<support num=\"1\" nbcache=\"-5\" iscrypt=\"N\"></support>"
                "<support num=\"2\" firstdoc=\"10\"></support></base>"
                "<base id=\"B2\"><general sizecache=\"77\"><data><db id=\"T\">t</db></data></general></base>",
        &rc);
    ASSERT_EQ(rc, 0) << JQ_LastErrorText;
    auto* app = find<JQ_DescPath>(t->pathInfo->paths, "APP");
    ASSERT_NE(app, nullptr) << "a path variable is a root like any path";
    // The root attribute is kept as the name that was written; the name is looked up at parse time
    // but not replaced by the text it leads to.
    EXPECT_STREQ(text(app->root), "_APPLIPATH_");
    EXPECT_EQ(find<JQ_DescPath>(t->pathInfo->paths, "ON")->mountable, 1)
        << "mountable \"N\" under a mountable root";

    auto* b1 = find<JQ_DescBase>(t->bases, "B1");
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->nbSuppRech, 3) << "nbSuppRech unwritten: every support is searched";
    auto* plain = find<JQ_DescDb>(b1->dbs, "T");
    ASSERT_EQ(plain->count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(text(plain->files[i].name), "t") << i;
        EXPECT_EQ(plain->files[i].sizecache, 55) << i << ": the data element's value";
        // Compares each pair of copies once: 1 with 0, then 2 with 0 and 1. Equal text at
        // different addresses is what is wanted, since each record has to release its own string.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(plain->files[i].name, plain->files[j].name) << "each copy owns its name";
    }
    // The size that goes with the medium wins over the 55 of the enclosing data element, whereas
    // the medium of T has no size of its own and leaves the 55 in place.
    EXPECT_EQ(find<JQ_DescDb>(b1->dbs, "P")->files[0].sizecache, 30720) << "a bitmap medium";
    EXPECT_EQ(find<JQ_DescDb>(find<JQ_DescBase>(t->bases, "B2")->dbs, "T")->files[0].sizecache, 77)
        << "data without sizecache: the general element's";

    // A negative nbcache on a support gives the count without its sign and also switches
    // encryption on: -5 becomes 5 and 1 for support 0. Support 1 writes the same count with
    // iscrypt "N", which wins, giving 5 and 0. Support 2 writes neither and shows what the files
    // hold untouched, 1 and 0.
    const struct
    {
        int support;
        int32_t nbcache, iscrypt;
    } passed[] = {{0, 5, 1}, {1, 5, 0}, {2, 1, 0}};
    for (const auto& c : passed) {
        EXPECT_EQ(plain->files[c.support].nbcache, c.nbcache) << c.support;
        EXPECT_EQ(plain->files[c.support].iscrypt, c.iscrypt) << c.support;
    }
    // A first document is of use only with a number of documents. Support 2 wrote 10 without one,
    // so both ends of the range are left at -1 and the 10 is dropped.
    EXPECT_EQ(b1->supports[2].firstdoc, -1) << "firstdoc without nbdoc";
    EXPECT_EQ(b1->supports[2].end, -1);

    // A thesaurus whose flt is unknown stops the parse but stays registered, unfilled.
    rc = -1;
    t = parse(paths + "<resource path=\"APP\" priority=\"9\"><thes id=\"TH\" flt=\"nope\" nbdoc=\"12\">",
              &rc);
    EXPECT_EQ(rc, 1302);
    EXPECT_STREQ(JQ_LastErrorText, "thesTagFun");
    // The id was written as TH and is looked up as th, so finding the record also shows that ids
    // are matched without regard to case.
    auto* th = find<JQ_DescThesFile>(t->resource->thesauri, "th");
    ASSERT_NE(th, nullptr);
    // Attributes are stored in a fixed order and the failing flt comes in the middle of it: nbdoc
    // already holds 12, while the priority 9 and the path offered by the resource have not reached
    // the record. A caller that keeps the tree after a code must expect such half-filled records.
    EXPECT_EQ(th->nbdoc, 12);
    EXPECT_EQ(th->priority, 0) << "the fields after flt stay unset";
    EXPECT_EQ(th->path, nullptr);
}

TEST_F(JqParseTest, HeaderVariables)
{
    // One expected text serves both outcomes: a case that parses is compared by its user string X,
    // a case that fails by the text of the raised error.
    struct Case
    {
        const char* name;
        std::string text;
        const char* expected; // the user string X, or the raised text
    } cases[] = {
        {"no header", "<userstr><str id=\"X\">a&tab;b</str>", "a\tb"},
        {"two variables",
         "<!ENTITY START 2>\n<!ENTITY A one >\n<!ENTITY B two>\n<!ENTITY END 0>\n"
         "<userstr><str id=\"X\">&A;-&B;</str>",
         "one-two"},
        {"empty value", "<!ENTITY START 1>\n<!ENTITY E \"\" >\n<userstr><str id=\"X\">[&E;]</str>", "[]"},
        {"comments between",
         "<!-- one line -->\n<!ENTITY V x >\n<!--\nspread\n-->\n<!ENTITY W y >\n"
         "<userstr><str id=\"X\">&V;&W;</str>",
         "xy"},
        {"variable in an attribute", "<!ENTITY K X >\n<userstr><str id=\"&K;\">v</str>", "v"},
        {"without START", "<!ENTITY V late >\n<userstr><str id=\"X\">&V;</str>", "late"},
        {"unknown entity", "<userstr><str id=\"X\">&nope;</str>", "#Entity not found: nope"},
        {"bare >", "<userstr><str id=\"X\">a > b</str>", "#Extra End Tag"},
    };
    // The result starts as the text of the error. Only when it is "(none)" is the tree read, and
    // then the string found under X takes its place, or "(missing)" if there is no such key.
    for (const Case& c : cases) {
        JQ_DescTree* t = nullptr;
        std::string got = raised([&] { t = parse(c.text); });
        if (got == "(none)") {
            ASSERT_NE(t, nullptr) << c.name;
            got = desctest::find<char>(t->userStrings, "X") ? desctest::find<char>(t->userStrings, "X")
                                                            : "(missing)";
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // Markup characters written as references in an attribute value. A '>' would end the
    // tag where it stands, so only '<' and '&' are tried.
    JQ_DescTree* t = nullptr;
    // The references are decoded before the id is stored, so the key to look for is the three
    // characters <K& and not the text as it was written.
    EXPECT_EQ(raised([&] { t = parse("<userstr><str id=\"&inf;K&ampersand;\">v</str>"); }), "(none)");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(text(desctest::find<char>(t->userStrings, "<K&")), "v");
}

// Stands for a user who gives no answer: a null return makes the parse end with code 1006 and the
// name of the variable in the error text.
const char* askNothing(const char*)
{
    return nullptr;
}

// Answers for Q alone, so the last case also shows that the variable's own name is what gets
// passed to the callback.
const char* askValue(const char* name)
{
    return std::strcmp(name, "Q") == 0 ? "answered" : nullptr;
}

// A header variable whose value is ASK gets its value from a callback while the parse runs.
// Without a callback, or without an answer, the parse returns 1006; this failure is returned and
// not raised, so the calls need no raised() around them.
TEST_F(JqParseTest, AskVariables)
{
    std::string text = "<!ENTITY Q ASK >\n<userstr><str id=\"X\">&Q;</str>";
    struct Case
    {
        SgmVarCallbackFn callback;
        int32_t code;
        const char* error;
    } cases[] = {{nullptr, 1006, "Missing SgmVar callBack"},
                 {askNothing, 1006, "No Value for Sgm Var: Q"},
                 {askValue, 0, nullptr}};
    for (const Case& c : cases) {
        // The callback is a global that the parser reads, so it has to be set before each parse.
        SgmVarCallback = c.callback;
        int32_t rc = -1;
        JQ_DescTree* t = parse(text, &rc);
        EXPECT_EQ(rc, c.code);
        if (c.error)
            EXPECT_STREQ(JQ_LastErrorText, c.error);
        else
            EXPECT_STREQ(desctest::find<char>(t->userStrings, "X"), "answered");
    }
    // Put back to null so that a later test in the same process does not find this callback in
    // place.
    SgmVarCallback = nullptr;
}

// The conversion turns a bar into a colon and a colon into a backslash. So "c|:data:abp" reads as
// c, bar to colon, colon to backslash, data, colon to backslash, abp. A doubled colon yields a
// backslash followed by a colon.
TEST_F(JqParseTest, PathTextConversion)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {{"c|:data:abp", "c:\\data\\abp"},
                 {":dest", "\\dest"},
                 {"a::b", "a\\:b"},
                 {"plain", "plain"},
                 {"", ""}};
    for (const Case& c : cases) {
        char buffer[260];
        ASSERT_TRUE(parsConvertPathText(c.in, buffer, sizeof buffer)) << c.in;
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
    // 300 characters can't fit a buffer of 260 with its terminator. The function reports this by
    // returning false, so a caller must test the result before it uses the buffer.
    std::string tooLong(300, 'x');
    char buffer[260] = "unchanged";
    EXPECT_FALSE(parsConvertPathText(tooLong.c_str(), buffer, sizeof buffer));
}

// How a path element's tags, attributes and text are read.
TEST_F(JqParseTest, PathElementsTagsAttributesAndText)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t type;      // of the path named A
        const char* value; // its converted text
    } cases[] = {
        {"tags in any case", "<PATHINFO><PATH id=\"A\" type=\"s\">x</PATH></PATHINFO>", kPathSgn, "x"},
        {"an abbreviated code", "<pathinfo><path id=\"A\" type=\"d\">x</path></pathinfo>", kPathDbg, "x"},
        {"single quotes are not read", "<pathinfo><path id=\"A\" type='s'>x</path></pathinfo>", kPathRel,
         "x"},
        {"attribute names as spelled", "<pathinfo><path id=\"A\" TYPE=\"s\">x</path></pathinfo>", kPathRel,
         "x"},
        {"text on lines of its own", "<pathinfo><path id=\"A\" type=\"dbg\">\n a:b \n</path></pathinfo>",
         kPathDbg, " a\\b "},
        {"text after the end tag", "<pathinfo><path id=\"A\" type=\"dbg\">x</path>y</pathinfo>", kPathDbg,
         "y"},
        {"a nameless end tag", "<pathinfo><path id=\"A\" type=\"dbg\">x</>y</pathinfo>", kPathDbg, "y"},
    };
    for (const Case& c : cases) {
        int32_t rc = -1;
        JQ_DescTree* t = nullptr;
        EXPECT_EQ(raised([&] { t = parse(c.text, &rc); }), "(none)") << c.name;
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(rc, 0) << c.name;
        ASSERT_NE(t->pathInfo, nullptr) << c.name;
        auto* path = find<JQ_DescPath>(t->pathInfo->paths, "A");
        ASSERT_NE(path, nullptr) << c.name;
        EXPECT_EQ(path->type, c.type) << c.name;
        EXPECT_STREQ(text(path->value), c.value) << c.name;
    }
}

// Every numbered error of the parser, each from a small damaged description.
TEST_F(JqParseTest, NumberedErrors)
{
    const std::string paths = "<pathinfo><path id=\"A\" type=\"dbg\">x</path></pathinfo>";
    // Opens a base with two supports and one index and leaves it open, so that a case can append
    // the single element that fails. Its supports are numbered 0 and 1, which makes num 2 the
    // first one out of range.
    const std::string base = paths +
                             "<resource path=\"A\"></resource><common><base id=\"B\" nbSupports=\"2\">"
                             "<index><idx id=\"I\">i</idx></index>";
    struct Case
    {
        const char* name;
        std::string text;
        int32_t code;         // returned, when nothing is raised
        const char* expected; // raised text, or the error text left for a returned code
    } cases[] = {
        {"path without id", "<pathinfo><path type=\"rel\">x</path>", 0,
         "JqParse Error no 1301 in pathTagFun"},
        {"path before pathinfo", "<path id=\"A\">x</path>", 0, "JqParse Error no 1301 in pathTagFun"},
        {"unknown root", "<pathinfo><path id=\"A\" root=\"NOPE\">x</path>", 0,
         "JqParse Error no 110 in pathTagFun"},
        {"bad path type", "<pathinfo><path id=\"A\" type=\"x\">x</path>", 0,
         "ParsGetCompCharInt X <>REL,INI,SGN,DBG,"},
        {"unknown tag", "<bogus>", 0, "#findTag : tag not found : bogus"},
        {"end tag after end tag", "<pathinfo></pathinfo></>", 0, "#findTag : tag not found : "},
        {"unknown thesaurus filter", paths + "<resource><thes id=\"T\" flt=\"zz\">t</thes>", 1302,
         "thesTagFun"},
        {"unknown path reference", paths + "<resource path=\"ZZ\">", 1302, "resourceTagFun"},
        {"lex with unknown filterkey", paths + "<resource><lex id=\"L\" filterkey=\"zz\">", 0,
         "JqParse Error no 1301 in lexTagFun"},
        {"str without userstr", "<str id=\"K\">v</str>", 0, "JqParse Error no 1301 in strTagFun"},
        {"base without common", "<base id=\"B\">", 0, "JqParse Error no 1301 in baseTagFun"},
        {"support out of range", base + "<support num=\"2\">", 0, "JqParse Error no 1301 in supportTagFun"},
        {"second connection", base + "<support num=\"0\"><connect><connect>", 0,
         "JqParse Error no 1301 in supportTagFun"},
        {"db without data", base + "<db id=\"D\">", 0, "JqParse Error no 110 in dbTagFun"},
        {"hdg without its data base", base + "<data><db id=\"D\">d</db></data><hdg>", 0,
         "JqParse Error no 110 in hdgTagFun"},
        {"filter text before platform", paths + "<resource><filter id=\"F\">name", 0,
         "JqParse Error no 1301 in processContent"},
        {"lexabp outside a lexicon", paths + "<resource><lexabp>", 0,
         "JqParse Error no 1301 in lexabpTagFun"},
        {"linkbase out of range",
         "<common><linkinfo id=\"L\" nbbases=\"1\" nbbitsDoc=\"2\"><linkbase base=\"B\" num=\"1\">", 0,
         "JqParse Error no 1301 in linkbaseTagFun"},
        {"subdb before the data base's end tag",
         base + "<data><db id=\"D\">d<support num=\"1\"><subdb db=\"D\">", 0,
         "JqParse Error no 1301 in subdbTagFun"},
        {"req naming an unknown index",
         base + "<mapping><form id=\"F\" nbReq=\"1\"><req num=\"0\" direct=\"Z\">", 0,
         "JqParse Error no 1304 in reqTagFun"},
        {"reqDefaults naming an unknown index",
         base + "<mapping><form id=\"F\" nbReq=\"1\"><reqDefaults direct=\"Z\">", 0,
         "JqParse Error no 1301 in reqdefaultsTagFun"},
        {"req after the mapping names an index",
         base + "<mapping></mapping><form id=\"F\" nbReq=\"1\"><req num=\"0\" direct=\"I\">", 0,
         "JqParse Error no 1301 in reqTagFun"},
        {"req number out of range", base + "<mapping><form id=\"F\" nbReq=\"1\"><req num=\"1\">", 0,
         "JqParse Error no 1301 in reqTagFun"},
        {"form without mapping", base + "<form id=\"F\" nbReq=\"1\">", 0,
         "JqParse Error no 110 in formTagFun"},
        {"bad code name", base + "<data><db id=\"D\" medium=\"xyz\">", 0,
         "ParsGetCompCharInt XYZ <>TXT,USR,CHM,HYM,AVI,PCT,BMP,MOV,WAV,"},
        {"userdata without id", "<userdata>", 0, "JqParse Error no 1301 in userdataTagFun"},
        {"extension text without extinfo", "<extabp>abc</extabp>", 0,
         "JqParse Error no 1301 in processContent"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a text left by the case before can't satisfy the
        // comparison below.
        JQ_LastErrorText[0] = '\0';
        int32_t rc = -1;
        std::string got = raised([&] { parse(c.text, &rc); });
        if (c.code) {
            EXPECT_EQ(got, "(none)") << c.name;
            EXPECT_EQ(rc, c.code) << c.name;
            EXPECT_STREQ(JQ_LastErrorText, c.expected) << c.name;
        } else {
            EXPECT_EQ(got, c.expected) << c.name;
        }
    }
}

TEST_F(JqParseTest, MappingDefaultsAndSlots)
{
    const std::string head =
        "<pathinfo><path id=\"A\" type=\"dbg\">x</path></pathinfo><resource path=\"A\"></resource>"
        "<common><base id=\"B\" nbSupports=\"3\"><index><idx id=\"I\">i</idx>"
        "<idx id=\"J\">j</idx><idx id=\"K\">k</idx></index>";
    // A mapping with nothing in it still gets a filled request record. The values below are
    // therefore the parser's own starting values, among them opdef 1 and noscore 1, from which
    // later elements depart.
    JQ_DescTree* t = parse(head + "<mapping></mapping>");
    auto* b = find<JQ_DescBase>(t->bases, "B");
    const JQ_DescRequest& d = b->mapping->requests[0];
    EXPECT_EQ(d.bloc, 0);
    EXPECT_EQ(d.date + d.prox + d.thes, 0);
    EXPECT_EQ(d.opdef, 1);
    EXPECT_EQ(d.minkey, 0);
    EXPECT_EQ(d.norecup, 0);
    EXPECT_EQ(d.noscore, 1);
    EXPECT_EQ(d.poids, 0);
    EXPECT_EQ(d.nosearch, 0);

    t = parse(head + "<mapping><sep>;</sep><reqDefaults thes=\"Y\" dirlist=\"I,J K\" indirect=\"K\">"
                     "<form id=\"F\" nbReq=\"3\"><reqDefaults direct=\"J\"><req num=\"2\" direct=\"J\" "
                     "indlist=\"K;I-J\"></form></mapping>");
    // The base has to be fetched again: the earlier pointer leads into the tree of the first
    // parse.
    b = find<JQ_DescBase>(t->bases, "B");
    EXPECT_EQ(b->mapping->requests[0].thes, 1) << "reqDefaults after sep still acts on the mapping";
    EXPECT_STREQ(b->mapping->requests[0].dirlist, "1:2:0") << "K took slot 0 as the indirect index";
    auto* f = find<JQ_DescForm>(b->forms, "F");
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(f->requests[i].direct, "0") << i;
    EXPECT_STREQ(f->requests[2].indlist, "1:2:0");
    EXPECT_EQ(f->slotCount, 3);
    EXPECT_EQ(f->indexFileCount, 9) << "three indexes of three copies";
    EXPECT_EQ(find<JQ_DescIdx>(f->indexes, "0"), find<JQ_DescIdx>(b->indexes, "J"));
}

// A request that omits a field takes the defaults' field, numbered in the form's own
// sequence: the form's numbers stay dense (the index lists are read up to the first gap)
// and an inherited field never lands on a number the form gave another field.
TEST_F(JqParseTest, InheritedFieldsTakeTheFormsOwnNumbers)
{
    // The mapping numbers T as 0 for both sides, and each form below inherits from it. The form
    // starts its own count at 0, so that the same digit may mean a different field in the two.
    const std::string head =
        "<pathinfo><path id=\"A\" type=\"dbg\">x</path></pathinfo><resource path=\"A\"></resource>"
        "<common><base id=\"B\" nbSupports=\"2\"><index><idx id=\"T\">t</idx>"
        "<idx id=\"D\">d</idx><idx id=\"P\">p</idx></index>"
        "<mapping><reqDefaults direct=\"T\" indirect=\"T\"><form id=\"F\" nbReq=\"3\">";
    const struct
    {
        const char* requests;
        // Per request: the direct and indirect field names the form's numbers stand for.
        const char* fields[3][2];
        uint16_t count;
    } cases[] = {
        // The statistics form: words, dates and countries, each on its own index.
        {"<req num=\"0\" direct=\"T\"><req num=\"1\" direct=\"D\"><req num=\"2\" direct=\"P\">",
         {{"T", "T"}, {"D", "T"}, {"P", "T"}},
         3},
        // The form numbers D first: the inherited T must not take D's number 0.
        {"<req num=\"0\" direct=\"D\"><req num=\"1\" direct=\"P\"><req num=\"2\" indirect=\"P\">",
         {{"D", "T"}, {"P", "T"}, {"T", "P"}},
         3},
        // Every field inherited: one number.
        {"<req num=\"0\"><req num=\"1\"><req num=\"2\">", {{"T", "T"}, {"T", "T"}, {"T", "T"}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requests);
        JQ_DescTree* t = parse(head + c.requests + "</form></mapping>");
        JQ_DescBase* b = nullptr;
        JQ_DescForm* f = denseForm(t, b, c.count);
        ASSERT_NE(f, nullptr);
        // Each number brings as many files as the index has copies, here one for each of two
        // supports: three numbers give 6, and the case with a single number gives 2 although six
        // fields refer to it.
        EXPECT_EQ(f->indexFileCount, c.count * find<JQ_DescIdx>(b->indexes, "T")->copies);
        for (int r = 0; r < 3; ++r)
            for (int side = 0; side < 2; ++side) {
                const char* number = side == 0 ? f->requests[r].direct : f->requests[r].indirect;
                ASSERT_NE(number, nullptr) << r << "/" << side;
                EXPECT_LT(std::atoi(number), int(c.count)) << r << "/" << side;
                // The number itself is left open and just has to be below the count. What is fixed
                // is the record it leads to in the form's map, which must be the one the base
                // holds under the expected name.
                EXPECT_EQ(find<JQ_DescIdx>(f->indexes, number),
                          find<JQ_DescIdx>(b->indexes, c.fields[r][side]))
                    << r << "/" << side << ": " << number;
            }
    }
}

// A form's own defaults take the mapping's fields and field lists over in the form's own
// numbers, as a request that omits its field does: the mapping numbers T, D and P as 0, 1
// and 2, and a form that names them in another order must not read those numbers as its
// own. The same holds for a form after the mapping, whose names are gone by then.
TEST_F(JqParseTest, AFormsDefaultsTakeTheMappingsFieldsInTheFormsNumbers)
{
    // The mapping ends up with direct "0" for T, indirect "1" for D and, once P has become 2, the
    // list "2:1" for P:D. Used unchanged in a form that counts in another order, each of these
    // texts would name the wrong field.
    const std::string head =
        "<pathinfo><path id=\"A\" type=\"dbg\">x</path></pathinfo><resource path=\"A\"></resource>"
        "<common><base id=\"B\" nbSupports=\"2\"><index><idx id=\"T\">t</idx>"
        "<idx id=\"D\">d</idx><idx id=\"P\">p</idx></index>"
        "<mapping><reqDefaults direct=\"T\" indirect=\"D\" dirlist=\"P:D\" indlist=\"T\">";
    // Expectations are written as index names, because the numbers a form hands out depend on the
    // order in which it meets its fields and are not what this test is about.
    struct Fields
    {
        const char* direct;
        const char* indirect;
        const char* dirlist; // the names the list's numbers stand for, in order
        const char* indlist;
    };
    // The rows differ in when the form meets its fields: through the mapping alone, after a field
    // of its own, with lists of its own, and after the mapping has been closed. In the last one
    // the names are gone, so the mapping's numbers have to be traced through its index map to the
    // records.
    const struct
    {
        const char* form;
        Fields request[2];
        uint16_t count;
    } cases[] = {
        // Nothing written: every field the mapping's, numbered T, D, P in the form.
        {"<form id=\"F\" nbReq=\"2\"><reqDefaults opdef=\"OR\"></form></mapping>",
         {{"T", "D", "P:D", "T"}, {"T", "D", "P:D", "T"}},
         3},
        // The form numbers P first: the mapping's 0 (T) is not the form's 0.
        {"<form id=\"F\" nbReq=\"2\"><reqDefaults direct=\"P\"></form></mapping>",
         {{"P", "D", "P:D", "T"}, {"P", "D", "P:D", "T"}},
         3},
        // Lists written by the form, the fields taken over; a request then names its own.
        {"<form id=\"F\" nbReq=\"2\"><reqDefaults dirlist=\"D\" indlist=\"P\"><req num=\"1\" "
         "direct=\"D\"></form></mapping>",
         {{"T", "D", "D", "P"}, {"D", "D", "D", "P"}},
         3},
        // After the mapping: its names are gone, its numbers still name their fields.
        {"</mapping><form id=\"F\" nbReq=\"2\"><reqDefaults direct=\"D\"><req num=\"1\"></form>",
         {{"D", "D", "P:D", "T"}, {"D", "D", "P:D", "T"}},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        int32_t rc = -1;
        JQ_DescTree* t = parse(head + c.form, &rc);
        ASSERT_EQ(rc, 0) << JQ_LastErrorText;
        JQ_DescBase* b = nullptr;
        JQ_DescForm* f = denseForm(t, b, c.count);
        ASSERT_NE(f, nullptr);
        // The field a form's number (or list of numbers) stands for, by the base's names.
        auto nameOf = [&](const char* number) -> std::string {
            void* field = find<JQ_DescIdx>(f->indexes, number);
            for (int32_t i = 0; field && i < b->indexes->fCount; ++i)
                if (b->indexes->fEntries[i].fValue == field)
                    return b->indexes->fEntries[i].fKey;
            return std::string("?") + text(number);
        };
        auto namesOf = [&](const char* numbers) -> std::string {
            std::string out;
            const std::string list = text(numbers);
            // The bound is inclusive and the end of a piece is cut to the list's length, so the
            // last piece needs no colon after it. For "2:1": the first piece ends at 1, at becomes
            // 2, the search finds no colon and the end is 3, at becomes 4 and the loop stops. An
            // empty list yields one empty piece.
            for (size_t at = 0; at <= list.size();) {
                const size_t end = std::min(list.find(':', at), list.size());
                out += (out.empty() ? "" : ":") + nameOf(list.substr(at, end - at).c_str());
                at = end + 1;
            }
            return out;
        };
        for (int r = 0; r < 2; ++r) {
            SCOPED_TRACE(r);
            const JQ_DescRequest& q = f->requests[r];
            const Fields& want = c.request[r];
            EXPECT_EQ(nameOf(q.direct), want.direct) << text(q.direct);
            EXPECT_EQ(nameOf(q.indirect), want.indirect) << text(q.indirect);
            EXPECT_EQ(namesOf(q.dirlist), want.dirlist) << text(q.dirlist);
            EXPECT_EQ(namesOf(q.indlist), want.indlist) << text(q.indlist);
        }
    }
}

// Separators and prefixes written before a form's first request go to every request of
// that form, whatever request the form before it named last: a second form smaller than
// the first was refused, a larger one had only one request separated.
TEST_F(JqParseTest, ASecondFormsSeparatorsGoToEveryOneOfItsRequests)
{
    const std::string head =
        "<pathinfo><path id=\"A\" type=\"dbg\">x</path></pathinfo><resource path=\"A\"></resource>"
        "<common><base id=\"B\" nbSupports=\"2\"><index><idx id=\"T\">t</idx></index>"
        "<mapping><reqDefaults direct=\"T\" indirect=\"T\">";
    // The first form's req names its last request, so with 3 and 2 the number left over would be
    // 2, out of range in a form whose requests are 0 and 1. With 2 and 4 it would be 1, a valid
    // request but just one of four. The pair 1 and 1 has the same number either way.
    const struct
    {
        int firstRequests, secondRequests;
    } cases[] = {{3, 2}, {2, 4}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstRequests) + "/" + std::to_string(c.secondRequests));
        const std::string first = std::to_string(c.firstRequests);
        const std::string second = std::to_string(c.secondRequests);
        int32_t rc = -1;
        JQ_DescTree* t =
            parse(head + "<form id=\"F\" nbReq=\"" + first + "\"><req num=\"" +
                      std::to_string(c.firstRequests - 1) + "\"></form><form id=\"G\" nbReq=\"" + second +
                      "\"><sep>;</sep><hisep>|</hisep><prefix direct=\"d\"></form></mapping>",
                  &rc);
        ASSERT_EQ(rc, 0) << JQ_LastErrorText;
        auto* g = find<JQ_DescForm>(find<JQ_DescBase>(t->bases, "B")->forms, "G");
        ASSERT_NE(g, nullptr);
        // The second form has no req element, so a separator, high separator or prefix found on
        // request r can only have come from the elements that precede the first request.
        for (int r = 0; r < c.secondRequests; ++r) {
            EXPECT_STREQ(text(g->requests[r].sep), ";") << r;
            EXPECT_STREQ(text(g->requests[r].hisep), "|") << r;
            EXPECT_EQ(g->requests[r].directPrefix, 'd') << r;
        }
    }
}

// Field numbering called as the request handlers call it, on a base parsed from a
// description: a mapping that numbers I, a form that numbers nothing yet.
TEST_F(JqParseTest, FieldNumbersAndListsOfARequest)
{
    JQ_DescTree* t =
        parse("<pathinfo><path id=\"A\" type=\"dbg\">x</path></pathinfo><resource path=\"A\">"
              "</resource><common><base id=\"B\" nbSupports=\"2\"><index><idx id=\"I\">i</idx>"
              "<idx id=\"J\">j</idx><idx id=\"K\">k</idx></index><mapping>"
              "<reqDefaults dirlist=\"I\"><form id=\"F\" nbReq=\"1\"></form><form id=\"G\" nbReq=\"1\">");
    auto* b = find<JQ_DescBase>(t->bases, "B");
    ASSERT_NE(b, nullptr);
    auto* f = find<JQ_DescForm>(b->forms, "F");
    ASSERT_NE(f, nullptr);
    // The number of files one index stands for, 2 here with two supports. It is read from J, and
    // the three indexes are declared alike.
    const uint16_t width = find<JQ_DescIdx>(b->indexes, "J")->copies;
    ASSERT_EQ(f->slotCount, 0);

    struct Case
    {
        const char* names;
        int32_t code;
        const char* text;
        uint16_t nextNumber;
    } lists[] = {
        {"J,K", 0, "0:1", 2},     // two fields new to the base: the next two numbers
        {"K J", 0, "1:0", 2},     // known again: their numbers, nothing registered
        {"I;J-", 0, "2:0", 3},    // a separator at the end ends the list
        {"J,,K", 0, "0:1", 3},    // an empty piece is skipped
        {"Z", 1304, "(kept)", 3}, // unknown to the defaults and to the root
        {"", 0, "", 3},           // no names: an empty list
    };
    for (const Case& c : lists) {
        std::string out = "(kept)";
        // On failure the output must stay as it was, which the marker "(kept)" shows, and the
        // form's next number must not move.
        EXPECT_EQ(ParsFieldList(c.names, b, f, out), c.code) << c.names;
        EXPECT_EQ(out, c.text) << c.names;
        EXPECT_EQ(f->slotCount, c.nextNumber) << c.names;
    }
    EXPECT_EQ(f->indexFileCount, 3 * width) << "each field counts its width once";
    EXPECT_EQ(find<JQ_DescIdx>(f->indexes, "2"), find<JQ_DescIdx>(b->indexes, "I"))
        << "I is found through the defaults' numbering";

    std::string one;
    // K already has a number in the form, so asking for it alone returns that number and registers
    // nothing.
    EXPECT_EQ(ParsFieldNumber("K", b, f, one), 0);
    EXPECT_EQ(one, "1");

    // A request that omits its field takes the defaults' number text.
    JQ_DescForm* defaults = b->mapping;
    std::string inherited = "(kept)";
    EXPECT_EQ(ParsInheritField(nullptr, b, f, inherited), 0);
    EXPECT_EQ(inherited, "(kept)") << "no default text: nothing";
    auto* g = find<JQ_DescForm>(b->forms, "G");
    ASSERT_NE(g, nullptr);
    // In the mapping "0" stands for I. G has no number yet, so it registers the same record under
    // its own first number, which also happens to be 0, and adds the width to its file count.
    EXPECT_EQ(ParsInheritField("0", b, g, inherited), 0);
    EXPECT_EQ(inherited, "0");
    EXPECT_EQ(g->slotCount, 1);
    EXPECT_EQ(g->indexFileCount, width);
    EXPECT_EQ(find<JQ_DescIdx>(g->indexes, "0"), find<JQ_DescIdx>(defaults->indexes, "0"));
    EXPECT_EQ(ParsInheritField("7", b, g, inherited), 1301) << "a number the defaults do not have";

    // Default fields: registered in the defaults record, the width handed back.
    std::string text;
    uint8_t w = 0;
    // The total is noted to show that registering a default field leaves it alone: the width comes
    // back in w and the addition is up to the caller. Adding it inside as well would count the
    // files twice.
    const uint16_t total = defaults->indexFileCount;
    EXPECT_EQ(ParsDefaultFieldNumber("K", b, defaults, text, w), 0);
    EXPECT_EQ(text, "1");
    EXPECT_EQ(w, width);
    EXPECT_EQ(defaults->indexFileCount, total) << "the caller adds the width";
    EXPECT_EQ(ParsDefaultFieldNumber("K", b, defaults, text, w), 0);
    EXPECT_EQ(w, 0) << "known: nothing to add";
    EXPECT_EQ(ParsDefaultFieldNumber("Z", b, defaults, text, w), 1301);
    std::string list;
    // J is new to the defaults and takes 2, K is known as 1, so the list reads "2:1" in the order
    // of the names.
    EXPECT_EQ(ParsDefaultFieldList("J:K", b, defaults, list), 0);
    EXPECT_EQ(list, "2:1");
    EXPECT_EQ(ParsDefaultFieldList("I,Z", b, defaults, list), 1301);
}

// Numbers are written in two digits and lists in 255 characters: past either the request
// is refused, not cut.
TEST_F(JqParseTest, FieldNumbersStayWithinTheirTexts)
{
    std::string indexes;
    // Builds indexes F0 to F100, one more than the hundred numbers that two digits can write.
    for (int i = 0; i < 101; ++i)
        indexes += "<idx id=\"F" + std::to_string(i) + "\">f</idx>";
    JQ_DescTree* t = parse("<pathinfo><path id=\"A\" type=\"dbg\">x</path></pathinfo><resource path=\"A\">"
                           "</resource><common><base id=\"B\" nbSupports=\"1\"><index>" +
                           indexes + "</index><mapping><form id=\"F\" nbReq=\"1\">");
    auto* b = find<JQ_DescBase>(t->bases, "B");
    auto* f = find<JQ_DescForm>(b->forms, "F");
    std::string names;
    for (int i = 0; i < 60; ++i)
        names += "F" + std::to_string(i) + ",";
    std::string out;
    // The first sixty fields get 0 to 59. Their text has 10 one-digit and 50 two-digit numbers and
    // 59 colons, 169 characters in all, well inside the limit.
    EXPECT_EQ(ParsFieldList(names.c_str(), b, f, out), 0);
    EXPECT_LE(out.size(), 255u);
    names.clear();
    for (int i = 60; i < 101; ++i)
        names += "F" + std::to_string(i) + ",";
    std::string tooMany = "(kept)";
    // F60 to F99 take the numbers 60 to 99, and F100 would need 100. The call fails there without
    // touching the output, yet the fields before it stay registered, so the count stands at 100.
    EXPECT_EQ(ParsFieldList(names.c_str(), b, f, tooMany), 1301) << "a hundredth field";
    EXPECT_EQ(tooMany, "(kept)");
    EXPECT_EQ(f->slotCount, 100);
    std::string repeated;
    // No new number is needed this time: F10 is known as 10. Ninety times two digits and 89 colons
    // make 269 characters, so it is the length of the list alone that is refused.
    for (int i = 0; i < 90; ++i)
        repeated += "F10 ";
    std::string tooLong = "(kept)";
    EXPECT_EQ(ParsFieldList(repeated.c_str(), b, f, tooLong), 1301) << "269 characters";
    EXPECT_EQ(tooLong, "(kept)");
}

// The converted text is added to what the string already holds, so a root can be followed by its
// children. The bar in "x|" is converted although it was there before the call, giving "x:p:". A
// null input adds nothing and still returns 0.
TEST_F(JqParseTest, ColonPathsAppendBackslashPaths)
{
    struct Case
    {
        const char* before;
        const char* in;
        const char* out;
    } cases[] = {{"", ":dest:sub", "\\dest\\sub"},  {"", "c|:data:abp", "c:\\data\\abp"},
                 {"root\\", "a::b", "root\\a\\:b"}, {"x|", "p|", "x:p:"},
                 {"", "trailing:", "trailing\\"},   {"kept", nullptr, "kept"}};
    for (const Case& c : cases) {
        std::string out = c.before;
        EXPECT_EQ(ParsColonPath(c.in, out), 0);
        EXPECT_EQ(out, c.out) << (c.in ? c.in : "(null)");
    }
}

TEST_F(JqParseTest, ElementsOutsideTheLanguageStayInsideTheirRecords)
{
    // Damaged or hostile texts: each ends with an error or a tree, never a fault.
    const std::string head =
        "<pathinfo><path id=\"A\" type=\"dbg\">x</path></pathinfo><resource path=\"A\"></resource>"
        "<common><base id=\"B\" nbSupports=\"1\">";
    // The texts push on counts and lengths: a form with no request that still gets a separator,
    // the largest 16-bit request count, support number 255 with one support, a list of 400
    // characters, a path text of 300, an extension of 5000, and header counts that are negative or
    // too large for an integer.
    const std::string texts[] = {
        head +
            "<data><db id=\"D\">d</db></data><support num=\"0\"><subdb db=\"D\">a</subdb><subidx idx=\"X\">",
        head + "<mapping><form id=\"F\" nbReq=\"0\"><sep>x</sep><prefix direct=\"a\">",
        head + "<mapping><form id=\"F\" nbReq=\"65535\"><reqDefaults><reqDefaults></form></mapping>",
        head + "<support num=\"255\">",
        head + "<index><idx id=\"I\"></idx></index><mapping><reqDefaults dirlist=\"" + std::string(400, 'I') +
            "\">",
        "<pathinfo><path id=\"A\">" + std::string(300, 'x') + "</path>",
        "<!ENTITY START -5>\n<!ENTITY " + std::string(200, 'n') + "\n<!ENTITY\n<!--\n",
        "<!ENTITY START 99999999999999999999>\n<base",
        "<extinfo><extabp>" + std::string(5000, 'e') + "</extabp>",
        "<common><linkinfo id=\"L\" nbbases=\"-1\" nbbitsDoc=\"1\"><linkbase base=\"x\" num=\"65535\">",
    };
    for (const std::string& text : texts) {
        JQ_DescTree* tree = nullptr;
        std::string got = raised([&] { tree = parse(text); });
        // A parse that raises leaves tree null, and one that does not must deliver a tree even if
        // it also set a code. A null tree without an error would leave the caller nothing to go
        // on.
        EXPECT_TRUE(got != "(none)" || tree != nullptr) << text.substr(0, 60);
        if (got != "(none)") {
            // rfind with position 0 can match at the very start or not at all, which makes it a
            // test for a prefix.
            EXPECT_TRUE(got.rfind("JqParse Error no ", 0) == 0 || got.rfind("#", 0) == 0 ||
                        got.rfind("ParsGetCompCharInt", 0) == 0)
                << got;
        }
    }
}

} // namespace

namespace {

// Damaged copies of the full description: cut, flipped, cut out and doubled. Each parse
// and compile ends with its code or a raised error; the sanitizers catch any fault.
TEST_F(JqParseTest, DamagedDescriptionsNeverFault)
{
    // Without this attribute no path of the text asks to be created, which matters because the
    // trees that survive are compiled further down.
    std::string base = desctest::replaced(fullText(), "tocreate=\"Y\"", "");
    // A fixed seed gives the same 300 texts on each run, so a failing round can be repeated.
    uint32_t seed = 12345;
    // Returns a number below n, and 0 for n equal to 0, which would otherwise divide by zero once
    // an edit has emptied the text. The lowest 8 bits are shifted out, since the low bits of such
    // a generator repeat after short periods.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return n ? (seed >> 8) % n : 0;
    };
    int parsed = 0, raisedCount = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text = base;
        // Between one and four edits per round, each working on the result of the one before.
        for (int edits = 1 + next(4); edits > 0; --edits) {
            // The position is below the text's size, or 0 when the text is empty, so it is valid
            // for the resize, erase, substr and insert calls below. Lengths that reach past the
            // end are cut by the string itself.
            uint32_t at = next(static_cast<uint32_t>(text.size()));
            switch (next(4)) {
            case 0:
                text.resize(at);
                break;
            // An empty text has no character to replace; its position 0 is the terminator.
            case 1:
                if (!text.empty())
                    text[at] = static_cast<char>(next(256));
                break;
            case 2:
                text.erase(at, next(40));
                break;
            default:
                // substr makes a copy first, so the text can be inserted into itself.
                text.insert(at, text.substr(at, next(60)));
                break;
            }
        }
        int32_t rc = -1;
        JQ_DescTree* tree = nullptr;
        std::string got = raised([&] { tree = parse(text, &rc); });
        if (got != "(none)") {
            ++raisedCount;
            continue;
        }
        ASSERT_NE(tree, nullptr);
        ++parsed;
        // A tree that came with an error code may hold unfilled records, so it is not compiled. It
        // stays in fTrees with the others.
        if (rc != 0)
            continue;
        // Zeroed memory, so members the compile step does not reach are null when the record is
        // released.
        auto* record = static_cast<JQ_CommonRef*>(std::calloc(1, sizeof(JQ_CommonRef)));
        record->tree = tree;
        // parse() has just added this tree, so it is the last entry. Left there, it would be
        // released twice: once with the record and once by the fixture.
        fTrees.pop_back(); // the record owns it now
        // Compiling may also end in a raised error. The record must then be releasable in whatever
        // state it was left, which the calls below put to the test.
        std::string compiled = raised([&] {
            int32_t c = CpCommon(tree, record);
            EXPECT_TRUE(c == 0 || c == JQF_ERRNOTFOUND) << c;
        });
        EXPECT_TRUE(compiled == "(none)" || compiled.empty() || compiled.rfind("DaRora Error no ", 0) == 0 ||
                    compiled.rfind("ParsGetCompCharInt", 0) == 0 || compiled.rfind("'realdb'", 0) == 0)
            << compiled;
        // This releases what the record holds but not the record itself, whose memory came from
        // calloc here and goes back with free. The second call relies on the first having cleared
        // the members.
        JQ_FreeCommonRef(record);
        JQ_FreeCommonRef(record); // a second release finds nothing left
        std::free(record);
    }
    // Both outcomes have to occur over the 300 rounds. If no text parsed, the compile step was not
    // reached; if none raised, the edits did no damage.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(raisedCount, 0);
}

// Each reqDefaults is applied to the form's requests and carries strings to copy, so 40 of them on
// 65535 requests would mean about 2.6 million fills from a text of a few hundred characters. The
// parser has to stop with error 110 and not work through them.
TEST_F(JqParseTest, TreeGrowthIsBounded)
{
    std::string text =
        "<pathinfo><path id=\"A\" type=\"dbg\">x</path></pathinfo><resource path=\"A\"></resource>"
        "<common><base id=\"B\"><index><idx id=\"I\">i</idx></index><mapping>"
        "<reqDefaults direct=\"I\" lexsec=\"s\" proxdef=\"p\"><form id=\"F\" nbReq=\"65535\">";
    for (int i = 0; i < 40; ++i)
        text += "<reqDefaults>";
    EXPECT_EQ(raised([&] { parse(text); }), "JqParse Error no 110 in reqdefaultsTagFun");
}

} // namespace

TEST_F(JqParseTest, DamagedDescriptionsRaiseErrorsTheCallerHandles)
{
    // A description is the disc's or the user's file: its faults never stop the program,
    // they are errors a caller can catch and report.
    const char* texts[] = {
        "<pathinfo><path type=\"rel\">x</path>",        // the parser's own numbered error
        "<pathinfo><path id=\"A\" type=\"x\">x</path>", // an attribute value with no meaning
        "<str id=\"K\">v</str>",                        // an element out of its place
    };
    for (const char* text : texts) {
        // Emptied first, so that the entry read at the end was made by this parse and not by an
        // earlier one.
        fHooks.asked.clear();
        EXPECT_NE(raised([&] { parse(text); }), "(none)") << text;
        // Fatal on purpose: back() on an empty container is undefined, so the test stops here if
        // the error did not go through the hooks.
        ASSERT_FALSE(fHooks.asked.empty()) << text;
        EXPECT_EQ(fHooks.asked.back(), "ALocalError") << text;
    }
}
