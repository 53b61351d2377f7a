// Scene and geometry helpers: breadth-first and depth-first searches, one-axis setters, the
// character's horizontal look, child rows, identity-based component lists and text and colour
// conversions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "kiln/extensions/CameraExtension.h"
#include "kiln/extensions/CanvasUIExtension.h"
#include "kiln/extensions/ColorExtension.h"
#include "kiln/extensions/ComponentExtension.h"
#include "kiln/extensions/NumberExtension.h"
#include "kiln/extensions/ObjectsSort.h"
#include "kiln/extensions/SortExtension.h"
#include "kiln/extensions/StringExtension.h"
#include "kiln/extensions/TransformExtension.h"
#include "kiln/extensions/Vector3Extension.h"

namespace KilnExtension {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Runs the toolkit's static scene, text, colour, camera and number helpers on small inputs with
// hand-computed results. Tests that need objects use this fixture: Make builds a little hierarchy
// under the live loop, a helper searches or moves it, and the transforms are read back. The plain
// TEST groups further down work on values without creating objects. Two of those change
// engine-wide state, the screen resolution and the random generator, and put it back so that later
// tests do not inherit it.
class SceneHelpersTest : public ::testing::Test {
protected:
    GameObject* Make(const std::string& name, GameObject* parent = nullptr, const std::string& tag = "") {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        if (!tag.empty()) go->SetTag(tag);
        return go;
    }
    std::vector<std::string> Names(const std::vector<Transform*>& list) {
        std::vector<std::string> names;
        for (Transform* t : list) names.push_back(t->name());
        return names;
    }

    engine::Loop loop;
};

TEST_F(SceneHelpersTest, TagSearchesAreBreadthFirstOrDepthFirstAndSkipTheRoot) {
    //   Area (Checkpoint)
    //   ├── Left
    //   │   └── Deep (Checkpoint)
    //   │       └── Deeper (Checkpoint)
    //   └── Right (Checkpoint)
    GameObject* area = Make("Area", nullptr, "Checkpoint");
    GameObject* left = Make("Left", area);
    GameObject* deep = Make("Deep", left, "Checkpoint");
    Make("Deeper", deep, "Checkpoint");
    GameObject* right = Make("Right", area, "Checkpoint");

    // Right is one level down and Deep two, so breadth-first order gives Right, while a
    // depth-first walk would reach Deep first through Left.
    EXPECT_EQ(TransformExtension::FindObjectWithTag(area->transform(), "Checkpoint"), right->transform())
        << "a child comes before a grandchild, and the object itself never counts";
    EXPECT_EQ(TransformExtension::FindObjectWithTag(left->transform(), "Checkpoint"), deep->transform());
    EXPECT_EQ(TransformExtension::FindObjectWithTag(right->transform(), "Checkpoint"), nullptr);
    EXPECT_EQ(TransformExtension::FindObjectWithTag(nullptr, "Checkpoint"), nullptr);

    // The list version walks depth-first: Left's whole subtree comes before its sibling Right, a
    // different order from the single search above.
    EXPECT_EQ(Names(TransformExtension::FindTransformsWithTag(area->transform(), "Checkpoint")),
              (std::vector<std::string>{"Deep", "Deeper", "Right"}));
    EXPECT_EQ(TransformExtension::FindObjectsWithTag(area->transform(), "Checkpoint").size(), 3u);
    // The match is on part of the name. Area contains an "e" as well but is the root, and Right
    // has none, so three names remain.
    EXPECT_EQ(Names(TransformExtension::FindObjectsByNameContain(area->transform(), "e")),
              (std::vector<std::string>{"Left", "Deep", "Deeper"}));
    EXPECT_EQ(TransformExtension::FindObjectByName(area->transform(), "Deeper")->name(), "Deeper");

    left->SetActive(false);
    EXPECT_EQ(TransformExtension::FindObjectWithTag(left->transform(), "Checkpoint"), deep->transform())
        << "inactive objects are searched too";
}

TEST_F(SceneHelpersTest, OneAxisSettersKeepTheOtherAxes) {
    GameObject* parent = Make("Parent");
    // The raised parent makes world and local y differ; with a parent at the origin, a setter that
    // mixed up the two spaces would still pass.
    parent->transform()->SetPosition({0, 10, 0});
    Transform* t = Make("Child", parent)->transform();
    t->SetLocalPosition({1, 2, 3});

    // World y goes from 12 to 4, which leaves local y at 4 - 10 = -6; the next position check
    // relies on that value.
    TransformExtension::SetPositionY(t, 4);
    EXPECT_EQ(t->position(), Vector3(1, 4, 3));
    TransformExtension::SetLocalPositionX(t, 7);
    EXPECT_EQ(t->localPosition(), Vector3(7, -6, 3));
    TransformExtension::SetLocalScaleZ(t, 2);
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 2));
    TransformExtension::SetLocalEulerAngleZ(t, 30);
    EXPECT_NEAR(t->localEulerAngles().z, 30, 1e-3f);
    EXPECT_NEAR(t->localEulerAngles().x, 0, 1e-3f);
    TransformExtension::SetPositionY(nullptr, 1);  // ignored
}

