#pragma once
// The one runtime: scenes by build index, the clock, the shared random generator (and a cosmetic
// one beside it), the data directory and the runtime services (input, audio, screen). Runs one
// frame at a time.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"

namespace sk {

struct RuntimeConfig {
    std::uint64_t seed = 1;
    /// Where the app keeps its files; without a trailing separator.
    std::filesystem::path data_dir = ".";
    /// Physics steps at most per frame; the rest of a long frame is dropped.
    int max_steps_per_frame = 8;
};

class Runtime final {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    void register_scene(int build_index, std::string name, SceneBuilder builder);
    bool has_scene(int build_index) const { return builders_.count(build_index) != 0; }
    /// Loads at the end of the current frame; with no scene loaded yet (or outside a frame before
    /// the first one), loads at once. An unknown index logs an error and changes nothing.
    void load_scene(int build_index);
    Scene* scene() const { return scene_.get(); }
    /// Called as a scene loads: after the old one is gone, before the new one is built. The
    /// program's rules of where a run's simulation starts hook in here.
    using LoadHook = std::function<void(Runtime&, int build_index)>;
    void set_load_hook(LoadHook hook) { load_hook_ = std::move(hook); }
    /// Starts the simulation afresh, as in a runtime just made: the generator reseeded with
    /// `seed`, game time at 0 with no step begun and a time scale of 1. Real time and the frame
    /// count go on (nothing of the run reads them but as spans).
    void restart_simulation(std::uint64_t seed);
    /// The loaded scene with this serial, or the one being torn down, else null (handles ask).
    Scene* scene_by_serial(std::uint64_t serial) const;
    /// The build index of the active scene, or -1.
    int active_scene_index() const { return scene_ ? scene_->build_index() : -1; }

    /// Runs one frame of `real_seconds` (see component.h for the order).
    void frame(double real_seconds);
    /// Runs whole frames of exactly 1/60 s for `seconds` of frame time.
    void run_for(double seconds, double frame_seconds = 1.0 / 60.0);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    /// The simulation's generator: every draw that shapes the run comes from here.
    Random& random() { return random_; }
    /// Cosmetic variance (a sound's volume and pitch): seeded alike but drawn apart, so that what
    /// is heard or shown, and whether it is asked for at all, never changes the run.
    Random& cosmetic_random() { return cosmetic_random_; }
    const std::filesystem::path& data_dir() const { return config_.data_dir; }
    void set_data_dir(std::filesystem::path dir) { config_.data_dir = std::move(dir); }

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    /// Steps run in the last frame.
    int steps_last_frame() const { return steps_last_frame_; }

    /// Runtime services: made on first use with S() or put in place with emplace_service (which
    /// replaces one of the same type). They go after the scene, in the reverse order of their
    /// making: one may use those made before it.
    template <class S, class... Args> S& emplace_service(Args&&... args) {
        auto owned = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *owned;
        if (auto it = service_index_.find(typeid(S)); it != service_index_.end()) {
            RuntimeService* old = it->second;
            service_index_.erase(it);
            drop_service(old);
        }
        services_.push_back(std::move(owned));
        service_index_.emplace(typeid(S), &ref);
        return ref;
    }
    template <class S> S& service() {
        if (S* s = find_service<S>())
            return *s;
        return emplace_service<S>();
    }
    template <class S> S* find_service() const {
        auto it = service_index_.find(typeid(S));
        return it == service_index_.end() ? nullptr : static_cast<S*>(it->second);
    }

private:
    friend class Scene;
    void load_now(int build_index);
    void drop_service(RuntimeService* s);
    void destroy_scene();

    RuntimeConfig config_;
    Clock clock_;
    Random random_;
    Random cosmetic_random_;
    std::map<int, std::pair<std::string, SceneBuilder>> builders_;
    LoadHook load_hook_;
    std::unique_ptr<Scene> scene_;
    Scene* unloading_ = nullptr; // while its destructor runs; scene() is null by then
    std::uint64_t scene_serials_ = 0;
    int pending_load_ = -1;
    bool in_frame_ = false;
    bool tearing_down_ = false;
    bool quit_requested_ = false;
    int steps_last_frame_ = 0;
    std::vector<std::unique_ptr<RuntimeService>> services_; // in the order they were made
    std::unordered_map<std::type_index, RuntimeService*> service_index_;
};

} // namespace sk
