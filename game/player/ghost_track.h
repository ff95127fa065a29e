#pragma once
// The path of a run to race: where its player was after each frame of its arena, from the arena's
// start, in game seconds. The program makes it by replaying the run's record (app/ghost_path.h) and
// holds it in GhostRace; every arena built while it is held shows it as a faint cube (GhostCube).
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/service.h"

namespace sk::game {

struct GhostSample {
    /// Game seconds since the arena started: the sum of the frames' game time, as the arena sees it.
    double time = 0.0;
    glm::vec2 position{0.f};
    bool facing_left = false;
};

struct GhostPose {
    glm::vec2 position{0.f};
    bool facing_left = false;
    /// Game seconds past the path's end (0 while on it).
    double past_end = 0.0;
};

struct GhostTrack {
    /// Rising in time; the first at 0, where the arena put the player.
    std::vector<GhostSample> samples;
    /// The run ended (its death screen) at the last sample; else its record stopped there.
    bool ended = false;
    /// What the path was made from, for the log.
    std::string source;

    double end_time() const { return samples.empty() ? 0.0 : samples.back().time; }
    /// Where the run was at `time`: a sample's own place at its time, between two samples on the
    /// line joining them, before the first at the first, after the last at the last.
    GhostPose at(double time) const;
};

/// The path the arena runs race, for as long as it is held.
class GhostRace final : public RuntimeService {
  public:
    void set(GhostTrack track) { track_ = std::make_shared<const GhostTrack>(std::move(track)); }
    void clear() { track_.reset(); }
    /// Null when there is none; an arena keeps the one it was built with.
    std::shared_ptr<const GhostTrack> track() const { return track_; }

  private:
    std::shared_ptr<const GhostTrack> track_;
};

} // namespace sk::game
