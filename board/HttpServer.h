// The board's HTTP front: libmicrohttpd, a thread for each connection (a submission waits for its
// replay), bounded bodies, connections and time; every request goes to the Board.
#pragma once

#include "Board.h"

#include <cstdint>
#include <functional>
#include <string>

struct MHD_Daemon;
struct MHD_Connection;

namespace board {

struct HttpSettings {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 8470;  // 0: any free port
    unsigned connections = 256;
    unsigned connectionsPerAddress = 16;
    unsigned timeoutSeconds = 120;
    size_t maxBodyBytes = 4u << 20;
    /// Take the client's address from X-Forwarded-For (only behind a proxy that sets it).
    bool trustForwardedFor = false;
};

class HttpServer {
public:
    /// Starts listening; throws std::runtime_error when it cannot.
    HttpServer(Board& board, HttpSettings settings, std::function<void(const std::string&)> log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    std::uint16_t port() const { return port_; }

    // libmicrohttpd's calls (public so its C callbacks can reach them).
    struct Call;
    int answer(::MHD_Connection* connection, Call& call);
    Board& board_;
    HttpSettings settings_;
    std::function<void(const std::string&)> log_;

private:
    MHD_Daemon* daemon_ = nullptr;
    std::uint16_t port_ = 0;
};

}  // namespace board
