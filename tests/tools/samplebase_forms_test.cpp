// The sample base's search forms run as queries: requests typed into a form, the query
// run on the base's indexes, and its documents walked by rank, checked against the
// articles' own texts.
#include "tools/samplebase_support.h"

#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "app/lists/lo_query.h"

#include "document/description/mapping.h"
#include "document/description/mapping_desc.h"
#include "document/description/mapping_query.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/ucdnet.h"
#include "search/engine/engine.h"
#include "search/results/lo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace sbtest;

namespace {

// Fixture for the query calls on the base "VQ". It leaves the opened base in a member; a test may
// close that base itself if it also nulls the member.
class SampleFormsTest : public SampleBaseTest
{
protected:
    void SetUp() override
    {
        SampleBaseTest::SetUp();
        // A fatal assertion inside a helper returns only from the helper, so this wrapper is what
        // stops SetUp when loading fails. The test body is then skipped, but TearDown still runs.
        ASSERT_NO_FATAL_FAILURE(load("vastoria.sgm"));
        JQ_InstallDataAccess();
        ASSERT_EQ(JQ_OpenBase(record, "VQ", &opened), 0) << JQ_LastErrorText;
    }
    void TearDown() override
    {
        // Null when SetUp stopped before the base was open, or when the test already closed it and
        // cleared the pointer.
        if (opened) {
            EXPECT_EQ(JQ_CloseBase(opened), 0);
        }
        SampleBaseTest::TearDown();
    }

    // The documents of the query, walked by rank from 1 to the total.
    std::set<int32_t> documents(JQ_QueryRef* q)
    {
        std::set<int32_t> out;
        // The total is -1 for a query that has not run or that found nothing, so the loop is
        // skipped and the set comes back empty.
        int32_t total = JQ_GetQueryTotal(q);
        for (int32_t rank = 1; rank <= total; ++rank) {
            uint32_t ref = 0;
            // The call writes the rank it used back through its pointer, so it gets a copy and the
            // loop counter stays untouched.
            int32_t asked = rank;
            EXPECT_EQ(JQ_GetDocumentAt(q, &ref, &asked), 0) << rank;
            uint32_t number = 0;
            // Starts at a value the check below rejects, so support 0 must really have come from
            // the split.
            int16_t support = -1;
            splitDocRef(&number, &support, ref);
            EXPECT_EQ(support, 0);
            // A set hides repeats. The callers that also compare the total with the expected size
            // are the ones that would notice a document listed twice.
            out.insert(int32_t(number));
        }
        return out;
    }

