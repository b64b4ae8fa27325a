/*
 * Checks a submitted recording by replaying it in a separate, limited process and reading what
 * that prints. submit() queues the bytes and returns a future; a worker thread takes the job, and
 * verifyRecording writes a file, forks, collects both output pipes until they close or time runs
 * out, reaps the child and fills the Verdict. The mutex guards the queue and the stop flag, while
 * the replay figures are atomics shared by the workers. A crash or runaway replay thus ends the
 * child and not the board.
 */
#include "Verifier.h"

#include "App.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace board {

namespace {

// What the replay prints at its end, read back by the board.
const std::vector<std::string> kDumped = {
    "GamePlayController::dailyDay", "GamePlayController::distanceTravelled", "GamePlayController::collectedCoinsCounts",
    "GamePlayController::CloseCalls", "MainMenu::Environment", "MainMenu::endless",
};
// The most kept from each pipe, 65536 bytes. Reading goes on beyond it, because a child blocked on
// a full pipe would never finish.
constexpr size_t kMostOutput = 64 * 1024;

std::atomic<std::uint64_t> jobNumber{0};
// The peak memory of the biggest replay so far, in the KiB that Linux reports in ru_maxrss.
std::atomic<long> largestKiB{0};
std::atomic<std::uint64_t> played{0};

// Reads both pipes until they close or the deadline passes; false at the deadline.
bool readUntilClosed(int out, int err, std::string& outText, std::string& errText, std::chrono::steady_clock::time_point deadline) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* into[2] = {&outText, &errText};
    int open = 2;
    while (open > 0) {
        // Worked out again on each turn, so a child that keeps printing cannot stretch its time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        const int n = poll(fds, 2, int(std::min<long long>(left, 1000)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        for (int k = 0; k < 2; ++k) {
            // A hang-up can come with data still in the pipe, so it leads to a read as well; the
            // pipe counts as closed only when read returns 0 or fails.
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t got = read(fds[k].fd, buf, sizeof buf);
            if (got > 0) {
                if (into[k]->size() < kMostOutput) into[k]->append(buf, size_t(std::min<ssize_t>(got, ssize_t(kMostOutput - into[k]->size()))));
            } else if (got == 0 || errno != EINTR) {
                // poll skips negative descriptors, so the other pipe can be awaited alone. The
                // caller still closes the real descriptor.
                fds[k].fd = -1;
                --open;
            }
        }
    }
    return true;
}

// Trailing newlines are dropped first, so blank lines at the end do not hide the last message.
// Empty text gives an empty string.
std::string lastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const size_t at = t.rfind('\n');
    return at == std::string::npos ? t : t.substr(at + 1);
}

// Other output may surround the dump, so lines that do not parse as a JSON object are skipped
// without an exception. A missing or non-integer figure becomes 0, and a later object replaces an
// earlier one.
void readDump(const std::string& out, Verdict& v) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '{') continue;
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) continue;
        auto number = [&](const char* key) -> std::int64_t {
            const auto it = j.find(key);
            return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
        };
        v.day = number("GamePlayController::dailyDay");
        v.distance = number("GamePlayController::distanceTravelled");
        v.coins = number("GamePlayController::collectedCoinsCounts");
        v.closeCalls = number("GamePlayController::CloseCalls");
        v.environment = int(number("MainMenu::Environment"));
        const auto e = j.find("MainMenu::endless");
        v.endless = e != j.end() && e->is_boolean() && e->get<bool>();
    }
}

}  // namespace

// Two separate loads: a replay ending in between may show in one figure and not yet in the other.
ReplayFigures replayFigures() { return {played.load(), largestKiB.load()}; }

// Asks the game to print the kDumped fields; readDump looks them up under the same names, so the
// two must change together.
int verifyInThisProcess(const std::string& file) {
    std::vector<std::string> args = {"--headless", "--replay", file, "--dump"};
    args.insert(args.end(), kDumped.begin(), kDumped.end());
    return ls::runLanesplitter(args, std::cout, std::cerr);
}

