// Plays submitted runs back with the game's own code and says what they scored.
//
// Each run is played by a child process of the board's own executable (so the game logic is the
// board's own build, with no window and no sound), under a bound on its address space and its CPU
// time, and killed at a wall-clock deadline. A fixed pool of worker threads takes runs from a
// bounded queue: when the queue is full a run is turned away at once ("try again") rather than the
// queue growing without end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace board {

/// What playing a run back showed.
struct Verdict {
    bool sameAsRecorded = false;
    std::string problem;  // why it could not be played or did not come out as recorded
    std::int64_t day = 0;  // the daily challenge's day the run was, 0 for another run
    std::int64_t distance = 0, coins = 0, closeCalls = 0;
    int environment = -1;
    bool endless = false;
};

struct VerifyLimits {
    double seconds = 60;                 // wall clock for one run's replay
    std::uint64_t memoryBytes = 1ull << 30;  // the replaying process's address space
};

/// The arguments the child is started with after the executable (the board's main answers them).
inline constexpr const char* kVerifyArgument = "--verify-replay";
/// The child's work: plays `file` back headless and prints what it scored; its exit code.
int verifyInThisProcess(const std::string& file);

/// How many replays this process played, and the most memory one took (its peak resident size).
struct ReplayFigures {
    std::uint64_t played = 0;
    long largestKiB = 0;
};
ReplayFigures replayFigures();

/// Plays one recording (its bytes) in a child process within `limits`.
Verdict verifyRecording(const std::string& executable, const std::string& bytes, const std::string& workDir, const VerifyLimits& limits);

class Verifier {
public:
    Verifier(std::string executable, std::string workDir, size_t workers, size_t queueLimit, VerifyLimits limits);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;
    /// Queues a run; nullopt at once when the queue is full.
    std::optional<std::future<Verdict>> submit(std::string bytes);
    size_t queued() const;
    const VerifyLimits& limits() const { return limits_; }

private:
    void work();
    std::string executable_, workDir_;
    size_t queueLimit_;
    VerifyLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    struct Job {
        std::string bytes;
        std::promise<Verdict> done;
    };
    std::deque<Job> queue_;
    std::vector<std::thread> threads_;
};

}  // namespace board
