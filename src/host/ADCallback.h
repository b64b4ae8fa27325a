// A receiver of rewarded-video events; `i` is the number the caller passed with its request. The
// gateway holds receivers and callbacks by weak handles: one that is gone by the time the host
// answers (its scene was unloaded during the video) is skipped, never reached.
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <functional>
#include <memory>
#include <utility>

class ADCallback {
public:
    ADCallback() = default;
    ADCallback(const ADCallback&) {}  // a copy is a receiver of its own, with its own lifetime
    ADCallback& operator=(const ADCallback&) { return *this; }
    virtual ~ADCallback() = default;
    virtual void onVideoComplete(int i) = 0;
    virtual void onVideoFailed(int i) = 0;
    virtual void onVideoClose(int i) = 0;
    virtual void onVideoShow(int i) = 0;

    /// Expires when this receiver is destroyed.
    std::weak_ptr<void> lifetime() const { return alive_; }

private:
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

/// A weak handle to a receiver: empty once the receiver is destroyed, or, for a receiver that is a
/// component, once the component is destroyed (at once, not at the end of the frame).
class ADCallbackRef {
public:
    ADCallbackRef() = default;
    ADCallbackRef(std::nullptr_t) {}
    ADCallbackRef(ADCallback* r);
    ADCallback* get() const;
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = ADCallbackRef(); }

private:
    ADCallback* raw_ = nullptr;
    std::weak_ptr<void> life_;
    ls::Ref<ls::Component> component_;
    bool isComponent_ = false;
};

/// A callback that may be bound to the component it belongs to: a bound one runs only while that
/// component lives (a lambda capturing a component must be bound to it); an unbound one always runs.
class ADAction {
public:
    ADAction() = default;
    ADAction(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, ADAction>>>
    ADAction(F fn) : fn_(std::move(fn)) {}
    template <class F>
    ADAction(ls::Component& owner, F fn) : fn_(std::move(fn)), owner_(&owner), bound_(true) {}

    /// Set, and its owner (if bound) still lives.
    explicit operator bool() const;
    /// Set, whether or not its owner still lives.
    bool isSet() const { return bool(fn_); }
    /// Runs it if it is set and its owner lives.
    void operator()() const;

private:
    std::function<void()> fn_;
    ls::Ref<ls::Component> owner_;
    bool bound_ = false;
};
