#include "engine/core/runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace sk {

Runtime::Runtime(RuntimeConfig config)
    : config_(std::move(config)), random_(config_.seed), cosmetic_random_(config_.seed) {}

Runtime::~Runtime() {
    // The scene goes before the services its components may still use.
    destroy_scene();
    tearing_down_ = true;
    // Newest first (see emplace_service).
    destroy_newest_first(services_, service_index_);
}

void Runtime::drop_service(RuntimeService* s) {
    for (auto it = services_.begin(); it != services_.end(); ++it)
        if (it->get() == s) {
            std::unique_ptr<RuntimeService> owned = std::move(*it);
            services_.erase(it);
            return; // goes here, out of the list
        }
}

void Runtime::destroy_scene() {
    tearing_down_ = true;
    std::unique_ptr<Scene> going = std::move(scene_);
    unloading_ = going.get();
    going.reset();
    unloading_ = nullptr;
    tearing_down_ = false;
}

Scene* Runtime::scene_by_serial(std::uint64_t serial) const {
    if (scene_ && scene_->serial() == serial)
        return scene_.get();
    if (unloading_ && unloading_->serial() == serial)
        return unloading_;
    return nullptr;
}

void Runtime::register_scene(int build_index, std::string name, SceneBuilder builder) {
    builders_[build_index] = {std::move(name), std::move(builder)};
}

void Runtime::load_scene(int build_index) {
    if (!has_scene(build_index)) {
        log::error("Scene " + std::to_string(build_index) + " is not in the build");
        return;
    }
    if (tearing_down_) {
        // A removed hook of the old scene: loading from there would nest inside the teardown.
        log::warning("Scene " + std::to_string(build_index) + " was asked for while a scene is torn down; ignored");
        return;
    }
    if (!scene_ || !in_frame_) {
        load_now(build_index);
        return;
    }
    pending_load_ = build_index;
}

void Runtime::load_now(int build_index) {
    pending_load_ = -1;
    destroy_scene();
    if (load_hook_)
        load_hook_(*this, build_index);
    const auto& [name, builder] = builders_.at(build_index);
    scene_ = std::make_unique<Scene>(*this, build_index, name);
    Scene::Batch batch(*scene_);
    builder(*scene_);
}

void Runtime::restart_simulation(std::uint64_t seed) {
    random_.reseed(seed);
    clock_.time_ = 0.0;
    clock_.accumulator_ = 0.0;
    clock_.delta_time_ = 0.f;
    clock_.time_scale_ = 1.f;
}

void Runtime::frame(double real_seconds) {
    if (real_seconds < 0.0)
        real_seconds = 0.0;
    in_frame_ = true;
    ++clock_.frame_;
    clock_.real_delta_time_ = static_cast<float>(real_seconds);
    clock_.real_frame_seconds_ = real_seconds;
    clock_.real_time_ += real_seconds;
    const double game_dt = real_seconds * clock_.time_scale_;
    double frame_time = clock_.time_ + game_dt;
    clock_.time_ = frame_time;
    clock_.delta_time_ = static_cast<float>(game_dt);

    for (std::size_t i = 0; i < services_.size(); ++i)
        services_[i]->begin_frame();

    steps_last_frame_ = 0;
    if (scene_) {
        scene_->start_pending();

        // Each step sees the game time at which it falls; the frame's hooks see the frame's time.
        const double step = clock_.step_duration_;
        clock_.accumulator_ += game_dt;
        const float frame_delta = clock_.delta_time_;
        while (clock_.accumulator_ + 1e-9 >= step) {
            if (steps_last_frame_ >= config_.max_steps_per_frame) {
                clock_.accumulator_ = 0.0; // a long stall is dropped, not caught up
                break;
            }
            clock_.accumulator_ -= step;
            ++steps_last_frame_;
            clock_.time_ = frame_time - std::max(clock_.accumulator_, 0.0);
            clock_.delta_time_ = clock_.step_duration_;
            // Components made during the last step start before this one can reach them.
            if (steps_last_frame_ > 1 && scene_->has_pending_start())
                scene_->start_pending();
            scene_->fixed_step(clock_.step_duration_);
            if (clock_.time_scale_ <= 0.f) {
                // A step stopped game time (the end of a run): the rest of the frame is not played.
                clock_.accumulator_ = 0.0;
                frame_time = clock_.time_;
                break;
            }
        }
        if (clock_.accumulator_ < 0.0)
            clock_.accumulator_ = 0.0;
        clock_.time_ = frame_time;
        clock_.delta_time_ = frame_delta;

        scene_->update();
        scene_->run_due();
        scene_->sweep_removals();
        if (pending_load_ >= 0)
            load_now(pending_load_);
    }

    for (std::size_t i = 0; i < services_.size(); ++i)
        services_[i]->end_frame();
    in_frame_ = false;
}

void Runtime::run_for(double seconds, double frame_seconds) {
    const auto frames = static_cast<long long>(std::llround(seconds / frame_seconds));
    for (long long i = 0; i < frames && !quit_requested_; ++i)
        frame(frame_seconds);
}

} // namespace sk
