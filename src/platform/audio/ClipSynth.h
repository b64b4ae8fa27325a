// The game's sounds, made in code at start-up rather than shipped as recordings: short effects,
// two seamless loops for the engine and the nitrous boost, and a gentle background tune.
#pragma once

#include "platform/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace ls {

/// Names of every clip the synthesiser makes.
const std::vector<std::string>& synthesizedClipNames();
/// The clip of that name (mono, 44100 Hz, peak at most -1 dBFS), or nullptr for an unknown name.
std::shared_ptr<AudioClip> synthesizeClip(const std::string& name);

/// The highest sample magnitude of a clip in dBFS (-inf for silence).
float peakDbfs(const AudioClip& clip);

}  // namespace ls
