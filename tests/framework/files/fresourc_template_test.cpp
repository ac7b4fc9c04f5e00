// Layout templates: trees built by class name from the resource form, the include flag,
// byte order, and the failure report of a record that cannot be built.
#include "fw_support.h"
#include "fw_template_support.h"

#include <cstring>

#include "framework/components/fresize.h"
#include "framework/drawing/fdisplay.h"
#include "support/capture.h"

using namespace fwtest;

namespace {

// The view of the example template, under a name of the same length: its own levels
// are an item's two settings and empty property text, then end markers.
class TMozillaView : public ADisplayComponent
{
    VQ_DECLARE_CLASS(TMozillaView)
public:
    // Reads must follow the order of the record exactly, since nothing in the stream names a
    // field. The base class goes first because its part of the record comes first; one short too
    // many or too few would shift everything read after it.
    void readFrom(ATemplateStream& stream) override
    {
        ADisplayComponent::readFrom(stream);
        fSettings[0] = stream.readShort();
        fSettings[1] = stream.readShort();
        fProperties = stream.readString();
        // The markers have to be consumed here, or the next read would start on one of them.
        for (int i = 0; i < 5; ++i)
            fwCheck(stream.readEndMarker(), "test", 1);
    }
    // Neither -9 nor "unset" occurs in the template, so finding 0, 0 and an empty text after a
    // load proves that readFrom() replaced them.
    int16_t fSettings[2] = {-9, -9};
    AString fProperties = "unset";
};
// The quoted name is what a template record must spell for the loader to build this class.
VQ_IMPLEMENT_CLASS(TMozillaView, ADisplayComponent, "TMozillaView", 0)

// A display component whose reader fails.
class TBrokenReader : public ADisplayComponent
{
    VQ_DECLARE_CLASS(TBrokenReader)
public:
    void readFrom(ATemplateStream& stream) override
    {
        // The base part is read before the throw, so the component already has its id when the
        // failure is reported as TBrokenReader:42.
        ADisplayComponent::readFrom(stream);
        throw ALocalError();
    }
};
VQ_IMPLEMENT_CLASS(TBrokenReader, ADisplayComponent, "TBrokenReader", 0)

AComponent* load(AComponent* parent, const std::vector<uint8_t>& bytes, int16_t include = 0)
{
    // The stream gets the exact length, which is how a record cut short can be noticed instead of
    // being read past its end.
    ATemplateStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    return loadComponentFrom(parent, stream, include);
}

class TemplateTest : public FrameworkTest
{
};

} // namespace

TEST_F(TemplateTest, TheExampleTemplateHasTheDocumentedBytes)
{
    // Only bytes are compared here and nothing is loaded, so no class called AMozillaView has to
    // be registered.
    expectTheExampleBytes(mozillaTemplate("AMozillaView"));
}

TEST_F(TemplateTest, BuildsTheTreeByClassNameInOneInitialisation)
{
    AComponent* built = load(app, mozillaTemplate("TMozillaView"));
    ADisplayComponent* root = objectCast<ADisplayComponent>(built);
    ASSERT_NE(root, nullptr);
    // Compares the class itself, which is stricter than the cast above: a derived class would pass
    // the cast but not this.
    EXPECT_EQ(root->classInfo(), ADisplayComponent::staticClassInfo());
    EXPECT_EQ(root->getId(), 0);
    EXPECT_EQ(root->getResizeRecord(), nullptr);
    EXPECT_EQ(root->getFrame(), ARect(0, 0, 790, 448));
    // The root of an initialisation starts hidden; what it holds starts shown.
    EXPECT_FALSE(root->hasFlag(ADisplayComponent::kShown));

    ASSERT_EQ(root->children().count(), 1);
    TMozillaView* view = objectCast<TMozillaView>(root->findChildById(8025, false));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->hasFlag(ADisplayComponent::kShown));
    EXPECT_EQ(view->fSettings[0], 0);
    EXPECT_EQ(view->fSettings[1], 0);
    EXPECT_STREQ(view->fProperties.text(), "");
    ASSERT_NE(view->getResizeRecord(), nullptr);
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(view->getResizeFrame()[side], AResizeCoord(0, 0x1030, 0));
    // Not yet laid out: the placeholder of an open frame ends at (-500, -500).
    EXPECT_EQ(view->getFrame(), ARect(-1000, -1000, -500, -500));
    // Back at 0, the initialisation that the load opened has been closed.
    EXPECT_EQ(AComponent::initDepth(), 0);
    deleteObject(built);
}

