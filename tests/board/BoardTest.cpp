// The leaderboard: runs recorded by the game are played back by the board and ranked by what the
// replay scored; tampered, foreign, forged and excessive submissions are refused with their reason.
// The same tests run on SQLite and, when PostgreSQL's server is installed, on a throwaway cluster.
#include "Board.h"
#include "platform/net/Crypto.h"
#include "Database.h"
#include "HttpServer.h"
#include "Verifier.h"
#include "core/DailyChallenge.h"
#include "replay/Recording.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves declaring this to the program; it is handed to posix_spawn so that children inherit
// the tests' whole environment.
extern char** environ;

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr std::int64_t kDay = 20822;                             // the day the tests' clock shows
// Noon is 20822 * 86400 + 43200 = 1799064000 seconds since the epoch, far enough from midnight
// that the allowance for yesterday's run plays no part unless a test moves the clock.
constexpr std::int64_t kNoon = kDay * 86400 + 12 * 3600;

// Runs a program to its end and returns its exit code, or -1 when it could not be started or was
// ended by a signal. args[0] must be a path, since posix_spawn does not search PATH. Standard
// output goes to `out`, standard error is dropped.
int runProgram(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    std::vector<char*> argv;
    // The pointers borrow the strings of `args`, which outlive the spawn; the cast is needed only
    // because argv is declared as non-const char pointers.
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns the error number itself instead of setting errno, so anything but 0
    // means there is no child to wait for.
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return -1;
    int status = 0;
    // Waits without a time limit, so a child that hangs hangs the test too.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string, which the Postgres constructor counts as
// a failed start.
std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The recordings every test submits, made once by the game's own bot.
struct Runs {
    // The process id in the name keeps test programs running side by side out of each other's
    // recordings.
    fs::path dir;
    std::string longRun, shortRun, oldDay, notDaily;
};

// The recordings are made on the first call and shared from then on, so a recording that fails is
// reported in whichever test asked first. Tests must not change the strings; they work on copies.
Runs& runs() {
    static Runs r = [] {
        Runs made;
        made.dir = fs::temp_directory_path() / ("board-test-runs-" + std::to_string(getpid()));
        fs::create_directories(made.dir);
        auto record = [&](const std::string& name, std::vector<std::string> how) {
            const std::string file = (made.dir / name).string();
            std::vector<std::string> args = {LS_GAME_EXE, "--headless", "--autoplay", "--record", file};
            args.insert(args.end(), how.begin(), how.end());
            EXPECT_EQ(runProgram(args), 0) << name;
            return readFile(file);
        };
        const std::string day = std::to_string(kDay);
        // Both runs are of the same day's challenge and differ in length: the ranking tests rely
        // on 12 seconds getting further than 5.
        made.longRun = record("long.lsr", {"--daily", day, "--seconds", "12"});
        made.shortRun = record("short.lsr", {"--daily", day, "--seconds", "5"});
        // 20822 - 3 = 20819, the day number the refusal message is expected to name.
        made.oldDay = record("old.lsr", {"--daily", std::to_string(kDay - 3), "--seconds", "4"});
        made.notDaily = record("plain.lsr", {"--env", "0", "--mode", "endless", "--seconds", "4"});
        return made;
    }();
    return r;
}

// A PostgreSQL cluster for the whole test program, when the server is installed.
struct Postgres {
    fs::path dir;
    // `where` is the connection string printed by the cluster script; `skipped` stays empty when
    // the cluster is up and otherwise holds the reason the PostgreSQL tests give for skipping.
    std::string where, skipped;
    Postgres() {
        dir = fs::temp_directory_path() / ("board-test-pg-" + std::to_string(getpid()));
        fs::create_directories(dir);
        // The script's output is caught in a file next to the cluster's folder, not inside it, and
        // removed once read.
        const fs::path out = dir.string() + ".where";
        const int rc = runProgram({LS_PG_CLUSTER, "start", dir.string()}, out.string());
        where = readFile(out);
        fs::remove(out);
        while (!where.empty() && where.back() == '\n') where.pop_back();
        // Exit code 3 is taken as "not installed"; any other failure, or success without a
        // connection string, as "did not start". Either way the tests skip rather than fail.
        if (rc == 3) skipped = "PostgreSQL's server programs (Debian postgresql) are not installed";
        else if (rc != 0 || where.empty()) skipped = "the throwaway PostgreSQL cluster did not start (see " + dir.string() + ")";
    }
    // The server is stopped before its files are deleted. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~Postgres() {
        runProgram({LS_PG_CLUSTER, "stop", dir.string()});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Started by the first test that needs PostgreSQL and stopped when the program's statics are
// destroyed, so a run of the SQLite tests alone never starts a cluster.
Postgres& postgres() {
    static Postgres pg;
    return pg;
}

// A player as the board sees one: an id of 16 random bytes in 32 hex digits, and a key pair of
// which `secret` only signs and `key` is sent along.
struct Player {
    std::string id, secret, key, name;
    static Player make(const std::string& name) {
        const auto pair = ls::makeKeyPair();
        unsigned char raw[16];
        for (auto& b : raw) b = (unsigned char)(std::rand() & 0xFF);
        return {ls::toHex(raw, sizeof raw), pair->secretHex, pair->publicHex, name};
    }
    // Builds a signed upload. The signature covers the id, the name and the SHA-256 of the body,
    // so a test that alters one of these afterwards gets a mismatch, while one that alters the
    // Player beforehand gets a valid signature.
    board::Request submission(const std::string& body, const std::string& address = "10.0.0.1") const {
        board::Request r;
        r.method = "POST";
        r.path = "/v1/runs";
        r.body = body;
        r.address = address;
        r.headers["x-player-id"] = id;
        r.headers["x-player-key"] = key;
        r.headers["x-player-name"] = name;
        r.headers["x-signature"] = *ls::sign(secret, board::signedMessage(id, name, ls::sha256Hex(body)));
        return r;
    }
};

board::Request get(const std::string& path) {
    board::Request r;
    r.method = "GET";
    r.path = path;
    return r;
}

// Decodes a recording, lets `change` alter it and encodes it again. The result is well formed, so
// the board has to refuse it for what it says (422) and not for broken bytes (400).
std::string reencoded(const std::string& bytes, const std::function<void(ls::Recording&)>& change) {
    ls::Recording rec;
    std::string error;
    EXPECT_TRUE(rec.decode(bytes, "run", error)) << error;
    change(rec);
    return rec.encode();
}

// Each test gets its own folder, database, verifier and board; the parameter picks the kind of
// database. Requests go straight into Board::handle, without HTTP.
class BoardTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("board-test-" + std::to_string(getpid()) + "-" + std::to_string(++count_));
        fs::create_directories(work_);
        std::string where;
        if (std::string(GetParam()) == "postgresql") {
            // GTEST_SKIP returns from SetUp here, leaving pool, verifier and board null; TearDown
            // still runs and copes with that.
            if (!postgres().skipped.empty()) GTEST_SKIP() << postgres().skipped;
            // A database of the test's own on the shared cluster.
            const std::string name = "t" + std::to_string(count_);
            // CREATE DATABASE is sent over a connection to the cluster's own "postgres" database.
            // Then the ten characters "/postgres?" in the connection string are swapped for the
            // new name, for example "/t9?", keeping the options behind them.
            board::openDatabase(postgres().where)->run("CREATE DATABASE " + name);
            where = postgres().where;
            where.replace(where.find("/postgres?"), 10, "/" + name + "?");
        } else {
            where = "sqlite:" + (work_ / "board.db").string();
        }
        pool_ = std::make_unique<board::DatabasePool>(where, 8);
        board::createSchema(*pool_->take());
        makeBoard({});
    }
    // Taken down in reverse of the building order, because the board works on the verifier and the
    // pool; the folder goes last, once the SQLite file is no longer in use.
    void TearDown() override {
        board_.reset();
        verifier_.reset();
        pool_.reset();
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
    // Replaces board and verifier but keeps the database, so a test can call it again with other
    // limits or another queue length. The old board goes first since it was built on the old
    // verifier.
    void makeBoard(board::BoardSettings settings, size_t queue = 8) {
        board_.reset();
        verifier_ = std::make_unique<board::Verifier>(LS_BOARD_EXE, work_.string(), 2, queue, board::VerifyLimits{30, 1ull << 30});
        // The clock reads now_ at every call, so a test moves the board's time just by assigning
        // to it.
        board_ = std::make_unique<board::Board>(*pool_, *verifier_, settings, [this] { return now_; });
    }
    // Checks the status and returns the parsed body. Refusals must be JSON as well: json::parse
    // throws on anything else and fails the test.
    json call(const board::Request& r, int status) {
        const board::Response out = board_->handle(r);
        EXPECT_EQ(out.status, status) << r.method << " " << r.path << ": " << out.body;
        return json::parse(out.body);
    }

    // Shared by the SQLite and PostgreSQL rounds, so folder and database names never repeat within
    // one program.
    static inline int count_ = 0;
    fs::path work_;
    std::int64_t now_ = kNoon;
    std::unique_ptr<board::DatabasePool> pool_;
    std::unique_ptr<board::Verifier> verifier_;
    std::unique_ptr<board::Board> board_;
};

TEST_P(BoardTest, ARunRecordedByTheGameIsRankedByWhatItsReplayScored) {
    ls::Recording rec;
    std::string error;
    ASSERT_TRUE(rec.decode(runs().longRun, "long", error)) << error;
    // With a distance of 0 the long run could not be told from the short one, and the ranks below
    // would prove nothing.
    ASSERT_GT(rec.result.distance, 0);
    const Player ann = Player::make("Ann"), bo = Player::make("Bo 波");
    const json first = call(ann.submission(runs().longRun), 200);
    EXPECT_EQ(first["day"], kDay);
    EXPECT_EQ(first["distance"], rec.result.distance);
    EXPECT_EQ(first["coins"], rec.result.coins);
    EXPECT_EQ(first["rank"], 1);
    const json second = call(bo.submission(runs().shortRun), 200);
    EXPECT_EQ(second["rank"], 2);
    EXPECT_EQ(second["players"], 2);
    // Sent again (a retry after a lost answer): the same answer, nothing counted twice.
    EXPECT_EQ(call(ann.submission(runs().longRun), 200)["rank"], 1);
    // Still two entries after three uploads: the repeated one added no row.
    const json top = call(get("/v1/days/" + std::to_string(kDay) + "/top"), 200);
    ASSERT_EQ(top["runs"].size(), 2u);
    EXPECT_EQ(top["runs"][0]["name"], "Ann");
    EXPECT_EQ(top["runs"][1]["name"], "Bo 波");
    EXPECT_EQ(call(get("/v1/days/" + std::to_string(kDay) + "/players/" + bo.id), 200)["rank"], 2);
    // A worse run does not replace a player's best.
    EXPECT_EQ(call(ann.submission(runs().shortRun), 200)["rank"], 1);
    const json today = call(get("/v1/today"), 200);
    EXPECT_EQ(today["day"], kDay);
    EXPECT_EQ(today["environment"], DailyChallenge::environment(kDay));
}

TEST_P(BoardTest, TamperedAndForeignRunsAreRefusedWithTheirReason) {
    const Player p = Player::make("Cy");
    const std::string& run = runs().longRun;
    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* says;
    } cases[] = {
        {"a higher score written in", reencoded(run, [](ls::Recording& r) { r.result.distance += 500; }), 422, "is not what its replay scores"},
        {"one input frame changed", reencoded(run, [](ls::Recording& r) { r.frames[r.frames.size() / 2].dt *= 2; }), 422,
         "does not replay as recorded"},
        {"another day's challenge", runs().oldDay, 422, "the daily challenge of day 20819; today's is day 20822"},
        {"not a daily run", runs().notDaily, 422, "not a daily challenge run"},
        {"a line of coins placed ahead",
         reencoded(run, [](ls::Recording& r) { r.placements.push_back({60, "prefabs/coins/line.json", {0, 3, 120}, ""}); }), 422,
         "objects placed into it"},
        {"cut short", run.substr(0, run.size() / 2), 400, ""},
        {"a byte flipped", [&] { std::string b = run; b[b.size() / 2] ^= 0x40; return b; }(), 400, ""},
        {"larger than the board takes", std::string(5u << 20, 'x'), 413, "larger than the board takes"},
    };
    // Well-formed but untrue runs get 422, damaged bytes 400, and 5 << 20 = 5242880 bytes 413. An
    // empty `says` is found in any text, so for the 400 cases only the status counts.
    for (const Case& c : cases) {
        const json out = call(p.submission(c.body), c.status);
        EXPECT_NE(out["error"].get<std::string>().find(c.says), std::string::npos) << c.what << ": " << out;
    }
    // No refused run may leave a trace in the day's list.
    EXPECT_EQ(call(get("/v1/days/" + std::to_string(kDay) + "/top"), 200)["runs"].size(), 0u);
}

