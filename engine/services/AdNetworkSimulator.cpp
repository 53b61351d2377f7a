/*
 * Imitates an ad network on a clock of its own: loads, shows, clicks, rewards and banner refreshes
 * follow from a seeded generator, with queued scripts to force an outcome. Tick moves the clock,
 * runs the due timers, steps the full-screen ad and then ages the banners. Results reach listeners
 * through Emit, which posts them to the main thread instead of invoking them on the spot. A
 * full-screen unit goes from Idle through Loading to Loaded and back to Idle when shown, while a
 * banner stays Loaded as its next ad loads. Loading and showing succeed only after InitializeSdk
 * has completed.
 */
#include "engine/services/AdNetworkSimulator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

// Advances `x` and returns a mixed value. The constructor uses it to spread one seed over the
// generator's state; as different inputs give different outputs, the state cannot become all zero,
// which xoshiro could never leave, even for seed 0.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// `k` must be 1 to 63, because shifting a 64-bit value by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// NaN and infinities become 0, so a malformed rate switches its effect off instead of spoiling the
// comparisons.
double Clamp01(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

// Zero is accepted here, as for a latency or a revenue; Positive below refuses it where it makes
// no sense, as for a show length or the refresh period.
double NonNegative(double v, double fallback) {
    return std::isfinite(v) && v >= 0 ? v : fallback;
}

double Positive(double v, double fallback) {
    return std::isfinite(v) && v > 0 ? v : fallback;
}

const char* FormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app-open";
    }
    return "ad";
}

}  // namespace

struct AdNetworkSimulator::Unit {
    // Idle has no ad and may start a load, Loading has a completion timer pending, Loaded has an
    // ad to show.
    enum class State { Idle, Loading, Loaded };
    State state = State::Idle;
    AdInfo info;     // of the loaded ad
    AdInfo loading;  // of the ad the running load brings, filled in place at its start
    std::uint64_t token =
        0;  // new (unique to the simulator) when a load starts, so a stale completion is ignored
};

// The unit lives inside the banner and not in `units`, so destroying the banner also drops its
// load.
struct AdNetworkSimulator::Banner {
    Unit unit;
    BannerPosition position = BannerPosition::BottomCenter;
    Color background{1, 1, 1, 0};
    std::string placement;
    bool shown = false;
    bool impressionPaid = false;  // for the ad now loaded
    bool refreshing = false;      // the next ad loads while this one stays on screen
    double sinceLoad = 0;         // [s] shown time since the last load
};

// The one full-screen ad on screen. `elapsed` is the time gathered by Tick, and the two flags keep
// the timed click and the reward from happening twice.
struct AdNetworkSimulator::Showing {
    AdFormat format;
    std::string id;
    AdInfo info;
    AdPresentation presentation;
    AdShowScript script;
    double elapsed = 0;
    bool clicked = false;
    bool rewarded = false;
};

