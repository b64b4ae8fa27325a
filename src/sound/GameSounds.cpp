// The game's sounds, made in code rather than shipped as recordings: short effects, two seamless
// loops for the engine and the nitrous boost, and a gentle background tune. Each recipe registers
// under the clip name the scenes use; the engine makes a clip when it is first played.
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>

namespace {

using ls::noteHz;
using ls::SynthBuffer;
using ls::SynthNoise;

constexpr double kPi = 3.14159265358979323846;

void click(SynthBuffer& b) {
    b.addTone(0, 0.04, 1800, 1, 0.001, 0.008);
    b.addTone(0, 0.04, 900, 0.5, 0.001, 0.01);
}

void coin(SynthBuffer& b) {
    // The classic two-step chime: B5 then E6.
    b.addPluck(0, 0.08, noteHz(83), 0.8);
    b.addPluck(0.07, 0.28, noteHz(88), 1);
}

void coinTick(SynthBuffer& b) { b.addPluck(0, 0.06, noteHz(93), 1); }

void crash(SynthBuffer& b) {
    SynthNoise n;
    b.addNoise(0, 1.0, 1800, 1, [](double t) { return std::exp(-t / 0.18); }, n);
    b.addNoise(0, 1.0, 300, 1.2, [](double t) { return std::exp(-t / 0.35); }, n);
    b.addTone(0, 0.5, 55, 0.9, 0.002, 0.12);
    // Scattered debris: short bright clinks after the impact.
    const double at[] = {0.12, 0.21, 0.33, 0.47};
    for (size_t k = 0; k < 4; ++k) b.addTone(at[k], 0.08, 2400 + 500.0 * double(k), 0.15, 0.001, 0.02);
    // Under it all the tyre squeals as the bike goes down, sagging in pitch and fading.
    for (size_t k = 0; k < b.size(); ++k) {
        double t = SynthBuffer::time(k);
        double env = std::min(1.0, t / 0.01) * std::exp(-t / 0.3);
        double hz = 2100 - 500 * t;
        b[k] += 0.22 * env * std::sin(2 * kPi * hz * t + 0.8 * std::sin(2 * kPi * 23 * t));
    }
}

void brake(SynthBuffer& b) {
    SynthNoise n;
    auto env = [](double t) { return std::min({1.0, t / 0.05, (0.6 - t) / 0.2}); };
    b.addNoise(0, 0.6, 2500, 0.6, env, n);
    // A tyre squeal that sags slightly in pitch.
    for (size_t k = 0; k < b.size(); ++k) {
        double t = SynthBuffer::time(k);
        double hz = 1900 - 150 * t;
        b[k] += 0.3 * env(t) * std::sin(2 * kPi * hz * t + 0.6 * std::sin(2 * kPi * 30 * t));
    }
}

void power(SynthBuffer& b) {
    // A rising C major arpeggio.
    const int notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) b.addPluck(0.07 * k, 0.5 - 0.07 * k, noteHz(notes[k]), 0.6);
}

void boost(SynthBuffer& b) {
    // One second of rushing air over a low hum; every frequency is a whole number of hertz so the
    // loop closes without a click.
    SynthNoise n;
    b.addNoise(0, 1.0, 1200, 1, [](double) { return 1.0; }, n);
    for (size_t k = 0; k < b.size(); ++k) {
        double t = SynthBuffer::time(k);
        b[k] *= 0.8 + 0.2 * std::sin(2 * kPi * 4 * t);
        b[k] += 0.25 * std::sin(2 * kPi * 110 * t) + 0.12 * std::sin(2 * kPi * 220 * t);
    }
}

void engine(SynthBuffer& b) {
    // A single-cylinder thrum: 55 Hz with its harmonics, pulsing 11 times a second. Pitch is raised
    // with speed by the source's pitch; the loop is one second of whole periods.
    for (size_t k = 0; k < b.size(); ++k) {
        double t = SynthBuffer::time(k);
        double tone = std::sin(2 * kPi * 55 * t) + 0.6 * std::sin(2 * kPi * 110 * t) + 0.35 * std::sin(2 * kPi * 165 * t) +
                      0.2 * std::sin(2 * kPi * 220 * t) + 0.1 * std::sin(2 * kPi * 330 * t);
        double pulse = 0.75 + 0.25 * std::sin(2 * kPi * 11 * t);
        b[k] = tone * pulse;
    }
}

constexpr double kBar = 2.0, kEighth = 0.25;

void music(SynthBuffer& b) {
    // Eight seconds at 120 beats a minute: C – G – Am – F, two seconds each, with a pad, a bass and
    // an eighth-note arpeggio. Every note ends inside the loop, so the loop point is silent-smooth.
    const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    const int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int c = 0; c < 4; ++c) {
        double at = c * kBar;
        for (int v = 0; v < 3; ++v) b.addPad(at + 0.02, kBar - 0.04, noteHz(chords[c][v]), 0.10);
        b.addPluck(at, kBar / 2 - 0.02, noteHz(chords[c][0] - 24), 0.35);
        b.addPluck(at + kBar / 2, kBar / 2 - 0.02, noteHz(chords[c][0] - 24), 0.3);
        for (int k = 0; k < 8; ++k) {
            int note = chords[c][arp[k]] + 12;
            b.addPluck(at + k * kEighth, kEighth * 0.95, noteHz(note), k % 2 ? 0.12 : 0.16);
        }
    }
}

void slide(SynthBuffer& b) {
    SynthNoise n;
    b.addNoise(0, 0.3, 3000, 0.5, [](double t) { return std::sin(kPi * t / 0.3); }, n);
    double phase = 0;
    for (size_t k = 0; k < b.size(); ++k) {
        double t = SynthBuffer::time(k);
        phase += 2 * kPi * (400 + 2400 * t) / ls::kSynthRate;
        b[k] += 0.35 * std::sin(kPi * t / 0.3) * std::sin(phase);
    }
}

