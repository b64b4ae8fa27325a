// A sound: mono 16-bit samples at the clip's rate. Recorded clips have their samples at once; a
// clip made in code knows its length at once and makes its samples the first time they are needed
// (a real device plays it), so a headless start never pays for sounds nobody hears.
#pragma once

#include "platform/Assets.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ls {

class AudioClip : public Asset {
public:
    static const char* assetKind() { return "clip"; }
    int sampleRate = 44100;
    /// The samples made so far: empty while a maker is still waiting (see ready()).
    std::vector<std::int16_t> samples;

    /// Leaves the samples to `make`, which returns exactly `frames` samples, until ready() is called.
    void makeLater(std::size_t frames, std::function<std::vector<std::int16_t>()> make) {
        samples.clear();
        frames_ = frames;
        make_ = std::move(make);
    }
    /// Makes the samples now if they are still to be made (on the game thread; the mixer asks
    /// before it hands the clip to the device) and returns them.
    const std::vector<std::int16_t>& ready() {
        if (make_) {
            samples = std::exchange(make_, nullptr)();
            frames_ = 0;
        }
        return samples;
    }
    /// False while the samples still wait for their maker.
    bool made() const { return !make_; }
    /// In seconds; known before the samples are made.
    float length() const {
        std::size_t frames = make_ ? frames_ : samples.size();
        return sampleRate > 0 ? float(frames) / float(sampleRate) : 0.0f;
    }

private:
    std::size_t frames_ = 0;
    std::function<std::vector<std::int16_t>()> make_;
};

}  // namespace ls
