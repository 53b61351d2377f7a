/*
 * Takes players from an idle queue, starts a clip on them and routes them into a mixer group.
 * PlaySound() is the shared path: GetAudioItem() supplies the player and GetMixerGroup() the
 * route. One-shot effects come back through a callback set right after the start, while music
 * stays on the one player held in bgAudioItem. Volume takes a separate path, from the saved
 * settings through ResetMixerVolumn() to a mixer parameter, and the settings' events repeat that
 * step. RecycleAudioItem() clears a player's fade, callback and 3D setting so they don't reach its
 * next sound.
 */
#include "kiln/audio/AudioManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "kiln/audio/AudioUltilities.h"
#include "kiln/audio/KilnAudioSettings.h"

namespace KilnExtension::Audio {

void AudioManager::Subscribe(engine::Event<AudioMixerGroupType>& event,
                             void (AudioManager::*handler)(AudioMixerGroupType)) {
    // The settings' events are static and outlive this scene object (tests and reloads make new
    // managers), so a listener whose manager is gone removes itself instead of calling it.
    engine::Ref<AudioManager> self = this;
    // The listener needs its own id to remove itself, but the id is known only once Subscribe()
    // has returned. The shared cell lets the lambda read the value stored after it was made.
    auto id = std::make_shared<engine::ListenerId>(0);
    *id = event.Subscribe([self, id, &event, handler](AudioMixerGroupType type) {
        if (AudioManager* manager = self.get()) {
            (manager->*handler)(type);
        } else {
            event.Unsubscribe(*id);
        }
    });
}

void AudioManager::Start() {
    Subscribe(KilnAudioSettings::OnChangeAudioState, &AudioManager::OnChangeAudioState);
    Subscribe(KilnAudioSettings::OnChangeAudioVolumn, &AudioManager::OnChangeAudioVolumn);
    // The defaults go in before the volumes are read back below, so the first values sent to the
    // mixer already take them into account.
    KilnAudioSettings::SetDefault(AudioMixerGroupType::BgMusic, defaultBGMusicVolume);
    KilnAudioSettings::SetDefault(AudioMixerGroupType::SFX, defaultSfxVolume);
    ResetMixerVolumn(AudioMixerGroupType::Master);
    ResetMixerVolumn(AudioMixerGroupType::BgMusic);
    ResetMixerVolumn(AudioMixerGroupType::SFX);
}

void AudioManager::PlaySFX(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    AudioItem* item = PlaySound(clip, AudioMixerGroupType::SFX, false);
    if (!item) return;
    // The callback keeps a Ref instead of the bare pointer, since the player may be destroyed
    // before its clip ends. Setting it after the start is early enough: the one-shot looks at it
    // only once its wait is over.
    engine::Ref<AudioItem> ref = item;
    item->OnCompleted([ref] {
        if (AudioItem* i = ref.get()) i->Recyle();
    });
}

void AudioManager::PlaySFX(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    for (const auto& clip : clips) PlaySFX(clip);
}

void AudioManager::Play3DSFX(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position,
                             float maxDistance, engine::AudioRolloffMode mode) {
    if (!clip) return;
    AudioItem* item = PlaySound(clip, AudioMixerGroupType::SFX, false);
    if (!item) return;
    item->transform()->SetPosition(position);
    item->Set3DSound(mode, 0, maxDistance);
    engine::Ref<AudioItem> ref = item;
    item->OnCompleted([ref] {
        if (AudioItem* i = ref.get()) {
            i->SetNormalSound();
            i->Recyle();
        }
    });
}

void AudioManager::PlayDelaySFX(const std::shared_ptr<engine::AudioClip>& clip, float timeDelay) {
    if (!clip) return;
    auto it = soundPlayers.find(clip->GetInstanceID());
    // One entry per clip, keyed by instance id and kept from then on, so that two different clips
    // never hold each other back.
    if (it == soundPlayers.end()) it = soundPlayers.emplace(clip->GetInstanceID(), SoundPlayer(0.1f)).first;
    it->second.PlaySound(clip).SetTimeDelay(timeDelay);
}

void AudioManager::PlayButtonClickSFX() {
    PlaySFX(buttonClickAudio.shared());
}

void AudioManager::ChangeBGMusic(const std::shared_ptr<engine::AudioClip>& clip, bool overrideClip) {
    if (!clip) return;
    // This also holds while the music is paused: asking for the same clip leaves it paused, and
    // UnPauseBGMusic(), ReplayBGMusic() or overrideClip is needed to hear it again.
    if (clip->GetInstanceID() == playingBGMusicID && !overrideClip) return;
    playingBGMusicID = clip->GetInstanceID();
    if (AudioItem* bg = bgAudioItem.get()) {
        // The reused player keeps the mixer group it was given when music first started, so no
        // routing is needed here.
        bg->PlaySoundLoop(clip);
    } else {
        bgAudioItem = PlaySound(clip, AudioMixerGroupType::BgMusic, true);
    }
}

AudioItem* AudioManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip,
                                   AudioMixerGroupType mixerType, bool isLoop) {
    if (!clip) return nullptr;
    AudioItem* item = GetAudioItem();
    if (isLoop) {
        item->PlaySoundLoop(clip);
    } else {
        item->PlaySoundOnce(clip);
    }
    item->SetMixer(GetMixerGroup(mixerType));
    return item;
}

