// The command queue: commands are performed in posting order after the event that posted
// them; a command posted while the queue runs waits for the next run, unless a run inside
// a command (a modal loop) ends the outer run's processing first.
#include "fw_support.h"

#include <functional>
#include <string>
#include <vector>

#include "framework/commands/fcmdutil.h"
#include "framework/commands/fcommand.h"

using namespace fwtest;

namespace {

using WorkLog = std::vector<std::string>;

// Logs its performance and deletion, and runs its work inside doIt.
class TWorkCommand : public ACommand
{
public:
    TWorkCommand(AComponent* target, const char* name, std::function<void()> work = {})
        : ACommand(target, 0, 1), fName(name), fWork(std::move(work))
    {
    }
    ~TWorkCommand() override { callLog().add("delete " + fName); }
    void doIt() override
    {
        callLog().add("do " + fName);
        if (fWork)
            fWork();
    }
    void commit() override { callLog().add("commit " + fName); }
    std::string fName;
    std::function<void()> fWork;
};

class CommandQueueTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        target = initObject(new AComponent(app, 1));
        callLog().clear();
    }
    void TearDown() override
    {
        callLog().clear();
        FrameworkTest::TearDown();
    }
    AComponent* target = nullptr;
};

TEST_F(CommandQueueTest, APostDuringARunWaitsForTheNextRun)
{
    ACommandQueue queue(app);
    queue.post(new TWorkCommand(target, "A", [&] { queue.post(new TWorkCommand(target, "B")); }));
    queue.post(new TWorkCommand(target, "C"));
    queue.process();
    EXPECT_EQ(callLog().entries, (WorkLog{"do A", "commit A", "delete A", "do C", "commit C", "delete C"}));
    callLog().clear();
    queue.process();
    EXPECT_EQ(callLog().entries, (WorkLog{"do B", "commit B", "delete B"}));
    EXPECT_FALSE(target->getFlags() & AComponent::kCommandReferenced);
}

TEST_F(CommandQueueTest, ARunInsideACommandEndsTheOuterRunsProcessing)
{
    ACommandQueue queue(app);
    // A posts B (deferred), runs the queue as a modal loop would, then posts C: B and C
    // are both performed before the outer run returns, and A is still finished once.
    queue.post(new TWorkCommand(target, "A", [&] {
        queue.post(new TWorkCommand(target, "B"));
        queue.process();
        queue.post(new TWorkCommand(target, "C"));
    }));
    queue.process();
    EXPECT_EQ(callLog().entries, (WorkLog{"do A", "commit A", "delete A", "do B", "commit B", "delete B",
                                          "do C", "commit C", "delete C"}));
    callLog().clear();
    queue.process();
    EXPECT_TRUE(callLog().entries.empty());
    EXPECT_FALSE(target->getFlags() & AComponent::kCommandReferenced);
}

TEST_F(CommandQueueTest, AModalLoopInsideACommandPerformsWhatItsTurnsPost)
{
    ACommandQueue queue(app);
    // A dialog run by A: each of its turns runs the queue, and a button pressed in the first
    // turn posts B. B is performed by the dialog's next turn, while A is still running.
    WorkLog seenByTurn[3];
    queue.post(new TWorkCommand(target, "A", [&] {
        for (int turn = 0; turn < 3; ++turn) {
            if (turn == 0)
                queue.post(new TWorkCommand(target, "B"));
            queue.process();
            seenByTurn[turn] = callLog().entries;
        }
    }));
    queue.process();
    const WorkLog afterB{"do A", "do B", "commit B", "delete B"};
    EXPECT_EQ(seenByTurn[0], WorkLog{"do A"});
    EXPECT_EQ(seenByTurn[1], afterB);
    EXPECT_EQ(seenByTurn[2], afterB);
    EXPECT_EQ(callLog().entries, (WorkLog{"do A", "do B", "commit B", "delete B", "commit A", "delete A"}));
}

// Also logs each finish, to show that none is done twice.
class TFinishLoggingCommand : public TWorkCommand
{
public:
    using TWorkCommand::TWorkCommand;
    void cleanUp() override { callLog().add("finish " + fName); }
};

TEST_F(CommandQueueTest, CommandsWhoseTargetGoesAreFinishedOnceAndKeptOnesStayTheirCreators)
{
    // Kept by its creator: finished, not deleted.
    ACommandQueue queue(app);
    auto* kept = new TFinishLoggingCommand(target, "K");
    kept->fFreeWhenDone = 0;
    queue.post(kept);
    queue.process();
    EXPECT_EQ(callLog().entries, (WorkLog{"do K", "commit K", "finish K"}));
    EXPECT_FALSE(target->getFlags() & AComponent::kCommandReferenced);
    callLog().clear();
    delete kept;

    // The application's queue forgets a component that goes away: its waiting command is
    // finished and deleted without being performed.
    auto* leaving = initObject(new AComponent(app, 3));
    app->commandQueue().post(new TFinishLoggingCommand(leaving, "W"));
    EXPECT_TRUE(leaving->getFlags() & AComponent::kCommandReferenced);
    callLog().clear();
    deleteObject(leaving);
    EXPECT_EQ(callLog().entries, (WorkLog{"finish W", "delete W"}));
    callLog().clear();
    app->processCommands();
    EXPECT_TRUE(callLog().entries.empty());

    // A command that deletes its own target is let go at once and deleted after its work.
    auto* doomed = initObject(new AComponent(app, 4));
    app->commandQueue().post(new TFinishLoggingCommand(doomed, "D", [&] {
        deleteObject(doomed);
        callLog().add("target gone");
    }));
    app->processCommands();
    EXPECT_EQ(callLog().entries, (WorkLog{"do D", "finish D", "target gone", "delete D"}));
    EXPECT_EQ(app->commandQueue().queuedCount(), 0);
}

} // namespace

namespace {

// Becomes the target only once it is told it may.
class TLateTarget : public AComponent
{
public:
    explicit TLateTarget(AComponent* parent) : AComponent(parent, 2) {}
    bool mayBecomeTarget() override { return true; }
    bool canBeTarget() override { return fReady; }
    bool fReady = false;
};

TEST_F(CommandQueueTest, TheSharedAnswersAreNeverQueuedAndALateTargetMayStayOut)
{
    struct Case
    {
        const char* name;
        ACommand* command;
        int32_t result;
    } cases[] = {
        {"no change", gNoChangeCommand, 1},
        {"pass through", gPassThroughCommand, 0},
        {"native pass through", gPassThroughCommand2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.command->execute(), c.result);
        EXPECT_EQ(app->commandQueue().queuedCount(), 0);
    }

    // Set as the target before it can be: the change waits for the queue, and when the
    // component still cannot take it then, nothing moves.
    auto* late = initObject(new TLateTarget(app));
    AComponent* before = app->getTarget();
    auto* command = initObject(new ASetTargetCmd(late, 0));
    command->perform();
    EXPECT_EQ(command->fResult, 0);
    EXPECT_EQ(app->getTarget(), before);
    deleteObject(command);
    late->fReady = true;
    command = initObject(new ASetTargetCmd(late, 0));
    command->perform();
    EXPECT_EQ(command->fResult, 1);
    EXPECT_EQ(app->getTarget(), late);
    deleteObject(command);
    deleteObject(late);
}

} // namespace
