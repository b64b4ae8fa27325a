#include "SessionHost.h"

#include "Recording.h"

namespace ls {

SessionHost::SessionHost(std::unique_ptr<HostBridge> own) : own_(std::move(own)) {}

void SessionHost::playBack(const Recording* rec, std::function<std::uint32_t()> frameNow) {
    playing_ = rec;
    frameNow_ = std::move(frameNow);
    answerAt_ = messageAt_ = 0;
}

// During playback the replies these calls brought come from the recording (collectIncoming).
void SessionHost::callStatic(const std::string& className, const std::string& method) {
    if (own_ && !playing_) own_->callStatic(className, method);
}

void SessionHost::callStatic(const std::string& className, const std::string& method, const std::string& arg) {
    if (!playing_) {
        if (own_) own_->callStatic(className, method, arg);
    } else if (method == "androidToast" && show_) {
        show_(arg);
    }
}

int SessionHost::callActivityInt(const std::string& method) {
    if (playing_) {
        // The answers come in the order they were asked; a question the run did not ask then is
        // answered by the own host (the replay has gone its own way already).
        if (answerAt_ < playing_->hostAnswers.size() && playing_->hostAnswers[answerAt_].method == method)
            return playing_->hostAnswers[answerAt_++].value;
        return own_ ? own_->callActivityInt(method) : 0;
    }
    const int answer = own_ ? own_->callActivityInt(method) : 0;
    if (recording_ && recording_->hostAnswers.size() < Recording::kMaxHostAnswers)
        recording_->hostAnswers.push_back({method.substr(0, Recording::kMaxText), answer});
    return answer;
}

void SessionHost::openUrl(const std::string& url) {
    if (own_ && !playing_) own_->openUrl(url);
}

void SessionHost::collectIncoming() {
    if (own_) {
        own_->collectIncoming();
        for (auto& m : own_->takeMessages())
            if (!playing_) inbox_.push_back(std::move(m));
    }
    if (playing_) {
        // Only what was delivered in this frame when it was recorded.
        inbox_.clear();
        const std::uint32_t now = frameNow_ ? frameNow_() : 0;
        const auto& list = playing_->hostMessages;
        while (messageAt_ < list.size() && list[messageAt_].frame < now) ++messageAt_;
        while (messageAt_ < list.size() && list[messageAt_].frame == now) inbox_.push_back(list[messageAt_++].message);
        return;
    }
    if (recording_ && !recording_->frames.empty())
        for (auto& m : inbox_)
            if (recording_->hostMessages.size() < Recording::kMaxHostMessages)
                recording_->hostMessages.push_back({std::uint32_t(recording_->frames.size() - 1),
                                                    {m.object.substr(0, Recording::kMaxText), m.method.substr(0, Recording::kMaxText),
                                                     m.arg.substr(0, Recording::kMaxText)}});
}

}  // namespace ls
