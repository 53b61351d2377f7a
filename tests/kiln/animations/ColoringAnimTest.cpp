// The colour cycle: each colour in turn on game time, round and round, until stopped.
#include "kiln/animations/ColoringAnim.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/ui/Image.h"

namespace KilnExtension::Animation {
namespace {

TEST(ColoringAnimTest, CyclesThroughItsColoursRoundAndRoundUntilStopped) {
    engine::Loop loop;
    engine::GameObject* go = engine::GameObject::Create("Glow");
    engine::Image* image = go->AddComponent<engine::Image>();
    ColoringAnim* anim = go->AddComponent<ColoringAnim>();
    anim->timeDo = 0.25f;
    anim->colors = {engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 1)};
    // The colours reached, in order ("r" each time the image is exactly red, "b" for blue).
    std::string reached;
    for (int frame = 0; frame < 200; ++frame) {
        loop.Step(0.01f);
        const engine::Color c = image->color();
        const char* name = c == engine::Color(1, 0, 0, 1) ? "r" : c == engine::Color(0, 0, 1, 1) ? "b" : "";
        if (*name != 0 && (reached.empty() || reached.back() != *name)) reached += name;
    }
    EXPECT_EQ(reached.substr(0, 6), "rbrbrb") << reached;
    anim->Stop();
    const engine::Color stopped = image->color();
    for (int frame = 0; frame < 50; ++frame) loop.Step(0.01f);
    EXPECT_EQ(image->color(), stopped);
}

}  // namespace
}  // namespace KilnExtension::Animation