    JQ_BaseRef* opened = nullptr;
};

TEST_F(SampleFormsTest, AWordTypedInATextRequestFindsTheArticlesThatHoldIt)
{
    JQ_QueryRef* q = nullptr;
    ASSERT_EQ(JQ_OpenQuery(opened, "AVANCEE", &q, nullptr), 0) << engineErrorText;
    ASSERT_NE(q, nullptr);
    uint16_t requests = 0;
    // Requests are numbered from 1 in these calls, while 0 in the status call stands for the query
    // as a whole.
    ASSERT_EQ(JQ_GetQueryRequestCount(q, &requests), 0);
    EXPECT_EQ(requests, 4);
    EXPECT_EQ(JQ_GetRequestStatus(q, 0), JQ_StatusNotRun);
    EXPECT_EQ(JQ_GetQueryTotal(q), -1);

    // The first request searches the article texts.
    for (const char* word : {"Seine", "gravitation", "Charlemagne"}) {
        SCOPED_TRACE(word);
        // Request 1 is overwritten on each pass while the others stay empty, so each run searches
        // for one word alone.
        ASSERT_EQ(JQ_SetRequest(q, 1, 0, 0, word, 0), 0);
        // Read before the run, while the new text is still pending.
        EXPECT_EQ(JQ_IsRequestChanged(q, 1), 1);
        ASSERT_EQ(JQ_RunQuery(q, 0, nullptr, 1), 0);
        std::set<int32_t> want = docsWithWord(articles, word, false);
        // An empty expectation could not match below: a search that finds nothing reports a total
        // of -1, not 0.
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(JQ_GetQueryTotal(q), int32_t(want.size()));
        EXPECT_EQ(JQ_GetRequestStatus(q, 0), JQ_StatusDone);
        EXPECT_EQ(documents(q), want);

        // Ranks are clamped to the result; the first document is rank 1 in the base's order.
        int32_t total = 0;
        uint32_t first = 0, clamped = 0, last = 0;
        ASSERT_EQ(JQ_GetFirstDocument(q, &total, &first), 0);
        EXPECT_EQ(total, int32_t(want.size()));
        // An out-of-range rank is corrected through the pointer and is not an error. Rank 0 comes
        // back as 1; with a total of 12, asking for 62 would come back as 12.
        int32_t rank = 0;
        ASSERT_EQ(JQ_GetDocumentAt(q, &clamped, &rank), 0);
        EXPECT_EQ(rank, 1);
        EXPECT_EQ(clamped, first);
        rank = total + 50;
        ASSERT_EQ(JQ_GetDocumentAt(q, &last, &rank), 0);
        EXPECT_EQ(rank, total);
    }

    char** words = nullptr;
    // The words belong to the latest run, whose text was the loop's last word, "Charlemagne". The
    // array ends with a null pointer, and the comparison ignores case, so the case of the returned
    // words does not matter.
    ASSERT_EQ(JQ_GetHighlightWords(q, -1, 0, &words, 0), 0);
    ASSERT_NE(words, nullptr);
    bool found = false;
    for (char** w = words; *w; ++w)
        found |= strcasecmp(*w, "CHARLEMAGNE") == 0;
    EXPECT_TRUE(found) << "the query's word is among the words to highlight";

    // A word no article holds: no document, no count, and no document to ask for.
    ASSERT_EQ(JQ_SetRequest(q, 1, 0, 0, "xylophone", 0), 0);
    // Finding nothing is no failure of the run: it still returns 0, and the empty result shows
    // only in the status and in the total of -1.
    ASSERT_EQ(JQ_RunQuery(q, 0, nullptr, 1), 0);
    EXPECT_EQ(JQ_GetRequestStatus(q, 0), JQ_StatusInterrupted);
    EXPECT_EQ(JQ_GetQueryTotal(q), -1);
    // Preset to 7 so that the -1 checked below can only have been written by the refused call.
    uint32_t ref = 7;
    int32_t rank = 1;
    EXPECT_EQ(JQ_GetDocumentAt(q, &ref, &rank), 1269);
    EXPECT_EQ(ref, uint32_t(-1));

    // Closing takes the address of the pointer and nulls it. The form's own link to the query is
    // cleared too, so no stale query stays attached to the form.
    EXPECT_EQ(JQ_CloseQuery(&q), 0);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(entry<JQ_FormRef>(opened->forms, "AVANCEE")->query, nullptr);
}

// A form holds on to its query while another form is in use. Session state 1 marks the active
// query and -1 a suspended one, and opening one form suspends the other.
TEST_F(SampleFormsTest, OpeningAnotherFormSuspendsTheFirstWhichResumesWithItsCounts)
{
    JQ_QueryRef* simple = nullptr;
    ASSERT_EQ(JQ_OpenQuery(opened, "SIMPLE", &simple, nullptr), 0);
    ASSERT_EQ(JQ_SetRequest(simple, 1, 0, 0, "Paris", 0), 0);
    ASSERT_EQ(JQ_RunQuery(simple, 0, nullptr, 1), 0);
    // Total and documents are noted before the second form opens, so the resumed query can be
    // compared with them without running it again.
    const int32_t paris = JQ_GetQueryTotal(simple);
    const std::set<int32_t> parisDocs = documents(simple);
    EXPECT_GT(paris, 0);

    JQ_QueryRef* advanced = nullptr;
    ASSERT_EQ(JQ_OpenQuery(opened, "AVANCEE", &advanced, nullptr), 0);
    // The suspended query object stays valid, so its pointer can still be read here and compared
    // later.
    EXPECT_EQ(simple->session.state, -1) << "suspended";
    EXPECT_EQ(advanced->session.state, 1);
    uint16_t requests = 0;
    JQ_GetQueryRequestCount(advanced, &requests);
    EXPECT_EQ(requests, 4);

    // Title request: the articles whose title holds the word.
    ASSERT_EQ(JQ_SetRequest(advanced, 2, 0, 0, "Curie", 0), 0);
    ASSERT_EQ(JQ_RunQuery(advanced, 0, nullptr, 1), 0);
    EXPECT_EQ(documents(advanced), docsWithWord(articles, "Curie", true));

    JQ_QueryRef* again = nullptr;
    // Opening a form that already has a query hands back that same object, not a new one. Nothing
    // runs between here and the checks, so the counts must be the ones kept from before the
    // suspension.
    ASSERT_EQ(JQ_OpenQuery(opened, "SIMPLE", &again, nullptr), 0);
    EXPECT_EQ(again, simple) << "the same query, resumed";
    EXPECT_EQ(again->session.state, 1);
    EXPECT_EQ(advanced->session.state, -1);
    EXPECT_EQ(JQ_GetQueryTotal(again), paris);
    EXPECT_EQ(documents(again), parisDocs);

    // Closing the base closes both queries.
    EXPECT_EQ(JQ_CloseBase(opened), 0);
    // Without this, TearDown would close the same base a second time.
    opened = nullptr;
    // Looked up through the fixture's base, because the opened pointer is null by now.
    EXPECT_EQ(entry<JQ_FormRef>(base->forms, "SIMPLE")->query, nullptr);
    EXPECT_EQ(entry<JQ_FormRef>(base->forms, "AVANCEE")->query, nullptr);
}

TEST_F(SampleFormsTest, GroupsOrdersAndSupportsAsTheFormSetsThem)
{
    JQ_QueryRef* q = nullptr;
    ASSERT_EQ(JQ_OpenQuery(opened, "AVANCEE", &q, nullptr), 0);
    // A group given backwards brackets request 3 open and request 1 closed, the operator
    // on all three.
    ASSERT_EQ(JQ_SetRequestGroup(q, 3, 1, 1), 0);
    // Slots are indexed by request number, so slots[3] is request 3.
    MirSlot* slots = q->session.slots;
    EXPECT_NE(slots[3].openParen, nullptr);
    EXPECT_EQ(slots[3].closeParen, nullptr);
    EXPECT_NE(slots[1].closeParen, nullptr);
    EXPECT_EQ(slots[1].openParen, nullptr);
    EXPECT_EQ(slots[2].openParen, nullptr);
    for (int n : {1, 2, 3})
        EXPECT_EQ(slots[n].op, 1) << n;
    // Request 4 lies outside the group and keeps operator 0.
    EXPECT_EQ(slots[4].op, 0);

    // The list gives positions, not request numbers: request 4 comes first and gets order 1,
    // request 2 gets order 2. Requests left out of the list have order 0.
    ASSERT_EQ(JQ_SetRequestOrder(q, "4,2"), 0);
    EXPECT_EQ(slots[4].order, 1);
    EXPECT_EQ(slots[2].order, 2);
    EXPECT_EQ(slots[1].order, 0);
    EXPECT_EQ(slots[3].order, 0);

    // Excluding a support twice changes it once.
    JQ_SupportRef& support = opened->supports[0];
    const int32_t changed = support.changed;
    ASSERT_EQ(JQ_ExcludeSupport(q, 0), 0);
    EXPECT_EQ(support.excluded, 1);
    EXPECT_NE(support.changed, changed);
    ASSERT_EQ(JQ_ExcludeSupport(q, 0), 0);
    EXPECT_NE(support.changed, changed) << "an excluded support excluded again is left alone";
    ASSERT_EQ(JQ_IncludeSupport(q, 0), 0);
    EXPECT_EQ(support.excluded, 0);
    // Supports are numbered from 0 and this base has one, so 0 is the only valid number. 5 here
    // and 1 further down both give 1324.
    EXPECT_EQ(JQ_ExcludeSupport(q, 5), 1324);

    uint8_t supports = 0;
    ASSERT_EQ(JQ_GetSupportCount(opened, &supports), 0);
    EXPECT_EQ(supports, 1);
    int32_t kind = -1;
    ASSERT_EQ(JQ_GetSupportKind(opened, 0, &kind), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(JQ_GetSupportKind(opened, 1, &kind), 1324);
    EXPECT_EQ(JQ_CloseQuery(&q), 0);
}

// A client that answers its requests from a table and hears of changes.
class RecordingClient : public JQNamedQuery
{
public:
    RecordingClient(const char* base, const char* form) : JQNamedQuery(base, form) {}
    // Called with a request number and its new status; the pairs are kept in the order they
    // arrive.
    void queryChanged(int16_t n, int32_t status) override { changes.push_back({n, status}); }
    // Only request 2 has a text here. The entry is reset first, so for other numbers the caller
    // gets an empty request and not whatever the entry held before.
    JQRequestEntry& getRequest(JQRequestEntry& out, int16_t n) override
    {
        out = JQRequestEntry();
        if (n == 2)
            out.fText = AString("Curie");
        return out;
    }
    std::vector<std::pair<int16_t, int32_t>> changes;
};

// Fixture for the query objects. A client is built from the names of a base and a form alone, so
// the global document base must be set before a test creates one.
class SampleQueryObjects : public SampleBaseTest
{
protected:
    void SetUp() override
    {
        SampleBaseTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openDocBase());
        gDocBase = &docBase;
    }
    void TearDown() override
    {
        // Cleared before the parent's teardown, so the global does not outlive the state it points
        // to.
        gDocBase = nullptr;
        SampleBaseTest::TearDown();
    }
};

TEST_F(SampleQueryObjects, ANamedQueryKeepsItsRequestsAndAnswersHitsInRankOrder)
{
    {
        // The inner block ends the client's life before the last check, which needs the base to
        // have lost its only user.
        RecordingClient client("VQ", "AVANCEE");
        JQQuery* q = client.fQuery;
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->fClient, &client);
        EXPECT_EQ(q->getRequestCount(), 4);
        EXPECT_EQ(docBase.findBase("VQ")->fUseCount, 1) << "the query is the base's one user";
        EXPECT_EQ(q->getMaxWeight(), 1) << "requests that weigh nothing";
        EXPECT_EQ(q->getCount(0), -1) << "not run";

        client.setRequest(1, "Seine", 0);
        JQRequestEntry entry;
        EXPECT_STREQ(q->getRequest(entry, 1).fText.text(), "Seine");
        AString text;
        EXPECT_STREQ(client.getRequestText(text, 1).text(), "Seine");
        // Running number 0 runs the whole query. Only request 1 has a text, so its own count
        // equals the query's total.
        ASSERT_EQ(client.run(0, nullptr, 1), 0);
        std::set<int32_t> want = docsWithWord(articles, "Seine", false);
        EXPECT_EQ(q->getCount(0), int32_t(want.size()));
        EXPECT_EQ(q->getCount(1), int32_t(want.size()));
        EXPECT_EQ(q->getCount(3), -1) << "a request with no text has no count";
        std::set<int32_t> got;
        for (int32_t rank = 1; rank <= q->getCount(0); ++rank) {
            uint32_t ref = 0;
            int32_t asked = rank;
            ASSERT_EQ(q->getHitAt(&ref, &asked), 0);
            // The document number is the low 24 bits of the reference; for example 0x01000005
            // gives 5.
            got.insert(int32_t(ref & 0xFFFFFF));
        }
        EXPECT_EQ(got, want);
        uint32_t first = 0;
        int32_t total = 0;
        ASSERT_EQ(q->getFirstHit(&first, &total), 0);
        EXPECT_EQ(total, int32_t(want.size()));
        ASSERT_NE(q->getHighlightWords(nullptr, 0), nullptr);

        // A request set without applying is stored and set quietly: not marked changed.
        JQRequestEntry quiet;
        quiet.fText = AString("Paris");
        q->setRequest(3, quiet, 0);
        EXPECT_EQ(JQ_IsRequestChanged(q->fSession, 3), 0);
        EXPECT_STREQ(q->getRequest(entry, 3).fText.text(), "Paris");

        // Refreshing a request reloads it from the client.
        client.changes.clear();
        // The query pulls the text through the client's getRequest, which answers "Curie" for
        // request 2.
        q->refresh(2);
        EXPECT_STREQ(q->getRequest(entry, 2).fText.text(), "Curie");
        // Runs request 2 alone, so its count is that of the titles holding "Curie", although
        // request 1 still holds "Seine".
        ASSERT_EQ(client.run(2, nullptr, 1), 0);
        EXPECT_EQ(q->getCount(2), int32_t(docsWithWord(articles, "Curie", true).size()));
    }
    EXPECT_EQ(docBase.findBase("VQ"), nullptr) << "the last user gone, the base is closed";
}