// Reads the "Ads" settings over the defaults of the struct and forces each number into a usable
// range, so the simulator can calculate with them unchecked. Limits that depend on another value
// are applied after that value is final.
AdNetworkSettings AdNetworkSettings::Load(const std::string& settingsFolder) {
    ServiceSettings s = ServiceSettings::Load(settingsFolder, "Ads");
    AdNetworkSettings a;
    a.SdkKey = s.GetString("SdkKey", "", "SKYHOP_ADS_SDK_KEY");
    a.CountryCode = s.GetString("CountryCode", a.CountryCode, "SKYHOP_ADS_COUNTRY_CODE");
    // The seed is read as a signed number and reinterpreted, so the upper half of the unsigned
    // range is written as negatives: -1 gives the largest 64-bit value.
    a.Seed =
        static_cast<std::uint64_t>(s.GetInt("Seed", static_cast<std::int64_t>(a.Seed), "SKYHOP_ADS_SEED"));
    // The run's seed (--seed) stands in for the authored one; the variable still wins over both.
    if (Random::hasRunSeed() && std::getenv("SKYHOP_ADS_SEED") == nullptr) a.Seed = Random::StreamSeed("ads");
    a.InitLatencySeconds =
        NonNegative(s.GetDouble("InitLatencySeconds", a.InitLatencySeconds), a.InitLatencySeconds);
    a.FillRate = Clamp01(s.GetDouble("FillRate", a.FillRate, "SKYHOP_ADS_FILL_RATE"));
    a.LoadLatencyMinSeconds = NonNegative(s.GetDouble("LoadLatencyMinSeconds", a.LoadLatencyMinSeconds), 0.5);
    a.LoadLatencyMaxSeconds = NonNegative(s.GetDouble("LoadLatencyMaxSeconds", a.LoadLatencyMaxSeconds), 2);
    // StartLoad draws from minimum plus a share of the difference; a negative difference would
    // give latencies below the minimum. With 3 and 2 both become 3.
    if (a.LoadLatencyMaxSeconds < a.LoadLatencyMinSeconds) {
        Debug::LogWarning(
            "[AdNetwork] LoadLatencyMaxSeconds is below LoadLatencyMinSeconds; using the minimum for both");
        a.LoadLatencyMaxSeconds = a.LoadLatencyMinSeconds;
    }
    a.LoadErrorRate = Clamp01(s.GetDouble("LoadErrorRate", a.LoadErrorRate));
    a.DisplayErrorRate = Clamp01(s.GetDouble("DisplayErrorRate", a.DisplayErrorRate));
    a.ClickRate = Clamp01(s.GetDouble("ClickRate", a.ClickRate));
    auto lengths = s.GetNumberMap("ShowLengthSeconds", {{"interstitial", a.InterstitialLengthSeconds},
                                                        {"rewarded", a.RewardedLengthSeconds},
                                                        {"app_open", a.AppOpenLengthSeconds}});
    a.InterstitialLengthSeconds = Positive(lengths["interstitial"], 5);
    a.RewardedLengthSeconds = Positive(lengths["rewarded"], 15);
    a.AppOpenLengthSeconds = Positive(lengths["app_open"], 4);
    a.RewardTimeSeconds = NonNegative(s.GetDouble("RewardTimeSeconds", a.RewardTimeSeconds), 12);
    // Compared with the final show length from above. A reward at 12 s in a 10 s ad moves to 10 s,
    // which Tick still grants if the ad runs to its natural end.
    if (a.RewardTimeSeconds > a.RewardedLengthSeconds) {
        Debug::LogWarning(
            "[AdNetwork] RewardTimeSeconds is beyond the rewarded show length; the reward comes at its end");
        a.RewardTimeSeconds = a.RewardedLengthSeconds;
    }
    auto revenue = s.GetNumberMap("RevenueUsd", {{"banner", a.BannerRevenueUsd},
                                                 {"interstitial", a.InterstitialRevenueUsd},
                                                 {"rewarded", a.RewardedRevenueUsd},
                                                 {"app_open", a.AppOpenRevenueUsd}});
    a.BannerRevenueUsd = NonNegative(revenue["banner"], 0);
    a.InterstitialRevenueUsd = NonNegative(revenue["interstitial"], 0);
    a.RewardedRevenueUsd = NonNegative(revenue["rewarded"], 0);
    a.AppOpenRevenueUsd = NonNegative(revenue["app_open"], 0);
    a.BannerRefreshSeconds = Positive(s.GetDouble("BannerRefreshSeconds", a.BannerRefreshSeconds), 30);
    a.NetworkNames = s.GetStringList("NetworkNames", a.NetworkNames);
    return a;
}

double AdNetworkSettings::ShowLength(AdFormat format) const {
    switch (format) {
        case AdFormat::Interstitial:
            return InterstitialLengthSeconds;
        case AdFormat::Rewarded:
            return RewardedLengthSeconds;
        case AdFormat::AppOpen:
            return AppOpenLengthSeconds;
        case AdFormat::Banner:
            return 0;
    }
    return 0;
}

double AdNetworkSettings::Revenue(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner:
            return BannerRevenueUsd;
        case AdFormat::Interstitial:
            return InterstitialRevenueUsd;
        case AdFormat::Rewarded:
            return RewardedRevenueUsd;
        case AdFormat::AppOpen:
            return AppOpenRevenueUsd;
    }
    return 0;
}

// `sdkKey` copies from `config`, so `config` must stay declared before it in the class: members
// are initialised in declaration order.
AdNetworkSimulator::AdNetworkSimulator(AdNetworkSettings settings)
    : config(std::move(settings)), sdkKey(config.SdkKey), presenter(std::make_shared<HeadlessAdPresenter>()) {
    std::uint64_t x = config.Seed;
    for (auto& s : rng) s = SplitMix(x);
    timers.reserve(16);
}

