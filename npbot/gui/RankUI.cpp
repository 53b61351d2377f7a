#include "npbot/gui/RankUI.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "kiln/pool/PoolObjects.h"
#include "npbot/bot/ParkourBotManager.h"
#include "npbot/gui/ConnectText.h"
#include "npbot/gui/ListRankItem.h"

namespace NPBot {

namespace {
constexpr int kMaxLines = 32;  // slots looked at for a free line

float LineY(engine::Transform* line) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(line)) return rect->anchoredPosition().y;
    return line->localPosition().y;
}
}  // namespace

void RankUI::Start() {
    UpdateRank();
    notifyListener = ParkourBotManager::OnConnectNotify.Subscribe(
        [this](const std::string& name, bool connect) { PushNotification(name, connect); });
}

// The event outlives the screen in tests and scene reloads, so the listener leaves with it.
void RankUI::OnDestroy() {
    if (notifyListener != 0) ParkourBotManager::OnConnectNotify.Unsubscribe(notifyListener);
    notifyListener = 0;
}

void RankUI::Update() {
    if (delayUpdate.Call()) UpdateRank();
}

void RankUI::UpdateRank() {
    ParkourBotManager* manager = ParkourBotManager::Ins();
    ListRankItem* list = rankItems.get();
    if (manager == nullptr || list == nullptr) return;
    list->Display(manager->GetProfiles());
}

void RankUI::PushNotification(const std::string& name, bool connect) {
    const std::shared_ptr<engine::Template> original = connectText.shared();
    if (!original) return;
    engine::Transform* parent = connectParent ? connectParent.get() : transform();
    // The lowest free slot, so lines stay together as older ones fade away.
    bool taken[kMaxLines] = {};
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::Transform* child = parent->GetChild(i);
        if (!child->gameObject()->activeSelf() || child->GetComponent<ConnectText>() == nullptr) continue;
        const int slot = static_cast<int>(std::lround(-LineY(child) / lineSpacing));
        if (slot >= 0 && slot < kMaxLines) taken[slot] = true;
    }
    int slot = 0;
    while (slot < kMaxLines - 1 && taken[slot]) ++slot;
    ConnectText* line = KilnExtension::PoolObjects::Ins()->Spawn<ConnectText>(original, parent);
    if (line == nullptr) return;
    const float y = -lineSpacing * static_cast<float>(slot);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(line->transform()))
        rect->SetAnchoredPosition(engine::Vector2(rect->anchoredPosition().x, y));
    else
        line->transform()->SetLocalPosition(engine::Vector3(0, y, 0));
    line->Show(name, connect);
}

void RankUI::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("rankItems", rankItems);
    r.Field("delayUpdate", delayUpdate);
    r.Field("connectText", connectText);
    r.Field("connectParent", connectParent);
    r.Field("lineSpacing", lineSpacing);
}

}  // namespace NPBot
