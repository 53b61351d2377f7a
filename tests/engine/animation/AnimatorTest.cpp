// Animator parameters by name and hash, the warnings for unknown ones, transitions driven by
// parameters (triggers consumed), Play/CrossFade, and resets on swap and deactivation.
#include "engine/core/Time.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace animtest {
namespace {

// Drives Animators with controllers from the fixtures folder and checks parameters, states and
// warnings after exact numbers of 1/60 s frames. A test sets parameters or asks for a state, steps
// the loop so that the Animator evaluates, then reads the result back. Play and CrossFade requests
// wait for that evaluation, while a controller swap or a reactivation shows at once. State() names
// the state being left for as long as a transition runs, so the frame counts must cover the fades.
// They follow from the lengths set in the fixtures, and changing those moves the expected numbers.
TEST_F(AnimationTest, ParametersSetAndReadBackByNameAndByHash) {
    Animator* a = MakeAnimator();
    ASSERT_EQ(a->parameterCount(), 6);
    EXPECT_EQ(Animator::StringToHash("MoveSpeed"), Animator::StringToHash(std::string("Move") + "Speed"));
    EXPECT_NE(Animator::StringToHash("Jump"), Animator::StringToHash("jump"));

    a->SetInteger("State", 1);
    EXPECT_EQ(a->GetInteger(Animator::StringToHash("State")), 1);
    a->SetInteger(Animator::StringToHash("VehicleType"), 1);
    EXPECT_EQ(a->GetInteger("VehicleType"), 1);
    a->SetFloat(Animator::StringToHash("MoveSpeed"), 0.75f);
    EXPECT_FLOAT_EQ(a->GetFloat("MoveSpeed"), 0.75f);
    a->SetTrigger(Animator::StringToHash("Land"));
    // A trigger that is set but not yet used reads as true through GetBool.
    EXPECT_TRUE(a->GetBool("Land"));
    a->ResetTrigger("Land");
    EXPECT_FALSE(a->GetBool(Animator::StringToHash("Land")));
    EXPECT_TRUE(a->HasParameter(Animator::StringToHash("ChangeState")));
    EXPECT_FALSE(a->HasParameter(Animator::StringToHash("Speed")));
    // Asking HasParameter about a missing name is not a mistake and logs nothing.
    EXPECT_EQ(log.Lines().size(), 0u);

    // Defaults come from the controller.
    Animator* hand = MakeAnimator("Animations/Hand");
    EXPECT_FLOAT_EQ(hand->GetFloat("Speed"), 1.5f);
}

TEST_F(AnimationTest, UnknownParametersWarnOncePerNameAndReadAsZero) {
    Animator* a = MakeAnimator();
    a->SetFloat("Speed", 1);
    a->SetFloat("Speed", 2);
    // The value written to an unknown name is not kept, and reading it adds no second warning.
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0);
    a->SetBool(Animator::StringToHash("IsGrounded"), true);  // by hash: the name is still shown
    EXPECT_FALSE(a->GetBool("IsGrounded"));
    a->SetFloat("State", 3);  // wrong kind
    a->SetFloat("State", 4);
    // The wrongly typed writes leave the Int at its default instead of converting 3 or 4.
    EXPECT_EQ(a->GetInteger("State"), 0);
    // A second Animator, so the record of reported names belongs to the controller, not to the
    // component.
    MakeAnimator()->SetFloat("Speed", 1);  // same controller: already reported

    // Compares the full list in order: four uses of 'Speed', two of 'IsGrounded' and two wrong
    // writes to 'State' give three lines.
    EXPECT_EQ(log.Texts(LogType::Warning),
              (std::vector<std::string>{"Parameter 'Speed' does not exist.",
                                        "Parameter 'IsGrounded' does not exist.",
                                        "Parameter 'State' is of type Int, not Float."}));

    GameObject* bare = GameObject::Create("Bare");
    auto* none = bare->AddComponent<Animator>();
    none->SetTrigger("Jump");
    none->SetTrigger("Jump");
    EXPECT_EQ(log.Count("Animator is not playing an AnimatorController", LogType::Warning), 1);
}