// Clearing the flag stops events that are already posted from touching the destroyed object. An ad
// still on screen is ended at the presenter, but no hidden event is sent.
AdNetworkSimulator::~AdNetworkSimulator() {
    *alive = false;
    if (showing && presenter) presenter->End(showing->presentation);
}

double AdNetworkSimulator::NextUniform() {  // xoshiro256**, [0, 1)
    const std::uint64_t result = Rotl(rng[1] * 5, 7) * 9;
    const std::uint64_t t = rng[1] << 17;
    rng[2] ^= rng[0];
    rng[3] ^= rng[1];
    rng[1] ^= rng[2];
    rng[0] ^= rng[3];
    rng[2] ^= t;
    rng[3] = Rotl(rng[3], 45);
    // The top 53 bits fill a double exactly, and the result stays below 1. Tests of the form "draw
    // < rate" thus always pass for a rate of 1 and never for 0.
    return static_cast<double>(result >> 11) * 0x1.0p-53;
}

// Posts `fn` with a weak hold on the alive flag, checked before anything of `this` is used, so a
// post may outlive the simulator. `emitted` minus `delivered` is the number of events still
// waiting.
void AdNetworkSimulator::Emit(std::function<void()> fn) {
    std::weak_ptr<bool> keep = alive;
    ++emitted;
    MainThread::Post([this, keep, fn = std::move(fn)] {
        auto token = keep.lock();
        if (!token || !*token) return;
        ++delivered;
        fn();
    });
}

// Queues `fn` for the simulated time `seconds` from `now`. It runs from Tick, not from here, even
// with a zero or negative delay. `order` grows with each call, so timers due at the same moment
// run in the order they were added.
template <class F>
void AdNetworkSimulator::After(double seconds, F&& fn) {
    Timer timer;
    timer.due = now + std::max(0.0, seconds);
    timer.order = ++timerOrder;
    timer.fn.Set(std::forward<F>(fn));
    timers.push_back(std::move(timer));
}

AdUnitEvents& AdNetworkSimulator::EventsFor(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return BannerEvents;
        case AdFormat::Interstitial:
            return InterstitialEvents;
        case AdFormat::Rewarded:
            return RewardedEvents;
        case AdFormat::AppOpen:
            return AppOpenEvents;
    }
    return InterstitialEvents;
}

// Creates the unit at its first use. Units are held by pointer, so the reference stays good while
// the map grows.
AdNetworkSimulator::Unit& AdNetworkSimulator::UnitFor(AdFormat format, const std::string& id) {
    // Looked up by a view of the id: finding a unit copies no string.
    auto it = units.find(std::pair<int, std::string_view>(static_cast<int>(format), id));
    if (it == units.end())
        it =
            units.emplace(std::pair<int, std::string>(static_cast<int>(format), id), std::make_unique<Unit>())
                .first;
    return *it->second;
}

// The read-only lookup: an unknown id gives null and creates nothing, so asking whether an ad is
// ready leaves no empty unit behind.
const AdNetworkSimulator::Unit* AdNetworkSimulator::FindUnit(AdFormat format, const std::string& id) const {
    auto it = units.find(std::pair<int, std::string_view>(static_cast<int>(format), id));
    return it == units.end() ? nullptr : it->second.get();
}

AdInfo AdNetworkSimulator::MakeInfo(AdFormat format, const std::string& id, const std::string& placement) {
    AdInfo info;
    FillInfo(info, format, id, placement);
    return info;
}

