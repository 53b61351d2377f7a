// The pool hands out parked copies before making new ones, parks instead of destroying, runs the
// spawn and recycle hooks once per trip and times auto-recycling in game time.
#include "kiln/pool/PoolObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "kiln/common/KilnEManager.h"
#include "kiln/pool/PoolExtension.h"
#include "kiln/pool/RecyclableObject.h"
#include "kiln/pool/RegisterKilnPoolTypes.h"
#include "tests/support/CountingAllocator.h"

namespace KilnExtension {
namespace {

// Records its trips: what the hooks saw, and whether it was ever destroyed.
class PoolProbe : public RecyclableObject {
public:
    // Both statics are shared by the probes of a test and outlive it, so SetUp clears them;
    // otherwise the exact log comparison and the zero destroyed count would see entries from an
    // earlier test.
    static inline std::vector<std::string> log;
    static inline int destroyed = 0;

    // Read inside OnSpawn, before Spawn applies a requested parent or position, which lets the
    // placement test tell which of the two came first.
    engine::Transform* parentAtSpawn = nullptr;
    int spawns = 0;
    int recycles = 0;

    void OnEnable() override { log.push_back("enable " + name()); }
    void OnDisable() override { log.push_back("disable " + name()); }
    void OnDestroy() override { ++destroyed; }
    // The base hook is called first, so the probe adds its records to the class's own spawn
    // handling instead of replacing it.
    void OnSpawn() override {
        RecyclableObject::OnSpawn();
        ++spawns;
        parentAtSpawn = transform()->parent();
        log.push_back("spawn " + name());
    }
    // Writes down the state as the hook sees it. The expected "recycled parked inactive" therefore
    // proves that the copy was flagged as parked and switched off before the hook ran.
    void OnRecycled() override {
        ++recycles;
        log.push_back(std::string("recycled ") + (IsInPool() ? "parked" : "out") + " " +
                      (gameObject()->activeSelf() ? "active" : "inactive"));
    }
};

// A component that cannot be pooled.
class PlainPart : public engine::Behaviour {};

// Builds a template with one component, whose name also becomes the name of its pool. The
// arguments are spliced into the JSON unescaped, so a name must not contain quotes and fields must
// itself be a JSON object.
std::shared_ptr<engine::Template> MakeTemplate(const std::string& name, const std::string& component,
                                               const std::string& fields = "{}") {
    auto t =
        engine::Template::Parse(R"({"template": {"name": ")" + name + R"(", "components": [{"class": ")" +
                                    component + R"(", "fields": )" + fields + "}]}}",
                                "Tests/" + name);
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. A parse
    // error is recorded as a failure and the caller gets null.
    EXPECT_TRUE(t) << t.error();
    return t ? t.take() : nullptr;
}

class PoolObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterKilnPoolTypes();
        engine::TypeRegistry::Register<PoolProbe>("PoolProbe");
        // Templates refer to components by these registered strings, and here the string differs
        // from the C++ class name.
        engine::TypeRegistry::Register<PlainPart>("PoolPlainPart");
        PoolProbe::log.clear();
        PoolProbe::destroyed = 0;
        coin = MakeTemplate("Coin", "PoolProbe");
    }

    PoolObjects* pool() { return PoolObjects::Ins(); }
    PoolProbe* SpawnCoin() { return pool()->Spawn<PoolProbe>(coin); }
    // Steps frames of a quarter second until game time reaches `t`.
    void RunUntilTime(float t) {
        while (engine::Time::time() < t - 1e-4f) loop.Step(0.25f);
    }

    // Frames advance when a test steps the loop, so game time is under the test's control.
    // Declared before coin, it is destroyed after it.
    engine::Loop loop;
    std::shared_ptr<engine::Template> coin;
};

