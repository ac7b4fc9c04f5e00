#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "document/model/gstyles.h"
#include "framework/application/fappli.h"
#include "platform/win32/win32.h"
#include "support/command_output.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

namespace {

std::string dataPath(const char* name)
{
    return std::string(VQ_TEST_DATA) + "/styles/" + name;
}

APath windows(const std::string& linuxPath)
{
    return APath(vqtest::windowsPath(linuxPath).c_str());
}

// A style of the file's first sheet read with a size adjustment: its font's size and bounds.
struct AdjustedFont
{
    int32_t style;
    int16_t adjust, size, minSize, maxSize;
};

void expectAdjustedFonts(const std::string& file, std::initializer_list<AdjustedFont> cases)
{
    for (const AdjustedFont& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + " by " + std::to_string(c.adjust));
        JqStyles table(windows(file), c.adjust);
        const AFontObject* font = table.getStyleSheet(0)->getFont(c.style, 0);
        EXPECT_EQ(font->fFont.getSpec().size, c.size);
        EXPECT_EQ(font->fRange.minSize, c.minSize);
        EXPECT_EQ(font->fRange.maxSize, c.maxSize);
        EXPECT_EQ(font->fRange.baseSize, c.size);
    }
}

TEST(TabStops, UniformAndTextListsGiveTheirStops)
{
    ATabStops uniform(32, 0, 0, 0);
    EXPECT_EQ(uniform.stopAt(0).fPosition, 32);
    EXPECT_EQ(uniform.stopAt(2).fPosition, 96);
    EXPECT_EQ(uniform.nextStopIndex(40, -1), 1);
    EXPECT_EQ(uniform.nextStopIndex(64, -1), 2);

    ATabStops text("50 100", 0, 0, 0);
    EXPECT_EQ(text.stopAt(2).fPosition, 132);
    EXPECT_EQ(text.stopAt(3).fPosition, 164);
    EXPECT_EQ(text.nextStopIndex(10, -1), 0);
    EXPECT_EQ(text.nextStopIndex(100, 0), 2);

    ATabStops leading(",50", 0, 0, 0);
    ASSERT_EQ(leading.count(), 2);
    EXPECT_EQ(leading.stopAt(0).fPosition, 0);

    ATabStops relative("100,+20,-10,200", 0, 0, 0);
    const int32_t want[] = {100, 120, 190, 200};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(relative.stopAt(i).fPosition, want[i]) << i;
    EXPECT_EQ(ATabStops("100,-10", 0, 0, 0).stopAt(1).fPosition, 90);
    EXPECT_EQ(ATabStops("-5", 0, 0, 0).stopAt(0).fPosition, -5);
    EXPECT_EQ(ATabStops("10 20 30", 1, 0, 0).stopAt(2).fPosition, 60);

    ATabStops marks("|40 )80 =120 %25 +(12 (+12", 0, 0, 0);
    EXPECT_EQ(marks.stopAt(0).fAlignment, 1);
    EXPECT_EQ(marks.stopAt(1).fAlignment, 4);
    EXPECT_EQ(marks.stopAt(2).fAlignment, 8);
    EXPECT_EQ(marks.stopAt(3).fPosition, 25);
    EXPECT_EQ(marks.stopAt(3).fPercent, 1);
    EXPECT_EQ(marks.stopAt(4).fRelation, 1);
    EXPECT_EQ(marks.stopAt(4).fAlignment, 2);
    EXPECT_EQ(marks.stopAt(5).fRelation, 0);
    EXPECT_EQ(marks.stopAt(5).fValue, 12);

    // Numbers past 32 bits stop at the nearest end of the range, as atol reads them.
    ATabStops huge("99999999999,(-99999999999,4294967346", 0, 0, 0);
    EXPECT_EQ(huge.stopAt(0).fPosition, INT32_MAX);
    EXPECT_EQ(huge.stopAt(1).fPosition, INT32_MIN);
    EXPECT_EQ(huge.stopAt(2).fPosition, INT32_MAX);
    // Sums and relative stops past the range wrap in 32 bits; implied stops count on.
    EXPECT_EQ(ATabStops("2147483647 1", 1, 0, 0).stopAt(1).fPosition, INT32_MIN);
    EXPECT_EQ(ATabStops("2147483647,+1", 0, 0, 0).stopAt(1).fPosition, INT32_MIN);
    EXPECT_EQ(ATabStops("-2147483647,-10", 0, 0, 0).stopAt(0).fPosition, 2147483639);
    ATabStops far("-2147483648", 0, 0, 0);
    EXPECT_EQ(far.stopAt(0).fPosition, -INT32_MAX);
    EXPECT_EQ(far.nextStopIndex(100, -1), 67108868);
    // The last index there is: its stop, one step past the largest position, wraps.
    ATabStops unit(1, 0, 0, 0);
    EXPECT_EQ(unit.nextStopIndex(INT32_MAX, -1), INT32_MAX);
    EXPECT_EQ(unit.stopAt(INT32_MAX).fPosition, INT32_MIN);
}

