// Display environments: style records, inheritance along the component tree, changes
// pushed down to the components that inherit them, and text drawn in an inherited
// environment on a headless window.
#include "fw_support.h"
#include "fw_window_support.h"

#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/fresourc.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/command_output.h"
#include "support/resource_script.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace fwtest;

namespace {

// A component that may own an environment, logs what it is told, and draws its text in
// the environment that applies to it over that environment's background.
class TEnvComponent : public ADisplayComponent
{
    // Pairs with the VQ_IMPLEMENT_CLASS line after the class; both must name the same class.
    VQ_DECLARE_CLASS(TEnvComponent)
public:
    TEnvComponent() = default;
    TEnvComponent(AComponent* parent, std::string label, const ARect& frame, ADisplayEnv* env)
        : ADisplayComponent(parent, 0, AResizeRect(frame)), fLabel(std::move(label)), fEnv(env)
    {
    }
    // The component owns the environment it was given. A null one, as "middle" has, is fine to
    // delete.
    ~TEnvComponent() override { delete fEnv; }

    // Its own environment wins; without one the base class answers, which for "middle" yields the
    // root's environment.
    ADisplayEnv* getDisplayEnv() override { return fEnv ? fEnv : ADisplayComponent::getDisplayEnv(); }
    // Records each notification as text, so a test can compare who was told, in which order and
    // with which parts. The " by own" suffix appears when the holder is this component's own
    // environment; "middle", which has none, is logged without it.
    void attributesChanged(void* holder, int32_t parts) override
    {
        callLog().add(fLabel + " told " + std::to_string(parts) + (holder == fEnv ? " by own" : ""));
    }
    bool draw(const ARect&) override
    {
        // Asked for afresh on each draw, so a change made to an environment shows at the next
        // repaint without anything being copied here.
        ADisplayEnv* env = getDisplayEnv();
        if (!env)
            return false;
        // The mask drops the top byte, which marks palette colours: 0x02CCFFFF is filled as
        // 0xCCFFFF.
        gGraphicSystem->currentContext()->fillRect(getLocalBounds(), env->backColor & 0xFFFFFF);
        // An environment may leave its font unset, so the handle is checked before use. The text
        // starts 4 pixels from the left edge, a number the width check in the last test relies on.
        if (!fText.empty() && env->font)
            (*env->font)
                ->drawString(APoint(4, 30), fText.c_str(), static_cast<int32_t>(fText.size()),
                             env->textColor & 0xFFFFFF);
        return true;
    }

