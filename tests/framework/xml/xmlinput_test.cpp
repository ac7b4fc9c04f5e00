// The XML reader: tokenizer rules, typed handlers, the reader classes, and the sample
// description files read back against xmllint.
#include "framework/xml/xmlinput.h"

#include "platform/kernel/paths.h"
#include "support/command_output.h"
#include "support/locales.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Hands out its bytes at most chunk bytes per read, to cross buffer refills anywhere.
class MemoryStream : public XML::InputStream
{
public:
    // The default chunk is larger than the documents here, so one read can take as much as the
    // caller's buffer holds.
    explicit MemoryStream(std::string bytes, int32_t chunk = 1 << 20)
        : fBytes(std::move(bytes)), fChunk(chunk)
    {
    }
    int32_t read(char* buffer, int32_t size) override
    {
        // The smallest of the room offered, the chunk and the bytes left. Once all is handed out
        // this is 0, which tells the reader that the input has ended.
        int32_t n = std::min<int32_t>({size, fChunk, static_cast<int32_t>(fBytes.size() - fAt)});
        std::memcpy(buffer, fBytes.data() + fAt, static_cast<size_t>(n));
        fAt += static_cast<size_t>(n);
        return n;
    }

private:
    std::string fBytes;
    int32_t fChunk;
    size_t fAt = 0;
};

// Records every element met, its attributes and its text, descending into all; built on
// the tokenizer alone, whose catch-all entry takes any element name.
struct Recorder
{
    std::vector<std::string> names;
    std::map<std::string, std::string> attributes; // "element/attribute" of the last element so named
    std::map<std::string, std::string> texts;
};

// Declared ahead because the table points to the function and the function hands the table on for
// its children.
void recordElement(XmlElement* e, void* value);

const XmlHandler kRecordTable[] = {
    {nullptr, kXmlCallback, 0, 0, reinterpret_cast<void*>(&recordElement), 0, 0},
    {nullptr, kXmlEndOfTable, 0, 0, nullptr, 0, 0},
};

// Takes the attributes first, then the text, then the children, which come back here through the
// same table. It returns nothing, so an error met inside an element reaches the caller only as the
// result of xmlProcessContent.
void recordElement(XmlElement* e, void* value)
{
    auto* r = static_cast<Recorder*>(value);
    r->names.push_back(e->name);
    // Names and values are copied into strings, as runTable destroys the context before a test
    // looks at the record.
    for (XmlAttribute* a = e->attributes; a; a = a->next)
        r->attributes[std::string(e->name) + "/" + a->name] = a->value;
    // An element written as "<a/>" has no text or children to read, so it gets no entry in texts.
    if (e->empty)
        return;
    char text[256];
    // Goes in as the room in the buffer and comes back as the length read.
    int32_t n = sizeof text;
    if (xmlReadText(e, text, &n) != kXmlNoError)
        return;
    r->texts[e->name] = std::string(text, static_cast<size_t>(n));
    xmlProcessChildren(e, kRecordTable, r);
}

// The function has to stay the first member. The context is given only the address of this struct,
// and readMemory gets that same address back as r, from which it finds the stream.
struct MemoryReader
{
    XmlReadFunction read;
    MemoryStream* stream;
};

int32_t readMemory(void* r, char* buffer, int32_t size)
{
    return static_cast<MemoryReader*>(r)->stream->read(buffer, size);
}

// Runs one document through a fresh context and returns its result code. The small default chunk
// makes buffer refills fall inside tags and text even for short documents.
uint8_t runTable(const std::string& doc, const XmlHandler* table, void* base, int32_t chunk = 5,
                 int32_t* line = nullptr, int32_t* column = nullptr)
{
    MemoryStream stream(doc, chunk);
    MemoryReader reader{readMemory, &stream};
    XmlContext* c = xmlCreate(&reader);
    uint8_t r = xmlProcessContent(c, table, base);
    // The position belongs to the context, so it is fetched before xmlDestroy.
    if (line)
        *line = xmlLine(c);
    if (column)
        *column = xmlColumn(c);
    xmlDestroy(c);
    return r;
}

struct Outcome
{
    uint8_t code = 0;
    int32_t line = 0;
    int32_t column = 0;
    Recorder recorder;
};