TEST(TabStops, TruncateScaleAndBadWidths)
{
    ATabStops truncating("100 200", 0, 1, 0);
    EXPECT_EQ(truncating.nextStopIndex(500, 0), 1);
    ATabStops zeroWidth(0, 0, 0, 0);
    EXPECT_EQ(zeroWidth.nextStopIndex(500, -1), 0);
    ATabStops source("40 101", 0, 0, 7);
    ATabStops scaled(source, 3, 4);
    EXPECT_EQ(scaled.stopAt(0).fPosition, 30);
    EXPECT_EQ(scaled.stopAt(1).fPosition, 76);
    EXPECT_EQ(scaled.fDefaultStop.fPosition, 24);
    EXPECT_EQ(scaled.fRefWidth, 7);
    ATabStops same(source, 5, 5);
    EXPECT_EQ(same.stopAt(1).fPosition, 101);
    // Rounded half away from zero; a result past 32 bits gives -1, as MulDiv answers.
    const struct
    {
        int32_t value, numerator, denominator, want;
    } divisions[] = {
        {5, 1, 0, -1},          {5, 1, 2, 3},          {-5, 1, 2, -3},
        {5, -1, 2, -3},         {7, 3, 4, 5},          {INT32_MAX, 2, 2, INT32_MAX},
        {INT32_MAX, 3, 1, -1},  {INT32_MIN, 2, 1, -1}, {INT32_MIN, 1, 1, INT32_MIN},
        {INT32_MAX, 2, -1, -1},
    };
    for (const auto& d : divisions)
        EXPECT_EQ(mulDivRound(d.value, d.numerator, d.denominator), d.want)
            << d.value << " * " << d.numerator << " / " << d.denominator;
    // They agree with the system's MulDiv.
    for (const auto& d : divisions)
        EXPECT_EQ(mulDivRound(d.value, d.numerator, d.denominator),
                  MulDiv(d.value, d.numerator, d.denominator))
            << d.value << " * " << d.numerator << " / " << d.denominator;
    EXPECT_THROW(ATabStops(-1, 0, 0, 0), AError);
    EXPECT_THROW(source.stopAt(-1), AError);
}

