// The world catalogue. A land's stage is its position among all lands of all worlds, worlds in
// catalogue order and lands in world order; bots, the ranking and the map count in stages.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "game/data/WorldDatas.h"
#include "kiln/datas/ListBaseData.h"

class ListWorldData : public ListBaseData<WorldDatas> {
public:
    // Every land in stage order, walked lazily (no list is built). Missing references in the
    // catalogue are skipped.
    class LandRange {
    public:
        class iterator {
        public:
            using value_type = IslandData*;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            iterator(const ListWorldData* list, std::size_t world, std::size_t land);
            IslandData* operator*() const;
            iterator& operator++();
            iterator operator++(int) {
                iterator old = *this;
                ++*this;
                return old;
            }
            bool operator==(const iterator& other) const {
                return world == other.world && land == other.land;
            }

        private:
            void SkipMissing();
            const ListWorldData* list = nullptr;
            std::size_t world = 0;
            std::size_t land = 0;
        };

        explicit LandRange(const ListWorldData* list) : list(list) {}
        iterator begin() const { return iterator(list, 0, 0); }
        iterator end() const;

    private:
        const ListWorldData* list;
    };

    // First land of the first world / last land of the last world; none for an empty catalogue.
    IslandData* FirstLand() const;
    IslandData* LastLand() const;

    LandRange IEAllLands() const { return LandRange(this); }
    std::vector<IslandData*> GetAllLands() const;

    // The first world whose lands include the ID; the first world when none does (none only for
    // an empty catalogue).
    WorldDatas* FindWorld(const IslandData* landData) const;
    WorldDatas* FindWorld(std::string_view landId) const;

    // The stage of the land (0-based position in IEAllLands); 0 when no land has that ID, the
    // same as the very first land.
    int GetIndex(std::string_view id) const;
    int GetLandIndex(const IslandData* landData) const;

    // The last unlocked land, searching worlds from the last to the first; the first land of the
    // first world when no land is unlocked.
    IslandData* GetLastUnlockedStage() const;
    int GetLastUnlockedStageIndex() const;
};
