// The two kinds of single-instance service: registration at wake, replacement, release at
// destroy, and the auto-created persistent object.
#include "kiln/common/Singleton.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "kiln/common/AutoInstantiateSingletonKiln.h"
#include "kiln/common/KilnEManager.h"

namespace KilnExtension {
namespace {

// Pins down how two kinds of single-instance component fill and empty their slot. The first kind
// registers when it wakes, the newest one wins, and the slot is emptied only when its current
// holder is destroyed. The second kind creates its own named object on first request, keeps it
// across scene loads and makes a new one after it was destroyed. Small counting components stand
// for each kind, and loop steps let pending destruction and loads happen before the results are
// read.
struct Service : Singleton<Service> {
    int setUps = 0;

protected:
    void SetUp() override { ++setUps; }
};

struct Helper : AutoInstantiateSingletonKiln<Helper> {
    Helper* seenAtWake = nullptr;
    int setUps = 0;
    // Calls Ins() while the object is still being created, the moment when an instance not yet
    // stored would lead to a second one.
    void Awake() override { seenAtWake = Ins(); }

protected:
    void SetUp() override { ++setUps; }
};

class SingletonTest : public ::testing::Test {
protected:
    engine::Loop loop;
};

TEST_F(SingletonTest, RegistersAtWakeAndLaterOnesReplace) {
    EXPECT_EQ(Service::Ins(), nullptr);

    engine::GameObject* sleeping = engine::GameObject::Create("sleeping");
    // Deactivated before the component is added, so the wake call waits until SetActive(true)
    // further down.
    sleeping->SetActive(false);
    Service* late = sleeping->AddComponent<Service>();
    EXPECT_EQ(Service::Ins(), nullptr) << "registered before waking";

    Service* first = engine::GameObject::Create("first")->AddComponent<Service>();
    EXPECT_EQ(Service::Ins(), first);
    EXPECT_EQ(first->setUps, 1);

    Service* second = engine::GameObject::Create("second")->AddComponent<Service>();
    EXPECT_EQ(Service::Ins(), second);
    engine::Object::Destroy(first->gameObject());
    loop.Step();
    EXPECT_EQ(Service::Ins(), second) << "destroying a replaced component must not clear the slot";

    // Waking now makes this component the newest, so it takes the slot from second although it was
    // added before it.
    sleeping->SetActive(true);
    EXPECT_EQ(Service::Ins(), late);
    EXPECT_EQ(late->setUps, 1);

    engine::Object::Destroy(late);
    loop.Step();
    // The slot does not fall back to second, which is still alive: a replaced component is not
    // remembered.
    EXPECT_EQ(Service::Ins(), nullptr);
    EXPECT_EQ(second->setUps, 1);
}

TEST_F(SingletonTest, AutoInstantiatedObjectIsNamedAndPersistent) {
    engine::SceneManager::SetBuildList({"Loading", "Game"});
    KilnEManager* manager = KilnEManager::Ins();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(KilnEManager::Ins(), manager);
    EXPECT_EQ(manager->gameObject()->name(), "[Kiln Extension] KilnEManager");
    EXPECT_EQ(engine::Object::FindObjectsOfType<KilnEManager>().size(), 1u);

    engine::GameObject* ordinary = engine::GameObject::Create("ordinary");
    // An ordinary object that the load must destroy, which proves that the manager outlived a real
    // scene change.
    engine::Ref<engine::GameObject> ordinaryRef = ordinary;
    engine::SceneManager::LoadScene(1);
    loop.Step();
    loop.Step();
    EXPECT_FALSE(ordinaryRef) << "the load did not replace the scene";
    EXPECT_EQ(KilnEManager::Ins(), manager);
    EXPECT_EQ(manager->gameObject()->scene(), engine::SceneManager::DontDestroyOnLoadScene());
}

TEST_F(SingletonTest, AutoInstantiatedIsRecreatedAfterDestroyAndNeverSearched) {
    // A component of the class placed by hand is not adopted.
    engine::GameObject::Create("placed")->AddComponent<Helper>();
    // The placed component's own Awake has already called Ins(), so the object returned here can
    // date from that moment. Either way it is a separate, named one.
    Helper* created = Helper::Ins();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject()->name(), "[Kiln Extension] Helper");
    EXPECT_EQ(created->seenAtWake, created) << "an Ins() from its own Awake must find itself";
    EXPECT_EQ(created->setUps, 0) << "the base never calls SetUp";

    engine::Ref<Helper> createdRef = created;
    engine::Object::Destroy(created->gameObject());
    loop.Step();
    ASSERT_FALSE(createdRef);
    Helper* again = Helper::Ins();
    ASSERT_NE(again, nullptr);
    int named = 0;
    // The placed Helper is found by this search too, so only objects with the generated name are
    // counted.
    for (Helper* h : engine::Object::FindObjectsOfType<Helper>())
        named += h->gameObject()->name() == "[Kiln Extension] Helper";
    EXPECT_EQ(named, 1);
}

}  // namespace
}  // namespace KilnExtension
