// The mixer. Timing is kept here on the game thread in the same way with or without a device, so a
// headless run sees exactly the playing/stopped states a player would hear. With a device, SDL opens
// the output and asks for its buffer on its own thread; we mix the voices ourselves so pitch (the
// engine sound follows speed) and the global pause need nothing beyond a sample stream.
#include "platform/DataFiles.h"
#include "platform/audio/Audio.h"

#include "platform/Assets.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ls {

namespace {

// The output limiter: below the knee the mix is untouched; above it approaches the ceiling of
// -1 dBFS (0.891) without ever reaching it.
constexpr float kLimiterCeiling = 0.891f;
constexpr float kLimiterKnee = 0.7f;
constexpr float kLimiterRange = kLimiterCeiling - kLimiterKnee;
// Every voice goes through the mix bus at this gain (about -10 dB): the game's clips are each made near
// full scale, and the music, the engine and an effect or two together would otherwise sit on the
// limiter all the time.
constexpr float kBusGain = 0.3f;

struct Voice {
    const AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> clip;
    bool main = false;        // the source's play() clip, as opposed to a one-shot
    bool loop = false;
    double position = 0;      // in clip samples
    float gain = 1;           // set each frame from the source's volume and the master volume
    float oneShotScale = 1;
    float pitch = 1;
    bool done = false;
};

/// A clip file under assets/audio/, converted to the clips' format (mono 16-bit).
std::shared_ptr<AudioClip> loadWav(const std::string& root, const std::string& name) {
    std::string bytes;
    if (!readDataFile(root, name, bytes) || bytes.empty()) return nullptr;
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &data, &length)) return nullptr;
    SDL_AudioCVT cvt;
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = spec.freq;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, spec.freq) < 0) {
        SDL_FreeWAV(data);
        return nullptr;
    }
    std::vector<Uint8> buf(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
    std::copy(data, data + length, buf.begin());
    SDL_FreeWAV(data);
    cvt.buf = buf.data();
    cvt.len = int(length);
    if (SDL_ConvertAudio(&cvt) < 0) return nullptr;
    clip->samples.resize(size_t(cvt.len_cvt) / 2);
    std::copy_n(reinterpret_cast<const std::int16_t*>(buf.data()), clip->samples.size(), clip->samples.begin());
    return clip;
}

}  // namespace

struct Audio::Impl {
    bool device = false;
    SDL_AudioDeviceID deviceId = 0;
    int rate = 44100;
    int channels = 2;
    Uint16 format = AUDIO_S16SYS;
    std::mutex lock;            // guards voices and paused against the device thread
    std::vector<Voice> voices;
    bool paused = false;
    std::vector<float> mix;

    static void callback(void* self, Uint8* stream, int bytes) { static_cast<Impl*>(self)->render(stream, bytes); }

    // Metering: the limiter's work in half-second windows.
    bool metering = false;
    size_t windowFrames = 0;   // frames mixed in the current window
    bool windowLimited = false;
    Audio::Levels levels;

