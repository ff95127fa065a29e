#pragma once
// Something that takes SDL events from the window loop (input devices, widgets). Sinks are kept by
// EventSinks, a runtime service; the window loop (or a test) pushes every polled event through it.
#include <vector>

#include "engine/core/service.h"

union SDL_Event;

namespace sk {

class EventSink {
public:
    virtual ~EventSink() = default;
    /// Returns true when the event was used up (later sinks do not see it).
    virtual bool handle(const SDL_Event& event) = 0;
};

class EventSinks final : public RuntimeService {
public:
    /// The sink must outlive the service or be removed first.
    void add(EventSink* sink) { sinks_.push_back(sink); }
    /// Before every sink added so far (something drawn over everything takes its presses first).
    void add_first(EventSink* sink) { sinks_.insert(sinks_.begin(), sink); }
    void remove(EventSink* sink) { std::erase(sinks_, sink); }
    /// Returns true when some sink used the event up.
    bool dispatch(const SDL_Event& event) {
        for (EventSink* s : sinks_)
            if (s->handle(event))
                return true;
        return false;
    }

private:
    std::vector<EventSink*> sinks_;
};

} // namespace sk
