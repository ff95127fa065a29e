#pragma once
// Challenges: a finished run sent to another player, who plays the same run (its seed and its
// start) against the sender's result. Writing the file and starting a run apart from the
// player's record are the program's; the scenes reach them through the services here:
// Challenges (SHARE on the RUNS screen and the death screen) in the player's runtime, and
// ChallengeRun (the score to beat, then both results side by side) in a challenge's own runtime.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/service.h"
#include "game/progress/challenge_link.h"
#include "game/progress/run_history.h"

namespace sk {
class Object;
class Runtime;
class Scene;
} // namespace sk

namespace sk::game {

class RunObserver;

/// What the program does to send a run: writes the challenge where the player can take it (a
/// file, a download) and says where, in one line fit for the screen.
class ChallengeSender {
  public:
    virtual ~ChallengeSender() = default;
    /// `record` holds the run in its frames [first, last) (a kept run's: the session up to the
    /// run's end; kWholeRecord for all of it); `name` names the file ("Run-12").
    virtual std::string share(const std::string& record, std::uint64_t first, std::uint64_t last,
                              const std::string& name) = 0;
};

/// The run is all of its record (a set run's, recorded from its first frame).
inline constexpr std::uint64_t kWholeRecord = ~std::uint64_t{0};

class Challenges final : public RuntimeService {
  public:
    Challenges(Runtime& runtime, std::unique_ptr<ChallengeSender> sender);

    /// Sends kept run `id` as a challenge; the line to show (where it went, or why it could not).
    std::string share(std::uint64_t id) const;
    /// Sends a run that is all of `record` (a daily run's) as `name`.
    std::string share_record(const std::string& record, const std::string& name) const;

  private:
    Runtime* runtime_;
    std::unique_ptr<ChallengeSender> sender_;
};

/// Puts the service in place (before the first scene: its SHARE buttons look for it).
Challenges& install_challenges(Runtime& runtime, std::unique_ptr<ChallengeSender> sender);

/// In a challenge's runtime: the sender's result, shown as the score to beat during the run; when
/// the run ends, both results side by side over the death screen, whose MENU calls `on_menu`, as
/// leaving the arena for another scene does.
class ChallengeRun final : public RuntimeService {
  public:
    ChallengeRun(Runtime& runtime, SenderResult sender, std::function<void()> on_menu);
    ~ChallengeRun() override;

    void end_frame() override;

    const SenderResult& sender() const { return sender_; }
    /// This run's result once it has ended.
    const std::optional<SenderResult>& mine() const { return mine_; }
    /// MENU on the results, or the arena left: `on_menu` once.
    void leave();
    bool left() const { return left_; }

  private:
    Runtime* runtime_;
    SenderResult sender_;
    std::function<void()> on_menu_;
    std::unique_ptr<RunObserver> observer_;
    bool seen_scene_ = false;
    double started_at_ = 0.0;
    std::optional<SenderResult> mine_;
    bool left_ = false;
};

/// "TO BEAT 70" under the arena's score, when its runtime plays a challenge.
void add_score_to_beat(Scene& arena);

/// The results side by side (SCORE, WAVES, KILLS, TIME for the sender and for this run) with the
/// verdict and MENU, shown. Returns its panel.
Object& add_challenge_results(Scene& scene, const SenderResult& sender, const SenderResult& mine,
                              std::function<void()> on_menu);

/// "6:26" for game seconds.
std::string run_time_text(double seconds);

} // namespace sk::game
