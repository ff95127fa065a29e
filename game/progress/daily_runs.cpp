/*
 * Keeps a summary of daily runs as JSON and one record file per scored day, and converts between
 * seconds, dates, date texts and seeds. load reads the summary through decode into days_, which
 * find and record then consult. add works on a copy, writes the record and then the summary, and
 * takes the copy over once both are on disk. The list stays sorted newest first, with a date
 * appearing once; decode refuses a summary that breaks this, and add restores the order after an
 * insertion.
 */
#include "game/progress/daily_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/file_io.h"

namespace sk::game {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr const char* kFormat = "sourcekeeper-daily";
constexpr int kVersion = 1;
constexpr std::size_t kLongestDailyFile = std::size_t{1} << 20;

bool finite_at_least_zero(double v) {
    return std::isfinite(v) && v >= 0.0;
}

// `month` must be 1 to 12, since it indexes the table; parse_daily_date tests that before calling.
// By the century rule 1900 has 28 days in February and 2000 has 29.
int days_in_month(int year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

// Negative times round down to the day they fall in: -1 gives day -1, which is 1969-12-31, where
// plain division would give day 0.
DailyDate daily_date(std::int64_t seconds) {
    // Days since 1970-01-01 to the civil date (proleptic Gregorian), without the C library's
    // time zone tables.
    std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last, so it does
    // not shift the months before it. Second 0 becomes day 719468.
    days += 719468;
    // An era is 400 years, 146097 days. The adjustment makes the division round down for negative
    // days too, so `doe` stays within 0 to 146096.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    // Takes the leap days out before dividing by 365. For 1970-01-01 `doe` is 135080, which gives
    // year 369 of era 4 and day 306 of that year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and five of them from March on span 153 days. Day 306 gives mp
    // 10, which is January, and day 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    DailyDate d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year:
    // 369 + 1600 + 1 is 1970.
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

// For four-digit years the fixed width makes text order the same as date order, which the sort in
// add and the order test in decode rely on.
std::string daily_date_text(const DailyDate& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::optional<DailyDate> parse_daily_date(std::string_view t) {
    // Length first: the fixed indices below are in range only for ten characters.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
    const auto number = [&t](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i)
            v = v * 10 + (t[i] - '0');
        return v;
    };
    DailyDate d{number(0, 4), number(5, 2), number(8, 2)};
    // The month is tested before days_in_month uses it as an index.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > days_in_month(d.year, d.month))
        return std::nullopt;
    return d;
}

std::uint64_t daily_seed(const DailyDate& d) {
    return static_cast<std::uint64_t>(d.year) * 10000u + static_cast<std::uint64_t>(d.month) * 100u +
           static_cast<std::uint64_t>(d.day);
}

// The date goes into the file name as it stands, so the methods here pass one that was parsed or
// is listed in days_.
fs::path DailyRuns::record_path(const fs::path& data_dir, std::string_view date) {
    return data_dir / kDailyDir / (std::string(date) + ".record");
}

// The pointer leads into days_; a successful add or decode replaces that list and leaves the
// pointer dangling.
const DailyResult* DailyRuns::find(std::string_view date) const {
    for (const DailyResult& d : days_)
        if (d.date == date)
            return &d;
    return nullptr;
}

// decode requires these same keys, so a key changed here must change there too, and summaries
// already on disk would then be refused.
std::string DailyRuns::encode() const {
    json list = json::array();
    for (const DailyResult& d : days_)
        list.push_back({{"date", d.date},
                        {"seed", d.seed},
                        {"score", d.score},
                        {"waves", d.waves},
                        {"kills", d.kills},
                        {"time", d.time},
                        {"trace", d.trace},
                        {"practice_runs", d.practice_runs},
                        {"practice_best", d.practice_best}});
    return json{{"format", kFormat}, {"version", kVersion}, {"days", list}}.dump() + "\n";
}

bool DailyRuns::decode(std::string_view bytes, std::string& why) {
    // With exceptions turned off here, text that is not JSON comes back as a discarded value.
    const json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a list of daily runs";
        return false;
    }
    try {
        if (doc.at("format").get<std::string>() != kFormat || doc.at("version").get<int>() != kVersion) {
            why = "not a list of daily runs of this version";
            return false;
        }
        // Collected apart from days_, so a refusal halfway leaves the current list as it was.
        std::vector<DailyResult> days;
        for (const json& r : doc.at("days")) {
            DailyResult d;
            d.date = r.at("date").get<std::string>();
            d.seed = r.at("seed").get<std::uint64_t>();
            d.score = r.at("score").get<double>();
            d.waves = r.at("waves").get<long long>();
            d.kills = r.at("kills").get<long long>();
            d.time = r.at("time").get<double>();
            d.trace = r.at("trace").get<std::string>();
            d.practice_runs = r.at("practice_runs").get<int>();
            d.practice_best = r.at("practice_best").get<double>();
            // The date names a file: nothing but a real date, and newest first, each day once.
            const std::optional<DailyDate> date = parse_daily_date(d.date);
            // One bad day refuses the whole summary. The seed must match the date: 2026-12-25 goes
            // with 20261225 and nothing else.
            if (!date || d.seed != daily_seed(*date) || !finite_at_least_zero(d.score) || d.waves < 0 ||
                d.kills < 0 || !finite_at_least_zero(d.time) || d.trace.size() > 32 || d.practice_runs < 0 ||
                !finite_at_least_zero(d.practice_best) || (!days.empty() && days.back().date <= d.date)) {
                why = "day " + std::to_string(days.size() + 1) + " out of range";
                return false;
            }
            days.push_back(std::move(d));
        }
        if (days.size() > kDailyDaysKept) {
            why = "more days than are kept";
            return false;
        }
        days_ = std::move(days);
        return true;
    } catch (const json::exception& e) {
        why = std::string("a field is missing or of the wrong kind (") + e.what() + ")";
        return false;
    }
}

DailyRuns DailyRuns::load(const fs::path& data_dir) {
    DailyRuns r;
    r.dir_ = data_dir;
    const fs::path file = data_dir / kDailyDir / kDailyFile;
    const platform::FileRead read = platform::read_file(file, kLongestDailyFile);
    // A missing file is a first start: the status stays Fresh, with no problem text.
    if (read.status == platform::ReadStatus::Missing)
        return r;
    std::string why;
    if (read.ok() && r.decode(read.bytes, why)) {
        r.status_ = Status::Loaded;
        return r;
    }
    r.status_ = Status::Damaged;
    r.problem_ = read.ok() ? why : platform::describe(read);
    r.days_.clear();
    std::string kept_why;
    // A file that could not be read is not handed to keep_damaged; the path then stays empty and
    // the log line names no kept copy.
    const fs::path kept = read.ok() ? platform::keep_damaged(file, kept_why) : fs::path();
    log::warning(file.string() + " is damaged (" + r.problem_ + "); the daily runs start again" +
                 (kept.empty() ? std::string() : ", the damaged file kept as " + kept.filename().string()));
    return r;
}

DailyRuns::Kept DailyRuns::add(const DailyResult& run, std::string_view record, std::string& why) {
    if (!parse_daily_date(run.date)) {
        why = "not a date: " + run.date;
        return Kept::Failed;
    }
    // Changes go into a copy, so a failure on the way out leaves this object matching the files.
    DailyRuns next = *this;
    Kept kept = Kept::Practice;
    bool wrote_record = false;
    if (DailyResult* day = const_cast<DailyResult*>(next.find(run.date))) {
        day->practice_runs += 1;
        day->practice_best = std::max(day->practice_best, run.score);
    } else {
        kept = Kept::Scored;
        DailyResult first = run;
        // The scored run starts with no practice, whatever the caller filled in.
        first.practice_runs = 0;
        first.practice_best = 0.0;
        next.days_.push_back(std::move(first));
        std::stable_sort(next.days_.begin(), next.days_.end(),
                         [](const DailyResult& a, const DailyResult& b) { return a.date > b.date; });
        std::error_code ec;
        fs::create_directories(dir_ / kDailyDir, ec);
        if (ec) {
            why = "cannot make " + (dir_ / kDailyDir).string() + ": " + ec.message();
            return Kept::Failed;
        }
        if (record.size() > kLongestDailyRecord) {
            why = "the run's record is too long to keep";
            return Kept::Failed;
        }
        // The record goes first, so the summary does not come to list a day whose record failed to
        // be written.
        if (!platform::write_file_atomically(record_path(dir_, run.date), record, why))
            return Kept::Failed;
        wrote_record = true;
    }
    std::vector<std::string> dropped;
    // The oldest day is at the back after the sort; a 91st day pushes out one.
    while (next.days_.size() > kDailyDaysKept) {
        dropped.push_back(next.days_.back().date);
        next.days_.pop_back();
    }
    if (!platform::write_file_atomically(dir_ / kDailyDir / kDailyFile, next.encode(), why)) {
        // A separate error code, so `why` keeps the reason the summary was not written. The new
        // record is taken back because no summary lists it.
        std::error_code ec;
        if (wrote_record)
            fs::remove(record_path(dir_, run.date), ec);
        return Kept::Failed;
    }
    *this = std::move(next);
    status_ = Status::Loaded;
    std::error_code ec;
    // Old records go after the summary without them is on disk. A failed removal is ignored:
    // record() does not return a day that is not listed.
    for (const std::string& date : dropped)
        fs::remove(record_path(dir_, date), ec);
    return kept;
}

std::optional<std::string> DailyRuns::record(std::string_view date) const {
    // Looking the day up first also keeps an unchecked text out of the path.
    if (!find(date))
        return std::nullopt;
    platform::FileRead read = platform::read_file(record_path(dir_, date), kLongestDailyRecord);
    if (!read.ok())
        return std::nullopt;
    return std::move(read.bytes);
}

} // namespace sk::game
