// Templates and string lists read from compiled resources: the resource compiler's
// form of the example template, trees that include other templates, string lists, and
// the printing commands and inherited services that read them; the program's own
// browser-view template.
#include "framework/components/fitems.h"
#include "fw_support.h"
#include "fw_template_support.h"

#include "framework/controls/fscroll.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/fresourc.h"
#include "framework/printing/fprinting.h"
#include "framework/windows/fwindow.h"
#include "platform/testing/testing.h"
#include "support/resource_script.h"
#include "support/tempdir.h"

using namespace fwtest;

namespace {

// SetUp compiles this whole script for each ResourceTest test, so one bad entry fails them all.
// The tests rely on its ids, frames and texts: 9001, for example, ties the scroller to the bar in
// TESTVSCROLL. Entries 310 and 311 are raw data of type 258, which AStringList reads as string
// lists, so their bytes can break the layout a strings entry would keep.
const char kScript[] = R"(
// The example of the template format.
template AAPPMOZILLAVIEW {
    ADisplayComponent {
        id 0
        frame 0 0 790 448
        children {
            AMozillaView {
                id 8025
                frame fill
                item 0 0 ""
                end end end end
            }
        }
    }
}

template TESTINCLUDED {
    ADisplayComponent {
        id 50
        frame 0 0 10 10
        children {
            ADisplayComponent { id 51 frame 0 0 5 5 }
            ADisplayComponent { id 52 frame 5 0 10 5 }
        }
    }
}

template TESTHOST {
    ADisplayComponent {
        id 1
        frame 0 0 100 100
        children {
            ADisplayComponent { id 2 frame 0 0 10 10 }
            ATreeIncluder { id 9 include "*testIncluded" }
            ADisplayComponent { id 3 frame 0 0 10 10 }
        }
    }
}

template TESTHOSTWHOLE {
    ADisplayComponent {
        id 1
        frame 0 0 100 100
        children {
            ATreeIncluder { id 9 include "TestIncluded" }
        }
    }
}

// A scroll bar kept in a template of its own, and a scroller that binds it once its
// column beside it has included it.
template TESTVSCROLL {
    ADisplayComponent {
        id 0
        frame 0 0 19 100
        children {
            AScrollerScrollBar { id 9001 frame -19:0x1020 0:0x1030 0:0x1030 0:0x1030 item 0 1 "" end short 0 end end long 0 long 0 long 0 end end }
        }
    }
}

template TESTSCROLLHOST {
    ADisplayComponent {
        id 1
        frame 0 0 200 100
        children {
            ASizerGroup {
                id 2
                frame fill
                end
                children {
                    // The bar's column, beside the scroller.
                    ASizerGroup {
                        id 5
                        frame -19:0x1020 0:0x1030 0:0x1030 0:0x1030
                        end
                        children {
                            ATreeIncluder { id 0 include "*TestVScroll" }
                        }
                    }
                    AScroller {
                        id 3
                        frame 0:0x1030 0:0x1030 -19:0x1030 0:0x1030
                        end
                        short 0 short 9001 end
                    }
                }
            }
        }
    }
}

template AAPPTOOLBAR {
    AToolBar { id 5 frame 0 0 200 30 item 0 1 "" end end end string "Outils" end }
}

template FLOATINGBAR {
    AToolBar { id 6 frame 40 50 240 80 item 0 1 "" end end end string "Palette" end }
}

strings 300 { "Signature" }
strings 301 { "zero" "un" "deux" }
data 258 310 { short 3 short 7 byte 65 byte 0 }
data 258 311 { byte 1 }
strings 128 { "" "" "" "" "" "" "" "Driver d'impression introuvable !" }
strings 129 { "" "" "Page %d" }
)";