TEST_P(BoardTest, YesterdaysRunIsTakenOnlyJustAfterMidnight) {
    const Player p = Player::make("Dee");
    now_ = (kDay + 1) * 86400 + 600;  // ten minutes into the next day
    EXPECT_EQ(call(p.submission(runs().shortRun), 200)["day"], kDay);
    // Two hours past midnight is too late, while ten minutes was not. The long run is sent because
    // the board has not accepted it before, so this cannot pass for a repeat.
    now_ = (kDay + 1) * 86400 + 7200;
    call(p.submission(runs().longRun), 422);
}

TEST_P(BoardTest, SignaturesAndKeysAreChecked) {
    Player p = Player::make("Eve");
    board::Request forged = p.submission(runs().shortRun);
    // Swaps one hex digit for another, so the signature keeps its form and only the check against
    // the key can fail.
    forged.headers["x-signature"][0] = forged.headers["x-signature"][0] == '0' ? '1' : '0';
    EXPECT_EQ(call(forged, 401)["error"], "the signature does not match the run and the player's key");
    board::Request otherName = p.submission(runs().shortRun);
    otherName.headers["x-player-name"] = "Mallory";
    call(otherName, 401);
    call(p.submission(runs().shortRun), 200);
    // The id is bound to its first key: another key, well signed, cannot take it over.
    Player thief = Player::make("Eve");
    // The id is replaced before signing, so the signature is valid for the thief's own key and
    // only the binding of id to key stands in the way.
    thief.id = p.id;
    EXPECT_EQ(call(thief.submission(runs().longRun), 403)["error"], "this player id belongs to another key");
    // In turn: empty, a broken percent escape, a control character, an escaped right-to-left
    // override (U+202E), bytes that are not UTF-8, and 25 characters. Each is properly signed, so
    // the 400 is about the name.
    for (const char* bad : {"", "%", "a\x01", "%E2%80%AEevil", "\xff\xfe", "0123456789012345678901234"}) {
        Player named = Player::make(bad);
        call(named.submission(runs().shortRun), 400);
    }
}