    std::string fLabel;
    ADisplayEnv* fEnv = nullptr;
    std::string fText;
};
VQ_IMPLEMENT_CLASS(TEnvComponent, ADisplayComponent, "TestEnvComponent", 0)

class EnvironmentTest : public FrameworkTest
{
};

TEST_F(EnvironmentTest, ProgramRecordsLoadAsWritten)
{
    // Record 0: the screen's default font, text inherited, palette white.
    ADisplayEnv zero{AResourceName(int16_t{0})};
    ASSERT_NE(zero.font, nullptr);
    AFontSpec defaultFont(int16_t{0});
    EXPECT_TRUE(zero.font->getSpec().sameAs(defaultFont));
    EXPECT_EQ(zero.textColor, ADisplayEnv::kInherit);
    EXPECT_EQ(zero.envFlags, 0);
    // The top byte 2 is what PALETTERGB sets; the lower three are blue, green and red.
    EXPECT_EQ(zero.backColor, 0x02FFFFFFu);
    EXPECT_EQ(zero.greyBackground, 0);
    // The record's flags are 0, and zero flags count as unset, so the flags part is reported along
    // with the text colour.
    EXPECT_EQ(zero.unsetParts(), ADisplayEnv::kTextColorPart | ADisplayEnv::kFlagsPart);
    // Record 101: Arial 10, flags 8, a pale yellow on the palette.
    ADisplayEnv pale{AResourceName(int16_t{101})};
    ASSERT_NE(pale.font, nullptr);
    EXPECT_STREQ(pale.font->getSpec().face.text(), "Arial");
    EXPECT_EQ(pale.font->getSpec().size, 10);
    EXPECT_EQ(pale.envFlags, 8);
    EXPECT_EQ(pale.textColor, ADisplayEnv::kInherit);
    // Colours are stored as blue, green, red from the high end: blue 0xCC with full green and red
    // gives the pale yellow.
    EXPECT_EQ(pale.backColor, 0x02CCFFFFu);
    // Flags of 8 are not zero, so unlike record 0 only the text colour is left to inherit.
    EXPECT_EQ(pale.unsetParts(), ADisplayEnv::kTextColorPart);
    // The two records as the program stores them.
    struct Stored
    {
        int16_t number;
        std::vector<uint8_t> bytes;
    } stored[] = {
        {0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00,
             0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}},
        {101, {0xFF, 0xFF, 'A',  'r',  'i',  'a',  'l',  0x00, 0x0A, 0x00, 0x00, 0x00, 0x08, 0x00, 0xFE,
               0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xCC, 0x00}},
    };
    for (const Stored& k : stored) {
        AResource raw(RT_ENVIRONMENT, k.number);
        AResourceStream stream(raw);
        // Building the vector from the stream's size compares length as well as content, so a
        // trailing or missing byte fails too.
        EXPECT_EQ(std::vector<uint8_t>(stream.data(), stream.data() + stream.size()), k.bytes) << k.number;
    }
    // A number without a record leaves every part inherited.
    ADisplayEnv none{AResourceName(int16_t{4321})};
    EXPECT_EQ(none.font, nullptr);
    EXPECT_EQ(none.unsetParts(), ADisplayEnv::kAllParts);
}

