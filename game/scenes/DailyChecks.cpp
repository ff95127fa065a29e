#include "game/scenes/DailyChecks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>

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

/// A row's check begun: its state when known at once, or the replay to play.
struct Begun {
    DailyChecks::State state = DailyChecks::State::Unchecked;
    DailyResult day;
    std::string key;
    std::unique_ptr<SetRunCheck> replay;
};

Begun begin(Runtime& runtime, const std::string& date) {
    Begun b;
    const DailyRuns days = DailyRuns::load(runtime.data_dir());
    const DailyResult* day = days.find(date);
    const std::optional<std::string> record = day ? days.record(date) : std::nullopt;
    if (!record) {
        b.state = DailyChecks::State::NoRecord;
        return b;
    }
    auto* runs = runtime.find_service<SetRuns>();
    if (!runs || !runs->check) {
        b.state = DailyChecks::State::CannotCheck;
        return b;
    }
    const auto& seen = runtime.service<CheckedDays>().seen;
    b.key = key_of(*day, *record);
    if (const auto it = seen.find(b.key); it != seen.end()) {
        b.state = it->second;
        return b;
    }
    b.day = *day;
    b.replay = runs->check(*record);
    if (!b.replay)
        b.state = DailyChecks::State::CannotCheck;
    return b;
}

} // namespace

struct DailyChecks::Pending {
    std::size_t row = 0;
    Begun begun;
};

DailyChecks::DailyChecks() = default;
DailyChecks::~DailyChecks() = default;

DailyChecks::State DailyChecks::state(std::size_t row) const {
    return row < states_.size() && states_days_ == Days ? states_[row] : State::Unchecked;
}

bool DailyChecks::check_next() {
    played_last_ = 0;
    if (states_days_ != Days) {
        states_days_ = Days;
        states_.assign(Days.size(), State::Unchecked);
        pending_.reset();
    }
    Runtime& runtime = object().scene().runtime();
    if (!pending_) {
        const auto next = std::find(states_.begin(), states_.end(), State::Unchecked);
        if (next == states_.end())
            return false;
        const auto row = static_cast<std::size_t>(next - states_.begin());
        Begun begun = begin(runtime, Days[row]);
        if (!begun.replay) {
            states_[row] = begun.state;
            if (Changed)
                Changed(row);
            return true;
        }
        pending_ = std::make_unique<Pending>();
        pending_->row = row;
        pending_->begun = std::move(begun);
    }
    SetRunCheck& replay = *pending_->begun.replay;
    const std::uint64_t before = replay.frames();
    const bool done = replay.step(kReplayFramesPerFrame);
    played_last_ = replay.frames() - before;
    if (!done)
        return true;
    SetRunResult replayed;
    std::string why;
    const bool matched = replay.result(replayed, why) && same(pending_->begun.day, replayed);
    const State state = matched ? State::Verified : State::Refused;
    const std::size_t row = pending_->row;
    runtime.service<CheckedDays>().seen[pending_->begun.key] = state;
    pending_.reset();
    states_[row] = state;
    if (Changed)
        Changed(row);
    return true;
}

void DailyChecks::on_started() {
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
