// A draw bag: every element of a source list comes out once per cycle, in random order, before
// any comes out again.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "kiln/extensions/ListExtension.h"

namespace KilnExtension {

template <class T>
class UniquePopList {
public:
    // The bag draws from this list itself, not a copy: changes to it show from the next cycle
    // on. The bag is emptied, so the next Pop starts a new cycle. Null means an empty source.
    void SetSource(std::shared_ptr<std::vector<T>> list) {
        source = list ? std::move(list) : std::make_shared<std::vector<T>>();
        clone.clear();
    }
    // The same with a list of its own.
    void SetSource(std::vector<T> list) { SetSource(std::make_shared<std::vector<T>>(std::move(list))); }

    // Refills the bag from the source when it is empty, then takes a random element out of it.
    // An empty source gives the empty value T{}.
    T Pop() {
        if (clone.empty()) clone = *source;
        return ListExtension::PopRandomElement(clone);
    }

    const std::vector<T>& Source() const { return *source; }
    // What is left in the current cycle.
    int Remaining() const { return static_cast<int>(clone.size()); }

private:
    std::shared_ptr<std::vector<T>> source = std::make_shared<std::vector<T>>();
    std::vector<T> clone;
};

}  // namespace KilnExtension
