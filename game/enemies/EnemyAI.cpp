/*
 * Drives one enemy from creation to death. Each physics step tests for obstacles, caps the speed
 * and then walks, so a jump impulse and a step toward the player can fall in the same step. Jumps
 * act through the rigidbody, while walking moves the transform directly. Hit lowers the health,
 * and EnemyHealth at 0 or below is the mark of death that stops jumping and walking until the
 * delayed removal. on_created must run first, since it fills the body pointer and the handles the
 * rest relies on.
 */
#include "game/enemies/EnemyAI.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/content/tags.h"
#include "game/enemies/DeathSound.h"
#include "game/enemies/crowd_spacing.h"
#include "game/enemies/drop_table.h"
#include "game/enemies/enemy_roster.h"
#include "game/enemies/obstacle_rays.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/progress/Point.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraShake.h"

namespace sk::game {

// Starting health comes from EnemyMaxHealth, so a value set in EnemyHealth before this call is
// overwritten.
void EnemyAI::on_created() {
    EnemyHealth = EnemyMaxHealth;
    RB = object().get<Rigidbody>();
    if (Object* text = scene().find(kPointText))
        pointScript = text->get<Point>();
    player = scene().find_first_with_tag(kPlayerTag);
    PlayerScript = scene().find_object_of_type<PlayerMovemnt>();
    Camerashake = scene().find_object_of_type<CameraShake>();
    Au = scene().find_object_of_type<AudioManager>();
    CubeSource = scene().find_first_with_tag(kSourceTag);
    SaveScript = scene().find_object_of_type<HighScore>();
    scene().service<EnemyRoster>().join(*this);
    Crowd = &scene().service<CrowdSpacing>();
    Crowd->join(*this);
}

// Either service may be absent by now, so each is looked up and tested instead of being reached
// through the stored Crowd pointer.
void EnemyAI::on_removed() {
    if (auto* roster = scene().find_service<EnemyRoster>())
        roster->leave(*this);
    if (auto* crowd = scene().find_service<CrowdSpacing>())
        crowd->leave(*this);
}

void EnemyAI::on_fixed_update() {
    // Without a player (none, or its object went) there is nowhere to go.
    if (!player)
        return;
    // Dead, it only waits for its removal 0.1 s later: no jump, no walk, no rush.
    const bool alive = EnemyHealth > 0.f;
    if (alive)
        raycastGroundCheck();

    // The cap holds for a dead enemy too. It starts at 26 but sets 25, and it also clears the
    // vertical speed: (30, 8) becomes (25, 0), while (25.9, 8) is left alone.
    glm::vec2 v = RB->velocity();
    if (v.x >= 26.f)
        RB->set_velocity({25.f, 0.f});
    else if (v.x <= -26.f)
        RB->set_velocity({-25.f, 0.f});

    if (alive)
        ToPlayer();
}

void EnemyAI::raycastGroundCheck() {
    const glm::vec2 origin(transform().position());
    const Object* target = player.get();
    if (!target)
        return;
    ObstacleRays& rays = scene().service<ObstacleRays>();
    const float player_x = target->transform().position().x;
    // The left ray decides first: when it meets something, the right one does not count. A ray
    // has no effect of its own, so one whose answer cannot change the outcome is not cast.
    if (player_x == origin.x)
        return;
    const bool left = rays.meets(origin, {-1.f, 0.f}, visualDisG, groundLayer);
    if (left) {
        if (player_x < origin.x)
            Jump(-1.f);
    } else if (player_x > origin.x && rays.meets(origin, {1.f, 0.f}, visualDisG, groundLayer)) {
        Jump(1.f);
    }
}

// The name picks the strength and XInput only the side: a Shotgun jumping left gets (-4, 3), a
// Bomb jumping right (3, 1.1).
void EnemyAI::Jump(float XInput) {
    glm::vec2 impulse;
    if (TriangleName == "Shotgun")
        impulse = {4.f * XInput, 3.f};
    else if (TriangleName == "Sniper")
        impulse = {4.f * XInput, 1.5f};
    else if (TriangleName == "Bomb")
        impulse = {3.f * XInput, 1.1f};
    else
        impulse = {4.f * XInput, 1.f};
    RB->add_impulse(impulse);
}

void EnemyAI::ToPlayer() {
    const Object* target = player.get();
    if (!target)
        return;
    glm::vec3 p = transform().position();
    const Object* source = CubeSource.get();
    if (source && std::abs(source->transform().position().x - p.x) < 2.f)
        return;
    const float player_x = target->transform().position().x;
    const float d = std::abs(player_x - p.x);
    float factor = 0.f;
    // Closer than 2 units the other kinds take no step; a Bomb rushes at 1.5 times its speed and
    // pauses only when the two x values are equal.
    if (d < 2.f) {
        if (TriangleName != "Bomb")
            return;
        if (player_x > p.x)
            factor = 1.5f;
        else if (player_x < p.x)
            factor = -1.5f;
        else
            return;
    } else {
        factor = player_x > p.x ? 1.f : -1.f;
        // Behind another enemy, a shorter step. The bomb carrier is never held back: it goes
        // through the line to blow up at the player or the Source.
        if (Crowd && TriangleName != "Bomb")
            factor *= Crowd->room_ahead(*this, factor);
        if (factor == 0.f)
            return;
    }
    // With Speed 5 and a step of 0.02 s, a free walker moves 0.1 units and a rushing Bomb 0.15.
    p.x += factor * Speed * clock().step_duration();
    transform().set_position(p);
}

// The barrier removes the enemy without the death steps of Hit: no drop, no point, no effect.
void EnemyAI::on_collision_enter(const Contact& contact) {
    if (contact.other && contact.other->compare_tag(kDeadBarrierTag))
        scene().remove(object());
}

// The damage is taken from the player's character, so without one the hit is ignored. With a
// bullet damage of 20, a multiplier of 2 takes 120 health to 80. The health may go below 0, which
// counts as dead like 0 itself.
void EnemyAI::Hit(float multiplier) {
    const PlayerMovemnt* shooter = PlayerScript.get();
    if (!shooter)
        return;
    AudioManager* au = Au.get();
    EnemyHealth = EnemyHealth - shooter->PlayerBulletDamage * multiplier;
    if (au)
        au->Play("HurtSound6");
    if (EnemyHealth > 0.f)
        return;

    scene().instantiate(ParticleDead, glm::vec2(transform().position()), transform().rotation());
    DropGun();
    if (au)
        au->Play("Simple bell sound");
    PlayDeathClip();
    if (Point* points = pointScript.get())
        points->PointUp();
    if (CameraShake* shake = Camerashake.get())
        shake->start_sequence(shake->HitShake());
    scene().remove(object(), 0.1f);
}

// The result points to a template inside this enemy, so it must not be kept past the enemy's life.
// Without a record there are no unlock flags to apply, hence no drop.
const Template* EnemyAI::drop_for(int r) const {
    const HighScore* record = SaveScript.get();
    if (!record)
        return nullptr;
    switch (drop_slot(r, *record)) {
    case DropSlot::None:
        return nullptr;
    case DropSlot::Ar:
        return &Ar;
    case DropSlot::Pump:
        return &Pump;
    case DropSlot::Sniper:
        return &Sniper;
    case DropSlot::ImpAr:
        return &ImpAr;
    case DropSlot::GatlingGun:
        return &GatlingGun;
    case DropSlot::Heal:
        return &Heal;
    case DropSlot::Bazooka:
        return &Bazooka;
    case DropSlot::Ak43:
        return &Ak43;
    case DropSlot::PumpShotgun:
        return &PumpShotgun;
    case DropSlot::Uzi:
        return &Uzi;
    case DropSlot::GrenadeLauncher:
        return &GrenadeLauncher;
    case DropSlot::Deagle:
        return &Deagle;
    }
    return nullptr;
}

void EnemyAI::DropGun() {
    const int r = runtime().random().range(0, kDropDraws);
    const Template* drop = drop_for(r);
    if (!drop || !*drop)
        return;
    const glm::vec2 at =
        AwardPoint ? glm::vec2(AwardPoint->transform().position()) : glm::vec2(transform().position());
    scene().instantiate(*drop, at, transform().rotation());
}

void EnemyAI::PlayDeathClip() {
    // The enemy's own source goes with the enemy 0.1 s from now and would cut its clip short, so
    // the clip plays on an object of its own that stays until the clip is over.
    AudioSource* own = object().get<AudioSource>();
    if (!own || !own->clip())
        return;
    if (const HighScore* record = SaveScript.get(); record && !record->Sound)
        return;
    Object& o = scene().create("EnemyDeathSound");
    o.transform().set_position(transform().position());
    auto& source = o.add<AudioSource>();
    source.set_clip(own->clip());
    source.set_volume(own->volume());
    source.set_pitch(own->pitch());
    source.set_output_group(own->output_group());
    source.set_placed(own->placed());
    // DeathSound removes this object at the first update that finds the source not playing, so
    // play must follow within this same call.
    o.add<DeathSound>();
    source.play();
}

} // namespace sk::game
