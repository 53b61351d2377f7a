// Lifecycle order of behaviours, activation, destruction and the lookups over the object tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/core/AwakeBatch.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Journal;
using coretest::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Take hands over the recorded calls and empties the journal, so each check sees only what
// happened since the last one.
class LifecycleTest : public CoreTest {};

TEST_F(LifecycleTest, AwakeAndOnEnableAtOnceThenStartBeforeTheFirstUpdates) {
    Make("A");
    EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable"));
    // The fixed step is 0.02 s, so this frame holds exactly one, and Start must come before it.
    loop.Step(0.02f);
    EXPECT_THAT(Take(), ElementsAre("A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"));
    loop.Step(0.01f);  // no fixed step has accrued
    EXPECT_THAT(Take(), ElementsAre("A.Update", "A.LateUpdate"));
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsAndUpdatesFromTheNextFrame) {
    Recorder* spawner = Make("S");
    // Silences only the per-frame hooks of S; its Awake, OnEnable and Start are still recorded.
    spawner->recordFrameHooks = false;
    bool spawned = false;
    spawner->onUpdate = [&](Recorder&) {
        if (spawned) return;
        spawned = true;
        Make("N");
    };
    loop.Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("S.Awake", "S.OnEnable", "S.Start", "N.Awake", "N.OnEnable"));
    loop.Step(0.01f);  // 0.02 accrued: a fixed step comes first, and N's Start precedes it
    EXPECT_THAT(Take(), ElementsAre("N.Start", "N.FixedUpdate", "N.Update", "N.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndThenRefsReadAsNone) {
    Recorder* a = Make("A");
    Ref<Recorder> ref = a;
    Ref<GameObject> goRef = a->gameObject();
    loop.Step(0.01f);
    Take();
    // The two 0.01 frames add up to one fixed step, which is why A.FixedUpdate opens the list
    // below.
    a->onUpdate = [&](Recorder& self) {
        Object::Destroy(self.gameObject());
        EXPECT_TRUE(ref);  // still there for the rest of the frame
    };
    loop.Step(0.01f);
    EXPECT_THAT(Take(),
                ElementsAre("A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
    loop.Step(0.01f);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(LifecycleTest, DestroyAfterADelayCountsGameTime) {
    Recorder* a = Make("A");
    a->recordFrameHooks = false;
    Ref<Recorder> ref = a;
    Object::Destroy(a->gameObject(), 0.5f);
    // With the scale at 0, 60 frames of 0.1 s add no game time to the delay. Afterwards four
    // frames make 0.4 s, short of 0.5, and two more make 0.6. Checking on both sides of 0.5 keeps
    // float rounding out of the result.
    Time::SetTimeScale(0);
    loop.Run(60, 0.1f);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1);
    loop.Run(4, 0.1f);
    EXPECT_TRUE(ref);
    loop.Run(2, 0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DeactivationDisablesAndReactivationEnablesWithoutAwakeOrStartAgain) {
    Recorder* a = Make("A");
    loop.Step(0.01f);
    Take();
    a->gameObject()->SetActive(false);
    EXPECT_FALSE(a->isActiveAndEnabled());
    loop.Step(0.01f);  // the fixed step due here passes A by
    a->gameObject()->SetActive(true);
    // Only 0.01 s has accrued since the fixed step that passed A by, so no FixedUpdate is expected
    // here.
    loop.Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnEnable", "A.Update", "A.LateUpdate"));
}

TEST_F(LifecycleTest, InactiveOrDisabledBehavioursWaitForTheirHooks) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    Recorder* r = go->AddComponent<Recorder>();
    loop.Step(0.01f);
    EXPECT_THAT(Take(), IsEmpty());  // no Awake on an inactive object

    // Disabled before the object is activated, so that Awake, which needs only an active object,
    // is seen apart from OnEnable and Start, which also need an enabled behaviour.
    r->SetEnabled(false);
    go->SetActive(true);
    loop.Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("A.Awake"));  // Awake even when disabled, but no Start

    r->SetEnabled(true);
    loop.Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"));
}

TEST_F(LifecycleTest, ParentActivationReachesChildrenButNotChildrenSwitchedOff) {
    Recorder* p = Make("P");
    Recorder* c = Make("C", p->transform());
    Recorder* off = Make("Off", p->transform());
    // Off is switched off by itself, so the parent's changes raise no hooks on it and do not bring
    // it back.
    off->gameObject()->SetActive(false);
    Take();
    p->gameObject()->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("P.OnDisable", "C.OnDisable"));
    EXPECT_FALSE(c->gameObject()->activeInHierarchy());
    // activeSelf is the object's own switch and stays true; activeInHierarchy also needs every
    // parent to be active.
    EXPECT_TRUE(c->gameObject()->activeSelf());
    p->gameObject()->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("P.OnEnable", "C.OnEnable"));
    EXPECT_FALSE(off->gameObject()->activeInHierarchy());
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDeactivates) {
    Recorder* hidden = Make("Hidden");
    hidden->gameObject()->SetActive(false);
    Recorder* a = Make("A");
    Take();
    // The hooks run inside SetParent itself; no frame passes between the move and the check.
    a->transform()->SetParent(hidden->transform());
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable"));
    a->transform()->SetParent(nullptr);
    EXPECT_THAT(Take(), ElementsAre("A.OnEnable"));
}

