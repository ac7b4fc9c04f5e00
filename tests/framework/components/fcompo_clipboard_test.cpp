// Clipboard commands: the formats a component writes and reads, the order they are
// tried in, cut as copy then clear, the change sent to the clipboard component, and the
// menu actions bound to the four commands.
#include "fw_support.h"

#include <cstring>
#include <map>
#include <set>

#include "base/core/bhandle.h"

using namespace fwtest;

namespace {

// Writes and reads texts in the formats it is given.
class TClip : public AComponent
{
    VQ_DECLARE_CLASS(TClip)
public:
    TClip() = default;
    explicit TClip(AComponent* parent) : AComponent(parent, 0) {}

    bool handlesClipboard() override { return true; }
    bool canCopy() override { return fCanCopy; }
    bool canClear() override { return fCanClear; }
    bool canBeTarget() override { return true; }
    bool canImportFormat(uint32_t format) override { return fAccepted.count(format) != 0; }
    void listCopyFormats(AList& formats) override
    {
        // The list holds the format numbers themselves, widened to pointer size. Nothing is
        // allocated, and the entries must not be followed as addresses.
        for (uint32_t f : fCopyFormats)
            formats.append(reinterpret_cast<void*>(static_cast<uintptr_t>(f)));
    }
    void listPasteFormats(AList& formats) override
    {
        for (uint32_t f : fPasteFormats)
            formats.append(reinterpret_cast<void*>(static_cast<uintptr_t>(f)));
    }
    HGLOBAL exportData(uint32_t format) override
    {
        auto text = fExports.find(format);
        // Null means that the format has no data right now, though listCopyFormats may still have
        // offered it.
        if (text == fExports.end())
            return nullptr;
        // The extra byte keeps the terminating zero, which importData and clipboardText rely on to
        // find the end of the text.
        return newHandleFromBytes(text->second.c_str(), static_cast<int32_t>(text->second.size() + 1));
    }
    ACommand* importData(uint32_t format, HGLOBAL data) override
    {
        // The address is good while the lock lives; the text is copied into the log before the
        // lock is released.
        AHandleLock lock(data);
        callLog().add("import " + std::to_string(format) + " " + static_cast<const char*>(lock.address()));
        return gNoChangeCommand;
    }
    ACommand* clearSelection() override
    {
        callLog().add("clear");
        return gNoChangeCommand;
    }
    ACommand* copy() override
    {
        callLog().add("copy");
        // The inherited copy does the real work of filling the clipboard; this override just
        // records that it was called.
        return AComponent::copy();
    }
    void changed(AChangeSet& codes) override
    {
        if (hasChangeCode(codes, 13))
            callLog().add("clipboard changed");
        AComponent::changed(codes);
    }

    // Vectors, because the order of the entries is the order in which the formats are tried.
    std::vector<uint32_t> fCopyFormats, fPasteFormats;
    std::map<uint32_t, std::string> fExports;
    std::set<uint32_t> fAccepted;
    bool fCanCopy = true;
    bool fCanClear = true;
};
VQ_IMPLEMENT_CLASS(TClip, AComponent, "TestClip", 0)

// Puts texts on the clipboard under formats; a null text is a format announced for
// rendering on demand, whose data no owner will render.
void putOnClipboard(std::initializer_list<std::pair<uint32_t, const char*>> entries)
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the handle, so it isn't freed here. With no
    // entries the loop is skipped and the clipboard is simply left empty.
    for (auto [format, text] : entries)
        SetClipboardData(format, text ? newHandleFromBytes(text, static_cast<int32_t>(std::strlen(text) + 1))
                                      : nullptr);
    CloseClipboard();
}

std::string clipboardText(uint32_t format)
{
    std::string out;
    OpenClipboard(nullptr);
    // The handle stays the clipboard's property: it is read and not freed, and the inner scope
    // releases the lock before the clipboard is closed. A format without data gives an empty
    // string.
    if (HANDLE data = GetClipboardData(format)) {
        AHandleLock lock(data);
        out = static_cast<const char*>(lock.address());
    }
    CloseClipboard();
    return out;
}

class ClipboardTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // Registering a name that is already registered answers the same number, so repeating this
        // for each test is harmless.
        custom = RegisterClipboardFormatA("Vastoria test format");
        other = RegisterClipboardFormatA("Vastoria other format");
        clip = initObject(new TClip(app));
        putOnClipboard({});
    }
    void TearDown() override
    {
        putOnClipboard({}); // what the tests left there is freed
        // The component goes before the base class takes down the application it is a child of.
        deleteObject(clip);
        FrameworkTest::TearDown();
    }
    uint32_t custom = 0, other = 0;
    TClip* clip = nullptr;
};

} // namespace

TEST_F(ClipboardTest, CopyPutsEveryFormatThatHasData)
{
    // custom comes first but has no entry in fExports, so exportData answers null for it. The copy
    // must go on to CF_TEXT instead of stopping there.
    clip->fCopyFormats = {custom, CF_TEXT};
    clip->fExports = {{CF_TEXT, "bonjour"}}; // the first format answers no data
    AComponent::doCommand(clip->dispatchMenuCommand(30, nullptr));
    EXPECT_FALSE(IsClipboardFormatAvailable(custom));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(clipboardText(CF_TEXT), "bonjour");
}

