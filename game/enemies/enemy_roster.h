#pragma once
// The enemies of a scene, kept as they come and go, so that finding the live ones (the wave
// spawner's empty-arena watch, of which several can run at once) costs the enemies alone rather
// than a look at every component of every object, bullets and effects included.
#include <vector>

#include "engine/core/service.h"

namespace sk {
class Scene;
}

namespace sk::game {

class EnemyAI;

class EnemyRoster final : public SceneService {
  public:
    explicit EnemyRoster(Scene&) {}

    /// EnemyAI joins when created and leaves when removed.
    void join(EnemyAI& enemy);
    void leave(EnemyAI& enemy);

    /// The enemies on active objects that are not marked for removal, oldest first: what a find
    /// of every EnemyAI of the scene gives.
    std::vector<EnemyAI*> live() const;
    /// Calls fn(EnemyAI&) for each of live()'s enemies in its order, without making the list: a
    /// frame's look at the enemies allocates nothing.
    template <class F> void for_each_live(F&& fn) const {
        for (EnemyAI* e : enemies_)
            if (is_live(*e))
                fn(*e);
    }
    static bool is_live(const EnemyAI& enemy);
    std::size_t size() const { return enemies_.size(); }

  private:
    std::vector<EnemyAI*> enemies_;
};

} // namespace sk::game
