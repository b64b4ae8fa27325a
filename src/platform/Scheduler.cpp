/*
 * Keeps delayed calls and coroutines as two flat lists that the owner of the clock drives by
 * passing in the current time. runDue picks what is due and calls it by name, while resumeRoutines
 * resumes each coroutine whose wait is over and arm records its next wait. Both hold their
 * component by weak pointer and drop entries whose component is gone. Code run from either pass
 * may add entries, so positions and references are looked up again after each call out.
 */
#include "platform/Scheduler.h"

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Object.h"

#include <algorithm>

namespace ls {

Scheduler::~Scheduler() { clear(); }

// Handles were released from their Routine, so this list owns the coroutine frames and must
// destroy them; dropping the entries alone would leak them.
void Scheduler::clear() {
    calls_.clear();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
}

// A negative delay counts as 0. The rising seq_ breaks ties between equal due times and identifies
// the call after calls_ has been reallocated.
void Scheduler::schedule(Component& target, const std::string& op, double now, double delay, double period, bool repeat) {
    calls_.push_back({target.weak_from_this(), &target, op, now + std::max(0.0, delay), period, repeat, ++seq_});
}

void Scheduler::cancel(const Component& target) {
    for (auto& c : calls_)
        if (c.key == &target) c.cancelled = true;
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

void Scheduler::cancel(const Component& target, const std::string& op) {
    for (auto& c : calls_)
        if (c.key == &target && c.op == op) c.cancelled = true;
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

bool Scheduler::pending(const Component& target, const std::string& op) const {
    for (auto& c : calls_)
        if (c.key == &target && c.op == op && !c.cancelled) return true;
    return false;
}

void Scheduler::runDue(double now, Log& log) {
    // Pick the due calls first (earliest due, then order of scheduling); calls scheduled or
    // cancelled by what runs here take effect for this same pass only through `cancelled`.
    std::vector<std::pair<double, std::uint64_t>> due;  // (due time, order of scheduling)
    for (auto& c : calls_)
        if (!c.cancelled && c.due <= now) due.emplace_back(c.due, c.seq);
    if (due.empty()) return;
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
        const std::uint64_t seq = entry.second;  // calls_ may grow below, so look it up anew
        auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.seq == seq; });
        if (it == calls_.end() || it->cancelled) continue;
        // The locked pointer keeps the component alive during its own call, and op is copied
        // because that call may erase or move the entry.
        auto target = it->target.lock();
        std::string op = it->op;
        if (!target || target->destroyed()) {
            it->cancelled = true;
            continue;
        }
        if (it->repeat && it->period > 0) {
            it->due += it->period;
            // With period 0.5 and due 1.0, a pass at 1.2 sets 1.5. A pass at 3.0 would also get
            // 1.5, already past, so the next due becomes 3.5.
            if (it->due <= now) it->due = now + it->period;  // fell far behind: no burst of catch-up calls
        } else {
            // Marked before the call, so pending() is already false inside the operation and it
            // can schedule itself again. A repeating call with period 0 also ends here.
            it->cancelled = true;
        }
        if (!callByName(*target, op))
            log.once(LogLevel::Debug, "no-op:" + target->type().name + "." + op,
                     target->type().name + " has no operation \"" + op + "\"; scheduled call ignored");
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

bool Scheduler::arm(Running& r, double scaledNow, double realNow, std::int64_t frame) {
    auto& w = r.handle.promise().wait;
    r.real = w.kind == RoutineWait::Kind::Real;
    r.frame = frame;
    switch (w.kind) {
    // A negative wakeAt marks a frame wait; resumeRoutines then compares frame numbers, not times.
    case RoutineWait::Kind::Frame: r.wakeAt = -1; break;
    case RoutineWait::Kind::Scaled: r.wakeAt = scaledNow + w.seconds; break;
    case RoutineWait::Kind::Real: r.wakeAt = realNow + w.seconds; break;
    }
    return !r.handle.done();
}

void Scheduler::startRoutine(Component& owner, Routine routine, double scaledNow, double realNow) {
    Routine::Handle h = routine.release();
    if (!h) return;
    h.resume();  // runs up to its first wait at once
    if (h.done()) {
        h.destroy();
        return;
    }
    Running r{owner.weak_from_this(), &owner, h, 0, false, frame_};
    arm(r, scaledNow, realNow, frame_);
    routines_.push_back(r);
}

// Only marks them, since a routine may stop its own owner's routines while it is running;
// resumeRoutines destroys the frames after its loop.
void Scheduler::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.key == &owner) r.stopped = true;
}

void Scheduler::resumeRoutines(double scaledNow, double realNow, std::int64_t frame) {
    frame_ = frame;
    // Index loop: a resumed routine may start others, which wait for the next frame.
    size_t n = routines_.size();
    for (size_t k = 0; k < n; ++k) {
        Running& r = routines_[k];
        if (r.stopped) continue;
        auto owner = r.owner.lock();
        if (!owner || owner->destroyed()) {
            r.stopped = true;
            continue;
        }
        // A frame wait armed in frame 7 is not ready in 7 but is in 8.
        bool ready = r.wakeAt < 0 ? frame > r.frame : (r.real ? realNow : scaledNow) >= r.wakeAt;
        if (!ready) continue;
        Routine::Handle h = routines_[k].handle;
        h.resume();
        Running& again = routines_[k];  // the vector may have grown
        if (h.done())
            again.stopped = true;
        else
            arm(again, scaledNow, realNow, frame);
    }
    for (auto& r : routines_)
        if (r.stopped && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(routines_, [](const Running& r) { return r.stopped; });
}

}  // namespace ls
