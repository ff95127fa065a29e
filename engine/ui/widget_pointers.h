#pragma once
// Per scene: which widget holds which pointer, and the widget actions waiting for the next frame.
// Kept in the scene so that nothing of it outlives the widgets it points at.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/service.h"

namespace sk {
class Scene;
}

namespace sk::ui {

class Widget;

class WidgetPointers final : public SceneService {
public:
    explicit WidgetPointers(Scene& scene) : scene_(&scene) {}

    /// The pointer went down on `w` at `at` (canvas units).
    void capture(long long pointer, Widget& w, glm::vec2 at);
    /// The widget holding the pointer, while it exists; null otherwise.
    Widget* holder(long long pointer) const;
    void release(long long pointer) { held_.erase(pointer); }
    std::vector<long long> pointers() const;
    bool holds(const Widget& w) const;
    /// Notes where a held pointer is now; true once it has gone further than kDragSlop from where
    /// it went down during this press (false for a pointer not held).
    bool moved_to(long long pointer, glm::vec2 at);

    void defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
    /// Runs what waits, in order (actions deferred meanwhile wait for the next frame).
    void run_deferred();
    std::size_t deferred_count() const { return deferred_.size(); }

    void object_removing(Object& object) override;

private:
    struct Hold {
        std::uint64_t object_id;
        Widget* widget;
        glm::vec2 down_at;
        bool dragged;
    };
    Scene* scene_;
    std::map<long long, Hold> held_;
    std::vector<std::function<void()>> deferred_;
};

} // namespace sk::ui
