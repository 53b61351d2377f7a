// UI screens come from templates: the anchored layout and the fields authored there must survive
// instantiation under a canvas.
#include <array>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace uitest {
namespace {

class UiTemplateTest : public UiTest {
public:
    UiTemplateTest() {
        RegisterUiTypes();
        Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/tests/engine/ui/fixtures");
    }
    ~UiTemplateTest() override { Resources::ClearCache(); }
};

TEST_F(UiTemplateTest, InstantiatedPanelIsLaidOutByItsAuthoredAnchors) {
    GameObject* panel = Instantiate(Resources::LoadTemplate("UI/Panel"), canvas->transform());
    ASSERT_NE(panel, nullptr);
    auto* rt = dynamic_cast<RectTransform*>(panel->transform());
    ASSERT_NE(rt, nullptr);
    std::array<Vector3, 4> c;
    rt->GetWorldCorners(c);
    EXPECT_EQ(Vector2(c[0]), Vector2(10, 10));
    EXPECT_EQ(Vector2(c[2]), Vector2(790, 590));
    // The label's authored Transform position loses to its anchored layout.
    auto* label = dynamic_cast<RectTransform*>(panel->transform()->Find("Label"));
    ASSERT_NE(label, nullptr);
    label->GetWorldCorners(c);
    EXPECT_EQ(Vector2(c[2]), Vector2(785, 585));

    auto* image = panel->GetComponent<Image>();
    EXPECT_EQ(image->color(), Color::red());
    EXPECT_EQ(image->type(), Image::Type::Filled);
    EXPECT_EQ(image->fillAmount(), 1.0f);  // authored out of range: clamped
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->rect().size(), Vector2(64, 32));
    EXPECT_EQ(panel->GetComponent<Button>()->targetGraphic(), image);
    auto* text = label->GetComponent<Text>();
    EXPECT_EQ(text->text(), "Play");
    EXPECT_EQ(text->fontSize(), 300);
    EXPECT_EQ(text->alignment(), TextAnchor::MiddleCenter);

    // The copy answers pointers like any other UI.
    int clicks = 0;
    panel->GetComponent<Button>()->onClick += [&] { ++clicks; };
    Click(At(0, 0));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace uitest
