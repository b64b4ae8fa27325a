/*
 * Sends HTTP posts from one worker thread so that callers do not wait for the network. Requests go
 * from post() into a queue, the worker takes them in order, checks the address and sends, and the
 * answers wait until collect() takes them. The mutex guards the queue, the answers and the
 * in-flight count, while a separate atomic flag lets the destructor break off a running transfer.
 */
#include "platform/net/HttpPoster.h"

#include <utility>

#ifdef LS_HAVE_CURL
#include <curl/curl.h>
#endif

namespace ls {

namespace {

// Cuts the path first, then any user part, then the port: "user@localhost:8080/x" gives
// "localhost".
std::string hostOf(const std::string& url, size_t schemeLength) {
    std::string rest = url.substr(schemeLength);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    // An IPv6 host holds colons, so it is cut at its bracket instead; without a closing one, npos
    // + 1 wraps to 0 and the host is empty.
    if (!rest.empty() && rest[0] == '[') return rest.substr(0, rest.find(']') + 1);
    return rest.substr(0, rest.find(':'));
}

#ifdef LS_HAVE_CURL
size_t collectBody(char* data, size_t size, size_t count, void* into) {
    auto& body = *static_cast<std::string*>(into);
    constexpr size_t kMost = 1 << 20;
    // Returning fewer bytes than were offered makes libcurl abort the transfer with an error; the
    // limit is 1048576 bytes.
    if (body.size() + size * count > kMost) return 0;  // an answer this big is not one of ours
    body.append(data, size * count);
    return size * count;
}

// A transfer under way stops as soon as the game quits.
int stopWhenAsked(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0; }

HttpAnswer send(const HttpPost& r, std::atomic<bool>& stop) {
    HttpAnswer a;
    a.tag = r.tag;
    CURL* curl = curl_easy_init();
    if (!curl) {
        a.error = "no HTTP client";
        return a;
    }
    curl_slist* headers = nullptr;
    for (const std::string& h : r.headers) headers = curl_slist_append(headers, h.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,http");
    // With redirects off, the address checked before sending is the only one requested.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals, which do not suit a transfer on a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps only this pointer, so r.body must stay alive until the transfer ends; the
    // explicit size below lets the body hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
    // libcurl calls the progress function, and so notices `stop`, only when this is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &stopWhenAsked);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
    const CURLcode rc = curl_easy_perform(curl);
    // An HTTP error such as 404 is still CURLE_OK here and shows up in `status`, not in `error`.
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
    else a.error = curl_easy_strerror(rc);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return a;
}
#else
HttpAnswer send(const HttpPost& r, std::atomic<bool>&) { return {r.tag, 0, {}, "this build cannot reach the network"}; }
#endif

}  // namespace

bool postableAddress(const std::string& url) {
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    if (url.rfind("https://", 0) == 0) return !hostOf(url, 8).empty();
    // Plain http is accepted only for the loopback names below, compared exactly and in lower
    // case.
    if (url.rfind("http://", 0) == 0) {
        const std::string host = hostOf(url, 7);
        return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    }
    return false;
}

HttpPoster::HttpPoster() {
#ifdef LS_HAVE_CURL
    // A function-local static runs the global setup once per process, however many posters are
    // made.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
#endif
    thread_ = std::thread([this] { work(); });
}

HttpPoster::~HttpPoster() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
        stop_ = true;
        // Requests not yet started are discarded and get no answer.
        queue_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void HttpPoster::post(HttpPost request) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(request));
    wake_.notify_one();
}

std::vector<HttpAnswer> HttpPoster::collect() {
    std::lock_guard lock(mutex_);
    return std::exchange(answers_, {});
}

size_t HttpPoster::pending() const {
    std::lock_guard lock(mutex_);
    // Counts a request from post() until its answer is collected; the worker moves it between
    // stages under the lock, so the sum does not dip on the way.
    return queue_.size() + inFlight_ + answers_.size();
}

void HttpPoster::work() {
    for (;;) {
        HttpPost r;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            r = std::move(queue_.front());
            queue_.pop_front();
            ++inFlight_;
        }
        // Runs without the lock, so post() and collect() stay quick during a slow transfer; a
        // refused address still yields an answer with its tag.
        HttpAnswer a = postableAddress(r.url) ? send(r, stop_) : HttpAnswer{r.tag, 0, {}, "not an https:// address (or http:// to this machine)"};
        std::lock_guard lock(mutex_);
        --inFlight_;
        answers_.push_back(std::move(a));
    }
}

}  // namespace ls