// The compiled script, loaded as a resource library and made the application's own
// resources.
class ResourceTest : public FrameworkTest
{
protected:
    // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still runs.
    // That is why TearDown has to cope with a library that was never loaded.
    void SetUp() override
    {
        FrameworkTest::SetUp();
        vqtest::CompileResult built = vqtest::compileResourceScript(dir, "framework.vqr", kScript);
        ASSERT_EQ(built.exitCode, 0) << built.errors;
        // LoadLibraryA gets the container's path under drive Z:. The string is kept in the fixture
        // because the string list test names the library by the same path.
        libraryPath = "Z:" + built.container;
        library = LoadLibraryA(libraryPath.c_str());
        ASSERT_NE(library, nullptr);
        app->setInstanceHandle(library);
        app->setAppTitle("Vastoria test");
        // Message boxes and beeps are counted from here on, so nothing recorded during the set-up
        // enters a test's counts.
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        // The application lets go of the handle before the library is freed; otherwise the base
        // TearDown would run with the application still pointing at an unloaded module.
        app->setInstanceHandle(nullptr);
        if (library)
            FreeLibrary(library);
        FrameworkTest::TearDown();
    }

    // Lists the ids of the direct children in list order, which lets a test check position as well
    // as presence. Grandchildren are left out, and a component without children gives an empty
    // vector. The pointer must not be null.
    std::vector<int16_t> childIds(AComponent* c)
    {
        std::vector<int16_t> ids;
        AListIterator it(c->children());
        for (void* p = it.first(); it.isValid(); p = it.next())
            ids.push_back(static_cast<AComponent*>(p)->getId());
        return ids;
    }

    // Holds the compiled container. Fixture members are destroyed after TearDown, so the library
    // is already freed when this object goes.
    vqtest::TempDir dir;
    std::string libraryPath;
    // Stays null until LoadLibraryA succeeds; TearDown frees it only when it is set.
    HMODULE library = nullptr;
};

// The program's own resources, as the application reads them.
class ProgramTemplatesTest : public FrameworkTest
{
};

} // namespace

// Holds three sources of the same bytes together: the resource compiler, the expected example and
// the builder's writer. A format change made in only one of them fails here.
TEST_F(ResourceTest, TheCompilerWritesTheExampleTemplateAsDocumented)
{
    AResource resource(RT_TEMPLATE, "aappmozillaview"); // names ignore case
    AResourceStream stream(resource);
    expectTheExampleBytes(std::vector<uint8_t>(stream.data(), stream.data() + stream.size()));
    // The builder's own writer gives the same bytes.
    EXPECT_EQ(std::vector<uint8_t>(stream.data(), stream.data() + stream.size()),
              mozillaTemplate("AMozillaView"));
}

// The program's own browser-view template is the documented example; the view's levels
// are its item part, the command item's end, its flag word 0 and two end markers.
TEST_F(ProgramTemplatesTest, TheBrowserViewTemplateIsTheExample)
{
    AResource resource(RT_TEMPLATE, "AAppMozillaView");
    ASSERT_TRUE(resource.exists());
    AResourceStream stream(resource);
    const std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
    expectTheExampleBytes(bytes);
    // The size is asserted first because the slice below uses fixed positions: 123 up to 138 gives
    // the 15 bytes of the list and must lie inside the 144.
    ASSERT_EQ(bytes.size(), 144u);
    const std::vector<uint8_t> levels = {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 123, bytes.begin() + 138), levels);
}

// In TESTHOST the includer 9 stands between 2 and 3. The star drops the included root 50 and puts
// its children 51 and 52 right after the includer, so the order around it is kept.
TEST_F(ResourceTest, AnIncluderWithAStarBuildsTheIncludedRootsChildrenInItsPlace)
{
    AComponent* host = loadComponent(app, "TestHost", 0);
    ASSERT_NE(host, nullptr);
    // Until the end of the update pass the includer still stands among them.
    EXPECT_EQ(childIds(host), (std::vector<int16_t>{2, 9, 51, 52, 3}));
    // The includer is removed only by this pass; code that walks the children before it must
    // expect to meet id 9.
    app->processPending();
    EXPECT_EQ(childIds(host), (std::vector<int16_t>{2, 51, 52, 3}));
    // The included root itself was not added as a child, only what it contained.
    EXPECT_EQ(host->findChildById(50, false), nullptr);
    deleteObject(host);
}