// Follows one copy through spawn, recycle and respawn, then two copies at once, to fix both the
// order of the hooks and the order of the queue.
TEST_F(PoolObjectsTest, RecycledObjectIsParkedAndComesBackOnTheNextSpawn) {
    PoolProbe* first = SpawnCoin();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->PoolName(), "Coin") << "a copy belongs to the pool named after its template";
    EXPECT_EQ(first->name(), "Coin(Clone)");
    EXPECT_FALSE(first->IsInPool());
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->spawns, 1);

    first->Recycle();
    EXPECT_TRUE(first->IsInPool());
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->parent(), pool()->transform());
    EXPECT_EQ(pool()->ParkedCount("Coin"), 1);
    // The order is part of the contract: OnSpawn runs on a copy that is already enabled, and
    // OnRecycled on one that is already disabled.
    EXPECT_EQ(PoolProbe::log, (std::vector<std::string>{"enable Coin(Clone)", "spawn Coin(Clone)",
                                                        "disable Coin(Clone)", "recycled parked inactive"}));
    // Lets frames pass while the copy is parked, so that a destroy put off to the end of a frame
    // would have shown up by the next spawn.
    loop.Run(3);

    PoolProbe* again = SpawnCoin();
    EXPECT_EQ(again, first) << "the parked copy is reused";
    EXPECT_FALSE(again->IsInPool());
    EXPECT_TRUE(again->gameObject()->activeInHierarchy());
    EXPECT_EQ(again->spawns, 2);
    EXPECT_EQ(pool()->ParkedCount("Coin"), 0);

    PoolProbe* second = SpawnCoin();
    EXPECT_NE(second, first) << "an object that is out is never handed out twice";
    // Returned in the order second, first. The two spawns at the end expect the same order, which
    // a last-in, first-out store would reverse.
    second->Recycle();
    first->Recycle();
    loop.Run(3);
    EXPECT_EQ(PoolProbe::destroyed, 0) << "the pool never destroys";
    EXPECT_EQ(SpawnCoin(), second) << "parked objects come back in the order they were returned";
    EXPECT_EQ(SpawnCoin(), first);
}

TEST_F(PoolObjectsTest, RecyclingTwiceParksOnce) {
    PoolProbe* coinCopy = SpawnCoin();
    coinCopy->Recycle();
    coinCopy->Recycle();
    // A third return of the same copy, this time through the pool's own Destroy. It must change
    // nothing: the hook count and the parked count both stay at 1.
    pool()->Destroy(coinCopy);
    EXPECT_EQ(coinCopy->recycles, 1);
    EXPECT_EQ(pool()->ParkedCount("Coin"), 1);
    // This spawn takes the single queue entry, so the next one has to make a new copy.
    EXPECT_EQ(SpawnCoin(), coinCopy);
    EXPECT_NE(SpawnCoin(), coinCopy) << "queued twice, it would have been handed out twice";
}

TEST_F(PoolObjectsTest, AutoRecycleCountsGameTimeFromEachSpawn) {
    auto timed = MakeTemplate("Smoke", "PoolProbe", R"({"isAutoRecycle": true, "timeAutoRecycle": 2})");
    // Starting at 10 instead of 0 separates a wait counted from the spawn from one counted from
    // the start of the game.
    RunUntilTime(10);
    PoolProbe* smoke = pool()->Spawn<PoolProbe>(timed);
    ASSERT_NE(smoke, nullptr);
    // The last quarter-second frame before the wait ends at 10 + 2 = 12.
    RunUntilTime(11.75f);
    EXPECT_FALSE(smoke->IsInPool());
    RunUntilTime(12);
    EXPECT_TRUE(smoke->IsInPool()) << "parked 2 s after the spawn";
    EXPECT_EQ(smoke->recycles, 1);

    // Recycled by hand at 11 and spawned again at 11.5: the first timer must not park it at 12.
    RunUntilTime(20);
    // This spawn at 20 starts a timer due at 22. The copy goes back at 21 and is out again at
    // 21.5, which makes the new due time 23.5. Being out at 23.25 shows that the timer for 22 had
    // no effect.
    ASSERT_EQ(pool()->Spawn<PoolProbe>(timed), smoke);
    RunUntilTime(21);
    smoke->Recycle();
    RunUntilTime(21.5f);
    ASSERT_EQ(pool()->Spawn<PoolProbe>(timed), smoke);
    RunUntilTime(23.25f);
    EXPECT_FALSE(smoke->IsInPool()) << "a timer outlived the spawn that started it";
    RunUntilTime(23.5f);
    EXPECT_TRUE(smoke->IsInPool());

    // The wait stands still while the game is paused.
    RunUntilTime(30);
    ASSERT_EQ(pool()->Spawn<PoolProbe>(timed), smoke);
    KilnEManager::Ins()->Pause();
    // Eight frames of 0.25 s are 2 s, as long as the whole wait. A fixed number of frames is
    // needed because game time stands still here, so RunUntilTime would loop forever. The due time
    // stays 30 + 2 = 32.
    loop.Run(8, 0.25f);
    KilnEManager::Ins()->UnPause();
    RunUntilTime(31.75f);
    EXPECT_FALSE(smoke->IsInPool());
    RunUntilTime(32);
    EXPECT_TRUE(smoke->IsInPool());
    // The four returns are at 12, by hand at 21, at 23.5 and at 32.
    EXPECT_EQ(smoke->recycles, 4);
}