Outcome readAll(const std::string& document, int32_t chunk = 1 << 20)
{
    Outcome out;
    out.code = runTable(document, kRecordTable, &out.recorder, chunk, &out.line, &out.column);
    return out;
}

// The document is a std::string because the length cases are built at run time.
struct SyntaxCase
{
    const char* what;
    std::string document;
    uint8_t code;
};

TEST(XmlTokenizer, SyntaxRulesGiveTheirCodes)
{
    // The limits are tested one byte to each side. An attribute token counts its name, the equals
    // sign and both quotes: k='' is 4 bytes, so 2043 bytes of value make 2047, which passes, and
    // 2044 make 2048, which does not.
    const SyntaxCase cases[] = {
        {"empty element", "<a/>", kXmlNoError},
        {"blanks and tabs between attributes", "<a x='1' \t b=\"2\"/>", kXmlNoError},
        {"line break inside a start tag", "<a x='1'\n b='2'/>", kXmlNotWellFormed},
        {"line break before the closing >", "<a x='1'\n>", kXmlNotWellFormed},
        {"blank before the > of an end tag", "<a></a >", kXmlNotWellFormed},
        {"blank between = and the quote", "<a b= '1'/>", kXmlNotWellFormed},
        {"end tag of another name closes", "<a><b></c></a>", kXmlNoError},
        {"declaration with attributes", "<?xml version='1.0' encoding='x'?>\n<a/>", kXmlNoError},
        {"declaration without a blank after its name", "<?xml?>\n<a/>", kXmlNotWellFormed},
        {"doctype with an internal subset", "<!DOCTYPE a [<!ELEMENT a EMPTY>]>\n<a/>", kXmlNoError},
        {"doctype without a subset runs to the end", "<!DOCTYPE a>\n<a/>", kXmlPrematureEof},
        {"comment and CDATA", "<a><!-- c --><![CDATA[<x>]]></a>", kXmlNoError},
        {"unterminated comment", "<a><!-- c", kXmlPrematureEof},
        {"stray end of an empty tag", "/>", kXmlNoError}, // plain text, dropped at the end
        {"bad markup declaration", "<!x>", kXmlNotWellFormed},
        {"element name of 79 bytes", "<" + std::string(79, 'n') + "/>", kXmlNoError},
        {"element name of 80 bytes", "<" + std::string(80, 'n') + "/>", kXmlTokenTooLong},
        {"name longer than the token buffer", "<" + std::string(5000, 'n') + "/>", kXmlTokenTooLong},
        {"end tag longer than the token buffer", "<a></" + std::string(5000, 'n') + ">", kXmlTokenTooLong},
        {"attribute name of 23 bytes", "<a " + std::string(23, 'k') + "='v'/>", kXmlNoError},
        {"attribute name of 24 bytes", "<a " + std::string(24, 'k') + "='v'/>", kXmlTokenTooLong},
        {"attribute token of 2047 bytes", "<a k='" + std::string(2043, 'v') + "'/>", kXmlNoError},
        {"attribute token of 2048 bytes", "<a k='" + std::string(2044, 'v') + "'/>", kXmlTokenTooLong},
        {"declaration name longer than the token buffer", "<?" + std::string(3000, 'x') + " ?>",
         kXmlTokenTooLong},
    };
    for (const SyntaxCase& c : cases) {
        // Reads of one byte put a refill between any two characters, while the large size never
        // splits these documents on the stream's side. The code must be the same for all three.
        for (int32_t chunk : {1, 3, 1 << 20})
            EXPECT_EQ(readAll(c.document, chunk).code, c.code) << c.what << " (reads of " << chunk << ")";
    }
}

TEST(XmlTokenizer, AttributePoolLimitIsAnErrorNotACrash)
{
    // withAttributes(2) gives <a k0='v' k1='v'/>. The names differ, so only their number can be
    // the cause of an error.
    auto withAttributes = [](int n) {
        std::string doc = "<a";
        for (int i = 0; i < n; ++i)
            doc += " k" + std::to_string(i) + "='v'";
        return doc + "/>";
    };
    EXPECT_EQ(readAll(withAttributes(50)).code, kXmlNoError);
    EXPECT_EQ(readAll(withAttributes(51)).code, kXmlTooManyAttributes);
    // Records are given back: many elements with 50 attributes each read fine.
    EXPECT_EQ(readAll("<r>" + withAttributes(50) + withAttributes(50) + withAttributes(50) + "</r>").code,
              kXmlNoError);
}

