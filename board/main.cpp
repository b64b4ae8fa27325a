// lanesplitter-board: the daily challenge's leaderboard. It takes runs as recordings, plays each
// back with the game's own code and ranks the score the replay produced.
#include "Board.h"
#include "Database.h"
#include "HttpServer.h"
#include "Verifier.h"
#include "platform/DataFiles.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* kHelp = R"(Usage: lanesplitter-board [OPTION…]

The daily challenge's leaderboard: an HTTP service that takes runs of the day's challenge as
recordings, plays each back with the game's own code and ranks the score the replay produced.

  --db WHERE               the database: a SQLite file (default lanesplitter-board.db here), or
                           postgresql://… (the same schema; several boards may share one)
  --bind ADDRESS           the address to listen on (default 127.0.0.1; put a TLS proxy in front
                           for the internet)
  --port N                 the port (default 8470; 0 any free one, printed at start)
  --workers N              replays played at once (default: the machine's cores)
  --queue N                runs waiting for a replay before the board answers "busy" (default 4
                           a worker)
  --verify-seconds S       the longest one replay may take (default 60)
  --verify-memory-mb N     the address space of one replay (default 1024)
  --per-player-hour N      runs a player may send in an hour (default 30)
  --per-address-hour N     runs one address may send in an hour (default 120)
  --trust-forwarded-for    take the client's address from X-Forwarded-For (behind a proxy only)
  --help                   this text
)";

// Succeeds only when the whole text is one integer within lo to hi, both ends allowed. stoll stops
// at the first character it cannot use, so the length check is what rejects "12x"; empty or
// overflowing text throws and also ends as false. An out-of-range number has already been stored
// in out by then, so use out only after true.
bool number(const std::string& text, long long lo, long long hi, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size() && out >= lo && out <= hi;
    } catch (...) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Checked before any option is read: a replay child is this same executable started with the
    // marker and a recording's path. It returns here, so the child never opens the database or a
    // port.
    if (args.size() == 2 && args[0] == board::kVerifyArgument) return board::verifyInThisProcess(args[1]);

    std::string where = "lanesplitter-board.db";
    board::HttpSettings http;
    board::BoardSettings settings;
    board::VerifyLimits limits;
    // hardware_concurrency may report 0 when the count is unknown, hence the floor of 1. A queue
    // of -1 means the option was not given, since 0 is a length the user may ask for.
    long long workers = std::max(1u, std::thread::hardware_concurrency()), queue = -1;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Takes the argument after the current option and moves k onto it, so the loop does not
        // read the value as an option of its own.
        auto value = [&](std::string& out) {
            if (k + 1 >= args.size()) {
                std::cerr << "lanesplitter-board: " << a << " needs a value\n";
                return false;
            }
            out = args[++k];
            return true;
        };
        // Reads and range-checks a numeric value, reporting the failure itself; callers only have
        // to return 2.
        auto whole = [&](long long lo, long long hi, long long& out) {
            std::string v;
            if (!value(v)) return false;
            if (number(v, lo, hi, out)) return true;
            std::cerr << "lanesplitter-board: " << a << " takes a whole number from " << lo << " to " << hi << ", got " << v << "\n";
            return false;
        };
        long long n = 0;
        if (a == "--help") {
            std::cout << kHelp;
            return 0;
        } else if (a == "--db") {
            if (!value(where)) return 2;
        } else if (a == "--bind") {
            if (!value(http.bindAddress)) return 2;
        } else if (a == "--port") {
            if (!whole(0, 65535, n)) return 2;
            http.port = std::uint16_t(n);
        } else if (a == "--workers") {
            if (!whole(1, 1024, workers)) return 2;
        } else if (a == "--queue") {
            if (!whole(0, 1 << 20, queue)) return 2;
        } else if (a == "--verify-seconds") {
            if (!whole(1, 3600, n)) return 2;
            limits.seconds = double(n);
        } else if (a == "--verify-memory-mb") {
            if (!whole(64, 1 << 20, n)) return 2;
            // MiB to bytes: 1024 shifted by 20 gives 1073741824, the same as the built-in default.
            limits.memoryBytes = std::uint64_t(n) << 20;
        } else if (a == "--per-player-hour") {
            if (!whole(1, 1 << 20, n)) return 2;
            settings.submissionsPerPlayerPerHour = int(n);
        } else if (a == "--per-address-hour") {
            if (!whole(1, 1 << 20, n)) return 2;
            settings.submissionsPerAddressPerHour = int(n);
        } else if (a == "--trust-forwarded-for") {
            http.trustForwardedFor = true;
        } else {
            std::cerr << "lanesplitter-board: unknown argument " << a << " (see --help)\n";
            return 2;
        }
    }
    // Settled after the loop because --workers may follow --queue on the command line; 8 workers
    // give a queue of 32.
    if (queue < 0) queue = 4 * workers;
    // A submission waits for its replay: the connections' time covers a replay in the queue.
    http.timeoutSeconds = unsigned(limits.seconds * 2 + 30);
    http.maxBodyBytes = settings.maxRecordingBytes;

    // The signals that stop the board are waited for here, not delivered to a random thread.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Threads inherit the mask of the thread that creates them, so this must come before the
    // verifier and the server are built. sigwait below also needs both signals blocked.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    std::error_code ec;
    std::string work = (std::filesystem::temp_directory_path(ec) / "lanesplitter-board-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so work holds the real folder name from here
    // on; the folder is open to this user only.
    if (!mkdtemp(work.data())) {
        std::cerr << "lanesplitter-board: no private folder for the replays can be made in the temporary folder\n";
        return 2;
    }
    int code = 0;
    try {
        // Destruction runs in reverse order of these declarations: the server goes first, then b,
        // the verifier and the pool, so each object goes before those handed to its constructor.
        board::DatabasePool pool(where, size_t(http.connections) + 4);
        {
            // The inner block ends db's life before serving begins, and the schema is in place
            // before the server exists.
            auto db = pool.take();
            board::createSchema(*db);
        }
        board::Verifier verifier(ls::runningExecutable(), work, size_t(workers), size_t(queue), limits);
        board::Board b(pool, verifier, settings, [] { return std::int64_t(std::time(nullptr)); });
        board::HttpServer server(b, http, [](const std::string& line) { std::cerr << "lanesplitter-board: " << line << "\n"; });
        // Prints the server's own port rather than the requested one, as port 0 asks for any free
        // one.
        std::cout << "lanesplitter-board: listening on http://" << http.bindAddress << ":" << server.port() << " (" << pool.take()->kind() << ", "
                  << workers << " replay workers)" << std::endl;
        int sig = 0;
        // The main thread sleeps here until SIGINT or SIGTERM arrives; leaving the block
        // afterwards shuts everything down.
        sigwait(&stop, &sig);
        const board::ReplayFigures f = board::replayFigures();
        std::cout << "lanesplitter-board: stopping after " << f.played << " replays; the largest took " << f.largestKiB / 1024 << " MiB" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "lanesplitter-board: " << e.what() << "\n";
        code = 2;
    }
    // Comes after the try block, when the verifier that was given this folder is gone. Passing ec
    // keeps a failed removal from throwing, and the exit code is unaffected.
    std::filesystem::remove_all(work, ec);
    return code;
}