TEST(StyleSheet, BuiltInFontsColoursAndBitmaps)
{
    AStyleSheet sheet;
    struct Case
    {
        int32_t style;
        const char* face;
        int16_t size;
        uint16_t bits;
    } cases[] = {{0, "Times", 12, 0},   {2, "Times", 12, 3},   {3, "Courier New", 10, 0},
                 {6, "Arial", 11, 1},   {7, "Courier", 12, 4}, {100, "Courier", 12, 4},
                 {-1, "Courier", 12, 4}};
    for (const Case& c : cases) {
        const AFontSpec spec = sheet.getFont(c.style, 0)->fFont.getSpec();
        EXPECT_STREQ(spec.face.text(), c.face) << c.style;
        EXPECT_EQ(spec.size, c.size) << c.style;
        EXPECT_EQ(spec.style, c.bits) << c.style;
    }
    AFontObject* derived = sheet.getFont(0, 5);
    EXPECT_EQ(sheet.getFont(0, 5), derived);
    EXPECT_NE(derived, sheet.getFont(0, 0));
    EXPECT_EQ(sheet.fSubStyles.count(5), 1u);
    EXPECT_EQ(sheet.getColor(5), 0u);
    EXPECT_EQ(sheet.getColor(1), 0x00FF0000u);
    sheet.setColor(2, 0xFF000000u);
    EXPECT_EQ(sheet.getColor(2), 0x000000FFu);
    EXPECT_NE(sheet.getBitmap(9), sheet.getBitmap(0));
    // The built-in bitmaps: a picture name and its cells side by side; any other number
    // shows the first one's.
    const struct
    {
        int32_t number;
        const char* name;
        int16_t columns;
    } bitmaps[] = {{0, "bmp_ref", 2},  {1, "bmp_open", 2}, {2, "bmp_close", 2}, {3, "BITMAP_4", 1},
                   {4, "BITMAP_5", 1}, {9, "bmp_ref", 2},  {-1, "bmp_ref", 2}};
    for (const auto& b : bitmaps) {
        const APictureSpec spec = sheet.getBitmap(b.number)->fPicture.getSpec();
        EXPECT_STREQ(spec.getResourceName().name().text(), b.name) << b.number;
        EXPECT_EQ(spec.columns(), b.columns) << b.number;
        EXPECT_EQ(spec.rows(), 1) << b.number;
    }
    EXPECT_EQ(sheet.getTabStops(4)->stopAt(0).fPosition, 32);
    // The export's font table always has the styles 0 to 6, and every font the sheet made.
    std::map<int32_t, int32_t> fonts;
    AStyleSheet fresh;
    fresh.collectFontKeys(fonts);
    EXPECT_EQ(fonts.size(), 7u);
    EXPECT_EQ(fonts.rbegin()->first, 6);
    fresh.getFont(9, 0);
    fresh.getFont(1, 2);
    fresh.collectFontKeys(fonts);
    EXPECT_EQ(fonts.size(), 9u);
    EXPECT_EQ(fonts.count(9), 1u);
    EXPECT_EQ(fonts.count(1 + 2 * 65536), 1u);
    std::map<int32_t, int32_t> keys;
    AStyleSheet empty;
    empty.collectColorKeys(keys);
    EXPECT_EQ(keys.size(), 5u);
    empty.setColor(12, 1);
    empty.collectColorKeys(keys);
    EXPECT_EQ(keys.size(), 6u);
}

TEST(StyleSheet, SubStylesChangeTheirBaseFont)
{
    AStyleSheet sheet;
    sheet.setSubStyle(2, AFontSpec("Arial", 0, 2, 0));
    sheet.setSubStyle(3, AFontSpec("Arial", 0, 0x8002, 0));
    sheet.setSubStyle(4, AFontSpec("", 9, 0, 0));
    AFontSpec two = sheet.getFont(1, 2)->fFont.getSpec();
    EXPECT_STREQ(two.face.text(), "Arial");
    EXPECT_EQ(two.style, 3);
    EXPECT_EQ(two.size, 12);
    EXPECT_EQ(sheet.getFont(1, 3)->fFont.getSpec().style, 1);
    EXPECT_EQ(sheet.getFont(0, 4)->fFont.getSpec().size, 9);
    sheet.changeSizes(0);
    EXPECT_EQ(sheet.getFont(0, 4)->fFont.getSpec().size, 12);
}

// A style and sub-style at the ends of their ranges (a text's codes may name any 16-bit pair,
// a style file the highest style): the font is the style's changed by its sub-style, its key
// wrapping around in 32 bits rather than overflowing. The 16-bit pairs keep keys of their own.
TEST(StyleSheet, StylesAtTheEndsOfTheirRangesTakeTheirSubStyles)
{
    const struct
    {
        int32_t style;
        int16_t subStyle;
    } cases[] = {{INT32_MAX, 1},   {INT32_MAX - 65535, 1}, {INT32_MIN, -1}, {-1, -32768},
                 {-32768, -32768}, {32767, 32767},         {32767, 1}};
    for (const auto& c : cases) {
        AStyleSheet sheet;
        sheet.setSubStyle(c.subStyle, AFontSpec("Arial", 30, 0, 0));
        AFontObject* font = sheet.getFont(c.style, c.subStyle);
        ASSERT_NE(font, nullptr) << c.style << " " << c.subStyle;
        EXPECT_EQ(font->fFont.getSpec().size, 30) << c.style << " " << c.subStyle;
        EXPECT_EQ(sheet.getFont(c.style, c.subStyle), font) << c.style << " " << c.subStyle;
    }
    AStyleSheet sheet;
    std::map<int32_t, AFontObject*> fonts;
    for (int32_t style : {-32768, -1, 0, 32767})
        for (int16_t subStyle : {int16_t(-32768), int16_t(-1), int16_t(0), int16_t(1), int16_t(32767)})
            fonts[AStyleSheet::fontKey(style, subStyle)] = sheet.getFont(style, subStyle);
    EXPECT_EQ(fonts.size(), 20u);
}

