// Operations on lists (std::vector) for picking and drawing: copies, first and last elements,
// random picks with and without removal, clamped access, shuffles and conversions. Randomness
// comes from the engine's global random source.
#pragma once

#include <algorithm>
#include <queue>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace KilnExtension {

// Where a list is empty the result is the element type's empty value, T{}: null for pointers
// and references, 0 for numbers, the zero vector for vectors.
class ListExtension {
public:
    // A new list with the same elements in the same order (the elements themselves are shared).
    template <class T>
    static std::vector<T> Clone(const std::vector<T>& list) {
        return list;
    }

    // A uniform random index, 0 .. count - 1 (0 for an empty list).
    template <class T>
    static int RandomIndex(const std::vector<T>& list) {
        return engine::Random::Range(0, static_cast<int>(list.size()));
    }
    template <class T>
    static T RandomElement(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[RandomIndex(list)];
    }
    // A random element, removed from the list (the others keep their order).
    template <class T>
    static T PopRandomElement(std::vector<T>& list) {
        if (list.empty()) return T{};
        const int index = RandomIndex(list);
        T element = std::move(list[index]);
        list.erase(list.begin() + index);
        return element;
    }

    // The element at `index` clamped to 0 .. count - 1.
    template <class T>
    static T GetElementClamp(const std::vector<T>& list, int index) {
        if (list.empty()) return T{};
        const int last = static_cast<int>(list.size()) - 1;
        return list[index < 0 ? 0 : (index > last ? last : index)];
    }

    // count - 1 (-1 for an empty list).
    template <class T>
    static int LastIndex(const std::vector<T>& list) {
        return static_cast<int>(list.size()) - 1;
    }
    template <class T>
    static T FirstElement(const std::vector<T>& list) {
        return list.empty() ? T{} : list.front();
    }
    template <class T>
    static T LastElement(const std::vector<T>& list) {
        return list.empty() ? T{} : list.back();
    }
    template <class T>
    static T PopFirstElement(std::vector<T>& list) {
        if (list.empty()) return T{};
        T element = std::move(list.front());
        list.erase(list.begin());
        return element;
    }
    template <class T>
    static T PopLastElement(std::vector<T>& list) {
        if (list.empty()) return T{};
        T element = std::move(list.back());
        list.pop_back();
        return element;
    }

    // Exchanges two elements; an index outside the list leaves it unchanged.
    template <class T>
    static void Swap(std::vector<T>& list, int indexA, int indexB) {
        const int count = static_cast<int>(list.size());
        if (indexA < 0 || indexB < 0 || indexA >= count || indexB >= count) return;
        std::swap(list[indexA], list[indexB]);
    }

    // Up to `count` elements drawn at random without replacement from a copy of the list. When
    // the copy runs empty it is refilled from the list if allowRepeat, else the draw stops (so
    // without repeats at most the list's count come back).
    template <class T>
    static std::vector<T> RandomElements(const std::vector<T>& list, int count, bool allowRepeat) {
        std::vector<T> result;
        if (list.empty() || count <= 0) return result;
        result.reserve(allowRepeat ? count : std::min<std::size_t>(count, list.size()));
        std::vector<T> bag = list;
        for (int i = 0; i < count; ++i) {
            if (bag.empty()) {
                if (!allowRepeat) break;
                bag = list;
            }
            result.push_back(PopRandomElement(bag));
        }
        return result;
    }

    // A new list of the elements in random order; the input is unchanged.
    template <class T>
    static std::vector<T> Mix(const std::vector<T>& list) {
        std::vector<T> bag = list;
        std::vector<T> result;
        result.reserve(list.size());
        while (!bag.empty()) result.push_back(PopRandomElement(bag));
        return result;
    }

    // Appends every element of additionList in order.
    template <class T>
    static void Add(std::vector<T>& list, const std::vector<T>& additionList) {
        list.insert(list.end(), additionList.begin(), additionList.end());
    }

    // The dictionary's values in its enumeration order (any map type).
    template <class Map>
    static std::vector<typename Map::mapped_type> ValueList(const Map& dictionary) {
        std::vector<typename Map::mapped_type> values;
        values.reserve(dictionary.size());
        for (const auto& entry : dictionary) values.push_back(entry.second);
        return values;
    }
    // The queue's elements from front to back; the queue is unchanged.
    template <class T>
    static std::vector<T> ValueList(const std::queue<T>& queue) {
        std::vector<T> values;
        values.reserve(queue.size());
        for (std::queue<T> copy = queue; !copy.empty(); copy.pop()) values.push_back(copy.front());
        return values;
    }

    template <class Map>
    static std::unordered_set<typename Map::key_type> KeyHashset(const Map& dictionary) {
        std::unordered_set<typename Map::key_type> keys;
        for (const auto& entry : dictionary) keys.insert(entry.first);
        return keys;
    }

    // A queue with the first element at the front.
    template <class T>
    static std::queue<T> ToQueue(const std::vector<T>& list) {
        std::queue<T> queue;
        for (const T& element : list) queue.push(element);
        return queue;
    }
};

}  // namespace KilnExtension
