#pragma once
// The game's own scenes (0 menu, 1 shop, 2 arena) on a runtime over a temporary data directory,
// stepped in frames of 0.02 real seconds (one physics step each), with the save file read back as
// a reader of it sees it.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/progress/DataClass.h"
#include "game/progress/HighScore.h"
#include "game/scenes/scenes.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ButtonLevelController.h"
#include "game/ui/Music.h"
#include "tests/support/progress_session.h"
#include "tests/support/session.h"

namespace sk::game::menus_test {

constexpr double kFrame = 0.02;

inline int frames_for(double seconds) {
    return static_cast<int>(seconds / kFrame + 0.5);
}

class GameScenes : public ::testing::Test, public test_support::Session {
  protected:
    explicit GameScenes(const test_support::SessionSetup& setup = {}) : Session(setup) {}

    /// Puts a record in place before a scene loads.
    void write_record(const DataClass& d) const { ASSERT_TRUE(test_support::store_record(*runtime, d)); }

    /// Loads the scene and runs its first frame (started hooks, the music's first step).
    void load(int index) {
        runtime->load_scene(index);
        frames(1);
    }
    void frames(int n) const {
        for (int i = 0; i < n; ++i)
            runtime->frame(kFrame);
    }
    void seconds(double s) const { frames(frames_for(s)); }

    int scene_index() const { return runtime->active_scene_index(); }
    float time_scale() const { return runtime->clock().time_scale(); }
    HighScore& record() const { return *scene().find_object_of_type<HighScore>(true); }
    ButtonLevelController& controller() const {
        return *scene().find_object_of_type<ButtonLevelController>(true);
    }
    AudioManager& audio() const { return *scene().find_object_of_type<AudioManager>(true); }
    Object& object(std::string_view name) const {
        Object* o = scene().find(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    template <class T> T& in(std::string_view name) const {
        T* t = object(name).get<T>();
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    /// The catalogue's source of an entry.
    AudioSource& source(std::string_view entry) const {
        for (Sound& s : audio().sounds)
            if (s.name == entry)
                return *s.source;
        ADD_FAILURE() << "no entry " << entry;
        return *audio().sounds.front().source;
    }
};

} // namespace sk::game::menus_test