TEST(StyleSheet, SizeStepsStayInTheRangeAndCopiesShareUntilStepped)
{
    AStyleSheet sheet;
    const AFontSpec spec("Arial", 12, 0, 0);
    sheet.setFont(9, spec, AFontSizeRange(spec, 8, 16));
    const int16_t steps[] = {2, 2, 2, 0};
    const int16_t want[] = {14, 16, 16, 12};
    for (int i = 0; i < 4; ++i) {
        sheet.changeSizes(steps[i]);
        EXPECT_EQ(sheet.getFont(9, 0)->fFont.getSpec().size, want[i]) << i;
    }
    AStyleSheet builtIn;
    builtIn.getFont(3, 0);
    builtIn.changeSizes(3);
    EXPECT_EQ(builtIn.getFont(3, 0)->fFont.getSpec().size, 10); // built-in fonts do not step
    // Each step starts from the size the last one left: a bound reached does not add up.
    AStyleSheet bounded;
    bounded.setFont(2, spec, AFontSizeRange(spec, 8, 14));
    bounded.changeSizes(3);
    EXPECT_EQ(bounded.getFont(2, 0)->fFont.getSpec().size, 14);
    bounded.changeSizes(-3);
    EXPECT_EQ(bounded.getFont(2, 0)->fFont.getSpec().size, 11);
    AStyleSheet inverted;
    inverted.setFont(1, spec, AFontSizeRange(spec, 20, 10));
    inverted.changeSizes(1);
    EXPECT_EQ(inverted.getFont(1, 0)->fFont.getSpec().size, 10);

    sheet.fName = "named";
    AStyleSheet copy(sheet);
    EXPECT_EQ(copy.getFont(9, 0), sheet.getFont(9, 0));
    EXPECT_EQ(copy.changeCount(), 1);
    EXPECT_STREQ(copy.fName.text(), "");
    copy.changeSizes(2);
    EXPECT_NE(copy.getFont(9, 0), sheet.getFont(9, 0));
    EXPECT_EQ(sheet.getFont(9, 0)->fFont.getSpec().size, 12);
}

TEST(StyleFile, TheTestDescriptionIsWellFormed)
{
    // xmllint prints nothing for a well-formed file and fails on the broken one.
    EXPECT_EQ(vqtest::commandOutput("xmllint --noout '" + dataPath("vqstyles.xml") + "' 2>&1"), "");
    EXPECT_EQ(vqtest::commandOutput("xmllint --noout '" + dataPath("broken.xml") + "' 2>/dev/null")
                  .rfind("<failed", 0),
              0u);
}