TEST(XmlTokenizer, ByteFFIsDataNotTheEnd)
{
    // Held in a signed char, 0xFF is -1, the same value as the usual end-of-file mark. The second
    // element proves that reading went on after it.
    Outcome out = readAll("<a>x\xFFy</a><b>after</b>");
    EXPECT_EQ(out.code, kXmlNoError);
    EXPECT_EQ(out.recorder.texts["a"], "x\xFFy");
    EXPECT_EQ(out.recorder.texts["b"], "after");
    Outcome attr = readAll("<a n='\xFF\xFF'/>");
    EXPECT_EQ(attr.recorder.attributes["a/n"], "\xFF\xFF");
}

TEST(XmlTokenizer, AttributesKeepTheirBytes)
{
    Outcome out = readAll("<a b ='1' n='x &amp; &#233;' x=\"it's\"/>");
    ASSERT_EQ(out.code, kXmlNoError);
    EXPECT_EQ(out.recorder.attributes["a/b "], "1"); // the blank belongs to the name
    // Asked with count, because operator[] would itself insert the key it looks for.
    EXPECT_EQ(out.recorder.attributes.count("a/b"), 0u);
    EXPECT_EQ(out.recorder.attributes["a/n"], "x &amp; &#233;"); // references arrive unchanged
    EXPECT_EQ(out.recorder.attributes["a/x"], "it's");
}

TEST(XmlTokenizer, TextKeepsReferencesAndFoldsCarriageReturns)
{
    Outcome out = readAll("<a>l1\r\nl2\rl3\nl4 &lt;</a>");
    ASSERT_EQ(out.code, kXmlNoError);
    // The pair \r\n becomes one line feed and a lone \r becomes one as well, so the three breaks
    // of the input give three.
    EXPECT_EQ(out.recorder.texts["a"], "l1\nl2\nl3\nl4 &lt;");
}

TEST(XmlTokenizer, ErrorsNameTheirLineAndColumn)
{
    // The bad token is the end tag "</b >" on the third line; reading stops after its blank.
    Outcome out = readAll("<a>\r\n  <b>\n  </b >\n</a>");
    EXPECT_EQ(out.code, kXmlNotWellFormed);
    EXPECT_EQ(out.line, 3);
    EXPECT_EQ(out.column, 7);
}

TEST(XmlTokenizer, UnhandledElementsAreSkippedWithTheirChildren)
{
    // Only "keep" has a handler: everything inside "skip" is passed over, comments and
    // CDATA sections included, even when they hold what looks like tags.
    struct Seen
    {
        std::vector<std::string> kept;
    } seen;
    static const XML::Handler table[] = {XML::Handler("keep",
                                                      [](XML::Element& e, void* v) {
                                                          // The "?" is the default for a missing attribute; it
                                                          // would show up in the list as a wrong entry.
                                                          static_cast<Seen*>(v)->kept.push_back(
                                                              e.getAttribute("n", "?"));
                                                      }),
                                         XML::endHandler()};
    MemoryStream stream("<skip><keep n='no'/><!-- <keep n='no'/> --><![CDATA[<keep n='no'/>]]>"
                        "<deep><keep n='no'>t</keep></deep></skip><keep n='yes'/><keep n='also'>text</keep>");
    XML::Input input(stream);
    input.process(table, &seen);
    // Four elements named keep lie inside skip and none may appear. The last one holds text that
    // its handler never reads, and that is passed over without an error.
    EXPECT_EQ(seen.kept, (std::vector<std::string>{"yes", "also"}));
}

TEST(XmlTokenizer, CutDocumentsEndByWhereTheCutIs)
{
    // Cut inside an element nobody handles: premature eof. Cut inside a handled element
    // whose children are being processed: the content simply ends.
    static const XML::Handler table[] = {
        XML::Handler("a",
                     [](XML::Element& e, void* v) { e.process(static_cast<const XML::Handler*>(v), v); }),
        XML::endHandler()};
    auto run = [](const std::string& doc) {
        MemoryStream stream(doc);
        XML::Input input(stream);
        try {
            // The table is handed over as its own user value. The handler for "a" gets it back as
            // v and uses it for the children, so "a" is handled at any depth.
            input.process(table, const_cast<XML::Handler*>(table));
        } catch (const XML::ParseException& e) {
            return e.code();
        }
        // Zero stands for a run without an exception and compares equal to kXmlNoError below.
        return uint8_t{0};
    };
    EXPECT_EQ(run("<x><y>"), kXmlPrematureEof);
    EXPECT_EQ(run("<a><b>"), kXmlPrematureEof); // "b" is unhandled inside "a"
    // Both open elements are handled, so the end of the input falls in content that is being
    // processed. The text has no handler and is dropped.
    EXPECT_EQ(run("<a><a>text"), kXmlNoError);
}

