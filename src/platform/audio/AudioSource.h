// A sound source on an object. Headless, sources keep the same timing as a real mixer, so
// isPlaying() is true for a clip's length and tests can see which source played what.
#pragma once

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace ls {

class AudioSource : public Component {
    LS_COMPONENT(AudioSource)
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    bool music = false;  // counts towards the music volume instead of the effects volume

    /// Plays `clip` from the start (replacing what this source plays).
    void play();
    void stop();
    /// Plays a clip over whatever the source is playing, at `volumeScale` of the source's volume.
    /// The mixer keeps the number of voices in bounds: while paused nothing is queued; a clip
    /// still sounding on this source restarts instead of stacking (a request in its first half
    /// only keeps it going); a clip at its voice limit, or a full mixer, gives up its oldest voice.
    void playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);
    bool isPlaying() const;
    /// Seconds into the main clip.
    float playbackTime() const;
    /// How many times play() or playOneShot() started a sound (tests).
    int playCount() const { return playCount_; }
    /// Names of the clips started on this source, oldest first (tests).
    const std::vector<std::string>& playedClips() const { return playedClips_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Internal state kept by the audio service.
    int playCount_ = 0;
    bool playing_ = false;
    double position_ = 0;  // seconds into the main clip
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        double left = 0;    // seconds still to sound
        double length = 0;  // seconds in all
    };
    std::vector<OneShot> oneShots_;  // the overlapping one-shots still sounding
    std::vector<std::string> playedClips_;
    bool registered_ = false;  // known to the audio service (between onEnable and onDisable)
    int channel_ = -1;
};

}  // namespace ls
