// The mixer: real output through SDL2_mixer, or a silent mixer with the same timing.
#pragma once

#include <memory>
#include <vector>

namespace ls {

class World;
class AudioSource;
class AudioClip;

class Audio {
public:
    Audio(World& world, bool sound);
    ~Audio();
    /// The global pause: every source stops where it is and resumes from there.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    /// Overall volume 0..1 (the game's sound switch sets 0 or 1).
    void setMasterVolume(float v);
    float masterVolume() const { return master_; }
    /// The player's volumes 0..1: sources marked as music, and every other source.
    void setMusicVolume(float v);
    void setEffectsVolume(float v);
    float musicVolume() const { return music_; }
    float effectsVolume() const { return effects_; }
    /// What a source sounds at: its volume, the master volume and its group's volume.
    float gainOf(const AudioSource& s) const;
    /// Advances the timing of every playing source by `realDt` (called once per frame).
    void update(float realDt);

    // Internal: sources register themselves while enabled.
    void add(AudioSource& s);
    void remove(AudioSource& s);
    void startMain(AudioSource& s);
    void stopMain(AudioSource& s);
    void startOneShot(AudioSource& s, int clipIndex);
    /// Plays `clip` over what `s` plays, at `volumeScale` of the source's volume.
    void startOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale);
    /// True when sound reaches a real output device.
    bool hasDevice() const;

    /// At most this many one-shots of one clip sound at once, and this many one-shots in all.
    static constexpr int kVoicesPerClip = 4;
    static constexpr int kOneShotVoices = 16;
    /// Starts or restarts a one-shot on `s` within the voice limits; false when nothing started.
    bool playOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale);

    /// How loud the mix is: without a device, metering mixes every frame's sound off-line (the
    /// same mix a device would hear) and counts the half-second windows in which the output
    /// limiter had to bend the sum.
    struct Levels {
        int windows = 0;         // half-second windows mixed
        int limitedWindows = 0;  // of those, windows where the limiter engaged
        float peak = 0;          // largest sum before the limiter, full scale 1
    };
    void setMetering(bool on);
    Levels levels() const;

    struct Impl;

private:
    World& world_;
    std::unique_ptr<Impl> impl_;
    std::vector<AudioSource*> sources_;
    bool paused_ = false;
    bool metering_ = false;
    double meterCarry_ = 0;  // frames of output owed to the meter
    float master_ = 1;
    float music_ = 1, effects_ = 1;
};

}  // namespace ls