// Three process calls are nested here, for the document, for r and for p. The failure starts in
// the innermost and has to leave all of them as one exception.
TEST(XmlReader, NestedFailureSurfacesOnceWithItsCode)
{
    static const XML::Handler inner[] = {XML::Handler("c", [](XML::Element&, void*) {}), XML::endHandler()};
    int afterNested = 0;
    static const XML::Handler outer[] = {XML::Handler("p",
                                                      [](XML::Element& e, void* v) {
                                                          e.process(inner, nullptr);
                                                          ++*static_cast<int*>(
                                                              v); // not reached: the nested process throws
                                                      }),
                                         XML::endHandler()};
    MemoryStream stream("<r><p><c/><c\n/></p><p/></r>");
    XML::Input input(stream);
    static const XML::Handler top[] = {
        XML::Handler("r", [](XML::Element& e, void* v) { e.process(outer, v); }), XML::endHandler()};
    try {
        input.process(top, &afterNested);
        FAIL() << "no exception";
    } catch (const XML::ParseException& e) {
        EXPECT_EQ(e.code(), kXmlNotWellFormed);
        EXPECT_STREQ(e.message(), "not well-formed");
        EXPECT_EQ(e.line(), 2);
    }
    // Zero shows that the exception left p's handler at the nested call and that no later p was
    // handled.
    EXPECT_EQ(afterNested, 0);
    // The error is kept: the same reader refuses at once.
    EXPECT_THROW(input.process(top, &afterNested), XML::ParseException);
}

TEST(XmlReader, AttributeAndTextAccessors)
{
    struct Got
    {
        // Both start at -5, which is neither the 0 nor the 7 expected, so an accessor that stores
        // nothing is noticed.
        int32_t number = -5;
        int32_t missing = -5;
        std::string text;
        int32_t count = 0;
    } got;
    static const XML::Handler table[] = {XML::Handler("e",
                                                      [](XML::Element& e, void* v) {
                                                          auto* g = static_cast<Got*>(v);
                                                          e.getAttributeInt("n", g->number, 7);
                                                          e.getAttributeInt("none", g->missing, 7);
                                                          char buf[40];
                                                          // Of the 100 characters 39 fit beside the
                                                          // terminator. The 61 left unread do not make process
                                                          // throw.
                                                          g->count = e.getText(buf, sizeof buf);
                                                          g->text.assign(buf, static_cast<size_t>(g->count));
                                                      }),
                                         XML::endHandler()};
    MemoryStream stream("<e n='abc'>" + std::string(100, 't') + "</e>");
    XML::Input input(stream);
    input.process(table, &got);
    EXPECT_EQ(got.number, 0);  // atoi of a word, not the default
    EXPECT_EQ(got.missing, 7); // the default
    EXPECT_EQ(got.count, 39);
    EXPECT_EQ(got.text, std::string(39, 't'));
}

// A value given in the table entry goes before the one given to process, which serves the entries
// that have none.
TEST(XmlReader, HandlerValueOrProcessValueReachesTheCallback)
{
    int own = 0;
    int shared = 0;
    // Not static, unlike the tables above: it holds the address of a local variable.
    const XML::Handler table[] = {
        XML::Handler(
            "own", [](XML::Element&, void* v) { ++*static_cast<int*>(v); }, &own),
        XML::Handler("shared", [](XML::Element&, void* v) { ++*static_cast<int*>(v); }), XML::endHandler()};
    MemoryStream stream("<own/><shared/><own/><shared/><shared/>");
    XML::Input input(stream);
    input.process(table, &shared);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(shared, 3);
}

