/*
 * Turns libmicrohttpd's callbacks into one Board call for each request. The library calls
 * onRequest repeatedly: first to set up a Call, then with pieces of the body, and last with no
 * data, when answer() fills in headers and address, asks the Board and queues the JSON reply.
 * onCompleted frees the Call. Connections have threads of their own, so the Board and the log
 * function are entered by several threads at once.
 */
#include "HttpServer.h"

#include <microhttpd.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>

namespace board {

// Carries one request between the library's callbacks, through the state pointer it keeps for that
// request.
struct HttpServer::Call {
    Request request;
};

namespace {

std::string lowered(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Names are stored in lower case, since HTTP ignores their case and answer() looks up
// "x-forwarded-for". Once 64 are held, further headers are dropped; below that, a repeated name
// keeps its last value. MHD_YES keeps the walk going either way.
MHD_Result collectHeader(void* into, MHD_ValueKind, const char* key, const char* value) {
    auto& headers = *static_cast<std::map<std::string, std::string>*>(into);
    if (key && value && headers.size() < 64) headers[lowered(key)] = value;
    return MHD_YES;
}

std::string clientAddress(MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return "unknown";
    // Starts as zeros, so an address of another family, or a failed conversion, leaves it empty
    // and gives "unknown".
    char text[INET6_ADDRSTRLEN] = {};
    const sockaddr* a = info->client_addr;
    if (a->sa_family == AF_INET) inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    else if (a->sa_family == AF_INET6) inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
    return text[0] ? text : "unknown";
}

MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method, const char*, const char* data, size_t* size,
                     void** state) {
    auto& server = *static_cast<HttpServer*>(self);
    // The first call comes with the headers only. Returning without a reply tells the library to
    // go on and deliver the body.
    if (!*state) {
        auto* call = new HttpServer::Call;
        call->request.method = method;
        call->request.path = url;
        *state = call;
        return MHD_YES;
    }
    auto& call = *static_cast<HttpServer::Call*>(*state);
    // Setting the size to zero reports the piece as consumed. An oversized body is still read to
    // its end, so the Board can answer it; what is kept never passes maxBodyBytes, 4 MiB by
    // default.
    if (*size > 0) {
        if (call.request.body.size() + *size > server.settings_.maxBodyBytes) call.request.bodyTooLarge = true;
        else call.request.body.append(data, *size);
        *size = 0;
        return MHD_YES;
    }
    // MHD_NO makes the library drop the connection without a reply.
    return server.answer(connection, call) ? MHD_YES : MHD_NO;
}

// Also called when the client hangs up halfway, so a Call whose body never finished is freed here
// too.
void onCompleted(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    delete static_cast<HttpServer::Call*>(*state);
    *state = nullptr;
}

}  // namespace

HttpServer::HttpServer(Board& board, HttpSettings settings, std::function<void(const std::string&)> log)
    : board_(board), settings_(std::move(settings)), log_(std::move(log)) {
    sockaddr_in6 any6{};
    sockaddr_in any4{};
    const sockaddr* bind = nullptr;
    unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG;
    // Only numeric addresses are parsed and no name is resolved: "localhost" ends in the exception
    // below.
    if (inet_pton(AF_INET, settings_.bindAddress.c_str(), &any4.sin_addr) == 1) {
        any4.sin_family = AF_INET;
        any4.sin_port = htons(settings_.port);
        bind = reinterpret_cast<const sockaddr*>(&any4);
    } else if (inet_pton(AF_INET6, settings_.bindAddress.c_str(), &any6.sin6_addr) == 1) {
        any6.sin6_family = AF_INET6;
        any6.sin6_port = htons(settings_.port);
        bind = reinterpret_cast<const sockaddr*>(&any6);
        flags |= MHD_USE_IPv6;
    } else {
        throw std::runtime_error("--bind needs an IPv4 or IPv6 address, got " + settings_.bindAddress);
    }
    // Requests can arrive before this call returns, which is why board_, settings_ and log_ are
    // already set by the initialiser list.
    daemon_ = MHD_start_daemon(flags, settings_.port, nullptr, nullptr, &onRequest, this,  //
                               MHD_OPTION_SOCK_ADDR, bind,                                   //
                               MHD_OPTION_CONNECTION_LIMIT, settings_.connections,           //
                               MHD_OPTION_PER_IP_CONNECTION_LIMIT, settings_.connectionsPerAddress,
                               MHD_OPTION_CONNECTION_TIMEOUT, settings_.timeoutSeconds,      //
                               MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, nullptr,           //
                               MHD_OPTION_END);
    if (!daemon_) throw std::runtime_error("the board cannot listen on " + settings_.bindAddress + " port " + std::to_string(settings_.port));
    // With port 0 the system chooses the port, so the daemon is asked which one it got.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info ? info->port : settings_.port;
}

HttpServer::~HttpServer() {
    // Stopping waits for the connection threads, so no callback can reach this object after its
    // members are gone.
    if (daemon_) MHD_stop_daemon(daemon_);
}

int HttpServer::answer(MHD_Connection* connection, Call& call) {
    Request& r = call.request;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectHeader, &r.headers);
    r.address = clientAddress(connection);
    if (settings_.trustForwardedFor)
        if (auto it = r.headers.find("x-forwarded-for"); it != r.headers.end()) {
            const std::string& chain = it->second;
            // A proxy adds the address it saw at the end of the list, while earlier entries may be
            // the client's own words: "a, b" gives "b". If nothing follows the last comma, the
            // socket's address stays.
            const size_t comma = chain.rfind(',');
            std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
            while (!last.empty() && last.front() == ' ') last.erase(0, 1);
            if (!last.empty()) r.address = last;
        }
    Response out;
    // No exception may pass from here into the C library that called us.
    try {
        out = board_.handle(r);
    } catch (const std::exception& e) {
        // The database's own words go to the board's log, not to the client.
        log_(std::string("request ") + r.method + " " + r.path + " failed: " + e.what());
        out = {500, nlohmann::json{{"error", "the board could not answer; try again later"}}.dump(), 0};
    }
    // The library sends after this function has returned and out is gone, so it must have its own
    // copy.
    MHD_Response* response = MHD_create_response_from_buffer(out.body.size(), out.body.data(), MHD_RESPMEM_MUST_COPY);
    if (!response) return 0;
    MHD_add_response_header(response, "Content-Type", "application/json; charset=utf-8");
    MHD_add_response_header(response, "Cache-Control", "no-store");
    if (out.retryAfter > 0) MHD_add_response_header(response, "Retry-After", std::to_string(out.retryAfter).c_str());
    const MHD_Result queued = MHD_queue_response(connection, unsigned(out.status), response);
    // Drops only our reference; a queued response holds another until it has been sent.
    MHD_destroy_response(response);
    return queued == MHD_YES;
}

}  // namespace board
