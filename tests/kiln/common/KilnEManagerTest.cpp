// The counted pause and the click tutorial shown over a button with the game paused.
#include "kiln/common/KilnEManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kiln/common/IClickTutorial.h"

namespace KilnExtension {

// Stands in for the tutorials module's overlay: remembers what it was shown and lets the test
// play the player's click.
class TestClickTutorial : public engine::Behaviour, public IClickTutorial {
public:
    // The overlay is created from a template inside ShowClickTutorial, so the test gets no pointer
    // to it; these statics are how it finds the newest overlay and counts them. They outlast a
    // test and must be reset in SetUp.
    static inline int shows = 0;
    static inline TestClickTutorial* last = nullptr;
    engine::Button* button = nullptr;
    std::function<void()> finish;

    void Show(engine::Button* target, std::function<void()> onFinish) override {
        ++shows;
        last = this;
        button = target;
        finish = std::move(onFinish);
    }
    void Click() {
        // The callback is moved to a local first, so it stays alive while it runs even if it
        // destroys this overlay or causes the member to be filled again.
        auto f = std::move(finish);
        if (f) f();
    }
};

namespace {

// The loop member gives each test a running engine for its whole length; it exists before the test
// body asks for the manager.
class KilnEManagerTest : public ::testing::Test {
protected:
    engine::Loop loop;
};

// The rows are one running sequence on the same manager. Two pauses need two unpauses: the count
// goes 1, 2, 1, 0, and the time scale returns to 1 only at 0. The extra UnPause leaves it at 0, so
// the following Pause brings it to 1 and stops time again.
TEST_F(KilnEManagerTest, PauseIsCounted) {
    KilnEManager* manager = KilnEManager::Ins();
    const struct {
        bool pause;  // else UnPause
        float timeScale;
        bool paused;
    } steps[] = {
        {true, 0, true},   {true, 0, true},
        {false, 0, true},  {false, 1, false},  // the second UnPause restores the time scale
        {false, 1, false},                     // an extra UnPause does not bank a negative count...
        {true, 0, true},                       // ...so the next Pause really pauses
        {false, 1, false},
    };
    int i = 0;
    for (const auto& s : steps) {
        if (s.pause) {
            manager->Pause();
        } else {
            manager->UnPause();
        }
        EXPECT_EQ(engine::Time::timeScale(), s.timeScale) << "step " << i;
        EXPECT_EQ(manager->IsPaused(), s.paused) << "step " << i;
        ++i;
    }
}

// Ten steps of 0.25 would add 2.5 seconds if time ran. After UnPause one step adds just 0.25, so
// the paused steps are not made up later. Quarters are exact in a float, which allows the exact
// comparisons.
TEST_F(KilnEManagerTest, PausedGameTimeStandsStill) {
    loop.Step(0.25f);
    KilnEManager::Ins()->Pause();
    const float before = engine::Time::time();
    loop.Run(10, 0.25f);
    EXPECT_EQ(engine::Time::time(), before);
    KilnEManager::Ins()->UnPause();
    loop.Step(0.25f);
    EXPECT_EQ(engine::Time::time(), before + 0.25f);
}

// Adds what the click tutorial needs: the overlay type registered by name, a resource root holding
// a usable template, and a canvas to parent the overlay to. Tests may change the root or the
// spawner; TearDown clears the spawner and the resource cache.
class ClickTutorialTest : public KilnEManagerTest {
protected:
    void SetUp() override {
        // Has to come before a tutorial is shown, because the template's component is looked up by
        // its registered name.
        engine::TypeRegistry::Register<TestClickTutorial>("TestClickTutorial");
        UseFixtures("with");
        TestClickTutorial::shows = 0;
        TestClickTutorial::last = nullptr;
        canvas = engine::GameObject::Create("Canvas");
        manager = KilnEManager::Ins();
    }
    void TearDown() override {
        // The spawner is static and one test installs a lambda that refers to its own locals, so
        // it must not outlive that test.
        KilnEManager::TutorialSpawner = nullptr;
        // Keeps a template loaded from one fixture folder from being served to a test that uses
        // another.
        engine::Resources::ClearCache();
    }
    static void UseFixtures(const std::string& folder) {
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/tests/kiln/common/fixtures/" + folder);
    }
    // Any non-null button will do: the overlay only passes it on.
    engine::Button* button = reinterpret_cast<engine::Button*>(&buttonStandIn);
    // Only the address of this int is used. It is not a real Button, so nothing may read through
    // the pointer.
    int buttonStandIn = 0;
    engine::GameObject* canvas = nullptr;
    KilnEManager* manager = nullptr;
    int finished = 0;
};

// Follows a request from start to end: showing creates an overlay under the canvas and takes one
// pause, and the click runs the caller's callback and gives that pause back.
TEST_F(ClickTutorialTest, PausesUntilTheButtonIsClicked) {
    manager->ShowClickTutorial(canvas->transform(), button, [this] { ++finished; });
    ASSERT_EQ(TestClickTutorial::shows, 1);
    TestClickTutorial* overlay = TestClickTutorial::last;
    EXPECT_EQ(overlay->button, button);
    EXPECT_EQ(overlay->transform()->parent(), canvas->transform());
    EXPECT_TRUE(manager->IsShowingClickTutorial());
    EXPECT_TRUE(manager->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ASSERT_NE(manager->GetTutorialPrefab(), nullptr);

    // A second request while one shows is dropped: no overlay, no extra pause, never finished.
    int dropped = 0;
    manager->ShowClickTutorial(canvas->transform(), button, [&] { ++dropped; });
    EXPECT_EQ(TestClickTutorial::shows, 1);
    // Still 1: a dropped request must not pause, since no click would ever come to undo it and the
    // game would stay stopped.
    EXPECT_EQ(manager->NumPaused(), 1);

    overlay->Click();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(dropped, 0);
    EXPECT_FALSE(manager->IsShowingClickTutorial());
    EXPECT_FALSE(manager->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // The next request is served again, and a missing finish is fine.
    manager->ShowClickTutorial(canvas->transform(), button, nullptr);
    ASSERT_EQ(TestClickTutorial::shows, 2);
    // The caller passed no callback, yet the overlay's own finish still has to run, as it is what
    // ends the pause.
    TestClickTutorial::last->Click();
    EXPECT_FALSE(manager->IsPaused());
}

// The tutorial adds its pause to the one already held, 1 to 2, and the click takes back only its
// own, 2 to 1. Time therefore stays stopped until the outer holder calls UnPause.
TEST_F(ClickTutorialTest, KeepsAnOuterPauseOpen) {
    manager->Pause();
    manager->ShowClickTutorial(canvas->transform(), button, [this] { ++finished; });
    EXPECT_EQ(manager->NumPaused(), 2);
    TestClickTutorial::last->Click();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(manager->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
}

TEST_F(ClickTutorialTest, SpawnsThroughTheInstalledSpawner) {
    int spawned = 0;
    // The replacement does the same instantiation as a plain spawn and adds a count, so the rest
    // of the flow can be checked unchanged. It must return the new object, in which the manager
    // then finds the overlay.
    KilnEManager::TutorialSpawner = [&](const std::shared_ptr<engine::Template>& t,
                                        engine::Transform* parent) {
        ++spawned;
        return engine::Instantiate(t, parent);
    };
    manager->ShowClickTutorial(canvas->transform(), button, [this] { ++finished; });
    EXPECT_EQ(spawned, 1);
    ASSERT_EQ(TestClickTutorial::shows, 1);
    TestClickTutorial::last->Click();
    EXPECT_EQ(finished, 1);
}

// Both folders fail to yield a working overlay. Each request must log one error naming the
// template, leave the callback uncalled and hold no pause, so the second round starts from the
// same state as the first.
TEST_F(ClickTutorialTest, UnusableTemplateEndsTheRequestCleanly) {
    for (const std::string folder : {"", "without"}) {
        UseFixtures(folder);
        engine::LogCapture log;
        manager->ShowClickTutorial(canvas->transform(), button, [this] { ++finished; });
        EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u) << "folder '" << folder << "'";
        EXPECT_EQ(log.Count("Prefabs/ClickTutorial", engine::LogType::Error), 1) << folder;
        EXPECT_EQ(finished, 0);
        EXPECT_FALSE(manager->IsShowingClickTutorial());
        EXPECT_FALSE(manager->IsPaused());
        EXPECT_EQ(engine::Time::timeScale(), 1);
        // Destruction takes effect during a step, so the canvas children can be counted only after
        // one.
        loop.Step();
        EXPECT_EQ(canvas->transform()->childCount(), 0) << "the useless copy stays behind";
    }
}

}  // namespace
}  // namespace KilnExtension
