/*
 * Answers leaderboard requests: method and path choose a handler, which returns a status and a
 * JSON body. A submitted run passes checks of rising cost: first its headers and signature, then
 * key ownership and hourly limits, then decoding, and last a full replay, whose verdict is the
 * score that gets stored. Storing binds the player id to its key, records the run under the
 * SHA-256 of its bytes and keeps one best run per player and day. The top list and the rank lookup
 * read those best rows and break ties the same way.
 */
#include "Board.h"

#include "platform/net/Crypto.h"
#include "platform/net/DisplayName.h"
#include "core/DailyChallenge.h"
#include "replay/Recording.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace board {

namespace {

using json = nlohmann::json;
constexpr std::int64_t kHour = 3600;

Response answer(int status, json body, int retryAfter = 0) { return {status, body.dump(), retryAfter}; }
Response refuse(int status, const std::string& why, int retryAfter = 0) { return answer(status, {{"error", why}}, retryAfter); }

// Upper case is refused, so one id or key has a single spelling and plain string comparison is
// enough to match it.
bool isHex(const std::string& s, size_t length) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Twelve digits at most fit easily in 64 bits, so nothing overflows. The end check refuses
// trailing text: 12 passes, while 12a, -3 and an empty string give nullopt.
std::optional<std::int64_t> wholeNumber(const std::string& s) {
    std::int64_t n = 0;
    if (s.empty() || s.size() > 12) return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size() || n < 0) return std::nullopt;
    return n;
}

std::optional<std::string> percentDecoded(const std::string& s) {
    std::string out;
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] != '%') {
            out += s[k];
            continue;
        }
        // Both digits must be there: in a string of 3, %41 at index 0 passes since 2 < 3, while a
        // cut-off %4 fails the whole name rather than being kept as text.
        const auto byte = k + 2 < s.size() ? ls::fromHex(s.substr(k + 1, 2), 1) : std::nullopt;
        if (!byte) return std::nullopt;
        out += *byte;
        k += 2;
    }
    return out;
}

std::string header(const Request& r, const char* name) {
    const auto it = r.headers.find(name);
    return it == r.headers.end() ? std::string() : it->second;
}

// Columns come back as optional text. A null, or text that wholeNumber refuses, counts as 0.
std::int64_t number(const std::optional<std::string>& s) { return s ? wholeNumber(*s).value_or(0) : 0; }

json score(std::int64_t day, std::int64_t distance, std::int64_t coins, std::int64_t closeCalls) {
    return {{"day", day}, {"distance", distance}, {"coins", coins}, {"closeCalls", closeCalls}};
}

// Rank 1 is the best; equal runs are ordered by who reached the score first, then by id.
const char* kRankQuery =
    "SELECT COUNT(*) FROM best b WHERE b.day = $1 AND ((b.distance, b.coins, b.close_calls) > ($2, $3, $4)"
    " OR ((b.distance, b.coins, b.close_calls) = ($2, $3, $4) AND (b.submitted, b.player) < ($5, $6)))";

}  // namespace

std::string signedMessage(const std::string& playerId, const std::string& name, const std::string& bodySha256Hex) {
    return "lanesplitter-run\n" + playerId + "\n" + name + "\n" + bodySha256Hex;
}

std::optional<std::string> cleanName(const std::string& name) {
    constexpr size_t kMostCharacters = 24;
    bool dropped = false;
    const std::string n = ls::visibleName(name, SIZE_MAX, &dropped);
    if (dropped || n.empty() || ls::characterCount(n) > kMostCharacters) return std::nullopt;
    return n;
}

Board::Board(DatabasePool& db, Verifier& verifier, BoardSettings settings, std::function<std::int64_t()> now)
    : db_(db), verifier_(verifier), settings_(settings), now_(std::move(now)) {}

Response Board::handle(const Request& r) {
    const std::string& p = r.path;
    if (p == "/v1/today") return r.method == "GET" ? today() : refuse(405, "GET only");
    if (p == "/v1/runs") return r.method == "POST" ? submit(r) : refuse(405, "POST only");
    constexpr const char* kDays = "/v1/days/";
    if (p.rfind(kDays, 0) == 0) {
        if (r.method != "GET") return refuse(405, "GET only");
        const std::string rest = p.substr(std::string(kDays).size());
        const size_t slash = rest.find('/');
        const auto day = wholeNumber(rest.substr(0, slash));
        // Without a slash, substr(0, npos) takes the whole rest, so /v1/days/12 yields day 12 and
        // only the slash test turns it away.
        if (!day || slash == std::string::npos) return refuse(404, "no such page");
        const std::string what = rest.substr(slash + 1);
        if (what == "top") return top(*day);
        constexpr const char* kPlayers = "players/";
        if (what.rfind(kPlayers, 0) == 0) return rank(*day, what.substr(std::string(kPlayers).size()));
    }
    return refuse(404, "no such page");
}

Response Board::today() {
    const std::int64_t day = DailyChallenge::dayOf(now_());
    // The seed goes out as text; many JSON readers hold numbers as doubles, which are exact only
    // up to 2^53.
    return answer(200, {{"day", day}, {"environment", DailyChallenge::environment(day)}, {"seed", std::to_string(DailyChallenge::seed(day))}});
}

