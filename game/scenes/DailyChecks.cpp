/*
 * Replays the kept records of the listed days one at a time and holds a state for each row. An
 * update either refreshes the list, when the kept count has moved, or checks one unchecked row.
 * Replay outcomes are stored in a runtime service, so a row whose result and record are unchanged
 * gets its answer without another replay.
 */
#include "game/scenes/DailyChecks.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"
#include "game/progress/daily_runs.h"
#include "game/scenes/set_runs.h"

namespace sk::game {

namespace {

/// What was checked this session, by what was checked: the day's result and its record.
struct CheckedDays final : RuntimeService {
    std::map<std::string, DailyChecks::State> seen;
};

// The key covers the result's figures and the record's hash and length, so replacing either leads
// to a new replay.
std::string key_of(const DailyResult& d, const std::string& record) {
    return d.date + "|" + std::to_string(d.score) + "|" + std::to_string(d.waves) + "|" +
           std::to_string(d.kills) + "|" + std::to_string(d.time) + "|" + d.trace + "|" +
           std::to_string(std::hash<std::string>{}(record)) + "|" + std::to_string(record.size());
}

// The kept result is the one the record's replay came to, every figure of it.
bool same(const DailyResult& d, const SetRunResult& r) {
    return d.score == r.score && d.waves == r.waves && d.kills == r.kills && d.time == r.time &&
           d.trace == r.trace;
}

DailyChecks::State check(Runtime& runtime, const std::string& date) {
    const DailyRuns days = DailyRuns::load(runtime.data_dir());
    const DailyResult* day = days.find(date);
    if (!day)
        return DailyChecks::State::NoRecord;
    const std::optional<std::string> record = days.record(date);
    if (!record)
        return DailyChecks::State::NoRecord;
    // This answer and NoRecord return before the cache is touched, so neither is remembered for
    // the session.
    auto* runs = runtime.find_service<SetRuns>();
    if (!runs || !runs->verify)
        return DailyChecks::State::CannotCheck;
    auto& seen = runtime.service<CheckedDays>().seen;
    const std::string key = key_of(*day, *record);
    if (const auto it = seen.find(key); it != seen.end())
        return it->second;
    SetRunResult replayed;
    std::string why;
    const bool matched = runs->verify(*record, replayed, why);
    const DailyChecks::State state =
        matched && same(*day, replayed) ? DailyChecks::State::Verified : DailyChecks::State::Refused;
    return seen[key] = state;
}

} // namespace

DailyChecks::State DailyChecks::state(std::size_t row) const {
    // After Days changes, the old states belong to other rows, so every row reads Unchecked until
    // check_next resets the list.
    return row < states_.size() && states_days_ == Days ? states_[row] : State::Unchecked;
}

bool DailyChecks::check_next() {
    if (states_days_ != Days) {
        states_days_ = Days;
        states_.assign(Days.size(), State::Unchecked);
    }
    for (std::size_t i = 0; i < Days.size(); ++i) {
        if (states_[i] != State::Unchecked)
            continue;
        states_[i] = check(object().scene().runtime(), Days[i]);
        // The state is stored before the call, so the callback can read it through state(i).
        if (Changed)
            Changed(i);
        return true;
    }
    return false;
}

void DailyChecks::on_started() {
    // Taking the current count here keeps the first update from refreshing for days kept earlier.
    if (Kept)
        kept_seen_ = *Kept;
}

void DailyChecks::on_update() {
    if (Kept && *Kept != kept_seen_) {
        kept_seen_ = *Kept;
        if (Refresh)
            Refresh();
        return;
    }
    check_next();
}

} // namespace sk::game