TEST(StyleFile, ReadsEverySheetElement)
{
    JqStyles table(windows(dataPath("vqstyles.xml")), 2);
    AStyleSheet* article = table.getStyleSheet(1);
    ASSERT_NE(article, nullptr);
    EXPECT_STREQ(article->fName.text(), "Article");
    AFontObject* a = article->getFont(0, 0);
    EXPECT_STREQ(a->fFont.getSpec().face.text(), "Times New Roman");
    EXPECT_EQ(a->fFont.getSpec().size, 12);
    EXPECT_EQ(a->fRange.minSize, 10);
    EXPECT_EQ(a->fRange.maxSize, 22);
    EXPECT_EQ(a->fRange.baseSize, 12);
    for (int style = 1; style <= 3; ++style) {
        EXPECT_STREQ(article->getFont(style, 0)->fFont.getSpec().face.text(), "Arial");
        EXPECT_EQ(article->getFont(style, 0)->fFont.getSpec().style, 1);
    }
    const AFontSpec twelve = article->getFont(12, 0)->fFont.getSpec();
    EXPECT_EQ(twelve.style, 0x0306);
    EXPECT_EQ(twelve.charSet, 2);
    EXPECT_STREQ(article->getFont(1, 10)->fFont.getSpec().face.text(), "Verdana");
    EXPECT_EQ(article->getFont(1, 10)->fFont.getSpec().style, 3);
    // A sub-style's own colour, blue in the high byte as every colour; none for the others.
    uint32_t grey = 0;
    EXPECT_TRUE(article->subStyleColor(10, grey));
    EXPECT_EQ(grey, 0x02A09080u);
    EXPECT_FALSE(article->subStyleColor(1, grey));
    EXPECT_STREQ(article->getFont(0, 1)->fFont.getSpec().face.text(), "Arial");
    EXPECT_EQ(article->getColor(5), 0x020080FFu);
    EXPECT_EQ(article->getColor(6), 0x020080FFu);
    EXPECT_EQ(article->getColor(7), 0x02000000u);
    ATabStops* first = article->getTabStops(0);
    EXPECT_EQ(first->stopAt(0).fPosition, 50);
    EXPECT_EQ(first->stopAt(1).fPosition, 70);
    EXPECT_EQ(first->stopAt(2).fPosition, 190);
    EXPECT_EQ(first->fDefaultStop.fPosition, 40);
    EXPECT_EQ(first->fDefaultStop.fAlignment, 4);
    EXPECT_EQ(first->fRefWidth, 500);
    EXPECT_EQ(article->getTabStops(2)->stopAt(1).fAlignment, 4);
    EXPECT_EQ(article->getTabStops(2)->fDefaultStop.fAlignment, 1);
    EXPECT_EQ(article->getTabStops(3)->count(), 0);
    EXPECT_EQ(article->getTabStops(3)->fDefaultStop.fPosition, 32);
    // The text is cut at 39 characters: "1,2,...,15,16,".
    EXPECT_EQ(article->getTabStops(4)->count(), 16);
    EXPECT_EQ(article->getTabStops(4)->stopAt(15).fPosition, 16);

    AStyleSheet* trueType = table.getStyleSheet(2);
    ASSERT_NE(trueType, nullptr);
    EXPECT_STREQ(trueType->fName.text(), "Style 2");
    const AFontObject* noAdjust = trueType->getFont(0, 0);
    EXPECT_EQ(noAdjust->fFont.getSpec().size, 10);
    EXPECT_EQ(noAdjust->fFont.getSpec().style, 0x80);
    EXPECT_EQ(noAdjust->fRange.minSize, 10);
    EXPECT_STREQ(table.getStyleSheet(3)->fName.text(), "Style 3");
    EXPECT_STREQ(table.getStyleSheet(3)->getFont(32, 0)->fFont.getSpec().face.text(), "Georgia");
    // A number the file holds is answered from the table, the same sheet every time.
    EXPECT_EQ(table.getStyleSheet(2), trueType);
    EXPECT_EQ(table.fReadCount, 1);
    // A style straight under the sheets and an image straight under the document are skipped.
    EXPECT_EQ(table.fSheets.size(), 3u);
    EXPECT_EQ(gApp->findPicture("stray"), nullptr);

    // The named pictures: the first "logo" stays, its extension is the default type.
    APicture* logo = gApp->findPicture("logo");
    ASSERT_NE(logo, nullptr);
    const std::string logoPath = logo->getSpec().getPath().path().text();
    EXPECT_EQ(logoPath.substr(logoPath.size() - 9), "\\logo.Bmp");
    EXPECT_TRUE(logo->getSpec().flags & 4);
    APicture* photo = gApp->findPicture("photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getSpec().flags & 0xC, 8);
    const std::string bitmap = article->getBitmap(4)->fPicture.getSpec().getPath().path().text();
    EXPECT_EQ(bitmap, logoPath);
    // A "$" file is registered under its own name, stretched only when allowed.
    APicture* extra = gApp->findPicture("extra.bmp");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->getSpec().flags & 4, 0);
    EXPECT_STREQ(article->getBitmap(6)->fPicture.getSpec().getPath().path().text(),
                 extra->getSpec().getPath().path().text());
}

