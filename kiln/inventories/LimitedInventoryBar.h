// The on-screen count of a refilling resource ("3/5"), with the countdown to the next unit and
// the get button while it is below its maximum.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "kiln/inventories/LimitedInventory.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine
namespace KilnExtension::Animation {
class GetPointBar;
class Timer;
}  // namespace KilnExtension::Animation

namespace KilnExtension {

class LimitedInventoryBar : public engine::Behaviour {
public:
    engine::AssetRef<LimitedInventory> inventoryData;
    engine::Ref<engine::Button> getButton;    // can be tapped only below the maximum
    engine::Ref<engine::Transform> spawnPos;  // authored; not read
    engine::Ref<engine::Text> quantityText;
    engine::Ref<engine::GameObject> plusIcon;         // shown only below the maximum
    engine::Ref<Animation::GetPointBar> getPointBar;  // authored; not read
    engine::Ref<Animation::Timer> HeartTimer;         // the countdown to the next unit

    // CalculateHeart, then follows InventoryData::OnChangeQuantity.
    void Start() override;
    void OnDestroy() override;
    // Coming back to the game refills what came back meanwhile.
    void OnApplicationFocus(bool focused) override;

    // Refills, shows "{quantity}/{max}", and below the maximum shows the plus icon and the timer
    // and counts down to the next unit, after which it runs again.
    void CalculateHeart();
    // "Calculate heart" and CalculateHeart when `data` is this bar's resource (same ID).
    void OnChangeQuantity(InventoryData* data, bool isAdd);
    void OnAddHeart() { CalculateHeart(); }

    void Reflect(engine::Reflector& r) override;

private:
    engine::ListenerId listener = 0;
};

}  // namespace KilnExtension