TEST_F(SampleQueryObjects, QueryHitsBecomeEngineResultListsWithTheirWeights)
{
    RecordingClient client("VQ", "AVANCEE");
    JQQuery* q = client.fQuery;
    ASSERT_NE(q, nullptr);
    client.setRequest(1, "Seine", 0);
    ASSERT_EQ(client.run(0, nullptr, 1), 0);
    const std::set<int32_t> want = docsWithWord(articles, "Seine", false);
    // Also needed further down, where the highest expected document is read from the end of the
    // set.
    ASSERT_FALSE(want.empty());

    // The engine's own walk of its occurrence list: documents and first values.
    std::vector<std::pair<int32_t, int32_t>> engine;
    {
        int32_t list = -1;
        ASSERT_EQ(q->openResultList(&list), 0);
        int32_t count = 0, doc = -1, value = 0, second = 0;
        // The first call gives the count along with the first entry. A document of -1 marks the
        // end of the list, which also covers an empty one.
        ASSERT_EQ(LoFirst(list, &count, &doc, &value, &second), 0);
        for (; doc != -1; LoNext(list, &doc, &value, &second))
            engine.emplace_back(doc, value);
        EXPECT_EQ(count, int32_t(engine.size()));
        // Closing and freeing are separate steps, in this order; freeing takes the address of the
        // handle.
        LoClose(list);
        LoFree(&list);
    }
    std::set<int32_t> engineDocs;
    for (const auto& hit : engine)
        engineDocs.insert(hit.first);
    EXPECT_EQ(engineDocs, want);

    AJQQueryResult result(*q);
    // The bound is exclusive: it must lie above the highest document number in the result.
    EXPECT_GT(result.documentBound(), *want.rbegin());
    // The second argument asks for weights; the list made with 0 below has none.
    ALoResult weighted(result, 1);
    EXPECT_EQ(weighted.hasWeights(), 1);
    EXPECT_STREQ(weighted.fQuery.text(), "Seine");
    EXPECT_TRUE(weighted.fWords.count() > 0);
    EXPECT_EQ(weighted.weightScale(), q->getMaxWeight());
    std::vector<int32_t> docs;
    int32_t i = 0;
    // These lists are opened explicitly before their first document is asked for.
    weighted.ensureOpen();
    for (int32_t d = weighted.first(); d != -1; d = weighted.next(), ++i) {
        docs.push_back(d);
        // Stops the test before the engine's list is indexed past its end, should the result list
        // be longer.
        ASSERT_LT(size_t(i), engine.size());
        EXPECT_EQ(d, engine[size_t(i)].first);
        // Weights are capped at 65535: an engine value of 70000 would be read back as 65535, while
        // 300 stays 300.
        EXPECT_EQ(weighted.weightAt(i), std::min(engine[size_t(i)].second, 65535)) << d;
    }
    EXPECT_EQ(std::set<int32_t>(docs.begin(), docs.end()), want);

    // Lists made from the query itself walk the hits again, into a file list and a list of
    // another kind that takes the query's text.
    ALoFile file(*q);
    EXPECT_STREQ(file.fQuery.text(), "Seine");
    ALoResult plain(*q, 0);
    plain.ensureOpen();
    std::vector<int32_t> plainDocs;
    for (int32_t d = plain.first(); d != -1; d = plain.next())
        plainDocs.push_back(d);
    // Compared as sequences, so leaving out the weights must not change the order. The file list
    // below is compared as a set only.
    EXPECT_EQ(plainDocs, docs);
    EXPECT_EQ(plain.hasWeights(), 0);
    file.ensureOpen();
    std::set<int32_t> fileDocs;
    for (int32_t d = file.first(); d != -1; d = file.next())
        fileDocs.insert(d);
    EXPECT_EQ(fileDocs, want);
}

