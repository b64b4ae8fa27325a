// Scenario scripts: the team's end-to-end tests, written as JSON. A scenario names a scene, a seed
// and a frame time, writes stored keys, statics and host answers before the scene starts, then runs
// steps — frames, input, calls, host messages, screenshots, prefabs placed, scenes loaded, values
// remembered — and checks values by path (Paths.h), against literals or remembered values.
// Every failed check prints one line; the run ends with "N passed, M failed".
#pragma once

#include "platform/Math.h"
#include "platform/Value.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace ls {

class World;
class Input;

class Scenario {
public:
    /// Limits on what a script may hold: its size, how deep values nest, and its numbers.
    static constexpr size_t kMaxBytes = 4u << 20;
    static constexpr int kMaxDepth = 64;
    /// Reads and checks a scenario file; false with one line naming the file and the problem.
    bool load(const std::string& path, std::string& error);
    /// The same from text; `name` stands for the file in messages.
    bool parse(const std::string& text, const std::string& name, std::string& error);

    /// The scene to open: a build index or name; none when the scenario says "scene": null.
    const std::optional<Value>& scene() const { return scene_; }
    const std::optional<std::uint64_t>& seed() const { return seed_; }
    const std::optional<float>& frameTime() const { return frameTime_; }
    /// The screen's size in pixels, width and height, when the scenario sets it ("screen": [w, h]).
    const std::optional<std::pair<int, int>>& screen() const { return screen_; }

    /// Before the scene starts: stored keys, static fields and (with a scripted host installed) the
    /// host's answers. False with a reason when a static field is unknown or cannot take its value.
    bool prepare(World& world, std::string& error);

    /// Runs the steps. `frame` runs one frame of the game (input pump, bot, world frame);
    /// `frameTime` is its length in seconds, for "seconds" and "within". Failed checks and the
    /// closing line go to `out`. Returns the number of failed checks.
    int run(World& world, float frameTime, const std::function<void()>& frame, std::ostream& out);

    /// Told of each copy a `spawn` step placed (the recorder keeps them, so a replay of the run
    /// places them too).
    std::function<void(const std::string& prefab, vec3 at, const std::string& name)> onPlaced;

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    const std::string& name() const { return name_; }

private:
    struct Outcome {
        bool pass = false;
        std::string expected, actual, path;
    };
    bool readDocument(const std::string& text, std::string& error);
    bool checkHeader(std::string& error);
    bool checkStep(const nlohmann::json& step, const std::string& where, std::set<std::string>& remembered, std::string& error);
    bool checkComparison(const nlohmann::json& check, const std::string& verb, const std::string& where,
                         const std::set<std::string>& remembered, std::string& error);
    bool spawn(World& world, const nlohmann::json& step, std::string& error);
    /// A check's expected value, with a remembered one put in for {"remembered": NAME, "plus": N}.
    nlohmann::json expectedValue(const nlohmann::json& e) const;
    Outcome evaluate(World& world, const nlohmann::json& check);
    void report(std::ostream& out, size_t stepNo, const Outcome& o, const std::string& suffix = "");
    void expectTexts(World& world, size_t stepNo, const nlohmann::json& step, std::ostream& out);
    /// The host calls made since the last look, against `want` ("method" or "method: argument").
    void expectHostCalls(World& world, size_t stepNo, const nlohmann::json& want, std::ostream& out);
    /// A "tilt" step: x alone, or the whole vector (which also says how the phone lies).
    static void tilt(Input& in, const nlohmann::json& a);

    std::string name_;
    nlohmann::json doc_;
    std::optional<Value> scene_;
    std::optional<std::uint64_t> seed_;
    std::optional<float> frameTime_;
    std::optional<std::pair<int, int>> screen_;
    int passed_ = 0, failed_ = 0;
    std::uint64_t logMark_ = 0;
    size_t toastsSeen_ = 0;  // host calls already looked at for toasts by a texts check
    std::map<std::string, nlohmann::json> remembered_;  // by the name a "remember" step gave
};

}  // namespace ls