TEST_F(ResourceTest, AScrollerBindsABarItsGroupIncludes)
{
    // Native bars need a window.
    auto* window = initObject(
        new AWindow(app, 0, AResizeRect(ARect(40, 40, 400, 300)), "Barres", "", 0x11, 0, 0, 0, 0, 0));
    // The host is loaded as a child of the window, so deleting the window at the end takes the
    // host, scroller and bar with it.
    AComponent* host = loadComponent(window, "TestScrollHost", 0);
    ASSERT_NE(host, nullptr);
    // The bar comes in through an includer, so the scroller's links are checked only after the
    // pending work has run.
    app->processPending();
    auto* scroller =
        objectCast<AScroller>(host->findDescendantOfClass(AScroller::staticClassInfo(), nullptr));
    ASSERT_NE(scroller, nullptr);
    auto* bar = objectCast<AScrollerScrollBar>(
        host->findDescendantOfClass(AScrollerScrollBar::staticClassInfo(), nullptr));
    ASSERT_NE(bar, nullptr);
    // The scroller's template gives the ids 0 and 9001: the first leaves link 0 empty, the second
    // binds link 1. The cast matters because the AScrollBarLink part of the bar may lie at another
    // address than the bar itself.
    EXPECT_EQ(scroller->getLink(1), static_cast<AScrollBarLink*>(bar));
    EXPECT_EQ(scroller->getLink(0), nullptr);
    EXPECT_EQ(bar->range()->fOrientation, 1);
    deleteObject(window);
}

// The counterpart of the starred include: root 50 is kept and becomes the host's child, with 51
// and 52 below it instead of beside it.
TEST_F(ResourceTest, AnIncluderWithoutAStarBuildsTheWholeTemplate)
{
    AComponent* host = loadComponent(app, "testhostwhole", 0);
    app->processPending();
    EXPECT_EQ(childIds(host), std::vector<int16_t>{50});
    EXPECT_EQ(childIds(host->findChildById(50, false)), (std::vector<int16_t>{51, 52}));
    // Searches the whole subtree, so an includer left at a deeper level would be found too.
    EXPECT_EQ(host->findDescendantOfClass(ATreeIncluder::staticClassInfo(), nullptr), nullptr);
    deleteObject(host);
}

TEST_F(ResourceTest, StringListsAreReadThroughTheirOffsetTable)
{
    // The raw bytes fix the layout: a 16-bit count, one 16-bit offset for each string, then the
    // texts with their closing zeros. Offsets count from the start of the resource, low byte
    // first, so with one string the text begins at 2 + 2 = 4.
    AResource raw(RT_STRINGLIST, 300);
    {
        AResourceStream stream(raw);
        std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
        std::vector<uint8_t> expected = {0x01, 0x00, 0x04, 0x00, 'S', 'i', 'g',
                                         'n',  'a',  't',  'u',  'r', 'e', 0x00};
        EXPECT_EQ(bytes, expected);
    }
    AStringList list(301);
    EXPECT_EQ(list.getCount(), 3);
    EXPECT_STREQ(list.getString(2).text(), "deux"); // before the others
    EXPECT_STREQ(list.getString(0).text(), "zero");
    EXPECT_STREQ(list.getString(1).text(), "un");
    // The list holds three strings, so 3 is the first index past the end; it and -1 stop at the
    // same check.
    EXPECT_EQ(assertionOf([&] { list.getString(3); }), "fresourc:605");
    EXPECT_EQ(assertionOf([&] { list.getString(-1); }), "fresourc:605");

    // The same list named with its library.
    app->setInstanceHandle(nullptr);
    // The application has no library at this point, so the list can be found only through the path
    // in its name.
    AStringList named(AResourceName(301, APath(libraryPath.c_str())));
    EXPECT_STREQ(named.getString(1).text(), "un");
    app->setInstanceHandle(library);

    // The starting text shows that a missing list empties the string and does not just leave it as
    // it was.
    AString text = "kept?";
    getResourceString(text, 999, 0); // no such list: an empty text
    EXPECT_STREQ(text.text(), "");
}

