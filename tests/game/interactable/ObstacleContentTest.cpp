// The obstacle templates the land author places: each loads from the content folder and makes a
// working piece of its kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/RegisterAudioTypes.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RegisterRenderTypes.h"
#include "game/interactable/Glass.h"
#include "game/interactable/MovingPlatform.h"
#include "game/interactable/RegisterGameInteractableTypes.h"
#include "game/interactable/Telegate.h"
#include "game/interactable/Trampoline.h"
#include "game/interactable/TriggerArea.h"
#include "game/interactable/Vehicle.h"
#include "game/player/RegisterGamePlayerTypes.h"
#include "kiln/animations/RegisterKilnAnimationTypes.h"
#include "kiln/audio/RegisterKilnAudioTypes.h"
#include "kiln/pool/RegisterKilnPoolTypes.h"
#include "tests/support/GameTestWorld.h"

namespace obstacle_test {
namespace {

// Loads the real obstacle templates from the content folder, instantiates them and inspects the
// copies. Component types are registered once for the suite, because a template can only be built
// from types the registry knows; each test then points the resource root at the content folder.
// One test sweeps all listed templates for loading, for the expected component and for quiet first
// frames, and the other checks the references inside five of them. A change to those template
// files can therefore fail these tests without any code change.
class ObstacleContent : public testsupport::GameTestWorld {
protected:
    static void SetUpTestSuite() {
        // Static functions are not virtual and this one hides the base version, so the base set-up
        // has to be called by name.
        GameTestWorld::SetUpTestSuite();
        engine::RegisterAssetTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        engine::RegisterAudioTypes();
        engine::RegisterAnimationTypes();
        KilnExtension::RegisterKilnPoolTypes();
        KilnExtension::RegisterKilnAnimationTypes();
        KilnExtension::RegisterKilnAudioTypes();
        RegisterGamePlayerTypes();
        RegisterGameInteractableTypes();
    }
    void SetUp() override {
        GameTestWorld::SetUp();
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
    }
    void TearDown() override {
        GameTestWorld::TearDown();
        // Cleared after the base teardown, so templates loaded by one test are not handed to the
        // next from the cache.
        engine::Resources::ClearCache();
    }
};

TEST_F(ObstacleContent, EveryObstacleTemplateLoadsAndCarriesItsPiece) {
    // The first name is the file, the second the type looked up in the registry. They are equal
    // for every entry here but are used separately, so a file may be named differently from its
    // component.
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"Glass", "Glass"},
        {"Trampoline", "Trampoline"},
        {"DeadWater", "DeadWater"},
        {"DisappearObject", "DisappearObject"},
        {"Bomb", "Bomb"},
        {"Bubble", "Bubble"},
        {"ShakingPlatform", "ShakingPlatform"},
        {"MovingPlatform", "MovingPlatform"},
        {"Vehicle", "Vehicle"},
        {"RotatingObject", "RotatingObject"},
        {"Swiper", "Swiper"},
        {"WaterFlow", "WaterFlow"},
        {"WindZoneArea", "WindZoneArea"},
        {"Telegate", "Telegate"},
        {"Shooter", "Shooter"},
    };
    for (const auto& [file, piece] : kinds) {
        SCOPED_TRACE(file);
        const std::string path = "Prefabs/Obstacles/" + file;
        // Checked before loading so that a bad file reports its own error text; the load below
        // would only show a null pointer.
        const engine::Status check = engine::Resources::Validate(path);
        EXPECT_TRUE(check) << check.error();
        std::shared_ptr<engine::Template> original = engine::Resources::LoadTemplate(path);
        ASSERT_NE(original, nullptr);
        engine::GameObject* copy = engine::Instantiate(original);
        ASSERT_NE(copy, nullptr);
        bool found = false;
        // Searches the whole copy, inactive objects included, because the piece may sit on a child
        // and not on the root.
        for (engine::Component* c : copy->GetComponentsInChildren<engine::Component>(true))
            found = found || engine::TypeRegistry::IsInstanceOf(c, piece);
        EXPECT_TRUE(found) << "no " << piece;
    }
    // Nothing the pieces run into in their first frames goes to the error log.
    engine::LogCapture log;
    // The loop is not reset between the kinds, so all 15 copies run together here in one scene.
    loop.Run(30);
    // The message is guarded because front() on an empty list is undefined, and the log is empty
    // whenever the check passes.
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty())
        << (log.Texts(engine::LogType::Error).empty() ? "" : log.Texts(engine::LogType::Error).front());
}

TEST_F(ObstacleContent, TheTemplatesWireTheirPartsTogether) {
    engine::GameObject* platform =
        engine::Instantiate(engine::Resources::LoadTemplate("Prefabs/Obstacles/MovingPlatform"));
    ASSERT_NE(platform, nullptr);
    // One frame runs before the mover is asked for its area.
    loop.Run(1);
    auto* mover = platform->GetComponentInChildren<MovingPlatform>();
    ASSERT_NE(mover, nullptr);
    // Fixed by the template's content: adding a waypoint there means changing this number too.
    EXPECT_EQ(mover->waypoints.size(), 2u);
    EXPECT_NE(mover->Area(), nullptr);
    // Waypoints that hung under the mover would shift with each of its steps, and the distance to
    // them would never close.
    EXPECT_FALSE(mover->transform()->IsChildOf(mover->waypoints[0]->parent()))
        << "waypoints must not travel with the platform";

    engine::GameObject* gate =
        engine::Instantiate(engine::Resources::LoadTemplate("Prefabs/Obstacles/Telegate"));
    auto* telegate = gate->GetComponentInChildren<Telegate>();
    ASSERT_NE(telegate, nullptr);
    // Both references have to come from the template, since nothing in this test assigns them.
    // Without an end position the gate would have no place to send the player.
    EXPECT_TRUE(telegate->teleport);
    EXPECT_TRUE(telegate->endPosition);
    // A solid collider would stop the player at the gate instead of letting it enter.
    EXPECT_TRUE(telegate->GetComponent<engine::Collider>()->isTrigger());

    engine::GameObject* glassObject =
        engine::Instantiate(engine::Resources::LoadTemplate("Prefabs/Obstacles/Glass"));
    auto* glass = glassObject->GetComponent<Glass>();
    ASSERT_NE(glass, nullptr);
    EXPECT_TRUE(glass->_renderer);
    // Resolving the reference checks that its target can really be found, not merely that the
    // field was filled in.
    EXPECT_TRUE(glass->brokenGlass.Resolve());
    EXPECT_NE(glassObject->GetComponent<engine::Collider>(), nullptr) << "the sensor must find the glass";

    engine::GameObject* padObject =
        engine::Instantiate(engine::Resources::LoadTemplate("Prefabs/Obstacles/Trampoline"));
    auto* trampoline = padObject->GetComponent<Trampoline>();
    ASSERT_NE(trampoline, nullptr);
    EXPECT_TRUE(trampoline->springAnim) << "the pad's spring";
    EXPECT_NE(padObject->GetComponent<engine::Collider>(), nullptr);

    engine::GameObject* vehicleObject =
        engine::Instantiate(engine::Resources::LoadTemplate("Prefabs/Obstacles/Vehicle"));
    auto* vehicle = vehicleObject->GetComponentInChildren<Vehicle>();
    ASSERT_NE(vehicle, nullptr);
    // The container is the transform a rider is parented to while being carried.
    EXPECT_TRUE(vehicle->playerContainer);
    EXPECT_EQ(vehicle->waypoints.size(), 3u);
}

}  // namespace
}  // namespace obstacle_test