TEST(XmlReader, MissingFileThrowsWithTheErrorNumber)
{
    vqtest::TempDir dir;
    try {
        std::string windowsPath;
        ASSERT_TRUE(VqWindowsPathOf(dir.file("absent.xml"), &windowsPath));
        // The constructor opens the file, so the exception comes from here before anything is
        // read, and the next line runs only if it did not throw.
        XML::FileInputStream stream(windowsPath.c_str());
        FAIL() << "opened a missing file";
    } catch (const XML::FileException& e) {
        EXPECT_EQ(e.error(), ENOENT);
    }
}

// Typed handlers store into a record.
struct Record
{
    int32_t number;
    uint32_t unsignedNumber;
    float ratio;
    double precise;
    // The table entry for this field states its width as 2 bytes, and the one for choice states 1.
    // A change of either type needs the same change in typedTable.
    int16_t flag;
    char label[8];
    int8_t choice;
    int32_t unclamped;
};

// The last two values of an entry depend on its kind: lower and upper bound for numbers, the
// buffer size for a string, the list of names and their count for an enum.
std::vector<XmlHandler> typedTable()
{
    // Static because the returned table keeps the addresses of the bounds and of the name list
    // after this function has ended.
    static const double kMin = -1.5;
    static const double kMax = 2.5;
    static const char* const kNames[] = {"left", "right", "centre"};
    auto entry = [](const char* name, uint8_t kind, size_t offset, int32_t width, intptr_t first,
                    intptr_t second) {
        return XmlHandler{name, kind, static_cast<int32_t>(offset), width, nullptr, first, second};
    };
    // The slots are integers, so float bounds travel as their bit pattern and double bounds by
    // address. Two zeros mean no bounds: "plain" stores -40 as it stands.
    return {
        entry("n", kXmlLong, offsetof(Record, number), 0, -10, 10),
        entry("u", kXmlUnsignedLong, offsetof(Record, unsignedNumber), 0, 5, 100),
        entry("f", kXmlFloat, offsetof(Record, ratio), 0, xmlFloatBits(0.5f), xmlFloatBits(1.5f)),
        entry("d", kXmlDouble, offsetof(Record, precise), 0, reinterpret_cast<intptr_t>(&kMin),
              reinterpret_cast<intptr_t>(&kMax)),
        entry("b", kXmlBoolean, offsetof(Record, flag), 2, 0, 0),
        entry("s", kXmlString, offsetof(Record, label), 0, sizeof(Record::label), 0),
        entry("e", kXmlEnum, offsetof(Record, choice), 1, reinterpret_cast<intptr_t>(kNames), 3),
        entry("plain", kXmlLong, offsetof(Record, unclamped), 0, 0, 0),
        entry(nullptr, kXmlEndOfTable, 0, 0, 0, 0),
    };
}

struct TypedCase
{
    std::string doc;
    Record expected;
};

