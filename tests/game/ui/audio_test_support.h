#pragma once
// A runtime over a temporary data directory whose scene 0 holds the progress record and a sound
// catalogue built from the synthesised clips, as a game scene does.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/runtime.h"
#include "tests/support/temp_dir.h"
#include "game/content/sounds.h"
#include "game/progress/HighScore.h"
#include "game/ui/AudioManager.h"

namespace sk::game::testing {

using AudioTempDir = test_support::TempDir;

inline Sound entry(std::string name, ClipRef clip, float volume = 0.75f, float volumeVariance = 0.1f,
                   float pitch = 1.f, float pitchVariance = 0.1f, bool loop = false) {
    Sound s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.volume = volume;
    s.volumeVariance = volumeVariance;
    s.pitch = pitch;
    s.pitchVariance = pitchVariance;
    s.loop = loop;
    return s;
}

/// Scene 0: "HighScore" first, then "Audio" with the catalogue that `fill` sets up (the scene data).
class CatalogueScene {
public:
    using Fill = std::function<void(AudioManager&, content::SoundLibrary&)>;

    explicit CatalogueScene(Fill fill, std::uint64_t seed = 7) : runtime_(config(dir_.path(), seed)) {
        runtime_.register_scene(0, "Catalogue", [this, fill = std::move(fill)](Scene& s) {
            auto& record = s.create("HighScore").add<HighScore>();
            auto& au = s.create("Audio").add<AudioManager>();
            au.SaveScript = &record;
            au.mixerGroup = "Sound";
            fill(au, library());
            if (extra_)
                extra_(s);
        });
    }

    /// More scene content, added after the catalogue object.
    void set_extra(std::function<void(Scene&)> extra) { extra_ = std::move(extra); }

    void load() { runtime_.load_scene(0); }
    Runtime& runtime() { return runtime_; }
    Scene& scene() { return *runtime_.scene(); }
    AudioManager& au() { return *scene().find_object_of_type<AudioManager>(); }
    HighScore& record() { return *scene().find_object_of_type<HighScore>(); }
    content::SoundLibrary& library() { return runtime_.service<content::SoundLibrary>(); }
    ClipRef clip(std::string_view name) { return library().get(name); }

private:
    static RuntimeConfig config(const std::filesystem::path& dir, std::uint64_t seed) {
        RuntimeConfig c;
        c.data_dir = dir;
        c.seed = seed;
        return c;
    }
    AudioTempDir dir_;
    Runtime runtime_;
    std::function<void(Scene&)> extra_;
};

} // namespace sk::game::testing
