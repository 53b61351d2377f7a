/*
 * Records the player's climb from one land to the next, keeps the fastest one per land in a text
 * file, and replays it as a translucent capsule beside the player. A change of standing land
 * drives the cycle: OnStandingLand judges and saves the climb just ended, resets the recording and
 * shows the kept track of the new land. Update, called once a frame, then samples the player's
 * position and moves the figure. Recording and replay share the engine clock and both start with
 * the player's first step.
 */
#include "apps/skyhop/Ghost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/ServiceSettings.h"
#include "game/data/ListWorldData.h"
#include "game/gameplay/IslandManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/PlayerController.h"

namespace skyhop {
namespace {

constexpr int TransparentQueue = 3000;  // drawn after the opaque scene, blended

// Gives the land's place in the order of the whole catalogue; -1 stands for no land or no data,
// and OnStandingLand records nothing for a negative stage.
int StageOf(const IslandData* land) {
    const DataManager* data = DataManager::Ins();
    if (land == nullptr || data == nullptr || data->Worlds() == nullptr) return -1;
    return data->Worlds()->GetIndex(land->ID);
}

const PlayerController* Player() {
    const GameManager* game = GameManager::Ins();
    return game != nullptr ? game->Player.get() : nullptr;
}

// Land IDs name files: anything but letters, digits, '_' and '-' would be a path of its own.
bool SafeName(const std::string& id) {
    if (id.empty() || id.size() > 100) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

}  // namespace

engine::Vector3 GhostTrack::At(float seconds) const {
    if (points.empty()) return {};
    // Written as a negation so that NaN also ends up at the first point instead of reaching the
    // cast below.
    if (!(seconds > 0)) return points.front();
    const float f = seconds / SampleInterval;
    const std::size_t i = static_cast<std::size_t>(f);
    // Past the last sample the track stays at its end, which also keeps points[i + 1] in range
    // below.
    if (i + 1 >= points.size()) return points.back();
    // The fraction between two samples: f = 2.25 gives i = 2 and t = 0.25, a quarter of the way
    // from points[2] to points[3].
    const float t = f - static_cast<float>(i);
    const engine::Vector3& a = points[i];
    const engine::Vector3& b = points[i + 1];
    return a + (b - a) * t;
}

// The header carries the point count so that Parse can detect a file cut short or with extra text.
// Coordinates are rounded to three decimals, so a reloaded track can differ slightly from the
// recorded one.
std::string GhostTrack::Format() const {
    std::string out = "ghost 1 " + std::to_string(points.size()) + "\n";
    char line[96];
    for (const engine::Vector3& p : points) {
        std::snprintf(line, sizeof line, "%.3f %.3f %.3f\n", p.x, p.y, p.z);
        out += line;
    }
    return out;
}

std::optional<GhostTrack> GhostTrack::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    int version = 0;
    long long count = -1;
    // The count is bounded before it is used, so a damaged header cannot make the reserve below
    // ask for a huge amount of memory.
    if (!(in >> word >> version >> count) || word != "ghost" || version != 1 || count < 2 ||
        count > static_cast<long long>(MaxPoints))
        return std::nullopt;
    GhostTrack track;
    track.points.reserve(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i) {
        float x = 0, y = 0, z = 0;
        if (!(in >> x >> y >> z) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return std::nullopt;
        track.points.emplace_back(x, y, z);
    }
    if (in >> word) return std::nullopt;  // more than it says
    return track;
}

// Applies the same size limits as Parse, so that a climb accepted here can be read back. A tie
// keeps the old track, as only a strictly shorter duration wins.
bool IsBetterClimb(const GhostTrack& candidate, const std::optional<GhostTrack>& kept) {
    if (candidate.points.size() < 2 || candidate.points.size() > GhostTrack::MaxPoints) return false;
    return !kept || candidate.Duration() < kept->Duration();
}

// The listener captures this, so it must be removed before the object goes away; the destructor
// does that.
Ghost::Ghost(std::string folder, float alpha) : folder(std::move(folder)), alpha(alpha) {
    landListener =
        IslandManager::OnChangeStandingLand.Subscribe([this](IslandData* land) { OnStandingLand(land); });
}

Ghost::~Ghost() {
    IslandManager::OnChangeStandingLand.Unsubscribe(landListener);
}

bool Ghost::Enabled(const std::string& settingsFolder, float& alpha) {
    const engine::ServiceSettings s = engine::ServiceSettings::Load(settingsFolder, "Ghost");
    alpha = static_cast<float>(s.GetDouble("Alpha", 0.35));
    // Out-of-range values and NaN fall back to the default instead of being clamped: both 0 and 3
    // become 0.35. The caller's alpha is set even when the ghost is disabled.
    if (!(alpha > 0.05f && alpha <= 1)) alpha = 0.35f;
    return s.GetBool("Enabled", false, "SKYHOP_GHOST");
}

// Joins the ID into the path unchecked; callers pass only IDs that SafeName has accepted.
std::string Ghost::PathOf(const std::string& landId) const {
    return (std::filesystem::path(folder) / (landId + ".txt")).string();
}

std::optional<GhostTrack> Ghost::Kept(const std::string& landId) const {
    if (!SafeName(landId)) return std::nullopt;
    std::ifstream in(PathOf(landId), std::ios::binary);
    // A missing file is the normal case of a land without a kept climb, so it gets no warning,
    // unlike a file that fails to parse.
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto track = GhostTrack::Parse(text.str());
    if (!track) engine::Debug::LogWarning("[Ghost] " + PathOf(landId) + " is not a ghost track; ignored");
    return track;
}

void Ghost::OnStandingLand(IslandData* land) {
    const int stage = StageOf(land);
    // The climb just finished counts when it led, on foot, to the very next stage.
    if (land != nullptr && climbValid && !climbLand.empty() && stage == climbStage + 1) {
        if (const PlayerController* player = Player())
            climb.points.push_back(player->transform()->position());
        const std::optional<GhostTrack> kept = Kept(climbLand);
        if (IsBetterClimb(climb, kept)) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            const std::string path = PathOf(climbLand), tmp = path + ".tmp";
            // The unnamed stream closes at the end of this statement, so the text is written out
            // before the rename puts it in place of the old track.
            std::ofstream(tmp, std::ios::binary | std::ios::trunc) << climb.Format();
            std::filesystem::rename(tmp, path, ec);
            char line[160];
            std::snprintf(line, sizeof line, "[Ghost] Best climb of %s: %.1f s", climbLand.c_str(),
                          climb.Duration());
            if (ec)
                engine::Debug::LogWarning("[Ghost] Cannot keep the climb in " + path + ": " + ec.message());
            else
                engine::Debug::Log(line);
        }
    }
    Hide();
    climb.points.clear();
    // Leaving all lands, or standing on one with an unusable ID or stage, switches recording off
    // until the next change of land.
    climbValid = land != nullptr && SafeName(land->ID) && stage >= 0;
    climbLand = climbValid ? land->ID : std::string();
    climbStage = stage;
    climbStarted = false;
    if (const PlayerController* player = Player()) arrival = player->transform()->position();
    nextSample = engine::Time::timeAsDouble();
    if (climbValid) {
        if (std::optional<GhostTrack> best = Kept(climbLand)) Show(*best);
    }
}

void Ghost::Show(const GhostTrack& track) {
    shown = track;
    shownStart = engine::Time::timeAsDouble();
    // The figure is built once and reused; Hide only deactivates it.
    if (!figure) {
        engine::GameObject* go = engine::GameObject::Create("Player Ghost");
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(
            engine::Mesh::Primitive(engine::PrimitiveType::Capsule));
        auto* renderer = go->AddComponent<engine::MeshRenderer>();
        renderer->material()->SetColor(engine::Color(0.55f, 0.8f, 1.0f, alpha));
        renderer->material()->SetRenderQueue(TransparentQueue);
        figure = go;
    }
    figure->SetActive(true);
    figure->transform()->SetPosition(track.At(0));
    showing = true;
    char line[160];
    std::snprintf(line, sizeof line, "[Ghost] Your best climb of %s (%.1f s) runs beside you",
                  climbLand.c_str(), track.Duration());
    engine::Debug::Log(line);
}

void Ghost::Hide() {
    showing = false;
    shown.reset();
    if (figure) figure->SetActive(false);
}

void Ghost::Update() {
    const double now = engine::Time::timeAsDouble();
    const PlayerController* player = Player();
    if (climbValid && player != nullptr && !climbStarted) {
        // Both the climb and the ghost wait for the player's first step.
        if ((player->transform()->position() - arrival).magnitude() > GhostTrack::StartMeters) {
            climbStarted = true;
            nextSample = now;
        }
        // Pushed forward on each waiting frame, including the one with the first step, so the
        // replay begins at time zero together with the climb.
        shownStart = now;
    }
    if (climbValid && climbStarted) {
        // The small tolerance keeps rounding in the clock from delaying a due sample by a whole
        // frame.
        if (player != nullptr && now + 1e-6 >= nextSample) {
            const engine::Vector3 p = player->transform()->position();
            if (!climb.points.empty() && (p - climb.points.back()).magnitude() > GhostTrack::MaxStepMeters)
                climbValid = false;  // teleported (map, respawn, a tester): not a climb
            else if (climb.points.size() >= GhostTrack::MaxPoints)
                climbValid = false;
            else
                climb.points.push_back(p);
            // Stepping from the due time rather than from now keeps the average rate steady. With
            // an interval of 0.1 s, a sample due at 1.0 and taken at 1.03 is followed by one at
            // 1.1.
            nextSample += GhostTrack::SampleInterval;
            // After a long frame the missed samples are skipped, not taken in a burst.
            if (nextSample < now) nextSample = now + GhostTrack::SampleInterval;
        }
    }
    // Does not depend on climbValid, so the ghost runs on after the player's own climb has been
    // ruled out.
    if (showing && shown && figure) {
        const float t = static_cast<float>(now - shownStart);
        if (t > shown->Duration()) {
            // Hide empties shown, so the track must not be read after this call.
            Hide();
        } else {
            figure->transform()->SetPosition(shown->At(t));
        }
    }
}

}  // namespace skyhop
