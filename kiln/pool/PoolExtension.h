// Returning a whole list of pooled objects at once.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "kiln/pool/RecyclableObject.h"

namespace KilnExtension {

class PoolExtension {
public:
    // Recycle() on each element in list order (null and destroyed elements are skipped), then
    // the list is emptied.
    template <class T>
    static void Recyle(std::vector<T*>& objects) {
        static_assert(std::is_base_of_v<RecyclableObject, T>, "Recyle needs RecyclableObject elements");
        for (T* obj : objects)
            if (obj && obj->IsAlive()) obj->Recycle();
        objects.clear();
    }
    template <class T>
    static void Recyle(std::vector<engine::Ref<T>>& objects) {
        static_assert(std::is_base_of_v<RecyclableObject, T>, "Recyle needs RecyclableObject elements");
        for (const engine::Ref<T>& ref : objects)
            if (T* obj = ref.get()) obj->Recycle();
        objects.clear();
    }
};

}  // namespace KilnExtension