TEST_F(SampleQueryObjects, HitListsAreSearchedByValue)
{
    JQQuery* q = docBase.makeQuery("VQ", "SIMPLE");
    ASSERT_NE(q, nullptr);
    int32_t hits[] = {3, 8, 8, 15, 40};
    // The array is left with the query: the test deletes the query and does not free the array
    // itself.
    q->fHits = static_cast<int32_t*>(std::malloc(sizeof hits));
    std::memcpy(q->fHits, hits, sizeof hits);
    q->fHitCount = 5;
    struct Case
    {
        int32_t value, want;
    } cases[] = {{1, 0}, {3, 0}, {15, 3}, {16, 4}, {41, 5}, {4, 1}};
    // The result is the number of hits below the value, which is where the value stands or would
    // be inserted. For 15 the hits 3, 8 and 8 lie below, giving 3; 16 gives 4, and 41 gives 5, one
    // past the end. Both 1 and 3 give 0, so the index alone does not tell whether the value is
    // present.
    for (const Case& c : cases)
        EXPECT_EQ(q->indexOfHit(c.value), c.want) << c.value;
    // The value 8 stands at indexes 1 and 2, and either one is accepted for a duplicate.
    EXPECT_EQ(q->indexOfHit(8) == 1 || q->indexOfHit(8) == 2, true);
    delete q;
    EXPECT_EQ(docBase.findBase("VQ"), nullptr);
}