TEST(XmlTokenizer, TypedHandlersStoreAndClamp)
{
    // None of these values is a result expected below, so a field written by mistake shows. The
    // label is seven letters and the terminator, which fills all 8 bytes.
    const Record untouched{-99, 99, -9.f, -9.0, -9, "zzzzzzz", -9, -99};
    // Copies the untouched record and applies one change, so each case also states that all other
    // fields stay as they were.
    auto with = [&](auto change) {
        Record r = untouched;
        change(r);
        return r;
    };
    // A number is read up to the first character that does not belong to it and then clamped:
    // "12abc" gives 12, then 10. As unsigned, -1 is 4294967295 and ends at the upper bound 100. A
    // boolean is 1 for "true" and "True" but 0 for "TRUE" or with a blank before it. "ab" writes
    // three bytes and leaves the rest of the label alone.
    const TypedCase cases[] = {
        {"<n> 7</n>", with([](Record& r) { r.number = 7; })},
        {"<n>-40</n>", with([](Record& r) { r.number = -10; })},
        {"<n>12abc</n>", with([](Record& r) { r.number = 10; })},
        {"<plain>-40</plain>", with([](Record& r) { r.unclamped = -40; })},
        {"<plain>99999999999</plain>", with([](Record& r) { r.unclamped = INT32_MAX; })},
        {"<u>3</u>", with([](Record& r) { r.unsignedNumber = 5; })},
        {"<u>-1</u>", with([](Record& r) { r.unsignedNumber = 100; })}, // unsigned comparison
        {"<f>0.75</f>", with([](Record& r) { r.ratio = 0.75f; })},
        {"<f>9</f>", with([](Record& r) { r.ratio = 1.5f; })},
        {"<d>-7</d>", with([](Record& r) { r.precise = -1.5; })},
        {"<d>2.25</d>", with([](Record& r) { r.precise = 2.25; })},
        {"<b>true</b>", with([](Record& r) { r.flag = 1; })},
        {"<b>True</b>", with([](Record& r) { r.flag = 1; })},
        {"<b>TRUE</b>", with([](Record& r) { r.flag = 0; })},
        {"<b> true</b>", with([](Record& r) { r.flag = 0; })},
        {"<s>abcdefghij</s>", with([](Record& r) { std::memcpy(r.label, "abcdefg", 8); })},
        {"<s>ab</s>", with([](Record& r) { std::memcpy(r.label, "ab\0zzzz", 8); })},
        {"<e>right</e>", with([](Record& r) { r.choice = 1; })},
        {"<e>middle</e>", untouched}, // no such name: nothing stored, no error
        {"<n>3<x>ignored</x></n><e>centre</e>", with([](Record& r) {
             r.number = 3;
             r.choice = 2;
         })},
    };
    const std::vector<XmlHandler> table = typedTable();
    // A file's numbers mean the same whatever decimal sign the user's locale gives.
    for (const std::string& locale : vqtest::installedLocales()) {
        SCOPED_TRACE(locale);
        // Under a decimal comma the C library's conversion would stop at the point: 0.75 would
        // read as 0 and be clamped to 0.5.
        const vqtest::ScopedLocale scope(locale);
        for (const TypedCase& c : cases) {
            Record r = untouched;
            EXPECT_EQ(runTable(c.doc, table.data(), &r), kXmlNoError) << c.doc;
            EXPECT_EQ(r.number, c.expected.number) << c.doc;
            EXPECT_EQ(r.unsignedNumber, c.expected.unsignedNumber) << c.doc;
            EXPECT_EQ(r.ratio, c.expected.ratio) << c.doc;
            EXPECT_EQ(r.precise, c.expected.precise) << c.doc;
            EXPECT_EQ(r.flag, c.expected.flag) << c.doc;
            // Compares all 8 bytes and not just the string, so bytes written after the terminator
            // are caught too.
            EXPECT_EQ(std::memcmp(r.label, c.expected.label, sizeof r.label), 0) << c.doc;
            EXPECT_EQ(r.choice, c.expected.choice) << c.doc;
            EXPECT_EQ(r.unclamped, c.expected.unclamped) << c.doc;
        }
    }
}

// The nested entry has no name and takes no element of its own: its table is searched at the same
// level, with the entry's offset added to the base. For b that is 4 for inner plus 4 within it,
// byte 8 of Outer.
TEST(XmlTokenizer, NestedTablesMoveTheBase)
{
    struct Inner
    {
        int32_t a;
        int32_t b;
    };
    struct Outer
    {
        // Keeps inner away from offset 0. If the base were not moved, the value of a would land
        // here and the check for 0 would fail.
        int32_t pad;
        Inner inner;
    } outer{0, {0, 0}};
    const XmlHandler innerTable[] = {
        {"a", kXmlLong, offsetof(Inner, a), 0, nullptr, 0, 0},
        {"b", kXmlLong, offsetof(Inner, b), 0, nullptr, 0, 0},
        {nullptr, kXmlEndOfTable, 0, 0, nullptr, 0, 0},
    };
    const XmlHandler table[] = {
        {nullptr, kXmlNested, offsetof(Outer, inner), 1, const_cast<XmlHandler*>(innerTable), 0, 0},
        {nullptr, kXmlEndOfTable, 0, 0, nullptr, 0, 0},
    };
    EXPECT_EQ(runTable("<b>5</b><a>4</a>", table, &outer), kXmlNoError);
    EXPECT_EQ(outer.pad, 0);
    EXPECT_EQ(outer.inner.a, 4);
    EXPECT_EQ(outer.inner.b, 5);
}

// Text, comment and CDATA handlers receive chunks and then an empty call.
struct Chunks
{
    // One length for each call, the closing empty one included.
    std::vector<int32_t> lengths;
    std::string bytes;
};

