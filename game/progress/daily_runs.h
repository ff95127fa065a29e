#pragma once
// The day's runs (DAILY), kept beside the save in "daily/": a summary of each day in
// "daily/Daily.json" and the record of the day's scored run in "daily/<YYYY-MM-DD>.record". Each
// day's run is seeded from its date (UTC), the number YYYYMMDD, and starts from the first-start
// record. The first run of a day that reaches its end is the day's scored run; later ones that day
// are practice (counted, their best kept, no record). Written as the save is: a temporary beside
// the file, fsynced, renamed; a damaged summary is refused and kept aside, never guessed at.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sk::game {

inline constexpr const char* kDailyDir = "daily";
inline constexpr const char* kDailyFile = "Daily.json";
/// Days kept (and their records); older ones go.
inline constexpr std::size_t kDailyDaysKept = 90;
/// The longest record kept (as the runs kept beside the save).
inline constexpr std::size_t kLongestDailyRecord = std::size_t{32} << 20;

struct DailyDate {
    int year = 1970;
    int month = 1;
    int day = 1;
    bool operator==(const DailyDate&) const = default;
};
/// The UTC date of `seconds` since 1970.
DailyDate daily_date(std::int64_t seconds);
/// "2026-12-25".
std::string daily_date_text(const DailyDate& date);
/// The date of "2026-12-25" (exactly that form, a real date); none otherwise.
std::optional<DailyDate> parse_daily_date(std::string_view text);
/// The day's seed: its date as the decimal number YYYYMMDD (2026-12-25 is 20261225).
std::uint64_t daily_seed(const DailyDate& date);

struct DailyResult {
    /// "2026-12-25".
    std::string date;
    std::uint64_t seed = 0;
    double score = 0.0;
    long long waves = 0;
    long long kills = 0;
    /// Game seconds.
    double time = 0.0;
    /// The run's trace in hexadecimal.
    std::string trace;
    /// Runs of the day finished after the scored one, and the best score among them.
    int practice_runs = 0;
    double practice_best = 0.0;
};

class DailyRuns final {
  public:
    enum class Status { Loaded, Fresh, Damaged };
    enum class Kept { Scored, Practice, Failed };

    /// The days kept in `data_dir`. A summary that is there but cannot be read or decoded is
    /// refused (Damaged, `problem` says why) and kept aside; no day is listed then.
    static DailyRuns load(const std::filesystem::path& data_dir);

    Status status() const { return status_; }
    const std::string& problem() const { return problem_; }
    /// Newest first.
    const std::vector<DailyResult>& days() const { return days_; }
    const DailyResult* find(std::string_view date) const;
    /// Whether `date` has its scored run (a run of that day now is practice).
    bool scored(std::string_view date) const { return find(date) != nullptr; }

    /// Takes a finished run of the day `run.date`: the day's first is its scored run, kept with
    /// `record` (record first, then the summary); a later one is practice. Failed, with `why`, when
    /// a file could not be written: the days on disk are then as they were.
    Kept add(const DailyResult& run, std::string_view record, std::string& why);

    /// The kept record of the day's scored run; none when it cannot be read.
    std::optional<std::string> record(std::string_view date) const;
    static std::filesystem::path record_path(const std::filesystem::path& data_dir, std::string_view date);

    std::string encode() const;
    bool decode(std::string_view bytes, std::string& why);

  private:
    std::filesystem::path dir_;
    Status status_ = Status::Fresh;
    std::string problem_;
    std::vector<DailyResult> days_;
};

} // namespace sk::game
