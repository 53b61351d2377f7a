// A screen that shows one land and is handed it right after opening (the back-to-land screen).
// The island manager reaches such screens through this, without depending on the screens module.
#pragma once

class IslandData;

class ILandScreen {
public:
    virtual ~ILandScreen() = default;
    virtual void SetLand(IslandData* data) = 0;
};
