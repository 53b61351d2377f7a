/*
 * Walks the lands of all worlds as one sequence and answers the stage queries. The iterator holds
 * a world index and a land index, and SkipMissing moves the pair on until it stands on a land or
 * at the end. GetAllLands and GetIndex share this walk, so a land's place in the list is also its
 * stage.
 */
#include "game/data/ListWorldData.h"

ListWorldData::LandRange::iterator::iterator(const ListWorldData* list, std::size_t world, std::size_t land)
    : list(list), world(world), land(land) {
    // Position (0, 0) may be a missing reference or an empty world, so begin() too has to move to
    // the first real land.
    SkipMissing();
}

IslandData* ListWorldData::LandRange::iterator::operator*() const {
    // Needs no null tests because SkipMissing has already passed over missing worlds and lands;
    // the end position must not be dereferenced.
    return list->Datas[world].get()->Datas[land].get();
}

ListWorldData::LandRange::iterator& ListWorldData::LandRange::iterator::operator++() {
    ++land;
    SkipMissing();
    return *this;
}

// Moves to the next position that holds a land, or to the end (world == Datas.size(), land 0).
void ListWorldData::LandRange::iterator::SkipMissing() {
    if (list == nullptr) return;
    // With worlds of 2, 0 and 3 lands, a step from (0, 1) goes through (0, 2) and (1, 0) and stops
    // at (2, 0), which is stage 2.
    while (world < list->Datas.size()) {
        const WorldDatas* w = list->Datas[world].get();
        if (w != nullptr) {
            while (land < w->Datas.size() && w->Datas[land].get() == nullptr) ++land;
            if (land < w->Datas.size()) return;
        }
        ++world;
        // The reset also makes an exhausted walk finish at land 0, which it must to equal end(),
        // since operator== compares both indices.
        land = 0;
    }
}

ListWorldData::LandRange::iterator ListWorldData::LandRange::end() const {
    return iterator(list, list->Datas.size(), 0);
}

IslandData* ListWorldData::FirstLand() const {
    // Looks at the first entries only: a missing one gives null here, while the walk would go on
    // to the next land.
    const WorldDatas* world = Datas.empty() ? nullptr : Datas.front().get();
    if (world == nullptr || world->Datas.empty()) return nullptr;
    return world->Datas.front().get();
}

IslandData* ListWorldData::LastLand() const {
    const WorldDatas* world = Datas.empty() ? nullptr : Datas.back().get();
    if (world == nullptr || world->Datas.empty()) return nullptr;
    return world->Datas.back().get();
}

std::vector<IslandData*> ListWorldData::GetAllLands() const {
    std::vector<IslandData*> lands;
    for (IslandData* land : IEAllLands()) lands.push_back(land);
    return lands;
}

WorldDatas* ListWorldData::FindWorld(const IslandData* landData) const {
    return FindWorld(landData != nullptr ? std::string_view(landData->ID) : std::string_view());
}

WorldDatas* ListWorldData::FindWorld(std::string_view landId) const {
    for (const auto& ref : Datas) {
        WorldDatas* world = ref.get();
        if (world != nullptr && world->Has(landId)) return world;
    }
    return Datas.empty() ? nullptr : Datas.front().get();
}

int ListWorldData::GetIndex(std::string_view id) const {
    int index = 0;
    for (IslandData* land : IEAllLands()) {
        if (land->ID == id) return index;
        ++index;
    }
    return 0;
}

int ListWorldData::GetLandIndex(const IslandData* landData) const {
    return landData != nullptr ? GetIndex(landData->ID) : 0;
}

IslandData* ListWorldData::GetLastUnlockedStage() const {
    // A later world with one unlocked land wins over earlier worlds, whatever is still locked in
    // between.
    for (auto it = Datas.rbegin(); it != Datas.rend(); ++it) {
        const WorldDatas* world = it->get();
        if (world == nullptr) continue;
        if (IslandData* land = world->GetLastUnlockedStage()) return land;
    }
    return FirstLand();
}

int ListWorldData::GetLastUnlockedStageIndex() const {
    return GetLandIndex(GetLastUnlockedStage());
}
