// Scheduled calls: a component's operation called by name once after a delay, or repeatedly with
// a first delay and a period, in scaled time. Disabling the component does not cancel them;
// destroying it does.
#pragma once

#include "platform/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ls {

class Component;
class Log;

class Scheduler {
public:
    void schedule(Component& target, const std::string& op, double now, double delay, double period, bool repeat);
    void cancel(const Component& target);
    void cancel(const Component& target, const std::string& op);
    bool pending(const Component& target, const std::string& op) const;
    size_t size() const { return calls_.size(); }

    /// Runs every call due at scaled time `now` (earliest first; a repeating call at most once per frame).
    void runDue(double now, Log& log);

    /// Routines: started at once up to their first wait, then resumed here each frame.
    void startRoutine(Component& owner, Routine routine, double scaledNow, double realNow);
    void stopRoutines(const Component& owner);
    void resumeRoutines(double scaledNow, double realNow, std::int64_t frame);
    size_t routineCount() const { return routines_.size(); }
    void clear();
    ~Scheduler();

private:
    struct Call {
        std::weak_ptr<Component> target;
        const Component* key;
        std::string op;
        double due;
        double period;
        bool repeat;
        std::uint64_t seq;
        bool cancelled = false;
    };
    struct Running {
        std::weak_ptr<Component> owner;
        const Component* key;
        Routine::Handle handle;
        double wakeAt;      // scaled or real seconds, by the wait kind
        bool real;
        std::int64_t frame; // a frame wait resumes on a later frame than this
        bool stopped = false;
    };
    bool arm(Running& r, double scaledNow, double realNow, std::int64_t frame);
    std::vector<Call> calls_;
    std::vector<Running> routines_;
    std::uint64_t seq_ = 0;
    std::int64_t frame_ = 0;
};

}  // namespace ls
