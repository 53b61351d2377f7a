/*
 * Turns stage numbers into list positions by subtracting FirstAreaIndex, and works out stage
 * ranges for bots. The lookups use the list itself, not the numbers that Start gives the areas.
 */
#include "npbot/area/ParkourAreaManager.h"

#include <algorithm>
#include <utility>

#include "engine/assets/Reflector.h"
#include "npbot/area/ParkourArea.h"
#include "npbot/area/BotStartConfig.h"

namespace NPBot {

void ParkourAreaManager::Start() {
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (ParkourArea* area = areas[i].get()) area->SetIndex(static_cast<int>(i));
}

void ParkourAreaManager::AddArea(ParkourArea* area) {
    areas.emplace_back(area);
}

int ParkourAreaManager::GetNewIndex(int index) const {
    const int count = TotalArea();
    if (count == 0) return 0;
    // With FirstAreaIndex 10 and 5 areas, stage 12 gives 2, stage 8 gives 0 and stage 20 gives 4.
    return std::clamp(index - FirstAreaIndex, 0, count - 1);
}

ParkourArea* ParkourAreaManager::GetArea(int index) const {
    if (areas.empty()) return nullptr;
    const int i = std::clamp(GetNewIndex(index), 0, TotalArea() - 1);
    return areas[static_cast<std::size_t>(i)].get();
}

AreaIndex ParkourAreaManager::TestFullIndex() const {
    return AreaIndex(FirstAreaIndex, LastAreaIndex());
}

AreaIndex ParkourAreaManager::ClampIndex(const AreaIndex& index) const {
    // A range wholly past the end comes back with Start above End: 12 to 15 in stages 0 to 9 gives
    // 12 to 9.
    return AreaIndex(std::max(FirstAreaIndex, index.Start), std::min(index.End, LastAreaIndex()));
}

AreaIndex ParkourAreaManager::CalculateIndex(int playerStage, const BotStartConfig& startConfig) const {
    const int first = FirstAreaIndex;
    const int last = LastAreaIndex();
    int start = playerStage + startConfig.StageOffset;
    int end = 0;
    if (start > first) {
        end = start + std::min(startConfig.TotalStage, last);
    } else {
        start = first + startConfig.MinStage;
        end = start + startConfig.TotalStage;
    }
    // A range running past the end is moved back: with last 9, start 8, TotalStage 4 and
    // StageOffset 2, end would be 12, so the range becomes 7 to 9.
    if (end > last) {
        end = last;
        start = last - startConfig.TotalStage + startConfig.StageOffset;
    }
    return AreaIndex(start, end);
}

void ParkourAreaManager::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<ParkourAreaManager>::Reflect(r);
    r.Field("areas", areas);
    r.Field("FirstAreaIndex", FirstAreaIndex);
}

}  // namespace NPBot
