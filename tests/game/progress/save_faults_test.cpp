// The save never loses what the player had: read errors, a missing file, a kill during recovery,
// the backup on a full disk, failed writes across scene changes, two copies, and NaN in a record.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/platform/dir_lock.h"
#include "engine/ui/text.h"
#include "game/progress/SaveNotice.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/nrbf_reader.h"
#include "game/progress/nrbf_writer.h"
#include "game/progress/print_progress.h"
#include "game/progress/progress_record.h"
#include "game/scenes/scenes.h"
#include "progress_test_support.h"

namespace sk::game {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using log::Level;
using progress_test::read_bytes;
using progress_test::write_bytes;

// Puts a data directory into a chosen state, loads the record through a scene as the game does,
// and then checks both the coins in play and the files left behind. Each state gives its files
// different coin counts, so the number that comes back tells which file was used, or that
// first-start values were (50). Snapshots of the directory before and after show whether anything
// was written, and inode numbers show whether two names are one file. The last tests cover the
// lock on the directory, which also clears leftover temporaries, and values that no save may hold.
DataClass with_coins(float coins) {
    DataClass d = progress_test::distinct_record();
    d.CoinCount = coins;
    return d;
}

// Half of a valid encoding, so the end of the record is gone. The result is the same at each call,
// which lets a test compare a kept copy with a fresh call.
Bytes damaged_bytes() {
    Bytes b = encode_data_class(with_coins(999.f));
    b.resize(b.size() / 2);
    return b;
}

// Matches any part of a line, for messages whose full text also holds a path or a system error.
bool logged(const log::Capture& c, Level level, const std::string& part) {
    for (const log::Line& l : c.lines())
        if (l.level == level && l.text.find(part) != std::string::npos)
            return true;
    return false;
}

// ---- A read error is not damage ------------------------------------------------------------

TEST(SaveReadError, IsNotDamageNothingOnDiskChangesAndThePlayerIsTold) {
    // A directory under the file's name stands for a read error: reading it as a file fails even
    // for root, whom removed permissions would not stop.
    struct Case {
        const char* name;
        bool main_is_dir;
        bool main_damaged;
        bool backup_is_dir;
        bool backup_good;
        float plays_with; // coins the session shows
    };
    const Case cases[] = {
        {"save file unreadable, good backup", true, false, false, true, 220.f},
        {"save file unreadable, no backup", true, false, false, false, 50.f},
        {"no save file, backup unreadable", false, false, true, false, 50.f},
        {"damaged save file, backup unreadable", false, true, true, false, 50.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress_test::TempDir dir;
        if (c.main_is_dir)
            fs::create_directory(dir.file("Data.binary"));
        if (c.main_damaged)
            write_bytes(dir.file("Data.binary"), damaged_bytes());
        if (c.backup_is_dir)
            fs::create_directory(dir.file("Data.binary.bak"));
        if (c.backup_good)
            write_bytes(dir.file("Data.binary.bak"), encode_data_class(with_coins(220.f)));
        const progress_test::DirSnapshot before = progress_test::snapshot(dir.path());
        // ReadData looks at the save file alone: with no save file it reports Missing, even when
        // the backup is unreadable.
        EXPECT_EQ(SaveSystem::ReadData(dir.path()).status, c.main_is_dir    ? SavedStatus::Unreadable
                                                           : c.main_damaged ? SavedStatus::Damaged
                                                                            : SavedStatus::Missing);

        log::Capture log;
        progress_test::RecordScene scene(dir.path());
        HighScore& record = scene.load();
        EXPECT_EQ(record.CurrentCoins, c.plays_with);
        // Adds 5 coins and tries to save: 220 becomes 225 in the session while the files stay as
        // they were.
        record.RewardedADS(5); // plays on; the save writes nothing
        EXPECT_EQ(record.CurrentCoins, c.plays_with + 5.f);
        // The files still hold the old state, so the 5 coins can only come from the record that
        // the runtime keeps between scenes.
        const HighScore& next_scene = scene.load();
        EXPECT_EQ(next_scene.CurrentCoins, c.plays_with + 5.f) << "kept for the session";

        const ProgressRecord& session = progress_record(scene.runtime());
        EXPECT_FALSE(session.writable());
        // rfind with position 0 can match only at the start, so this tests for a prefix; the
        // reason after it may vary.
        EXPECT_EQ(session.notice().rfind("Progress could not be saved: ", 0), 0u) << session.notice();
        EXPECT_TRUE(logged(log, Level::Error, "cannot be read"));
        progress_test::DirSnapshot after = progress_test::snapshot(dir.path());
        if (c.main_damaged) {
            // Damage is kept as evidence (a second name: nothing is replaced).
            ASSERT_EQ(after.count("Data.binary.bad"), 1u);
            EXPECT_EQ(after["Data.binary.bad"].bytes, damaged_bytes());
            // The kept copy is the one change allowed, so it is taken out before the rest is
            // compared.
            after.erase("Data.binary.bad");
        }
        EXPECT_EQ(after, before);
    }
}

// ---- Reading has no side effect ------------------------------------------------------------

TEST(ReadingTheRecord, PrintProgressAndReadDataChangeNothingOnDisk) {
    // make puts the directory into its state, and coins_line is what the printout must contain:
    // 777 where the good backup is used, 50 where first-start values are.
    struct Case {
        const char* name;
        std::function<void(const progress_test::TempDir&)> make;
        const char* coins_line;
    };
    const Bytes good = encode_data_class(with_coins(777.f));
    DataClass nan_record = with_coins(300.f);
    // Coins are set to 300, so a printout of 50 shows that the whole record was refused, not just
    // the one bad field.
    nan_record.healthMultiplier = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"empty directory", [](const auto&) {}, "50 CurrentCoins"},
        {"damaged file, good backup",
         [&](const auto& d) {
             write_bytes(d.file("Data.binary"), damaged_bytes());
             write_bytes(d.file("Data.binary.bak"), good);
         },
         "777 CurrentCoins"},
        {"no file, good backup", [&](const auto& d) { write_bytes(d.file("Data.binary.bak"), good); },
         "777 CurrentCoins"},
        {"another object",
         [](const auto& d) {
             write_bytes(d.file("Data.binary"),
                         progress_test::build_save(progress_test::members_of(DataClass{}), "Sourcekeeper", 2,
                                                   "Settings"));
         },
         "50 CurrentCoins"},
        {"a directory in its place", [](const auto& d) { fs::create_directory(d.file("Data.binary")); },
         "50 CurrentCoins"},
        {"a record holding NaN",
         [&](const auto& d) { write_bytes(d.file("Data.binary"), encode_data_class(nan_record)); },
         "50 CurrentCoins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress_test::TempDir dir;
        c.make(dir);
        const progress_test::DirSnapshot before = progress_test::snapshot(dir.path());
        // The results are dropped on purpose: only the effect on the directory counts here, and
        // the snapshot below covers these two reads and the printout together.
        SaveSystem::ReadData(dir.path());
        SaveSystem::ReadFile(SaveSystem::BackupPath(dir.path()));
        log::Capture log;
        ::testing::internal::CaptureStdout();
        // Damage or a missing file is no failure of the printout, so it returns 0 in each of these
        // states.
        EXPECT_EQ(print_progress(dir.path()), 0);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.coins_line), std::string::npos) << out;
        EXPECT_EQ(progress_test::snapshot(dir.path()), before);
    }
    // Not even a missing directory is made.
    progress_test::TempDir parent;
    ::testing::internal::CaptureStdout();
    print_progress(parent.file("never-made"));
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(parent.file("never-made")));
}