// Destroys its own object from inside its Update, as scripts do.
class SelfDestroyer : public Behaviour {
public:
    // Stays false for the first frame, so that D gets through its Start before it is removed.
    bool armed = false;
    void Update() override {
        // The behaviour goes together with its object, so no member may be used after this call.
        if (armed) Object::DestroyImmediate(gameObject());
    }
};

TEST_F(LifecycleTest, DestroyingDuringUpdateIsSafe) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    Recorder* c = Make("C");
    Recorder* d = Make("D");
    auto* destroyer = d->gameObject()->AddComponent<SelfDestroyer>();
    Ref<Recorder> dRef = d;
    for (Recorder* r : {a, b, c, d}) r->recordFrameHooks = false;
    loop.Step(0.01f);
    Take();
    destroyer->armed = true;
    // A removes B at once and C at the end of the frame; D's own script removes D at once.
    bool done = false;
    // B goes before its turn and must not update. C is only marked, and recording is switched on
    // here to show that it still gets Update and LateUpdate before it goes. C.FixedUpdate is
    // missing from the list because the fixed step ran before this hook.
    a->onUpdate = [&](Recorder&) {
        if (done) return;
        done = true;
        Object::DestroyImmediate(b->gameObject());
        // Passes the component and not its object, so the GameObject C outlives it.
        Object::Destroy(c);
        c->recordFrameHooks = true;
    };
    loop.Step(0.01f);
    // D's hooks fall between C.Update and C.LateUpdate: updates run in the order of creation, and
    // D's destroyer has its turn after C.
    EXPECT_THAT(Take(), ElementsAre("B.OnDisable", "B.OnDestroy", "C.Update", "D.OnDisable", "D.OnDestroy",
                                    "C.LateUpdate", "C.OnDisable", "C.OnDestroy"));
    EXPECT_FALSE(dRef);
    EXPECT_EQ(GameObject::Find("C")->GetComponent<Recorder>(), nullptr);  // only the component went
    loop.Step(0.01f);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(LifecycleTest, DestroyingAParentTakesTheSubtree) {
    Recorder* p = Make("P");
    Recorder* c = Make("C", p->transform());
    Ref<Recorder> childRef = c;
    Take();
    Object::DestroyImmediate(p->gameObject());
    // The whole subtree is disabled before anything in it is destroyed, parent first in both
    // rounds, so an OnDestroy never meets a relative that is still enabled.
    EXPECT_THAT(Take(), ElementsAre("P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
}

TEST_F(LifecycleTest, AwakeBatchWakesEverythingAfterTheTreeIsBuilt) {
    Recorder* probe = nullptr;
    {
        // Holds back Awake and OnEnable until the batch leaves its scope, hence the inner braces.
        AwakeBatch batch;
        Recorder* root = Make("Root");
        // Set after Make, which works only because the batch delays Awake. The lookup finds
        // Root/Child although the child is made later; without the batch, Awake would already have
        // run.
        root->onAwake = [&](Recorder&) { probe = GameObject::Find("Root/Child")->GetComponent<Recorder>(); };
        Make("Child", root->transform());
        EXPECT_THAT(journal, IsEmpty());
    }
    EXPECT_THAT(Take(), ElementsAre("Root.Awake", "Root.OnEnable", "Child.Awake", "Child.OnEnable"));
    EXPECT_NE(probe, nullptr);
}

TEST_F(LifecycleTest, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    a->recordFrameHooks = false;
    a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    LogCapture capture;
    loop.Step(0.01f);
    loop.Step(0.01f);
    // Two frames give two errors: a behaviour that throws stays enabled and is called again. The
    // line names the hook, the object and the exception's text.
    EXPECT_EQ(capture.Count("Update of 'A' failed: boom", LogType::Error), 2);
    EXPECT_THAT(Take(), ::testing::Contains("B.LateUpdate"));
    (void)b;
}

// ---- lookups ----

struct IMarker {
    virtual ~IMarker() = default;
    virtual int Mark() const = 0;
};
// IMarker is unrelated to Component, so finding it from a Component pointer takes a cast across to
// the other base.
class Marked : public Behaviour, public IMarker {
public:
    int Mark() const override { return 7; }
};
class SpecialTransform : public Transform {};

TEST_F(LifecycleTest, ComponentLookupsFindDerivedTypesAndInterfaces) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid");
    GameObject* leaf = GameObject::Create("Leaf");
    mid->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(mid->transform());
    Marked* marked = leaf->AddComponent<Marked>();

    EXPECT_EQ(leaf->GetComponent<IMarker>(), marked);
    EXPECT_EQ(leaf->GetComponent<Behaviour>(), marked);
    EXPECT_EQ(root->GetComponent<IMarker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<IMarker>(), marked);
    // The search upwards starts at the object itself, so it returns the leaf's own transform and
    // not that of Mid.
    EXPECT_EQ(marked->GetComponentInParent<Transform>(), leaf->transform());
    EXPECT_EQ(root->GetComponentsInChildren<Transform>().size(), 3u);
    IMarker* out = nullptr;
    EXPECT_TRUE(leaf->TryGetComponent(out));
    EXPECT_EQ(out->Mark(), 7);

    // The leaf is still active by its own switch, but an inactive parent hides it from searches
    // unless they are told to include inactive objects.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<IMarker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<IMarker>(true), marked);
    EXPECT_EQ(Object::FindObjectOfType<Marked>(), nullptr);
    EXPECT_EQ(Object::FindObjectOfType<Marked>(true), marked);
    mid->SetActive(true);
    EXPECT_EQ(Object::FindObjectOfType<IMarker>(), marked);

    Ref<IMarker> ref = marked;
    Object::DestroyImmediate(leaf);
    EXPECT_FALSE(ref);
}

// A declared type, an undeclared class below it and a declared one below that: the lookups
// without RTTI must give the same answers as dynamic_cast at every level.
class Declared : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(Declared, Behaviour)
};
// Has no type declaration of its own, so it must not be mistaken for Declared: a plain Declared is
// not an UndeclaredBelow.
class UndeclaredBelow : public Declared {};
class DeclaredBelowUndeclared : public UndeclaredBelow {
public:
    // Names the nearest declared ancestor as its base, not the direct base, which has no
    // declaration to refer to.
    ENGINE_OBJECT_TYPE(DeclaredBelowUndeclared, Declared)
};
class OtherDeclared : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(OtherDeclared, Behaviour)
};