// Resource libraries are files: a list whose count or offsets point outside it answers
// an error the caller handles, where an index outside the count stays a broken invariant.
TEST_F(ResourceTest, ADamagedStringListIsAnErrorNotAnAssertion)
{
    struct Case
    {
        // Index -1 is only a mark in this table: it makes the loop call getCount instead of
        // getString. List 310 is six bytes long with a count of 3. Entry 0 holds offset 7, beyond
        // those six bytes; entry 2 would sit at bytes 6 and 7, also beyond them. List 311 has one
        // byte where the count needs two.
        int16_t list;
        int32_t index;
        const char* where;
    } cases[] = {
        {310, 0, "fresourc:609"},  // its offset is past the end
        {310, 2, "fresourc:581"},  // its offset table is cut short
        {311, -1, "fresourc:581"}, // not even a count
    };
    for (const Case& k : cases) {
        AStringList list(k.list);
        std::string where = assertionOf([&] {
            if (k.index < 0)
                list.getCount();
            else
                list.getString(k.index);
        });
        EXPECT_EQ(where, k.where) << k.list << " " << k.index;
        // The place alone does not tell a damaged file from a broken invariant, so the message of
        // the error is checked as well.
        EXPECT_STREQ(errorMessage, "Damaged string list") << k.list << " " << k.index;
    }
    AString text = "kept?";
    // getResourceString empties the text for a list that does not exist, but a list that exists
    // and is damaged still raises its error through it.
    EXPECT_EQ(assertionOf([&] { getResourceString(text, 310, 2); }), "fresourc:581");
}

// Equality is stricter than lookup: "Root" and "ROOT" are different names here, although a
// template is found whatever the case of its name. Library paths do ignore case, and a number
// packed by MAKEINTRESOURCEA equals the plain number.
TEST_F(ResourceTest, ResourceNamesCompareByKindNumberNameAndLibrary)
{
    APath lib("/tmp/Lib.vqres"), libOtherCase("/TMP/lib.VQRES");
    struct Case
    {
        AResourceName a, b;
        bool equal;
    } cases[] = {
        {AResourceName(5), AResourceName(5), true},
        {AResourceName(5), AResourceName("5"), false},
        {AResourceName("Root"), AResourceName("ROOT"), false},
        {AResourceName(5, lib), AResourceName(5, libOtherCase), true},
        {AResourceName(5, lib), AResourceName(5), false},
        {AResourceName(MAKEINTRESOURCEA(7)), AResourceName(7), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a == c.b, c.equal);
    // Building an AResource for an unknown name raises nothing; exists() gives the answer without
    // opening it.
    AResource missing(RT_TEMPLATE, "NOSUCHTEMPLATE");
    EXPECT_FALSE(missing.exists());
    AResource present(RT_TEMPLATE, "TESTHOST");
    EXPECT_TRUE(present.exists());
    // Nested opens: the second close releases it.
    present.open();
    present.open();
    present.close();
    // Two opens and one close leave one open outstanding, so the resource must still be usable.
    EXPECT_TRUE(present.isOpen());
    present.close();
    EXPECT_FALSE(present.isOpen());
    // The size can be asked only while the resource is open, even though the resource exists.
    EXPECT_EQ(assertionOf([&] { present.getSize(); }), "fresourc:535");

    // Failed opens are reported and leave the resource closed.
    AResource absent(RT_TEMPLATE, "NOSUCHTEMPLATE");
    EXPECT_EQ(assertionOf([&] { absent.open(); }), "fresourc:510");
    EXPECT_FALSE(absent.isOpen());
    AResource inMissingLibrary(RT_TEMPLATE, AResourceName("TESTHOST", APath("/nonexistent/lib.vqres")));
    // A library that cannot be found is reported from a different place than a name missing from a
    // library that was found.
    EXPECT_EQ(assertionOf([&] { inMissingLibrary.open(); }), "fresourc:329");
    EXPECT_FALSE(inMissingLibrary.isOpen());
    // loadComponent does not turn a missing template into a null answer; the failure of the open
    // comes through to the caller.
    EXPECT_EQ(assertionOf([&] { loadComponent(app, "NOSUCHTEMPLATE", 0); }), "fresourc:510");
}

TEST_F(ResourceTest, WithoutAPrinterEveryPrintingCommandRefusesAlike)
{
    // The machine's own PDF printer is taken away.
    gGraphicSystem->setDefaultPrinter(nullptr);
    ADisplayComponent* item = initObject(new AClusterItem(app, 0, AResizeRect(ARect(0, 0, 10, 10))));
    // Mode 0 has refusals of its own, as the next test shows; mode 1 leaves the missing printer as
    // the reason for each refusal.
    gOutputMode = 1;
    for (int16_t command : {17, 18, 19, 25}) {
        // Cleared on every turn, so the counts of one below belong to a single command.
        vqtest::resetDisplayRecords();
        EXPECT_EQ(item->dispatchMenuCommand(command, nullptr), gNoChangeCommand) << command;
        ASSERT_EQ(vqtest::beeps().size(), 1u) << command;
        EXPECT_EQ(vqtest::beeps()[0], 0u);
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u) << command;
        // This is the eighth text of list 128 in the script, index 7; the seven empty ones before
        // it only hold its place.
        EXPECT_EQ(vqtest::shownMessageBoxes()[0].text, "Driver d'impression introuvable !");
        EXPECT_EQ(vqtest::shownMessageBoxes()[0].caption, "Vastoria test");
    }
    gOutputMode = 0;
    vqtest::resetDisplayRecords();
    // Called directly rather than through a menu command, and in mode 0, it still shows one
    // message box.
    ADisplayComponent::printSetup();
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    deleteObject(item);
}

