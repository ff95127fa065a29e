#pragma once
// Graphics quality levels 1 (low), 2 (medium), 3 (high): what each level turns down to keep a
// phone cool. Drawing reads it every frame; the settings screen sets it.
#include <array>
#include <string>
#include <vector>

#include "engine/core/service.h"

namespace sk {

/// What one quality level changes.
struct QualityLevel {
    int level = 2;
    const char* name = "Medium";
    /// Particle bursts emit this share of their count (at least one particle).
    float particle_factor = 1.f;
    /// Trail renderers draw at all.
    bool trails = true;
    /// Textures are filtered when scaled. Re-filtering every texture is the costly change, so it
    /// only switches when a level is set with expensive changes applied.
    bool smoothing = true;
};

class QualitySettings final : public RuntimeService {
  public:
    static constexpr int kLow = 1;
    static constexpr int kMedium = 2;
    static constexpr int kHigh = 3;

    QualitySettings();

    /// Sets the level by index. Without expensive changes, smoothing keeps its current value.
    /// An index outside 1..3 is clamped into range, with a warning line.
    void set_quality_level(int level, bool apply_expensive_changes = true);
    int level() const { return level_; }
    const QualityLevel& current() const { return table_[level_ - 1]; }
    /// The level names in index order (index 0 is level 1).
    std::vector<std::string> names() const;
    static const QualityLevel& describe(int level);

    float particle_factor() const { return current().particle_factor; }
    bool trails() const { return current().trails; }
    bool smoothing() const { return smoothing_; }
    /// A burst's particle count at this level: 0 stays 0, anything else is at least 1.
    int scaled_count(int count) const;

  private:
    static const std::array<QualityLevel, 3> table_;
    int level_ = kMedium;
    bool smoothing_ = true;
};

} // namespace sk