TEST_P(BoardTest, RateLimitsHoldPerPlayerAndPerAddress) {
    board::BoardSettings limits;
    limits.submissionsPerPlayerPerHour = 2;
    limits.submissionsPerAddressPerHour = 3;
    makeBoard(limits);
    const Player p = Player::make("Fay"), q = Player::make("Gus");
    call(p.submission(runs().shortRun), 200);
    call(p.submission(runs().notDaily), 422);  // refused runs count too
    // Calls the board directly because call() returns only the body, and retryAfter is needed
    // here.
    const board::Response third = board_->handle(p.submission(runs().longRun));
    EXPECT_EQ(third.status, 429);
    EXPECT_GT(third.retryAfter, 0);
    call(q.submission(runs().longRun), 200);  // the address's third (the player's refusal came first)
    call(q.submission(runs().shortRun), 429);  // and fourth
    // The same hour from another address is unaffected, as limits are counted per address.
    call(Player::make("Ida").submission(runs().longRun, "10.0.0.2"), 200);
    now_ += 3600;  // a new hour
    call(p.submission(runs().longRun), 200);
}

TEST_P(BoardTest, TheTopHundredAndTheRanksFollowDistanceThenCoinsThenCloseCalls) {
    // Scores written straight into the tables: 150 players, with ties.
    {
        auto db = pool_->take();
        // Player k gets distance k / 3 and coins k % 3, a pair no other player has: 149 gives 49
        // and 2, 148 gives 49 and 1. A higher k therefore always ranks better, and the rank is 150
        // - k.
        for (int k = 0; k < 150; ++k) {
            // 32 hex digits and the terminating zero.
            char id[33];
            std::snprintf(id, sizeof id, "%032x", k);
            db->run("INSERT INTO players (id, public_key, name, created) VALUES ($1, $2, $3, 0)", {std::string(id), std::string(64, 'a'), "p" + std::to_string(k)});
            db->run("INSERT INTO best (day, player, distance, coins, close_calls, submitted) VALUES ($1, $2, $3, $4, $5, $6)",
                    {kDay, std::string(id), std::int64_t(k / 3), std::int64_t(k % 3), std::int64_t(0), std::int64_t(1000 - k)});
        }
    }
    const json top = call(get("/v1/days/" + std::to_string(kDay) + "/top"), 200);
    ASSERT_EQ(top["runs"].size(), 100u);
    EXPECT_EQ(top["runs"][0]["name"], "p149");  // distance 49, coins 2
    EXPECT_EQ(top["runs"][1]["name"], "p148");
    // The last place listed is p50, as 150 - 50 = 100.
    EXPECT_EQ(top["runs"][99]["rank"], 100);
    auto rankOf = [&](int k) {
        char id[33];
        std::snprintf(id, sizeof id, "%032x", k);
        return call(get("/v1/days/" + std::to_string(kDay) + "/players/" + id), 200);
    };
    EXPECT_EQ(rankOf(149)["rank"], 1);
    EXPECT_EQ(rankOf(0)["rank"], 150);
    EXPECT_EQ(rankOf(0)["players"], 150);
    // Player 75 has distance 25 and no coins; the 74 players from 76 to 149 are ahead.
    EXPECT_EQ(rankOf(75)["rank"], 150 - 75);
    // Player 0 exists but has no run on the day before, which answers 404 just like a malformed id
    // or day below.
    call(get("/v1/days/" + std::to_string(kDay - 1) + "/players/" + std::string(32, '0')), 404);
    call(get("/v1/days/" + std::to_string(kDay) + "/players/nothex"), 404);
    call(get("/v1/days/x/top"), 404);
}