TEST_F(LifecycleTest, TypeLookupsWithoutRttiAgreeWithDynamicCastAcrossTheHierarchy) {
    GameObject* go = GameObject::Create("Typed");
    Component* plain = go->AddComponent<Marked>();
    Component* declared = go->AddComponent<Declared>();
    Component* below = go->AddComponent<UndeclaredBelow>();
    Component* deepest = go->AddComponent<DeclaredBelowUndeclared>();
    Component* other = go->AddComponent<OtherDeclared>();
    const std::vector<Component*> all{go->transform(), plain, declared, below, deepest, other};
    // The tag carries a type into the generic lambda without creating an object of it. Every type
    // is tried on all six components, so wrong matches show up as well as missed ones.
    auto agree = [&](auto tag) {
        using T = typename decltype(tag)::type;
        for (Component* c : all) {
            EXPECT_EQ(IsA<T>(c), dynamic_cast<T*>(c) != nullptr) << c->GetInstanceID();
            EXPECT_EQ(ObjectCast<T>(c), dynamic_cast<T*>(c));
        }
    };
    agree(std::type_identity<Component>{});
    agree(std::type_identity<Transform>{});
    agree(std::type_identity<Behaviour>{});
    agree(std::type_identity<Declared>{});
    agree(std::type_identity<UndeclaredBelow>{});
    agree(std::type_identity<DeclaredBelowUndeclared>{});
    agree(std::type_identity<OtherDeclared>{});
    agree(std::type_identity<IMarker>{});
    EXPECT_FALSE(IsA<Declared>(static_cast<Object*>(nullptr)));
    EXPECT_EQ(go->GetComponent<DeclaredBelowUndeclared>(), deepest);
    EXPECT_EQ(go->GetComponent<OtherDeclared>(), other);
    std::vector<Declared*> declaredOnes;
    go->GetComponents(declaredOnes);
    // The plain one, the undeclared one below it and the deepest one all count as Declared; Marked
    // and OtherDeclared do not.
    EXPECT_EQ(declaredOnes.size(), 3u);
}