// ---- A missing save file with a good backup ----------------------------------------------------

TEST(MissingSaveFile, WithAGoodBackupLoadsTheBackupAndKeepsItThroughTheNextSave) {
    progress_test::TempDir dir;
    write_bytes(dir.file("Data.binary.bak"), encode_data_class(with_coins(220.f)));

    log::Capture log;
    progress_test::RecordScene scene(dir.path());
    HighScore& record = scene.load();
    EXPECT_EQ(record.CurrentCoins, 220.f);
    // This warning belongs to a first start. Seeing it here would mean that the backup was passed
    // over.
    EXPECT_FALSE(log.has(Level::Warning, "Couldn't find data"));
    EXPECT_TRUE(log.has(Level::Error, "Save File Not Found" + SaveSystem::SavePath(dir.path())));
    // Restored as a second name of the backup: no copy.
    EXPECT_EQ(progress_test::inode_of(dir.file("Data.binary")),
              progress_test::inode_of(dir.file("Data.binary.bak")));

    // The payout makes 230 and saves it. Both names pointed at one file before, so writing in
    // place would have changed the backup too; it must still read 220.
    record.RewardedADS(10);
    EXPECT_EQ(SaveSystem::ReadData(dir.path()).data.CoinCount, 230.f);
    EXPECT_EQ(SaveSystem::ReadFile(dir.file("Data.binary.bak")).data.CoinCount, 220.f);
    // A new scene object has its own runtime and so no session record to lean on; the 230 must
    // come from the disk.
    progress_test::RecordScene next_start(dir.path());
    EXPECT_EQ(next_start.load().CurrentCoins, 230.f);
}

