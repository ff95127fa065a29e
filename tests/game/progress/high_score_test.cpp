// The record as a scene component: first start, reloads, resets and the printed record.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/progress/nrbf_reader.h"
#include "game/progress/nrbf_writer.h"
#include "game/progress/print_progress.h"
#include "game/progress/SaveSystem.h"
#include "progress_test_support.h"

namespace sk::game {
namespace {

using log::Level;

// Drives a HighScore through scene loads and its own methods, and checks three things together:
// the fields in memory, the save file and the exact log lines. Each test has its own temporary
// directory, and a log capture is opened just before the step whose output matters, since loading
// a scene may log lines too. The PrintProgress tests cover the same record printed outside a
// scene, where a missing file must stay missing.
void expect_lines(const log::Capture& c, const std::vector<std::pair<Level, std::string>>& expected) {
    const auto lines = c.lines();
    // ASSERT leaves this helper at once when the counts differ, so the loop never indexes past the
    // end of `expected`.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].level, expected[i].first) << i;
        EXPECT_EQ(lines[i].text, expected[i].second) << i;
    }
}

TEST(HighScore, FirstStartLogsNotFoundThenCouldntFindDataWritesTheFileAndReloadsSilently) {
    progress_test::TempDir dir;
    // The path in the line never has a doubled separator, whatever the directory was given as.
    for (const std::string& given : {dir.path().string(), dir.path().string() + "/"}) {
        // The second pass needs a first start again, so the file written by the first pass goes,
        // and a new RecordScene gives it a runtime without a session record.
        std::filesystem::remove(dir.file("Data.binary"));
        progress_test::RecordScene scene(given);
        log::Capture first;
        const HighScore& record = scene.load();
        // Both spellings of the directory must give the same path, with one separator before the
        // file name.
        expect_lines(first, {{Level::Error, "Save File Not Found" + dir.path().string() + "/Data.binary"},
                             {Level::Warning, "Couldn't find data"}});
        progress_test::expect_same_record(DataClass(record), DataClass{});
        EXPECT_EQ(record.CurrentCoins, 50.f);
        ASSERT_TRUE(std::filesystem::is_regular_file(dir.file("Data.binary")));

        // The file now exists and the runtime already holds a record, so neither first-start line
        // may come again.
        log::Capture second;
        const HighScore& reloaded = scene.load();
        EXPECT_TRUE(second.lines().empty());
        progress_test::expect_same_record(DataClass(reloaded), DataClass{});
    }
}

TEST(HighScore, LoadedValuesReplaceTheConstructedOnes) {
    progress_test::TempDir dir;
    ASSERT_TRUE(SaveSystem::Write(dir.path(), progress_test::distinct_record()));
    progress_test::RecordScene scene(dir.path());
    progress_test::expect_same_record(DataClass(scene.load()), progress_test::distinct_record());
}

TEST(HighScore, DeleteProgressGivesExactlyTheFirstStartRecordSavedWithoutALogLine) {
    progress_test::TempDir dir;
    ASSERT_TRUE(SaveSystem::Write(dir.path(), progress_test::distinct_record()));
    progress_test::RecordScene scene(dir.path());
    HighScore& record = scene.load();
    // Moves the coins off the stored 1234 as well, so the 50 below can come only from the reset.
    record.CurrentCoins = 0.f;

    log::Capture capture;
    record.DeleteProgress();
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(record.CurrentCoins, 50.f);
    progress_test::expect_same_record(DataClass(record), DataClass{});
    EXPECT_EQ(progress_test::read_bytes(dir.file("Data.binary")), encode_data_class(DataClass{}));
}

TEST(HighScore, FullCoinsSetsExactlyTwoThousandAndSaves) {
    // The values on both sides of 2000 show that the amount is set: adding would give 2050 from
    // 50, and raising to a minimum would leave 2001 as it is.
    for (float before : {0.f, 50.f, 1999.f, 2001.f, 123456.f}) {
        progress_test::TempDir dir;
        progress_test::RecordScene scene(dir.path());
        HighScore& record = scene.load();
        record.CurrentCoins = before;
        // A field that FullCoins() has no business with, to show that it survives the call and the
        // reload.
        record.CurrentHighScore = 7.f;
        record.FullCoins();
        EXPECT_EQ(record.CurrentCoins, 2000.f) << before;
        // Loading builds a new HighScore in a new scene, so the checks go through `again` and no
        // longer through `record`.
        const HighScore& again = scene.load();
        EXPECT_EQ(again.CurrentCoins, 2000.f) << before;
        EXPECT_EQ(again.CurrentHighScore, 7.f) << before;
    }
}

TEST(HighScore, PrintDataWritesTheTwentyLinesInOrder) {
    progress_test::TempDir dir;
    progress_test::RecordScene scene(dir.path());
    HighScore& record = scene.load();
    record.CopyFrom(progress_test::distinct_record());
    // Seven digits must print without an exponent, and 1.1, which a float cannot hold exactly,
    // must print without trailing noise.
    record.CurrentCoins = 1234567.f;
    record.healthMultiplier = 1.1f;

    log::Capture capture;
    record.PrintData();
    // Twenty of the 23 members are printed; Qualitylevel and the Music and Sound switches are not.
    // The labels are matched literally, including the missing space in the last two lines. The
    // unlock flags alternate between True and False, so two neighbours that trade places would
    // show.
    const std::vector<std::string> expected{"41 CurrentHighScore",
                                            "1234567 CurrentCoins",
                                            "1.1 healthMultiplier",
                                            "150 healthMultiplierCost",
                                            "1.25 ShieldMultiplier",
                                            "200 ShieldMultiplierCost",
                                            "2.75 SourceMultiplier",
                                            "250 SourceMultiplierCost",
                                            "3.5 Damage Multiplier",
                                            "300 Damage multiplier Cost",
                                            "True AK",
                                            "False Pump",
                                            "True AR",
                                            "False GatlingGun",
                                            "True bazooka",
                                            "False Uzi",
                                            "True GrenadeLauncher",
                                            "False Deagle",
                                            "42.5Music",
                                            "17.25Sound"};
    EXPECT_EQ(capture.texts(), expected);
    for (const auto& line : capture.lines())
        EXPECT_EQ(line.level, Level::Info);
}

TEST(PrintProgress, PrintsTheStoredRecordToStandardOutputAndReturnsZero) {
    progress_test::TempDir dir;
    DataClass stored;
    stored.CoinCount = 321.f;
    ASSERT_TRUE(SaveSystem::Write(dir.path(), stored));

    log::Capture capture;
    ::testing::internal::CaptureStdout();
    const int rc = print_progress(dir.path());
    // Ends the stdout capture before any ASSERT can leave the test, as googletest allows only one
    // at a time.
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(capture.texts().size(), 20u);
    // Index 1 is the coin line, after the high score.
    EXPECT_EQ(capture.texts()[1], "321 CurrentCoins");
    EXPECT_NE(out.find("321 CurrentCoins"), std::string::npos);
    // `stored` leaves SoundValue alone, so this is its starting value of 100.
    EXPECT_NE(out.find("100Sound"), std::string::npos);
}

TEST(PrintProgress, WithoutAFileLogsTheFirstStartLinesWritesNothingAndStillReturnsZero) {
    progress_test::TempDir dir;
    log::Capture capture;
    ::testing::internal::CaptureStdout();
    const int rc = print_progress(dir.path());
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    const auto texts = capture.texts();
    // The two first-start lines come before the twenty of the record, which moves the coin line
    // from index 1 to 3.
    ASSERT_EQ(texts.size(), 22u);
    EXPECT_EQ(texts[0], "Save File Not Found" + dir.path().string() + "/Data.binary");
    EXPECT_EQ(texts[1], "Couldn't find data");
    EXPECT_EQ(texts[3], "50 CurrentCoins");
    // Loading a scene without a file creates one; printing must not.
    EXPECT_TRUE(progress_test::snapshot(dir.path()).empty());
}

} // namespace
} // namespace sk::game
