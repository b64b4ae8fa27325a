/*
 * Posts finished daily runs to a leaderboard by way of an outbox folder, so a run outlives a
 * failed send. The constructor checks the address, then the folder and identity; a failure leaves
 * `poster_` null and `board_` empty, which turns the later calls into no-ops. A run passes from
 * `runEnded` into a file, `sendWaiting` signs and posts it, and `afterFrame` hands the reply to
 * `answered`, which deletes the file or leaves it for another pass. The file's path is the tag
 * that ties a reply to its file and its `inFlight_` entry.
 */
#include "BoardClient.h"

#include "replay/Recording.h"
#include "core/DailyChallenge.h"
#include "i18n/Texts.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/net/Crypto.h"
#include "platform/net/DisplayName.h"
#include "platform/render/Graphics.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ls {

namespace {

namespace fs = std::filesystem;
constexpr double kRetrySeconds = 60;
constexpr const char* kRunsPath = "/v1/runs";

// Keeps a header value to plain ASCII without blanks or line breaks: "Rider 1a2b" becomes
// "Rider%201a2b". The bytes are read as unsigned because `isalnum` is undefined for negative
// values.
std::string percentEncoded(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += char(c);
        else out += "%" + toHex(&c, 1);
    }
    return out;
}

// Writes the player's file readable by the player alone: made empty with that mode first, so the
// secret is never in a file others may read; the whole-file writer keeps the mode it finds.
bool writePrivately(const std::string& path, const std::string& text, std::string& error) {
    // `O_EXCL` makes this fail on an existing file, whose mode then stays as it was;
    // `loadIdentity` therefore removes the old file before calling.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    return AtomicFile::write(path, text, error);
}

}  // namespace

std::string boardName(const std::string& wanted, const std::string& playerId) {
    const std::string name = visibleName(wanted, 24);
    return name.empty() ? "Rider " + playerId.substr(0, 4) : name;
}

BoardClient::BoardClient(World& world, std::string board, std::string folder, std::string playerName)
    : world_(world), board_(std::move(board)), folder_(std::move(folder)), outbox_(folder_ + "/outbox") {
    while (!board_.empty() && board_.back() == '/') board_.pop_back();
    if (!postableAddress(board_ + kRunsPath)) {
        world_.log().warning("the board " + board_ + " is not an https:// address (or http:// on this machine): no runs are sent");
        board_.clear();
        return;
    }
    std::error_code ec;
    fs::create_directories(outbox_, ec);
    if (ec || !loadIdentity()) {
        world_.log().warning("the board's player file cannot be kept in " + folder_ + ": no runs are sent");
        board_.clear();
        return;
    }
    // The fallback name is built from `id_`, so this must follow `loadIdentity`. The first pass
    // then picks up runs left by an earlier session.
    name_ = boardName(playerName, id_);
    poster_ = std::make_unique<HttpPoster>();
    sendWaiting();
}

bool BoardClient::loadIdentity() {
    const std::string path = folder_ + "/player.json";
    std::string text, error;
    bool missing = false;
    if (AtomicFile::read(path, text, error, &missing, 4096)) {
        // With exceptions off, bad JSON gives a discarded value that fails `is_object()`, which
        // must be tested first because `value()` throws on anything but an object.
        const auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_object() && j.value("id", "").size() == 32 && j.contains("secret") && j["secret"].is_string()) {
            id_ = j["id"].get<std::string>();
            secret_ = j["secret"].get<std::string>();
            // The public key is derived, not stored, so the file cannot hold a pair that doesn't
            // match.
            if (auto key = publicKeyOf(secret_)) {
                key_ = *key;
                return true;
            }
        }
        if (!missing) {
            world_.log().warning("the board's player file " + path + " is damaged: it is kept aside and a new player is made");
            std::string kept;
            AtomicFile::keepCopy(path + ".damaged", text, kept, error);
        }
    }
    const auto pair = makeKeyPair();
    if (!pair) return false;
    // The first 32 of the hash's 64 hex digits, the length the check on loading demands.
    id_ = sha256Hex(pair->publicHex).substr(0, 32);
    secret_ = pair->secretHex;
    key_ = pair->publicHex;
    fs::remove(path);
    return writePrivately(path, nlohmann::json{{"id", id_}, {"secret", secret_}}.dump() + "\n", error);
}