// ---- Recovery is crash-safe at every step ------------------------------------------------------

// The states a kill leaves in the data directory, at each step of a recovery or a save. The next
// start (which takes the directory's lock, as the game does) loads the record they hold.
TEST(Recovery, EveryStateAKillLeavesLoadsTheRecordAndKeepsEveryDamagedCopy) {
    // The coins tell the two apart: 777 means the older record was loaded, 1234 the newer one.
    const Bytes older = encode_data_class(with_coins(777.f));
    const Bytes newer = encode_data_class(with_coins(1234.f));
    const Bytes damaged = damaged_bytes();
    const Bytes evidence{'o', 'l', 'd'};
    struct Case {
        const char* name;
        std::function<void(const progress_test::TempDir&)> make;
        float coins;
        // In the order in which the snapshot lists names, since the whole vector is compared at
        // once.
        std::vector<std::pair<std::string, Bytes>> kept; // the damaged copies after the start
    };
    const auto file = [](const progress_test::TempDir& d, const char* name, const Bytes& b) {
        write_bytes(d.file(name), b);
    };
    // Takes the existing name first, then the new one. Both then name the same inode, as after a
    // kill between two steps.
    const auto link = [](const progress_test::TempDir& d, const char* from, const char* to) {
        fs::create_hard_link(d.file(from), d.file(to));
    };
    // Where Data.binary.bad is already a name of the damaged file, the start must not add a
    // Data.binary.bad.1. An older, different copy must stay, so the new one moves to the next free
    // number. When .bad and .bad.1 to .bad.4 are all taken, the damaged bytes are given up rather
    // than an older copy, and the backup is still restored.
    const std::vector<Case> cases = {
        {"damaged, good backup",
         [&](const auto& d) {
             file(d, "Data.binary", damaged);
             file(d, "Data.binary.bak", older);
         },
         777.f,
         {{"Data.binary.bad", damaged}}},
        {"killed after keeping the damaged file",
         [&](const auto& d) {
             file(d, "Data.binary", damaged);
             file(d, "Data.binary.bak", older);
             link(d, "Data.binary", "Data.binary.bad");
         },
         777.f,
         {{"Data.binary.bad", damaged}}},
        {"killed after linking the backup to a temporary",
         [&](const auto& d) {
             file(d, "Data.binary", damaged);
             file(d, "Data.binary.bak", older);
             link(d, "Data.binary", "Data.binary.bad");
             link(d, "Data.binary.bak", "Data.binary.tmp.k1ll3d");
         },
         777.f,
         {{"Data.binary.bad", damaged}}},
        {"killed after the restore",
         [&](const auto& d) {
             file(d, "Data.binary.bak", older);
             file(d, "Data.binary.bad", damaged);
             link(d, "Data.binary.bak", "Data.binary");
         },
         777.f,
         {{"Data.binary.bad", damaged}}},
        {"no hard links: killed after renaming the damaged file",
         [&](const auto& d) {
             file(d, "Data.binary.bak", older);
             file(d, "Data.binary.bad", damaged);
         },
         777.f,
         {{"Data.binary.bad", damaged}}},
        {"an older damaged copy",
         [&](const auto& d) {
             file(d, "Data.binary", damaged);
             file(d, "Data.binary.bak", older);
             file(d, "Data.binary.bad", evidence);
         },
         777.f,
         {{"Data.binary.bad", evidence}, {"Data.binary.bad.1", damaged}}},
        {"every name for a damaged copy taken",
         [&](const auto& d) {
             file(d, "Data.binary", damaged);
             file(d, "Data.binary.bak", older);
             file(d, "Data.binary.bad", evidence);
             for (const char* n :
                  {"Data.binary.bad.1", "Data.binary.bad.2", "Data.binary.bad.3", "Data.binary.bad.4"})
                 file(d, n, evidence);
         },
         777.f,
         {{"Data.binary.bad", evidence},
          {"Data.binary.bad.1", evidence},
          {"Data.binary.bad.2", evidence},
          {"Data.binary.bad.3", evidence},
          {"Data.binary.bad.4", evidence}}},
        {"a save killed while writing its temporary",
         [&](const auto& d) {
             file(d, "Data.binary", newer);
             file(d, "Data.binary.bak", older);
             // A cut-off temporary beside two good files: it must be removed without being
             // mistaken for the save, so the newer record, 1234, loads.
             file(d, "Data.binary.tmp.Ab12Cd", Bytes(newer.begin(), newer.begin() + 40));
         },
         1234.f,
         {}},
        {"a save killed after the backup link",
         [&](const auto& d) {
             file(d, "Data.binary", newer);
             // At this point both names hold the newer record; the older backup is already gone
             // and the new file is not yet in place.
             link(d, "Data.binary", "Data.binary.bak");
         },
         1234.f,
         {}},
        {"no hard links: a save killed after renaming to the backup",
         [&](const auto& d) { file(d, "Data.binary.bak", newer); },
         1234.f,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress_test::TempDir dir;
        c.make(dir);
        // Recovery must settle after one start. If the second start kept the damaged file once
        // more, the list of copies would grow and no longer match.
        for (int start = 0; start < 2; ++start) { // a second start finds all in order
            SCOPED_TRACE(start == 0 ? "first start" : "second start");
            // Taken before the scene loads, because taking the lock is what sweeps the
            // temporaries. It lives for one pass, so the second start can take it again, and it
            // outlives the scene, which is declared after it.
            platform::DirLock lock;
            std::string why;
            ASSERT_EQ(lock.take(dir.path(), why), platform::DirLock::Status::Held) << why;
            log::Capture log;
            progress_test::RecordScene scene(dir.path());
            EXPECT_EQ(scene.load().CurrentCoins, c.coins);
            EXPECT_FALSE(log.has(Level::Warning, "Couldn't find data"));

            // Reads the save file without the backup's help, so this proves that the record was
            // put back on disk and not just loaded into the session.
            const SavedRecord main = SaveSystem::ReadData(dir.path());
            EXPECT_EQ(main.status, SavedStatus::Loaded);
            EXPECT_EQ(main.data.CoinCount, c.coins);
            progress_test::DirSnapshot now = progress_test::snapshot(dir.path());
            std::vector<std::pair<std::string, Bytes>> kept;
            for (const auto& [name, entry] : now) {
                EXPECT_EQ(name.find(".tmp."), std::string::npos) << name << " is left";
                if (name.find(".bad") != std::string::npos)
                    kept.emplace_back(name, entry.bytes);
            }
            EXPECT_EQ(kept, c.kept);
        }
    }
}

// ---- The backup takes no space -------------------------------------------------------------

TEST(SaveWrite, TheBackupIsASecondNameOfTheReplacedFileNotACopy) {
    progress_test::TempDir dir;
    ASSERT_TRUE(SaveSystem::Write(dir.path(), with_coins(60.f)));
    // The inode of the first save, 60 coins. After the second save that same inode must be found
    // under the backup name, while Data.binary is a new file with 70.
    const std::uintmax_t first = progress_test::inode_of(dir.file("Data.binary"));
    ASSERT_TRUE(SaveSystem::Write(dir.path(), with_coins(70.f)));
    EXPECT_EQ(progress_test::inode_of(dir.file("Data.binary.bak")), first);
    EXPECT_NE(progress_test::inode_of(dir.file("Data.binary")), first);
    EXPECT_EQ(SaveSystem::ReadFile(dir.file("Data.binary.bak")).data.CoinCount, 60.f);
    EXPECT_EQ(SaveSystem::ReadData(dir.path()).data.CoinCount, 70.f);
    // Two names and no more: neither save leaves its temporary behind.
    EXPECT_EQ(progress_test::snapshot(dir.path()).size(), 2u);
}

// ---- One record for the session ------------------------------------------------------------

struct Notice {
    // True only if the panel and its parents are active, so that the player would see it.
    bool shown;
    std::string text;
};

Notice notice_in(const Scene& scene) {
    const SaveNotice* notice = scene.find_object_of_type<SaveNotice>();
    // A scene without the notice, or with one not wired up, counts as not shown, and the text says
    // why in the failure message.
    if (!notice || !notice->Panel || !notice->Line)
        return {false, "no notice in the scene"};
    return {notice->Panel->active_in_hierarchy(), notice->Line->text()};
}

TEST(ProgressRecord, AFailedSaveIsKeptAcrossSceneChangesShownInEverySceneAndWrittenAtTheNextSave) {
    progress_test::TempDir dir;
    ASSERT_TRUE(SaveSystem::Write(dir.path(), with_coins(500.f)));
    RuntimeConfig config;
    config.data_dir = dir.path();
    Runtime runtime(config);
    runtime.service<InputState>();
    register_scenes(runtime);
    // Looked up at each call, because load_scene puts another scene in place and a kept reference
    // would belong to the old one. Each scene used here must hold a HighScore, since the pointer
    // is not checked.
    const auto record = [&]() -> HighScore& { return *runtime.scene()->find_object_of_type<HighScore>(); };
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            runtime.frame(1.0 / 60.0);
    };
    runtime.load_scene(kMainMenuScene);
    frames(2);
    EXPECT_FALSE(notice_in(*runtime.scene()).shown);

    // From here until unblock, saves into the directory fail.
    progress_test::BlockedDir blocked(dir.path());
    // 500 + 100 = 600 in the session, while the disk stays at 500.
    record().RewardedADS(100);
    frames(1);
    const Notice menu = notice_in(*runtime.scene());
    EXPECT_TRUE(menu.shown);
    EXPECT_EQ(menu.text.rfind("Progress could not be saved: ", 0), 0u) << menu.text;

    // Ends in the menu again, so the scene that showed the notice first is also built a second
    // time.
    for (int scene : {kShopScene, kArenaScene, kMainMenuScene}) {
        SCOPED_TRACE(scene);
        runtime.load_scene(scene);
        frames(2);
        EXPECT_EQ(record().CurrentCoins, 600.f) << "the payout survives the scene change";
        EXPECT_TRUE(notice_in(*runtime.scene()).shown);
        EXPECT_EQ(notice_in(*runtime.scene()).text, menu.text);
    }

    blocked.unblock();
    // Unblocking writes nothing by itself; the disk still holds 500.
    EXPECT_EQ(SaveSystem::ReadData(dir.path()).data.CoinCount, 500.f);
    // A sound setting is changed, not the coins, yet the save writes the whole record, so the
    // payout that failed earlier reaches the disk with it and the notice goes away.
    record().ModifySound("Sound");
    frames(1);
    EXPECT_FALSE(notice_in(*runtime.scene()).shown);
    EXPECT_EQ(SaveSystem::ReadData(dir.path()).data.CoinCount, 600.f);
}

