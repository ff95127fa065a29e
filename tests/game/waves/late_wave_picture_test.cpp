// A late wave as the player sees it, drawn in software from the game's own arena: the third
// wave's enemies of several kinds on screen at once, a bomb's blast, and the countdown. The player
// stands where the run starts and fires in short bursts; the player's and the Source's health
// are kept from running out, so that the run reaches the third wave. The frame is written as a
// PNG (to $SK_LATE_WAVE_PNG when set, which is how the picture in docs/ is made).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_state.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/png_file.h"
#include "engine/render/viewport.h"
#include "engine/ui/text.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/PlayerMovemnt.h"
#include "game/waves/SourceHealth.h"
#include "game/waves/Spawners.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

TEST(LateWave, SeveralKindsABlastAndTheCountdownOnOneScreen) {
    test_support::Arena arena(test_support::drawn<test_support::ArenaSetup>(4));
    Runtime& runtime = *arena.runtime;
    Scene& scene = arena.scene();
    auto& player = *scene.find_object_of_type<PlayerMovemnt>();
    auto& source = *scene.find_object_of_type<SourceHealth>();
    auto& spawners = *scene.find_object_of_type<Spawners>();

    const Viewport viewport = Viewport::fit({kWidth, kHeight});
    int enemies_on_screen = 0;
    auto kinds_on_screen = [&] {
        std::set<std::string> kinds;
        enemies_on_screen = 0;
        const Camera& camera = *Camera::main(scene);
        for (EnemyAI* e : scene.find_objects_of_type<EnemyAI>()) {
            const glm::vec2 at = camera.world_to_screen(glm::vec2(e->transform().position()), viewport);
            if (at.x > 0.f && at.x < kWidth && at.y > 0.f && at.y < kHeight) {
                kinds.insert(e->TriangleName);
                ++enemies_on_screen;
            }
        }
        return kinds;
    };
    auto blast_on_screen = [&] {
        const Camera& camera = *Camera::main(scene);
        for (const auto& o : scene.objects())
            if (o->name() == "ExplosionEffect") {
                const glm::vec2 at = camera.world_to_screen(glm::vec2(o->transform().position()), viewport);
                if (at.x > 0.f && at.x < kWidth)
                    return true;
            }
        return false;
    };

    // Into the fourth wave or later, until a blast, four kinds or more and a crowd are on screen
    // together.
    bool ready = false;
    InputState& input = runtime.service<InputState>();
    while (!ready && spawners.clock_seconds() < 400.f) {
        // Bursts of fire now and then: a few kills, and a crowd that still grows.
        input.set_axis("Vertical", std::fmod(spawners.clock_seconds(), 15.f) < 1.f ? 1.f : 0.f);
        runtime.frame(1.0 / 60.0);
        if (player.Health < 150.f)
            player.Health = 150.f;
        if (source.ObjectHealth < 300.f)
            source.ObjectHealth = 300.f;
        ready = spawners.waves_started() >= 4 && blast_on_screen() && kinds_on_screen().size() >= 4 &&
                enemies_on_screen >= 12;
    }
    ASSERT_TRUE(ready) << "no blast among four kinds in a late wave: t " << spawners.clock_seconds()
                       << " waves " << spawners.waves_started() << " scale " << runtime.clock().time_scale()
                       << " kinds " << kinds_on_screen().size();
    ASSERT_FLOAT_EQ(runtime.clock().time_scale(), 1.f) << "the run goes on";
    const std::string countdown = spawners.timer->text();
    EXPECT_EQ(countdown, std::to_string(Spawners::Countdown(spawners.clock_seconds())));

    SurfacePtr surface = arena.draw({kWidth, kHeight});

    const char* out = std::getenv("SK_LATE_WAVE_PNG");
    const std::filesystem::path file = out ? std::filesystem::path(out) : arena.temp.file("late_wave.png");
    ASSERT_TRUE(write_png(surface.get(), file));
    EXPECT_GT(std::filesystem::file_size(file), 10000u);
}

} // namespace
} // namespace sk::game
