// Settings.json is kept as carefully as the record: a damaged one is kept when the next change
// replaces it, a key of the wrong kind is named, and one that cannot be read is never replaced.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/ui/preferences.h"
#include "progress_test_support.h"

namespace sk::game {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters one for one with no terminating zero, so the result can be compared byte
// for byte with what read_bytes returns.
Bytes text(const std::string& s) {
    return {s.begin(), s.end()};
}

// Tests expect changed().clamped() back rather than changed() itself, so they hold whatever limits
// clamping puts on the values.
PlayerPreferences changed() {
    PlayerPreferences p;
    p.control_size = 1.2f;
    p.vibration = false;
    return p;
}

TEST(SettingsFile, ADamagedOneIsKeptBesideOlderCopiesWhenTheNextChangeReplacesIt) {
    // 70 * 1024 is 71,680 bytes: one opening brace and then nothing but spaces.
    std::string big(70 * 1024, ' ');
    big[0] = '{';
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{\"control_size\": "}, {"not an object", "[1, 2]"}, {"far too large", big}};
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        progress_test::TempDir dir;
        progress_test::write_bytes(dir.file("Settings.json"), text(content));
        // The first name for a kept copy is already taken, so the damaged file has to go to
        // Settings.json.bad.1 and this older one must survive unchanged.
        progress_test::write_bytes(dir.file("Settings.json.bad"), text("older"));
        Preferences prefs(dir.path());
        EXPECT_EQ(prefs.get(), PlayerPreferences{});
        // Read only: nothing is moved until a change is written.
        EXPECT_EQ(progress_test::snapshot(dir.path()).size(), 2u);

        // An ASSERT, because the checks below read the files this call writes.
        ASSERT_TRUE(prefs.set(changed()));
        EXPECT_EQ(progress_test::read_bytes(dir.file("Settings.json.bad")), text("older"));
        EXPECT_EQ(progress_test::read_bytes(dir.file("Settings.json.bad.1")), text(content));
        // The static read takes only the directory, so it shows what reached the disk and not what
        // prefs holds in memory.
        EXPECT_EQ(Preferences::read(dir.path()), changed().clamped());
        // Kept once: later changes only replace the good file.
        PlayerPreferences again = changed();
        again.frame_rate_cap = 60;
        ASSERT_TRUE(prefs.set(again));
        // The three are Settings.json, Settings.json.bad and Settings.json.bad.1; a fourth would
        // mean the second set had put a good file aside as damaged.
        EXPECT_EQ(progress_test::snapshot(dir.path()).size(), 3u);
    }
}

TEST(SettingsFile, AKeyOfTheWrongKindIsNamedInTheLogAndTheOthersAreTaken) {
    // Each row pairs one key of the wrong kind with one of the right kind: text, null and a
    // boolean where a number belongs, then a number where a boolean belongs.
    const std::vector<std::pair<std::string, const char*>> cases = {
        {R"({"control_size": "big", "vibration": false})", "control_size"},
        {R"({"control_opacity": null, "vibration": false})", "control_opacity"},
        {R"({"frame_rate_cap": true, "vibration": false})", "frame_rate_cap"},
        {R"({"vibration": 1, "control_size": 1.2})", "vibration"},
    };
    for (const auto& [content, key] : cases) {
        SCOPED_TRACE(key);
        progress_test::TempDir dir;
        progress_test::write_bytes(dir.file("Settings.json"), text(content));
        // Has to exist before the read, or the warning would be logged with nothing collecting it.
        log::Capture log;
        const PlayerPreferences p = Preferences::read(dir.path());
        const auto lines = log.lines();
        // Exactly one line: the good key must cause no warning, and the checks below index
        // lines[0].
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, log::Level::Warning);
        // The search includes the quotation marks, so the key has to appear as a quoted name and
        // not merely as part of other words.
        EXPECT_NE(lines[0].text.find(std::string("\"") + key + "\""), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(dir.file("Settings.json").string()), std::string::npos);
        // The key of the right kind beside it is still read.
        if (std::string(key) == "vibration")
            EXPECT_FLOAT_EQ(p.control_size, 1.2f);
        else
            EXPECT_FALSE(p.vibration);
    }
}

TEST(SettingsFile, OneThatCannotBeReadIsNeverReplaced) {
    progress_test::TempDir dir;
    // A directory under the file's name is a simple way to get a path that exists but cannot be
    // read as a file.
    std::filesystem::create_directory(dir.file("Settings.json"));
    progress_test::write_bytes(dir.file("Settings.json") / "inside", text("the player's"));
    const progress_test::DirSnapshot before = progress_test::snapshot(dir.path());
    log::Capture log;
    Preferences prefs(dir.path());
    EXPECT_EQ(prefs.get(), PlayerPreferences{});
    // The call reports failure because nothing is saved, yet the next line shows that the new
    // values, clamped, are in use from then on.
    EXPECT_FALSE(prefs.set(changed()));
    EXPECT_EQ(prefs.get(), changed().clamped()) << "kept for the session";
    EXPECT_TRUE(log.has(log::Level::Error, "Settings are not saved in this session: " +
                                               dir.file("Settings.json").string() + " could not be read"));
    EXPECT_EQ(progress_test::snapshot(dir.path()), before);
}

} // namespace
} // namespace sk::game
