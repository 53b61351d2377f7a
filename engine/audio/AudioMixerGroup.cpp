#include "engine/audio/AudioMixerGroup.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace engine {

float AudioMixerGroup::DbToGain(float dB) {
    if (!(dB > -80.0f)) return 0.0f;  // NaN is silent too
    if (dB > 20.0f) dB = 20.0f;
    return std::pow(10.0f, dB / 20.0f);
}

float AudioMixerGroup::volume() const {
    if (mixer && !exposedParameter.empty()) {
        float v = authoredVolume;
        if (mixer->GetFloat(exposedParameter, v)) return v;
    }
    return authoredVolume;
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1;
    int depth = 0;  // the mixer refuses cycles; the bound only guards against a broken tree
    for (const AudioMixerGroup* g = this; g && depth < 64; g = g->parentGroup, ++depth)
        gain *= DbToGain(g->volume());
    return gain;
}

}  // namespace engine