TEST_F(EnvironmentTest, RecordOneIsAlwaysGreyAndShortRecordsAreRefused)
{
    vqtest::TempDir dir;
    // Builds a small library holding the three records. The raw data entry spells out its fields
    // one by one, which lets it end early; the environment entries are written whole.
    vqtest::CompileResult r =
        vqtest::compileResourceScript(dir, "envs.vqr",
                                      "environment 1 {\n font stock 13\n text 1 2 3\n"
                                      " background 10 20 30\n}\n"
                                      "environment 2 {\n font named \"Courier New\"\n size 9\n"
                                      " style 2\n text palette 1 2 3\n background inherit\n}\n"
                                      "data 259 3 { short 0xFFFF text \"A\" byte 0 short 10 }\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    std::string library;
    // APath takes a Windows path, so the container's path is converted before the records are
    // named through it.
    ASSERT_TRUE(VqWindowsPathOf(r.container, &library));
    ADisplayEnv one{AResourceName(int16_t{1}, APath(library.c_str()))};
    // The script asks for 10 20 30, yet the background comes out grey: number 1 overrides only
    // that, and its text colour and font are taken as written.
    EXPECT_EQ(one.backColor, ADisplayEnv::kGrey);
    EXPECT_EQ(one.greyBackground, 1);
    EXPECT_EQ(one.textColor, RGB(1, 2, 3));
    ASSERT_NE(one.font, nullptr);
    EXPECT_EQ(one.font->getSpec().systemFont, 1);
    ADisplayEnv two{AResourceName(int16_t{2}, APath(library.c_str()))};
    ASSERT_NE(two.font, nullptr);
    EXPECT_STREQ(two.font->getSpec().face.text(), "Courier New");
    EXPECT_EQ(two.font->getSpec().style, kFontItalic);
    // The palette keyword must survive loading: the result is PALETTERGB, not the plain RGB that
    // record 1 gets for the same three numbers.
    EXPECT_EQ(two.textColor, PALETTERGB(1, 2, 3));
    EXPECT_EQ(two.backColor, ADisplayEnv::kInherit);
    // Record 3 stops after its face: nothing of it is taken.
    ADisplayEnv three{AResourceName(int16_t{3}, APath(library.c_str()))};
    EXPECT_EQ(three.font, nullptr);
    EXPECT_EQ(three.unsetParts(), ADisplayEnv::kAllParts);

    // The constructor turns the kStandardGrey request into the actual colour kGrey and sets the
    // grey mark, just as loading record 1 does.
    ADisplayEnv grey(nullptr, ADisplayEnv::kInherit, ADisplayEnv::kStandardGrey, 0);
    EXPECT_EQ(grey.backColor, ADisplayEnv::kGrey);
    EXPECT_EQ(grey.greyBackground, 1);
    // The brush comes from the application's solid brushes, so asking there for the same colour
    // yields the same handle.
    EXPECT_EQ(grey.getBrush(), app->getSolidBrush(ADisplayEnv::kGrey));
    ADisplayEnv inherits(nullptr, ADisplayEnv::kInherit, ADisplayEnv::kInherit, 0);
    // With no colour of its own and no parent attached, there is nothing to make a brush from.
    EXPECT_EQ(inherits.getBrush(), nullptr);
}

// root (own environment) -> middle (none) -> left (own, sets its text colour)
//                                         -> right (own, sets nothing)
class EnvironmentTree : public FrameworkTest
{
protected:
    // Builds the tree from the top down, then attaches the environments and drains everything that
    // this set off, so each test starts with an empty log and nothing waiting to be painted.
    void SetUp() override
    {
        FrameworkTest::SetUp();
        window = new TestWindow(app, 300, 140);
        root = make(window->view, "root", ARect(0, 0, 300, 140),
                    new ADisplayEnv(new AFont(AFontSpec("Times New Roman", 16, kFontBold, 0)), RGB(0, 0, 200),
                                    RGB(255, 255, 255), 1));
        middle = make(root, "middle", ARect(0, 0, 300, 140), nullptr);
        left = make(middle, "left", ARect(10, 10, 140, 130),
                    new ADisplayEnv(nullptr, RGB(200, 0, 0), ADisplayEnv::kInherit, 0));
        right = make(middle, "right", ARect(150, 10, 290, 130),
                     new ADisplayEnv(nullptr, ADisplayEnv::kInherit, ADisplayEnv::kInherit, 0));
        // The root comes first, because attaching copies values from the parent's environment.
        // "middle" is left out: it has no environment to attach.
        for (TEnvComponent* c : {root, left, right})
            c->fEnv->attach(c, false);
        // Must come before the log is cleared, or messages still queued from the set-up could end
        // up among a test's own entries.
        app->processPending();
        window->update();
        callLog().clear();
    }
    void TearDown() override
    {
        // The window goes while the base fixture is still up, the reverse of the order in SetUp.
        delete window;
        FrameworkTest::TearDown();
    }
    // Makes and shows one component, which takes ownership of env; null means that it has none.
    TEnvComponent* make(AComponent* parent, const std::string& label, const ARect& frame, ADisplayEnv* env)
    {
        TEnvComponent* c = initObject(new TEnvComponent(parent, label, frame, env));
        c->show();
        return c;
    }

    TestWindow* window = nullptr;
    TEnvComponent* root = nullptr;
    TEnvComponent* middle = nullptr;
    TEnvComponent* left = nullptr;
    TEnvComponent* right = nullptr;
};

TEST_F(EnvironmentTree, AttachingCopiesTheUnsetPartsFromTheParent)
{
    ADisplayEnv& r = *root->fEnv;
    ADisplayEnv& l = *left->fEnv;
    ADisplayEnv& g = *right->fEnv;
    EXPECT_EQ(l.textColor, RGB(200, 0, 0));
    EXPECT_EQ(g.textColor, RGB(0, 0, 200));
    for (ADisplayEnv* e : {&l, &g}) {
        ASSERT_NE(e->font, nullptr);
        // Compares bodies, not AFont pointers: each environment may hold its own handle to the one
        // shared body.
        EXPECT_EQ(e->font->body(), r.font->body()) << "the font body is shared";
        EXPECT_EQ(e->backColor, RGB(255, 255, 255));
        EXPECT_EQ(e->envFlags, 1);
    }
    // Everything but the text colour, the one part that "left" sets itself.
    EXPECT_EQ(l.inheritedParts,
              ADisplayEnv::kFontPart | ADisplayEnv::kBackColorPart | ADisplayEnv::kFlagsPart);
    EXPECT_EQ(g.inheritedParts, ADisplayEnv::kAllParts);
    // The root tracks which parts others take from it. "right" takes all of them, so the mask is
    // full even though "left" does not take the text colour.
    EXPECT_EQ(r.dependentParts, ADisplayEnv::kAllParts);
    EXPECT_EQ(middle->getDisplayEnv(), &r) << "a component without its own passes its parent's on";
}

TEST_F(EnvironmentTree, AChangeReachesOnlyThoseWhoInheritIt)
{
    // The log shows how the change travels: "middle" is told although it owns no environment,
    // "right" is told by its own, and the root comes last. "left" is missing because it sets its
    // own text colour.
    root->fEnv->setTextColor(RGB(0, 128, 0));
    EXPECT_EQ(right->fEnv->textColor, RGB(0, 128, 0));
    EXPECT_EQ(left->fEnv->textColor, RGB(200, 0, 0)) << "it sets its own";
    EXPECT_EQ(callLog().entries,
              (std::vector<std::string>{"middle told 2", "right told 2 by own", "root told 2 by own"}));
    EXPECT_FALSE(window->pendingBox().right == 0) << "the owners were invalidated";

    // The background reaches both, with its brush.
    callLog().clear();
    // Taken before the change, to show that the inherited brush is replaced together with the
    // colour.
    HBRUSH before = right->fEnv->getBrush();
    root->fEnv->setBackColor(RGB(250, 240, 200));
    EXPECT_EQ(left->fEnv->backColor, RGB(250, 240, 200));
    EXPECT_EQ(right->fEnv->backColor, RGB(250, 240, 200));
    EXPECT_NE(right->fEnv->getBrush(), before);
    EXPECT_EQ(right->fEnv->getBrush(), app->getSolidBrush(RGB(250, 240, 200)));

    // The same value again changes nothing and tells nobody.
    window->update();
    // Empties the pending box, so that a nonzero right edge afterwards could only come from the
    // repeated call.
    window->validateAll();
    callLog().clear();
    root->fEnv->setTextColor(RGB(0, 128, 0));
    EXPECT_TRUE(callLog().entries.empty());
    EXPECT_EQ(window->pendingBox().right, 0);

    // A child that takes a part back as inherited gets the parent's value at once.
    left->fEnv->setTextColor(ADisplayEnv::kInherit);
    EXPECT_EQ(left->fEnv->textColor, RGB(0, 128, 0));
    // Being reset to inherit also makes "left" a dependent again, so later changes reach it as
    // well.
    root->fEnv->setTextColor(RGB(1, 2, 3));
    EXPECT_EQ(left->fEnv->textColor, RGB(1, 2, 3));
}

TEST_F(EnvironmentTree, AFontChangeStopsWhereAChildSetsItsOwn)
{
    // Until now "left" inherited its font; setting one cuts it off from the root's next change.
    left->fEnv->setFont(AFontSpec("Courier New", 10, 0, 0));
    root->fEnv->setFont(AFontSpec("Arial", 18, 0, 0));
    EXPECT_STREQ(right->fEnv->font->getSpec().face.text(), "Arial");
    EXPECT_STREQ(left->fEnv->font->getSpec().face.text(), "Courier New");
    // The same description again keeps the very handle.
    AFont* handle = root->fEnv->font;
    root->fEnv->setFont(AFontSpec("Arial", 18, 0, 0));
    // Compares pointers, since a new handle of the same description would look equal by its spec.
    EXPECT_EQ(root->fEnv->font, handle);
}

// True when each channel differs by less than 40: for 200, 161 to 239 pass and 160 does not.
// Pixels are 0xRRGGBB, the reverse of the RGB() order. The red shift is unmasked, so the top byte
// must be zero.
bool near(uint32_t p, uint32_t rgb)
{
    auto close = [](int a, int b) { return a - b < 40 && b - a < 40; };
    return close(static_cast<int>(p >> 16), static_cast<int>(rgb >> 16)) &&
           close(static_cast<int>((p >> 8) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF)) &&
           close(static_cast<int>(p & 0xFF), static_cast<int>(rgb & 0xFF));
}

// Counts the pixels of a region whose colour is close to the given one.
int inkOf(const std::vector<uint32_t>& pixels, int32_t width, const ARect& r, uint32_t rgb)
{
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            n += near(pixels[static_cast<size_t>(y * width + x)], rgb) ? 1 : 0;
    return n;
}

TEST_F(EnvironmentTree, TextIsDrawnInTheInheritedEnvironment)
{
    // Setting the text is a plain assignment and invalidates nothing; the background change below
    // reaches both components and causes the repaint.
    left->fText = "Vastoria";
    right->fText = "Vastoria";
    root->fEnv->setBackColor(RGB(255, 255, 210));
    app->processPending();
    window->update();
    vqtest::TempDir dir;
    const std::string snapshot = dir.file("inherited.png");
    ASSERT_TRUE(vqtest::saveWindowPng(window->hwnd, snapshot));

    const ARect leftArea(10, 10, 140, 130);
    const ARect rightArea(150, 10, 290, 130);
    const std::vector<uint32_t> pixels = window->pixels();
    const int32_t w = window->width;
    // Red text on the left (its own colour), blue on the right (the root's), both on the
    // root's background and in the root's bold Times.
    EXPECT_GT(inkOf(pixels, w, leftArea, 0xC80000), 40);
    EXPECT_EQ(inkOf(pixels, w, leftArea, 0x0000C8), 0);
    EXPECT_GT(inkOf(pixels, w, rightArea, 0x0000C8), 40);
    EXPECT_EQ(inkOf(pixels, w, rightArea, 0xC80000), 0);
    // 0xD2 is 210. Plain white has blue 255, which is 45 away and so outside the tolerance, so the
    // old background cannot pass for the new one.
    EXPECT_GT(inkOf(pixels, w, leftArea, 0xFFFFD2), 1000);
    AFont times(AFontSpec("Times New Roman", 16, kFontBold, 0));
    int32_t width;
    {
        AWindowDisplayLock lock(window->view, nullptr);
        width = times->measureWidth("Vastoria", 8, nullptr);
    }
    // The ink spans the width of the text in that font.
    int32_t lastInk = 0;
    // Columns run left to right, so the last hit is the rightmost inked column. Without any ink
    // the value stays 0 and the check below fails.
    for (int32_t x = 150; x < 290; ++x)
        for (int32_t y = 10; y < 130; ++y)
            if (near(pixels[static_cast<size_t>(y * w + x)], 0x0000C8))
                lastInk = x;
    // 150 is the left edge of "right" and 4 the offset used in draw. The tolerance allows for the
    // last letter's ink not ending exactly at its advance width.
    EXPECT_NEAR(lastInk - (150 + 4), width, 3);

    // The snapshot holds the very pixels drawn, as ImageMagick reads it.
    const std::string rgb = vqtest::commandOutput("convert " + snapshot + " -depth 8 rgb:-");
    // Three bytes per pixel; the loop below indexes by this, so a mismatch must stop the test
    // here.
    ASSERT_EQ(rgb.size(), pixels.size() * 3);
    size_t differing = 0;
    for (size_t k = 0; k < pixels.size(); ++k) {
        // Each char goes through uint8_t first. Where char is signed, 0xFF would otherwise widen
        // to 0xFFFFFFFF and overwrite the other channels.
        const uint32_t fromPng = (static_cast<uint32_t>(static_cast<uint8_t>(rgb[3 * k])) << 16) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(rgb[3 * k + 1])) << 8) |
                                 static_cast<uint8_t>(rgb[3 * k + 2]);
        differing += fromPng != pixels[k] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
}

} // namespace