TEST_F(SceneHelpersTest, CharacterLooksHorizontallyAndRangeIncludesItsEdge) {
    Transform* bot = Make("Bot")->transform();
    bot->SetPosition({1, 0, 1});
    // From (1, 0, 1) to (4, 9, 1) the offset is (3, 9, 0); with y dropped it is (3, 0, 0), which
    // points right.
    const engine::Quaternion look = TransformExtension::GetCharacterLookRotation(bot, Vector3(4, 9, 1));
    EXPECT_EQ(look * Vector3::forward(), Vector3::right()) << "the height difference is ignored";

    bot->SetEulerAngles({0, 45, 0});
    const engine::Quaternion above = TransformExtension::GetCharacterLookRotation(bot, Vector3(1, 5, 1));
    EXPECT_NEAR(engine::Quaternion::Angle(above, bot->rotation()), 0, 1e-3f)
        << "no horizontal direction keeps the heading";

    TransformExtension::CharacterLook(bot, Vector3(1, 0, -5));
    EXPECT_EQ(bot->forward(), Vector3::back());

    // The offset (3, 0, 4) has length 5, and the limit is inclusive; 0.01 more on z gives about
    // 5.008 and fails.
    EXPECT_TRUE(TransformExtension::IsInRange(bot, Vector3(4, 0, 5), 5)) << "exactly 5 away";
    EXPECT_FALSE(TransformExtension::IsInRange(bot, Vector3(4, 0, 5.01f), 5));
    EXPECT_TRUE(Vector3Extension::IsInRange(Vector3(0, 0, 0), Vector3(0, 3, 4), 5));
}

TEST_F(SceneHelpersTest, ChildRowsByAnchor) {
    GameObject* row = Make("Row");
    for (const char* name : {"a", "b", "c"}) Make(name, row);
    // With a spacing of 2 and child index i, First gives i * 2, Middle (i - 1) * 2 and Last (i -
    // 2) * 2: the named child sits at 0.
    const struct {
        SortAnchor mode;
        float expected[3];
    } cases[] = {
        {SortAnchor::First, {0, 2, 4}}, {SortAnchor::Middle, {-2, 0, 2}}, {SortAnchor::Last, {-4, -2, 0}}};
    for (const auto& c : cases) {
        // The same row is sorted again for each mode, so positions must be set outright; adding to
        // the old ones would make the second case fail.
        SortExtension::SortChildByX(row->transform(), c.mode, 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(row->transform()->GetChild(i)->localPosition().x, c.expected[i])
                << "mode " << static_cast<int>(c.mode) << " child " << i;
    }

    ObjectsSort* sort = row->AddComponent<ObjectsSort>();
    sort->sortMode = SortAnchor::Middle;
    sort->sortByY = true;
    sort->distanceBetweenY = 1;
    sort->sortByZ = true;
    // A negative spacing reverses the axis: child 0 gets (0 - 1) * -3 = 3 and child 2 gets (2 - 1)
    // * -3 = -3.
    sort->distanceBetweenZ = -3;
    sort->Sort();
    EXPECT_EQ(row->transform()->GetChild(0)->localPosition(), Vector3(-4, -1, 3)) << "x untouched";
    EXPECT_EQ(row->transform()->GetChild(2)->localPosition(), Vector3(0, 1, -3));
}

TEST_F(SceneHelpersTest, ComponentListsCompareByIdentity) {
    Transform* a = Make("a")->transform();
    Transform* b = Make("b")->transform();
    std::vector<Transform*> list{a};
    ComponentExtension::AddUniqueComponent(list, a);
    ComponentExtension::AddUniqueComponent(list, b);
    ComponentExtension::AddUniqueComponent(list, static_cast<Transform*>(nullptr));
    EXPECT_EQ(list, (std::vector<Transform*>{a, b}));

    list.push_back(a);
    ComponentExtension::RemoveComponent(list, a);
    EXPECT_EQ(list, (std::vector<Transform*>{b})) << "every element with that identity goes";

    // Lists of references: a destroyed element matches nothing and is removable by id only
    // while alive.
    std::vector<engine::Ref<Transform>> refs{a, b};
    const int idB = b->GetInstanceID();
    EXPECT_TRUE(ComponentExtension::ContainComponent(refs, b));
    EXPECT_EQ(ComponentExtension::FindComponent(refs, idB), b);
    engine::Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(ComponentExtension::GetNearest(refs, Vector3::zero()), b);
    // Popping returns b and takes it out, leaving the dead reference; that is why the size is 1
    // but ToTransforms yields nothing.
    EXPECT_EQ(ComponentExtension::PopComponent(refs, idB), b);
    EXPECT_EQ(refs.size(), 1u);
    EXPECT_EQ(ComponentExtension::ToTransforms(refs).size(), 0u);
}

TEST_F(SceneHelpersTest, PickByDistance) {
    Transform* near = Make("near")->transform();
    Transform* far = Make("far")->transform();
    near->SetPosition({1, 0, 0});
    far->SetPosition({0, 0, 9});
    std::vector<Transform*> list{far, near};
    EXPECT_EQ(ComponentExtension::GetNearest(list, Vector3::zero()), near);
    EXPECT_EQ(ComponentExtension::GetFurthest(list, Vector3::zero()), far);
    // The reference transform is not excluded from its own list: far is at distance 0 from itself
    // and wins.
    EXPECT_EQ(TransformExtension::Nearest(far, list), far);
    EXPECT_EQ(ComponentExtension::GetNearest(std::vector<Transform*>{}, Vector3::zero()), nullptr);
}

TEST_F(SceneHelpersTest, AlphaOnlyChangesAlpha) {
    engine::Image* image = Make("Icon")->AddComponent<engine::Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1});
    CanvasUIExtension::SetAlpha(image, 0.25f);
    EXPECT_EQ(image->color(), engine::Color(0.2f, 0.4f, 0.6f, 0.25f));
    CanvasUIExtension::SetAlpha(static_cast<engine::Image*>(nullptr), 0.5f);
}