void AdNetworkSimulator::FillInfo(AdInfo& info, AdFormat format, const std::string& id,
                                  const std::string& placement) {
    // Assigned in place: the strings of a unit's last load are reused by the next one.
    info.AdUnitIdentifier = id;
    info.AdFormat = AdFormatLabel(format);
    const auto& names = config.NetworkNames;
    // Room for the longest name that may be drawn and for any load count, taken at a unit's first
    // load: a later draw of a longer name or a count gaining a digit does not grow them.
    std::size_t longest = std::char_traits<char>::length("Simulated");
    for (const std::string& name : names) longest = std::max(longest, name.size());
    info.NetworkName.reserve(longest);
    // 20 characters hold any 64-bit count.
    info.CreativeIdentifier.reserve(std::char_traits<char>::length("sim-creative-") + 20);
    if (names.empty()) {
        info.NetworkName = "Simulated";
    } else {
        // Uses one draw, so the name belongs to the seeded sequence; an empty list uses none. With
        // 4 names, 0.6 gives 2.4 and so index 2. The min below guards the upper end against
        // rounding.
        std::size_t i = static_cast<std::size_t>(NextUniform() * static_cast<double>(names.size()));
        info.NetworkName = names[std::min(i, names.size() - 1)];
    }
    info.NetworkPlacement = "sim_";
    info.NetworkPlacement += FormatName(format);
    info.Placement = placement;
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, loads);
    info.CreativeIdentifier = "sim-creative-";
    info.CreativeIdentifier.append(digits, written.ec == std::errc() ? written.ptr : digits);
    info.Revenue = config.Revenue(format);
    info.RevenuePrecision = "estimated";
}

void AdNetworkSimulator::SetSdkKey(const std::string& key) {
    if (initializing || initialized) {
        Debug::LogWarning("[AdNetwork] SetSdkKey after InitializeSdk is ignored");
        return;
    }
    sdkKey = key;
}

// Completes in two steps: a timer waits for the latency, then a posted event sets `initialized`.
// Until that event is delivered, Load and Show still fail as not initialised. Further calls are
// ignored, both while it is pending and afterwards.
void AdNetworkSimulator::InitializeSdk() {
    if (initializing || initialized) return;
    initializing = true;
    Debug::Log("[AdNetwork] Initialising the simulated SDK (SDK key " + ServiceSettings::Mask(sdkKey) + ")");
    if (sdkKey.empty())
        Debug::LogWarning("[AdNetwork] No SDK key set (Ads.json \"SdkKey\" or SKYHOP_ADS_SDK_KEY)");
    After(config.InitLatencySeconds, [this] {
        Emit([this] {
            // Set before the listeners run, so they may load ads or create banners at once. A
            // banner created there starts loading by itself, which is why the loop below takes
            // only the Idle ones.
            initialized = true;
            initializing = false;
            OnSdkInitializedEvent.Invoke(GetSdkConfiguration());
            // Banners created before the SDK was ready load now.
            for (auto& [id, banner] : banners)
                if (banner->unit.state == Unit::State::Idle)
                    StartLoad(AdFormat::Banner, id, banner->placement, true);
        });
    });
}

SdkConfiguration AdNetworkSimulator::GetSdkConfiguration() const {
    SdkConfiguration c;
    c.IsSuccessfullyInitialized = initialized;
    c.CountryCode = config.CountryCode;
    return c;
}

// The queue is per format, not per unit: each coming load of the format, banner refreshes
// included, takes one entry. A count of zero or less adds nothing.
void AdNetworkSimulator::FailNextLoads(AdFormat format, int count, AdErrorCode code) {
    for (int i = 0; i < count; ++i) scriptedFailures[static_cast<int>(format)].push_back(code);
}

// Taken by the next show of this format that finds a loaded ad; a Show refused earlier leaves the
// script in the queue.
void AdNetworkSimulator::ScriptNextShow(AdFormat format, AdShowScript script) {
    showScripts[static_cast<int>(format)].push_back(script);
}

// Outcomes come only as events. The empty id is tested first, so it is reported as invalid even
// before initialisation.
void AdNetworkSimulator::Load(AdFormat format, const std::string& id) {
    if (!initialized || id.empty()) {
        AdError e;
        e.Code = id.empty() ? AdErrorCode::InvalidAdUnitId : AdErrorCode::SdkNotInitialized;
        e.Message = id.empty() ? "Ad unit id is empty" : "The SDK is not initialised yet";
        Emit([this, format, id, e] { EventsFor(format).OnAdLoadFailedEvent.Invoke(id, e); });
        return;
    }
    Unit& unit = UnitFor(format, id);
    // A unit that is loading or already loaded ignores the request without an event of its own;
    // the earlier load answers for it.
    if (unit.state != Unit::State::Idle) return;
    StartLoad(format, id, {}, false);
}

