/*
 * Builds sounds from a table of named recipes, each a function that mixes layers into a buffer of
 * doubles. Registering only stores the recipe; recipeClip wraps it in a clip that can compute its
 * samples later, and synthesizeClip has them computed at once. Layers simply add up while mixing,
 * because finish() rescales the whole buffer to one peak, so gains matter only relative to each
 * other.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace ls {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Every clip is normalised to this peak (-1.5 dBFS), leaving headroom below -1 dBFS for rounding.
constexpr double kPeak = 0.8414;

struct Entry {
    double seconds;
    ClipRecipe recipe;
};

std::map<std::string, Entry>& recipes() {
    // Built on first use, so a recipe registered during another file's static initialisation finds
    // the table ready.
    static std::map<std::string, Entry> table;
    return table;
}

}  // namespace

// Twelve semitones double the frequency: 81 gives 880 Hz, 57 gives 220 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

double SynthNoise::next() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^23 give 0 to just under 2, so the result can be -1 but never
    // reaches 1.
    return double(state >> 8) / double(1u << 23) - 1.0;
}

SynthBuffer::SynthBuffer(double seconds) : b_(std::size_t(seconds * kSynthRate), 0.0) {}

void SynthBuffer::addTone(double start, double length, double hz, double gain, double attack, double decay) {
    std::size_t from = std::size_t(start * kSynthRate), n = std::size_t(length * kSynthRate);
    for (std::size_t k = 0; k < n && from + k < b_.size(); ++k) {
        double t = time(k);
        // The floor of 0.1 ms keeps an attack of zero from dividing by zero; decay must be above
        // zero.
        double env = std::min(1.0, t / std::max(attack, 1e-4)) * std::exp(-t / decay);
        double tail = length - t;
        if (tail < 0.005) env *= tail / 0.005;
        b_[from + k] += gain * env * std::sin(2 * kPi * hz * t);
    }
}

void SynthBuffer::addPluck(double start, double length, double hz, double gain) {
    // Higher partials fade sooner: a 1.05 s note gets time constants of 0.35, 0.21 and 0.15 s.
    addTone(start, length, hz, gain, 0.004, length / 3);
    addTone(start, length, hz * 2, gain * 0.25, 0.004, length / 5);
    addTone(start, length, hz * 3, gain * 0.08, 0.004, length / 7);
}

void SynthBuffer::addPad(double start, double length, double hz, double gain) {
    std::size_t from = std::size_t(start * kSynthRate), n = std::size_t(length * kSynthRate);
    for (std::size_t k = 0; k < n && from + k < b_.size(); ++k) {
        double t = time(k);
        // The smallest ramp wins, so a note under 0.7 s never reaches full level: at 0.35 s the
        // ramps cross at 0.15 s, at half level.
        double env = std::min({1.0, t / 0.3, (length - t) / 0.4});
        env = std::max(env, 0.0);
        b_[from + k] += gain * env * (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(2 * kPi * hz * 2.003 * t));
    }
}

void SynthBuffer::addNoise(double start, double length, double cutoffHz, double gain,
                           const std::function<double(double)>& env, SynthNoise& noise) {
    std::size_t from = std::size_t(start * kSynthRate), n = std::size_t(length * kSynthRate);
    double a = 1.0 - std::exp(-2 * kPi * cutoffHz / kSynthRate), y = 0;
    for (std::size_t k = 0; k < n && from + k < b_.size(); ++k) {
        y += a * (noise.next() - y);
        b_[from + k] += gain * env(time(k)) * y;
    }
}

std::vector<std::int16_t> SynthBuffer::finish() const {
    double peak = 0;
    for (double s : b_) peak = std::max(peak, std::fabs(s));
    // A silent buffer gets scale 0 instead of a division by zero.
    double scale = peak > 0 ? kPeak / peak : 0;
    std::vector<std::int16_t> out(b_.size());
    for (std::size_t k = 0; k < b_.size(); ++k) out[k] = std::int16_t(std::lround(b_[k] * scale * 32767.0));
    return out;
}

void registerClipRecipe(const std::string& name, double seconds, ClipRecipe recipe) {
    recipes()[name] = {seconds, std::move(recipe)};
}

std::vector<std::string> clipRecipeNames() {
    std::vector<std::string> names;
    for (auto& [name, entry] : recipes()) names.push_back(name);
    return names;
}

std::shared_ptr<AudioClip> recipeClip(const std::string& name) {
    auto it = recipes().find(name);
    if (it == recipes().end()) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kSynthRate;
    // The clip keeps its own copy, so registering the name again later does not change a clip
    // already handed out.
    const Entry entry = it->second;
    clip->makeLater(std::size_t(entry.seconds * kSynthRate), [entry] {
        SynthBuffer b(entry.seconds);
        entry.recipe(b);
        return b.finish();
    });
    return clip;
}

std::shared_ptr<AudioClip> synthesizeClip(const std::string& name) {
    auto clip = recipeClip(name);
    if (clip) clip->ready();
    return clip;
}

float peakDbfs(AudioClip& clip) {
    int peak = 0;
    for (std::int16_t s : clip.ready()) peak = std::max(peak, std::abs(int(s)));
    if (peak == 0) return -std::numeric_limits<float>::infinity();
    return float(20.0 * std::log10(double(peak) / 32768.0));
}

}  // namespace ls