// The empty call adds a 0 to the lengths and nothing to the bytes, so tests can check both the
// chunks and the end mark.
void collect(const char* text, int32_t length, void* base)
{
    auto* c = static_cast<Chunks*>(base);
    c->lengths.push_back(length);
    c->bytes.append(text, static_cast<size_t>(length));
}

TEST(XmlTokenizer, TextReachesItsHandlerInBufferSizedChunks)
{
    Chunks chunks;
    const XmlHandler table[] = {
        {nullptr, kXmlContentText, 0, 0, reinterpret_cast<void*>(&collect), 0, 0},
        {nullptr, kXmlEndOfTable, 0, 0, nullptr, 0, 0},
    };
    // Marked at both ends, so that a lost or misplaced chunk shows. 5000 is 2048 + 2048 + 904, and
    // the 0 after these is the closing call.
    std::string text(5000, 'x');
    text[0] = 'A';
    text[4999] = 'Z';
    EXPECT_EQ(runTable(text + "<end/>", table, &chunks), kXmlNoError);
    EXPECT_EQ(chunks.lengths, (std::vector<int32_t>{2048, 2048, 904, 0}));
    EXPECT_EQ(chunks.bytes, text);
}

TEST(XmlTokenizer, CommentsAndCDataLoseOnlyTheirMarks)
{
    struct Case
    {
        std::string doc;
        uint8_t kind;
        std::string content;
    };
    // Four characters go at the front of a comment and three at its end: "<!---->" has exactly
    // those 7 and leaves nothing, while further dashes stay. A CDATA section loses 9 and 3, which
    // leaves "x]]y]" of the first one.
    const Case cases[] = {
        {"<!-- plain -->", kXmlComment, " plain "},
        {"<!--- dash --->", kXmlComment, "- dash -"},
        {"<!---->", kXmlComment, ""},
        {"<!-- a -- b -> c -->", kXmlComment, " a -- b -> c "},
        {"<![CDATA[x]]y]]]>", kXmlCData, "x]]y]"},
        {"<![CDATA[<a>&amp;</a>]]>", kXmlCData, "<a>&amp;</a>"},
    };
    for (const Case& c : cases) {
        Chunks chunks;
        const XmlHandler table[] = {
            {nullptr, c.kind, 0, 0, reinterpret_cast<void*>(&collect), 0, 0},
            {nullptr, kXmlEndOfTable, 0, 0, nullptr, 0, 0},
        };
        EXPECT_EQ(runTable(c.doc, table, &chunks), kXmlNoError) << c.doc;
        EXPECT_EQ(chunks.bytes, c.content) << c.doc;
        // An ASSERT, because back() on an empty vector is undefined. Even the empty comment must
        // bring its closing call.
        ASSERT_FALSE(chunks.lengths.empty()) << c.doc;
        EXPECT_EQ(chunks.lengths.back(), 0) << c.doc;
    }
}

// ---- Sample description files, checked by xmllint and read back against it ----------

std::string toUtf8(const std::string& cp1252)
{
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    // A character of this code page takes at most three bytes in UTF-8, as the euro sign does (E2
    // 82 AC), so the whole text fits into one conversion.
    std::string out(cp1252.size() * 3 + 1, '\0');
    char* in = const_cast<char*>(cp1252.data());
    size_t inLeft = cp1252.size();
    char* o = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // iconv counts outLeft down as it writes, so the difference is the length produced.
    out.resize(out.size() - outLeft);
    return out;
}

// Walks a document with the tokenizer alone, noting for every leaf element its text and
// for every element its attributes, each under an XPath that xmllint can answer.
struct XPathRecorder
{
    // One full XPath for each open element; the last one is the parent of the element now being
    // read.
    std::vector<std::string> path;
    // One map for each open level, counting the elements met there by name. The 1 makes a single
    // empty map, which serves the level of the document itself.
    std::vector<std::map<std::string, int>> seen{1};
    std::vector<std::pair<std::string, std::string>> values;
    // The text of the innermost element being walked, or null outside of any. It points to a local
    // variable of walkElement and is valid only while that call processes its children.
    std::string* cdataTarget = nullptr;
    int elements = 0;
};

void walkElement(XmlElement* e, void* value);
void walkCData(const char* text, int32_t length, void* base)
{
    auto* r = static_cast<XPathRecorder*>(base);
    if (r->cdataTarget)
        r->cdataTarget->append(text, static_cast<size_t>(length));
}