TEST_F(LifecycleTest, FindByNamePathAndTagSeesActiveObjectsOnly) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* button = GameObject::Create("Button");
    button->transform()->SetParent(canvas->transform());
    button->SetTag("Player");
    // A bare name is found at any depth, not only among the roots.
    EXPECT_EQ(GameObject::Find("Button"), button);
    EXPECT_EQ(GameObject::Find("Canvas/Button"), button);
    EXPECT_EQ(GameObject::Find("/Canvas/Button"), button);
    EXPECT_EQ(GameObject::Find("Canvas/Nope"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), button);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_TRUE(button->CompareTag("Player"));
    button->SetActive(false);
    EXPECT_EQ(GameObject::Find("Button"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
}

TEST_F(LifecycleTest, AddingATransformSubclassReplacesTheTransformInPlace) {
    GameObject* parent = GameObject::Create("P");
    GameObject* go = GameObject::Create("G");
    GameObject* child = GameObject::Create("C");
    go->transform()->SetParent(parent->transform());
    child->transform()->SetParent(go->transform());
    go->transform()->SetLocalPosition({1, 2, 3});
    // Refers to the transform about to be replaced. It must read as none afterwards, so code that
    // keeps a Ref has to fetch the transform again.
    Ref<Transform> old = go->transform();

    auto* special = go->AddComponent<SpecialTransform>();
    EXPECT_EQ(go->transform(), special);
    EXPECT_FALSE(old);
    EXPECT_EQ(special->parent(), parent->transform());
    // The new transform takes over the old one's place among the parent's children, its own
    // children and its local position.
    EXPECT_EQ(parent->transform()->GetChild(0), special);
    EXPECT_EQ(child->transform()->parent(), special);
    EXPECT_EQ(special->localPosition(), (Vector3{1, 2, 3}));
    // An object has one transform, so asking for the plain type again returns the one already
    // there.
    EXPECT_EQ(go->AddComponent<Transform>(), special);
    EXPECT_EQ(go->GetComponents<Transform>().size(), 1u);
}

TEST_F(LifecycleTest, LayersOutsideTheRangeAreRefused) {
    GameObject* go = GameObject::Create("G");
    LogCapture capture;
    // 31 is the highest layer accepted. The two calls after it are each refused with one error and
    // leave the layer as it was.
    go->SetLayer(31);
    go->SetLayer(32);
    go->SetLayer(-1);
    EXPECT_EQ(go->layer(), 31);
    EXPECT_EQ(capture.Texts(LogType::Error).size(), 2u);
}

}  // namespace
