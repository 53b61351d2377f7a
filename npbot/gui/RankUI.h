// The ranking on the game screen: the player and every bot ordered by how far they have come,
// refreshed on a timer, with a short line for every bot joining or leaving.
#pragma once

#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "kiln/common/DelayCaller.h"

namespace engine {
class Template;
}

namespace NPBot {

class ListRankItem;

// Lines stack downward from the connect parent's top, each `lineSpacing` below the last, in the
// lowest free slot; when the parent's rectangle is full the top line gives way and the others
// move up.
class RankUI : public engine::Behaviour {
public:
    engine::Ref<ListRankItem> rankItems;
    KilnExtension::DelayCaller delayUpdate;          // refresh period; the first call fires at once
    engine::AssetRef<engine::Template> connectText;  // ConnectText template, pooled
    engine::Ref<engine::Transform> connectParent;    // where the lines go; this object when unset
    float lineSpacing = 36;                          // [canvas units] between stacked lines

    void UpdateRank();
    void PushNotification(const std::string& name, bool connect);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

private:
    void PlaceLine(engine::Transform* line, int slot) const;

    engine::ListenerId notifyListener = 0;
};

}  // namespace NPBot
