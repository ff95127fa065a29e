#pragma once
// The report of a headless run (--report FILE.json): one JSON object of what the run did, watched
// frame by frame from outside the game (through its run observer).
//
//   seed, frames, game_seconds          the run's seed, frames run, game time at the end
//   waves_started, kills, score         waves the spawner began; enemies that died (seen with no
//                                       health left, counted apart from the score); the score
//   run_over                            the run ended (death screen)
//   coins_before, coins_after           the record's balance when the run began and at the end
//                                       as read back from the save file; null when it cannot be
//                                       read, with coins_after_error saying why
//   adverts_started                     adverts shown during the run
//   source_health, player_health        at the end
//   player_shield                       at the end
//   enemies_alive_max, bullets_alive_max  the most at once (bullets: every projectile in flight)
//   state_digest                        FNV-1a of every object's pose and body's motion at the end
//   frame_ms_p50, frame_ms_p99, frame_ms_max  measured simulation time of one frame (percentiles
//                                       within half a percent, the largest exact)
//   wall_seconds                        measured time of the whole run
//   replay_mismatches                   (replays) frames whose input came out other than recorded
//   replay_complete                     (replays) every frame of a whole record was played (false
//                                       for a record cut short)
//
// Every measured figure ends in "_ms" or is wall_seconds; the rest is the same for the same seed,
// binary and record.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame_histogram.h"
#include "game/scenes/run_observer.h"

namespace sk {
class Runtime;
} // namespace sk

namespace sk::app {

/// The report's keys that are measured rather than played: they differ between two runs.
bool is_measured_figure(const std::string& key);

class RunWatch final {
  public:
    /// Starts watching the runtime's scene (its balance as the run begins).
    explicit RunWatch(Runtime& runtime);
    ~RunWatch();
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

    /// After every frame, with the frame's measured simulation time.
    void after_frame(double frame_ms);
    /// The arena's run has ended.
    bool run_over() const { return game_.run_over(); }
    std::uint64_t frames() const { return frames_; }
    /// The run's trace so far (game::RunObserver::trace()).
    std::uint64_t trace() const { return game_.trace(); }

    /// The report; coins_after is read from the save file in `data_dir` (never changing it).
    nlohmann::json report(std::uint64_t seed, double wall_seconds,
                          const std::filesystem::path& data_dir) const;

  private:
    void watch_adverts();

    Runtime* runtime_;
    game::RunObserver game_;
    struct AdCounter;
    std::unique_ptr<AdCounter> adverts_;

    std::uint64_t frames_ = 0;
    std::size_t bullets_max_ = 0;
    FrameHistogram frame_ms_;
};

/// Writes the report, pretty-printed; false (with a line on standard error) when it cannot.
bool write_report(const std::string& path, const nlohmann::json& report);

} // namespace sk::app