// Starts a load whatever the unit's state; callers check that first. It fixes the outcome now and
// queues a timer that applies it later. `banner` selects where the unit lives: in `banners` or in
// `units`.
void AdNetworkSimulator::StartLoad(AdFormat format, const std::string& id, const std::string& placement,
                                   bool banner) {
    Unit* unitPtr = nullptr;
    if (banner) {
        auto it = banners.find(id);
        if (it == banners.end()) return;
        unitPtr = &it->second->unit;
    } else {
        unitPtr = &UnitFor(format, id);
    }
    Unit& unit = *unitPtr;
    // A banner that already has an ad keeps the Loaded state during the new load, so it stays
    // visible and clickable.
    const bool refresh = banner && unit.state == Unit::State::Loaded;
    if (refresh)
        banners[id]->refreshing = true;
    else
        unit.state = Unit::State::Loading;
    // Overwriting the token disowns any earlier load of this unit: its timer will find no unit
    // with the old token.
    const std::uint64_t token = unit.token = ++lastLoadToken;
    ++loads;

    // Every draw happens here, in call order, so one seed gives one sequence.
    const double latency = config.LoadLatencyMinSeconds +
                           (config.LoadLatencyMaxSeconds - config.LoadLatencyMinSeconds) * NextUniform();
    // The three draws are made whether or not they are needed, so an outcome does not shift the
    // later ones. LoadErrorRate is the share of failures that are network errors: with a fill rate
    // of 0.9 and an error rate of 0.1, about 1 load in 100 ends in one.
    bool fill = NextUniform() < config.FillRate;
    AdErrorCode failure =
        NextUniform() < config.LoadErrorRate ? AdErrorCode::NetworkError : AdErrorCode::NoFill;
    auto& scripted = scriptedFailures[static_cast<int>(format)];
    // A scripted failure overrides the result only after the draws, so scripting leaves the random
    // sequence as it was.
    if (!scripted.empty()) {
        fill = false;
        failure = scripted.front();
        scripted.pop_front();
    }
    FillInfo(unit.loading, format, id, placement);

    // Small enough to stay inside its timer (no copy of the unit's id): what the ad brings waits in
    // the unit, which the completion finds by its load's token.
    After(latency, [this, format, banner, refresh, token, fill, failure] {
        // The search yields both the unit and its id. Tokens are unique across the simulator, so a
        // banner destroyed and created again under the same id is not mistaken for the old one.
        Unit* u = nullptr;
        const std::string* key = nullptr;
        if (banner) {
            for (auto& [bannerId, b] : banners)
                if (b->unit.token == token) {
                    u = &b->unit;
                    key = &bannerId;
                    break;
                }
        } else {
            for (auto& [unitKey, unit] : units)
                if (unitKey.first == static_cast<int>(format) && unit->token == token) {
                    u = unit.get();
                    key = &unitKey.second;
                    break;
                }
        }
        if (!u) return;  // destroyed or superseded
        const std::string& id = *key;
        const AdInfo& info = u->loading;
        if (fill) {
            u->state = Unit::State::Loaded;
            // Copied, not moved, so that `loading` keeps its string storage for the next load.
            u->info = info;
            if (banner) {
                Banner& b = *banners[id];
                b.impressionPaid = false;
                b.refreshing = false;
                b.sinceLoad = 0;
                // The placement may have been changed while the ad was loading; the banner's
                // present one counts.
                b.unit.info.Placement = b.placement;
            }
            Emit([this, format, id, info] { EventsFor(format).OnAdLoadedEvent.Invoke(id, info); });
            // Comes after the loaded event is posted, so listeners hear of the ad before its
            // revenue.
            if (banner) BannerImpression(id);
        } else {
            if (refresh) {
                // The old ad stays up; the next refresh tries again.
                Banner& b = *banners[id];
                // Restarts the refresh period from this failure; without the reset the next Tick
                // would start another load at once.
                b.refreshing = false;
                b.sinceLoad = 0;
            } else {
                u->state = Unit::State::Idle;
            }
            AdError e;
            e.Code = failure;
            e.Message = failure == AdErrorCode::NoFill
                            ? "No fill"
                            : std::string("Load failed: ") + AdErrorCodeName(failure);
            e.AdLoadFailureInfo = info.NetworkName + ": " + AdErrorCodeName(failure);
            Emit([this, format, id, e] { EventsFor(format).OnAdLoadFailedEvent.Invoke(id, e); });
            // A banner keeps trying on its own, as mediation SDKs do.
            if (banner && !refresh)
                After(config.BannerRefreshSeconds, [this, id] {
                    // Looked up again because the banner may be gone or already loading by the
                    // time the timer fires.
                    auto it = banners.find(id);
                    if (it != banners.end() && it->second->unit.state == Unit::State::Idle)
                        StartLoad(AdFormat::Banner, id, it->second->placement, true);
                });
        }
    });
}

