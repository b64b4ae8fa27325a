// What the rider, its coins and the run ask of the sound, the in-ride display and the level flow,
// as narrow interfaces: the rider says "a coin was hit" or "the boost is on" without knowing the
// sound player or the controls. SoundController, UIControl and GameDesign implement them; each
// cue is a no-op while its player is absent (a scene without sound, a test without controls).
#pragma once

namespace ls {
class Object;
}

/// The sound player in play (SoundController::Static).
class SoundCues {
public:
    virtual void PlayBIKECrashSound() = 0;
    virtual void playBrakeSound() = 0;
    virtual void PlayMagnetPickUp() = 0;
    virtual void PlayNitrousPickUp() = 0;
    virtual void PlayTimeBonusPickUp() = 0;
    virtual void playCoinHit() = 0;
    /// Switches the nitrous boost's loop on or off (nothing without a boost source).
    virtual void setBoostLoop(bool on) = 0;

    /// The sound player in play, or null.
    static SoundCues* current();
    /// Called once by the sound player's class: how to find the one in play.
    static void provide(SoundCues* (*find)());

protected:
    ~SoundCues() = default;
};

/// The in-ride controls in play (UIControl::Static).
class HudCues {
public:
    /// The speedometer needle's range: 0 riding, 1 braking, 2 under nitrous.
    virtual void setNeedle(int range) = 0;
    /// Shows or hides the nitrous flames over the controls (nothing without them).
    virtual void showNitrousParticle(bool on) = 0;
    /// The "+ 10" close-call award.
    virtual void showCoinAwardMessage() = 0;

    /// The controls in play, or null.
    static HudCues* current();
    /// Called once by the controls' class: how to find the ones in play.
    static void provide(HudCues* (*find)());

protected:
    ~HudCues() = default;
};

/// The level flow on the scene object "Scripts" (GameDesign).
class LevelFlowCues {
public:
    virtual void MissionComplete() = 0;
    virtual void MissionFail() = 0;
    /// Adds seconds to the countdown (a time bonus).
    virtual void addTime(float seconds) = 0;

    /// The level flow among `scripts`' components, or null (also for a null object).
    static LevelFlowCues* on(const ls::Object* scripts);

protected:
    ~LevelFlowCues() = default;
};