// A sheet without "Id" and a style given only its prefix take the defaults; a bound of 0
// is the adjusted size, then moved by the adjustment like the other bound.
TEST(StyleFile, ABareSheetAndStyleTakeTheDefaults)
{
    vqtest::TempDir dir;
    const std::string file = dir.write("bare.xml", "<Document><StyleSheets><StyleSheet><Style Prefix=\"A\"/>"
                                                   "<Style Prefix=\"B\" Size=\"10\" Min=\"8\" Max=\"20\"/>"
                                                   "<Style Prefix=\"C\" Size=\"10\" Min=\"0\" Max=\"20\"/>"
                                                   "<Style Prefix=\"D\" Font=\"Verdana\" Size=\"10\"/>"
                                                   "<Style Prefix=\"#01\"/><Style Prefix=\"#02\" Font=\"\" "
                                                   "Size=\"14\"/></StyleSheet></StyleSheets></Document>");
    JqStyles plain(windows(file), 0);
    AStyleSheet* sheet = plain.getStyleSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(sheet->fName.text(), "Style 0");
    const AFontObject* bare = sheet->getFont(0, 0);
    EXPECT_STREQ(bare->fFont.getSpec().face.text(), "Arial");
    EXPECT_EQ(bare->fFont.getSpec().size, 0);
    EXPECT_EQ(bare->fFont.getSpec().style, 0);
    EXPECT_EQ(bare->fFont.getSpec().charSet, 0);
    EXPECT_EQ(bare->fRange.minSize, 2);
    EXPECT_EQ(bare->fRange.maxSize, 64);
    // A sub-style's face replaces its base's: "Arial" when the element names none, the
    // base's own when it names the empty one.
    EXPECT_STREQ(sheet->getFont(3, 1)->fFont.getSpec().face.text(), "Arial");
    const AFontSpec kept = sheet->getFont(3, 2)->fFont.getSpec();
    EXPECT_STREQ(kept.face.text(), "Verdana");
    EXPECT_EQ(kept.size, 14);

    expectAdjustedFonts(file,
                        {{1, 0, 10, 8, 20}, {1, 2, 12, 10, 22}, {2, 0, 10, 10, 20}, {2, 2, 12, 14, 22}});
}

// A font step past the largest size a style may give stays at it: it never wraps round to
// a size below nothing.
TEST(StyleFile, AFontStepAtTheLargestSizeStaysThere)
{
    vqtest::TempDir dir;
    const std::string file =
        dir.write("large.xml", "<Document><StyleSheets><StyleSheet>"
                               "<Style Prefix=\"A\" Size=\"32767\" Min=\"8\" Max=\"32767\"/>"
                               "<Style Prefix=\"B\" Size=\"32765\" Min=\"32760\" Max=\"32766\"/>"
                               "</StyleSheet></StyleSheets></Document>");
    expectAdjustedFonts(file,
                        {{0, 1, 32767, 9, 32767}, {1, 3, 32767, 32763, 32767}, {1, -3, 32762, 32757, 32763}});
}

// A bitmap's name is looked up when its element is read: a picture that an image
// registers later in the file is not the one the bitmap gets.
TEST(StyleFile, BitmapsNameOnlyPicturesRegisteredBeforeThem)
{
    vqtest::TempDir dir;
    const std::string file = dir.write(
        "order.xml",
        "<Document><StyleSheets><StyleSheet Id=\"1\"><Bitmap Id=\"8\" AppId=\"laterpic\"/>"
        "</StyleSheet></StyleSheets><Resources Path=\".\"><Image Id=\"laterpic\" Filename=\"late\"/>"
        "<Image Id=\"jpegpic\" Filename=\"p\" Type=\"JPG\"/></Resources></Document>");
    JqStyles table(windows(file), 0);
    APicture* later = gApp->findPicture("laterpic");
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->getSpec().flags & kPictureFile);
    EXPECT_FALSE(table.getStyleSheet(1)->getBitmap(8)->fPicture.getSpec().flags & kPictureFile)
        << "the bitmap resource of that name";
    APicture* jpeg = gApp->findPicture("jpegpic");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->getSpec().flags & 0xC, 0xC);
}

