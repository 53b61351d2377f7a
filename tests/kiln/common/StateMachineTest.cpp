// The state machine's order of calls on changes, its one instance per state class and machine,
// and the cadence of the throttled logic call.
#include "kiln/common/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KilnExtension::StateMachineTests {

// Tests a state machine by having its states write each hook call into a log held by their owner,
// then comparing the whole log. Two state classes come from one template and differ only in a
// letter, which prefixes their log entries. The owner also carries change requests, which a state
// takes up inside its frame or logic hook, so changes in the middle of an update can be tested.
// The machine runs only when a test calls it, which makes call counts exact.
struct Bot {
    std::vector<std::string> log;
    // Set by a test to make a state change from inside its hooks.
    std::string changeOnLogic, changeOnFrame;
};

using Machine = StateMachine<Bot>;

// Each letter gives a distinct class, which matters because the machine keeps its instances by
// class. The enters field shows whether an instance was reused.
template <char Name>
class Recording : public BaseState<Bot> {
public:
    int enters = 0;
    void OnCreated() override { Log("created"); }
    void Enter() override {
        ++enters;
        Log("enter");
    }
    // Defined further down, because the body needs ChangeByName, which in turn needs both state
    // aliases.
    void HandleLogic() override;
    void FrameUpdate() override;
    void PhysicsUpdate() override { Log("physics"); }
    void Exit() override { Log("exit"); }

private:
    void Log(const char* what) { Owner()->log.push_back(std::string(1, Name) + "." + what); }
};

using StateA = Recording<'A'>;
using StateB = Recording<'B'>;

// Turns a name from the test into a state class, which ChangeState needs at compile time. Names
// other than A and B change nothing.
template <class S>
void ChangeByName(Machine* machine, const std::string& target) {
    if (target == "A") machine->ChangeState<StateA>();
    if (target == "B") machine->ChangeState<StateB>();
}

template <char Name>
void Recording<Name>::HandleLogic() {
    Log("logic");
    // Takes the request and clears it before changing, so the state entered next does not act on
    // it again.
    std::string target = std::exchange(Owner()->changeOnLogic, "");
    if (!target.empty()) ChangeByName<void>(stateMachine(), target);
}

template <char Name>
void Recording<Name>::FrameUpdate() {
    Log("frame");
    std::string target = std::exchange(Owner()->changeOnFrame, "");
    if (!target.empty()) ChangeByName<void>(stateMachine(), target);
}

using Log = std::vector<std::string>;

// With interval 3 the logic call falls on the 4th frame. The placeholder uses up the first four
// and the count returns to 0, so A, entered then, gets four frame calls and its logic call right
// after the 4th.
TEST(StateMachineTest, NewMachineIsIdleButCountsLogicFrames) {
    Bot bot;
    Machine machine(&bot, 3);
    EXPECT_TRUE(machine.CurrentStateName.empty());
    ASSERT_NE(machine.CurrentState(), nullptr);
    ASSERT_NE(machine.PrevState(), nullptr);
    EXPECT_NE(machine.CurrentState(), machine.PrevState());
    EXPECT_EQ(machine.CurrentState()->Owner(), nullptr) << "placeholders are not given the machine";
    EXPECT_EQ(machine.Owner(), &bot);

    for (int i = 0; i < 4; ++i) machine.FrameUpdate();  // the 4th is the placeholder's logic call
    EXPECT_EQ(machine.FrameCount(), 0);
    machine.ChangeState<StateA>();
    for (int i = 0; i < 4; ++i) machine.FrameUpdate();
    EXPECT_EQ(bot.log, (Log{"A.created", "A.enter", "A.frame", "A.frame", "A.frame", "A.frame", "A.logic"}));
}

// OnCreated appears once per class, at its first use and after the old state's Exit. Returning to
// A finds the same object, so its enters count goes on from 1 to 2.
TEST(StateMachineTest, ChangesRunExitThenCreationThenEnter) {
    Bot bot;
    Machine machine(&bot, 15);
    BaseState<Bot>* placeholder = machine.CurrentState();

    machine.ChangeState<StateA>();
    EXPECT_EQ(machine.PrevState(), placeholder);
    BaseState<Bot>* a = machine.CurrentState();
    EXPECT_EQ(a, machine.GetState<StateA>());
    EXPECT_EQ(a->Owner(), &bot);
    EXPECT_EQ(a->stateMachine(), &machine);

    machine.ChangeState<StateB>();
    machine.ChangeState<StateA>();
    EXPECT_EQ(machine.CurrentState(), a) << "one instance per state class";
    EXPECT_EQ(machine.PrevState(), machine.GetState<StateB>());
    EXPECT_EQ(static_cast<StateA*>(a)->enters, 2) << "fields live as long as the machine";

    machine.ChangeState<StateA>();  // to the current state: no test, so Exit and Enter again
    EXPECT_EQ(machine.PrevState(), a);
    EXPECT_EQ(bot.log, (Log{"A.created", "A.enter", "A.exit", "B.created", "B.enter", "B.exit", "A.enter",
                            "A.exit", "A.enter"}));
}

class MoveState : public BaseState<Bot> {};

