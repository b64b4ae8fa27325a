// Sends the player's daily runs to the leaderboard the player chose (the "board" setting: none by
// default, and then the game never talks to the network), in the background: the run is put in an
// outbox folder first and sent from there, so a run ridden offline goes the next time the game can
// reach the board. The board's answer (the run's rank) is shown as a toast.
//
// The player's id and signing key are made on first use and kept in `folder`/player.json, readable
// by the player alone, and never in the saves database: the stored keys go into every recording.
#pragma once

#include "platform/net/HttpPoster.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace ls {

class World;
struct Recording;

class BoardClient {
public:
    /// `board` is the board's address (https://…, or http:// on this machine); `folder` the
    /// player's data folder for the board (player.json, outbox/).
    BoardClient(World& world, std::string board, std::string folder, std::string playerName);
    /// A run has ended: a daily run goes into the outbox and is sent.
    void runEnded(const Recording& rec);
    /// Takes the board's answers (on the game thread) and sends what is waiting, now and then.
    void afterFrame();
    /// The player's id (made on first use); empty when the player's file cannot be kept.
    const std::string& playerId() const { return id_; }
    size_t waiting() const;

private:
    bool loadIdentity();
    void sendWaiting();
    void answered(const HttpAnswer& a);
    World& world_;
    std::string board_, folder_, outbox_, name_;
    std::string id_, secret_, key_;
    std::set<std::string> inFlight_;  // outbox files being sent
    double nextTry_ = 0;
    std::unique_ptr<HttpPoster> poster_;
};

/// A display name as the game sends it: control characters and the marks that reverse or hide
/// text dropped, blanks trimmed, at most 24 characters; "Rider " and the id's first four digits
/// when nothing is left.
std::string boardName(const std::string& wanted, const std::string& playerId);

}  // namespace ls
