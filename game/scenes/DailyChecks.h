#pragma once
// The DAILY screen's checks: while the screen shows, each listed day's kept record is replayed
// (through the program's SetRuns::check, the code of SetRuns::verify), one row after another and
// a bounded number of the replay's frames a frame, so the screen never stalls; a row is marked
// VERIFIED only when the replay came to the result the list gives; what was checked stays known
// for the session.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace sk::game {

class DailyChecks final : public Component {
  public:
    enum class State { Unchecked, Verified, Refused, NoRecord, CannotCheck };
    /// The most frames of a replay played in one of the screen's frames.
    static constexpr std::uint64_t kReplayFramesPerFrame = 60;

    DailyChecks();
    ~DailyChecks() override;

    /// The rows' days ("2026-12-25"), in the order shown; the screen's to fill in.
    std::vector<std::string> Days;
    /// Called when a row's state changes (its index).
    std::function<void(std::size_t)> Changed;
    /// A count that rises when a day may have been kept (a runtime service's), and what lists the
    /// days again then (the rows are checked from the next frame on).
    const int* Kept = nullptr;
    std::function<void()> Refresh;

    State state(std::size_t row) const;
    /// Goes on checking the first unchecked row, at most kReplayFramesPerFrame frames of its
    /// replay; false when none was left.
    bool check_next();
    /// The replay's frames the last check_next played.
    std::uint64_t frames_played_last() const { return played_last_; }

    void on_started() override;
    void on_update() override;

  private:
    std::vector<std::string> states_days_;
    int kept_seen_ = 0;
    std::vector<State> states_;
    struct Pending;
    std::unique_ptr<Pending> pending_; // the row being checked
    std::uint64_t played_last_ = 0;
};

} // namespace sk::game
