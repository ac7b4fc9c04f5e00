// The command history: performed undoable commands are kept, bounded by the commands on
// the current target's path, undone and redone, and dropped with their target; every
// change of the history posts its change code on the owner.
#include "fw_support.h"

#include <string>
#include <vector>

#include "framework/commands/fcmdutil.h"
#include "framework/commands/fcommand.h"

using namespace fwtest;

namespace {

// Records what is done to it in the call log under its name.
class TCommand : public ACommand
{
public:
    TCommand(AComponent* target, const char* name, int16_t undoable, int16_t freeWhenDone = 1)
        : ACommand(target, undoable, freeWhenDone), fName(name)
    {
    }
    ~TCommand() override { callLog().add("delete " + fName); }
    void doIt() override { callLog().add("do " + fName); }
    void undoIt() override { callLog().add("undo " + fName); }
    void redoIt() override { callLog().add("redo " + fName); }
    void commit() override { callLog().add("commit " + fName); }
    std::string fName;
};

// Counts the history change codes posted on it.
class TOwner : public AComponent
{
public:
    explicit TOwner(AComponent* parent) : AComponent(parent, 0) {}
    void postChange(int32_t code) override
    {
        if (code == ACommandQueue::kHistoryChanged)
            ++fHistoryChanges;
    }
    int fHistoryChanges = 0;
};

class CommandHistoryTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        owner = initObject(new TOwner(app));
        onPath = initObject(new AComponent(app, 1));
        onPath->setTargetChainFlag(true);
        offPath = initObject(new AComponent(app, 2));
    }
    std::vector<std::string> run(ACommandQueue& queue, std::vector<ACommand*> commands)
    {
        callLog().clear();
        for (ACommand* c : commands)
            queue.post(c);
        queue.process();
        return callLog().entries;
    }
    using Log = std::vector<std::string>;

    TOwner* owner = nullptr;
    AComponent* onPath = nullptr;
    AComponent* offPath = nullptr;
};

TEST_F(CommandHistoryTest, WithALimitOfOneOnlyTheNewestOnPathCommandStays)
{
    ACommandQueue queue(owner, 1);
    EXPECT_EQ(run(queue, {new TCommand(onPath, "A", 1)}), Log{"do A"});
    EXPECT_EQ(queue.done().count(), 1);
    EXPECT_EQ(owner->fHistoryChanges, 1);
    EXPECT_TRUE(onPath->getFlags() & AComponent::kCommandReferenced); // held by the history
    // Any new done command commits and deletes A, the counted one; an off-path command
    // stays beside B uncounted.
    EXPECT_EQ(run(queue, {new TCommand(offPath, "C", 1), new TCommand(onPath, "B", 1)}),
              (Log{"do C", "commit A", "delete A", "do B"}));
    EXPECT_EQ(queue.done().count(), 2);
    EXPECT_EQ(queue.done().countOnTargetPath(), 1);
    EXPECT_EQ(owner->fHistoryChanges, 3);
    // A command that is not undoable is finished at once and never recorded.
    EXPECT_EQ(run(queue, {new TCommand(onPath, "D", 0)}), (Log{"do D", "commit D", "delete D"}));
    EXPECT_EQ(queue.done().count(), 2);
    EXPECT_EQ(owner->fHistoryChanges, 3);
    callLog().clear();
}

TEST_F(CommandHistoryTest, UndoAndRedoMoveTheNewestCommandBetweenTheHistories)
{
    ACommandQueue queue(owner, 2);
    run(queue, {new TCommand(onPath, "A", 1), new TCommand(onPath, "B", 1)});
    struct Step
    {
        bool undo;
        bool answer;
        const char* call;
        int16_t done, undone;
    } steps[] = {
        {true, true, "undo B", 1, 1},  {true, true, "undo A", 0, 2},  {true, false, nullptr, 0, 2},
        {false, true, "redo A", 1, 1}, {false, true, "redo B", 2, 0}, {false, false, nullptr, 2, 0},
    };
    int changes = owner->fHistoryChanges;
    for (const Step& k : steps) {
        callLog().clear();
        EXPECT_EQ(k.undo ? queue.undo() : queue.redo(), k.answer);
        EXPECT_EQ(callLog().entries, k.call ? Log{k.call} : Log{});
        EXPECT_EQ(queue.done().count(), k.done);
        EXPECT_EQ(queue.undone().count(), k.undone);
        if (k.answer)
            ++changes;
        EXPECT_EQ(owner->fHistoryChanges, changes);
    }
    // A new done command drops what could have been redone.
    queue.undo();
    EXPECT_EQ(run(queue, {new TCommand(onPath, "C", 1)}), (Log{"do C", "commit B", "delete B"}));
    EXPECT_EQ(queue.undone().count(), 0);
    EXPECT_EQ(queue.done().count(), 2);
    callLog().clear();
}

TEST_F(CommandHistoryTest, AForgottenTargetTakesItsRecordedCommandsAlong)
{
    ACommandQueue queue(owner, 3);
    auto* kept = new TCommand(offPath, "K", 1, 0); // its creator keeps it
    run(queue, {new TCommand(onPath, "A", 1), kept, new TCommand(offPath, "C", 1)});
    callLog().clear();
    queue.forget(offPath);
    EXPECT_EQ(callLog().entries, (Log{"commit K", "commit C", "delete C"}));
    EXPECT_EQ(queue.done().count(), 1);
    EXPECT_FALSE(offPath->getFlags() & AComponent::kCommandReferenced);
    delete kept;
    // Clearing deletes what is left, unfinished.
    callLog().clear();
    queue.clear();
    EXPECT_EQ(callLog().entries, Log{"delete A"});
    EXPECT_EQ(queue.done().count(), 0);
    callLog().clear();
}

} // namespace
