#pragma once
// The DAILY screen's checks: while the screen shows, each listed day's kept record is replayed
// (through the program's SetRuns::verify), one a frame, and its row marked VERIFIED only when the
// replay came to the result the list gives; what was checked stays known for the session.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace sk::game {

class DailyChecks final : public Component {
  public:
    enum class State { Unchecked, Verified, Refused, NoRecord, CannotCheck };

    /// The rows' days ("2026-12-25"), in the order shown; the screen's to fill in.
    std::vector<std::string> Days;
    /// Called when a row's state changes (its index).
    std::function<void(std::size_t)> Changed;
    /// A count that rises when a day may have been kept (a runtime service's), and what lists the
    /// days again then (the rows are checked from the next frame on).
    const int* Kept = nullptr;
    std::function<void()> Refresh;

    State state(std::size_t row) const;
    /// Checks the next unchecked row now; false when none was left.
    bool check_next();

    void on_started() override;
    void on_update() override;

  private:
    std::vector<std::string> states_days_;
    int kept_seen_ = 0;
    std::vector<State> states_;
};

} // namespace sk::game