// ---- One copy of the game per data directory -----------------------------------------------

TEST(DataDirLock, IsRefusedToASecondHolderInThisAndInAnotherProcess) {
    progress_test::TempDir dir;
    platform::DirLock first;
    std::string why;
    ASSERT_EQ(first.take(dir.path(), why), platform::DirLock::Status::Held) << why;

    // Same process on purpose: a lock owned by the process, such as an fcntl record lock, would
    // let this second holder in.
    platform::DirLock second;
    EXPECT_EQ(second.take(dir.path(), why), platform::DirLock::Status::InUse);
    EXPECT_NE(why.find("in use"), std::string::npos) << why;
    EXPECT_FALSE(second.held());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child passes its result as the exit code, 0 when refused. _exit skips the exit handlers
    // and stream buffers copied from the parent, so the test run does not carry on or print twice
    // in the child.
    if (child == 0) {
        platform::DirLock other;
        std::string other_why;
        ::_exit(other.take(dir.path(), other_why) == platform::DirLock::Status::InUse ? 0 : 1);
    }
    int status = 0;
    // The child must finish while first still holds the lock; releasing before this wait could let
    // the child take it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process is refused";

    first.release();
    // The object that was refused before can take the lock once it is free.
    EXPECT_EQ(second.take(dir.path(), why), platform::DirLock::Status::Held);
}

