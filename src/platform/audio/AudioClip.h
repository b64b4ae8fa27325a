// A sound: mono 16-bit samples at the mixer's rate. The game's clips are synthesised at start-up.
#pragma once

#include "platform/Assets.h"

#include <cstdint>
#include <vector>

namespace ls {

class AudioClip : public Asset {
public:
    static const char* assetKind() { return "clip"; }
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;
    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
    void* backendChunk = nullptr;  // the mixer's copy, made on first play
};

}  // namespace ls
