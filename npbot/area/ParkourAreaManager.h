// The areas of the loaded world in stage order: stage numbers to areas, and a new bot's start
// configuration to the range of stages it runs.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "kiln/common/Singleton.h"
#include "npbot/area/AreaIndex.h"

namespace NPBot {

class ParkourArea;
struct BotStartConfig;

// List position i holds stage FirstAreaIndex + i; the jumper-bot wiring fills the list as lands
// load (a land without a ParkourArea shifts every later stage).
class ParkourAreaManager : public KilnExtension::Singleton<ParkourAreaManager> {
public:
    int FirstAreaIndex = 0;  // stage of the first area

    const std::vector<engine::Ref<ParkourArea>>& Areas() const { return areas; }
    int TotalArea() const { return static_cast<int>(areas.size()); }
    int LastAreaIndex() const { return FirstAreaIndex + TotalArea() - 1; }

    void ClearAreas() { areas.clear(); }
    // Appends without a test for duplicates.
    void AddArea(ParkourArea* area);
    void SetArea(std::vector<engine::Ref<ParkourArea>> list) { areas = std::move(list); }

    // index - FirstAreaIndex, clamped to 0 .. count - 1.
    int GetNewIndex(int index) const;
    // Stages below the first give the first area, beyond the last the last; none when empty.
    ParkourArea* GetArea(int index) const;
    AreaIndex TestFullIndex() const;
    AreaIndex ClampIndex(const AreaIndex& index) const;
    // The stage range of a new bot near the player's stage.
    AreaIndex CalculateIndex(int playerStage, const BotStartConfig& startConfig) const;

    // Numbers the areas in the list: Index = 0, 1, 2...
    void Start() override;
    void Reflect(engine::Reflector& r) override;

private:
    std::vector<engine::Ref<ParkourArea>> areas;
};

}  // namespace NPBot