TEST(DataDirLock, TakingItRemovesOnlyTheTemporariesAKilledWriterLeft) {
    progress_test::TempDir dir;
    // The two that go have ".tmp." and then six characters. "Data.binary.tmp" has no suffix and
    // "short" has five letters, so both stay, as do the save and the unrelated file.
    for (const char* name : {"Data.binary.tmp.Ab12Cd", "Settings.json.tmp.x9Y8z7", "Data.binary", "notes.txt",
                             "Data.binary.tmp", "Data.binary.tmp.short"})
        write_bytes(dir.file(name), {'x'});
    platform::DirLock lock;
    std::string why;
    ASSERT_EQ(lock.take(dir.path(), why), platform::DirLock::Status::Held);
    std::vector<std::string> left;
    for (const auto& [name, entry] : progress_test::snapshot(dir.path()))
        left.push_back(name);
    EXPECT_EQ(left, (std::vector<std::string>{"Data.binary", "Data.binary.tmp", "Data.binary.tmp.short",
                                              "notes.txt"}));
}

// ---- A record holding NaN or an infinity is damaged -----------------------------------------

TEST(NonFiniteRecord, IsDamagedKeptAsBadAndTheBackupUsed) {
    constexpr float kValues[] = {std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
    // Goes through the table of members, so a float added to that table is covered without a
    // change here.
    for (const auto& m : kDataClassMembers) {
        std::visit(
            [&](auto field) {
                // The expression yields a reference type, hence remove_cvref. Members of other
                // types are skipped at compile time: bool and int have no NaN or infinity to
                // store.
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(DataClass{}.*field)>, float>) {
                    for (float bad : kValues) {
                        SCOPED_TRACE(std::string(m.name) + " " + std::to_string(bad));
                        DataClass d = with_coins(400.f);
                        d.*field = bad;
                        const Bytes bytes = encode_data_class(d);
                        EXPECT_EQ(decode_data_class(bytes).status, SaveReadStatus::Damaged);

                        progress_test::TempDir dir;
                        // Written as raw bytes, since the session's save refuses such a record, as
                        // checked further down.
                        write_bytes(dir.file("Data.binary"), bytes);
                        write_bytes(dir.file("Data.binary.bak"), encode_data_class(with_coins(300.f)));
                        progress_test::RecordScene scene(dir.path());
                        HighScore& record = scene.load();
                        // 300 is the backup; 400 would mean that the damaged file had been loaded
                        // with one field out of order.
                        EXPECT_EQ(record.CurrentCoins, 300.f);
                        EXPECT_TRUE(std::isfinite(record.healthMultiplier));
                        EXPECT_EQ(read_bytes(dir.file("Data.binary.bad")), bytes);

                        // Nor is one ever written: the session keeps it and says so.
                        ProgressRecord& session = progress_record(scene.runtime());
                        // A copy of the good session record with one bad field, so that field
                        // alone is the cause of the refusal.
                        DataClass changed = session.data();
                        changed.*field = bad;
                        EXPECT_FALSE(session.save(changed));
                        EXPECT_FALSE(session.notice().empty());
                        // Data.binary holds the restored backup by now, and the refused save must
                        // leave it so.
                        EXPECT_EQ(SaveSystem::ReadData(dir.path()).data.CoinCount, 300.f);
                    }
                }
            },
            m.field);
    }
}

} // namespace
} // namespace sk::game
