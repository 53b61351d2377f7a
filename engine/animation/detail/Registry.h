// The animation module's per-frame lists (enabled animators, enabled particle systems): stable
// while they are visited, so a callback may enable, disable or destroy any of them.
#pragma once

#include <cstddef>
#include <vector>

namespace engine::detail {

template <class T>
class FrameRegistry {
public:
    // `slot` lives in the item and holds its index (-1 when absent).
    void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items.size());
        items.push_back({item, &slot});
    }
    void Remove(int& slot) {
        if (slot < 0) return;
        if (slot < static_cast<int>(items.size())) {
            items[slot] = {nullptr, nullptr};
            ++holes;
        }
        slot = -1;
        Compact();
    }
    // Items added during the visit wait for the next one.
    template <class F>
    void ForEach(F&& f) {
        ++visiting;
        const std::size_t n = items.size();
        for (std::size_t i = 0; i < n; ++i)
            if (T* item = items[i].item) f(item);
        --visiting;
        Compact();
    }
    int count() const { return static_cast<int>(items.size()) - holes; }

private:
    struct Entry {
        T* item;
        int* slot;
    };
    void Compact() {
        if (visiting > 0 || holes == 0) return;
        std::size_t w = 0;
        for (const Entry& e : items) {
            if (!e.item) continue;
            *e.slot = static_cast<int>(w);
            items[w++] = e;
        }
        items.resize(w);
        holes = 0;
    }
    std::vector<Entry> items;
    int holes = 0;
    int visiting = 0;
};

}  // namespace engine::detail
