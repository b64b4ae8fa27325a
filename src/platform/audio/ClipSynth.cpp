#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace ls {

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
// Every clip is normalised to this peak (-1.5 dBFS), leaving headroom below -1 dBFS for rounding.
constexpr double kPeak = 0.8414;

using Buffer = std::vector<double>;

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

/// A tiny deterministic noise source, so the clips are the same on every run.
struct Noise {
    std::uint32_t state = 0x9e3779b9u;
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 23) - 1.0;
    }
};

/// Adds a sine at `hz` from `start` for `length` seconds with an attack/exponential-decay envelope.
void addTone(Buffer& b, double start, double length, double hz, double gain, double attack, double decay) {
    size_t from = size_t(start * kRate), n = size_t(length * kRate);
    for (size_t k = 0; k < n && from + k < b.size(); ++k) {
        double t = double(k) / kRate;
        double env = std::min(1.0, t / std::max(attack, 1e-4)) * std::exp(-t / decay);
        // Release the last 5 ms so the tone never stops on a step.
        double tail = length - t;
        if (tail < 0.005) env *= tail / 0.005;
        b[from + k] += gain * env * std::sin(2 * kPi * hz * t);
    }
}

/// A soft pluck: a sine with a little second and third harmonic, decaying.
void addPluck(Buffer& b, double start, double length, double hz, double gain) {
    addTone(b, start, length, hz, gain, 0.004, length / 3);
    addTone(b, start, length, hz * 2, gain * 0.25, 0.004, length / 5);
    addTone(b, start, length, hz * 3, gain * 0.08, 0.004, length / 7);
}

/// A pad note: slow attack and release, held flat in between.
void addPad(Buffer& b, double start, double length, double hz, double gain) {
    size_t from = size_t(start * kRate), n = size_t(length * kRate);
    for (size_t k = 0; k < n && from + k < b.size(); ++k) {
        double t = double(k) / kRate;
        double env = std::min({1.0, t / 0.3, (length - t) / 0.4});
        env = std::max(env, 0.0);
        b[from + k] += gain * env * (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(2 * kPi * hz * 2.003 * t));
    }
}

/// One-pole low-pass noise with a per-sample envelope.
void addNoise(Buffer& b, double start, double length, double cutoffHz, double gain,
              const std::function<double(double)>& env, Noise& noise) {
    size_t from = size_t(start * kRate), n = size_t(length * kRate);
    double a = 1.0 - std::exp(-2 * kPi * cutoffHz / kRate), y = 0;
    for (size_t k = 0; k < n && from + k < b.size(); ++k) {
        y += a * (noise.next() - y);
        b[from + k] += gain * env(double(k) / kRate) * y;
    }
}

std::shared_ptr<AudioClip> finish(Buffer b, const std::string& name) {
    double peak = 0;
    for (double s : b) peak = std::max(peak, std::fabs(s));
    double scale = peak > 0 ? kPeak / peak : 0;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    clip->samples.resize(b.size());
    for (size_t k = 0; k < b.size(); ++k) clip->samples[k] = std::int16_t(std::lround(b[k] * scale * 32767.0));
    return clip;
}

Buffer seconds(double s) { return Buffer(size_t(s * kRate), 0.0); }

std::shared_ptr<AudioClip> click() {
    Buffer b = seconds(0.04);
    addTone(b, 0, 0.04, 1800, 1, 0.001, 0.008);
    addTone(b, 0, 0.04, 900, 0.5, 0.001, 0.01);
    return finish(b, "click");
}

std::shared_ptr<AudioClip> coin() {
    // The classic two-step chime: B5 then E6.
    Buffer b = seconds(0.35);
    addPluck(b, 0, 0.08, noteHz(83), 0.8);
    addPluck(b, 0.07, 0.28, noteHz(88), 1);
    return finish(b, "coin");
}

std::shared_ptr<AudioClip> coinTick() {
    Buffer b = seconds(0.06);
    addPluck(b, 0, 0.06, noteHz(93), 1);
    return finish(b, "coinTick");
}

std::shared_ptr<AudioClip> crash() {
    Buffer b = seconds(1.0);
    Noise n;
    addNoise(b, 0, 1.0, 1800, 1, [](double t) { return std::exp(-t / 0.18); }, n);
    addNoise(b, 0, 1.0, 300, 1.2, [](double t) { return std::exp(-t / 0.35); }, n);
    addTone(b, 0, 0.5, 55, 0.9, 0.002, 0.12);
    // Scattered debris: short bright clinks after the impact.
    const double at[] = {0.12, 0.21, 0.33, 0.47};
    for (size_t k = 0; k < 4; ++k) addTone(b, at[k], 0.08, 2400 + 500.0 * double(k), 0.15, 0.001, 0.02);
    return finish(b, "crash");
}

