#pragma once
// A small arena for player tests: a record in a temporary directory, a floor, the player as the
// arena builds it, a sound catalogue and a camera shake, stepped one physics step per frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "tests/support/temp_dir.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera_noise.h"
#include "engine/render/sprite.h"
#include "engine/render/virtual_camera.h"
#include "game/content/sounds.h"
#include "game/player/GRoundCehckImp.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/scenes/player_template.h"
#include "game/scenes/scene_parts.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraShake.h"

namespace sk::game::testing {

constexpr double kStep = 0.02; // one physics step per frame keeps counts exact

class PlayerScene : public ::testing::Test {
protected:
    test_support::TempDir temp{"sk-player"};
    std::filesystem::path dir = temp.path();
    std::unique_ptr<Runtime> runtime;
    // What the scene under test holds besides the floor and the player.
    std::function<void(Scene&)> extra;
    int landing_effects = 0;
    int dash_bursts = 0;
    int after_images = 0;

    void TearDown() override { runtime.reset(); }

    void start() {
        RuntimeConfig config;
        config.data_dir = dir;
        runtime = std::make_unique<Runtime>(config);
        runtime->service<InputState>();
        runtime->register_scene(2, "Arena", [this](Scene& s) {
            HighScore& record = add_high_score(s);
            auto& audio = s.create("Audio").add<AudioManager>();
            audio.SaveScript = &record;
            Sound slide;
            slide.name = "SlideSound3";
            slide.clip = content::make_clip("SlideSound3");
            audio.sounds.push_back(slide);
            Object& vcam = s.create("vcam");
            vcam.add<VirtualCamera>();
            vcam.add<CameraNoise>();
            s.create("CameraShake").add<CameraShake>().VirtualCamera = vcam.get<VirtualCamera>();
            add_block(s, "Ground", "Ground", {0.f, -1.f}, {200.f, 2.f}, "ground");
            if (extra)
                extra(s);
            Object& player = build_player(s, record);
            player.transform().set_position(glm::vec2(0.f, 0.6f));
            player.get_in_children<GRoundCehckImp>()->particle = {"Landing", [this](Object&) { ++landing_effects; }};
            auto& move = *player.get<PlayerMovemnt>();
            move.DashParticle = {"DashBurst", [this](Object&) { ++dash_bursts; }};
            move.dashEffect = {"AfterImage", [this](Object&) { ++after_images; }};
        });
        runtime->load_scene(2);
    }
    Scene& scene() { return *runtime->scene(); }
    InputState& input() { return runtime->service<InputState>(); }
    PlayerMovemnt& move() { return *scene().find_object_of_type<PlayerMovemnt>(); }
    Rigidbody& body() { return *move().object().get<Rigidbody>(); }
    Sprite& sprite() { return *move().object().get_in_children<Sprite>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->frame(kStep);
    }
    void press_jump() {
        input().set_button("Jump", true);
        frames(1);
        input().set_button("Jump", false);
    }
    void settle() { frames(60); }
};


} // namespace sk::game::testing