bool AdNetworkSimulator::IsReady(AdFormat format, const std::string& id) const {
    const Unit* u = FindUnit(format, id);
    return u && u->state == Unit::State::Loaded;
}

// Refusals before the ad is taken (not initialised, another ad showing, nothing loaded) leave the
// unit as it is. From there on the ad is spent, even if displaying it fails.
void AdNetworkSimulator::Show(AdFormat format, const std::string& id, const std::string& placement) {
    // The id, format and placement are filled in here, so listeners get them even where the caller
    // passes an empty info.
    auto fail = [this, format, id, placement](AdErrorCode code, const char* message, AdInfo info) {
        AdError e;
        e.Code = code;
        e.Message = message;
        info.AdUnitIdentifier = id;
        info.AdFormat = AdFormatLabel(format);
        info.Placement = placement;
        Emit([this, format, id, e, info] { EventsFor(format).OnAdDisplayFailedEvent.Invoke(id, e, info); });
    };
    if (!initialized) return fail(AdErrorCode::SdkNotInitialized, "The SDK is not initialised yet", {});
    if (showing)
        return fail(AdErrorCode::FullscreenAdAlreadyShowing, "Another full-screen ad is showing", {});
    auto it = units.find(std::pair<int, std::string_view>(static_cast<int>(format), id));
    if (it == units.end() || it->second->state != Unit::State::Loaded)
        return fail(AdErrorCode::FullscreenAdNotReady, "No ad is loaded for this unit", {});

    Unit& unit = *it->second;
    AdInfo info = unit.info;
    info.Placement = placement;
    unit.state = Unit::State::Idle;  // a shown (or failed) ad is used up

    AdShowScript script;
    auto& scripts = showScripts[static_cast<int>(format)];
    if (!scripts.empty()) {
        script = scripts.front();
        scripts.pop_front();
    }
    // Both numbers are drawn before either is used, so each show that gets this far takes exactly
    // two from the sequence.
    const bool randomFailure = NextUniform() < config.DisplayErrorRate;
    const bool randomClick = NextUniform() < config.ClickRate;
    if (script.FailDisplay || randomFailure)
        return fail(script.FailDisplay ? script.DisplayError : AdErrorCode::AdDisplayFailed,
                    "The ad could not be displayed", info);

    const double length = config.ShowLength(format);
    // A negative time means no scripted click. A random click is put halfway, at 7.5 s of a 15 s
    // ad; a scripted one is kept. This must precede the copy into `showing`.
    if (script.ClickAtSeconds < 0 && randomClick) script.ClickAtSeconds = length / 2;

    showing = std::make_unique<Showing>();
    showing->format = format;
    showing->id = id;
    showing->info = info;
    showing->script = script;
    showing->presentation.AdUnitIdentifier = id;
    showing->presentation.Format = format;
    showing->presentation.Placement = placement;
    showing->presentation.NetworkName = info.NetworkName;
    showing->presentation.LengthSeconds = length;
    // The reward time matters only for rewarded ads; -1 marks the others as having none.
    showing->presentation.RewardAtSeconds = format == AdFormat::Rewarded ? config.RewardTimeSeconds : -1;

    // Revenue is paid when the ad appears, not when it ends. Both events share one post, so
    // nothing comes between them.
    Emit([this, format, id, info] {
        EventsFor(format).OnAdDisplayedEvent.Invoke(id, info);
        EventsFor(format).OnAdRevenuePaidEvent.Invoke(id, info);
    });
    if (presenter) presenter->Begin(showing->presentation);
}

