/*
 * Checks that pictures and sounds loaded from an on-disk cache match ones built from scratch, and
 * that an unusable cache costs only a rebuild. Start brings the game up on a given cache directory
 * and notes where the pictures came from, so two Starts on one directory act out a cold run and a
 * warm one. The expect_fresh helpers hold the results against newly made content. The damage test
 * takes each way of spoiling the files through three starts: one writes the cache, one meets the
 * damage, one shows what was kept. The last two tests exercise the seal and the key without
 * starting a game.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/log.h"
#include "engine/platform/file_io.h"
#include "engine/render/draw_frame.h"
#include "engine/render/texture_registry.h"
#include "engine/render/world_pass.h"
#include "engine/ui/ui_pass.h"
#include "game/content/art.h"
#include "game/content/content_cache.h"
#include "game/content/sounds.h"
#include "tests/support/arena.h"
#include "tests/support/temp_dir.h"

namespace sk::game::content {
namespace {

namespace fs = std::filesystem;

// What a start without a cache makes, once for every test.
const TextureRegistry& fresh_pictures() {
    // Built on the first call and never deleted, so the reference stays good for every later test
    // and no destructor of it runs at exit.
    static TextureRegistry* t = [] {
        auto* r = new TextureRegistry;
        register_art(*r);
        return r;
    }();
    return *t;
}

// Compares row by row because pitch may include padding past the last pixel, and two equal
// pictures may be padded differently. The row length of w * 4 assumes four bytes a pixel; the
// format check makes sure both sides agree on what those bytes mean.
bool same_pixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format)
        return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

void expect_fresh_pictures(const TextureRegistry& textures) {
    for (std::string_view name : art_names()) {
        const Picture* fresh = fresh_pictures().find(name);
        const Picture* got = textures.find(name);
        // A fatal assertion leaves this helper only, not the test that called it. It stands before
        // the dereferences below, so a missing picture is reported by name instead of crashing the
        // run.
        ASSERT_NE(fresh, nullptr) << name;
        ASSERT_NE(got, nullptr) << name;
        EXPECT_TRUE(same_pixels(fresh->surface.get(), got->surface.get())) << name;
        EXPECT_EQ(fresh->default_size, got->default_size) << name;
        EXPECT_EQ(fresh->pivot, got->pivot) << name;
    }
}

void expect_fresh_clips(SoundLibrary& library) {
    for (std::string_view name : effect_names()) {
        const ClipRef fresh = make_effect(name);
        const ClipRef got = library.get(name);
        ASSERT_TRUE(fresh && got) << name;
        EXPECT_EQ(got->name(), fresh->name());
        EXPECT_EQ(got->sample_rate(), fresh->sample_rate()) << name;
        // The sizes must match before the memcmp, which reads as many bytes from both buffers as
        // the fresh clip has. The comparison is of bits, so even 0.0 against -0.0 would count as a
        // difference.
        ASSERT_EQ(got->samples().size(), fresh->samples().size()) << name;
        EXPECT_EQ(std::memcmp(got->samples().data(), fresh->samples().data(),
                              fresh->samples().size() * sizeof(float)),
                  0)
            << name;
    }
}

std::string bytes_of(const fs::path& file) {
    // A file that can't be opened reads as an empty string, with no error raised here.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put_bytes(const fs::path& file, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are handed over
    // before the next start opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The pictures and sounds kept in `cache`, as the game keeps them.
test_support::ArenaSetup kept_in(const fs::path& cache) {
    test_support::ArenaSetup s;
    s.waves = false;
    // The path is captured by copy: the lambda is stored in the setup and runs after this function
    // has returned.
    s.prepare = [cache](Runtime& runtime) { keep_content_in(runtime, cache); };
    return s;
}

/// The game started on a cache directory: the real arena with its sounds, the pictures
/// registered, one frame drawn by the software renderer.
struct Start {
    test_support::Arena arena;
    ContentSource pictures;

    explicit Start(const fs::path& cache) : arena(kept_in(cache)) {
        arena.frames(1);
        register_world_pass(*arena.runtime);
        ui::install_ui(*arena.runtime);
        pictures = register_art(*arena.runtime);
        // The software renderer draws straight into this surface, so the surface has to outlive
        // it. It does, since the renderer is destroyed by hand below and the surface only at the
        // end of the constructor.
        SurfacePtr frame = make_surface(480, 270);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.get());
        draw_frame(*arena.runtime, renderer, {frame->w, frame->h});
        // Must come before the renderer is destroyed: SDL frees a renderer's textures along with
        // it, and a handle kept past that point would dangle.
        textures().release(renderer);
        SDL_DestroyRenderer(renderer);
    }
    TextureRegistry& textures() const { return arena.runtime->service<TextureRegistry>(); }
    SoundLibrary& sounds() const { return arena.runtime->service<SoundLibrary>(); }
};

TEST(ContentCache, WhatTheCacheGivesIsWhatIsMadeAfresh) {
    test_support::TempDir dir("sk-content");
    {
        // Scoped so that the whole cold game is gone before the warm one starts on the same
        // directory.
        const Start cold(dir.path());
        EXPECT_EQ(cold.pictures, ContentSource::Made);
        EXPECT_FALSE(cold.sounds().from_cache());
        EXPECT_EQ(platform::read_file(dir.file("Pictures.cache"), 1 << 26).status, platform::ReadStatus::Ok);
        EXPECT_EQ(platform::read_file(dir.file("Sounds.cache"), 1 << 26).status, platform::ReadStatus::Ok);
    }
    // Capturing begins after the cold start, so only what the warm start logs is judged; a line
    // about the cache at any level fails the test.
    log::Capture log;
    const Start warm(dir.path());
    EXPECT_EQ(warm.pictures, ContentSource::Cache);
    EXPECT_TRUE(warm.sounds().from_cache());
    expect_fresh_pictures(warm.textures());
    expect_fresh_clips(warm.sounds());
    for (const log::Line& line : log.lines())
        EXPECT_EQ(line.text.find("Content cache"), std::string::npos) << line.text;
}

// One way to spoil a cache file, and what the next starts should make of it. The function is
// applied to the pictures file and the sounds file in turn.
struct Damage {
    const char* what;
    std::function<void(const fs::path&)> apply;
    bool warned;     // a damaged file is worth a warning; a stale one is not
    bool kept_again; // a directory in the file's place stays: the content is made every start
};

TEST(ContentCache, ADamagedOrStaleCacheIsMadeAfreshAndTheGameStarts) {
    const Damage cases[] = {
        {"a flipped byte in the content",
         [](const fs::path& f) {
             std::string b = bytes_of(f);
             // Flips one bit in the middle and leaves the size as it was, so the length alone
             // can't give the damage away.
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x10);
             put_bytes(f, b);
         },
         true, true},
        {"a flipped byte in the last sample or pixel",
         [](const fs::path& f) {
             std::string b = bytes_of(f);
             b.back() = static_cast<char>(b.back() ^ 1);
             put_bytes(f, b);
         },
         true, true},
        {"a cut file", [](const fs::path& f) { put_bytes(f, bytes_of(f).substr(0, 1000)); }, true, true},
        {"one byte short",
         [](const fs::path& f) { put_bytes(f, bytes_of(f).substr(0, bytes_of(f).size() - 1)); }, true, true},
        {"one byte more", [](const fs::path& f) { put_bytes(f, bytes_of(f) + "x"); }, true, true},
        {"an empty file", [](const fs::path& f) { put_bytes(f, ""); }, true, true},
        {"a directory in its place",
         [](const fs::path& f) {
             // The file has to go first, as a directory can't be created over it. Later starts can
             // then neither read nor replace what stands at that path.
             fs::remove(f);
             fs::create_directory(f);
         },
         true, false},
        {"a stale key",
         [](const fs::path& f) {
             // Reads the good content and writes it back under another key, so the key is the only
             // thing wrong with the file.
             const CacheContent kept = read_cache(f);
             ASSERT_EQ(kept.status, CacheRead::Ok);
             std::string why;
             ASSERT_TRUE(write_cache(f, kept.content, why, "0.0.1 an older recipe"));
         },
         false, true},
        {"a digest made over other content",
         [](const fs::path& f) {
             // Whole, of this key, with a digest that holds, but not the pictures or clips wanted.
             std::string why;
             ASSERT_TRUE(write_cache(f, std::string(8, '\0'), why));
         },
         true, true},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a directory of its own, so no damage carries over to the next.
        test_support::TempDir dir("sk-content");
        { const Start cold(dir.path()); }
        for (std::string_view file : {kPicturesCacheFile, kSoundsCacheFile})
            c.apply(dir.path() / file);
        {
            log::Capture log;
            const Start damaged(dir.path());
            EXPECT_EQ(damaged.pictures, ContentSource::Made);
            EXPECT_FALSE(damaged.sounds().from_cache());
            expect_fresh_pictures(damaged.textures());
            expect_fresh_clips(damaged.sounds());
            int warnings = 0;
            // The first letter is left out of the search so that both "Content cache" and "content
            // cache" are counted.
            for (const log::Line& line : log.lines())
                warnings +=
                    line.level == log::Level::Warning && line.text.find("ontent cache") != std::string::npos;
            // Both files are spoiled, so every complaint comes in pairs: a flipped byte gives 2, a
            // directory that can't be replaced either gives 4, and a stale key gives 0.
            EXPECT_EQ(warnings, c.warned ? (c.kept_again ? 2 : 4) : 0); // unusable twice, unwritable twice
        }
        // Shows whether the damaged start wrote a good cache again: it must load from it in every
        // case but the directory.
        const Start next(dir.path());
        EXPECT_EQ(next.pictures == ContentSource::Cache, c.kept_again);
        EXPECT_EQ(next.sounds().from_cache(), c.kept_again);
    }
}

TEST(ContentCache, SealedContentOpensOnlyWithItsKeyAndDigest) {
    const std::string sealed = seal_cache("1.2.3 abc", "the content");
    EXPECT_EQ(unseal_cache(sealed, "1.2.3 abc").status, CacheRead::Ok);
    EXPECT_EQ(unseal_cache(sealed, "1.2.3 abc").content, "the content");
    EXPECT_EQ(unseal_cache(sealed, "1.2.4 abc").status, CacheRead::Stale);
    EXPECT_EQ(unseal_cache(sealed, "1.2.3 abd").status, CacheRead::Stale);
    // Walks the whole sealed string, header included. A flip inside the stored key may read as
    // stale and one elsewhere as damage, so the check is only that the result isn't Ok. Cuts run
    // from the empty string to one byte short.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        std::string flipped = sealed;
        flipped[i] = static_cast<char>(flipped[i] ^ 0x01);
        EXPECT_NE(unseal_cache(flipped, "1.2.3 abc").status, CacheRead::Ok) << "byte " << i;
        EXPECT_NE(unseal_cache(sealed.substr(0, i), "1.2.3 abc").status, CacheRead::Ok) << "cut at " << i;
    }
    EXPECT_NE(content_digest("a"), content_digest("b"));
    // Two runs of zeros that differ only in length must not share a digest.
    EXPECT_NE(content_digest(std::string(64, '\0')), content_digest(std::string(65, '\0')));
}

TEST(ContentCache, TheKeyNamesTheVersionAndADigestOfTheRecipe) {
    const std::string_view key = content_key();
    const std::size_t space = key.find(' ');
    // Without this stop a missing space would go on into the sum below, where key.size() - npos -
    // 1 wraps round to key.size().
    ASSERT_NE(space, std::string_view::npos);
    EXPECT_GT(space, 0u);
    // With a version of "1.2.3" the space is at 5 and the key is 70 long: 70 - 5 - 1 = 64.
    EXPECT_EQ(key.size() - space - 1, 64u) << key; // a SHA-256 in hexadecimal
}

} // namespace
} // namespace sk::game::content
