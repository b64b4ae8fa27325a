// Placeholder until the mixer lands.
#include "platform/audio/Audio.h"

#include "platform/World.h"
#include "platform/audio/AudioSource.h"

namespace ls {

struct Audio::Impl {};
Audio::Audio(World& w, bool) : world_(w), impl_(std::make_unique<Impl>()) {}
Audio::~Audio() = default;
void Audio::setPaused(bool p) { paused_ = p; }
void Audio::setMasterVolume(float v) { master_ = v; }
void Audio::update(float) {}
void Audio::add(AudioSource&) {}
void Audio::remove(AudioSource&) {}
void Audio::startMain(AudioSource&) {}
void Audio::stopMain(AudioSource&) {}
void Audio::startOneShot(AudioSource&, int) {}

LS_REGISTER_COMPONENT(AudioSource, Component)
void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip).field("volume", &AudioSource::volume).field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop).field("playOnAwake", &AudioSource::playOnAwake).field("mute", &AudioSource::mute);
}
void AudioSource::play() { ++playCount_; playing_ = true; position_ = 0; }
void AudioSource::stop() { playing_ = false; }
void AudioSource::playOneShot(const std::shared_ptr<AudioClip>&, float) { ++playCount_; }
bool AudioSource::isPlaying() const { return playing_; }
float AudioSource::playbackTime() const { return float(position_); }
void AudioSource::onEnable() { if (playOnAwake) play(); }
void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() {}

}  // namespace ls