// `showing` is emptied before the presenter hears of the end, so at that point no ad counts as
// showing. The local owner keeps the presentation alive until End has returned.
void AdNetworkSimulator::FinishShow(bool byPlayer) {
    if (!showing) return;
    std::unique_ptr<Showing> s = std::move(showing);
    AdFormat format = s->format;
    std::string id = s->id;
    AdInfo info = s->info;
    Emit([this, format, id, info] { EventsFor(format).OnAdHiddenEvent.Invoke(id, info); });
    if (presenter) presenter->End(s->presentation);
    (void)byPlayer;
}

bool AdNetworkSimulator::ClickShowingAd() {
    if (!showing) return false;
    // Keeps the timed click in Tick from being added to this one.
    showing->clicked = true;
    AdFormat format = showing->format;
    std::string id = showing->id;
    AdInfo info = showing->info;
    Emit([this, format, id, info] { EventsFor(format).OnAdClickedEvent.Invoke(id, info); });
    return true;
}

// A rewarded ad closed here before its reward time gives no reward, since only Tick grants it.
bool AdNetworkSimulator::CloseShowingAd() {
    if (!showing) return false;
    FinishShow(true);
    return true;
}

// The pointer is good only until the show finishes.
const AdPresentation* AdNetworkSimulator::ShowingAd() const {
    return showing ? &showing->presentation : nullptr;
}

void AdNetworkSimulator::SetPresenter(std::shared_ptr<IAdPresenter> p) {
    // Null brings back the headless presenter instead of leaving none.
    presenter = p ? std::move(p) : std::make_shared<HeadlessAdPresenter>();
}

void AdNetworkSimulator::Tick(double dt) {
    // A zero, negative, NaN or infinite step counts as 0: the clock stands still, but timers
    // already due still run.
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
    const double start = now;
    now += dt;

    // Timers in due order; a timer may add others (due later).
    for (;;) {
        // Searches afresh for the earliest timer after each run, because the callback may have
        // added some. `now` already stands at the end of the step, so delays started by a callback
        // count from there, and one of zero runs within this same Tick.
        auto next = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it)
            if (it->due <= now && (next == timers.end() || it->due < next->due ||
                                   (it->due == next->due && it->order < next->order)))
                next = it;
        if (next == timers.end()) break;
        // Moved out and erased before the call: the callback may push to `timers`, which can
        // invalidate iterators and move the elements.
        auto fn = std::move(next->fn);
        timers.erase(next);
        fn();
    }

    if (showing) {
        // What happens during this step, in time order: click, reward, close.
        Showing& s = *showing;
        const double from = s.elapsed;
        s.elapsed += now - start;
        const double length = s.presentation.LengthSeconds;
        // The ad ends at its length or at the scripted close, whichever is earlier: a close at 20
        // s in a 15 s ad still ends it at 15.
        double closeAt = length;
        if (s.script.CloseAtSeconds >= 0) closeAt = std::min(closeAt, s.script.CloseAtSeconds);
        const double clickAt = s.script.ClickAtSeconds;
        // The click must fall within this step, as 7.5 does in a step from 7.4 to 7.6, and not
        // after the close. One long step can still bring click, reward and close together, in that
        // order.
        if (clickAt >= 0 && !s.clicked && clickAt <= s.elapsed && clickAt <= closeAt && clickAt >= from)
            ClickShowingAd();
        // With the reward at 12 s of a 15 s ad, a scripted close at 13 pays and one at exactly 12
        // does not; with both reward and natural end at 15, it pays.
        if (showing && s.format == AdFormat::Rewarded && !s.rewarded) {
            const double rewardAt = s.presentation.RewardAtSeconds;
            // A reward due at the very moment of the ad's natural end still counts; a player's early close
            // does not.
            bool earned = rewardAt <= s.elapsed &&
                          (rewardAt < closeAt || (rewardAt <= closeAt && s.script.CloseAtSeconds < 0));
            if (earned) {
                s.rewarded = true;
                std::string id = s.id;
                AdInfo info = s.info;
                Emit([this, id, info] {
                    RewardedEvents.OnAdReceivedRewardEvent.Invoke(id, AdReward{}, info);
                });
            }
        }
        if (showing) {
            // The step that reaches the end closes the ad without a last Update. `s` refers to the
            // object FinishShow destroys, so nothing may use it afterwards.
            if (s.elapsed >= closeAt)
                FinishShow(s.script.CloseAtSeconds >= 0);
            else if (presenter)
                presenter->Update(s.presentation, s.elapsed);
        }
    }

    // Only time on screen counts towards a refresh: a hidden banner keeps its age. StartLoad sets
    // `refreshing` on a loaded banner, so a load longer than one step is not started again.
    for (auto& [id, b] : banners) {
        if (!b->shown || b->unit.state != Unit::State::Loaded || b->refreshing) continue;
        b->sinceLoad += now - start;
        if (b->sinceLoad >= config.BannerRefreshSeconds) StartLoad(AdFormat::Banner, id, b->placement, true);
    }
}

