#pragma once
// The operations bound to a control, called in the order they were added (a tap on a switch may
// call two operations of the scene).
#include <functional>
#include <utility>
#include <vector>

namespace sk::ui {

template <class... Args> class Callbacks final {
public:
    void add(std::function<void(Args...)> fn) {
        if (fn)
            fns_.push_back(std::move(fn));
    }
    void clear() { fns_.clear(); }
    bool empty() const { return fns_.empty(); }
    std::size_t size() const { return fns_.size(); }
    void operator()(Args... args) const {
        // A copy: an operation may bind or clear others while they run.
        const auto fns = fns_;
        for (const auto& fn : fns)
            fn(args...);
    }

private:
    std::vector<std::function<void(Args...)>> fns_;
};

} // namespace sk::ui
