/*
 * Carries remote values from the platform's client to the marked members of bound objects, by way
 * of copies saved in PlayerPrefs. Bind gives a target its saved values and registers defaults;
 * Init then leads, through callbacks on the main thread, to the defaults step, the fetch, the
 * activation and SetData. SetData saves the values first, writes them into the targets next and
 * raises OnFetchComplete last, so handlers find the members already filled. Each callback tests
 * its Ref before touching the manager, which may be gone by then.
 */
#include "api/remoteconfig/RemoteConfigManager.h"

#include <cstdlib>
#include <map>

#include "api/remoteconfig/RemoteConfigHelper.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "kiln/common/KilnLogger.h"
#include "kiln/datas/PlayerPrefsExtension.h"

namespace API::RemoteConfig {
namespace {

engine::RemoteConfigDefault ToClientDefault(const RemoteBox& value) {
    switch (TypeOf(value)) {
        case RemoteValueType::Bool:
            return std::get<bool>(value);
        case RemoteValueType::Int:
            return static_cast<std::int64_t>(std::get<int>(value));
        // Through its shortest text, so 0.1f is handed over as 0.1 and not as 0.100000001490116.
        case RemoteValueType::Float:
            return std::strtod(FloatText(std::get<float>(value)).c_str(), nullptr);
        case RemoteValueType::String:
            break;
    }
    return std::get<std::string>(value);
}

}  // namespace

void RemoteConfigManager::Bind(engine::Object* target) {
    if (!target) {
        engine::Debug::LogError("[RemoteConfigs] Bind was given no object; nothing bound");
        return;
    }
    bindingTargets.emplace_back(target);
    for (const RemoteMember& member : RemoteMembers::Of(*target)) {
        // The saved copy goes in first, so AddDefault sees the value now in force. When two
        // members share a key, both take the saved value but only the first registers a default. A
        // target bound after SetData has run gets the fetched values by this route, through the
        // saved copies.
        member.Set(TryGetSaveValue(member.Key, member.Get()));
        AddDefault(member.Key, member.Get());
    }
    Init();
}

RemoteBox RemoteConfigManager::TryGetSaveValue(const std::string& key, const RemoteBox& defaultValue) const {
    using engine::PlayerPrefs;
    // The type of the default picks which copy is read: for key "level" an int default reads
    // "level_remote_int", a text default "level_remote_string".
    switch (TypeOf(defaultValue)) {
        case RemoteValueType::Bool:
            return KilnExtension::PlayerPrefsExtension::GetBool(SaveBoolKey(key),
                                                                std::get<bool>(defaultValue));
        case RemoteValueType::Int:
            return PlayerPrefs::GetInt(SaveIntKey(key), std::get<int>(defaultValue));
        case RemoteValueType::Float:
            return PlayerPrefs::GetFloat(SaveFloatKey(key), std::get<float>(defaultValue));
        case RemoteValueType::String:
            break;
    }
    return PlayerPrefs::GetString(SaveStringKey(key), std::get<std::string>(defaultValue));
}

const RemoteBox* RemoteConfigManager::FindDefault(const std::string& key) const {
    for (const auto& [k, v] : defaultValues)
        if (k == key) return &v;
    return nullptr;
}

void RemoteConfigManager::AddDefault(const std::string& key, const RemoteBox& data) {
    if (FindDefault(key)) return;
    RemoteBox value = TryGetSaveValue(key, data);
    Log("Add default - saved value: " + key + " -- " + BoxText(value));
    defaultValues.emplace_back(key, std::move(value));
}

void RemoteConfigManager::Init() {
    engine::Ref<RemoteConfigManager> self(this);
    auto check = engine::Services::RemoteConfig().CheckAndFixDependenciesAsync();
    check->ContinueWithOnMainThread([self](const engine::ServiceTask<engine::DependencyStatus>& task) {
        if (!self) return;
        if (task.Result() != engine::DependencyStatus::Available) {
            // Every Init (each Bind and the start) asks again; one line says it.
            if (!self->unavailableLogged) engine::Debug::LogError("FirebaseInitFalse");
            self->unavailableLogged = true;
            return;
        }
        self->InitDefaultValues();
    });
}

void RemoteConfigManager::InitDefaultValues() {
    // The flag is set before any asynchronous step, so a second Init whose check completes
    // meanwhile stops here and cannot start another fetch. A default registered after this point
    // stays in defaultValues and is not handed to the client.
    if (defaultsGiven) return;
    defaultsGiven = true;
    if (AdSettingsDefault) {
        auto [key, saved] = AdSettingsDefault();
        // A bound member that already uses this key keeps its own default.
        if (!FindDefault(key)) defaultValues.emplace_back(key, saved);
    }
    std::map<std::string, engine::RemoteConfigDefault> forClient;
    for (const auto& [key, value] : defaultValues) {
        Log("Init default: " + key + " -- " + BoxText(value));
        forClient[key] = ToClientDefault(value);
    }
    engine::Ref<RemoteConfigManager> self(this);
    // The fetch waits for this task, so the client has the defaults to fall back on if the fetch
    // fails.
    engine::Services::RemoteConfig().SetDefaultsAsync(forClient)->ContinueWithOnMainThread(
        [self](const engine::ServiceTask<bool>&) {
            if (self) self->FetchDataAsync();
        });
}

void RemoteConfigManager::FetchDataAsync() {
    engine::Ref<RemoteConfigManager> self(this);
    engine::Services::RemoteConfig().FetchAsync(0)->ContinueWithOnMainThread(
        [self](const engine::ServiceTask<bool>&) {
            if (!self) return;
            engine::IRemoteConfigClient& client = engine::Services::RemoteConfig();
            // A failed fetch applies the values in force (defaults, or an earlier run's activation).
            if (client.Info().LastFetchStatus != engine::LastFetchStatus::Success) {
                self->SetData();
                return;
            }
            // Fetched values come into force only by activation, so SetData has to wait for it
            // before reading them.
            client.ActivateAsync()->ContinueWithOnMainThread([self](const engine::ServiceTask<bool>&) {
                if (self) self->SetData();
            });
        });
}

void RemoteConfigManager::SetData() {
    using engine::PlayerPrefs;
    Log("===========> Firebase Fetch Complete <===========");
    // The type a member will ask for is not known here, so a value is saved as text and again
    // under each type it can be read as. A typed copy whose view is empty is not rewritten.
    for (const auto& [key, value] : engine::Services::RemoteConfig().AllValues()) {
        Log(key + ": " + value.StringValue());
        PlayerPrefs::SetString(SaveStringKey(key), value.StringValue());
        if (auto f = RemoteConfigHelper::ToFloat(value)) PlayerPrefs::SetFloat(SaveFloatKey(key), *f);
        if (auto i = RemoteConfigHelper::ToInt(value)) PlayerPrefs::SetInt(SaveIntKey(key), *i);
        if (auto b = RemoteConfigHelper::ToBool(value))
            KilnExtension::PlayerPrefsExtension::SetBool(SaveBoolKey(key), *b);
    }
    PlayerPrefs::Save();
    Log("<===============================================>");
    // A target bound from a handler below is kept for later runs of SetRemoteDatas only.
    const auto targets = bindingTargets;
    for (const auto& target : targets) SetRemoteDatas(target.get());
    OnFetchComplete.Invoke();
    // The flag turns true after the handlers return, so a handler that asks IsFetchedDatas on the
    // first pass still reads false.
    isFetchedDatas = true;
}

std::optional<RemoteBox> RemoteConfigManager::GetValue(RemoteValueType type, const std::string& key) {
    switch (type) {
        case RemoteValueType::Bool:
            if (auto v = RemoteConfigHelper::GetBool(key)) return RemoteBox(*v);
            return std::nullopt;
        case RemoteValueType::Int:
            if (auto v = RemoteConfigHelper::GetInt(key)) return RemoteBox(*v);
            return std::nullopt;
        case RemoteValueType::Float:
            if (auto v = RemoteConfigHelper::GetFloat(key)) return RemoteBox(*v);
            return std::nullopt;
        case RemoteValueType::String:
            break;
    }
    // Text has no unreadable case, so a string member is always written, with empty text for a key
    // the client does not know. The other types return nothing instead, and the member keeps its
    // value.
    return RemoteBox(RemoteConfigHelper::GetString(key));
}

void RemoteConfigManager::SetRemoteDatas(engine::Object* target) {
    // A target may have gone since it was bound; its entry stays in the list and is passed over
    // here.
    if (!target) return;
    for (const RemoteMember& member : RemoteMembers::Of(*target)) {
        if (auto value = GetValue(member.Type, member.Key)) member.Set(*value);
    }
}

void RemoteConfigManager::Log(std::string_view content) const {
    // This switch silences only the informational lines; errors go straight to Debug.
    if (!showLog) return;
    std::string line = "[RemoteConfigs] ";
    line += content;
    KilnExtension::KilnLogger::Log(line, engine::Color::yellow());
}

void RemoteConfigManager::Start() {
    // With autoInit off the sequence still starts at the first Bind, which calls Init itself.
    if (autoInit) Init();
}

void RemoteConfigManager::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<RemoteConfigManager>::Reflect(r);
    r.Field("showLog", showLog);
    r.Field("autoInit", autoInit);
}

}  // namespace API::RemoteConfig
