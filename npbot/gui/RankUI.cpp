#include "npbot/gui/RankUI.h"

#include <algorithm>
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
    if (auto* rect = engine::ObjectCast<engine::RectTransform>(line)) return rect->anchoredPosition().y;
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
    // As many lines as the parent's rectangle holds (any number up to the cap without one), so
    // a burst of announcements cannot run over what lies below.
    int slots = kMaxLines;
    if (auto* area = engine::ObjectCast<engine::RectTransform>(parent); area != nullptr && lineSpacing > 0) {
        const float height = area->rect().height;
        if (height > 0) slots = std::clamp(static_cast<int>(height / lineSpacing), 1, kMaxLines);
    }
    // The lowest free slot, so lines stay together as older ones fade away.
    ConnectText* inSlot[kMaxLines] = {};
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::Transform* child = parent->GetChild(i);
        ConnectText* line = child->GetComponent<ConnectText>();
        if (!child->gameObject()->activeSelf() || line == nullptr) continue;
        const int slot = static_cast<int>(std::lround(-LineY(child) / lineSpacing));
        if (slot >= 0 && slot < kMaxLines) inSlot[slot] = line;
    }
    int slot = 0;
    while (slot < slots && inSlot[slot] != nullptr) ++slot;
    if (slot == slots) {
        // Full: the top line (the oldest of a burst) goes, the others move up one slot.
        inSlot[0]->Recycle();
        for (int i = 1; i < slots; ++i) PlaceLine(inSlot[i]->transform(), i - 1);
        slot = slots - 1;
    }
    ConnectText* line = KilnExtension::PoolObjects::Ins()->Spawn<ConnectText>(original, parent);
    if (line == nullptr) return;
    PlaceLine(line->transform(), slot);
    line->Show(name, connect);
}

void RankUI::PlaceLine(engine::Transform* line, int slot) const {
    const float y = -lineSpacing * static_cast<float>(slot);
    if (auto* rect = engine::ObjectCast<engine::RectTransform>(line))
        rect->SetAnchoredPosition(engine::Vector2(rect->anchoredPosition().x, y));
    else
        line->SetLocalPosition(engine::Vector3(0, y, 0));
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
