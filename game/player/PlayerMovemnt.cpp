/*
 * Turns input into running, jumping and dashing, and carries damage through to the end of the run.
 * Each frame samples the stick into XInput, which the fixed steps, jumps and dashes then read.
 * Hits drain the shield and then health; a fatal hit and a death barrier both lead to Dead(),
 * which stops game time.
 */
#include "game/player/PlayerMovemnt.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/contact.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_state.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite.h"
#include "game/content/tags.h"
#include "game/progress/EarnedCoins.h"
#include "game/progress/HighScore.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraShake.h"
#include "game/ui/vibration.h"

namespace sk::game {

void PlayerMovemnt::on_created() {
    // Scaling comes before the current values are copied from the maxima: a multiplier of 1.5
    // makes both MaxHealth and Health 450. HighScoreScript must be set before this runs.
    MaxHealth = HighScoreScript->healthMultiplier * MaxHealth;
    MaxPlayerShield = HighScoreScript->ShieldMultiplier * MaxPlayerShield;
    PlayerBulletDamage = HighScoreScript->DamageMultiplier * PlayerBulletDamage;
    RB = object().get<Rigidbody>();
    Health = MaxHealth;
    PlayerShield = MaxPlayerShield;
    Camerashake = scene().find_object_of_type<CameraShake>();
    AU = scene().find_object_of_type<AudioManager>();
    if (!CharacterSprite)
        CharacterSprite = object().get_in_children<Sprite>(true);
}

void PlayerMovemnt::on_update() {
    const InputState& input = runtime().service<InputState>();
    XInput = input.axis("Horizontal");
    // Grounded is written by the foot's contacts in GRoundCehckImp, not here.
    if (input.button_down("Jump") && Grounded)
        Jump();
}

void PlayerMovemnt::Jump() {
    RB->add_impulse({Speed * XInput, 20.f});
}

// The first tap arms a timer that forgets it. The second dashes and cancels that timer, which
// would otherwise wipe the first tap of a new pair.
void PlayerMovemnt::SlideCounter() {
    if (SlideTapCount == 1) {
        slide();
        SlideTapCount = 0;
        cancel_invoke("TapCountZeroing");
    } else if (SlideTapCount == 0) {
        SlideTapCount = 1;
        invoke("TapCountZeroing", 0.27f, [this] { TapCountZeroing(); });
    }
}

void PlayerMovemnt::SlidePress() {
    slide();
    SlideTapCount = 0;
    cancel_invoke("TapCountZeroing");
}

void PlayerMovemnt::TapCountZeroing() {
    SlideTapCount = 0;
}

// A request within 1.5 s of the last dash is dropped, not queued.
void PlayerMovemnt::slide() {
    if (!SlideReady)
        return;
    Slide();
    SlideReady = false;
    invoke("SlideLoop", 1.5f, [this] { SlideLoop(); });
}

void PlayerMovemnt::SlideLoop() {
    SlideReady = true;
}

void PlayerMovemnt::Slide() {
    glm::vec2 v = RB->velocity();
    // With default tuning and a full stick the sideways impulse is 20 x 20 x 1 = 400; a centred
    // stick gives none, yet the cooldown still starts.
    RB->add_impulse({SlidePower * Speed * XInput, v.y});
    AU->Play("SlideSound3");
    Camerashake->start_sequence(Camerashake->ShakeNew());
    scene().instantiate(DashParticle, glm::vec2(transform().position()), transform().rotation());
    start_sequence(DashAnim());
}

Sequence PlayerMovemnt::DashAnim() {
    for (int i = 0; i < 6; ++i) {
        // The position is read anew for each of the six copies, so they string out along the dash.
        scene().instantiate(dashEffect, glm::vec2(transform().position()), transform().rotation());
        co_await wait(0.025f);
    }
}

void PlayerMovemnt::on_fixed_update() {
    glm::vec3 p = transform().position();
    // Running shifts the position directly and adds nothing to the body's velocity, so the cap
    // below does not limit it.
    p.x += XInput * Speed * clock().step_duration();
    transform().set_position(p);

    glm::vec2 v = RB->velocity();
    // At 26 or more the speed becomes 25 and vertical motion is cleared, levelling the flight;
    // 25.5 is left alone.
    if (v.x >= 26.f)
        RB->set_velocity({25.f, 0.f});
    else if (v.x <= -26.f)
        RB->set_velocity({-25.f, 0.f});

    if (CharacterSprite) {
        // A centred stick matches neither branch, so the last facing stays.
        if (XInput < 0.f)
            CharacterSprite->set_flip_x(true);
        else if (XInput > 0.f)
            CharacterSprite->set_flip_x(false);
    }
}

void PlayerMovemnt::Hit(float multiplier, float damage) {
    const float amount = multiplier * damage;
    AU->Play("HurtSound2");
    vibrate(runtime(), kHitVibration);
    if (PlayerShield > 0.f) {
        // A hit of 34 on a shield of 10 leaves the shield at -24 and takes 24 from health.
        PlayerShield -= amount;
        if (PlayerShield < 0.f)
            Health += PlayerShield;
    } else {
        Health -= amount;
    }
    // Stopping first keeps a single regeneration running; otherwise each hit would add another
    // refill on top.
    stop_all_sequences();
    start_sequence(RegenH());
    // Health of exactly 0 does not end the run.
    if (Health < 0.f)
        Dead();
}

Sequence PlayerMovemnt::RegenH() {
    co_await wait(2.f);
    while (PlayerShield < MaxPlayerShield) {
        // A shield left at -24 climbs through -14 and -4 to 6, so it absorbs nothing until the
        // third refill.
        PlayerShield = std::min(PlayerShield + 10.f, MaxPlayerShield);
        co_await wait(0.5f);
    }
}

void PlayerMovemnt::Dead() {
    // Two fatal hits in one step, or the player and the Source falling together, pay out once.
    if (RunEnded)
        return;
    RunEnded = true;
    // Scenes without a HUD (tests of other parts) still end the run: payout, save, time.
    if (DeadScreen)
        DeadScreen->set_active(true);
    HighScoreScript->Dead();
    if (Coins)
        Coins->DeadforCoins();
    if (AliveScreen)
        if (auto* anim = AliveScreen->get<Animator>())
            anim->play("UI Fade Away");
    if (DeadScreen)
        if (auto* anim = DeadScreen->get<Animator>())
            anim->play("DeadScreen");
    runtime().clock().set_time_scale(0.f);
}

void PlayerMovemnt::on_trigger_enter(const Contact& c) {
    if (c.other->compare_tag(kDeadBarrierTag))
        Dead();
}

void PlayerMovemnt::on_collision_enter(const Contact& c) {
    if (c.other->compare_tag(kDeadBarrierTag))
        Dead();
}

} // namespace sk::game