// Taken together the cases fix one order of priority: -109, -102, -104, -101, -100, -105. It does
// not follow the numbers, so {-101, -104} gives -104 but {-101, -100} gives -101.
TEST(FormQueryStatuses, TheCombinedStatusTakesTheFirstPresentInPriority)
{
    struct Case
    {
        std::initializer_list<int32_t> set;
        int32_t want;
    } cases[] = {
        {{-104, -102}, -102}, {{}, -102},           {{-104}, -104},       {{-100, -105}, -100},
        {{-105}, -105},       {{-109, -102}, -109}, {{-101, -104}, -104}, {{-101, -100}, -101},
    };
    for (const Case& c : cases) {
        // Each status adds its own bit, so order and repeats within a set do not matter. The empty
        // set leaves 0, which combines to -102.
        uint16_t bits = 0;
        for (int32_t s : c.set)
            bits |= JQ_StatusBit(s);
        EXPECT_EQ(JQ_CombineStatuses(bits), c.want);
    }
}

TEST_F(SampleFormsTest, UnknownFormsAndNullQueriesAreRefused)
{
    // Starts as a non-null dummy, never dereferenced, so the null found after the refused opening
    // must have been written by the call.
    JQ_QueryRef* q = reinterpret_cast<JQ_QueryRef*>(0x1);
    EXPECT_EQ(JQ_OpenQuery(opened, "NOPE", &q, nullptr), 1310);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(JQ_OpenQuery(nullptr, "SIMPLE", &q, nullptr), 1306);
    EXPECT_EQ(JQ_SetRequest(nullptr, 1, 0, 0, "x", 0), 1267);
    EXPECT_EQ(JQ_RunQuery(nullptr, 0, nullptr, 1), 1267);
    // Calls that return a value and not an error code answer a null query with a neutral one: no
    // status, unchanged, no text.
    EXPECT_EQ(JQ_GetRequestStatus(nullptr, 0), JQ_StatusNone);
    EXPECT_EQ(JQ_IsRequestChanged(nullptr, 1), 0);
    // Returns nothing to check; the test is that the call comes back at all.
    JQ_MarkRequestChanged(nullptr, 1);
    EXPECT_EQ(JQ_GetRequestText(nullptr, 0), nullptr);
    EXPECT_EQ(JQ_CloseQuery(nullptr), 1267);
}

} // namespace