const XmlHandler kWalkTable[] = {
    {nullptr, kXmlCallback, 0, 0, reinterpret_cast<void*>(&walkElement), 0, 0},
    {nullptr, kXmlCData, 0, 0, reinterpret_cast<void*>(&walkCData), 0, 0},
    {nullptr, kXmlEndOfTable, 0, 0, nullptr, 0, 0},
};

// Notes the attributes, reads the text and then walks the children with path, seen and cdataTarget
// set for this element. All three are put back afterwards, so the next sibling finds the state its
// parent left.
void walkElement(XmlElement* e, void* value)
{
    auto* r = static_cast<XPathRecorder*>(value);
    r->elements++;
    // XPath counts from 1 among siblings of the same name, hence the increment first: the children
    // a, b, a become a[1], b[1], a[2].
    int index = ++r->seen.back()[e->name];
    std::string here =
        (r->path.empty() ? "" : r->path.back()) + "/" + e->name + "[" + std::to_string(index) + "]";
    for (XmlAttribute* a = e->attributes; a; a = a->next)
        r->values.emplace_back("string(" + here + "/@" + a->name + ")", a->value);
    if (e->empty)
        return;
    char text[2048];
    int32_t n = sizeof text;
    if (xmlReadText(e, text, &n) != kXmlNoError)
        return;
    std::string content(text, static_cast<size_t>(n));
    // If the count is still the same after the children were processed, no element was met inside
    // this one.
    const int before = r->elements;
    r->path.push_back(here);
    r->seen.emplace_back();
    // Kept for the parent, whose own CDATA may follow this child. Left unrestored, the pointer
    // would refer to content after it is gone.
    std::string* outer = r->cdataTarget;
    r->cdataTarget = &content;
    xmlProcessChildren(e, kWalkTable, r);
    r->cdataTarget = outer;
    r->seen.pop_back();
    r->path.pop_back();
    // An element with children is left out because XPath's string value would include the text of
    // all its descendants, which content does not hold.
    if (r->elements == before) // a leaf: its text is its string value
        r->values.emplace_back("string(" + here + ")", content);
}

TEST(XmlSamples, ReadBackAsXmllintReadsThem)
{
    for (const char* name : {"styles.xml", "liste.xml"}) {
        const std::string path = std::string(VQ_TEST_DATA) + "/xml/" + name;
        // The echo runs only when xmllint succeeds, so the expected output stands for its exit
        // status.
        ASSERT_EQ(vqtest::commandOutput("xmllint --noout " + path + " && echo well-formed"), "well-formed\n")
            << name;
        if (std::string(name) == "liste.xml") { // the one sample with a document type: valid against it
            ASSERT_EQ(vqtest::commandOutput("xmllint --noout --valid " + path + " && echo valid"), "valid\n");
        }
        std::string windowsPath;
        ASSERT_TRUE(VqWindowsPathOf(path, &windowsPath));
        XML::FileInputStream stream(windowsPath.c_str());
        struct Reader
        {
            // First member for the same reason as in MemoryReader: the context knows only the
            // address of the struct.
            XmlReadFunction read;
            XML::FileInputStream* stream;
        } reader{[](void* r, char* b, int32_t n) { return static_cast<Reader*>(r)->stream->read(b, n); },
                 &stream};
        XmlContext* c = xmlCreate(&reader);
        XPathRecorder recorder;
        EXPECT_EQ(xmlProcessContent(c, kWalkTable, &recorder), kXmlNoError) << name;
        xmlDestroy(c);
        // The loop below would pass with nothing recorded, so a minimum is asked for first.
        ASSERT_GE(recorder.values.size(), 6u) << name;
        for (const auto& [xpath, ours] : recorder.values) {
            // Single quotes keep the shell from reading the brackets and parentheses of the XPath
            // as its own.
            std::string theirs = vqtest::commandOutput("xmllint --xpath '" + xpath + "' " + path);
            if (!theirs.empty() && theirs.back() == '\n') // xmllint ends its answer with a line break
                theirs.pop_back();
            // The tokenizer hands on the bytes as the file has them, while xmllint answers in
            // UTF-8, so ours are converted before the comparison.
            EXPECT_EQ(toUtf8(ours), theirs) << name << " " << xpath;
        }
    }
}

} // namespace
