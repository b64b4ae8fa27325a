// The player's own settings (sound, steering, camera, graphics, language, steering keys): what the
// settings screen shows and changes. They live in the user settings file beside the other user
// settings, never in the saves database. Reading goes through the settings loader (a damaged file
// is reported there and the defaults hold); writing keeps every other member of the file and
// replaces it atomically.
#pragma once

#include <string>

namespace ls {
class Config;
class World;
}  // namespace ls

struct PlayerSettings {
    enum class Steering { Tilt, Buttons, Keys };
    enum class Quality { Low, Medium, High };

    int musicVolume = 100;          // percent, 0..100
    int effectsVolume = 100;        // percent, 0..100
    Steering steering = Steering::Tilt;
    float tiltSensitivity = 1.0f;   // kMinSensitivity..kMaxSensitivity
    float deadZone = 0.0f;          // 0..kMaxDeadZone, in units of gravity
    float tiltNeutral = 0.0f;       // the reading that counts as level, -1..1
    int cameraView = 3;             // the view a run starts in, 0..3 (the camera key steps through them)
    bool cameraShake = true;        // off: no crash shake, nitrous widening or lean sway
    bool rumble = true;             // a gamepad's rumble at a crash
    Quality quality = Quality::Medium;
    int frameCap = 60;              // 30, 60, or 0 for the display's rate with vertical sync
    std::string language = "auto";  // "auto" (the host's answer), "zh" or "en"
    std::string keyLeft = "LeftArrow";   // steering keys, by the scenario key names
    std::string keyRight = "RightArrow";
    bool ghost = true;              // endless runs race a translucent ghost of the best one

    static constexpr float kMinSensitivity = 0.5f, kMaxSensitivity = 2.0f;
    static constexpr float kMaxDeadZone = 0.3f;

    bool operator==(const PlayerSettings&) const = default;

    /// The settings in `config` (missing or unusable values keep their defaults, numbers are held
    /// to their ranges). `notes`, if given, gets a line for every value changed on the way.
    static PlayerSettings fromConfig(const ls::Config& config, std::string* notes = nullptr);
    /// Writes these settings into `config` (the same keys fromConfig reads).
    void toConfig(ls::Config& config) const;

    /// Writes the settings into the file at `path`, keeping every other member already there. A file
    /// that is not a JSON object is kept beside it under the first free name of `path + ".damaged"`,
    /// `".damaged.1"`, … (an older copy is never overwritten) and replaced. Only a regular file, or
    /// no file yet, is read or replaced: a directory, FIFO or device there is left alone and the
    /// save fails. The new file is written whole beside the old one and renamed over it, so the
    /// file is always the old settings or the new ones. False and `error` on failure.
    bool save(const std::string& path, std::string& error) const;

    /// Hands the settings to the settings file's writer, which saves them off the game thread. A
    /// save that fails is tried again every few seconds, at the next change and at exit, until it
    /// works; only the newest settings are written.
    static void saveInBackground(const PlayerSettings& settings, const std::string& path);
    /// Why saving failed, once for each run of failed saves ("" when there is nothing new to say):
    /// what the player should be told.
    static std::string takeSaveFailure();
    /// Tries a save not yet written at once and waits for it at most `seconds`; true when every
    /// handed-over change is in the file.
    static bool finishSaving(double seconds);

    /// The settings in use, and the file they are saved to ("" for none: unattended runs).
    static PlayerSettings& current();
    static std::string& filePath();

    /// Applies the settings at once: tilt tuning and whether tilt steers, volumes, language,
    /// graphics quality.
    /// Camera, rumble and frame-rate choices are read where they are used.
    void apply(ls::World& world) const;

    static const char* steeringName(Steering s);
    static const char* qualityName(Quality q);
};
