// One land on the world map: its name and icon ("???" and the lock tint until it is reached), a
// marker on the standing land, and for every other reached land the teleport button, paid with
// a rewarded video ("teleport_" + ID). Entries alternate right and left by their position.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "game/data/IslandData.h"
#include "kiln/gui/ItemView.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class MapItem : public KilnExtension::GUI::ItemView<IslandData> {
public:
    float teleportPositionX = 260;     // teleport button's offset from the centre [canvas units]
    float teleportPositionBigX = 340;  // the same for a big land [canvas units]
    float bgPositionX = 120;           // the entry's background offset [canvas units]
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Transform> main;  // the entry's background part
    engine::Ref<engine::Image> avatarImage;
    engine::Ref<engine::Button> teleportButton;
    engine::Ref<engine::GameObject> currentPointer;  // marks the standing land
    engine::Color lockColor{0.25f, 0.25f, 0.3f, 1};  // icon tint of a land not reached

    // Binds the teleport button.
    void Start() override;

    void SetData(std::shared_ptr<IslandData> data, int index) override;
    // Not reached and not the ad test switch.
    bool IsLocked() const;
    // A rewarded video for the held land; Teleport once it is watched (answered true, once).
    // A land not reached is refused.
    void ClickTeleport();
    // Closes the map, sends the player to the land (loading its world first when needed) and
    // logs "teleport".
    void Teleport();

    void Reflect(engine::Reflector& r) override;

private:
    static void TeleportTo(const std::shared_ptr<IslandData>& land);
};