// Counts in fixed clock hours: at now = 7250 the span is 2, and a new row starts at 10800. Insert
// and increment are one statement, so requests arriving together each get their own count. With an
// allowance of 30 the 30th hit passes and the 31st does not, though it is still counted.
bool Board::allowed(Database& db, const std::string& bucket, int perHour, std::int64_t now) {
    const auto rows = db.run(
        "INSERT INTO rate_limits (bucket, span, hits) VALUES ($1, $2, 1)"
        " ON CONFLICT (bucket, span) DO UPDATE SET hits = rate_limits.hits + 1 RETURNING hits",
        {bucket, now / kHour});
    return !rows.empty() && number(rows[0][0]) <= perHour;
}

Response Board::submit(const Request& r) {
    const std::int64_t now = now_();
    if (r.bodyTooLarge || r.body.size() > settings_.maxRecordingBytes)
        return refuse(413, "the recording is larger than the board takes (" + std::to_string(settings_.maxRecordingBytes >> 20) + " MiB)");
    const std::string id = header(r, "x-player-id"), key = header(r, "x-player-key"), signature = header(r, "x-signature");
    if (!isHex(id, 32)) return refuse(400, "X-Player-Id must be 32 lower-case hex digits");
    if (!isHex(key, 64)) return refuse(400, "X-Player-Key must be 64 lower-case hex digits");
    const auto rawName = percentDecoded(header(r, "x-player-name"));
    const auto name = rawName ? cleanName(*rawName) : std::nullopt;
    if (!name) return refuse(400, "X-Player-Name must be 1 to 24 characters of percent-encoded UTF-8, with no control characters");
    const std::string digest = ls::sha256Hex(r.body);
    if (!ls::verifySignature(key, signedMessage(id, *name, digest), signature))
        return refuse(401, "the signature does not match the run and the player's key");
    {
        // The handle lives only in this block, so it is not held while the replay further down
        // runs.
        auto db = db_.take();
        const auto owner = db->run("SELECT public_key FROM players WHERE id = $1", {id});
        // An early check that spares a replay. An unknown id passes without being bound yet; store
        // checks again, since another request may claim the id in between.
        if (!owner.empty() && owner[0][0] != key) return refuse(403, "this player id belongs to another key");
        // Every signed attempt counts, refused or not.
        const int untilNextHour = int(kHour - now % kHour);
        // The player's allowance is counted first, so a run refused here does not use up the
        // address's. At now = 7250 the caller is told to wait 3600 - 50 = 3550 seconds.
        if (!allowed(*db, "player:" + id, settings_.submissionsPerPlayerPerHour, now))
            return refuse(429, "too many runs from this player this hour; try again later", untilNextHour);
        if (!allowed(*db, "address:" + r.address, settings_.submissionsPerAddressPerHour, now))
            return refuse(429, "too many runs from this address this hour; try again later", untilNextHour);
        // A run sent again (a retry after a lost answer) gets the answer it got the first time.
        const auto known = db->run("SELECT day, distance, coins, close_calls FROM runs WHERE recording = $1", {digest});
        if (!known.empty()) {
            Verdict v;
            v.day = number(known[0][0]);
            v.distance = number(known[0][1]);
            v.coins = number(known[0][2]);
            v.closeCalls = number(known[0][3]);
            Response again = rank(v.day, id);
            json j = json::parse(again.body);
            // The rank belongs to the player's best run of the day, but the score shown is this
            // run's: with a best of 900 m, a repeated 700 m run answers 700 m beside the rank of
            // the 900 m one.
            j.update(score(v.day, v.distance, v.coins, v.closeCalls));
            return answer(200, j);
        }
    }
    ls::Recording rec;
    std::string why;
    if (!rec.decode(r.body, "the recording", why)) return refuse(400, why);
    // Objects a scenario placed are played back with the run: in a player's run there are none.
    if (!rec.placements.empty()) return refuse(422, "the run has objects placed into it; a player's run has none");
    if (rec.frames.size() > settings_.maxFrames)
        return refuse(400, "the recording is longer than the board plays (" + std::to_string(settings_.maxFrames / 3600) + " minutes)");
    auto pending = verifier_.submit(r.body);
    if (!pending) return refuse(503, "the board is busy; try again in a minute", 60);
    const Verdict v = pending->get();
    if (!v.sameAsRecorded) return refuse(422, "the run does not replay as recorded: " + v.problem);
    if (v.day == 0) return refuse(422, "the run is not a daily challenge run");
    const std::int64_t todayNow = DailyChallenge::dayOf(now);
    // Uses the time at which the request came in, so waiting for the replay cannot make a run
    // late. With a grace of 3600, a run of yesterday is taken at 3599 seconds past midnight but
    // not at 3600.
    const bool lateYesterday = v.day == todayNow - 1 && now % 86400 < settings_.graceSeconds;
    if (v.day != todayNow && !lateYesterday)
        return refuse(422, "the run is the daily challenge of day " + std::to_string(v.day) + "; today's is day " + std::to_string(todayNow));
    if (!v.endless || v.environment != DailyChallenge::environment(v.day))
        return refuse(422, "the run is not ridden in the daily challenge's environment and mode");
    // The file's own note of its score is never taken, but one that differs from the replay's
    // was written in by hand.
    if (rec.result.distance != v.distance || rec.result.coins != v.coins || rec.result.closeCalls != v.closeCalls)
        return refuse(422, "the recording's score (" + std::to_string(rec.result.distance) + " m, " + std::to_string(rec.result.coins) +
                               " coins) is not what its replay scores (" + std::to_string(v.distance) + " m, " + std::to_string(v.coins) + " coins)");
    return store(id, key, *name, digest, v, now);
}

