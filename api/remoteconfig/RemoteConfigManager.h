// Binds remotely configured fields (RemoteValueAttribute) to the remote-configuration client:
// saved values at Bind, defaults given once, one fetch per run, typed saved copies, fresh values
// written back, then OnFetchComplete.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/remoteconfig/RemoteMembers.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "kiln/common/Singleton.h"

namespace API::RemoteConfig {

class RemoteConfigManager : public KilnExtension::Singleton<RemoteConfigManager> {
public:
    bool showLog = true;   // write the informational lines
    bool autoInit = true;  // start the sequence when the component starts

    // Raised once the fetched (or, after a failed fetch, the current) values have been applied.
    static inline engine::Event<> OnFetchComplete;

    // The ad-settings entry of the defaults: (remote key, saved settings text). The ad manager
    // installs it; while it is unset the defaults have no such entry.
    static inline std::function<std::pair<std::string, std::string>()> AdSettingsDefault;

    // False until the first fetch attempt of this run has been applied, then true.
    bool IsFetchedDatas() const { return isFetchedDatas; }

    // Keeps `target` to receive fetched values; each of its marked members, in declaration
    // order, takes its saved value and registers it as its key's default; then Init(). A null
    // target is an error line and nothing else.
    void Bind(engine::Object* target);

    // The saved copy of `key` for the type of `defaultValue`, or `defaultValue` when none is saved.
    RemoteBox TryGetSaveValue(const std::string& key, const RemoteBox& defaultValue) const;
    // Adds the key's default (its saved copy if any, else `data`) unless the key has one already.
    void AddDefault(const std::string& key, const RemoteBox& data);

    static std::string SaveStringKey(const std::string& key) { return key + "_remote_string"; }
    static std::string SaveFloatKey(const std::string& key) { return key + "_remote_float"; }
    static std::string SaveIntKey(const std::string& key) { return key + "_remote_int"; }
    static std::string SaveBoolKey(const std::string& key) { return key + "_remote_bool"; }

    // Starts the start-up sequence. Every call checks the client; only the first to reach the
    // defaults step goes on, so the client gets its defaults once and one fetch is made per run.
    void Init();

    // The current remote value of `key` read as `type`; empty when it cannot be read so.
    static std::optional<RemoteBox> GetValue(RemoteValueType type, const std::string& key);
    // Writes the current remote values into the marked members of `target` (null: skipped); a
    // member whose value cannot be read as its type keeps its value.
    void SetRemoteDatas(engine::Object* target);

    void Log(std::string_view content) const;

    // Every default registered so far, in the order added.
    const std::vector<std::pair<std::string, RemoteBox>>& defaults() const { return defaultValues; }
    std::size_t bindingTargetCount() const { return bindingTargets.size(); }

    void Start() override;
    void Reflect(engine::Reflector& r) override;

private:
    void InitDefaultValues();
    void FetchDataAsync();
    void SetData();
    const RemoteBox* FindDefault(const std::string& key) const;

    std::vector<std::pair<std::string, RemoteBox>> defaultValues;
    std::vector<engine::Ref<engine::Object>> bindingTargets;
    bool isFetchedDatas = false;
    bool defaultsGiven = false;
    bool unavailableLogged = false;
};

}  // namespace API::RemoteConfig
