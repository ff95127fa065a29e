/*
 * Keeps the finished runs as summaries in one JSON file and their records in a file each. load
 * reads the summaries through decode, or starts an empty history whose ids lie past the record
 * files it finds. add works on a copy of the history and writes the record, then the summaries;
 * only after both succeed does it take the copy over and delete the records no longer named. Ids
 * tie the two kinds of file together, so they must rise and not be reused while a record with that
 * id may exist.
 */
#include "game/progress/run_history.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/file_io.h"

namespace sk::game {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr const char* kFormat = "sourcekeeper-runs";
constexpr int kVersion = 1;
constexpr std::size_t kLongestRunsFile = std::size_t{4} << 20;

bool finite_at_least_zero(double v) {
    return std::isfinite(v) && v >= 0.0;
}

} // namespace

fs::path RunHistory::record_path(const fs::path& data_dir, std::uint64_t id) {
    // load and add read the id back from behind the four characters of "Run-", so the name must
    // keep this shape.
    return data_dir / ("Run-" + std::to_string(id) + ".record");
}

const RunSummary* RunHistory::find(std::uint64_t id) const {
    for (const RunSummary& r : runs_)
        if (r.id == id)
            return &r;
    return nullptr;
}

// The two choices may overlap, and the set merges them: at most 60 ids come out, fewer when recent
// runs are also among the best.
std::set<std::uint64_t> RunHistory::kept_records(const std::vector<RunSummary>& runs) {
    std::vector<const RunSummary*> with;
    for (const RunSummary& r : runs)
        if (r.has_record)
            with.push_back(&r);
    std::set<std::uint64_t> kept;
    // Must come before the sort, while the list is still oldest first. With 60 records, last is 50
    // and the loop keeps indices 10 to 59; with fewer than 50 it keeps them all.
    const std::size_t last = std::min(with.size(), kLastRecords);
    for (std::size_t i = with.size() - last; i < with.size(); ++i)
        kept.insert(with[i]->id);
    // Stable, so of equal scores the older run stays in front and wins the last place.
    std::stable_sort(with.begin(), with.end(),
                     [](const RunSummary* a, const RunSummary* b) { return a->score > b->score; });
    for (std::size_t i = 0; i < with.size() && i < kBestRecords; ++i)
        kept.insert(with[i]->id);
    return kept;
}

std::string RunHistory::encode() const {
    json list = json::array();
    for (const RunSummary& r : runs_)
        list.push_back({{"id", r.id},
                        {"date", r.date},
                        {"score", r.score},
                        {"waves", r.waves},
                        {"kills", r.kills},
                        {"coins", r.coins},
                        {"ended", r.ended},
                        {"gun", r.gun},
                        {"record", r.has_record},
                        {"first", r.first_frame},
                        {"last", r.last_frame}});
    // Stored apart from the runs because they also count runs whose summaries were dropped, and so
    // cannot be summed up again from the list.
    const json totals = {{"runs", totals_.runs},
                         {"kills", totals_.kills},
                         {"best_wave", totals_.best_wave},
                         {"coins", totals_.coins}};
    return json{{"format", kFormat},
                {"version", kVersion},
                {"next", next_id_},
                {"totals", totals},
                {"runs", list}}
               .dump() +
           "\n";
}

bool RunHistory::decode(std::string_view bytes, std::string& why) {
    // The false turns parse exceptions off; broken text comes back as a discarded value instead.
    const json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a history of runs";
        return false;
    }
    // at() and get() throw on a missing key or a wrong type, and the handler below turns that into
    // a refusal. Everything is read into locals, so a refused file leaves the history as it was.
    try {
        if (doc.at("format").get<std::string>() != kFormat || doc.at("version").get<int>() != kVersion) {
            why = "not a history of runs of this version";
            return false;
        }
        const std::uint64_t next = doc.at("next").get<std::uint64_t>();
        const json& t = doc.at("totals");
        // The values follow the order in which RunTotals declares its members.
        RunTotals totals{t.at("runs").get<std::uint64_t>(), t.at("kills").get<std::uint64_t>(),
                         t.at("best_wave").get<int>(), t.at("coins").get<double>()};
        if (totals.best_wave < 0 || !finite_at_least_zero(totals.coins)) {
            why = "totals out of range";
            return false;
        }
        std::vector<RunSummary> runs;
        // Starting at 0 also refuses a run with id 0.
        std::uint64_t last_id = 0;
        for (const json& r : doc.at("runs")) {
            RunSummary s;
            s.id = r.at("id").get<std::uint64_t>();
            s.date = r.at("date").get<std::int64_t>();
            s.score = r.at("score").get<float>();
            s.waves = r.at("waves").get<int>();
            s.kills = r.at("kills").get<std::uint64_t>();
            s.coins = r.at("coins").get<float>();
            s.ended = r.at("ended").get<std::string>();
            s.gun = r.at("gun").get<std::string>();
            s.has_record = r.at("record").get<bool>();
            s.first_frame = r.at("first").get<std::uint64_t>();
            s.last_frame = r.at("last").get<std::uint64_t>();
            // Ids rise, and the next one is beyond them all: a record is never given twice.
            if (s.id <= last_id || s.id >= next || s.waves < 0 || !finite_at_least_zero(s.score) ||
                !finite_at_least_zero(s.coins) || s.first_frame > s.last_frame || s.ended.size() > 64 ||
                s.gun.size() > 64) {
                why = "run " + std::to_string(runs.size() + 1) + " out of range";
                return false;
            }
            last_id = s.id;
            runs.push_back(std::move(s));
        }
        // The totals may exceed the list, since old summaries are dropped, but can never be
        // smaller.
        if (runs.size() > kKeptSummaries || totals.runs < runs.size()) {
            why = "more runs than the totals count";
            return false;
        }
        // Every check has passed; from here nothing is refused.
        next_id_ = next;
        totals_ = totals;
        runs_ = std::move(runs);
        return true;
    } catch (const json::exception& e) {
        why = std::string("a field is missing or of the wrong kind (") + e.what() + ")";
        return false;
    }
}