TEST_P(BoardTest, AFullQueueAnswersTryAgain) {
    // With room for no waiting run, even a valid upload is turned away with 503 and a time to
    // retry.
    makeBoard({}, 0);
    const board::Response out = board_->handle(Player::make("Hal").submission(runs().shortRun));
    EXPECT_EQ(out.status, 503);
    EXPECT_GT(out.retryAfter, 0);
}

// The recordings and the cluster go with the test program.
class CleanUp : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ec;
        if (!runs().dir.empty()) fs::remove_all(runs().dir, ec);
    }
};
// Registered while globals are initialised, before the tests run; GoogleTest takes ownership of
// the object.
const auto* const kCleanUp = ::testing::AddGlobalTestEnvironment(new CleanUp);

INSTANTIATE_TEST_SUITE_P(Databases, BoardTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

// curl may deliver the body in several pieces, so each is appended. Returning anything but the
// full byte count would make curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

TEST(BoardHttp, ASignedRunGoesThroughHttp) {
    const fs::path work = fs::temp_directory_path() / ("board-http-" + std::to_string(getpid()));
    fs::create_directories(work);
    {
        // The inner block destroys server, board, verifier and pool, in that order, before their
        // folder is removed.
        board::DatabasePool pool("sqlite:" + (work / "b.db").string(), 8);
        board::createSchema(*pool.take());
        board::Verifier verifier(LS_BOARD_EXE, work.string(), 1, 4, {});
        board::Board b(pool, verifier, {}, [] { return kNoon; });
        board::HttpSettings http;
        // Port 0 lets the system choose a free port, which server.port() then reports.
        http.port = 0;
        board::HttpServer server(b, http, [](const std::string&) {});
        const Player p = Player::make("Ivy");
        const board::Request r = p.submission(runs().shortRun);
        CURL* curl = curl_easy_init();
        std::string body;
        curl_slist* headers = nullptr;
        for (const char* h : {"x-player-id", "x-player-key", "x-player-name", "x-signature"})
            headers = curl_slist_append(headers, (std::string(h) + ": " + r.headers.at(h)).c_str());
        headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/v1/runs";
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.data());
        // The size is given explicitly because a recording is binary and may hold zero bytes. curl
        // does not copy POSTFIELDS, so `r` has to live until the transfer is done.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(r.body.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        EXPECT_EQ(status, 200) << body;
        EXPECT_EQ(json::parse(body)["rank"], 1);
    }
    fs::remove_all(work);
}