TEST_F(ClipboardTest, PasteTakesTheFirstFormatThatIsThereAcceptedAndReadable)
{
    putOnClipboard({{custom, nullptr}, {other, "ignored"}, {CF_TEXT, "colle"}});
    // custom is accepted but was announced without data, and other has data but isn't accepted.
    // The paste passes over both and imports CF_TEXT, whose number is the 1 in the expected log
    // entry.
    clip->fPasteFormats = {CF_OEMTEXT, custom, other, CF_TEXT};
    clip->fAccepted = {CF_OEMTEXT, custom, CF_TEXT};
    EXPECT_TRUE(clip->canPaste());
    EXPECT_EQ(clip->dispatchCommandStatus(33, nullptr), 1);
    callLog().clear();
    AComponent::doCommand(clip->dispatchMenuCommand(33, nullptr));
    EXPECT_EQ(callLog().entries, std::vector<std::string>{"import 1 colle"});

    // Nothing usable: nothing happens.
    putOnClipboard({{other, "x"}});
    // other is on the clipboard and in the paste list, but fAccepted lacks it, so paste is refused
    // with status 2.
    EXPECT_FALSE(clip->canPaste());
    EXPECT_EQ(clip->dispatchCommandStatus(33, nullptr), 2);
    callLog().clear();
    EXPECT_EQ(clip->dispatchMenuCommand(33, nullptr), gNoChangeCommand);
    EXPECT_TRUE(callLog().entries.empty());
}

TEST_F(ClipboardTest, CutIsACopyThenAClear)
{
    clip->fCopyFormats = {CF_TEXT};
    clip->fExports = {{CF_TEXT, "coupe"}};
    struct Case
    {
        bool canCopy, canClear;
        int16_t cutStatus;
    } cases[] = {{true, true, 1}, {true, false, 2}, {false, true, 2}};
    // Cut needs both abilities: the status is 1 in the first row and 2 as soon as either one is
    // missing.
    for (const Case& c : cases) {
        clip->fCanCopy = c.canCopy;
        clip->fCanClear = c.canClear;
        EXPECT_EQ(clip->dispatchCommandStatus(31, nullptr), c.cutStatus);
    }
    callLog().clear();
    // The last row left fCanCopy false, yet the command still copies and clears: dispatching it
    // doesn't consult the status, which the caller has to ask for first.
    AComponent::doCommand(clip->dispatchMenuCommand(31, nullptr));
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"copy", "clear"}));
    EXPECT_EQ(clipboardText(CF_TEXT), "coupe");
}

TEST_F(ClipboardTest, TheClipboardComponentHearsOfEveryCopy)
{
    ASSERT_EQ(clip->becomeTarget(false), 1);
    EXPECT_EQ(app->getActivationListener(), clip);
    // Delivers what becoming the target posted, so that the log cleared next will hold nothing but
    // the effects of the copy.
    app->processChanges();
    callLog().clear();
    // fCopyFormats is empty, so no data is offered, and the clipboard component is told all the
    // same. The news is posted, not sent at once, and arrives with processChanges.
    clip->copy(); // no format at all
    app->processChanges();
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"copy", "clipboard changed"}));
}

TEST_F(ClipboardTest, TheMenuActionsAreBoundToTheFourCommands)
{
    struct TMenu : ALocalActionTable
    {
        // State 0 marks an item nobody has set yet; enableItem writes 1 and disableItem writes 2,
        // the same values as the command statuses.
        std::map<int16_t, int16_t> states{{32, 0}, {33, 0}, {34, 0}, {35, 0}};
        AString getItemText(int16_t) override { return AString(); }
        void setItemText(int16_t, const char*) override {}
        void setItemState(int16_t c, int16_t s) override { states[c] = s; }
        // Checks for the item first because reading a missing key with [] would insert it, and
        // hasItem would then report it as present.
        int16_t getItemState(int16_t c) override { return states.count(c) ? states[c] : 0; }
        void enableItem(int16_t c) override { states[c] = 1; }
        void disableItem(int16_t c) override { states[c] = 2; }
        void setDefaultItem(int16_t) override {}
        void checkItem(int16_t, bool) override {}
        void redraw() override {}
        bool hasItem(int16_t c) override { return states.count(c) != 0; }
    } menu;
    // Must come before the new component: its actions are installed during initObject and need a
    // table to bind to. The fixture's clip was initialised without one.
    app->setMenuTable(&menu);
    TClip* bound = initObject(new TClip(app)); // its actions are installed by the third walk
    bound->fCanClear = false;
    bound->postChange(3);
    app->processChanges();
    // Copy 33, cut 32, clear 35, paste 34 in the program's menus.
    EXPECT_EQ(menu.getItemState(33), 1);
    // Cut depends on canClear as well as canCopy, so clearing fCanClear disables it along with
    // clear, while copy stays enabled.
    EXPECT_EQ(menu.getItemState(32), 2);
    EXPECT_EQ(menu.getItemState(35), 2);
    // The clipboard is empty and the component lists no paste formats, so there is nothing to
    // paste.
    EXPECT_EQ(menu.getItemState(34), 2);
    callLog().clear();
    // Menu items are numbered apart from component commands: item 33 is copy, while 33 passed to
    // dispatchMenuCommand is paste.
    menu.pickCommand(33, 0, 0);
    EXPECT_EQ(callLog().entries, std::vector<std::string>{"copy"});
    deleteObject(bound);
    // menu is a local variable and the application outlives it, so the table must be detached
    // before the test returns.
    app->setMenuTable(nullptr);
}