// An impression needs an ad that is both loaded and shown, so this is called from both sides, by
// the load's completion and by ShowBanner, and the later one pays. Hiding and showing the same ad
// again pays nothing more.
void AdNetworkSimulator::BannerImpression(const std::string& id) {
    auto it = banners.find(id);
    if (it == banners.end()) return;
    Banner& b = *it->second;
    if (!b.shown || b.unit.state != Unit::State::Loaded || b.impressionPaid) return;
    b.impressionPaid = true;
    AdInfo info = b.unit.info;
    info.Placement = b.placement;
    Emit([this, id, info] { BannerEvents.OnAdRevenuePaidEvent.Invoke(id, info); });
}

void AdNetworkSimulator::CreateBanner(const std::string& id, BannerPosition position) {
    if (id.empty()) {
        AdError e;
        e.Code = AdErrorCode::InvalidAdUnitId;
        e.Message = "Ad unit id is empty";
        Emit([this, id, e] { BannerEvents.OnAdLoadFailedEvent.Invoke(id, e); });
        return;
    }
    // The lookup inserts an empty slot for a new id, which is filled below. For an existing banner
    // only the position changes; its ad and its shown state stay.
    auto& slot = banners[id];
    if (slot) {
        slot->position = position;
        return;
    }
    slot = std::make_unique<Banner>();
    slot->position = position;
    // Before initialisation the banner waits as Idle, and the completion of InitializeSdk starts
    // its load.
    if (initialized) StartLoad(AdFormat::Banner, id, {}, true);
}

void AdNetworkSimulator::SetBannerBackgroundColor(const std::string& id, const Color& color) {
    if (auto it = banners.find(id); it != banners.end()) it->second->background = color;
}

void AdNetworkSimulator::SetBannerPlacement(const std::string& id, const std::string& placement) {
    if (auto it = banners.find(id); it != banners.end()) it->second->placement = placement;
}

void AdNetworkSimulator::ShowBanner(const std::string& id) {
    auto it = banners.find(id);
    if (it == banners.end()) {
        Debug::LogWarning("[AdNetwork] ShowBanner for a banner that was not created: " + id);
        return;
    }
    // Remembered even while no ad is loaded; the banner then appears, and is paid for, when its
    // load completes.
    it->second->shown = true;
    BannerImpression(id);
}

void AdNetworkSimulator::HideBanner(const std::string& id) {
    if (auto it = banners.find(id); it != banners.end()) it->second->shown = false;
}

// Timers of this banner may still be pending; they look it up again, find nothing and do nothing.
void AdNetworkSimulator::DestroyBanner(const std::string& id) {
    banners.erase(id);
}

bool AdNetworkSimulator::ClickBanner(const std::string& id) {
    // The visibility test also proves that the banner exists, so the [] lookups below cannot
    // insert an empty one.
    if (!IsBannerVisible(id)) return false;
    AdInfo info = banners[id]->unit.info;
    info.Placement = banners[id]->placement;
    Emit([this, id, info] { BannerEvents.OnAdClickedEvent.Invoke(id, info); });
    return true;
}

bool AdNetworkSimulator::IsBannerVisible(const std::string& id) const {
    auto it = banners.find(id);
    return it != banners.end() && it->second->shown && it->second->unit.state == Unit::State::Loaded;
}

Color AdNetworkSimulator::BannerBackgroundColor(const std::string& id) const {
    auto it = banners.find(id);
    return it == banners.end() ? Color{} : it->second->background;
}

BannerPosition AdNetworkSimulator::BannerPositionOf(const std::string& id) const {
    auto it = banners.find(id);
    return it == banners.end() ? BannerPosition::BottomCenter : it->second->position;
}

}  // namespace engine
