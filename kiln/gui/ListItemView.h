// A list on screen: one item view per record, created from the item template on demand, reused
// on later displays, ordered like the records; surplus views are hidden and parked, never
// destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "kiln/gui/ItemView.h"

namespace KilnExtension::GUI {

// T: an ItemView<S> component on the root of `prefab`.
template <class T, class S>
class ListItemView : public engine::Behaviour {
    static_assert(std::is_base_of_v<ItemView<S>, T>, "ListItemView<T, S> needs T to be an ItemView<S>");

public:
    engine::AssetRef<engine::Template> prefab;  // the item template
    engine::Ref<engine::Transform> itemParent;  // where the items live; this object when unset

    // The views already placed under the item parent (active ones, in hierarchy order) become
    // the spare items, so a template can ship with items laid out in advance.
    void Awake() override {
        unuseItems.clear();
        for (T* item : ItemParent()->gameObject()->template GetComponentsInChildren<T>(false))
            unuseItems.push_back(item);
    }

    // One shown item per record, in the records' order (also among the parent's children). E is
    // std::shared_ptr<Z> or engine::AssetRef<Z>; each record must be an S (others are left out
    // with an error line).
    template <class E>
    void Display(const std::vector<E>& datas) {
        // The converted list keeps its room between calls (lists shown every few frames would
        // allocate it each time); moved out while in use, so a nested Display gets its own.
        std::vector<std::shared_ptr<S>> records = std::move(convertedRecords);
        records.clear();
        records.reserve(datas.size());
        for (std::size_t i = 0; i < datas.size(); ++i) {
            std::shared_ptr<S> record = AsRecord(datas[i]);
            if (!record && !IsNone(datas[i])) {
                engine::Debug::LogError("ListItemView: record " + std::to_string(i) +
                                        " is not of the list's record type; left out");
                continue;
            }
            records.push_back(std::move(record));
        }
        DisplayRecords(records);
        records.clear();
        convertedRecords = std::move(records);
    }

    // Moved under the item parent (keeping its local placement), appended to the items in use
    // and shown.
    void AddUseItem(T* item) {
        if (!item) return;
        item->transform()->SetParent(ItemParent(), false);
        usingItems.push_back(item);
        item->gameObject()->SetActive(true);
    }
    // Moved under the item parent, appended to the spare items and hidden.
    void AddUnuseItem(T* item) {
        if (!item) return;
        item->transform()->SetParent(ItemParent(), false);
        unuseItems.push_back(item);
        item->gameObject()->SetActive(false);
    }

    // ResetView on every item in use.
    void ResetView() {
        for (const engine::Ref<T>& item : usingItems)
            if (item) item->ResetView();
    }

    // The items in use, in display order.
    const std::vector<engine::Ref<T>>& UsingItems() const { return usingItems; }
    // The hidden spare items.
    const std::vector<engine::Ref<T>>& UnuseItems() const { return unuseItems; }

    void Reflect(engine::Reflector& r) override {
        engine::Behaviour::Reflect(r);
        r.Field("prefab", prefab);
        r.Field("itemParent", itemParent);
    }

protected:
    virtual void OnDisplay() {}
    virtual void OnItemSpawned(T* item) {}
    virtual void OnItemDisplayed(T* item, int index) {}

private:
    engine::Transform* ItemParent() const { return itemParent ? itemParent.get() : transform(); }

    template <class Z>
    static std::shared_ptr<S> AsRecord(const std::shared_ptr<Z>& data) {
        if constexpr (std::is_convertible_v<Z*, S*>) {
            return data;
        } else {
            static_assert(std::is_polymorphic_v<Z>, "records of another type must be polymorphic");
            return std::dynamic_pointer_cast<S>(data);
        }
    }
    template <class Z>
    static std::shared_ptr<S> AsRecord(const engine::AssetRef<Z>& data) {
        return AsRecord(data.shared());
    }
    template <class Z>
    static bool IsNone(const std::shared_ptr<Z>& data) {
        return data == nullptr;
    }
    template <class Z>
    static bool IsNone(const engine::AssetRef<Z>& data) {
        return data.get() == nullptr;
    }

    void DisplayRecords(const std::vector<std::shared_ptr<S>>& datas) {
        // Views destroyed from outside are forgotten rather than shown.
        std::erase_if(unuseItems, [](const engine::Ref<T>& item) { return !item; });
        std::erase_if(usingItems, [](const engine::Ref<T>& item) { return !item; });

        // Room for every row in either list, so rows moving between them allocate nothing.
        usingItems.reserve(usingItems.size() + unuseItems.size());
        usingItems.insert(usingItems.end(), unuseItems.begin(), unuseItems.end());
        unuseItems.clear();

        while (usingItems.size() < datas.size()) {
            T* item = Spawn();
            if (!item) break;
            OnItemSpawned(item);
            usingItems.push_back(item);
        }

        const std::size_t shown = datas.size() < usingItems.size() ? datas.size() : usingItems.size();
        unuseItems.reserve(usingItems.size());
        for (std::size_t i = 0; i < usingItems.size(); ++i) {
            T* item = usingItems[i].get();
            if (i < shown) {
                item->gameObject()->SetActive(true);
                item->SetData(datas[i], static_cast<int>(i));
                item->transform()->SetSiblingIndex(static_cast<int>(i));
                OnItemDisplayed(item, static_cast<int>(i));
            } else {
                item->gameObject()->SetActive(false);
            }
        }

        for (std::size_t surplus = usingItems.size() - shown; surplus > 0; --surplus) {
            unuseItems.push_back(usingItems.back());
            usingItems.pop_back();
        }

        OnDisplay();
    }

    T* Spawn() {
        const std::shared_ptr<engine::Template> original = prefab.shared();
        if (!original) {
            engine::Debug::LogError("ListItemView on \"" + name() +
                                    "\": no item template to create items from");
            return nullptr;
        }
        return engine::Instantiate<T>(original, ItemParent(), false);
    }

    std::vector<engine::Ref<T>> unuseItems;
    std::vector<engine::Ref<T>> usingItems;
    std::vector<std::shared_ptr<S>> convertedRecords;  // Display's reused list, empty between calls
};

}  // namespace KilnExtension::GUI