TEST_F(TemplateTest, ABigEndianTwinBuildsTheSameTree)
{
    AComponent* little = load(app, mozillaTemplate("TMozillaView"));
    // Nothing passed to load() tells the byte order, so the stream has to find it in the bytes.
    // Both trees hang under app with the same ids, which is why the views are looked up from their
    // own roots below.
    AComponent* big = load(app, mozillaTemplate("TMozillaView", true));
    ADisplayComponent* a = objectCast<ADisplayComponent>(little);
    ADisplayComponent* b = objectCast<ADisplayComponent>(big);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getFrame(), b->getFrame());
    AComponent* viewA = a->findChildById(8025, false);
    AComponent* viewB = b->findChildById(8025, false);
    ASSERT_TRUE(viewA && viewB);
    // Multi-byte values show a missed swap: 0x1030 would come out as 0x3010.
    EXPECT_EQ(objectCast<ADisplayComponent>(viewA)->getResizeFrame(),
              objectCast<ADisplayComponent>(viewB)->getResizeFrame());
    deleteObject(little);
    deleteObject(big);
}

TEST_F(TemplateTest, ListsOfZeroAndSeveralRecords)
{
    TemplateWriter empty;
    empty.header().list(0);
    // An empty list is valid and answers null without an assertion.
    EXPECT_EQ(load(app, empty.bytes), nullptr);

    // Two top-level records: both are built, the first is answered, the include flag
    // changes nothing.
    TemplateWriter two;
    two.header().list(2);
    two.display("ADisplayComponent", 11, 0, 0, 10, 10).list(0);
    two.display("ADisplayComponent", 12, 0, 0, 20, 20).list(0);
    // A separate holder lets the test count what the load added, apart from anything else under
    // app.
    AComponent* holder = initObject(new AComponent(app, 0));
    AComponent* first = load(holder, two.bytes, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getId(), 11);
    EXPECT_EQ(holder->children().count(), 2);
    deleteObject(holder);
}

TEST_F(TemplateTest, TheIncludeFlagBuildsTheRootsChildrenInItsPlace)
{
    TemplateWriter w;
    // Each record is followed by the list of its children, with list(0) for a leaf. Here root 1
    // holds records 2 and 3.
    w.header().list(1).display("ADisplayComponent", 1, 0, 0, 100, 100);
    w.list(2).display("ADisplayComponent", 2, 0, 0, 10, 10).list(0);
    w.display("ADisplayComponent", 3, 10, 0, 20, 10).list(0);
    AComponent* holder = initObject(new AComponent(app, 0));
    // Counted once the holder exists, so the difference of 2 below stands for the two children
    // alone; a root left alive would make it 3.
    int32_t live = AObject::liveCount();
    AComponent* first = load(holder, w.bytes, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getId(), 2);
    EXPECT_EQ(holder->children().count(), 2);
    EXPECT_EQ(holder->findChildById(1, false), nullptr);
    EXPECT_EQ(AObject::liveCount(), live + 2);
    deleteObject(holder);
}

TEST_F(TemplateTest, AnUnknownClassIsReportedAndTheWholeRootGoes)
{
    basetest::ErrorStreamCapture capture;
    TemplateWriter w;
    w.header().list(1).display("ADisplayComponent", 1, 0, 0, 100, 100);
    w.list(2).display("ADisplayComponent", 2, 0, 0, 10, 10).list(0);
    // The unknown class comes second on purpose: record 2 and the root are already built by then,
    // and both must go with it.
    w.display("ANoSuchClass", 3, 0, 0, 10, 10).list(0);
    AComponent* holder = initObject(new AComponent(app, 0));
    int32_t live = AObject::liveCount();
    EXPECT_EQ(assertionOf([&] { load(holder, w.bytes); }), "fcompo:1629");
    EXPECT_NE(capture.stream.text.find("#LoadComponent Failure:\n\tCannot create an ANoSuchClass\n"),
              std::string::npos)
        << capture.stream.text;
    EXPECT_EQ(holder->children().count(), 0);
    EXPECT_EQ(AObject::liveCount(), live);
    // A failed load has to close its initialisation as well, or the next load would start at the
    // wrong depth.
    EXPECT_EQ(AComponent::initDepth(), 0);
    deleteObject(holder);
}

// A registered class that is not a component fails like an unknown one; the object made
// for it goes once, and nothing touches it after.
TEST_F(TemplateTest, ARegisteredClassThatIsNotAComponentIsRefusedLikeAnUnknownOne)
{
    basetest::ErrorStreamCapture capture;
    TemplateWriter w;
    w.header().list(1).display("ADisplayComponent", 1, 0, 0, 100, 100);
    w.list(1).display("ANoChangeCommand", 2, 0, 0, 10, 10).list(0);
    AComponent* holder = initObject(new AComponent(app, 0));
    int32_t live = AObject::liveCount();
    EXPECT_EQ(assertionOf([&] { load(holder, w.bytes); }), "fcompo:1629");
    EXPECT_NE(capture.stream.text.find("Cannot create an ANoChangeCommand"), std::string::npos)
        << capture.stream.text;
    EXPECT_EQ(holder->children().count(), 0);
    // The count would be one too high if the refused object were left alive, and one too low if it
    // were counted out twice.
    EXPECT_EQ(AObject::liveCount(), live);
    deleteObject(holder);
}

