// The host a run talks to, between the run and the game's own host (desktop, phone, scripted).
#pragma once

#include "platform/host/HostBridge.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ls {

struct Recording;

/// It passes every call on to the run's own host and notes the answers and the messages into a
/// recording. While a recording is played back it gives the recorded answers and messages instead,
/// and nothing reaches the own host: a replay never opens a page, shows an ad, quits or sends a
/// toast to the system. Toasts are shown in the game's window when a `show` is given.
class SessionHost : public HostBridge {
public:
    explicit SessionHost(std::unique_ptr<HostBridge> own);
    /// Notes into `rec` from now on (nullptr: notes nothing).
    void recordInto(Recording* rec) { recording_ = rec; }
    /// Answers from `rec` from its start; `frameNow` tells the frame being run (nullptr: live again).
    void playBack(const Recording* rec, std::function<std::uint32_t()> frameNow);
    /// Where a toast goes during playback (nullptr: nowhere).
    void showDuringPlayback(std::function<void(const std::string&)> show) { show_ = std::move(show); }
    bool playingBack() const { return playing_ != nullptr; }
    /// The run's own host (nullptr when there is none).
    HostBridge* own() const { return own_.get(); }

    void callStatic(const std::string& className, const std::string& method) override;
    void callStatic(const std::string& className, const std::string& method, const std::string& arg) override;
    int callActivityInt(const std::string& method) override;
    void openUrl(const std::string& url) override;
    void collectIncoming() override;

private:
    std::unique_ptr<HostBridge> own_;
    Recording* recording_ = nullptr;
    const Recording* playing_ = nullptr;
    std::function<std::uint32_t()> frameNow_;
    std::function<void(const std::string&)> show_;
    size_t answerAt_ = 0, messageAt_ = 0;
};

}  // namespace ls
