#include "game/content/layers.h"

#include "engine/physics/physics_world.h"

namespace sk::game {

void set_arena_layer_matrix(PhysicsWorld& world) {
    world.set_layers_collide(kBulletLayer, kBulletLayer, false);
    world.set_layers_collide(kEnemyBulletLayer, kEnemyBulletLayer, false);
    world.set_layers_collide(kBulletLayer, kEnemyBulletLayer, false);
    // The player's shots never harm the Source: they pass it, so the gun reaches enemies beyond.
    world.set_layers_collide(kBulletLayer, kSourceLayer, false);
    // The ground check is untagged: an enemy bullet there would go without hurting the player.
    world.set_layers_collide(kPlayerFootLayer, kBulletLayer, false);
    world.set_layers_collide(kPlayerFootLayer, kEnemyBulletLayer, false);
    for (int l : {kDefaultLayer, kGroundLayer, kEnemyLayer, kBulletLayer, kEnemyBulletLayer, kPickupLayer,
                  kSourceLayer, kBarrierLayer})
        world.set_layers_collide(kPickupLayer, l, false);
    for (int l = 0; l < kLayerCount; ++l)
        if (l != kGroundLayer)
            world.set_layers_collide(kPickupBodyLayer, l, false);
}

} // namespace sk::game
