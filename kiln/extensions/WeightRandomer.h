// A weighted random pick: each item with a weight of at least 1 comes back with probability
// weight / total of those weights.
#pragma once

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace KilnExtension {

template <class T>
struct WeightData {
    T Data{};
    int Weight = 0;
};

template <class T>
class WeightRandomer {
public:
    void AddItem(T data, int weight) { items.push_back(WeightData<T>{std::move(data), weight}); }

    // Items with a weight below 1 are never picked while any item has one of at least 1; when
    // none has, every item is equally likely. With no item at all, the empty value T{}.
    T GetRandomItem() const {
        long long total = 0;
        for (const WeightData<T>& item : items)
            if (item.Weight >= 1) total += item.Weight;
        if (total == 0) {
            if (items.empty()) return T{};
            return items[engine::Random::Range(0, static_cast<int>(items.size()))].Data;
        }
        const long long r = Draw(total);
        long long sum = 0;
        for (const WeightData<T>& item : items) {
            if (item.Weight < 1) continue;
            sum += item.Weight;
            if (r < sum) return item.Data;
        }
        return items.back().Data;  // not reached: r < total
    }

    const std::vector<WeightData<T>>& Items() const { return items; }

private:
    // Uniform in 0 .. total - 1; totals beyond the int range take a 64-bit draw.
    static long long Draw(long long total) {
        if (total <= INT_MAX) return engine::Random::Range(0, static_cast<int>(total));
        const std::uint64_t wide =
            (static_cast<std::uint64_t>(engine::Random::NextUInt()) << 32) | engine::Random::NextUInt();
        return static_cast<long long>(wide % static_cast<std::uint64_t>(total));
    }

    std::vector<WeightData<T>> items;
};

}  // namespace KilnExtension