TEST(StyleFile, BadValuesStopTheReading)
{
    const char* bodies[] = {
        "<Color Prefix=\"1\" Rgb=\"#FF80\"/>",
        "<Color Prefix=\"1\" Rgb=\"#FFO000\"/>",
        "<Style Prefix=\"#00\"/>",
        "<Style Prefix=\"#A\"/>",
        "<TabStops Prefix=\"a\" TabWidth=\"-4\">10</TabStops>",
    };
    vqtest::TempDir dir;
    for (const char* body : bodies) {
        const std::string file =
            dir.write("bad.xml", std::string("<Document><StyleSheets><StyleSheet Id=\"1\">") + body +
                                     "</StyleSheet></StyleSheets></Document>");
        EXPECT_THROW(JqStyles(windows(file), 0), AError) << body;
    }
    const std::string good =
        dir.write("good.xml", "<Document><StyleSheets><StyleSheet Id=\"1\"><Color Prefix=\"1\" "
                              "Rgb=\"0,0\"/><Color Prefix=\"2\" Rgb=\"#ff8000\"/><Color Prefix=\"3\" "
                              "Rgb=\"255,128,0\"/><Color Prefix=\"5\"/><Style Font=\"x\"/></StyleSheet>"
                              "</StyleSheets></Document>");
    JqStyles table(windows(good), 0);
    EXPECT_EQ(table.getStyleSheet(1)->getColor(1), 0x02000000u);
    // Red 255, green 128, blue 0 with the palette flag, written in hexadecimal or in decimals.
    EXPECT_EQ(table.getStyleSheet(1)->getColor(2), 0x020080FFu);
    EXPECT_EQ(table.getStyleSheet(1)->getColor(3), 0x020080FFu);
    EXPECT_EQ(table.getStyleSheet(1)->getColor(5), 0x02000000u);

    // A tab list without text never uses its width: a negative one is no bad value there,
    // and the list keeps the width it had while its stops are emptied.
    const std::string emptyList = dir.write(
        "empty.xml", "<Document><StyleSheets><StyleSheet Id=\"1\"><TabStops Prefix=\"a\" TabWidth=\"40\">50 "
                     "90</TabStops><TabStops Prefix=\"a\" TabWidth=\"-4\" RefWidth=\"7\"></TabStops>"
                     "</StyleSheet></StyleSheets></Document>");
    JqStyles emptied(windows(emptyList), 0);
    ATabStops* stops = emptied.getStyleSheet(1)->getTabStops(0);
    EXPECT_EQ(stops->count(), 0);
    EXPECT_EQ(stops->fDefaultStop.fPosition, 40);
    EXPECT_EQ(stops->fRefWidth, 7);
}

TEST(StyleFile, AMissingNumberReadsAgainWithTheFirstAdjustment)
{
    JqStyles table(windows(dataPath("vqstyles.xml")), 2);
    AStyleSheet* kept = table.getStyleSheet(1);
    ARefCounted::addRef(kept);
    EXPECT_EQ(table.getStyleSheet(9), nullptr);
    EXPECT_EQ(table.fReadCount, 2);
    EXPECT_EQ(table.getStyleSheet(9), nullptr);
    EXPECT_EQ(table.fReadCount, 2);
    AStyleSheet* fresh = table.getStyleSheet(1);
    EXPECT_NE(fresh, kept);
    EXPECT_EQ(fresh->getFont(0, 0)->fFont.getSpec().size, 12);
    EXPECT_EQ(kept->getFont(0, 0)->fFont.getSpec().size, 12);
    ARefCounted::release(kept);
}

TEST(StyleFile, BadFilesKeepWhatWasRead)
{
    testing::internal::CaptureStderr();
    JqStyles broken(windows(dataPath("broken.xml")), 0);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("ERROR: "), std::string::npos);
    EXPECT_NE(message.find("(line 6, column"), std::string::npos);
    EXPECT_NE(broken.fSheets[1], nullptr);
    EXPECT_NE(broken.fSheets[2], nullptr);
    EXPECT_EQ(broken.fSheets.count(3), 0u);

    EXPECT_THROW(JqStyles(windows(dataPath("twice.xml")), 0), AError);
    EXPECT_THROW(JqStyles(windows(dataPath("missing.xml")), 0), AError);
    JqStyles other(windows(dataPath("other_root.xml")), 0);
    EXPECT_TRUE(other.fSheets.empty());
}

// A style file that is not there is a broken installation, not a damaged file: the check
// names the parser's unit and line, as the report of it shows.
TEST(StyleFile, AMissingFileFailsTheParsersCheck)
{
    try {
        JqStyles table(windows(dataPath("missing.xml")), 0);
        ADD_FAILURE() << "a missing file was read";
    } catch (const AAssertError& error) {
        EXPECT_STREQ(error.fFile, "gparser");
        EXPECT_EQ(error.fLine, 2372);
    }
}