TEST_F(PoolObjectsTest, SpawnPlacesTheObjectAfterOnSpawn) {
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    // The holder is moved and turned so that a zero local pose differs from a zero world pose; at
    // the origin the two could not be told apart.
    holder->transform()->SetPosition({5, 1, -2});
    holder->transform()->SetEulerAngles({0, 90, 0});
    const engine::Vector3 target{3, 4, 5};
    const engine::Quaternion turn = engine::Quaternion::Euler(0, 45, 0);

    const struct {
        const char* what;
        int overload;  // 0: as it is, 1: under parent, 2: at a position, 3: with a rotation too
    } cases[] = {{"as it is", 0}, {"under parent", 1}, {"at position", 2}, {"at position and rotation", 3}};
    // One copy serves all the cases. It is the sole entry in the queue at each spawn, so the
    // ASSERT below can demand the same pointer back.
    PoolProbe* copy = SpawnCoin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Leave the copy somewhere else before parking it.
        copy->transform()->SetParent(nullptr);
        copy->transform()->SetPosition({-7, 8, 9});
        copy->transform()->SetEulerAngles({10, 20, 30});
        copy->Recycle();
        // Read after Recycle, so the case without placement is compared with the pose the copy had
        // in the pool, whatever parking did to it.
        const engine::Vector3 parkedAt = copy->transform()->position();

        PoolProbe* spawned = nullptr;
        switch (c.overload) {
            case 0:
                spawned = pool()->Spawn<PoolProbe>(coin);
                break;
            case 1:
                spawned = pool()->Spawn<PoolProbe>(coin, holder->transform());
                break;
            case 2:
                spawned = pool()->Spawn<PoolProbe>(coin, target);
                break;
            default:
                spawned = pool()->Spawn<PoolProbe>(coin, target, turn);
                break;
        }
        ASSERT_EQ(spawned, copy);
        // Checked for each overload: the copy is still under the pool during OnSpawn, so code in
        // that hook cannot rely on the requested parent or position.
        EXPECT_EQ(copy->parentAtSpawn, pool()->transform()) << "OnSpawn sees it where it was parked";
        engine::Transform* t = copy->transform();
        switch (c.overload) {
            case 0:
                EXPECT_EQ(t->parent(), pool()->transform());
                // Without a placement argument, the spawn leaves the copy where it was parked,
                // still under the pool.
                EXPECT_EQ(t->position(), parkedAt);
                break;
            case 1:
                EXPECT_EQ(t->parent(), holder->transform());
                // Spawning under a parent resets the local pose, so the old (-7, 8, 9) and its
                // rotation are gone and the copy sits at the holder's world position (5, 1, -2).
                EXPECT_EQ(t->localPosition(), engine::Vector3::zero());
                EXPECT_NEAR(engine::Quaternion::Angle(t->localRotation(), engine::Quaternion::identity()), 0,
                            1e-3f);
                EXPECT_EQ(t->position(), holder->transform()->position());
                break;
            case 2:
                EXPECT_EQ(t->position(), target);
                // Giving a position does not change the parent; the copy stays a child of the
                // pool.
                EXPECT_EQ(t->parent(), pool()->transform());
                break;
            default:
                EXPECT_EQ(t->position(), target);
                // Compared as an angle with a tolerance, since float math on rotations need not
                // give the same bits.
                EXPECT_NEAR(engine::Quaternion::Angle(t->rotation(), turn), 0, 1e-3f);
                break;
        }
    }
}

TEST_F(PoolObjectsTest, RecyleParksAWholeListInOrder) {
    std::vector<PoolProbe*> raw{SpawnCoin(), SpawnCoin(), SpawnCoin()};
    // Recyle empties the list it is given, so the pointers are kept here for the checks that
    // follow.
    const std::vector<PoolProbe*> expected = raw;
    PoolExtension::Recyle(raw);
    EXPECT_TRUE(raw.empty());
    EXPECT_EQ(pool()->ParkedCount("Coin"), 3);
    for (PoolProbe* p : expected) EXPECT_TRUE(p->IsInPool());
    // The elements of a braced list are evaluated from left to right, so the three spawns happen
    // in index order and can be matched with expected.
    std::vector<engine::Ref<PoolProbe>> refs{SpawnCoin(), SpawnCoin(), SpawnCoin()};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(refs[i].get(), expected[i]) << "handed out in parking order";

    // Destroyed at once and not at frame end, so its Ref is already empty when Recyle walks the
    // list. Of three elements, two get parked.
    engine::Object::DestroyImmediate(refs[1]->gameObject());
    PoolExtension::Recyle(refs);  // a destroyed element is skipped
    EXPECT_TRUE(refs.empty());
    EXPECT_EQ(pool()->ParkedCount("Coin"), 2);
}

