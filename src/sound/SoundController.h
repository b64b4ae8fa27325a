// The game's sound player: short effects on two shared sources so a new one does not cut off one
// still sounding; carries the boost loop and the background sounds that others switch.
#pragma once

#include "core/Cues.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <memory>
#include <vector>

namespace ls {
class AudioClip;
class AudioSource;
}  // namespace ls

class SoundController : public ls::Behaviour, public SoundCues {
    LS_COMPONENT(SoundController)
public:
    std::shared_ptr<ls::AudioClip> Slider;
    std::shared_ptr<ls::AudioClip> clickSound;
    std::shared_ptr<ls::AudioClip> BIKECrashSound;
    std::shared_ptr<ls::AudioClip> BrakeSound;
    std::shared_ptr<ls::AudioClip> coinHitSound;
    std::shared_ptr<ls::AudioClip> pickUpSound;  // the record fanfare, and any pickup without its own
    std::shared_ptr<ls::AudioClip> magnetSound;
    std::shared_ptr<ls::AudioClip> nitrousSound;
    std::shared_ptr<ls::AudioClip> timeBonusSound;
    static ls::Ref<SoundController> Static;
    std::vector<ls::Ref<ls::AudioSource>> audioSources;  // the two shared players
    ls::Ref<ls::AudioSource> boostAudioControl;
    ls::Ref<ls::Object> BgSoundsObj;

    void start() override;

    void swithAudioSources(std::shared_ptr<ls::AudioClip> clip);
    void PlayClickSound();
    void PlayBIKECrashSound() override;
    void playBrakeSound() override;
    void PlayPowerPickUp();
    /// Each pickup kind sounds its own; a kind left without a clip falls back to pickUpSound.
    void PlayMagnetPickUp() override;
    void PlayNitrousPickUp() override;
    void PlayTimeBonusPickUp() override;
    void playCoinHit() override;
    void setBoostLoop(bool on) override;
    void PlaySlider();
};