std::shared_ptr<AudioClip> brake() {
    Buffer b = seconds(0.6);
    Noise n;
    auto env = [](double t) { return std::min({1.0, t / 0.05, (0.6 - t) / 0.2}); };
    addNoise(b, 0, 0.6, 2500, 0.6, env, n);
    // A tyre squeal that sags slightly in pitch.
    for (size_t k = 0; k < b.size(); ++k) {
        double t = double(k) / kRate;
        double hz = 1900 - 150 * t;
        b[k] += 0.3 * env(t) * std::sin(2 * kPi * hz * t + 0.6 * std::sin(2 * kPi * 30 * t));
    }
    return finish(b, "brake");
}

std::shared_ptr<AudioClip> power() {
    // A rising C major arpeggio.
    Buffer b = seconds(0.5);
    const int notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) addPluck(b, 0.07 * k, 0.5 - 0.07 * k, noteHz(notes[k]), 0.6);
    return finish(b, "power");
}

std::shared_ptr<AudioClip> boost() {
    // One second of rushing air over a low hum; every frequency is a whole number of hertz so the
    // loop closes without a click.
    Buffer b = seconds(1.0);
    Noise n;
    addNoise(b, 0, 1.0, 1200, 1, [](double) { return 1.0; }, n);
    for (size_t k = 0; k < b.size(); ++k) {
        double t = double(k) / kRate;
        b[k] *= 0.8 + 0.2 * std::sin(2 * kPi * 4 * t);
        b[k] += 0.25 * std::sin(2 * kPi * 110 * t) + 0.12 * std::sin(2 * kPi * 220 * t);
    }
    return finish(b, "boost");
}

std::shared_ptr<AudioClip> engine() {
    // A single-cylinder thrum: 55 Hz with its harmonics, pulsing 11 times a second. Pitch is raised
    // with speed by the source's pitch; the loop is one second of whole periods.
    Buffer b = seconds(1.0);
    for (size_t k = 0; k < b.size(); ++k) {
        double t = double(k) / kRate;
        double tone = std::sin(2 * kPi * 55 * t) + 0.6 * std::sin(2 * kPi * 110 * t) + 0.35 * std::sin(2 * kPi * 165 * t) +
                      0.2 * std::sin(2 * kPi * 220 * t) + 0.1 * std::sin(2 * kPi * 330 * t);
        double pulse = 0.75 + 0.25 * std::sin(2 * kPi * 11 * t);
        b[k] = tone * pulse;
    }
    return finish(b, "engine");
}

std::shared_ptr<AudioClip> music() {
    // Eight seconds at 120 beats a minute: C – G – Am – F, two seconds each, with a pad, a bass and
    // an eighth-note arpeggio. Every note ends inside the loop, so the loop point is silent-smooth.
    constexpr double kBar = 2.0, kEighth = 0.25;
    Buffer b = seconds(4 * kBar);
    const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    const int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int c = 0; c < 4; ++c) {
        double at = c * kBar;
        for (int v = 0; v < 3; ++v) addPad(b, at + 0.02, kBar - 0.04, noteHz(chords[c][v]), 0.10);
        addPluck(b, at, kBar / 2 - 0.02, noteHz(chords[c][0] - 24), 0.35);
        addPluck(b, at + kBar / 2, kBar / 2 - 0.02, noteHz(chords[c][0] - 24), 0.3);
        for (int k = 0; k < 8; ++k) {
            int note = chords[c][arp[k]] + 12;
            addPluck(b, at + k * kEighth, kEighth * 0.95, noteHz(note), k % 2 ? 0.12 : 0.16);
        }
    }
    return finish(b, "music");
}

std::shared_ptr<AudioClip> slide() {
    Buffer b = seconds(0.3);
    Noise n;
    addNoise(b, 0, 0.3, 3000, 0.5, [](double t) { return std::sin(kPi * t / 0.3); }, n);
    double phase = 0;
    for (size_t k = 0; k < b.size(); ++k) {
        double t = double(k) / kRate;
        phase += 2 * kPi * (400 + 2400 * t) / kRate;
        b[k] += 0.35 * std::sin(kPi * t / 0.3) * std::sin(phase);
    }
    return finish(b, "slide");
}

}  // namespace

const std::vector<std::string>& synthesizedClipNames() {
    static const std::vector<std::string> names{"click", "coin", "coinTick", "crash", "brake",
                                                "power", "boost", "engine", "music", "slide"};
    return names;
}

std::shared_ptr<AudioClip> synthesizeClip(const std::string& name) {
    if (name == "click") return click();
    if (name == "coin") return coin();
    if (name == "coinTick") return coinTick();
    if (name == "crash") return crash();
    if (name == "brake") return brake();
    if (name == "power") return power();
    if (name == "boost") return boost();
    if (name == "engine") return engine();
    if (name == "music") return music();
    if (name == "slide") return slide();
    return nullptr;
}

float peakDbfs(const AudioClip& clip) {
    int peak = 0;
    for (std::int16_t s : clip.samples) peak = std::max(peak, std::abs(int(s)));
    if (peak == 0) return -std::numeric_limits<float>::infinity();
    return float(20.0 * std::log10(double(peak) / 32768.0));
}

}  // namespace ls