void AudioManager::PauseBGMusic() {
    if (AudioItem* bg = bgAudioItem.get()) bg->PauseImmedietely();
}

void AudioManager::UnPauseBGMusic() {
    if (AudioItem* bg = bgAudioItem.get()) bg->UnpauseImmedietely();
}

void AudioManager::ReplayBGMusic() {
    if (AudioItem* bg = bgAudioItem.get()) {
        // Pausing set the volume to 0 and Play() does not touch the volume, so without this step a
        // paused track would restart silently.
        bg->UnpauseImmedietely();
        bg->Play();
    }
}

AudioItem* AudioManager::GetAudioItem() {
    while (!UnuseAudioItems.empty()) {
        // The reference is copied before the pop, which destroys the queue's own element. An idle
        // player leaves the queue still inactive; its play methods activate it.
        engine::Ref<AudioItem> item = UnuseAudioItems.front();
        UnuseAudioItems.pop_front();
        if (item) return item.get();  // one destroyed from outside is skipped
    }
    return CreateAudioItem();
}

AudioItem* AudioManager::CreateAudioItem() {
    AudioItem* item = nullptr;
    if (std::shared_ptr<engine::Template> prefab = audioItemPrefab.shared())
        item = engine::Instantiate<AudioItem>(prefab, transform());
    if (item) return item;
    // Reported once per manager, since a bad template would otherwise log an error for each new
    // player.
    if (!reportedPrefab) {
        reportedPrefab = true;
        engine::Debug::LogError("[Kiln Extension] AudioManager: audioItemPrefab \"" + audioItemPrefab.path() +
                                "\" gives no AudioItem; using plain players");
    }
    engine::GameObject* go = engine::GameObject::Create("AudioItem", gameObject()->scene());
    go->transform()->SetParent(transform(), false);
    // The source is added before the AudioItem so that Source() finds it and doesn't take its
    // error path.
    go->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
    return go->AddComponent<AudioItem>();
}

void AudioManager::RecycleAudioItem(AudioItem* item) {
    if (!item) return;
    // A second entry for the same player would later hand it to two sounds, the second cutting off
    // the first.
    for (const auto& idle : UnuseAudioItems)
        if (idle.get() == item) return;
    // A player recycled before its one-shot ended must not recycle itself again later.
    item->OnCompleted(nullptr);
    UnuseAudioItems.push_back(item);
    item->UnpauseImmedietely();
    item->SetNormalSound();
    item->transform()->SetParent(transform());
    // Comes last because it ends the routines still running on the player, including the wait of a
    // one-shot returned early.
    item->gameObject()->SetActive(false);
}

std::shared_ptr<engine::AudioMixerGroup> AudioManager::GetMixerGroup(AudioMixerGroupType type) {
    if (!mainMixer) return nullptr;
    // The lookup by name is repeated only when another mixer has been assigned. A group that was
    // not found stays null until then, and its sounds are routed to no group.
    if (groupsOfMixer != mainMixer.get()) {
        groupsOfMixer = mainMixer.get();
        const AudioMixerGroupType types[3] = {AudioMixerGroupType::Master, AudioMixerGroupType::BgMusic,
                                              AudioMixerGroupType::SFX};
        for (int i = 0; i < 3; ++i) {
            auto found = mainMixer->FindMatchingGroups(AudioUltilities::GetMixerGroupName(types[i]));
            groups[i] = found.empty() ? nullptr : found.front();
        }
    }
    const int index = static_cast<int>(type);
    // The slots follow the enumeration's values 0 to 2. A value outside it, such as 7, falls back
    // to slot 2, the SFX group, in line with the name lookups in AudioUltilities.
    return groups[index >= 0 && index < 3 ? index : 2];
}

void AudioManager::SetMixerVolume(AudioMixerGroupType type, float value) {
    SetMixerVolume(AudioUltilities::GetVolumnParamName(type), value);
}

void AudioManager::SetMixerVolume(const std::string& key, float value) {
    if (mainMixer) mainMixer->SetFloat(key, AudioUltilities::GetDbValue(value));
}

// Both settings events end up here. The value is read afresh from the settings each time, so the
// order in which changes arrive doesn't matter.
void AudioManager::ResetMixerVolumn(AudioMixerGroupType type) {
    SetMixerVolume(type, KilnAudioSettings::GetVolumn(type));
}

const SoundPlayer* AudioManager::FindSoundPlayer(const engine::AudioClip* clip) const {
    if (!clip) return nullptr;
    auto it = soundPlayers.find(clip->GetInstanceID());
    return it == soundPlayers.end() ? nullptr : &it->second;
}

void AudioManager::Reflect(engine::Reflector& r) {
    Singleton<AudioManager>::Reflect(r);
    r.Field("mainMixer", mainMixer);
    r.Field("audioItemPrefab", audioItemPrefab);
    r.Field("defaultBGMusicVolume", defaultBGMusicVolume);
    r.Field("defaultSfxVolume", defaultSfxVolume);
    r.Field("buttonClickAudio", buttonClickAudio);
}

}  // namespace KilnExtension::Audio