TEST(TextHelpersTest, FillAndLoop) {
    // The number of fill copies is length minus the length of str, and none when that is not
    // positive. "7" to 2 needs one "0"; the empty string needs two copies of "ab", so a longer
    // fill overshoots to four characters.
    const struct {
        const char* str;
        const char* fill;
        int length;
        const char* before;
        const char* after;
    } cases[] = {
        {"7", "0", 2, "07", "70"},
        {"123", "0", 2, "123", "123"},
        {"", "ab", 2, "abab", "abab"},
        {"5", "0", -1, "5", "5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringExtension::FillBefore(c.str, c.fill, c.length), c.before) << c.str << "/" << c.length;
        EXPECT_EQ(StringExtension::FillAfter(c.str, c.fill, c.length), c.after) << c.str << "/" << c.length;
    }
    EXPECT_EQ(StringExtension::Loop("ab", 3), "ababab");
    EXPECT_EQ(StringExtension::Loop("ab", 0), "");
    EXPECT_EQ(StringExtension::Loop("ab", -2), "");
}

TEST(TextHelpersTest, ColoursRoundTripThroughHexaCodes) {
    const engine::Color orange(1, 0.5f, 0, 1);
    EXPECT_EQ(ColorExtension::ToHexaCode(orange), "#FF8000FF");
    // The codes are compared, not the colours, because 80 reads back as 128 / 255, slightly more
    // than 0.5.
    EXPECT_EQ(ColorExtension::ToHexaCode(ColorExtension::ToColor("#FF8000FF", {})), "#FF8000FF");
    const engine::Color fallback(0.1f, 0.2f, 0.3f, 0.4f);
    const std::string kept = ColorExtension::ToHexaCode(fallback);
    // Short forms double each digit, so #F008 becomes FF, 00, 00, 88, and a code without alpha is
    // opaque. Five digits, a missing #, a non-hex letter or an empty string give the fallback,
    // while the name "red" is understood.
    const struct {
        const char* code;
        std::string expected;  // hexa code of the result
    } cases[] = {{"#F00", "#FF0000FF"}, {"#F008", "#FF000088"}, {"#00FF00", "#00FF00FF"},
                 {"red", "#FF0000FF"},  {"#12345", kept},       {"", kept},
                 {"FF0000", kept},      {"#GG0000", kept}};
    for (const auto& c : cases)
        EXPECT_EQ(ColorExtension::ToHexaCode(ColorExtension::ToColor(c.code, fallback)), c.expected)
            << "'" << c.code << "'";
    EXPECT_TRUE(ColorExtension::SameHexaCode(orange, engine::Color(1, 0.501f, 0, 1)));
    EXPECT_FALSE(ColorExtension::SameHexaCode(orange, engine::Color(1, 0.51f, 0, 1)));
}

TEST(ScreenRatioTest, CurrentOverDefault) {
    // 2400 is 1.25 times 1920 at equal height; matching by width gives that ratio and matching by
    // height its inverse, 1 / 1.25 = 0.8. A default width of 0 gives no usable ratio, so the
    // result is 1.
    const struct {
        int width, height;
        AutoSizeMatchType match;
        engine::Vector2 defaultScreen;
        float expected;
    } cases[] = {
        {1920, 1080, AutoSizeMatchType::Width, {1920, 1080}, 1},
        {2400, 1080, AutoSizeMatchType::Width, {1920, 1080}, 1.25f},
        {2400, 1080, AutoSizeMatchType::Height, {1920, 1080}, 0.8f},
        {1920, 1080, AutoSizeMatchType::Width, {0, 1080}, 1},  // a broken default: no re-framing
    };
    for (const auto& c : cases) {
        engine::Screen::SetCurrentResolution({c.width, c.height, 60});
        EXPECT_FLOAT_EQ(CameraExtension::GetSizeRatioByScreen(c.match, c.defaultScreen), c.expected)
            << c.width << "x" << c.height;
    }
    engine::Screen::ResetToDefaults();
}

TEST(NumberHelpersTest, RangesSizesAndTurns) {
    EXPECT_TRUE(NumberExtension::InRange(5, 5, 6));
    EXPECT_FALSE(NumberExtension::InRange(6.5f, 5.0f, 6.0f));
    EXPECT_EQ(NumberExtension::GetMbSize(0), 0);
    // Sizes round up to whole units of 1024 * 1024 bytes: a single byte counts as 1, and one byte
    // over a unit as 2.
    EXPECT_EQ(NumberExtension::GetMbSize(1), 1);
    EXPECT_EQ(NumberExtension::GetMbSize(1024 * 1024), 1);
    EXPECT_EQ(NumberExtension::GetMbSize(1024 * 1024 + 1), 2);
    // The sign is that of the shorter turn from the first angle to the second: 350 to 10 is +20,
    // and the reverse -20. 450 is 90 plus a full turn, hence 0.
    EXPECT_EQ(NumberExtension::CompareAngle(350, 10), 1) << "the short way across 0";
    EXPECT_EQ(NumberExtension::CompareAngle(10, 350), -1);
    EXPECT_EQ(NumberExtension::CompareAngle(90, 450), 0);
}

TEST(PointHelpersTest, RandomInRangeDrawsEachAxisInOrder) {
    const engine::Random::State saved = engine::Random::GetState();
    engine::Random::InitState(7);
    const Vector3 p = Vector3Extension::GetRandomInRange({10, 20, 30}, 1, 0, 3);
    // Reseeding with 7 replays the same sequence, so the three direct draws must equal the
    // helper's results in x, y, z order. Spans are centre plus or minus extent, for example 30 - 3
    // to 30 + 3.
    engine::Random::InitState(7);
    const float x = engine::Random::Range(9.0f, 11.0f);
    const float y = engine::Random::Range(20.0f, 20.0f);
    const float z = engine::Random::Range(27.0f, 33.0f);
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
    engine::Random::SetState(saved);

    // The projection on the x axis falls at 5, beyond the end at 2, so the segment version clamps
    // to the end and the line version below does not.
    EXPECT_EQ(Vector3Extension::ClosestPointOnLineSegment({5, 3, 0}, {0, 0, 0}, {2, 0, 0}), Vector3(2, 0, 0));
    EXPECT_EQ(Vector3Extension::GetProjectionPoint({5, 3, 0}, {0, 0, 0}, {2, 0, 0}), Vector3(5, 0, 0));
    EXPECT_FLOAT_EQ(Vector3Extension::TotalDistance({{0, 0, 0}, {3, 4, 0}, {3, 4, 2}}), 7);
    EXPECT_EQ(Vector3Extension::Round({1.2345f, -1.2355f, 2}, 2), Vector3(1.23f, -1.24f, 2));
}

}  // namespace
}  // namespace KilnExtension
