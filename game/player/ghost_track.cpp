#include "game/player/ghost_track.h"

#include <algorithm>

namespace sk::game {

GhostPose GhostTrack::at(double time) const {
    if (samples.empty())
        return {};
    const GhostSample& last = samples.back();
    if (time >= last.time)
        return {last.position, last.facing_left, time - last.time};
    const auto next = std::upper_bound(samples.begin(), samples.end(), time,
                                       [](double t, const GhostSample& s) { return t < s.time; });
    if (next == samples.begin())
        return {next->position, next->facing_left, 0.0};
    const GhostSample& before = *(next - 1);
    // At a sample's own time the fraction is 0 and the place is the sample's to the bit.
    const auto f = static_cast<float>((time - before.time) / (next->time - before.time));
    return {before.position + (next->position - before.position) * f, before.facing_left, 0.0};
}

} // namespace sk::game
