/*
 * Tells each enemy how much of its step it may take, from a list of members and a snapshot of them
 * sorted by x. Joining and leaving mark the snapshot stale, as each physics step does, and the
 * next room_ahead rebuilds it. The rebuild writes each enemy's rank into its own crowd_ record, so
 * a query goes straight to its place and walks outward.
 */
#include "game/enemies/crowd_spacing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "game/enemies/EnemyAI.h"

namespace sk::game {

void CrowdSpacing::join(EnemyAI& enemy) {
    if (enemy.crowd_.member != EnemyAI::kNoCrowdSlot)
        return;
    enemy.crowd_.member = static_cast<std::uint32_t>(members_.size());
    enemy.crowd_.order = joined_++;
    members_.push_back(&enemy);
    stale_ = true;
}

void CrowdSpacing::leave(EnemyAI& enemy) {
    const std::uint32_t slot = enemy.crowd_.member;
    if (slot == EnemyAI::kNoCrowdSlot || slot >= members_.size() || members_[slot] != &enemy)
        return;
    // The last member fills the gap. If the leaver is itself last, the next line writes its own
    // slot again, so the slot is cleared only afterwards.
    members_[slot] = members_.back();
    members_[slot]->crowd_.member = slot;
    members_.pop_back();
    enemy.crowd_.member = EnemyAI::kNoCrowdSlot;
    enemy.crowd_.rank = EnemyAI::kNoCrowdSlot;
    // The sorted buffer points at it: taken again before the next question.
    stale_ = true;
}

void CrowdSpacing::rebuild() {
    stale_ = false;
    sorted_.clear();
    for (EnemyAI* e : members_) {
        // Cleared for those skipped below too: without a rank, room_ahead gives them the full
        // step.
        e->crowd_.rank = EnemyAI::kNoCrowdSlot;
        const Object& o = e->object();
        if (o.marked_for_removal() || !o.active_in_hierarchy())
            continue;
        const glm::vec3 p = e->transform().position();
        sorted_.push_back({p.x, p.y, e->crowd_.order, e});
    }
    std::sort(sorted_.begin(), sorted_.end(),
              [](const Place& a, const Place& b) { return a.x < b.x || (a.x == b.x && a.order < b.order); });
    for (std::size_t i = 0; i < sorted_.size(); ++i)
        sorted_[i].enemy->crowd_.rank = static_cast<std::uint32_t>(i);
}

float CrowdSpacing::room_ahead(const EnemyAI& enemy, float dir) {
    if (stale_)
        rebuild();
    const std::uint32_t rank = enemy.crowd_.rank;
    if (rank == EnemyAI::kNoCrowdSlot || dir == 0.f)
        return 1.f;
    const Place& me = sorted_[rank];
    // Among enemies at one x the order of joining says who is ahead, so one of a heap walks off.
    const long step = dir > 0.f ? 1 : -1;
    const long n = static_cast<long>(sorted_.size());
    for (long k = 1; k <= kLookAhead; ++k) {
        const long i = static_cast<long>(rank) + step * k;
        if (i < 0 || i >= n)
            break;
        const Place& other = sorted_[static_cast<std::size_t>(i)];
        const float gap = std::abs(other.x - me.x);
        if (gap >= kRoomAhead)
            break;
        const float above = other.y - me.y;
        // The first neighbour at a matching height is the nearest, so it alone decides: a gap of
        // 0.8 gives (0.8 - 0.6) / (1 - 0.6) = 0.5, and 0.6 or less gives 0.
        if (above > -kBelowAhead && above < kAboveAhead)
            return std::clamp((gap - kMinGap) / (kRoomAhead - kMinGap), 0.f, 1.f);
    }
    return 1.f;
}

} // namespace sk::game
