/*
 * Turns a flat list of group descriptions into a tree of groups with paths and named volume
 * parameters. Loading fills the descriptions through Reflect, then OnLoaded hands them to
 * SetGroups, which rebuilds everything in passes: names, parents, paths, exposed parameters.
 * Exposed entries point at the groups and hold the run-time override, which the group's volume()
 * reads back through GetFloat.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"

namespace engine {

void AudioMixer::GroupDesc::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("parent", parent);
    r.Field("volume", volume);
    r.Field("exposedVolume", exposedVolume);
}

AudioMixer::AudioMixer() {
    // An empty list yields the default "Master" root, so a mixer has a group to route into before
    // any data is loaded.
    SetGroups({});
}
AudioMixer::~AudioMixer() = default;

void AudioMixer::Reflect(Reflector& r) {
    ScriptableObject::Reflect(r);
    r.Field("groups", descs);
}

void AudioMixer::OnLoaded() {
    SetGroups(descs);
}

void AudioMixer::SetGroups(std::vector<GroupDesc> list) {
    const std::string label = "AudioMixer '" + name() + "': ";
    groups.clear();
    // Entries hold raw pointers into `groups`, so both lists are emptied together.
    exposed.clear();
    if (list.empty()) list.push_back(GroupDesc{"Master", "", 0, ""});
    std::vector<GroupDesc> kept;
    for (GroupDesc& d : list) {
        bool duplicate = d.name.empty();
        for (const GroupDesc& k : kept) duplicate = duplicate || k.name == d.name;
        if (duplicate) {
            Debug::LogError(label +
                            (d.name.empty() ? "a group has no name" : "duplicate group '" + d.name + "'"));
            continue;
        }
        // The move happens only for a kept entry; the error text above still needs d.name. The
        // first of two equal names wins.
        kept.push_back(std::move(d));
    }
    descs = kept;
    for (const GroupDesc& d : descs) {
        auto g = std::make_unique<AudioMixerGroup>();
        g->SetName(d.name);
        g->mixer = this;
        g->authoredVolume = d.volume;
        groups.push_back(std::move(g));
    }
    // Parents: the root has none; anyone else names one that exists and is not its own descendant.
    for (std::size_t i = 1; i < groups.size(); ++i) {
        AudioMixerGroup* parent = groups[0].get();
        const std::string& wanted = descs[i].parent;
        if (!wanted.empty()) {
            AudioMixerGroup* found = nullptr;
            for (auto& g : groups)
                if (g->name() == wanted) found = g.get();
            bool cycle = false;
            // Climbs from the wanted parent over the links set so far; groups not yet handled
            // still have none, so the climb ends. If A names B and B names A, A gets B first, then
            // the climb for B goes A, B and finds itself, so B falls back to the root. A group
            // naming itself is caught at the first step.
            for (AudioMixerGroup* p = found; p && !cycle; p = p->parentGroup) cycle = p == groups[i].get();
            if (!found || cycle || found == groups[i].get()) {
                Debug::LogError(label + "group '" + descs[i].name + "' has " +
                                (found ? "a parent cycle through '" : "no parent '") + wanted +
                                "'; it routes into '" + groups[0]->name() + "'");
            } else {
                parent = found;
            }
        }
        groups[i]->parentGroup = parent;
    }
    // Parents may be declared after their children, so paths come once every parent is known.
    for (auto& g : groups) {
        std::string path = g->name();
        int depth = 0;
        // Prepends each ancestor, so Sfx under Master becomes "Master/Sfx". The climb stops after
        // 64 ancestors, the same bound EffectiveGain uses.
        for (AudioMixerGroup* p = g->parentGroup; p && depth < 64; p = p->parentGroup, ++depth)
            path = p->name() + "/" + path;
        g->groupPath = path;
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string& param = descs[i].exposedVolume;
        if (param.empty()) continue;
        // The first group to claim a parameter keeps it. The later one gets no exposedParameter,
        // so its volume() stays the authored value.
        if (FindExposed(param)) {
            Debug::LogError(label + "parameter '" + param + "' is exposed twice; '" + descs[i].name +
                            "' keeps its own volume");
            continue;
        }
        groups[i]->exposedParameter = param;
        exposed.push_back(Exposed{param, groups[i].get()});
    }
}

std::shared_ptr<AudioMixerGroup> AudioMixer::Share(AudioMixerGroup* group) {
    // The aliasing constructor points at the group but counts references on the mixer, so holding
    // a group keeps its whole mixer alive.
    if (std::shared_ptr<AudioMixer> self = weak_from_this().lock())
        return std::shared_ptr<AudioMixerGroup>(self, group);
    // Not owned by a shared_ptr (a mixer on the stack in a test): the caller must not outlive it.
    return std::shared_ptr<AudioMixerGroup>(std::shared_ptr<AudioMixerGroup>(), group);
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (auto& g : groups) {
        const std::string& path = g->path();
        bool match = subPath.empty();
        // Tries each occurrence until one is bounded by slashes or the path's ends. "Sfx" in
        // "Sfx2/Sfx" fails at 0, where '2' follows, and matches at 5.
        for (std::size_t at = path.find(subPath); !match && at != std::string::npos;
             at = path.find(subPath, at + 1)) {
            const std::size_t end = at + subPath.size();
            match = (at == 0 || path[at - 1] == '/') && (end == path.size() || path[end] == '/');
        }
        if (match) out.push_back(Share(g.get()));
    }
    return out;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view groupName) {
    for (auto& g : groups)
        if (g->name() == groupName) return Share(g.get());
    return nullptr;
}

AudioMixerGroup* AudioMixer::root() const {
    return groups.empty() ? nullptr : groups[0].get();
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view param) const {
    for (const Exposed& e : exposed)
        if (e.name == param) return &e;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view param, float value) {
    auto* e = const_cast<Exposed*>(FindExposed(param));
    if (!e) return false;
    e->set = true;
    e->value = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view param, float& value) const {
    const Exposed* e = FindExposed(param);
    if (!e) return false;
    // `value` is written only for an exposed name, so a caller's default survives a false return.
    value = e->set ? e->value : e->group->authoredVolume;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view param) {
    auto* e = const_cast<Exposed*>(FindExposed(param));
    if (!e) return false;
    // The stored value stays but is ignored until SetFloat sets the flag again.
    e->set = false;
    return true;
}

}  // namespace engine
