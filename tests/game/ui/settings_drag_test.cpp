// The volume sliders of the settings screen dragged by a real finger: the volume follows the
// finger at once, and the save file is written once, when the finger lets go.
#include <SDL.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <tuple>

#include "engine/input/input_devices.h"
#include "engine/platform/event_sink.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_pass.h"
#include "game/input/bindings.h"
#include "game/scenes/menu_parts.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {
namespace {

// What changes whenever the file is written again: each write renames a new file over it.
using FileStamp = std::tuple<ino_t, long long, long long, off_t>;

FileStamp stamp(const std::filesystem::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return {};
    return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
            st.st_size};
}

struct Drag {
    const char* slider;
    bool music; // the music slider: the track's volume follows, and it restarts once at the end
};

void PrintTo(const Drag& c, std::ostream* os) {
    *os << c.slider;
}

class VolumeDrag : public GameScenes, public ::testing::WithParamInterface<Drag> {
  protected:
    VolumeDrag() : GameScenes(test_support::in_window(test_support::SessionSetup{}, {1920, 1080})) {}
    /// A finger event at a canvas point (the window is the canvas), handed over as the window
    /// loop does.
    void finger(Uint32 type, glm::vec2 canvas) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 3;
        e.tfinger.x = canvas.x / 1920.f;
        e.tfinger.y = canvas.y / 1080.f;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        SDL_Event polled;
        while (SDL_PollEvent(&polled))
            runtime->service<EventSinks>().dispatch(polled);
    }
    float music_base_volume() const {
        for (const Sound& entry : audio().sounds)
            if (entry.name == "Music")
                return entry.volume;
        return 0.f;
    }
};

TEST_P(VolumeDrag, FollowsTheFingerLiveAndSavesOnceWhenItLetsGo) {
    const Drag c = GetParam();
    DataClass start;
    start.CoinCount = 321.f;
    write_record(start);
    load(kMainMenuScene);
    in<ui::Button>("SettingsButton").click();
    seconds(1.0);
    AudioSource& music = source("Music");
    ASSERT_TRUE(music.is_playing());
    ui::Slider& slider = in<ui::Slider>(c.slider);
    const ui::CanvasRect r = slider.rect();
    ASSERT_FLOAT_EQ(slider.value(), 100.f);
    const auto at = [&r](float value) { return glm::vec2(r.min.x + r.size.x * value / 100.f, r.center().y); };

    const FileStamp before = stamp(save_file());
    int writes = 0, restarts = 0;
    FileStamp last = before;
    float last_time = music.time();
    const auto watch = [&] {
        const FileStamp now = stamp(save_file());
        writes += now != last ? 1 : 0;
        last = now;
        restarts += music.time() < last_time ? 1 : 0;
        last_time = music.time();
    };

    // From 100 down to 0, one step a frame: 101 values.
    finger(SDL_FINGERDOWN, at(100.f));
    frames(1);
    watch();
    for (int v = 99; v >= 0; --v) {
        finger(SDL_FINGERMOTION, at(static_cast<float>(v) + 0.2f));
        frames(1);
        watch();
        ASSERT_FLOAT_EQ(slider.value(), static_cast<float>(v));
        if (c.music) {
            ASSERT_FLOAT_EQ(record().MusicValue, static_cast<float>(v));
            ASSERT_NEAR(music.volume(), music_base_volume() * static_cast<float>(v) / 100.f, 1e-5f)
                << "the track's volume follows the finger";
        } else {
            ASSERT_FLOAT_EQ(record().SoundValue, static_cast<float>(v));
        }
    }
    EXPECT_EQ(writes, 0) << "nothing is saved while the finger is down";
    EXPECT_EQ(restarts, 0) << "the track plays on while it is dragged";

    finger(SDL_FINGERUP, at(0.f));
    frames(1);
    watch();
    frames(10);
    watch();
    EXPECT_EQ(writes, 1) << "one save for the whole drag";
    EXPECT_EQ(restarts, c.music ? 1 : 0);
    EXPECT_TRUE(music.is_playing());
    const DataClass saved_now = saved();
    EXPECT_FLOAT_EQ(c.music ? saved_now.MusicValue : saved_now.SoundValue, 0.f);
    EXPECT_FLOAT_EQ(c.music ? saved_now.SoundValue : saved_now.MusicValue, 100.f);
    EXPECT_FLOAT_EQ(saved_now.CoinCount, 321.f);
}

INSTANTIATE_TEST_SUITE_P(Table, VolumeDrag,
                         ::testing::Values(Drag{"SoundSlider", false}, Drag{"MusicSlider", true}),
                         [](const auto& info) { return std::string(info.param.slider); });

} // namespace
} // namespace sk::game::menus_test