    /// Mixes `frames` mono frames into `mix` (cleared first) and applies the limiter.
    void mixFrames(size_t frames) {
        mix.assign(frames, 0.0f);
        std::lock_guard<std::mutex> g(lock);  // also guards the meter's counts
        {
            if (!paused) {
                for (Voice& v : voices) {
                    if (v.done || !v.clip || v.clip->samples.empty()) continue;
                    const auto& s = v.clip->samples;
                    double step = double(v.pitch) * double(v.clip->sampleRate) / double(rate);
                    float g = kBusGain * v.gain * v.oneShotScale / 32768.0f;
                    for (size_t k = 0; k < frames; ++k) {
                        size_t i = size_t(v.position);
                        if (i >= s.size()) {
                            if (!v.loop) {
                                v.done = true;
                                break;
                            }
                            v.position = std::fmod(v.position, double(s.size()));
                            i = size_t(v.position);
                        }
                        double frac = v.position - double(i);
                        size_t j = i + 1 < s.size() ? i + 1 : (v.loop ? 0 : i);
                        mix[k] += g * float(double(s[i]) * (1 - frac) + double(s[j]) * frac);
                        v.position += step;
                    }
                }
                std::erase_if(voices, [](const Voice& v) { return v.done && !v.main; });
            }
        }
        // Overlapping effects can add up past full scale; above the knee the sum is bent smoothly so
        // the output never exceeds -1 dBFS, and quiet mixes pass untouched.
        for (float& x : mix) {
            float a = std::fabs(x);
            if (metering) {
                levels.peak = std::max(levels.peak, a);
                windowLimited = windowLimited || a > kLimiterKnee;
                if (++windowFrames >= size_t(rate / 2)) {
                    ++levels.windows;
                    levels.limitedWindows += windowLimited ? 1 : 0;
                    windowFrames = 0;
                    windowLimited = false;
                }
            }
            if (a > kLimiterKnee) x = std::copysign(kLimiterKnee + kLimiterRange * std::tanh((a - kLimiterKnee) / kLimiterRange), x);
        }
    }

    void render(Uint8* stream, int bytes) {
        int sampleBytes = (format == AUDIO_F32SYS) ? 4 : 2;
        size_t frames = size_t(bytes) / size_t(sampleBytes * channels);
        mixFrames(frames);
        if (format == AUDIO_F32SYS) {
            float* out = reinterpret_cast<float*>(stream);
            for (size_t k = 0; k < frames; ++k)
                for (int c = 0; c < channels; ++c) out[k * size_t(channels) + size_t(c)] = mix[k];
        } else {
            std::int16_t* out = reinterpret_cast<std::int16_t*>(stream);
            for (size_t k = 0; k < frames; ++k)
                for (int c = 0; c < channels; ++c) out[k * size_t(channels) + size_t(c)] = std::int16_t(mix[k] * 32767.0f);
        }
    }

    /// Voices are kept while a device plays them or the meter mixes them.
    bool mixing() const { return device || metering; }
};