// The name is the full class path with dots in place of the C++ double colons. It is set by
// ChangeState; BackToPrevState leaves it alone, so the text still holds Recording while MoveState
// is current.
TEST(StateMachineTest, StatesAreNamedWithTheirNamespaces) {
    Bot bot;
    Machine machine(&bot, 0);
    machine.ChangeState<MoveState>();
    EXPECT_EQ(machine.CurrentStateName, "KilnExtension.StateMachineTests.MoveState");
    machine.ChangeState<StateA>();
    machine.BackToPrevState();
    EXPECT_EQ(machine.CurrentState(), machine.GetState<MoveState>());
    EXPECT_NE(machine.CurrentStateName.find("Recording"), std::string::npos)
        << "going back does not rename the current state";
}

// Both machines use the same state class, so instances shared between them would give one state
// the wrong owner and mix the two logs.
TEST(StateMachineTest, EachMachineHasItsOwnStates) {
    Bot first, second;
    Machine one(&first, 0), two(&second, 0);
    one.ChangeState<StateA>();
    two.ChangeState<StateA>();
    EXPECT_NE(one.CurrentState(), two.CurrentState());
    EXPECT_EQ(two.CurrentState()->Owner(), &second);
    EXPECT_EQ(first.log, (Log{"A.created", "A.enter"}));
    EXPECT_EQ(second.log, (Log{"A.created", "A.enter"}));
}

// An interval of 15 gives logic on calls 16, 32 and 48; an interval of 0 gives it on each call.
// The loop runs for exactly three periods.
TEST(StateMachineTest, LogicComesEveryIntervalPlusOneCalls) {
    for (int interval : {0, 1, 15}) {
        SCOPED_TRACE(interval);
        Bot bot;
        Machine machine(&bot, interval);
        machine.ChangeState<StateA>();
        std::vector<int> logicCalls;
        for (int call = 1; call <= 3 * (interval + 1); ++call) {
            // Cleared before each call so that the last entry belongs to this call. A's frame hook
            // logs first, so the log is never empty when back() is read.
            bot.log.clear();
            machine.FrameUpdate();
            if (bot.log.back() == "A.logic") logicCalls.push_back(call);
        }
        EXPECT_EQ(logicCalls, (std::vector<int>{interval + 1, 2 * (interval + 1), 3 * (interval + 1)}));
    }
}

TEST(StateMachineTest, CountRunsOnAcrossChanges) {
    // A state entered k frames into the count gets its first logic call interval + 1 - k frames
    // after Enter: anywhere from 1 to interval + 1.
    const int interval = 15;
    for (int k : {0, 1, 10, 15}) {
        SCOPED_TRACE(k);
        Bot bot;
        Machine machine(&bot, interval);
        machine.ChangeState<StateA>();
        // k is at most 15, one short of the 16th call, so A never reaches its logic call and the
        // count still stands at k when B enters.
        for (int i = 0; i < k; ++i) machine.FrameUpdate();
        machine.ChangeState<StateB>();
        int frames = 0;
        do {
            bot.log.clear();
            machine.FrameUpdate();
            // For k = 10 the loop ends after 6 frames, and for k = 15 after 1. The limit of 100
            // stops the test from hanging if logic never comes.
            ++frames;
        } while (bot.log.back() != "B.logic" && frames < 100);
        EXPECT_EQ(frames, interval + 1 - k);
    }
}

// Interval 0 makes each update a logic update, so the frame and logic hooks run in the same call
// and a change between them shows which state gets the second one.
TEST(StateMachineTest, LogicGoesToTheStateCurrentAfterTheFrameCall) {
    Bot bot;
    Machine machine(&bot, 0);
    machine.ChangeState<StateA>();
    bot.log.clear();
    bot.changeOnFrame = "B";
    // A asks for B in its frame hook, and B gets the logic call of this same update, right after
    // its Enter.
    machine.FrameUpdate();
    EXPECT_EQ(bot.log, (Log{"A.frame", "A.exit", "B.created", "B.enter", "B.logic"}));

    // A change from inside HandleLogic: the old state has had its Exit when control returns.
    bot.log.clear();
    bot.changeOnLogic = "A";
    machine.FrameUpdate();
    EXPECT_EQ(bot.log, (Log{"B.frame", "B.logic", "B.exit", "A.enter"}));
    EXPECT_EQ(machine.CurrentState(), machine.GetState<StateA>());

    bot.log.clear();
    // Called directly because the machine's FrameUpdate does not run this hook: no physics entry
    // appears in the logs above.
    machine.CurrentState()->PhysicsUpdate();  // the owner's own physics-step call
    EXPECT_EQ(bot.log, (Log{"A.physics"}));
}

// The first change leaves the placeholder as the previous state. Going back makes it current
// without swapping, so previous names it as well and a second step back could not return to A.
TEST(StateMachineTest, BackToPrevStateAfterTheFirstChangeIsInertAgain) {
    Bot bot;
    Machine machine(&bot, 0);
    BaseState<Bot>* placeholder = machine.CurrentState();
    machine.ChangeState<StateA>();
    const std::string name = machine.CurrentStateName;
    machine.BackToPrevState();
    EXPECT_EQ(machine.CurrentState(), machine.PrevState()) << "both name the same state";
    EXPECT_EQ(machine.CurrentState(), placeholder);
    EXPECT_EQ(machine.CurrentStateName, name);
    // With interval 0 these are three frame and three logic calls, all to the placeholder, so the
    // log ends at A's exit.
    for (int i = 0; i < 3; ++i) machine.FrameUpdate();
    EXPECT_EQ(bot.log, (Log{"A.created", "A.enter", "A.exit"}));
}

}  // namespace KilnExtension::StateMachineTests
