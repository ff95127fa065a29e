#pragma once
// The runs a player finishes, kept in the history beside the save (game/progress/run_history.h)
// with their records. Recording and playing a record back are the program's, not the game's: the
// program gives the keeper a RunRecords when it has them (a windowed session a person plays), and
// the scenes reach both through the keeper alone.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/service.h"
#include "game/progress/run_history.h"

namespace sk {
class Runtime;
class Scene;
} // namespace sk

namespace sk::game {

class RunObserver;

/// What the program does for the runs: records the session and plays a kept run back.
class RunRecords {
  public:
    virtual ~RunRecords() = default;
    /// The session's record as far as it goes (with an end line); empty when there is none.
    virtual std::string record_so_far() = 0;
    /// The frames recorded so far.
    virtual std::uint64_t frames_recorded() const = 0;
    /// Plays a kept run in the window from its first frame; false when it cannot.
    virtual bool watch(const std::string& record, const RunSummary& run) = 0;
    /// Whether watch() can play a run here at all (a page keeps runs it cannot play).
    virtual bool can_watch() const { return true; }
};

/// Watches every arena run of the runtime and, when one ends, keeps its summary and record in
/// the history in the runtime's data directory.
class RunKeeper final : public RuntimeService {
  public:
    RunKeeper(Runtime& runtime, std::unique_ptr<RunRecords> records);
    ~RunKeeper() override;

    void begin_frame() override;
    void end_frame() override;

    /// Whether WATCH can play a run here.
    bool can_watch() const { return records_ != nullptr && records_->can_watch(); }
    /// Plays kept run `id`; false when it has no record or it cannot be played.
    bool watch(std::uint64_t id);
    /// The run kept last in this session.
    std::optional<std::uint64_t> last_kept() const { return last_kept_; }

  private:
    /// Starts keeping the scene's run, if it has one and is new, from `first_frame`.
    void note_scene(Scene& scene, std::uint64_t first_frame);

    Runtime* runtime_;
    std::unique_ptr<RunRecords> records_;
    std::unique_ptr<RunObserver> observer_;
    std::uint64_t first_frame_ = 0;
    std::uint64_t frames_done_ = 0; ///< recorded by the end of the last frame
    bool ended_ = true;
    std::optional<std::uint64_t> last_kept_;
};

/// Puts a keeper in place; `records` may be null (the runs are kept without records).
RunKeeper& install_run_keeper(Runtime& runtime, std::unique_ptr<RunRecords> records);

} // namespace sk::game
