// Type-ahead for an item that does not take the keyboard: letters typed while the
// delegator holds the keyboard show in the target, and the window's action runs after a
// second of pause (on the test clock), at Return or at a press, the target then showing
// its own text again.
#include "panes/lists/typeahead/ulexique.h"

#include <string>
#include <vector>

#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxwins.h"
#include "panes_support.h"
#include "platform/testing/testing.h"

namespace {

constexpr int16_t kTarget = 1003;
constexpr int16_t kAction = 1010;
constexpr int16_t kCommand = 70;

// Each action as the argument it came with and the target's text at that moment.
class ActionLog : public AComponent
{
public:
    ActionLog(AComponent* parent, AClusterItem** target) : AComponent(parent, 1), fTarget(target) {}
    ACommand* doMenuCommand(int16_t code, AActionEvent* event) override
    {
        if (code != kCommand)
            return AComponent::doMenuCommand(code, event);
        fSeen.push_back(std::to_string(event ? event->fExtra1 : -1) + ":" + (*fTarget)->getText().text());
        return gNoChangeCommand;
    }
    int16_t commandStatus(int16_t code, AActionEvent* event) override
    {
        return code == kCommand ? 1 : AComponent::commandStatus(code, event);
    }
    AClusterItem** fTarget;
    std::vector<std::string> fSeen;
};

// In the started application, whose main frame runs the components' timers.
class Delegator : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        vqtest::useTestClock();
        ASSERT_TRUE(start());
        fWindow = initObject(
            new AWindow(app, 0, AResizeRect(ARect(40, 40, 440, 300)), "Lexique", "", 0x11, 0, 0, 0, 0, 0));
        fTarget = initObject(
            new AStaticText(fWindow, kTarget, AResizeRect(ARect(10, 10, 200, 30)), 0, 0, "", "avant", 0));
        // Another item where the key target would first go, so that it takes the next number.
        initObject(
            new AStaticText(fWindow, kTarget + 1000, AResizeRect(ARect(10, 40, 200, 60)), 0, 0, "", "", 0));
        initObject(new AAtomicItem(fWindow, kAction, AResizeRect(ARect(0, 0, 0, 0)), 0, 0, nullptr, 0));
        fLog = initObject(new ActionLog(fWindow, &fTarget));
        fWindow->addAction(kCommand, fLog, kAction, nullptr);
        // The target's own action, which Return takes when nothing is typed.
        fWindow->addAction(kCommand, fLog, kTarget, nullptr);
        auto* delegator = new LexDelegator(fWindow, 500, AResizeRect(ARect(10, 80, 200, 120)));
        delegator->fActionId = kAction;
        delegator->fTargetId = kTarget;
        fDelegator = initObject(delegator);
        fWindow->show();
        fWindow->activateWindow(true);
        drain();
    }
    void TearDown() override
    {
        if (fWindow) {
            fWindow->activateWindow(false);
            deleteObject(fWindow);
        }
        vqtest::useRealClock();
        SampleAppTest::TearDown();
    }
    void type(const std::string& text)
    {
        for (char c : text) {
            AKeyEvent event(0, static_cast<unsigned char>(c), 1);
            fDelegator->handleEvent2(event);
        }
    }
    std::string shown() { return fTarget->getText().text(); }
    // Time on the test clock, then a turn of the application's loop, which runs the
    // components' timers that fell due.
    // The application runs its components' timers at the clock it read last.
    void pass(DWORD ms)
    {
        vqtest::runFor(ms);
        app->setTick(GetTickCount());
        app->doIdle();
        drain();
    }

    AWindow* fWindow = nullptr;
    AClusterItem* fTarget = nullptr;
    ActionLog* fLog = nullptr;
    LexDelegator* fDelegator = nullptr;
};