namespace {

// A form of the statistics base whose first request names the dates only in its field
// list: the dates' slot lies between the words' and the countries', and no request binds
// it.
class ListedFieldFormTest : public SampleBaseTest
{
protected:
    void SetUp() override
    {
        SampleBaseTest::SetUp();
        const std::string path = out() + "/vastoria.sgm";
        // Binary mode keeps the \r\n pairs as they are. The search text below contains them and
        // would not be found if they were translated.
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string lastRequest = "<req num=\"2\" direct=\"PAYS\" opdef=\"ET\">\r\n</form>\r\n";
        const size_t at = text.find(lastRequest);
        // Adding the length to a failed search result would wrap around to a meaningless position.
        ASSERT_NE(at, std::string::npos);
        // The new form goes right after the end tag of the existing one. The file numbers requests
        // from 0 and the calls from 1, so num="1" on the countries is the request 2 that the test
        // sets.
        text.insert(
            at + lastRequest.size(),
            "<form id=\"LISTES\" nbReq=\"2\">\r\n<formDefaults>\r\n<op> ET OU SAUF </op><proxop>PRES"
            "</proxop><dateop>DATE</dateop><sep> ,;.:!?'()\"</sep>\r\n<req num=\"0\" direct=\"TEXTE\" "
            "dirlist=\"DATE\" opdef=\"ET\">\r\n<req num=\"1\" direct=\"PAYS\" indirect=\"PAYS\" "
            "opdef=\"ET\">\r\n</form>\r\n");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is loaded.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        ASSERT_NO_FATAL_FAILURE(load("vastoria.sgm"));
        JQ_InstallDataAccess();
        ASSERT_EQ(JQ_OpenBase(record, "PXR", &opened), 0) << JQ_LastErrorText;
    }
    void TearDown() override
    {
        if (opened) {
            EXPECT_EQ(JQ_CloseBase(opened), 0);
        }
        SampleBaseTest::TearDown();
    }
    JQ_BaseRef* opened = nullptr;
};

// Leaving the base's only support out of the search reaches the countries' index past the
// unbound slot: a country then finds nothing, and taken back in it finds its entries again.
TEST_F(ListedFieldFormTest, LeavingASupportOutReachesTheIndexesPastAListedField)
{
    JQ_QueryRef* q = nullptr;
    ASSERT_EQ(JQ_OpenQuery(opened, "LISTES", &q, nullptr), 0) << engineErrorText;
    // Runs the query anew on each call, so a change of supports made in between takes effect. Only
    // EXPECT checks fit here, since a fatal assertion cannot return from a function that yields a
    // value.
    auto entries = [&] {
        std::set<int32_t> out;
        EXPECT_EQ(JQ_RunQuery(q, 0, nullptr, 1), 0);
        const int32_t total = JQ_GetQueryTotal(q);
        for (int32_t rank = 1; rank <= total; ++rank) {
            uint32_t ref = 0;
            int32_t asked = rank;
            EXPECT_EQ(JQ_GetDocumentAt(q, &ref, &asked), 0);
            uint32_t number = 0;
            int16_t support = -1;
            splitDocRef(&number, &support, ref);
            out.insert(int32_t(number));
        }
        return out;
    };
    ASSERT_EQ(JQ_SetRequest(q, 2, 0, 0, "3", 0), 0);
    EXPECT_EQ(entries(), (std::set<int32_t>{2, 4}));
    // The request keeps its text "3", so the support is the only thing that differs between the
    // three runs. With it excluded the total is not positive and the set stays empty.
    ASSERT_EQ(JQ_ExcludeSupport(q, 0), 0);
    EXPECT_EQ(entries(), std::set<int32_t>{});
    ASSERT_EQ(JQ_IncludeSupport(q, 0), 0);
    EXPECT_EQ(entries(), (std::set<int32_t>{2, 4}));
    EXPECT_EQ(JQ_CloseQuery(&q), 0);
}

} // namespace