TEST(BoardHttp, TheGameSendsItsDailyRunToTheBoardItsSettingsName) {
    const fs::path work = fs::temp_directory_path() / ("board-game-" + std::to_string(getpid()));
    fs::create_directories(work);
    constexpr std::int64_t kHighwayDay = 20820;
    {
        board::DatabasePool pool("sqlite:" + (work / "b.db").string(), 8);
        board::createSchema(*pool.take());
        board::Verifier verifier(LS_BOARD_EXE, work.string(), 1, 4, {});
        // The board's clock stands at one in the morning of that day, so the game's run counts as
        // today's.
        board::Board b(pool, verifier, {}, [] { return kHighwayDay * 86400 + 3600; });
        board::HttpSettings http;
        http.port = 0;
        board::HttpServer server(b, http, [](const std::string&) {});
        // The name carries spaces and a right-to-left override, which the board refuses when sent
        // as is; it must arrive as plain "Tess". The temporary stream closes at the end of the
        // statement, so the file is complete before the game reads it.
        std::ofstream(work / "settings.json") << json{{"board", "http://127.0.0.1:" + std::to_string(server.port())}, {"playerName", " Tess\u202e "}}.dump();
        fs::create_directories(work / "saves");
        // This thread blocks until the game exits, while the server answers it in the background.
        // The game's output is kept to be shown if the exit code is not 0.
        EXPECT_EQ(runProgram({LS_GAME_EXE, "--headless", "--scenario", std::string(LS_TEST_DATA) + "/../board/daily_run_to_board.json", "--config",
                              (work / "settings.json").string(), "--settings-db", (work / "saves" / "settings.db").string()},
                             (work / "game.out").string()),
                  0)
            << readFile(work / "game.out");
        const board::Response top = b.handle(get("/v1/days/" + std::to_string(kHighwayDay) + "/top"));
        const json runsOnBoard = json::parse(top.body)["runs"];
        ASSERT_EQ(runsOnBoard.size(), 1u) << top.body;
        EXPECT_EQ(runsOnBoard[0]["name"], "Tess");
        // The player's file lies beside the saves, readable by the player alone; the outbox is empty.
        const fs::path player = work / "saves" / "board" / "player.json";
        ASSERT_TRUE(fs::exists(player));
        // The mask leaves out bits such as set-uid; what remains must be exactly 0600.
        EXPECT_EQ(fs::status(player).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(fs::is_empty(work / "saves" / "board" / "outbox"));
    }
    fs::remove_all(work);
}

}  // namespace