Response Board::store(const std::string& player, const std::string& key, const std::string& name, const std::string& digest, const Verdict& v,
                      std::int64_t now) {
    auto db = db_.take();
    db->begin();
    try {
        // With another key the WHERE clause makes the update do nothing and raises no error, so
        // the key is read back below to tell whether the id belongs to this player.
        db->run("INSERT INTO players (id, public_key, name, created) VALUES ($1, $2, $3, $4)"
                " ON CONFLICT (id) DO UPDATE SET name = excluded.name WHERE players.public_key = excluded.public_key",
                {player, key, name, now});
        const auto owner = db->run("SELECT public_key FROM players WHERE id = $1", {player});
        if (owner.empty() || owner[0][0] != key) {
            db->rollback();
            return refuse(403, "this player id belongs to another key");
        }
        const auto inserted = db->run(
            "INSERT INTO runs (recording, player, day, distance, coins, close_calls, submitted) VALUES ($1, $2, $3, $4, $5, $6, $7)"
            " ON CONFLICT (recording) DO NOTHING RETURNING recording",
            {digest, player, v.day, v.distance, v.coins, v.closeCalls, now});
        // No row comes back when this recording is already stored, for instance by the same upload
        // handled at the same time; the best table is then left alone. The three values compare
        // left to right, so 500 m with 10 coins beats 500 m with 9. An equal score keeps the older
        // row and its time, which decides ties.
        if (!inserted.empty())
            db->run("INSERT INTO best (day, player, distance, coins, close_calls, submitted) VALUES ($1, $2, $3, $4, $5, $6)"
                    " ON CONFLICT (day, player) DO UPDATE SET distance = excluded.distance, coins = excluded.coins,"
                    " close_calls = excluded.close_calls, submitted = excluded.submitted"
                    " WHERE (excluded.distance, excluded.coins, excluded.close_calls) > (best.distance, best.coins, best.close_calls)",
                    {v.day, player, v.distance, v.coins, v.closeCalls, now});
        db->commit();
    } catch (...) {
        // A failing rollback is swallowed so that the error that led here is the one rethrown.
        try {
            db->rollback();
        } catch (const SqlError&) {
        }
        throw;
    }
    // Ranked after the commit, because rank takes its own handle and would not see rows still
    // inside the transaction.
    Response ranked = rank(v.day, player);
    json j = json::parse(ranked.body);
    j.update(score(v.day, v.distance, v.coins, v.closeCalls));
    return answer(200, j);
}

Response Board::top(std::int64_t day) {
    auto db = db_.take();
    // The order mirrors kRankQuery, so a row's place in this list is the rank that rank() reports.
    // Changing one without the other would make them disagree.
    const auto rows = db->run(
        "SELECT p.name, b.distance, b.coins, b.close_calls FROM best b JOIN players p ON p.id = b.player WHERE b.day = $1"
        " ORDER BY b.distance DESC, b.coins DESC, b.close_calls DESC, b.submitted, b.player LIMIT 100",
        {day});
    json runs = json::array();
    for (size_t k = 0; k < rows.size(); ++k)
        runs.push_back({{"rank", k + 1}, {"name", rows[k][0].value_or("")}, {"distance", number(rows[k][1])}, {"coins", number(rows[k][2])},
                        {"closeCalls", number(rows[k][3])}});
    return answer(200, {{"day", day}, {"runs", runs}});
}

Response Board::rank(std::int64_t day, const std::string& player) {
    if (!isHex(player, 32)) return refuse(404, "no such player");
    auto db = db_.take();
    const auto mine = db->run("SELECT distance, coins, close_calls, submitted FROM best WHERE day = $1 AND player = $2", {day, player});
    if (mine.empty()) return refuse(404, "no run of this player on that day");
    const std::int64_t distance = number(mine[0][0]), coins = number(mine[0][1]), closeCalls = number(mine[0][2]), at = number(mine[0][3]);
    // The comparison is strict, so the player's own row is not counted: with 3 runs ahead the rank
    // is 4.
    const auto ahead = db->run(kRankQuery, {day, distance, coins, closeCalls, at, player});
    const auto all = db->run("SELECT COUNT(*) FROM best WHERE day = $1", {day});
    json j = score(day, distance, coins, closeCalls);
    j["rank"] = number(ahead[0][0]) + 1;
    j["players"] = number(all[0][0]);
    return answer(200, j);
}

}  // namespace board