void wind(SynthBuffer& b) {
    // A second of airy rush that loops: low-passed noise breathing twice a second (whole periods,
    // and the noise's ends are blended, so the loop closes without a click).
    SynthNoise n;
    b.addNoise(0, 1.0, 700, 1, [](double) { return 1.0; }, n);
    b.addNoise(0, 1.0, 2600, 0.35, [](double) { return 1.0; }, n);
    const size_t fade = size_t(0.05 * ls::kSynthRate), size = b.size();
    for (size_t k = 0; k < fade && k < size; ++k) {
        double w = double(k) / double(fade);
        b[k] = b[k] * w + b[size - fade + k] * (1 - w);
    }
    for (size_t k = 0; k < size; ++k) b[k] *= 0.85 + 0.15 * std::sin(2 * kPi * 2 * SynthBuffer::time(k));
}

void rotor(SynthBuffer& b) {
    // A helicopter's beat: dull thumps of low noise 18 times a second as the blades pass, a deep
    // throb under them and a thin turbine whine; a second of whole periods, the noise's ends
    // blended, so it loops without a click.
    SynthNoise n;
    b.addNoise(0, 1.0, 380, 1, [](double) { return 1.0; }, n);
    const size_t fade = size_t(0.05 * ls::kSynthRate), size = b.size();
    for (size_t k = 0; k < fade && k < size; ++k) {
        double w = double(k) / double(fade);
        b[k] = b[k] * w + b[size - fade + k] * (1 - w);
    }
    for (size_t k = 0; k < size; ++k) {
        double t = SynthBuffer::time(k);
        double phase = 18 * t - std::floor(18 * t);
        double thump = std::exp(-phase / 0.16);
        b[k] = b[k] * (0.2 + 0.9 * thump) + 0.45 * thump * std::sin(2 * kPi * 36 * t) + 0.04 * std::sin(2 * kPi * 1320 * t);
    }
}

void whoosh(SynthBuffer& b) {
    // Air pushed past a car: noise that swells and falls away, with a brighter edge at the peak.
    SynthNoise n;
    auto swell = [](double t) { return std::pow(std::sin(kPi * std::min(t / 0.45, 1.0)), 2.0); };
    b.addNoise(0, 0.45, 900, 1, swell, n);
    b.addNoise(0, 0.45, 3200, 0.5, [&](double t) { return swell(t) * swell(t); }, n);
}

// Each pickup kind has a sound of its own, so a rider hears what was taken without looking.
void pickupMagnet(SynthBuffer& b) {
    // A magnetic zing: a tone sweeping up under a fast wobble, ending on a bright ping.
    double phase = 0;
    for (size_t k = 0; k < b.size(); ++k) {
        double t = SynthBuffer::time(k);
        double hz = 300 + 1500 * std::pow(std::min(t / 0.3, 1.0), 1.5);
        phase += 2 * kPi * hz * (1 + 0.04 * std::sin(2 * kPi * 38 * t)) / ls::kSynthRate;
        double env = std::min(1.0, t / 0.01) * std::max(0.0, 1 - t / 0.45);
        b[k] += 0.45 * env * (std::sin(phase) + 0.3 * std::sin(2 * phase));
    }
    b.addPluck(0.28, 0.17, noteHz(96), 0.5);
}

void pickupNitrous(SynthBuffer& b) {
    // The tank cracking open: a hiss that rises in brightness over a low thump.
    SynthNoise n;
    b.addNoise(0, 0.5, 1500, 0.7, [](double t) { return std::min(1.0, t / 0.03) * std::exp(-t / 0.2); }, n);
    b.addNoise(0.05, 0.45, 5000, 0.35, [](double t) { return std::sin(kPi * t / 0.45); }, n);
    b.addTone(0, 0.3, 70, 0.8, 0.002, 0.1);
    b.addPluck(0.04, 0.3, noteHz(67), 0.3);
    b.addPluck(0.12, 0.3, noteHz(74), 0.3);
}

void pickupTime(SynthBuffer& b) {
    // A clock's tick and tock, then a small bell.
    b.addTone(0, 0.03, 3200, 0.6, 0.001, 0.008);
    b.addTone(0.12, 0.03, 2400, 0.6, 0.001, 0.008);
    b.addPluck(0.24, 0.36, noteHz(88), 0.7);
    b.addPluck(0.24, 0.36, noteHz(100), 0.25);
}

// Name, length in seconds, recipe.
[[maybe_unused]] const bool registered = [] {
    ls::registerClipRecipe("click", 0.04, click);
    ls::registerClipRecipe("coin", 0.35, coin);
    ls::registerClipRecipe("coinTick", 0.06, coinTick);
    ls::registerClipRecipe("crash", 1.0, crash);
    ls::registerClipRecipe("brake", 0.6, brake);
    ls::registerClipRecipe("power", 0.5, power);
    ls::registerClipRecipe("boost", 1.0, boost);
    ls::registerClipRecipe("engine", 1.0, engine);
    ls::registerClipRecipe("music", 4 * kBar, music);
    ls::registerClipRecipe("slide", 0.3, slide);
    ls::registerClipRecipe("wind", 1.0, wind);
    ls::registerClipRecipe("whoosh", 0.45, whoosh);
    ls::registerClipRecipe("rotor", 1.0, rotor);
    ls::registerClipRecipe("pickupMagnet", 0.45, pickupMagnet);
    ls::registerClipRecipe("pickupNitrous", 0.5, pickupNitrous);
    ls::registerClipRecipe("pickupTime", 0.6, pickupTime);
    return true;
}();

}  // namespace
