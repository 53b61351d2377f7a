// A catalogue: itself a record (its ID suffixes the catalogue's own keys) holding an ordered
// list of records. The order is the authored one and matters: the first record is the fallback.
#pragma once

#include <string_view>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Reflector.h"
#include "kiln/datas/BaseData.h"

namespace KilnExtension {

template <class T>
class ListBaseData : public BaseData {
public:
    std::string DataFolder;     // editor-only: the folder of the catalogue's records
    std::string AvatarsFolder;  // editor-only
    std::vector<engine::AssetRef<T>> Datas;

    // The first record (from the start of Datas) whose ID equals `id`, or none.
    T* GetData(std::string_view id) const {
        for (const auto& data : Datas) {
            T* record = data.get();
            if (record != nullptr && record->ID == id) return record;
        }
        return nullptr;
    }
    bool Has(std::string_view id) const { return GetData(id) != nullptr; }

    void Reflect(engine::Reflector& r) override {
        BaseData::Reflect(r);
        r.Field("DataFolder", DataFolder);
        r.Field("AvatarsFolder", AvatarsFolder);
        r.Field("Datas", Datas);
    }
};

}  // namespace KilnExtension

template <class T>
using ListBaseData = KilnExtension::ListBaseData<T>;
