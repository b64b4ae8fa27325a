/*
 * Plays the game's one-shot sounds and switches the boost loop. Most of the play methods hand
 * their clip to swithAudioSources, which picks one of two sources, while the coin sound uses a
 * source on this object. Code that goes through SoundCues reaches the controller by way of Static,
 * which start fills in.
 */
#include "sound/SoundController.h"

#include "platform/World.h"
#include "platform/audio/AudioSource.h"

LS_REGISTER_COMPONENT(SoundController, ls::Behaviour)

ls::Ref<SoundController> SoundController::Static;

namespace {
// Registered during static initialisation, before a controller has started. The lambda reads
// Static at each call, so it gives null until start has run and then follows whichever controller
// started last.
[[maybe_unused]] const bool gSoundCues = (SoundCues::provide([]() -> SoundCues* { return SoundController::Static.get(); }), true);
}

void SoundController::reflect(ls::TypeBuilder<SoundController>& t) {
    t.field("Slider", &SoundController::Slider)
        .field("clickSound", &SoundController::clickSound)
        .field("BIKECrashSound", &SoundController::BIKECrashSound)
        .field("BrakeSound", &SoundController::BrakeSound)
        .field("coinHitSound", &SoundController::coinHitSound)
        .field("pickUpSound", &SoundController::pickUpSound)
        .field("magnetSound", &SoundController::magnetSound)
        .field("nitrousSound", &SoundController::nitrousSound)
        .field("timeBonusSound", &SoundController::timeBonusSound)
        .field("audioSources", &SoundController::audioSources)
        .field("boostAudioControl", &SoundController::boostAudioControl)
        .field("BgSoundsObj", &SoundController::BgSoundsObj);
    t.staticField("Static", &SoundController::Static);
    t.op("swithAudioSources", &SoundController::swithAudioSources)
        .op("PlayClickSound", &SoundController::PlayClickSound)
        .op("PlayBIKECrashSound", &SoundController::PlayBIKECrashSound)
        .op("playBrakeSound", &SoundController::playBrakeSound)
        .op("PlayPowerPickUp", &SoundController::PlayPowerPickUp)
        .op("PlayMagnetPickUp", &SoundController::PlayMagnetPickUp)
        .op("PlayNitrousPickUp", &SoundController::PlayNitrousPickUp)
        .op("PlayTimeBonusPickUp", &SoundController::PlayTimeBonusPickUp)
        .op("playCoinHit", &SoundController::playCoinHit)
        .op("PlaySlider", &SoundController::PlaySlider);
}

// The last one started wins.
void SoundController::start() { Static = this; }

// Both sources must be set even though a clip plays on just one of them; otherwise nothing plays
// and the warning is logged once.
void SoundController::swithAudioSources(std::shared_ptr<ls::AudioClip> clip) {
    if (audioSources.size() < 2 || !audioSources[0] || !audioSources[1]) {
        world().log().once(ls::LogLevel::Warning, "SoundController.sources",
                           "SoundController: audioSources needs two audio sources");
        return;
    }
    // One-shots overlap: a busy first source hands over to the second, busy or not.
    if (!audioSources[0]->isPlaying())
        audioSources[0]->playOneShot(clip, 1);
    else
        audioSources[1]->playOneShot(clip, 1);
}

// Enables or disables the component instead of playing a clip, so the loop does not go through the
// one-shot sources.
void SoundController::setBoostLoop(bool on) {
    if (boostAudioControl) boostAudioControl->setEnabled(on);
}

void SoundController::PlayClickSound() { swithAudioSources(clickSound); }
void SoundController::PlayBIKECrashSound() { swithAudioSources(BIKECrashSound); }
void SoundController::playBrakeSound() { swithAudioSources(BrakeSound); }
void SoundController::PlayPowerPickUp() { swithAudioSources(pickUpSound); }
// The magnet, nitrous and time bonus clips are optional: one left unset falls back to the general
// pickUpSound.
void SoundController::PlayMagnetPickUp() { swithAudioSources(magnetSound ? magnetSound : pickUpSound); }
void SoundController::PlayNitrousPickUp() { swithAudioSources(nitrousSound ? nitrousSound : pickUpSound); }
void SoundController::PlayTimeBonusPickUp() { swithAudioSources(timeBonusSound ? timeBonusSound : pickUpSound); }

// Works even when audioSources is incomplete, as it needs only an AudioSource on this object;
// without one the coin is silent.
void SoundController::playCoinHit() {
    if (auto* source = object().getComponent<ls::AudioSource>()) source->playOneShot(coinHitSound, 1);
}

// The slide sound is deliberately silent.
void SoundController::PlaySlider() {}
