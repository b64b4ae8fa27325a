// The command line of `lanesplitter`.
#pragma once

#include "platform/Log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ls {

enum class GraphicsMode;

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool offscreen = false;
    std::optional<std::string> scene;      // a build index (digits) or a scene name
    std::optional<std::uint64_t> seed;
    std::optional<float> frameTime;        // seconds per frame, fixed
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<int> width, height;      // the window or offscreen surface in pixels (--size)
    std::string screenshot;
    std::string scenario;
    std::vector<std::string> dump;
    std::optional<std::string> settingsDb;
    std::string config;
    bool validate = false;
    bool autoplay = false;
    bool randomInput = false;              // with --autoplay: mash random keys and taps too
    std::string record;                    // write a recording of the run here
    std::string replay;                    // play this recording back instead of taking input
    std::optional<std::string> replaysDir; // where the last and best runs are kept
    LogLevel logLevel = LogLevel::Warning;
    // Quick play: straight into a run.
    std::optional<int> env;                // row of kEnvironments (core/RunSettings.h)
    std::optional<int> mode;               // row of kModes: 0 timed, 1 fuel, 2 endless
    std::optional<int> level;
    std::optional<int> daily;              // ride the daily challenge of this day

    bool quickPlay() const { return env || mode || level; }
    GraphicsMode graphicsMode() const;
};

/// Parses the arguments after the program name; false with one line naming the bad argument.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
/// What --help prints.
std::string helpText();

/// The limits of numbers on the command line (and in scenarios): a frame time below a tenth of a
/// millisecond rounds towards 0 in a float and would never end a run; the coin target of a level
/// is a plain int.
constexpr double kMinFrameTime = 1e-4;
constexpr double kMaxSeconds = 1e6;
constexpr long long kMaxLevel = 9999;
constexpr long long kMaxDailyDay = 1000000;  // days since 1970: past the year 4700
constexpr long long kMaxSceneIndex = 9999;
/// The largest side --size takes, in pixels (a GL surface of 8192² is the most drivers promise).
constexpr long long kMaxScreenSide = 8192;

/// A headless or offscreen run with no --frames, --seconds or scenario lasts this long.
constexpr double kDefaultHeadlessSeconds = 10.0;

}  // namespace ls
