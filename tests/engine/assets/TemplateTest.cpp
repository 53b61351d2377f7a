// Templates and Instantiate: authored trees copied whole, references pointed to the copy, waking
// only after the tree is complete, nested templates, copies of live objects, scenes from files,
// and the class registry they rely on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/assets/AssetTestTypes.h"

using namespace engine;
using namespace assettest;
using ::testing::ElementsAre;

namespace {

// Builds object trees from template files, inline JSON and live objects, then walks the results by
// child path and compares pointers, so a reference that leads to the wrong object shows up as a
// different address. Probe components write their callbacks as text lines into the fixture's
// journal through a static pointer, which lets the tests compare the exact order of waking. The
// journal is cleared before a step whose callbacks should be seen alone, and the loop is stepped
// where Start or a scene load has to happen. Expected errors are counted with a LogCapture created
// ahead of the calls that cause them.
bool Near(const Vector3& a, const Vector3& b) {
    return Vector3::Distance(a, b) < 1e-4f;
}
// For unit quaternions q and -q are the same rotation, hence the absolute value. The dot product
// is the cosine of half the angle between them, so 0.99999 accepts about half a degree of
// difference.
bool Near(const Quaternion& a, const Quaternion& b) {
    return std::abs(Quaternion::Dot(a, b)) > 0.99999f;
}

// googletest makes a new fixture for each test, so every test starts with its own loop and an
// empty journal.
class TemplateTest : public ::testing::Test {
protected:
    // Class names in template files are looked up in the registry, so the types are registered
    // before any test loads one. This runs once per test, so registering must tolerate being
    // repeated in one process.
    TemplateTest() {
        RegisterTestTypes();
        Resources::SetRoot(FixturesDir());
        Probe::journal = &journal;
    }
    // Members are destroyed after this body, journal first and loop after it. Unhooking the
    // pointer here keeps a probe that is called back during that teardown from writing into a dead
    // vector.
    ~TemplateTest() override {
        Probe::journal = nullptr;
        Resources::ClearCache();
    }

