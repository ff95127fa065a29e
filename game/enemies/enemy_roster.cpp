#include "game/enemies/enemy_roster.h"

#include <algorithm>

#include "engine/core/object.h"
#include "game/enemies/EnemyAI.h"

namespace sk::game {

void EnemyRoster::join(EnemyAI& enemy) {
    enemies_.push_back(&enemy);
}

void EnemyRoster::leave(EnemyAI& enemy) {
    // Removals come in batches from the front as often as from the back; order is kept so that
    // the list stays in creation order.
    auto it = std::find(enemies_.begin(), enemies_.end(), &enemy);
    if (it != enemies_.end())
        enemies_.erase(it);
}

bool EnemyRoster::is_live(const EnemyAI& enemy) {
    return !enemy.object().marked_for_removal() && enemy.object().active_in_hierarchy();
}

std::vector<EnemyAI*> EnemyRoster::live() const {
    std::vector<EnemyAI*> out;
    out.reserve(enemies_.size());
    for_each_live([&out](EnemyAI& e) { out.push_back(&e); });
    return out;
}

} // namespace sk::game
