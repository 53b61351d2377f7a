// The mixer asset: a tree of groups under one root group, and volume parameters exposed by name
// so the game can set them in decibels (settings screens, mute switches).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

// As a data asset (content/Audio/MainMixer.json):
//   {"class": "AudioMixer", "fields": {"groups": [
//       {"name": "Master", "volume": 0, "exposedVolume": "MasterVolume"},
//       {"name": "Sfx", "parent": "Master", "volume": 0, "exposedVolume": "SfxVolume"}]}}
// The first group is the root; a group without "parent" routes into the root. A group naming a
// parent that does not exist (or that would make a cycle), a duplicate group name or a duplicate
// exposed name is logged once at load and the group routes into the root (or is dropped, for a
// duplicate). A mixer with no group gets a root group "Master".
//
// A mixer is always owned by a std::shared_ptr (Resources, ScriptableObject::CreateInstance);
// exposed values are run-time state shared by every user of the asset, as in the engines.
class AudioMixer : public ScriptableObject, public std::enable_shared_from_this<AudioMixer> {
public:
    struct GroupDesc {
        std::string name;
        std::string parent;         // "" routes into the root
        float volume = 0;           // [dB], authored
        std::string exposedVolume;  // "" when not exposed
        void Reflect(Reflector& r);
    };

    AudioMixer();
    ~AudioMixer() override;

    // Builds the groups from a description (what the loader does after reading "groups").
    void SetGroups(std::vector<GroupDesc> groups);

    // Groups whose path contains `subPath` as a run of whole names ("Sfx", "Master/Sfx"); ""
    // matches every group. In the mixer's order (root first).
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath);
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name);  // exact name
    AudioMixerGroup* root() const;
    int groupCount() const { return static_cast<int>(groups.size()); }

    // Exposed parameters [dB]. SetFloat keeps the value as given (-120 reads back as -120; the
    // gain counts anything at or below -80 as silence) and returns false for a name that is not
    // exposed, which is otherwise ignored. GetFloat gives the value set, or the authored one.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    // Back to the authored value; false for a name that is not exposed.
    bool ClearFloat(std::string_view name);

    void Reflect(Reflector& r) override;
    void OnLoaded() override;

private:
    friend class AudioMixerGroup;
    struct Exposed {
        std::string name;
        AudioMixerGroup* group;
        bool set = false;
        float value = 0;
    };
    const Exposed* FindExposed(std::string_view name) const;
    std::shared_ptr<AudioMixerGroup> Share(AudioMixerGroup* group);

    std::vector<GroupDesc> descs;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups;
    std::vector<Exposed> exposed;
};

}  // namespace engine
