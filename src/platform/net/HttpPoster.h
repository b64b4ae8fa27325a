// Posts to web services in the background, so the game never waits on the network. One worker
// thread sends the requests in turn; the answers wait until the game thread collects them.
//
// Only https:// addresses go out (certificates checked by the system's store), and plain http://
// only to this machine (127.0.0.1, ::1, localhost) for a service run beside the game. Redirects
// are not followed. Builds without an HTTP library answer every request with an error.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ls {

struct HttpPost {
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    std::string tag;  // the caller's, handed back with the answer
};

struct HttpAnswer {
    std::string tag;
    long status = 0;     // 0 when no answer came (no network, refused address, timeout)
    std::string body;
    std::string error;   // why no answer came
};

/// Whether an address may be posted to: https://, or http:// to this machine.
bool postableAddress(const std::string& url);

class HttpPoster {
public:
    HttpPoster();
    ~HttpPoster();
    HttpPoster(const HttpPoster&) = delete;
    HttpPoster& operator=(const HttpPoster&) = delete;
    void post(HttpPost request);
    /// The answers that came since the last call (call on the game thread).
    std::vector<HttpAnswer> collect();
    /// Requests sent or waiting, answers not yet collected.
    size_t pending() const;

private:
    void work();
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<HttpPost> queue_;
    std::vector<HttpAnswer> answers_;
    size_t inFlight_ = 0;
    bool stopping_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace ls