// The file may be the user's own: every damaged value is an error the caller handles,
// never an assertion, and the reading keeps nothing of it.
TEST(StyleFile, DamagedValuesAreRefusedAsErrorsTheCallerHandles)
{
    const char* sheetBodies[] = {
        "<Color Prefix=\"1\" Rgb=\"#FF80\"/>",
        "<Color Prefix=\"1\" Rgb=\"#FFO000\"/>",
        "<Style Prefix=\"#00\"/>",
        "<Style Prefix=\"#A\"/>",
        "<TabStops Prefix=\"a\" TabWidth=\"-4\">10</TabStops>",
        "<Bitmap Id=\"1\" ResId=\"$\"/>",
    };
    std::vector<std::string> documents;
    for (const char* body : sheetBodies)
        documents.push_back(std::string("<StyleSheets><StyleSheet Id=\"1\">") + body +
                            "</StyleSheet></StyleSheets>");
    documents.push_back("<StyleSheets><StyleSheet Id=\"4\"/><StyleSheet Id=\"4\"/></StyleSheets>");
    documents.push_back("<Resources><Image Id=\"b\"/></Resources>");
    vqtest::TempDir dir;
    for (const std::string& body : documents) {
        const std::string file = dir.write("bad.xml", "<Document>" + body + "</Document>");
        errorMessage[0] = 0;
        EXPECT_THROW(JqStyles(windows(file), 0), AError) << body;
        EXPECT_STREQ(errorMessage, "Damaged style file") << body;
    }
    EXPECT_EQ(gApp->findPicture("b"), nullptr);
}

// A style numbered as high as a style number goes is set once, and the sheet is read on
// past it.
TEST(StyleFile, TheHighestStyleNumberIsSetOnce)
{
    vqtest::TempDir dir;
    const std::string file =
        dir.write("highest.xml", "<Document><StyleSheets><StyleSheet>"
                                 "<Style Prefix=\"2147483647\" Font=\"Verdana\" Size=\"11\"/>"
                                 "<Style Prefix=\"B\" Font=\"Courier New\" Size=\"9\"/>"
                                 "</StyleSheet></StyleSheets></Document>");
    JqStyles table(windows(file), 0);
    AStyleSheet* sheet = table.getStyleSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(sheet->getFont(INT32_MAX, 0)->fFont.getSpec().face.text(), "Verdana");
    EXPECT_EQ(sheet->getFont(INT32_MAX, 0)->fFont.getSpec().size, 11);
    EXPECT_STREQ(sheet->getFont(1, 0)->fFont.getSpec().face.text(), "Courier New");
}

TEST(StyleFile, PrefixRanges)
{
    struct Case
    {
        const char* text;
        char base;
        int32_t first, last;
    } cases[] = {{"B-D", 'A', 1, 3},   {"AB", 'A', 0, 0},   {"a", 'A', 32, 32}, {"a-c", 'a', 0, 2},
                 {"1", 'a', -48, -48}, {"12", '0', 12, 12}, {"1-3", '0', 1, 1}};
    for (const Case& c : cases) {
        int32_t first = 0, last = 0;
        parsePrefixRange(c.text, c.base, first, last);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
    }
}

} // namespace

namespace {

// The description is taken from the user's configuration or the installation, never from
// whatever folder the program was started in.
TEST(StyleFile, TheDescriptionIsNeverTakenFromTheCurrentFolder)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir work;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    work.write("vqstyles.xml", vqtest::TempDir::read(dataPath("vqstyles.xml")));
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    const APath planted = windows(work.file("vqstyles.xml"));
    EXPECT_STRNE(JqStyles::descriptionPath().path().text(), planted.path().text());
    const std::string program = vqtest::windowsPath(std::string(VQ_BUILD_DIR) + "/tests/vqstyles.xml");
    EXPECT_STREQ(JqStyles::descriptionPath().path().text(), APath(program.c_str()).path().text());
    const APath user(ALocalAppDataFolder("Vastoria", 1), "vqstyles.xml");
    ASSERT_EQ(windows(dataPath("vqstyles.xml")).copyTo(user), 0);
    EXPECT_STREQ(JqStyles::descriptionPath().path().text(), user.path().text());
    JqStyles table(JqStyles::descriptionPath(), 0);
    EXPECT_NE(table.getStyleSheet(1), nullptr);
    ASSERT_EQ(chdir(previous), 0);
}

} // namespace
