// A stand-alone record with the fields of BaseData; authored data that no behaviour reads.
#pragma once

#include <string>
#include <string_view>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ScriptableObject.h"

class CheckpointData : public engine::ScriptableObject {
public:
    std::string ID;
    std::string Name;
    std::string Description;
    engine::AssetPath Avatar;  // sprite path
    int SortPriority = 0;

    bool HasSameID(const CheckpointData* data) const { return data != nullptr && data->ID == ID; }
    bool HasSameID(std::string_view compareID) const { return ID == compareID; }

    void Reflect(engine::Reflector& r) override;
};