TEST_F(ResourceTest, WithoutScaledOutputOnlyPreviewAndOptionsRefuse)
{
    // The printing layer's services, standing in for the printer it makes.
    struct TServices : APrintServices
    {
        APrinter* makePrinter(ADisplayComponent* target) override
        {
            return reinterpret_cast<APrinter*>(initObject(new AComponent(target, 0)));
        }
        AComponent* asComponent(APrinter* printer) override { return reinterpret_cast<AComponent*>(printer); }
        ACommand* print(APrinter*, ADisplayComponent*) override
        {
            callLog().add("print");
            return gNoChangeCommand;
        }
        APrinterSettings* getPrinterSettings(APrinter*) override { return nullptr; }
        int16_t getFirstPrintPage(APrinter*) override { return 0; }
        int16_t getPageCount(APrinter*) override { return 0; }
        bool changeJobOrientation(int16_t) override { return false; }
    } services;
    // A printer record stands for an installed printer.
    gGraphicSystem->setDefaultPrinter(new APrinterSettings);
    ADisplayComponent* item = initObject(new AClusterItem(app, 0, AResizeRect(ARect(0, 0, 10, 10))));
    gOutputMode = 0;
    struct Case
    {
        int16_t command;
        bool refused;
    } cases[] = {{17, false}, {19, true}, {25, true}};
    for (const Case& c : cases) {
        vqtest::resetDisplayRecords();
        // Refused and accepted commands give the same answer, so only the number of message boxes
        // tells them apart. Command 17 goes through without scaled output, 19 and 25 do not.
        EXPECT_EQ(item->dispatchMenuCommand(c.command, nullptr), gNoChangeCommand);
        EXPECT_EQ(vqtest::shownMessageBoxes().size(), c.refused ? 1u : 0u) << c.command;
    }
    // Printing asks the application for a printer, runs it, then deletes it.
    gPrintServices = &services;
    // Taken before the command so that the objects printing creates can be counted against it.
    int32_t live = AObject::liveCount();
    EXPECT_EQ(item->dispatchMenuCommand(18, nullptr), gNoChangeCommand);
    EXPECT_EQ(callLog().entries, std::vector<std::string>{"print"});
    EXPECT_EQ(AObject::liveCount(), live + 2); // the printer and its delete command
    // Deletion is deferred: the printer outlives the command and goes, with its delete command, in
    // this pass.
    app->processPending();
    EXPECT_EQ(AObject::liveCount(), live);
    // The services object lives on this test's stack, so the global pointer must be cleared before
    // the test returns.
    gPrintServices = nullptr;
    deleteObject(item);
}

