// The ghost: the player's own fastest climb of the standing land, shown as a translucent figure
// that runs it again beside the player. A setting, off by default (content/Settings/Ghost.json
// "Enabled", or SKYHOP_GHOST=1).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}
struct IslandData;

namespace skyhop {

// One climb of a land: the player's position every SampleInterval seconds of game time, from the
// first step away from where the player arrived on the land to arriving on the next stage's land
// (so the time spent standing, behind the loading screen or a popup, is not part of it).
struct GhostTrack {
    static constexpr float SampleInterval = 0.1f;   // game seconds between points
    static constexpr std::size_t MaxPoints = 6000;  // ten minutes of climbing; longer climbs are not kept
    static constexpr float MaxStepMeters = 8;       // farther between two points: a teleport, not a climb
    static constexpr float StartMeters = 0.3f;      // a climb starts once the player is this far from arrival
    std::vector<engine::Vector3> points;

    float Duration() const { return points.size() < 2 ? 0 : (points.size() - 1) * SampleInterval; }
    // Where the climb was `seconds` after it began (between points, on the straight line); the
    // last point after its end.
    engine::Vector3 At(float seconds) const;
    // "ghost 1 N" and N lines "x y z" (millimetres); Parse refuses anything else.
    std::string Format() const;
    static std::optional<GhostTrack> Parse(const std::string& text);
};

// Kept only when it is the first climb of its land or faster than the kept one.
bool IsBetterClimb(const GhostTrack& candidate, const std::optional<GhostTrack>& kept);

// Driven once per frame by the app, after the loop's step.
class Ghost {
public:
    // `folder`: where tracks are kept (one file per land, "<land ID>.txt").
    Ghost(std::string folder, float alpha);
    ~Ghost();
    Ghost(const Ghost&) = delete;
    Ghost& operator=(const Ghost&) = delete;

    // Reads the setting (content's Settings folder, then SKYHOP_GHOST).
    static bool Enabled(const std::string& settingsFolder, float& alpha);

    void Update();

    // For tests and the log.
    std::optional<GhostTrack> Kept(const std::string& landId) const;
    bool Showing() const { return showing; }

private:
    void OnStandingLand(IslandData* land);
    void Show(const GhostTrack& track);
    void Hide();
    std::string PathOf(const std::string& landId) const;

    std::string folder;
    float alpha;
    engine::ListenerId landListener = 0;
    std::string climbLand;  // the land the current climb started on; empty: none
    int climbStage = -1;
    GhostTrack climb;
    bool climbValid = false;
    bool climbStarted = false;  // the player has left the arrival point
    engine::Vector3 arrival;
    double nextSample = 0;  // game time of the next point [s]
    std::optional<GhostTrack> shown;
    double shownStart = 0;  // game time the shown climb started [s]
    bool showing = false;
    engine::Ref<engine::GameObject> figure;
};

}  // namespace skyhop