TEST_F(AnimationTest, TriggerIsConsumedByTheTransitionInTheFrameItIsSet) {
    Animator* a = MakeAnimator();
    auto* probe = a->gameObject()->AddComponent<Probe>();
    std::vector<std::string> seen;
    bool jumpLeft = true;
    // Set in Update and examined in LateUpdate of the same frame: the Animator evaluates between
    // the two, so the trigger must already be used up.
    probe->onUpdate = [&] {
        if (Time::frameCount() == 3) a->SetTrigger("Jump");
    };
    probe->onLateUpdate = [&] {
        if (Time::frameCount() == 3) {
            // Gives "Locomotion->Jump" while the fade runs: the current state is still the old one
            // and the next one is the target.
            seen.push_back(
                State(a) +
                (a->IsInTransition(0)
                     ? "->" + std::string(a->GetNextAnimatorStateInfo(0).IsName("Jump") ? "Jump" : "?")
                     : ""));
            jumpLeft = a->GetBool("Jump");
        }
    };
    loop.Run(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"Locomotion->Jump"}));
    EXPECT_FALSE(jumpLeft);
    // 0.05 s is three frames; four leave one to spare.
    loop.Run(4);  // the 0.05 s fade has ended
    EXPECT_EQ(State(a), "Jump");
    // The jump is now 34 frames old, about 0.57 s: past its half second, but still inside the
    // six-frame fade. Six more frames end that fade.
    loop.Run(30);  // the half-second jump ends: exit time, then a 0.1 s fade into Falling
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Falling"));
    loop.Run(6);
    EXPECT_EQ(State(a), "Falling");
    EXPECT_FALSE(a->IsInTransition(0));
}

TEST_F(AnimationTest, TriggerWaitsUntilATransitionCanUseIt) {
    Animator* a = MakeAnimator();
    a->SetInteger("VehicleType", 5);  // no state change accepts this vehicle
    a->SetTrigger("ChangeState");
    // Ten evaluations pass without a match, and the trigger stays set.
    loop.Run(10);
    EXPECT_EQ(State(a), "Locomotion");
    EXPECT_TRUE(a->GetBool("ChangeState"));

    // The player's flow: put the jetpack on and re-enter the state.
    a->SetInteger("VehicleType", 1);
    // The trigger set earlier fires as soon as its other condition holds, and a single frame is
    // enough to make Fly current.
    loop.Step();
    EXPECT_EQ(State(a), "Fly");
    EXPECT_FALSE(a->GetBool("ChangeState"));
    a->SetInteger("VehicleType", 0);
    a->SetInteger("State", 1);
    a->SetTrigger("ChangeState");
    loop.Run(7);
    EXPECT_EQ(State(a), "Falling");
}

TEST_F(AnimationTest, StateInfoReportsNamesTagsAndNormalizedTime) {
    Animator* a = MakeAnimator();
    loop.Run(30);
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Locomotion"));
    EXPECT_TRUE(info.IsName("Base Layer.Locomotion"));
    EXPECT_FALSE(info.IsName("Falling"));
    EXPECT_TRUE(info.IsTag("Ground"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Locomotion"));
    // The state lasts 1 s, so 30 frames are half of it.
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-3f);
    loop.Run(60);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-3f);  // counts loops

    // At double speed 15 frames advance 0.5 s, from 1.5 to 2.0.
    a->SetSpeed(2);
    loop.Run(15);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0f, 1e-3f);
    // An invalid layer gives a warning; the returned info is not used.
    a->GetCurrentAnimatorStateInfo(3);
    EXPECT_EQ(log.Count("Invalid Layer Index '3'", LogType::Warning), 1);
}

TEST_F(AnimationTest, PlayAndCrossFadeTakeEffectAtTheNextEvaluation) {
    Animator* a = MakeAnimator();
    loop.Run(30);
    a->Play("Fly");
    EXPECT_EQ(State(a), "Locomotion");  // not yet
    loop.Step();
    EXPECT_EQ(State(a), "Fly");
    // Fly lasts 2 s and the frame that enters it also advances it: (1/60) / 2 is about 0.0083.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, (1.0f / 60) / 2, 1e-4f);

    loop.Run(30);
    a->Play("Fly");  // already there: keeps going
    loop.Step();
    // 1 + 30 + 1 frames since Fly was entered; a restart would have read 1/60 here.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, (32.0f / 60) / 2, 1e-4f);
    a->Play("Fly", 0, 0);  // an explicit time restarts it
    loop.Step();
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, (1.0f / 60) / 2, 1e-4f);

    // The fade is given in seconds: 0.25 s is 15 frames, and the step before the Run covers the
    // start.
    a->CrossFadeInFixedTime("Falling", 0.25f);
    loop.Step();
    EXPECT_TRUE(a->IsInTransition(0));
    loop.Run(15);
    EXPECT_EQ(State(a), "Falling");

    // An unknown state is refused with a warning from each call, and the current state goes on
    // undisturbed.
    a->Play("Nowhere");
    a->CrossFade("Nowhere", 0.1f);
    EXPECT_EQ(log.Count("Animator.GotoState: State could not be found", LogType::Warning), 1);
    EXPECT_EQ(log.Count("Animator.CrossFade: State could not be found", LogType::Warning), 1);
    loop.Step();
    EXPECT_EQ(State(a), "Falling");
}