// The leaf sets nothing itself, so each answer is what it inherits through its parent. The second
// half moves it under a window and shows that the answers follow the new parent.
TEST_F(ResourceTest, InheritedServicesComeFromTheTopOfTheDisplayTree)
{
    ADisplayComponent* top = initObject(new ADisplayComponent(app, 0, AResizeRect(ARect(0, 0, 10, 10))));
    ADisplayComponent* leaf = initObject(new ADisplayComponent(top, 0, AResizeRect(ARect(0, 0, 5, 5))));
    AString text;
    EXPECT_TRUE(leaf->hasPrintSection(0));
    EXPECT_FALSE(leaf->hasPrintSection(1));
    EXPECT_EQ(leaf->getFirstPrintPage(), 0);
    for (const int32_t key : {0, 1, -1, 0x7FFFFFFF})
        EXPECT_EQ(leaf->getPrintValue(key), 0) << key;
    EXPECT_FALSE(leaf->preparePrint(0));
    APrintRange range;
    // Even with a range reaching to page 5, page 0 is refused: by default there is nothing to
    // print.
    range.fLastPage = 5;
    EXPECT_FALSE(leaf->hasPrintPage(range, 0));
    leaf->getPrintHeader(text);
    EXPECT_STREQ(text.text(), "JQCF");
    leaf->getPageNumberFormat(text);
    // The format is the third text of list 129 in the script.
    EXPECT_STREQ(text.text(), "Page %d");
    leaf->getPrintTitle(text);
    EXPECT_STREQ(text.text(), "Vastoria test"); // the application's own title
    EXPECT_EQ(leaf->getBackgroundColor(), 0xFFFFFFu);
    EXPECT_EQ(leaf->getDisplayEnv(), nullptr);
    EXPECT_EQ(leaf->getOffscreenContext(), nullptr);

    // Under a window: the system window colour, and the window's product name.
    AWindow* window =
        initObject(new AWindow(app, 0, AResizeRect(ARect(0, 0, 20, 20)), "1", "", 0x11, 0, 0, 0, 0, 0));
    window->setProductName("Produit");
    // The leaf now belongs to the window and is deleted with it; top no longer holds it and needs
    // its own delete.
    leaf->setParent(window);
    EXPECT_EQ(leaf->getBackgroundColor(), GetSysColor(COLOR_WINDOW));
    leaf->getPrintHeader(text);
    EXPECT_STREQ(text.text(), "Produit");
    deleteObject(window);
    deleteObject(top);
}

namespace fwtest {
namespace {

TEST_F(ResourceTest, TheToolBarComesFromItsTemplateWhenTheProgramHasOne)
{
    // Loads the AAPPTOOLBAR entry of the script, recognisable by id 5 and its caption.
    AToolBar* bar = app->createToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getId(), 5);
    EXPECT_STREQ(bar->getCaption().text(), "Outils");
    // Placed at the origin: a child bar, not a captioned palette.
    EXPECT_EQ(bar->getItemFlags() & AToolBar::kCaptionPalette, 0);
    EXPECT_NE(bar->getActionHandler(), nullptr);
    deleteObject(bar);

    auto* floating = objectCast<AToolBar>(loadComponent(app, "FloatingBar", 0));
    ASSERT_NE(floating, nullptr);
    EXPECT_STREQ(floating->getCaption().text(), "Palette");
    // FLOATINGBAR differs from the other bar in where it is placed: its frame starts at 40, 50
    // instead of 0, 0, and that makes it a captioned palette.
    EXPECT_EQ(floating->getItemFlags() & AToolBar::kCaptionPalette, AToolBar::kCaptionPalette);
    deleteObject(floating);

    // The program's own resources name no tool bar.
    app->setInstanceHandle(nullptr);
    // A program without the template gets null and no assertion, unlike loadComponent with an
    // unknown name.
    EXPECT_EQ(app->createToolBar(), nullptr);
}

} // namespace
} // namespace fwtest
