#pragma once
// The runs a player finished, kept beside the save: a summary of each in "Runs.json" and the
// record of the last kLastRecords runs and of the kBestRecords best in "Run-<id>.record" (older
// records are pruned, their summaries kept). Every file is written as the save is: a temporary
// beside it, fsynced, renamed. A damaged "Runs.json" is refused and kept aside ("Runs.json.bad"),
// and the history starts again from none; nothing of it is ever filled in by guessing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sk::game {

inline constexpr const char* kRunsFile = "Runs.json";
inline constexpr std::size_t kLastRecords = 50;
inline constexpr std::size_t kBestRecords = 10;
/// Summaries kept at most (the file stays small enough for a record's start files, 64 KiB); the
/// totals count every run all the same.
inline constexpr std::size_t kKeptSummaries = 250;
/// The longest record kept (a record of an hour's run is about 20 KiB for the bot, 1 MiB at worst).
inline constexpr std::size_t kLongestRunRecord = std::size_t{32} << 20;

struct RunSummary {
    std::uint64_t id = 0;
    /// Seconds since 1970 (UTC) when the run ended.
    std::int64_t date = 0;
    float score = 0.f;
    int waves = 0;
    std::uint64_t kills = 0;
    /// The coins the run paid.
    float coins = 0.f;
    /// How it ended: "Source destroyed", "Player killed" or "Fell off".
    std::string ended;
    /// The gun the player held at the end.
    std::string gun;
    /// The run's record is kept (it can be watched).
    bool has_record = false;
    /// The record's frames the run took: from the arena's start to the end of the run (a record
    /// holds the whole session up to the run's end).
    std::uint64_t first_frame = 0;
    std::uint64_t last_frame = 0;
};

struct RunTotals {
    std::uint64_t runs = 0;
    std::uint64_t kills = 0;
    int best_wave = 0;
    double coins = 0.0;
};

class RunHistory final {
  public:
    enum class Status { Loaded, Fresh, Damaged };

    /// The history in `data_dir`. A file that is there but cannot be read or decoded is refused
    /// (Damaged, `problem` says why) and kept aside; the history is empty then.
    static RunHistory load(const std::filesystem::path& data_dir);

    Status status() const { return status_; }
    const std::string& problem() const { return problem_; }
    /// Oldest first.
    const std::vector<RunSummary>& runs() const { return runs_; }
    const RunTotals& totals() const { return totals_; }
    const RunSummary* find(std::uint64_t id) const;

    /// Adds a finished run (its id and has_record are given here) with its record (empty: none),
    /// writes the record, then the summaries, then prunes the records no longer kept. False with
    /// `why` when a file could not be written; the history on disk is then as it was.
    bool add(RunSummary run, std::string_view record, std::string& why);

    /// The kept record of run `id`; none when it has none or it cannot be read.
    std::optional<std::string> record(std::uint64_t id) const;

    /// The ids whose records are kept among `runs` (oldest first): the last kLastRecords and the
    /// kBestRecords best by score (the earlier of equal scores).
    static std::set<std::uint64_t> kept_records(const std::vector<RunSummary>& runs);

    static std::filesystem::path record_path(const std::filesystem::path& data_dir, std::uint64_t id);

    /// The history as "Runs.json" holds it, and back (false with `why` for anything damaged).
    std::string encode() const;
    bool decode(std::string_view bytes, std::string& why);

  private:
    std::filesystem::path dir_;
    Status status_ = Status::Fresh;
    std::string problem_;
    std::uint64_t next_id_ = 1;
    std::vector<RunSummary> runs_;
    RunTotals totals_;
};

/// "Dec 25 05:37" for a summary's date (UTC).
std::string run_date(std::int64_t seconds);

} // namespace sk::game
