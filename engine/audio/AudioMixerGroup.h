// One group (bus) of an AudioMixer: sources route into it, it routes into its parent, and its
// volume is a decibel value that an exposed parameter may drive.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Reflector.h"
#include "engine/core/Object.h"

namespace engine {

class AudioMixer;

// Groups are made and owned by their AudioMixer; hold them as the std::shared_ptr the mixer
// hands out (it keeps the mixer alive too).
class AudioMixerGroup : public Object {
public:
    AudioMixerGroup() = default;

    AudioMixer* audioMixer() const { return mixer; }
    // The group it routes into; null for the mixer's root group.
    AudioMixerGroup* parent() const { return parentGroup; }
    // "Master", or "Master/Sfx" for a child (the form FindMatchingGroups matches).
    const std::string& path() const { return groupPath; }

    // The group's own volume [dB]: the exposed parameter's value when one is set, otherwise the
    // authored volume.
    float volume() const;
    // Linear gain of this group times that of every group it routes through up to the root.
    float EffectiveGain() const;

    // Volume in decibels to linear gain: -80 dB and below are silent (0), 0 dB is unity (1),
    // -6 dB about 0.5, up to +20 dB (10).
    static float DbToGain(float dB);

private:
    friend class AudioMixer;
    AudioMixer* mixer = nullptr;
    AudioMixerGroup* parentGroup = nullptr;
    std::string groupPath;
    std::string exposedParameter;  // "" when the volume is not exposed
    float authoredVolume = 0;      // [dB]
};

// A field holding a group (AudioSource's output) is written as "<mixer path>:<group name>", e.g.
// "Audio/MainMixer:Sfx"; "" is none. Reading loads the mixer and fails on an unknown group.
template <>
struct FieldTraits<std::shared_ptr<AudioMixerGroup>> {
    static void Visit(Reflector& r, std::shared_ptr<AudioMixerGroup>& group);
};

}  // namespace engine