// Checks the queue's order across growth and wrap-around, then repeats spawns and recycles with
// allocations counted.
TEST_F(PoolObjectsTest, ParkedCopiesKeepTheirOrderWhileTheQueueGrowsAndWrapsAndAllocateNothingOnceWarm) {
    auto plain = MakeTemplate("Spark", "RecyclableObject");
    std::vector<RecyclableObject*> out;
    for (int i = 0; i < 20; ++i) out.push_back(pool()->Spawn(plain));
    // Created counts the copies made, not the spawns: it is still 20 after the later rounds.
    EXPECT_EQ(pool()->Created(), 20u);
    // Half back, a quarter out again (the queue's head moves on), then the rest back: the ring
    // wraps, then grows past its first sizes with the oldest parked copy still first.
    for (int i = 0; i < 10; ++i) out[i]->Recycle();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pool()->Spawn(plain), out[i]) << i;
    for (int i = 10; i < 20; ++i) out[i]->Recycle();
    for (int i = 0; i < 5; ++i) out[i]->Recycle();
    // Copies 5 to 9 stayed parked, 10 to 19 came next and 0 to 4 last. That is 5 + 10 + 5 = 20
    // entries, expected back as 5..19 followed by 0..4.
    std::vector<RecyclableObject*> expected(out.begin() + 5, out.begin() + 20);
    expected.insert(expected.end(), out.begin(), out.begin() + 5);
    ASSERT_EQ(pool()->ParkedCount("Spark"), 20);
    std::vector<RecyclableObject*> handedOut;
    handedOut.reserve(20);
    for (int i = 0; i < 20; ++i) handedOut.push_back(pool()->Spawn(plain));
    EXPECT_EQ(handedOut, expected);
    EXPECT_EQ(pool()->Created(), 20u) << "every one came from the queue";

    // The same traffic again: nothing grows any more.
    loop.Step();
    const std::uint64_t traffic = pool()->Traffic();
    testsupport::allocations = 0;
    // Counting covers just the pool traffic. The assertions come after it is switched off, because
    // the test framework may allocate for its own purposes.
    testsupport::counting = true;
    for (int round = 0; round < 3; ++round) {
        for (RecyclableObject* r : handedOut) r->Recycle();
        // Bound by reference, so each slot is overwritten in place and the vector itself needs no
        // memory.
        for (RecyclableObject*& r : handedOut) r = pool()->Spawn(plain);
    }
    testsupport::counting = false;
    EXPECT_EQ(testsupport::allocations.load(), 0);
    // Recycles and spawns both count as traffic: 3 rounds of 20 + 20 give 120.
    EXPECT_EQ(pool()->Traffic(), traffic + 120);
    EXPECT_EQ(pool()->Created(), 20u);
}

TEST_F(PoolObjectsTest, ParkedObjectDestroyedFromOutsideIsReplacedByANewCopy) {
    PoolProbe* gone = SpawnCoin();
    gone->Recycle();
    engine::Object::Destroy(gone->gameObject());
    // Destroy takes effect at the end of the frame, so after this step the queue holds an entry
    // for an object that is gone, and the next spawn has to pass over it.
    loop.Step();
    PoolProbe* fresh = SpawnCoin();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsAlive());
    EXPECT_TRUE(fresh->gameObject()->activeSelf());

    // One whose destroy is only scheduled is not handed out either: it would vanish at frame end.
    fresh->Recycle();
    engine::Object::Destroy(fresh->gameObject());
    // Held by Ref, because the question after the next step is whether it is still alive, which a
    // raw pointer could not answer.
    engine::Ref<PoolProbe> next = SpawnCoin();
    EXPECT_NE(next.get(), fresh);
    loop.Step();
    EXPECT_TRUE(next);
}