TEST_F(Delegator, TypedLettersShowAndTheActionRunsAfterThePause)
{
    ASSERT_NE(fDelegator->fKeyTarget, nullptr);
    EXPECT_EQ(fDelegator->fKeyTarget->getId(), kTarget + 1001) << "the first free number from target + 1000";
    EXPECT_FALSE(fTarget->hasFlag(ADisplayComponent::kEnableWanted));

    // Letters within the pause of each other gather; the action runs once, a second after
    // the last, while the target shows them.
    type("b");
    pass(600);
    type("e");
    pass(600);
    type("r");
    EXPECT_EQ(shown(), "ber");
    pass(999);
    EXPECT_TRUE(fLog->fSeen.empty());
    pass(1);
    EXPECT_EQ(fLog->fSeen, (std::vector<std::string>{"1:ber"}));
    EXPECT_EQ(shown(), "avant");
    EXPECT_EQ(fDelegator->fTimer, 0);
    pass(3000);
    EXPECT_EQ(fLog->fSeen.size(), 1u) << "the timer ended with the action";
}

TEST_F(Delegator, WhatEndsTyping)
{
    struct Case
    {
        const char* what;
        std::string typed;
        int16_t key; // 0: a press of the mouse
        std::vector<std::string> actions;
    } cases[] = {
        {"Return runs the action at once", "a\xE9", 13, {"2:a\xE9"}},
        {"Tab gives the text back without an action", "xy", 9, {}},
        {"a press runs it at once", "q", -1, {"1:q"}},
        {"a press with nothing typed runs it on the target's text", "", -1, {"1:avant"}},
        {"blanks and punctuation are not typed", " ,.", 9, {}},
    };
    for (const Case& c : cases) {
        fLog->fSeen.clear();
        type(c.typed);
        if (c.key > 0) {
            AKeyEvent key(c.key, 0, 1);
            fDelegator->handleKeyEvent(key);
        } else {
            ALocatedPoint at{};
            fDelegator->doMouseDown(at);
        }
        EXPECT_EQ(fLog->fSeen, c.actions) << c.what;
        EXPECT_EQ(shown(), "avant") << c.what;
        EXPECT_EQ(fDelegator->fTimer, 0) << c.what;
        EXPECT_STREQ(fDelegator->fTyped.text() ? fDelegator->fTyped.text() : "", "") << c.what;
        pass(2000);
        EXPECT_EQ(fLog->fSeen, c.actions) << c.what << ": no late action";
    }
}

// Return with nothing typed is the target's own: the window's default item takes it, and
// without one the target's action runs with argument 1; a blank typed in a pause does not
// put the pending action off.
TEST_F(Delegator, ReturnWithNothingTypedAndBlanksInAPause)
{
    AKeyEvent ret(13, 0, 1);
    EXPECT_EQ(fDelegator->handleKeyEvent(ret), gNoChangeCommand);
    EXPECT_EQ(fLog->fSeen, (std::vector<std::string>{"1:avant"}));

    fLog->fSeen.clear();
    type("a");
    pass(600);
    type(" ");
    EXPECT_EQ(shown(), "a");
    pass(400);
    EXPECT_EQ(fLog->fSeen, (std::vector<std::string>{"1:a"})) << "the blank restarted no pause";
    EXPECT_EQ(shown(), "avant");
}

TEST_F(Delegator, ATargetThatTakesTheKeyboardNeedsNone)
{
    auto* field = initObject(new AEditBox(fWindow, 1100, AResizeRect(ARect(10, 130, 200, 150)), 0, ""));
    ASSERT_TRUE(field->getItemFlags() & AClusterItem::kTakesFocus);
    auto* delegator = new LexDelegator(fWindow, 501, AResizeRect(ARect(10, 160, 200, 190)));
    delegator->fActionId = kAction;
    delegator->fTargetId = 1100;
    initObject(delegator);
    EXPECT_EQ(delegator->fKeyTarget, nullptr);
    AKeyEvent letter(0, 'a', 1);
    delegator->handleEvent2(letter);
    EXPECT_EQ(delegator->fTimer, 0);
    EXPECT_TRUE(fLog->fSeen.empty());
}

} // namespace