Audio::Audio(World& w, bool sound) : world_(w), impl_(std::make_unique<Impl>()) {
    // A recipe's clip makes its samples only when a device first plays it: a headless world (a
    // test, a scenario) knows every clip's length and never pays for the sounds themselves.
    std::string root = w.assets().root();
    w.assets().registerLoader("clip", [root](const std::string& name) -> std::shared_ptr<Asset> {
        if (auto c = recipeClip(name)) return c;
        return loadWav(root, "audio/" + name + ".wav");
    });
    if (!sound) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        w.log().warning(std::string("no audio device (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    // 44.1 kHz stereo 16-bit in buffers of 1024 frames; the device may choose another rate or
    // channel count, and SDL converts any other sample format to this one.
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Impl::callback;
    want.userdata = impl_.get();
    SDL_AudioSpec got{};
    impl_->deviceId = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (impl_->deviceId == 0) {
        w.log().warning(std::string("no audio device (") + SDL_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    impl_->rate = got.freq;
    impl_->format = got.format;
    impl_->channels = std::max<int>(got.channels, 1);
    impl_->device = true;
    SDL_PauseAudioDevice(impl_->deviceId, 0);
}

Audio::~Audio() {
    if (impl_->device) {
        SDL_CloseAudioDevice(impl_->deviceId);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool Audio::hasDevice() const { return impl_->device; }

void Audio::setPaused(bool p) {
    paused_ = p;
    std::lock_guard<std::mutex> g(impl_->lock);
    impl_->paused = p;
}

void Audio::setMasterVolume(float v) { master_ = std::clamp(v, 0.0f, 1.0f); }
void Audio::setMusicVolume(float v) { music_ = std::clamp(v, 0.0f, 1.0f); }
void Audio::setEffectsVolume(float v) { effects_ = std::clamp(v, 0.0f, 1.0f); }

float Audio::gainOf(const AudioSource& s) const {
    if (s.mute) return 0.0f;
    return std::clamp(s.volume, 0.0f, 1.0f) * master_ * (s.music ? music_ : effects_);
}

void Audio::update(float realDt) {
    if (!paused_) {
        for (AudioSource* s : sources_) {
            double step = double(std::max(realDt, 0.0f)) * double(std::max(s->pitch, 0.0f));
            if (s->playing_) {
                float len = s->clip ? s->clip->length() : 0.0f;
                s->position_ += step;
                if (len <= 0) {
                    s->playing_ = false;
                    s->position_ = 0;
                } else if (s->position_ >= len) {
                    if (s->loop) {
                        s->position_ = std::fmod(s->position_, double(len));
                    } else {
                        s->playing_ = false;
                        s->position_ = 0;
                    }
                }
            }
            for (auto& shot : s->oneShots_) shot.left -= step;
            std::erase_if(s->oneShots_, [](const AudioSource::OneShot& shot) { return shot.left <= 0; });
        }
    }
    if (!impl_->mixing()) return;
    {
        std::lock_guard<std::mutex> g(impl_->lock);
        for (Voice& v : impl_->voices) {
            const AudioSource& s = *v.source;
            v.gain = gainOf(s);
            v.pitch = std::max(s.pitch, 0.0f);
            if (v.main) v.loop = s.loop;
        }
    }
    // Without a device the meter mixes this frame's share of output here, on the game thread.
    if (impl_->metering && !impl_->device) {
        meterCarry_ += double(std::max(realDt, 0.0f)) * double(impl_->rate);
        size_t frames = size_t(meterCarry_);
        meterCarry_ -= double(frames);
        if (frames > 0) impl_->mixFrames(frames);
    }
}

void Audio::setMetering(bool on) {
    std::lock_guard<std::mutex> g(impl_->lock);
    impl_->metering = on;
}

Audio::Levels Audio::levels() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return impl_->levels;
}

bool Audio::playOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    // Nothing waits for the end of a pause: a request made while paused is dropped.
    if (paused_ || !clip) return false;
    const double length = clip->length();
    if (length <= 0) return true;  // nothing to hear, nothing to keep
    auto sameVoice = [&](const AudioSource* src, const AudioClip* c) {
        return [src, c](const Voice& v) { return v.source == src && !v.main && v.clip.get() == c; };
    };
    // Still sounding here: restart it, unless it has only just begun.
    for (auto& shot : s.oneShots_) {
        if (shot.clip != clip) continue;
        if (shot.length - shot.left < 0.5 * shot.length) return false;
        shot.left = shot.length;
        if (impl_->mixing()) {
            std::lock_guard<std::mutex> g(impl_->lock);
            auto it = std::find_if(impl_->voices.begin(), impl_->voices.end(), sameVoice(&s, clip.get()));
            if (it != impl_->voices.end()) {
                it->position = 0;
                it->done = false;
                it->oneShotScale = std::max(volumeScale, 0.0f);
            }
        }
        return true;
    }
    // Within the limits: the voice nearest its end makes room.
    auto makeRoom = [&](bool sameClip, int limit) {
        int count = 0;
        AudioSource* oldestSource = nullptr;
        size_t oldest = 0;
        double leastLeft = 0;
        for (AudioSource* src : sources_)
            for (size_t k = 0; k < src->oneShots_.size(); ++k) {
                const auto& shot = src->oneShots_[k];
                if (sameClip && shot.clip != clip) continue;
                ++count;
                if (!oldestSource || shot.left < leastLeft) {
                    oldestSource = src;
                    oldest = k;
                    leastLeft = shot.left;
                }
            }
        if (count < limit || !oldestSource) return;
        const AudioClip* gone = oldestSource->oneShots_[oldest].clip.get();
        oldestSource->oneShots_.erase(oldestSource->oneShots_.begin() + std::ptrdiff_t(oldest));
        if (impl_->mixing()) {
            std::lock_guard<std::mutex> g(impl_->lock);
            auto it = std::find_if(impl_->voices.begin(), impl_->voices.end(), sameVoice(oldestSource, gone));
            if (it != impl_->voices.end()) impl_->voices.erase(it);
        }
    };
    makeRoom(true, kVoicesPerClip);
    makeRoom(false, kOneShotVoices);
    s.oneShots_.push_back({clip, length, length});
    startOneShot(s, clip, volumeScale);
    return true;
}

void Audio::add(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void Audio::remove(AudioSource& s) {
    std::erase(sources_, &s);
    if (!impl_->mixing()) return;
    std::lock_guard<std::mutex> g(impl_->lock);
    std::erase_if(impl_->voices, [&](const Voice& v) { return v.source == &s; });
}

void Audio::startMain(AudioSource& s) {
    if (!impl_->mixing()) return;
    if (s.clip) s.clip->ready();  // made here on the game thread, never on the device's
    std::lock_guard<std::mutex> g(impl_->lock);
    std::erase_if(impl_->voices, [&](const Voice& v) { return v.source == &s && v.main; });
    Voice v;
    v.source = &s;
    v.clip = s.clip;
    v.main = true;
    v.loop = s.loop;
    v.gain = gainOf(s);
    v.pitch = std::max(s.pitch, 0.0f);
    impl_->voices.push_back(std::move(v));
}

void Audio::stopMain(AudioSource& s) {
    if (!impl_->mixing()) return;
    std::lock_guard<std::mutex> g(impl_->lock);
    std::erase_if(impl_->voices, [&](const Voice& v) { return v.source == &s && v.main; });
}

// A one-shot of the source's own clip.
void Audio::startOneShot(AudioSource& s, int) { startOneShot(s, s.clip, 1.0f); }

void Audio::startOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!impl_->mixing() || !clip) return;
    clip->ready();
    std::lock_guard<std::mutex> g(impl_->lock);
    Voice v;
    v.source = &s;
    v.clip = clip;
    v.oneShotScale = std::max(volumeScale, 0.0f);
    v.gain = gainOf(s);
    v.pitch = std::max(s.pitch, 0.0f);
    impl_->voices.push_back(std::move(v));
}

// --- AudioSource ----------------------------------------------------------------------------------

LS_REGISTER_COMPONENT(AudioSource, Component)
void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip).field("volume", &AudioSource::volume).field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop).field("playOnAwake", &AudioSource::playOnAwake).field("mute", &AudioSource::mute)
        .field("music", &AudioSource::music)
        .op("Play", &AudioSource::play).op("Stop", &AudioSource::stop);
}

// A disabled source (or one on an inactive object) stays silent: play requests are dropped, as
// a player would expect from a switched-off speaker.
void AudioSource::play() {
    if (!registered_ || !clip) return;
    ++playCount_;
    playedClips_.push_back(clip->name);
    playing_ = true;
    position_ = 0;
    world().audio().startMain(*this);
}

void AudioSource::stop() {
    bool was = playing_;
    playing_ = false;
    position_ = 0;
    if (was && registered_) world().audio().stopMain(*this);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!registered_ || !c) return;
    if (!world().audio().playOneShot(*this, c, volumeScale)) return;
    ++playCount_;
    playedClips_.push_back(c->name);
}

bool AudioSource::isPlaying() const { return playing_ || !oneShots_.empty(); }
float AudioSource::playbackTime() const { return float(position_); }

void AudioSource::onEnable() {
    registered_ = true;
    world().audio().add(*this);
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
    oneShots_.clear();
    world().audio().remove(*this);
    registered_ = false;
}

void AudioSource::onDestroy() {
    if (registered_) onDisable();
}

}  // namespace ls
