// The autoplay rider: drives the bike through the same input state a player uses, looking only at
// what a player could see (traffic ahead, the panels on screen).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ls {
class World;
class Object;
class Button;
class ParticleSystem;
}

class Autoplay {
public:
    explicit Autoplay(ls::World& world);
    /// Decides this frame's input; call before each world frame.
    void beforeFrame();
    /// Mixes random key presses, taps anywhere and tilt jolts into the ride (soak runs): a player
    /// mashing every control while the bot rides.
    void setRandomInput(std::uint64_t seed);
    /// How the bot rides between the panels: as well as it can (the default); as a new player
    /// does (steering only, late and gently: it sees traffic and coins half as far ahead, tilts
    /// at most half way and never brakes, boosts or shoots); hands off the steering (no tilt, no
    /// brake, no nitrous, no gun); or holding one line across the road (x in metres) and nothing
    /// else. The last two measure how much a ride without thought survives.
    enum class Style { Ride, Novice, HandsOff, HoldLine };
    void setStyle(Style style, float lineX = 0);
    /// One line: simulated seconds, frames, distance, coins, close calls, crashes, peak live objects.
    std::string summary() const;

private:
    struct Seen {
        std::weak_ptr<ls::Object> object;
        float z = 0;
        float speed = 0;  // metres per second along +z, estimated from frame to frame
        bool fresh = false;
    };
    struct Obstacle {
        float minX, maxX, minZ, maxZ, speed;
    };

    void handlePanels();
    void ride(ls::Object& bike);
    void holdLine(ls::Object& bike);
    void fight(float aheadClearance, float bestClearance);
    void countCombat();
    void trackTraffic(float dt);
    float clearance(float x, float halfWidth, float bikeZ, float bikeSpeed) const;
    float lookAhead() const;  // metres of traffic the rider looks at
    bool tap(ls::Object& button);
    void holdKey(const std::string& key, bool down);
    void pressOnce(const std::string& key);

    ls::World& world_;
    std::int64_t frames_ = 0;
    size_t peakObjects_ = 0;

    // What the rider has seen of the run on screen.
    std::weak_ptr<ls::Object> bike_;
    float lastBikeZ_ = 0;
    float bikeSpeed_ = 0;
    double distance_ = 0;        // metres shown on the heads-up display, summed over runs
    int lastShownDistance_ = 0;
    int coins_ = 0;              // coins collected, summed over runs
    int lastShownCoins_ = 0;
    int closeCalls_ = 0;
    bool awardShown_ = false;
    int crashes_ = 0;
    bool ended_ = false;
    // Runs started (a new bike each time a scene loads) and the figures of the latest one.
    int runs_ = 0;
    struct RunFigures {
        double distance = 0;
        int coins = 0, closeCalls = 0;
        bool crashed = false;
    } lastRun_;
    // Combat, summed over runs: helicopters and vehicles brought down, missile pairs sent, and the
    // most particles and missiles alive at once (they must not pile up).
    int helicopters_ = 0, lastShownHelicopters_ = 0;
    int vehiclesShot_ = 0, lastShownVehicles_ = 0;
    int missilePairs_ = 0;
    size_t peakParticles_ = 0, peakMissiles_ = 0;

    Style style_ = Style::Ride;
    float lineX_ = 0;

    bool randomInput_ = false;
    std::uint64_t randomState_ = 0;
    std::uint64_t randomPresses_ = 0;
    std::uint32_t nextRandom();
    void mash();

    std::map<const ls::Object*, Seen> seen_;
    std::vector<Obstacle> obstacles_;
    float targetX_ = 0;
    float tilt_ = 0;

    // Keys held by the rider, and a tap in progress (pointer down this frame, up the next).
    std::map<std::string, bool> held_;
    std::vector<std::string> releaseNext_;
    bool tapping_ = false;
    float tapX_ = 0, tapY_ = 0;
    int panelCooldown_ = 0;      // frames to wait before acting on a panel again
    // Objects that may be a panel's button, in hierarchy order, as of the tree version gathered:
    // a list for each root, walked again only when something under that root has changed.
    struct PanelCandidate {
        ls::Object* object;
        bool named[2];  // "resume", "PlayAgain"
        std::vector<ls::Button*> buttons;
    };
    // What a walk of each root's subtree found, in root order; a root is walked again only once
    // something under it has changed.
    template <class Found>
    struct PerRoot {
        struct Root {
            std::weak_ptr<ls::Object> root;
            std::uint64_t subtreeVersion = 0;
            std::vector<Found> found;
        };
        std::vector<Root> roots;
        std::uint64_t treeVersion = ~0ull;
        // walk(root, found) appends what one root's subtree holds.
        template <class Walk>
        void refresh(const ls::World& world, Walk walk);
    };
    static void gatherPanelCandidates(ls::Object& o, std::vector<PanelCandidate>& out);
    PerRoot<PanelCandidate> panels_;
    PerRoot<ls::ParticleSystem*> particleSystems_;
};
