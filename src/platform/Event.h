// Multicast events. Handlers run in subscription order; adding or removing a handler while the
// event is being raised is safe and takes effect after that raise.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ls {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    /// Subscribes; `owner` lets a subscriber remove all its handlers at once.
    Id add(const void* owner, Handler h) {
        Id id = ++nextId_;
        (raising_ ? pending_ : slots_).push_back({id, owner, std::move(h), false});
        return id;
    }
    void remove(Id id) {
        for (auto* list : {&slots_, &pending_})
            for (auto& s : *list)
                if (s.id == id) s.removed = true;
        compact();
    }
    void removeOwner(const void* owner) {
        for (auto* list : {&slots_, &pending_})
            for (auto& s : *list)
                if (s.owner == owner) s.removed = true;
        compact();
    }
    bool hasHandlers() const {
        for (auto& s : slots_) if (!s.removed) return true;
        for (auto& s : pending_) if (!s.removed) return true;
        return false;
    }
    size_t count() const {
        size_t n = 0;
        for (auto& s : slots_) n += !s.removed;
        for (auto& s : pending_) n += !s.removed;
        return n;
    }
    void clear() { for (auto& s : slots_) s.removed = true; pending_.clear(); compact(); }

    void raise(Args... args) {
        ++raising_;
        // Only the handlers present when the raise began run; indices stay valid because
        // additions wait in pending_ and removals only mark.
        size_t n = slots_.size();
        for (size_t k = 0; k < n; ++k)
            if (!slots_[k].removed) slots_[k].fn(args...);
        --raising_;
        compact();
    }

private:
    struct Slot {
        Id id;
        const void* owner;
        Handler fn;
        bool removed;
    };
    void compact() {
        if (raising_) return;
        std::erase_if(slots_, [](const Slot& s) { return s.removed; });
        for (auto& s : pending_) if (!s.removed) slots_.push_back(std::move(s));
        pending_.clear();
    }
    std::vector<Slot> slots_;
    std::vector<Slot> pending_;
    int raising_ = 0;
    Id nextId_ = 0;
};

/// The empty sender and arguments of the game's two-argument events.
struct EventArgs {};

}  // namespace ls