void BoardClient::runEnded(const Recording& rec) {
    if (board_.empty() || DailyChallenge::dailyDay == 0) return;
    const std::string bytes = rec.encode();
    std::string error;
    // Naming the file by its content's hash means the same recording kept twice takes one file.
    if (!AtomicFile::write(outbox_ + "/" + sha256Hex(bytes) + ".lsr", bytes, error)) {
        world_.log().warning("the daily run cannot be kept for the board: " + error);
        return;
    }
    sendWaiting();
}

size_t BoardClient::waiting() const {
    std::error_code ec;
    size_t n = 0;
    // The `error_code` forms end the loop on a failure, so an unreadable outbox counts as 0
    // instead of throwing. Runs in flight are counted too.
    for (auto it = fs::directory_iterator(outbox_, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".lsr") ++n;
    return n;
}

void BoardClient::sendWaiting() {
    if (!poster_) return;
    // Set before the loop, so any pass delays the timed one: after a pass at 100 s, `afterFrame`
    // waits until 160 s.
    nextTry_ = world_.time().realtime + kRetrySeconds;
    std::error_code ec;
    for (auto it = fs::directory_iterator(outbox_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        // A run ending while an earlier post is unanswered also starts a pass; the `inFlight_`
        // test keeps that file from going twice.
        if (it->path().extension() != ".lsr" || inFlight_.count(path)) continue;
        std::string bytes, error;
        if (!AtomicFile::read(path, bytes, error, nullptr, Recording::kMaxBytes)) continue;
        // The signature covers the plain name, while the header carries it percent-encoded. It
        // must be computed before `bytes` is moved into the request.
        const auto signature = sign(secret_, "lanesplitter-run\n" + id_ + "\n" + name_ + "\n" + sha256Hex(bytes));
        if (!signature) continue;
        inFlight_.insert(path);
        poster_->post({board_ + kRunsPath,
                       {"X-Player-Id: " + id_, "X-Player-Key: " + key_, "X-Player-Name: " + percentEncoded(name_), "X-Signature: " + *signature,
                        "Content-Type: application/octet-stream"},
                       std::move(bytes),
                       path});
    }
}

void BoardClient::afterFrame() {
    if (!poster_) return;
    for (const HttpAnswer& a : poster_->collect()) answered(a);
    if (world_.time().realtime >= nextTry_ && inFlight_.empty()) sendWaiting();
}

void BoardClient::answered(const HttpAnswer& a) {
    // Done for every outcome, or a file that is kept would never be picked up again.
    inFlight_.erase(a.tag);
    const auto j = nlohmann::json::parse(a.body, nullptr, false);
    if (a.status == 200 && j.is_object()) {
        fs::remove(a.tag);
        const std::string rank = std::to_string(j.value("rank", 0)), players = std::to_string(j.value("players", 0));
        world_.log().info("the board ranks the daily run " + rank + " of " + players);
        world_.graphics().showOverlay(say(Say::DailyRank, {rank, players}), 4);
        return;
    }
    const std::string why = j.is_object() && j.contains("error") && j["error"].is_string() ? j["error"].get<std::string>() : a.error;
    // Refused for what the run is (not for the moment it came): it will never be taken.
    if (a.status >= 400 && a.status < 500 && a.status != 429) {
        // A 404 drops the file, while 429, 503 or no connection leaves it in the outbox.
        fs::remove(a.tag);
        world_.log().warning("the board refused the daily run: " + why);
        return;
    }
    world_.log().info("the daily run waits to be sent again: " + (why.empty() ? "status " + std::to_string(a.status) : why));
}

}  // namespace ls