TEST_F(AnimationTest, SwapAndDeactivationResetParametersAndStates) {
    Animator* a = MakeAnimator();
    a->SetInteger("State", 1);
    a->Play("Falling");
    loop.Step();
    // No frame runs between switching off and the checks, so the reset belongs to the deactivation
    // or activation itself.
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(a->GetInteger("State"), 0);
    EXPECT_EQ(State(a), "Locomotion");

    // With this set, the same off and on keeps both the parameter and the state.
    a->SetKeepAnimatorStateOnDisable(true);
    a->SetInteger("State", 1);
    a->Play("Falling");
    loop.Step();
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(a->GetInteger("State"), 1);
    EXPECT_EQ(State(a), "Falling");

    // The keep setting is still on, yet a new controller starts in its own default state with its
    // own parameters.
    a->SetRuntimeAnimatorController(Resources::Load<RuntimeAnimatorController>("Animations/Hand"));
    EXPECT_EQ(State(a), "Idle");
    EXPECT_EQ(a->parameterCount(), 2);
    a->SetTrigger("Play");
    loop.Step();
    EXPECT_EQ(State(a), "Tap");
    // The tap lasts half a second, 30 frames; the extra one lets the return to Idle happen.
    loop.Run(31);
    EXPECT_EQ(State(a), "Idle");
}

TEST_F(AnimationTest, UnscaledAnimatorsRunWhileTheGameIsPaused) {
    Animator* game = MakeAnimator("Animations/Hand");
    Animator* ui = MakeAnimator("Animations/Hand");
    ui->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Time::SetTimeScale(0);
    game->SetTrigger("Play");
    ui->SetTrigger("Play");
    // 60 frames are a full second of unscaled time, twice the length of the tap.
    loop.Run(60);
    EXPECT_EQ(State(game), "Tap");  // transitions still happen; time stands still
    EXPECT_FLOAT_EQ(game->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    EXPECT_EQ(State(ui), "Idle");  // the half-second tap has played out
}

TEST_F(AnimationTest, ControllerContentProblemsAreReportedAndLeftOut) {
    auto broken = Resources::Load<RuntimeAnimatorController>("Animations/Broken");
    // The load itself succeeds: a controller with faulty parts is still usable.
    ASSERT_TRUE(broken);
    GameObject* go = GameObject::Create("Model");
    auto* a = go->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(broken);
    const std::vector<std::string> errors = log.Texts(LogType::Error);
    ASSERT_EQ(errors.size(), 6u);
    for (const char* part :
         {"parameter 'Speed' is declared twice", "default state 'Nowhere' does not exist",
          "to 'Fly': no such state", "no parameter 'Missing'", "condition If cannot test the Float 'Speed'",
          "neither a condition nor an exit time"}) {
        // Six errors and six fragments, each found once, mean that no error is repeated and none
        // is unexpected.
        int found = 0;
        for (const std::string& e : errors) found += e.find(part) != std::string::npos;
        EXPECT_EQ(found, 1) << part;
    }
    // The parameter declared twice counts once.
    EXPECT_EQ(a->parameterCount(), 2);
    EXPECT_EQ(State(a), "Idle");
    a->SetTrigger("Go");  // its transition was left out
    loop.Step();
    EXPECT_EQ(State(a), "Idle");
    // The sound transitions of the same controller still work.
    a->SetFloat("Speed", 1);
    loop.Step();
    EXPECT_EQ(State(a), "Run");

    // A kind that is not a kind fails the load with the loader's one line.
    log.Clear();
    // Unlike the faults above, a parameter type that cannot be read leaves no controller at all.
    EXPECT_EQ(Resources::Load<RuntimeAnimatorController>("Animations/BadKind"), nullptr);
    ASSERT_EQ(log.Texts(LogType::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogType::Error)[0].find("unknown parameter type \"Boolean\""), std::string::npos);
}

}  // namespace
}  // namespace animtest
