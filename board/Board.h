// The leaderboard's API, apart from HTTP: a request in, a status and a JSON body out.
//
//   GET  /v1/today                       today's daily challenge: day, environment, seed
//   POST /v1/runs                        a run's recording (.lsr) as the body, signed (below)
//   GET  /v1/days/DAY/top                the day's best 100 players, one best run each
//   GET  /v1/days/DAY/players/ID         a player's rank on that day
//
// A submission carries X-Player-Id (32 hex digits, made by the game), X-Player-Key (the player's
// Ed25519 public key, 64 hex digits), X-Player-Name (the display name, percent-encoded UTF-8) and
// X-Signature: the signature of "lanesplitter-run\n" ID "\n" NAME "\n" SHA-256(body) (hex). The
// first run of an id binds the id to its key; later ones must be signed by the same key. The score
// recorded is the one the board's own replay of the run produced, never one the client sent.
#pragma once

#include "Database.h"
#include "Verifier.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace board {

struct Request {
    std::string method, path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string address;  // the client's, for its rate limit
    bool bodyTooLarge = false;
};

struct Response {
    int status = 200;
    std::string body;  // JSON
    int retryAfter = 0;  // seconds, for 429 and 503
};

struct BoardSettings {
    size_t maxRecordingBytes = 4u << 20;
    std::uint32_t maxFrames = 60u * 60 * 60;  // an hour of frames at 60 a second
    int submissionsPerPlayerPerHour = 30;
    int submissionsPerAddressPerHour = 120;
    // A run of yesterday's challenge is still taken this long after midnight (UTC), for a run
    // that began before it.
    int graceSeconds = 3600;
};

/// The message a player signs for a run.
std::string signedMessage(const std::string& playerId, const std::string& name, const std::string& bodySha256Hex);

/// A display name as the board keeps it: valid UTF-8, no control characters, 1 to 24 characters,
/// blanks at the ends trimmed; nullopt when it is not one.
std::optional<std::string> cleanName(const std::string& name);

class Board {
public:
    /// `now` gives the time in seconds since 1970 (UTC); tests give their own clock.
    Board(DatabasePool& db, Verifier& verifier, BoardSettings settings, std::function<std::int64_t()> now);
    Response handle(const Request& r);

private:
    Response today();
    Response submit(const Request& r);
    Response top(std::int64_t day);
    Response rank(std::int64_t day, const std::string& player);
    /// Counts one submission against the bucket; false when the hour's allowance is used up.
    bool allowed(Database& db, const std::string& bucket, int perHour, std::int64_t now);
    Response store(const std::string& player, const std::string& key, const std::string& name, const std::string& digest, const Verdict& v,
                   std::int64_t now);
    DatabasePool& db_;
    Verifier& verifier_;
    BoardSettings settings_;
    std::function<std::int64_t()> now_;
};

}  // namespace board