Verdict verifyRecording(const std::string& executable, const std::string& bytes, const std::string& workDir, const VerifyLimits& limits) {
    Verdict v;
    // The process id and a shared counter keep names apart: job 1 of process 4120 writes
    // run-4120-1.lsr, so workers never overwrite each other's file.
    const std::string file = workDir + "/run-" + std::to_string(getpid()) + "-" + std::to_string(++jobNumber) + ".lsr";
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
        if (!f.flush()) {
            v.problem = "the board could not write the run down to play it";
            return v;
        }
    }
    // Everything the child needs is made before the fork: after it only async-signal-safe calls.
    const std::string home = "HOME=" + workDir, config = "XDG_CONFIG_HOME=" + workDir, data = "XDG_DATA_HOME=" + workDir;
    // Replaces the whole environment, so nothing from the board's own reaches the child; the dummy
    // drivers need no screen or sound device.
    const char* env[] = {home.c_str(), config.c_str(), data.c_str(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy", "LC_ALL=C", nullptr};
    const char* argv[] = {executable.c_str(), kVerifyArgument, file.c_str(), nullptr};
    // CPU limits are whole seconds, so this rounds down and adds one: 20 gives 21. A single busy
    // thread therefore meets the wall-clock deadline first.
    const rlim_t cpu = rlim_t(limits.seconds) + 1;
    int out[2], err[2];
    // Close-on-exec matters because other workers fork at the same time. Their child would
    // otherwise keep this pipe's write end open, and the reader here would wait for that child
    // too.
    if (pipe2(out, O_CLOEXEC) != 0) {
        v.problem = "the board could not start a replay";
        std::remove(file.c_str());
        return v;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        v.problem = "the board could not start a replay";
        std::remove(file.c_str());
        return v;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Soft and hard limits are equal, so an unprivileged child cannot raise them. Files it
        // writes stop at 1 MiB; pipes are not affected.
        const rlimit memory{rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)}, seconds{cpu, cpu}, written{1 << 20, 1 << 20};
        // (The address sanitizer maps terabytes of shadow memory at start: its builds go unbounded.)
#ifndef __SANITIZE_ADDRESS__
        setrlimit(RLIMIT_AS, &memory);
#else
        (void)memory;
#endif
        setrlimit(RLIMIT_CPU, &seconds);
        setrlimit(RLIMIT_FSIZE, &written);
        // The copies made by dup2 lack close-on-exec, so only stdout and stderr stay open to the
        // new program.
        dup2(out[1], 1);
        dup2(err[1], 2);
        execve(argv[0], const_cast<char* const*>(argv), const_cast<char* const*>(env));
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied
        // from the board.
        _exit(127);
    }
    // The parent's write ends must go, or the pipes would never report their end.
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        v.problem = "the board could not start a replay";
        std::remove(file.c_str());
        return v;
    }
    std::string outText, errText;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(limits.seconds * 1000));
    const bool finished = readUntilClosed(out[0], err[0], outText, errText, deadline);
    // Must come before wait4, which would otherwise wait for a child that is still running. The
    // child is not reaped yet, so its pid cannot have passed to another process.
    if (!finished) kill(pid, SIGKILL);
    close(out[0]);
    close(err[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    ++played;
    // A failed exchange reloads seen, so the loop ends once this peak is stored or another worker
    // has stored one at least as large.
    for (long seen = largestKiB; usage.ru_maxrss > seen && !largestKiB.compare_exchange_weak(seen, usage.ru_maxrss);) {}
    std::remove(file.c_str());
    if (!finished) {
        v.problem = "the replay took longer than the board allows";
        return v;
    }
    // The kernel may end a child over its CPU limit with either SIGXCPU or SIGKILL, so both are
    // reported as taking too long.
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        v.problem = sig == SIGXCPU || sig == SIGKILL ? "the replay took longer than the board allows" : "the replay stopped (" + std::string(strsignal(sig)) + ")";
        return v;
    }
    readDump(outText, v);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 2;
    // Both the exit code and the printed phrase are needed. The figures are filled in even when
    // this is false, so a caller must look here before using them.
    v.sameAsRecorded = code == 0 && outText.find(", the same as recorded") != std::string::npos;
    if (!v.sameAsRecorded) {
        // The game's own words: why the file was refused, or where the replay went its own way.
        std::string why = lastLine(errText);
        // The prefix is 14 characters long, so "lanesplitter: bad file" becomes "bad file". If
        // stderr was empty, the last line of stdout is used.
        if (why.rfind("lanesplitter: ", 0) == 0) why = why.substr(14);
        if (why.empty()) why = lastLine(outText);
        if (why.find("memory") != std::string::npos || why.find("bad_alloc") != std::string::npos) why = "the replay needed more memory than the board allows";
        v.problem = why.empty() ? "the replay did not come out as recorded" : why;
    }
    return v;
}

// The threads start in the body, once the members they use are constructed. Zero workers becomes
// one, or queued jobs would never be played.
Verifier::Verifier(std::string executable, std::string workDir, size_t workers, size_t queueLimit, VerifyLimits limits)
    : executable_(std::move(executable)), workDir_(std::move(workDir)), queueLimit_(queueLimit), limits_(limits) {
    for (size_t k = 0; k < std::max<size_t>(workers, 1); ++k) threads_.emplace_back([this] { work(); });
}

// Replays under way are finished, since workers look at the flag only between jobs. After the
// joins nobody else touches the queue, and the jobs left get a verdict so that their waiting
// futures do not end in a broken promise.
Verifier::~Verifier() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    for (auto& job : queue_) job.done.set_value(Verdict{false, "the board is shutting down"});
}

std::optional<std::future<Verdict>> Verifier::submit(std::string bytes) {
    std::lock_guard lock(mutex_);
    // The limit counts waiting jobs, not those being played: 4 workers and a limit of 16 allow 20
    // in hand. An empty result tells the caller to try later.
    if (queue_.size() >= queueLimit_ || stopping_) return std::nullopt;
    queue_.push_back(Job{std::move(bytes), {}});
    // Taken under the lock, before a worker can move the job out of the queue.
    auto f = queue_.back().done.get_future();
    wake_.notify_one();
    return f;
}

size_t Verifier::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void Verifier::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // The condition is tested again after each wake-up, since another worker may have
            // taken the job first.
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs outside the lock, so submissions and other workers go on during a replay.
        job.done.set_value(verifyRecording(executable_, job.bytes, workDir_, limits_));
    }
}

}  // namespace board