RunHistory RunHistory::load(const fs::path& data_dir) {
    RunHistory h;
    h.dir_ = data_dir;
    const fs::path file = data_dir / kRunsFile;
    const platform::FileRead read = platform::read_file(file, kLongestRunsFile);
    // No file is the normal first start: the status stays Fresh and ids begin at 1.
    if (read.status == platform::ReadStatus::Missing)
        return h;
    std::string why;
    if (read.ok() && h.decode(read.bytes, why)) {
        h.status_ = Status::Loaded;
        return h;
    }
    h.status_ = Status::Damaged;
    h.problem_ = read.ok() ? why : platform::describe(read);
    h.runs_.clear();
    h.totals_ = {};
    h.next_id_ = 1;
    std::string kept_why;
    // Only a file that was read but refused is set aside; one that could not be read is left in
    // place.
    const fs::path kept = read.ok() ? platform::keep_damaged(file, kept_why) : fs::path();
    log::warning(file.string() + " is damaged (" + h.problem_ + "); the runs start again" +
                 (kept.empty() ? std::string() : ", the damaged file kept as " + kept.filename().string()));
    // Records of the refused history are not its to give: new ids start past them.
    std::error_code ec;
    // With an error code, a directory that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(data_dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("Run-", 0) == 0 && e.path().extension() == ".record") {
            try {
                // stoull stops at the dot: "Run-12.record" gives 12, so the next id is at least
                // 13. A name without a number throws and is skipped.
                h.next_id_ = std::max<std::uint64_t>(h.next_id_, std::stoull(name.substr(4)) + 1);
            } catch (const std::exception&) {
            }
        }
    }
    return h;
}

bool RunHistory::add(RunSummary run, std::string_view record, std::string& why) {
    run.id = next_id_;
    // A record that is empty or too long does not stop the run from being added; its summary is
    // just kept without one.
    run.has_record = !record.empty() && record.size() <= kLongestRunRecord;
    // Written before the summaries, so that Runs.json does not name a record that was never
    // stored.
    if (run.has_record && !platform::write_file_atomically(record_path(dir_, run.id), record, why))
        return false;

    // All changes go into a copy, so a failed write leaves this object matching the file on disk.
    RunHistory next = *this;
    ++next.next_id_;
    next.totals_.runs += 1;
    next.totals_.kills += run.kills;
    next.totals_.best_wave = std::max(next.totals_.best_wave, run.waves);
    next.totals_.coins += run.coins;
    next.runs_.push_back(std::move(run));
    // Drops the oldest from the front: at 251 summaries one goes. The totals above have already
    // counted it.
    if (next.runs_.size() > kKeptSummaries)
        next.runs_.erase(next.runs_.begin(), next.runs_.begin() + static_cast<std::ptrdiff_t>(
                                                                      next.runs_.size() - kKeptSummaries));
    // Chosen after the trim, so a run whose summary was just dropped cannot hold one of the best
    // places.
    const std::set<std::uint64_t> kept = kept_records(next.runs_);
    std::vector<std::uint64_t> pruned;
    for (RunSummary& r : next.runs_)
        if (r.has_record && !kept.count(r.id)) {
            r.has_record = false;
            pruned.push_back(r.id);
        }
    if (!platform::write_file_atomically(dir_ / kRunsFile, next.encode(), why)) {
        std::error_code ec;
        // back() is still the run just added, since trimming takes from the front. Its record goes
        // because next_id_ has not moved and the next add will use the same id.
        fs::remove(record_path(dir_, next.runs_.back().id), ec);
        return false;
    }
    *this = std::move(next);
    status_ = Status::Loaded;
    // After the summaries no longer name them; a record a kill left behind goes with the next.
    std::error_code ec;
    // This sweep also finds records whose summaries were trimmed above, which the pruned list does
    // not hold yet.
    for (const auto& e : fs::directory_iterator(dir_, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("Run-", 0) != 0 || e.path().extension() != ".record")
            continue;
        std::uint64_t id = 0;
        try {
            id = std::stoull(name.substr(4));
        } catch (const std::exception&) {
            continue;
        }
        const RunSummary* s = find(id);
        // Files with ids not yet given out are left alone. The run just added is below next_id_
        // too, but its has_record protects its file.
        if (id < next_id_ && !(s && s->has_record))
            pruned.push_back(id);
    }
    // An id can be listed twice; the second removal finds nothing. Failures are ignored here, as
    // the sweep of the next add meets the file again.
    for (std::uint64_t id : pruned)
        fs::remove(record_path(dir_, id), ec);
    return true;
}

std::optional<std::string> RunHistory::record(std::uint64_t id) const {
    const RunSummary* s = find(id);
    if (!s || !s->has_record)
        return std::nullopt;
    platform::FileRead read = platform::read_file(record_path(dir_, id), kLongestRunRecord);
    if (!read.ok())
        return std::nullopt;
    // The move is needed because a member of a local variable would otherwise be copied, and a
    // record may be up to 32 MiB.
    return std::move(read.bytes);
}

std::string run_date(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
#ifdef _WIN32
    // The two platforms take the arguments in opposite order. Both fill the caller's tm instead of
    // a shared static one.
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%b %d %H:%M", &tm);
    return text;
}

} // namespace sk::game