    // The path is relative to go and leaves out go's own name, as in "Body/Head". It also finds
    // inactive objects such as Sleeper. An unknown path gives null, which callers must check
    // before using the result.
    static GameObject* Child(GameObject* go, const char* path) {
        Transform* t = go->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // An empty path means go itself. Null can mean either that the object is missing or that it
    // has no Probe.
    static Probe* ProbeAt(GameObject* go, const char* path) {
        GameObject* c = path[0] ? Child(go, path) : go;
        return c ? c->GetComponent<Probe>() : nullptr;
    }

    Loop loop;
    std::vector<std::string> journal;
};

TEST_F(TemplateTest, ACopyHasTheAuthoredTreeAndItsReferencesPointIntoThatCopy) {
    std::shared_ptr<Template> bot = Resources::LoadTemplate("Prefabs/Bot");
    ASSERT_TRUE(bot);
    EXPECT_EQ(bot->objectCount(), 4);
    EXPECT_EQ(bot->rootName(), "Bot");
    // Nodes are numbered from 0, parents first and depth first: Bot is 0, Body 1 and Head 2, which
    // leaves 3 for Sleeper.
    EXPECT_EQ(bot->FindNode("Body/Head"), 2);
    EXPECT_TRUE(bot->RootHas("Spinner"));

    GameObject* a = Instantiate(bot);
    GameObject* b = Instantiate(bot);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Bot(Clone)");
    EXPECT_EQ(a->tag(), "Enemy");
    EXPECT_EQ(a->layer(), 3);
    EXPECT_TRUE(Near(a->transform()->localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(a->transform()->localRotation(), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(Near(a->transform()->localScale(), {2, 2, 2}));
    EXPECT_FALSE(Child(a, "Sleeper")->activeSelf());
    EXPECT_EQ(a->GetComponent<Spinner>()->speed, 45.5f);

    // Both copies go through the same checks, since a reference that wrongly led into the first
    // copy would look right there and fail only in the second.
    for (GameObject* copy : {a, b}) {
        SCOPED_TRACE(copy == a ? "first copy" : "second copy");
        Probe* root = ProbeAt(copy, "");
        Probe* body = ProbeAt(copy, "Body");
        Probe* head = ProbeAt(copy, "Body/Head");
        // ASSERT leaves the test here on a missing probe; the lines below dereference all three.
        ASSERT_TRUE(root && body && head);
        EXPECT_EQ(root->value, 7);
        EXPECT_EQ(root->target.get(), head->gameObject());
        EXPECT_EQ(root->anchor.get(), body->transform());
        EXPECT_EQ(root->buddy.get(), head);
        ASSERT_EQ(root->others.size(), 3u);
        EXPECT_EQ(root->others[0].get(), body);
        EXPECT_EQ(root->others[1].get(), head);
        // A list entry that refers to nothing keeps its place as null, so the size stays 3 and the
        // indices of the other entries don't shift.
        EXPECT_EQ(root->others[2].get(), nullptr);
        EXPECT_EQ(root->scored.get(), static_cast<IScored*>(body))
            << "an interface field takes the first implementer";
        EXPECT_EQ(body->buddy.get(), root);
        EXPECT_EQ(head->buddy.get(), body);
        ASSERT_TRUE(root->item);
        EXPECT_EQ(root->item->ID, "hat");
    }
    EXPECT_NE(ProbeAt(a, "")->buddy.get(), ProbeAt(b, "")->buddy.get()) << "two copies share nothing";
    EXPECT_EQ(ProbeAt(a, "")->item.get(), ProbeAt(b, "")->item.get()) << "assets are shared";
}

TEST_F(TemplateTest, AwakeRunsAfterTheWholeTreeIsBuiltInTreeOrder) {
    std::shared_ptr<Template> bot = Resources::LoadTemplate("Prefabs/Bot");
    GameObject* copy = Instantiate(bot);
    // Each Awake already sees its fields and its references to objects made after it.
    EXPECT_THAT(journal, ElementsAre("Bot(Clone).Awake value=7 buddy=Head", "Bot(Clone).OnEnable",
                                     "Body.Awake value=1 buddy=Bot(Clone)", "Body.OnEnable",
                                     "Head.Awake value=2 buddy=Body", "Head.OnEnable"));
    // Start is not part of Instantiate: it waits for the next loop step. Clearing first leaves
    // only the Start lines to compare, again in tree order. Sleeper is missing because it is still
    // inactive.
    journal.clear();
    loop.Step(0.016f);
    EXPECT_THAT(journal, ElementsAre("Bot(Clone).Start", "Body.Start", "Head.Start"));
    journal.clear();
    // Waking happens inside SetActive itself, with no loop step between this call and the check.
    Child(copy, "Sleeper")->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("Sleeper.Awake value=3 buddy=none", "Sleeper.OnEnable"));

    // Under an inactive parent nothing wakes until the parent is activated.
    journal.clear();
    // The parent has to be inactive before the copy is made under it, otherwise the copy would
    // wake inside Instantiate.
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    Instantiate(bot, hidden->transform());
    EXPECT_TRUE(journal.empty());
    hidden->SetActive(true);
    // Three active objects with Awake and OnEnable each make 6 lines. Sleeper adds none, because
    // its own flag is still off, and Start has had no step to run in.
    EXPECT_EQ(journal.size(), 6u);
}

TEST_F(TemplateTest, NestedTemplatesAreEmbeddedWithOverridesAndKeepTheirOwnReferences) {
    std::shared_ptr<Template> squad = Resources::LoadTemplate("Prefabs/Squad");
    ASSERT_TRUE(squad);
    // The count covers embedded objects too: the Squad root, 4 for Leader, 4 for Wing and the Flag
    // added under Wing make 10.
    EXPECT_EQ(squad->objectCount(), 10);
    GameObject* s = Instantiate(squad);
    GameObject* leader = Child(s, "Leader");
    GameObject* wing = Child(s, "Wing");
    ASSERT_TRUE(leader && wing);
    EXPECT_EQ(leader->tag(), "Boss");
    EXPECT_EQ(wing->tag(), "Enemy") << "values not overridden come from the embedded template";
    // Overrides apply value by value: Leader has its own position and tag but still takes its
    // scale from the embedded template.
    EXPECT_TRUE(Near(leader->transform()->localPosition(), {10, 0, 0}));
    EXPECT_TRUE(Near(wing->transform()->localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(leader->transform()->localScale(), {2, 2, 2}));

    EXPECT_EQ(ProbeAt(s, "")->buddy.get(), ProbeAt(s, "Leader/Body/Head"))
        << "the outer file refers into a copy";
    EXPECT_EQ(ProbeAt(s, "")->target.get(), wing);
    // The embedded root is called Leader here, not Bot, and its references still resolve, each
    // within its own embedded tree.
    EXPECT_EQ(ProbeAt(s, "Leader")->buddy.get(), ProbeAt(s, "Leader/Body/Head"));
    EXPECT_EQ(ProbeAt(s, "Wing")->buddy.get(), ProbeAt(s, "Wing/Body/Head"))
        << "each copy refers within itself";
    EXPECT_EQ(ProbeAt(s, "Wing/Body")->buddy.get(), ProbeAt(s, "Wing"));
    EXPECT_EQ(ProbeAt(s, "Wing/Flag")->buddy.get(), ProbeAt(s, "Wing/Body"))
        << "children added beside an embed";
}

TEST_F(TemplateTest, PlacementOverloadsAndTheTypedForm) {
    std::shared_ptr<Template> bot = Resources::LoadTemplate("Prefabs/Bot");
    GameObject* parent = GameObject::Create("Parent");
    // The offset makes local and world placement tell apart: the same authored (1, 2, 3) is either
    // a local position, which is (101, 2, 3) in the world, or a world position, which is (-99, 2,
    // 3) locally.
    parent->transform()->SetPosition({100, 0, 0});

    GameObject* local = Instantiate(bot, parent->transform());
    EXPECT_EQ(local->transform()->parent(), parent->transform());
    EXPECT_TRUE(Near(local->transform()->localPosition(), {1, 2, 3}));
    GameObject* world = Instantiate(bot, parent->transform(), true);
    EXPECT_TRUE(Near(world->transform()->position(), {1, 2, 3}));
    // The given pose is in world space even with a parent, and it replaces the authored position
    // and the authored 90 degree turn.
    GameObject* placed = Instantiate(bot, Vector3(5, 6, 7), Quaternion::identity(), parent->transform());
    EXPECT_TRUE(Near(placed->transform()->position(), {5, 6, 7}));
    EXPECT_TRUE(Near(placed->transform()->rotation(), Quaternion::identity()));

    EXPECT_EQ(Instantiate<Spinner>(bot)->speed, 45.5f);
    LogCapture log;
    std::shared_ptr<Template> arena = Resources::LoadTemplate("Scenes/Arena");
    // The typed form gives null when it finds no component of that type to return, and logs one
    // error that names the template.
    EXPECT_EQ(Instantiate<Probe>(arena), nullptr);
    EXPECT_EQ(log.Count("Scenes/Arena", LogType::Error), 1);
    EXPECT_EQ(Instantiate(std::shared_ptr<Template>()), nullptr);
    EXPECT_EQ(log.Count("null", LogType::Error), 1);
}

TEST_F(TemplateTest, ACopyOfALiveTreeRepointsInnerReferencesAndKeepsOuterOnes) {
    GameObject* world = GameObject::Create("World");
    GameObject* hero = GameObject::Create("Hero");
    hero->transform()->SetPositionAndRotation({3, 0, 0}, Quaternion::Euler(0, 45, 0));
    GameObject* hand = GameObject::Create("Hand");
    hand->transform()->SetParent(hero->transform(), false);
    GameObject* ghost = GameObject::Create("Ghost");
    ghost->transform()->SetParent(hero->transform(), false);
    ghost->SetActive(false);
    Probe* heroProbe = hero->AddComponent<Probe>();
    // A class the registry doesn't know can't be made again by name. The copy goes ahead without
    // this component and logs one error, rather than failing as a whole.
    hero->AddComponent<NotRegistered>();
    Probe* handProbe = hand->AddComponent<Probe>();
    heroProbe->value = 5;
    // These references cover both cases: buddy and anchor lead to Hand inside the copied tree,
    // while target leads to World outside it.
    heroProbe->buddy = handProbe;
    heroProbe->target = world;
    heroProbe->anchor = hand->transform();
    std::shared_ptr<TestItem> runtimeItem = ScriptableObject::CreateInstance<TestItem>();
    runtimeItem->ID = "made at run time";
    heroProbe->item = AssetRef<TestItem>(runtimeItem);
    handProbe->buddy = heroProbe;
    // Drops whatever the original probes wrote during setup, so the journal below holds only the
    // copy's callbacks.
    journal.clear();

    LogCapture log;
    GameObject* copy = Instantiate(hero);
    ASSERT_TRUE(copy);
    EXPECT_EQ(log.Count("unregistered class", LogType::Error), 1);
    EXPECT_EQ(copy->GetComponent<NotRegistered>(), nullptr);
    EXPECT_EQ(copy->name(), "Hero(Clone)");
    EXPECT_TRUE(Near(copy->transform()->position(), {3, 0, 0}));
    EXPECT_TRUE(Near(copy->transform()->rotation(), Quaternion::Euler(0, 45, 0)));
    Probe* copyProbe = copy->GetComponent<Probe>();
    Probe* copyHand = ProbeAt(copy, "Hand");
    ASSERT_TRUE(copyProbe && copyHand);
    EXPECT_NE(copyProbe, heroProbe);
    EXPECT_EQ(copyProbe->value, 5);
    EXPECT_EQ(copyProbe->buddy.get(), copyHand);
    EXPECT_EQ(copyProbe->anchor.get(), copyHand->transform());
    EXPECT_EQ(copyProbe->target.get(), world) << "a reference out of the tree stays";
    EXPECT_EQ(copyProbe->item.get(), runtimeItem.get()) << "an asset without a file is shared, not lost";
    EXPECT_EQ(copyHand->buddy.get(), copyProbe);
    EXPECT_FALSE(Child(copy, "Ghost")->activeSelf());
    EXPECT_THAT(journal, ElementsAre("Hero(Clone).Awake value=5 buddy=Hand", "Hero(Clone).OnEnable",
                                     "Hand.Awake value=0 buddy=Hero(Clone)", "Hand.OnEnable"));

    // Passing a component copies its whole object and returns the matching component of the copy.
    // Hand is now the root of what is copied, so its reference to the hero, an inner one in the
    // copy above, counts as an outer one and stays.
    Probe* fromComponent = Instantiate(handProbe, world->transform());
    ASSERT_TRUE(fromComponent);
    EXPECT_EQ(fromComponent->gameObject()->name(), "Hand(Clone)");
    EXPECT_EQ(fromComponent->transform()->parent(), world->transform());
    EXPECT_EQ(fromComponent->buddy.get(), heroProbe) << "the hero is outside the copied tree";
}

TEST_F(TemplateTest, TheSceneBuilderMakesTheSceneFromItsFile) {
    // LoadScene takes an index into this list: 0 is Arena and 1 is Missing, which has no file.
    SceneManager::SetBuildList({"Arena", "Missing"});
    // Installed before the first load, as this is what fills a loaded scene from its file.
    InstallSceneBuilder();
    SceneManager::LoadScene(0);
    loop.Step(0.016f);
    Scene* scene = SceneManager::GetActiveScene();
    ASSERT_EQ(scene->name(), "Arena");
    std::vector<std::string> names;
    for (GameObject* go : scene->RootObjects()) names.push_back(go->name());
    // The order matters to the lines below, which take Floor as root 0 and Spawner as root 1.
    EXPECT_THAT(names, ElementsAre("Floor", "Spawner"));
    Probe* spawner = scene->RootObjects()[1]->GetComponent<Probe>();
    ASSERT_TRUE(spawner);
    EXPECT_EQ(spawner->target.get(), scene->RootObjects()[0]);
    EXPECT_TRUE(Near(scene->RootObjects()[0]->transform()->localScale(), {10, 1, 10}));
    // Contains rather than ElementsAre, because the same step can add further callback lines.
    EXPECT_THAT(journal, ::testing::Contains("Spawner.Awake value=4 buddy=none"));

    LogCapture log;
    SceneManager::LoadScene(1);
    loop.Step(0.016f);
    EXPECT_EQ(log.Count("Scenes/Missing.json", LogType::Error), 1);
    // A scene whose file is missing still becomes the active one, but empty. Arena with its two
    // roots is not kept.
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
}

TEST_F(TemplateTest, ParseReportsThePlaceAndTheRegistryListsClasses) {
    // The second argument only labels the message, with ".json" added. The path after it leads to
    // the faulty value, with array positions counted from 0.
    EXPECT_EQ(Template::Parse(R"({"template": {"children": [{"name": 5}]}})", "Inline").error(),
              "Inline.json: /template/children/0/name: expected a string, got a number");
    EXPECT_EQ(
        Template::Parse(R"({"template": {"components": [{"class": "AbstractPart"}]}})", "Inline").error(),
        "Inline.json: /template/components/0/class: the class \"AbstractPart\" cannot be created (it "
        "is abstract)");
    // TestItem is registered and can be created, so this is a different refusal from the abstract
    // class above: only components may stand in a components list.
    EXPECT_EQ(Template::Parse(R"({"template": {"components": [{"class": "TestItem"}]}})", "Inline").error(),
              "Inline.json: /template/components/0/class: \"TestItem\" is not a component class");
    auto parsed =
        Template::Parse(R"({"template": {"name": "Solo", "components": [{"class": "Spinner"}]}})", "Inline");
    ASSERT_TRUE(parsed) << parsed.error();
    std::shared_ptr<Template> t = parsed.take();
    EXPECT_EQ(t->root().components.size(), 1u);

    EXPECT_THAT(TypeRegistry::NamesDerivedFrom<IScored>(), ElementsAre("Probe"));
    // Supersets are enough here, since other registered classes may be listed as well.
    // AbstractPart is left out although it is registered.
    const auto behaviours = TypeRegistry::NamesDerivedFrom<Behaviour>();
    EXPECT_THAT(behaviours, ::testing::IsSupersetOf({"Probe", "Spinner"}));
    EXPECT_THAT(behaviours, ::testing::Not(::testing::Contains("AbstractPart")));
    EXPECT_THAT(TypeRegistry::NamesDerivedFrom<ScriptableObject>(),
                ::testing::IsSupersetOf({"OtherCatalogue", "ScriptableObject", "TestCatalogue", "TestItem"}));
    EXPECT_TRUE(TypeRegistry::IsRegistered("AbstractPart"));
    // Create gives null for an abstract class as well as for an unknown name; IsRegistered is what
    // tells the two apart.
    EXPECT_EQ(TypeRegistry::Create("AbstractPart"), nullptr);
    EXPECT_EQ(TypeRegistry::Create("Nothing"), nullptr);
    Spinner spinner;
    EXPECT_EQ(TypeRegistry::NameOf(&spinner), "Spinner");
    EXPECT_EQ(TypeRegistry::NameOf<TestItem>(), "TestItem");
    EXPECT_TRUE(TypeRegistry::IsInstanceOf(&spinner, "Spinner"));
    GameObject* go = GameObject::Create("Holder");
    EXPECT_NE(dynamic_cast<Spinner*>(TypeRegistry::AddComponent(go, "Spinner")), nullptr);
    // Created after the successful AddComponent, so the single error counted belongs to the
    // refused TestItem.
    LogCapture log;
    EXPECT_EQ(TypeRegistry::AddComponent(go, "TestItem"), nullptr);
    EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
    auto made = ScriptableObject::CreateInstance("TestItem");
    EXPECT_NE(std::dynamic_pointer_cast<TestItem>(made), nullptr);
}

}  // namespace
