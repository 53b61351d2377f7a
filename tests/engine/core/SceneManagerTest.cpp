// Scene loading: the held activation of background loads, what survives a load, the builder and
// the sceneLoaded notification, and bad requests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Journal;
using coretest::Recorder;
using ::testing::ElementsAre;

namespace {

// Runs scene loads one loop step at a time and compares the journal they leave with an exact
// expected order. The builder puts a single recording object into each scene it builds, and the
// sceneLoaded handler writes to the same journal as the recorders, so teardown, construction,
// notification and Start can be read as one sequence. Requests only take effect in a later
// loop.Step, which is why each test steps before it looks at the result.
class SceneManagerTest : public CoreTest {
protected:
    SceneManagerTest() {
        SceneManager::SetBuildList({"Loading", "Game"});
        // The count goes up before the failure check, so a refused build still counts as an
        // attempt. Returning false before anything is created leaves the scene without roots,
        // which the last test relies on.
        SceneManager::SetSceneBuilder([this](int index, Scene& scene) {
            ++builds;
            if (failBuild) return false;
            auto* r = GameObject::Create("Built" + std::to_string(index), &scene)->AddComponent<Recorder>();
            r->recordFrameHooks = false;
            return true;
        });
        SceneManager::sceneLoaded += [this](Scene* s) { journal.push_back("loaded " + s->name()); };
    }

    Recorder* Quiet(const std::string& name) {
        Recorder* r = Make(name);
        // Without this the frame hooks would fill the journal, and the exact comparisons below
        // would depend on how many frames ran.
        r->recordFrameHooks = false;
        return r;
    }

    int builds = 0;
    bool failBuild = false;
};

TEST_F(SceneManagerTest, BackgroundLoadRestsAtNineTenthsUntilActivationIsAllowed) {
    SceneManager::LoadScene(0);
    EXPECT_EQ(builds, 0);  // never in the middle of the caller's code
    loop.Step(0.01f);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Loading");
    Recorder* keeper = Quiet("Keeper");
    Object::DontDestroyOnLoad(keeper->transform());
    // Tells after the load whether the keeper is still alive, which the raw pointer cannot.
    Ref<Recorder> keeperRef = keeper;
    Quiet("Temp");
    // Lets the new objects get through their first frame; Take then empties the journal, so that
    // later only entries caused by the load are compared.
    loop.Step(0.01f);
    Take();

    auto op = SceneManager::LoadSceneAsync(1);
    // Has to come before the next step: a load that is allowed to activate finishes within a
    // single step, as the routine test below shows.
    op->SetAllowSceneActivation(false);
    EXPECT_EQ(op->progress(), 0.0f);
    loop.Step(0.01f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    loop.Run(30, 0.01f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 0);
    // Nothing is torn down or built while activation is held, even after 31 steps.
    EXPECT_TRUE(Take().empty());

    op->SetAllowSceneActivation(true);
    loop.Step(0.01f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    // The old scene is destroyed before the new one is built, and sceneLoaded comes between
    // OnEnable and Start of the new objects. Keeper has no entry, as the load does not touch it.
    EXPECT_THAT(Take(),
                ElementsAre("Built0.OnDisable", "Built0.OnDestroy", "Temp.OnDisable", "Temp.OnDestroy",
                            "Built1.Awake", "Built1.OnEnable", "loaded Game", "Built1.Start"));
    Scene* game = SceneManager::GetActiveScene();
    EXPECT_EQ(game->name(), "Game");
    EXPECT_EQ(game->buildIndex(), 1);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0), game);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(keeper->gameObject()->scene(), SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(GameObject::Find("Temp"), nullptr);
    ASSERT_EQ(game->rootCount(), 1);
    EXPECT_EQ(game->GetRootGameObjects()[0]->name(), "Built1");
}

// Reads the active scene only after the await, so the text it writes shows that activation came
// before the resumption.
Routine LoadAndReport(Recorder* self) {
    auto op = SceneManager::LoadSceneAsync(1);
    self->Write("requested");
    co_await op;
    self->Write("resumed in " + SceneManager::GetActiveScene()->name());
}

TEST_F(SceneManagerTest, ARoutineAwaitingALoadResumesOnceItIsDone) {
    Recorder* host = Quiet("Host");
    // The load destroys the objects of the scene it replaces, and the host has to outlive it to go
    // on with its routine.
    Object::DontDestroyOnLoad(host);
    host->StartRoutine(LoadAndReport(host));
    loop.Step(0.01f);
    // One step covers the whole load: the new scene is built ahead of that frame's Start calls,
    // and the routine resumes after them.
    EXPECT_THAT(Take(), ElementsAre("Host.Awake", "Host.OnEnable", "Host.requested", "Built1.Awake",
                                    "Built1.OnEnable", "loaded Game", "Host.Start", "Built1.Start",
                                    "Host.resumed in Game"));
}

TEST_F(SceneManagerTest, BadRequestsAreLoggedAndLeaveTheSceneAlone) {
    LogCapture capture;
    auto op = SceneManager::LoadSceneAsync(7);
    // A refused request still returns an operation, already done, so a caller can use it without a
    // null check.
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->isDone());
    SceneManager::LoadScene("Nowhere");
    auto named = SceneManager::LoadSceneAsync("Nowhere");
    EXPECT_TRUE(named->isDone());
    loop.Step(0.01f);
    // The step gives a wrongly queued request its chance to run; the builder was never called.
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(capture.Count("build index 7 is not in the build list", LogType::Error), 1);
    // One error from LoadScene and one from LoadSceneAsync.
    EXPECT_EQ(capture.Count("'Nowhere' is not in the build list", LogType::Error), 2);

    failBuild = true;
    SceneManager::LoadScene("Game");
    loop.Step(0.01f);
    EXPECT_EQ(capture.Count("Scene 'Game' (build index 1) failed to build", LogType::Error), 1);
    // A failed build does not bring the former scene back: Game becomes active, but empty.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
}

}  // namespace