TEST_F(PoolObjectsTest, ParkedObjectsSurviveASceneLoad) {
    engine::SceneManager::SetBuildList({"Loading", "Game"});
    // Refs and not pointers: one of the two objects is destroyed by the scene load, and the test
    // must still be able to ask about it.
    engine::Ref<PoolProbe> parked = SpawnCoin();
    engine::Ref<PoolProbe> out = SpawnCoin();
    parked->Recycle();
    engine::SceneManager::LoadScene(1);
    loop.Run(2);
    EXPECT_TRUE(parked) << "parked objects live with the pool's persistent object";
    EXPECT_FALSE(out) << "an object that is out belongs to its scene";
    // The surviving copy is the single entry, so this spawn empties the queue and the next one has
    // to create.
    EXPECT_EQ(SpawnCoin(), parked.get());
    EXPECT_NE(SpawnCoin(), nullptr) << "the destroyed one is not in the queue";
}

TEST_F(PoolObjectsTest, LivePrototypeIsCopiedNeverHandedOut) {
    engine::GameObject* holder = engine::GameObject::Create("Screen");
    engine::GameObject* protoObject = engine::GameObject::Create("Icon");
    protoObject->transform()->SetParent(holder->transform());
    protoObject->SetActive(false);
    PoolProbe* proto = protoObject->AddComponent<PoolProbe>();
    proto->isAutoRecycle = true;
    proto->timeAutoRecycle = 1;

    PoolProbe* copy = pool()->Spawn(proto, holder->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, proto);
    EXPECT_FALSE(protoObject->activeSelf()) << "the prototype stays as authored";
    // The pool takes the prototype's own name, without the suffix a copy gets.
    EXPECT_EQ(copy->PoolName(), "Icon");
    EXPECT_TRUE(copy->isAutoRecycle) << "authored fields are copied";
    EXPECT_EQ(copy->transform()->parent(), holder->transform());
    copy->Recycle();
    EXPECT_EQ(pool()->Spawn(proto), copy);

    // A copy that is out, used as the template, leads to the same pool.
    PoolProbe* other = pool()->Spawn(proto);
    copy->Recycle();
    // The spawn returns the parked copy from the "Icon" pool; it does not start a separate pool
    // for other or hand out other itself.
    EXPECT_EQ(pool()->Spawn(other), copy);
}

TEST_F(PoolObjectsTest, UnusableTemplatesAndWrongClassesYieldNone) {
    engine::LogCapture log;
    // The typed nulls select the template overload and the live prototype overload; a bare nullptr
    // would not say which is meant. Each logs one error.
    EXPECT_EQ(pool()->Spawn(std::shared_ptr<engine::Template>()), nullptr);
    EXPECT_EQ(pool()->Spawn(static_cast<const PoolProbe*>(nullptr)), nullptr);
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 2u);

    log.Clear();
    auto plain = MakeTemplate("Plain", "PoolPlainPart");
    EXPECT_EQ(pool()->Spawn(plain), nullptr);
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u);

    // Two templates with one name share a pool: a parked copy of the other class yields none.
    auto sharedName = MakeTemplate("Coin", "RecyclableObject");
    RecyclableObject* plainCoin = pool()->Spawn(sharedName);
    ASSERT_NE(plainCoin, nullptr);
    plainCoin->Recycle();
    log.Clear();
    // The front of the "Coin" queue is a plain RecyclableObject while the call asks for a
    // PoolProbe. The result is null with an error, not a freshly made copy, so callers must check
    // it.
    EXPECT_EQ(SpawnCoin(), nullptr);
    EXPECT_EQ(log.Count("is not of the requested class", engine::LogType::Error), 1);
}

TEST_F(PoolObjectsTest, ClickTutorialIsSpawnedThroughThePool) {
    // Checked first because the rest of the test calls through this hook.
    ASSERT_TRUE(KilnEManager::TutorialSpawner);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    engine::GameObject* shown = KilnEManager::TutorialSpawner(coin, canvas->transform());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->transform()->parent(), canvas->transform());
    shown->GetComponent<PoolProbe>()->Recycle();
    // Getting the same object back shows that the spawner went through the pool and did not just
    // make another copy.
    EXPECT_EQ(KilnEManager::TutorialSpawner(coin, canvas->transform()), shown);

    auto plain = MakeTemplate("PlainOverlay", "PoolPlainPart");
    // PlainPart is not a RecyclableObject, so this copy has no pool to return to; the spawner
    // still has to create it under the canvas.
    engine::GameObject* copy = KilnEManager::TutorialSpawner(plain, canvas->transform());
    ASSERT_NE(copy, nullptr) << "a template that cannot be pooled is still shown";
    EXPECT_EQ(copy->transform()->parent(), canvas->transform());
}

}  // namespace
}  // namespace KilnExtension
