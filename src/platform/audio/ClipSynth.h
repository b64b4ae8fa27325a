// Clips made in code: the building blocks of a synthesised sound (tones, plucks, pads, filtered
// noise) and a table of named recipes. The game registers its recipes; the "clip" asset loader
// looks a name up here before it looks for a recording under assets/audio/.
#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ls {

/// Samples a second of every synthesised clip.
constexpr int kSynthRate = 44100;

/// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(int midi);

/// A tiny deterministic noise source, so a recipe makes the same clip on every run.
struct SynthNoise {
    std::uint32_t state = 0x9e3779b9u;
    double next();  // -1..1
};

/// A recipe's working buffer: `seconds` of silence at kSynthRate, in floating point. When the
/// recipe is done it is normalised to a peak of -1.5 dBFS and written as 16-bit samples.
class SynthBuffer {
public:
    explicit SynthBuffer(double seconds);
    std::size_t size() const { return b_.size(); }
    double& operator[](std::size_t k) { return b_[k]; }
    /// Seconds from the clip's start of sample k.
    static double time(std::size_t k) { return double(k) / kSynthRate; }

    /// A sine at `hz` from `start` for `length` seconds, with a linear attack, an exponential decay
    /// (time constant `decay`) and a 5 ms release so it never stops on a step.
    void addTone(double start, double length, double hz, double gain, double attack, double decay);
    /// A soft pluck: a decaying sine with a little second and third harmonic.
    void addPluck(double start, double length, double hz, double gain);
    /// A pad note: slow attack and release, held flat in between, slightly detuned octave above.
    void addPad(double start, double length, double hz, double gain);
    /// One-pole low-pass noise (cut-off in Hz) shaped by `env(seconds since start)`.
    void addNoise(double start, double length, double cutoffHz, double gain, const std::function<double(double)>& env,
                  SynthNoise& noise);

    /// The normalised 16-bit samples.
    std::vector<std::int16_t> finish() const;

private:
    std::vector<double> b_;
};

/// Fills a buffer of the recipe's length with the sound.
using ClipRecipe = std::function<void(SynthBuffer&)>;

/// Registers a recipe under a clip name; `seconds` is the clip's length. A later registration of
/// the same name replaces the earlier one.
void registerClipRecipe(const std::string& name, double seconds, ClipRecipe recipe);
/// Names of every registered recipe, sorted.
std::vector<std::string> clipRecipeNames();
/// The clip of a recipe with its samples still to be made (see AudioClip::ready), or nullptr.
std::shared_ptr<AudioClip> recipeClip(const std::string& name);
/// The clip of a recipe, made now (mono, 44100 Hz, peak at most -1 dBFS), or nullptr.
std::shared_ptr<AudioClip> synthesizeClip(const std::string& name);

/// The highest sample magnitude of a clip in dBFS (-inf for silence); makes its samples if needed.
float peakDbfs(AudioClip& clip);

}  // namespace ls