TEST_F(TemplateTest, AFailingReaderIsReportedWithItsClassIdAndParent)
{
    basetest::ErrorStreamCapture capture;
    TemplateWriter w;
    w.header().list(1).display("ADisplayComponent", 1, 0, 0, 100, 100);
    w.list(1).display("TBrokenReader", 42, 0, 0, 10, 10).list(0);
    AComponent* holder = initObject(new AComponent(app, 7));
    int32_t live = AObject::liveCount();
    // The reader's own error reaches the caller as an AError, whereas a class that cannot be
    // created ends in an assertion. The parent in the report is the enclosing record,
    // ADisplayComponent:1, not the holder with id 7.
    EXPECT_THROW(load(holder, w.bytes), AError);
    // Only the innermost failing record is named.
    EXPECT_EQ(capture.stream.text,
              "#LoadComponent Failure:\n\tWhile initializing TBrokenReader:42 in ADisplayComponent:1\n");
    EXPECT_EQ(AObject::liveCount(), live);
    deleteObject(holder);
}

TEST_F(TemplateTest, MalformedHeadersAndMarkers)
{
    struct Case
    {
        const char* what;
        // A sound little-endian start is 02 00 for the mark, 02 00 for the version, FF FF twice
        // for the list and two bytes for the count. Each case spoils one part and leaves those
        // before it intact, so the expected assertion belongs to that part; the cases that merely
        // end too early share fcompo:1690.
        std::vector<uint8_t> bytes;
        const char* assertion;
    } cases[] = {
        {"mark 00 03", {0x00, 0x03, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, "fcompo:1701"},
        {"version 3", {0x02, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, "fcompo:1576"},
        {"first list marker", {0x02, 0x00, 0x02, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0}, "fcompo:1713"},
        {"second list marker", {0x02, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0}, "fcompo:1714"},
        {"half a mark", {0x02}, "fcompo:1690"},
        {"count cut short", {0x02, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, "fcompo:1690"},
        {"class name without its zero",
         {0x02, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 'A', 'C'},
         "fcompo:1690"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assertionOf([&] { load(app, c.bytes); }), c.assertion) << c.what;

    // Id 5 is followed by a zero where the end marker of the AComponent level belongs.
    TemplateWriter noMarker;
    noMarker.header().list(1).text("AComponent").s16(5).s16(0).list(0);
    EXPECT_EQ(assertionOf([&] { load(app, noMarker.bytes); }), "fcompo:106");
    EXPECT_EQ(app->children().count(), 0);

    // Each class level of the sizers and of the includer ends with its own marker.
    struct Level
    {
        const char* what;
        // Holds a single record without header or list, which the loop below places between
        // list(1) and list(0). Levels before the tested one are closed with end(), and only the
        // last marker is replaced by a zero, so the sizer box gets past the group's marker and its
        // own value 3 before it fails.
        TemplateWriter record;
        const char* assertion;
    } levels[] = {
        {"sizer group", TemplateWriter().display("ASizerGroup", 1, 0, 0, 10, 10).s16(0), "fdisplay:2625"},
        {"sizer box", TemplateWriter().display("ASizerBox", 1, 0, 0, 10, 10).end().s16(3).s16(0),
         "fdisplay:2672"},
        {"grow box", TemplateWriter().display("AGrowBox", 1, 0, 0, 10, 10).end().s16(0), "fdisplay:2796"},
        {"includer", TemplateWriter().text("ATreeIncluder").s16(1).end().text("Other").s16(0),
         "fdisplay:2902"},
        {"behaviour", TemplateWriter().text("ABehavior").s16(1).end().s16(0), "fcompo:1751"},
    };
    for (Level& l : levels) {
        TemplateWriter w;
        w.header().list(1);
        w.bytes.insert(w.bytes.end(), l.record.bytes.begin(), l.record.bytes.end());
        w.list(0);
        EXPECT_EQ(assertionOf([&] { load(app, w.bytes); }), l.assertion) << l.what;
        // Checked after each load, so a component left behind is blamed on the right record.
        EXPECT_EQ(app->children().count(), 0) << l.what;
    }
}

// A behaviour in a template ends its level with a marker of its own, and joins both its
// component's children and its behaviours.
TEST_F(TemplateTest, ABehaviourFromATemplateJoinsItsComponentsBehaviours)
{
    TemplateWriter w;
    w.header().list(1).display("ADisplayComponent", 1, 0, 0, 100, 100);
    // The first end() closes the component level after id 4, the second closes the behaviour's own
    // level, and list(0) says it has no children.
    w.list(1).text("ABehavior").s16(4).end().end().list(0);
    AComponent* root = load(app, w.bytes);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->behaviors().count(), 1);
    AComponent* behaviour = root->findChildById(4, false);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->classInfo(), ABehavior::staticClassInfo());
    AListIterator it(root->behaviors());
    // The iterator yields untyped pointers, so the behaviour is compared as the address of its
    // AComponent part.
    EXPECT_EQ(it.first(), static_cast<void*>(behaviour));
    deleteObject(root);
}
