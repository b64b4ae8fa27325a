// lanesplitter-board-load: a load on a board over the loopback. Client threads submit real
// recordings (each once, signed by players of their own), reader threads ask for the day's top
// list meanwhile; at the end it prints the submissions verified per second and the readers'
// latencies. With --accepted FILE it writes the digest of every run the board answered 200 for,
// one a line, flushed at once (the crash test checks they are all on the board afterwards).
#include "Board.h"
#include "platform/net/Crypto.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// libcurl hands over an answer in pieces, so they are appended. Returning less than it gave would
// make it abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

struct Player {
    std::string id, secret, key, name;
};

// The id is the first 32 of the 64 hex digits of a SHA-256, taken over the key's hex text and not
// its raw bytes. The number goes only into the name; a fresh key pair is what makes the player
// distinct.
Player makePlayer(int n) {
    const auto pair = ls::makeKeyPair();
    const std::string id = ls::sha256Hex(pair->publicHex).substr(0, 32);
    return {id, pair->secretHex, pair->publicHex, "load" + std::to_string(n)};
}

// Returns the HTTP status, or 0 when the transfer itself failed, which the client threads count as
// failed.
long post(CURL* curl, const std::string& url, const Player& p, const std::string& body, std::string& answer) {
    const std::string digest = ls::sha256Hex(body);
    // The signature covers id, name and body digest together, so the headers sent below must carry
    // the same id and name.
    const std::string signature = *ls::sign(p.secret, board::signedMessage(p.id, p.name, digest));
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("X-Player-Id: " + p.id).c_str());
    headers = curl_slist_append(headers, ("X-Player-Key: " + p.key).c_str());
    headers = curl_slist_append(headers, ("X-Player-Name: " + p.name).c_str());
    headers = curl_slist_append(headers, ("X-Signature: " + signature).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    answer.clear();
    // Clears the previous call's options but keeps the open connection for reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, (url + "/v1/runs").c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl reads the body from the caller's memory, so it must live until perform returns. The
    // size is given because a recording may contain zero bytes, where a string length would stop.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle uses this list during the transfer, so it can be freed only now.
    curl_slist_free_all(headers);
    return status;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    std::string url = "http://127.0.0.1:8470", runsDir, acceptedFile;
    int clients = 8, readers = 2;
    long long day = 0;
    for (int k = 1; k + 1 < argc; k += 2) {
        const std::string a = argv[k], v = argv[k + 1];
        if (a == "--url") url = v;
        else if (a == "--runs") runsDir = v;
        else if (a == "--clients") clients = std::stoi(v);
        else if (a == "--readers") readers = std::stoi(v);
        else if (a == "--accepted") acceptedFile = v;
        else if (a == "--day") day = std::stoll(v);
        else {
            std::cerr << "usage: lanesplitter-board-load --runs DIR [--url URL] [--clients N] [--readers N] [--accepted FILE] [--day D]\n";
            return 2;
        }
    }
    // The recordings are read into memory before the clock starts, so disk time does not count
    // against the board.
    std::vector<std::string> bodies;
    for (const auto& e : std::filesystem::directory_iterator(runsDir))
        if (e.path().extension() == ".lsr") {
            std::ifstream f(e.path(), std::ios::binary);
            bodies.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        }
    if (bodies.empty()) {
        std::cerr << "lanesplitter-board-load: no .lsr files in " << runsDir << "\n";
        return 2;
    }
    // Done before any thread exists, because curl_easy_init would otherwise do this set-up itself
    // from several threads.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::atomic<size_t> next{0};
    std::atomic<int> ok{0}, refused{0}, busy{0}, failed{0};
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::vector<double> submitLatency, readLatency;
    std::ofstream accepted;
    // Appending keeps the digests of earlier loads in the same file.
    if (!acceptedFile.empty()) accepted.open(acceptedFile, std::ios::app);
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            // An easy handle may not be used by two threads at once, so each thread has one.
            CURL* curl = curl_easy_init();
            int made = 0;
            Player p = makePlayer(c);
            std::string answer;
            // The shared counter hands out each index once, so no two clients send the same
            // recording.
            for (size_t k; (k = next++) < bodies.size();) {
                // The first player sends 24 runs and later ones 25 each. Client 2 becomes number
                // 200025 at its 25th run, which keeps its name apart from those of other clients.
                if (++made % 25 == 0) p = makePlayer(c * 100000 + made);  // under the per-player limit
                const auto t0 = Clock::now();
                long status = post(curl, url, p, bodies[k], answer);
                // The same run is sent again by the same player. t0 is not reset, so the latency
                // includes these waits.
                while (status == 503) {  // busy: wait as the board asks, then again
                    ++busy;
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    status = post(curl, url, p, bodies[k], answer);
                }
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                // Guards the latencies, the accepted file and the error output. It is taken after
                // the request, so clients do not wait for each other's network calls.
                std::lock_guard lock(mutex);
                submitLatency.push_back(ms);
                if (status == 200) {
                    ++ok;
                    if (accepted.is_open()) accepted << ls::sha256Hex(bodies[k]) << std::endl;
                } else if (status >= 400 && status < 500) {
                    ++refused;
                    if (refused <= 3) std::cerr << "refused (" << status << "): " << answer << "\n";
                } else {
                    // Holds failed transfers (status 0), server errors other than 503, and
                    // unexpected codes below 400.
                    ++failed;
                }
            }
            curl_easy_cleanup(curl);
        });
    std::vector<std::thread> readerThreads;
    for (int r = 0; r < readers; ++r)
        readerThreads.emplace_back([&] {
            CURL* curl = curl_easy_init();
            std::string answer;
            const std::string top = url + "/v1/days/" + std::to_string(day) + "/top";
            while (!done) {
                answer.clear();
                curl_easy_reset(curl);
                curl_easy_setopt(curl, CURLOPT_URL, top.c_str());
                curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
                curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
                const auto t0 = Clock::now();
                const bool got = curl_easy_perform(curl) == CURLE_OK;
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                // A failed read leaves no latency behind; the short pause stops the loop from
                // spinning while the board is down.
                if (!got) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    continue;
                }
                std::lock_guard lock(mutex);
                readLatency.push_back(ms);
            }
            curl_easy_cleanup(curl);
        });
    // The clients set the length of the test. The time is taken before the readers are told to
    // stop, so their last request does not lower the rate. Once both groups are joined, the
    // vectors can be read without the mutex.
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    done = true;
    for (auto& t : readerThreads) t.join();
    // The rate counts accepted runs only: 120 accepted in 60 seconds prints 2.0, however many were
    // refused.
    std::printf("runs %zu: accepted %d, refused %d, failed %d (busy answers %d) in %.1f s: %.1f verified a second\n", bodies.size(), ok.load(),
                refused.load(), failed.load(), busy.load(), seconds, double(ok) / seconds);
    std::printf("submit latency ms: median %.0f, p99 %.0f; top-list reads %zu, latency ms: median %.1f, p99 %.1f\n",
                percentile(submitLatency, 0.5), percentile(submitLatency, 0.99), readLatency.size(), percentile(readLatency, 0.5),
                percentile(readLatency, 0.99));
    curl_global_cleanup();
    // Refusals alone still exit with 0; one failed submission makes it 1.
    return failed > 0 ? 1 : 0;
}
