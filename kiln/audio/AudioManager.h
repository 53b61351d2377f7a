// The game's sound service: background music and sound effects on recycled players routed into
// the mixer's three groups, whose volumes follow the player's saved audio settings.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "kiln/audio/AudioItem.h"
#include "kiln/audio/AudioMixerGroupType.h"
#include "kiln/audio/SoundPlayer.h"
#include "kiln/common/Singleton.h"

namespace engine {
class Template;
}

namespace KilnExtension::Audio {

// Players are pooled: a one-shot takes the oldest idle player, or a new copy of audioItemPrefab
// when all are busy, and gives it back when its clip has ended; nothing is ever destroyed, so the
// idle queue grows to the most one-shots heard at once. Volumes are applied to the three mixer
// groups, never to individual players. Main thread only.
class AudioManager : public Singleton<AudioManager> {
public:
    std::shared_ptr<engine::AudioMixer> mainMixer;  // the mixer with the three groups
    // Copied for every new player; its root carries an AudioItem and an AudioSource.
    engine::AssetRef<engine::Template> audioItemPrefab;
    float defaultBGMusicVolume = 1;  // default volume of BgMusic, 0..1
    float defaultSfxVolume = 1;      // default volume of SFX, 0..1
    engine::AssetRef<engine::AudioClip> buttonClickAudio;

    // Idle players, oldest first.
    std::deque<engine::Ref<AudioItem>> UnuseAudioItems;

    // Plays a one-shot into SFX on a pooled player that returns itself when the clip has ended.
    // Nothing for a null clip.
    void PlaySFX(const std::shared_ptr<engine::AudioClip>& clip);
    // Every clip at once, in list order.
    void PlaySFX(const std::vector<std::shared_ptr<engine::AudioClip>>& clips);
    // As PlaySFX, at `position`, fully positional with the roll-off and distances 0..maxDistance
    // [m]; the player is made 2D again before it goes back.
    void Play3DSFX(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position,
                   float maxDistance, engine::AudioRolloffMode mode);
    // Plays through the clip's own throttle (0.1 s at its first use), then sets the throttle to
    // timeDelay [s of real time]: the new throttle applies from the next call.
    void PlayDelaySFX(const std::shared_ptr<engine::AudioClip>& clip, float timeDelay);
    void PlayButtonClickSFX();

    // Switches the looping music. The clip already playing keeps playing without a restart
    // unless overrideClip; a null clip changes nothing. The music player is made at the first
    // call and reused for every later change.
    void ChangeBGMusic(const std::shared_ptr<engine::AudioClip>& clip, bool overrideClip = false);

    // A player with the clip started (looping or once) and routed into the group; null for a
    // null clip. A looping player is the caller's to hold (and Recyle when done).
    AudioItem* PlaySound(const std::shared_ptr<engine::AudioClip>& clip, AudioMixerGroupType mixerType,
                         bool isLoop);

    // On the music player, if there is one: pause / resume at once; resume and restart the clip.
    void PauseBGMusic();
    void UnPauseBGMusic();
    void ReplayBGMusic();

    // The oldest idle player, or a new copy of the template under this object.
    AudioItem* GetAudioItem();
    // Back to the idle queue: resumed at volume 1 (fade cancelled), 2D, its pending callback
    // dropped, moved under this object and deactivated. A player already idle is not queued twice.
    void RecycleAudioItem(AudioItem* item);

    // The first group of mainMixer whose name matches the type's group name; null without one.
    std::shared_ptr<engine::AudioMixerGroup> GetMixerGroup(AudioMixerGroupType type);
    // Sets an exposed volume parameter (the group's, or `key`) to GetDbValue(value). A name the
    // mixer does not expose is ignored.
    void SetMixerVolume(AudioMixerGroupType type, float value);
    void SetMixerVolume(const std::string& key, float value);
    // The group's parameter from its saved setting (-120 dB while switched off).
    void ResetMixerVolumn(AudioMixerGroupType type);

    void OnChangeAudioState(AudioMixerGroupType type) { ResetMixerVolumn(type); }
    void OnChangeAudioVolumn(AudioMixerGroupType type) { ResetMixerVolumn(type); }

    // The music player (none until music first starts) and the id of the clip it last started.
    AudioItem* BgAudioItem() const { return bgAudioItem.get(); }
    std::int32_t PlayingBGMusicID() const { return playingBGMusicID; }
    // The throttle of a clip, or null before its first PlayDelaySFX.
    const SoundPlayer* FindSoundPlayer(const engine::AudioClip* clip) const;

    // Subscribes to the settings' events, installs the BgMusic and SFX defaults and applies the
    // three saved volumes to the mixer.
    void Start() override;
    void Reflect(engine::Reflector& r) override;

private:
    AudioItem* CreateAudioItem();
    void Subscribe(engine::Event<AudioMixerGroupType>& event,
                   void (AudioManager::*handler)(AudioMixerGroupType));

    std::int32_t playingBGMusicID = 0;
    engine::Ref<AudioItem> bgAudioItem;
    std::unordered_map<std::int32_t, SoundPlayer> soundPlayers;
    // Groups by type, looked up once per mixer (a play happens at every footstep).
    engine::AudioMixer* groupsOfMixer = nullptr;
    std::shared_ptr<engine::AudioMixerGroup> groups[3];
    bool reportedPrefab = false;
};

}  // namespace KilnExtension::Audio
