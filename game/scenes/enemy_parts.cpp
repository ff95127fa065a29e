/*
 * Builds the enemies and what the waves need around them. enemy_template() turns one enemy
 * definition into a recipe that is run for each enemy spawned: body, hit box, drops, and either a
 * gun or a bomb. add_enemies_and_waves() sets the arena up: barricades, the wave panel, headlines,
 * the Source's health and the spawn points, wired into one Spawners that also receives the
 * recipes. It looks up the live screen, the player and the Source a single time, so these must be
 * in the scene before it is called. The pieces know each other by bare pointers and have to live
 * equally long.
 */
#include "game/scenes/enemy_parts.h"

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider.h"
#include "engine/physics/projectile.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/content/art.h"
#include "game/content/layers.h"
#include "game/content/sounds.h"
#include "game/content/tags.h"
#include "game/enemies/Bomb.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyAutoAim.h"
#include "game/enemies/EnemyExplosion.h"
#include "game/enemies/EnemyHealthBar.h"
#include "game/enemies/EnemyHitCheck.h"
#include "game/enemies/EnemyShooting.h"
#include "game/enemies/EnemybulletExplosion.h"
#include "game/player/PlayerDeathHeadline.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/HighScore.h"
#include "game/scenes/arena_layout.h"
#include "game/scenes/scene_parts.h"
#include "game/scenes/weapon_parts.h"
#include "game/waves/SourceHealth.h"
#include "game/waves/SourceMarker.h"
#include "game/waves/Spawners.h"
#include "game/waves/WaveAnnouncement.h"
#include "game/waves/WaveLabel.h"

namespace sk::game {

namespace {

// The hit box stands a little outside the body, so that a bullet reaches it first from any side.
constexpr float kHitBoxGrowth = 1.15f;
// Drops appear this far above the top of the body.
constexpr float kDropLift = 0.4f;
// Bodies are drawn at 12, their guns one step in front at 13, and enemy bullets in front of both
// at 31.
constexpr int kEnemySortingOrder = 12;
constexpr int kEnemyBulletSortingOrder = 31;
// Barricades on the floor between each spawn point and the middle. An enemy climbs while its ray
// (at its centre's height) meets one and coasts from there, so a barricade must stand well above
// every kind's centre for the climb to carry the whole body over; the player jumps it easily.
constexpr float kBarricadeX = 27.f;
// With its centre at 27 and a width of 1.2, a barricade covers 26.4 to 27.6 on its side; its
// centre is set at half its height, so it stands on y = 0.
constexpr glm::vec2 kBarricadeSize{1.2f, 2.f};

constexpr glm::vec4 kInk{0.07f, 0.05f, 0.2f, 0.6f};
constexpr glm::vec4 kCaption{0.8f, 0.8f, 1.f, 0.75f};
constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kFastForwardBack{1.f, 0.86f, 0.35f, 1.f};
constexpr glm::vec4 kDeadTextColor{1.f, 0.45f, 0.25f, 1.f};
constexpr glm::vec4 kWaveColor{1.f, 0.82f, 0.3f, 1.f};

// Scales the definition's triangle about the enemy's centre, so a grown outline stays centred on
// the body: with size 2 by 2, the point (0.5, -0.5) becomes (1, -1), and (1.15, -1.15) at a growth
// of 1.15.
std::vector<glm::vec2> outline(const EnemyDef& def, float growth) {
    std::vector<glm::vec2> points;
    for (glm::vec2 p : def.triangle)
        points.push_back(p * def.size * growth);
    return points;
}

// The colour is captured by value, because the recipe runs long after this call has returned.
Template death_burst(glm::vec4 colour) {
    return {"ParticleDead", [colour](Object& o) { o.add<ParticleBurst>(content::death_effect(colour)); }};
}

// The gun is a child of the enemy and so moves with it. `ai` must be the component of that same
// enemy, since the shooting keeps a pointer to it.
void add_gun(Object& enemy, const EnemyDef& def, EnemyAI& ai) {
    Scene& scene = enemy.scene();
    auto& library = scene.runtime().service<content::SoundLibrary>();
    const EnemyGunDef& g = def.gun;
    Object& gun = scene.create("Gun", &enemy);
    gun.set_layer(kEnemyLayer);
    gun.transform().set_local_scale({g.Scale, g.Scale, 1.f});
    gun.add<Sprite>("enemy_gun").set_sorting_order(kEnemySortingOrder + 1);
    auto& shot = gun.add<AudioSource>();
    shot.set_clip(library.get(g.shot_clip));
    shot.set_volume(g.shot_volume);
    shot.set_pitch(g.shot_pitch);
    shot.set_output_group("Master");
    shot.set_placed(true);
    auto& aim = gun.add<EnemyAutoAim>();
    // The same scale as the transform's above; change the two together.
    aim.Scale = g.Scale;
    auto& shooting = gun.add<EnemyShooting>();
    // Each armed enemy gets a bullet recipe made from its own definition, so the round's radius
    // and mass follow the kind that fires it.
    shooting.bulletTemplate = enemy_bullet(def);
    shooting.numberOfBullets = g.numberOfBullets;
    shooting.gunSpread = g.gunSpread;
    shooting.bulletForce = g.bulletForce;
    shooting.FireRate = g.FireRate;
    shooting.AI = &ai;
    shooting.AutoAim = &aim;
}

// An unarmed enemy is its own bomb: BombTriangle points at the whole enemy, not at a child, and
// EnemyExplosion reaches the Bomb through the pointer set last.
void add_bomb(Object& enemy, EnemyAI& ai) {
    auto& bomb = enemy.add<Bomb>();
    bomb.ExplosionEffect = explosion_effect();
    bomb.AI = &ai;
    bomb.BombTriangle = &enemy;
    enemy.add<EnemyExplosion>().BombScript = &bomb;
}

// Copied field by field, so a new drop needs a line here and another in enemy_drops(), or enemies
// will not carry it.
void set_drops(EnemyAI& ai, const EnemyDrops& d) {
    ai.Ar = d.Ar;
    ai.Pump = d.Pump;
    ai.Sniper = d.Sniper;
    ai.ImpAr = d.ImpAr;
    ai.GatlingGun = d.GatlingGun;
    ai.Heal = d.Heal;
    ai.Bazooka = d.Bazooka;
    ai.Ak43 = d.Ak43;
    ai.PumpShotgun = d.PumpShotgun;
    ai.Uzi = d.Uzi;
    ai.GrenadeLauncher = d.GrenadeLauncher;
    ai.Deagle = d.Deagle;
}

// `parent` may be null, which makes an object of its own. The text has no place yet; callers set
// that on the returned reference.
ui::Text& hud_text(Scene& scene, Object* parent, const std::string& name, std::string line, float font_size,
                   glm::vec4 color, bool bold) {
    Object& o = scene.create(name, parent);
    auto& t = o.add<ui::Text>(std::move(line), font_size);
    t.set_color(color);
    t.set_bold(bold);
    return t;
}

// Top right: the countdown to the next wave and the Source's health. On a phone its captions
// grow to their least size in points, so the columns stand wider apart there.
ui::Slider& add_wave_panel(Scene& scene, Object* parent, Spawners& spawners) {
    Object& panel = scene.create("WavePanel", parent);
    auto& back = panel.add<ui::Image>(kInk);
    back.set_corner_radius(22.f);
    // Anchor and pivot are both the top right corner, so the panel keeps 32 units from the right
    // edge and 28 from the top at any screen width.
    back.set_anchor({1.f, 0.f});
    back.set_pivot({1.f, 0.f});
    back.set_offset({-32.f, 28.f});
    back.set_size({560.f, 124.f});
    back.place_compact({1.f, 0.f}, {-32.f, 28.f}, {660.f, 128.f});
    // Each column's left edge and width: on a desktop, then on a phone.
    struct Column {
        float x, width, compact_x, compact_width;
    };
    // On a desktop the columns cover 20 to 190, 200 to 320 and 340 to 540 of the panel's 560
    // units; on a phone 16 to 252, 264 to 384 and 400 to 644 of 660. A wider column has to keep
    // clear of its neighbour and of the panel's edge in both layouts.
    constexpr Column kCountdown{20.f, 170.f, 16.f, 236.f};
    constexpr Column kWave{200.f, 120.f, 264.f, 120.f};
    constexpr Column kSource{340.f, 200.f, 400.f, 244.f};
    // Where a caption and the number under it go: the lines' boxes clear of each other.
    struct Row {
        float y, height, compact_y, compact_height;
    };
    // A desktop caption ends at 46 and its number runs from 49 to 119 in a panel 124 high; on a
    // phone they are 10 to 44 and 48 to 122 in 128.
    constexpr Row kCaptionRow{12.f, 34.f, 10.f, 34.f};
    constexpr Row kNumberRow{49.f, 70.f, 48.f, 74.f};
    constexpr Row kBarRow{60.f, 40.f, 60.f, 40.f};
    const auto put = [](ui::Widget& w, const Column& c, const Row& r) {
        w.place({0.f, 0.f}, {c.x, r.y}, {c.width, r.height});
        w.place_compact({0.f, 0.f}, {c.compact_x, r.compact_y}, {c.compact_width, r.compact_height});
    };
    const auto caption = [&](const char* name, const char* line, const Column& c) {
        auto& t = hud_text(scene, &panel, name, line, 26.f, kCaption, true);
        t.set_caption(true);
        put(t, c, kCaptionRow);
    };

    caption("NextWaveCaption", "NEXT WAVE", kCountdown);
    auto& timer = hud_text(scene, &panel, "WaveTimer", "60", 64.f, kWhite, true);
    put(timer, kCountdown, kNumberRow);
    spawners.timer = &timer;

    // The wave under way, beside the countdown.
    caption("WaveCaption", "WAVE", kWave);
    auto& wave = hud_text(scene, &panel, std::string(kWaveNumber), "1", 64.f, kWaveColor, true);
    put(wave, kWave, kNumberRow);
    auto& label = panel.add<WaveLabel>();
    label.spawners = &spawners;
    label.text = &wave;

    caption("SourceCaption", "SOURCE", kSource);
    Object& bar = scene.create(std::string(kSourceBar), &panel);
    auto& slider = bar.add<ui::Slider>();
    // A slider used as a plain bar: without input or handle it just shows a value. It is returned
    // because the Source's health, which takes it, is added later.
    slider.set_interactable(false);
    slider.set_show_handle(false);
    slider.set_color(content::kSourceColor);
    slider.set_track_color({0.f, 0.f, 0.f, 0.5f});
    put(slider, kSource, kBarRow);
    return slider;
}

// A golden tag with black writing while game time runs fast, at the bottom middle: over the
// ground below the floor line and between the touch controls, where it hides no play.
void add_fast_forward(Scene& scene, Object* parent, Spawners& spawners) {
    Object& indicator = scene.create(std::string(kFastForwardIndicator), parent);
    auto& back = indicator.add<ui::Image>(kFastForwardBack);
    back.set_corner_radius(30.f);
    back.set_anchor({0.5f, 1.f});
    back.set_pivot({0.5f, 0.5f});
    // Measured to the tag's middle: 80 units up with a height of 60, it covers 50 to 110 above the
    // bottom edge.
    back.set_offset({0.f, -80.f});
    back.set_size({440.f, 60.f});

    Object& label = scene.create("FastForward", &indicator);
    auto& text = label.add<ui::Text>("FAST FORWARD  \u25B6\u25B6", 30.f);
    text.set_bold(true);
    text.set_color({0.f, 0.f, 0.f, 1.f});
    text.stretch();
    auto& anim = label.add<Animator>();
    // An empty resting state, so that the animator changes nothing until another state is played.
    anim.state("Idle").duration(0.f);
    anim.set_default_state("Idle");
    // The animator sits on the label, while the backdrop is its parent's image; the states
    // therefore drive the backdrop's opacity through this pointer, beside the label's own fade.
    ui::Image* backdrop = &back;
    // The label grows to 1.08 in the first 0.45 s and shrinks back in the second, so the 0.9 s
    // loop closes without a jump. The values from 1 to 1 look idle but bring back full opacity
    // after FastForwardTransparent has left it at 0.
    anim.state("FastForwardAnim")
        .looping()
        .duration(0.9f)
        .ease(Ease::InOutQuad)
        .value([backdrop](float v) { backdrop->set_opacity(v); }, 1.f, 1.f)
        .fade(1.f, 1.f)
        .scale({1.f, 1.f}, {1.08f, 1.08f}, tween::over(0.45f))
        .scale({1.08f, 1.08f}, {1.f, 1.f}, tween::after(0.45f));
    // Does not loop: label and backdrop fade out together within a second and end at 0.
    anim.state("FastForwardTransparent")
        .duration(1.f)
        .value([backdrop](float v) { backdrop->set_opacity(v); }, 1.f, 0.f)
        .fade(1.f, 0.f);

    spawners.FastForward = &anim;
    spawners.FastForwardObj = &indicator;
    // Hidden after the wiring; Spawners holds both pointers and can show it when time runs fast.
    indicator.set_active(false);
}

// Starts hidden and is returned, because both the Source's health and the player's headline need a
// pointer to it.
Object& add_dead_text(Scene& scene) {
    Object& o = scene.create("DeadText");
    auto& t = o.add<ui::Text>("THE SOURCE IS DESTROYED", 64.f);
    t.set_bold(true);
    t.set_color(kDeadTextColor);
    t.place({0.5f, 0.f}, {0.f, 120.f}, {1400.f, 90.f});
    t.set_pivot({0.5f, 0.5f});
    o.set_active(false);
    return o;
}

// "WAVE 3" across the upper middle when a wave comes.
void add_wave_announcement(Scene& scene, Spawners& spawners) {
    Object& o = scene.create("WaveAnnouncement");
    auto& t = o.add<ui::Text>("WAVE 1", 96.f);
    t.set_bold(true);
    t.set_color(kWaveColor);
    // Its centre lies 150 units below that of the death headlines; the half heights, 60 and 45,
    // come to 105, so the two never overlap.
    t.place({0.5f, 0.f}, {0.f, 270.f}, {1000.f, 120.f});
    t.set_pivot({0.5f, 0.5f});
    o.set_active(false);
    // The announcer has an object of its own, so it is not switched off along with the text, which
    // starts inactive.
    auto& announcer = scene.create("WaveAnnouncer").add<WaveAnnouncement>();
    announcer.spawners = &spawners;
    announcer.text = &t;
}

// The player's own headline, where the Source's shows.
void add_player_headline(Scene& scene, Object& source_text) {
    Object& o = scene.create("PlayerDeadText");
    auto& t = o.add<ui::Text>(std::string(PlayerDeathHeadline::kText), 64.f);
    t.set_bold(true);
    t.set_color(kDeadTextColor);
    // The very box of the Source's text, so the two would cover each other if both showed; the
    // component below gets pointers to both.
    t.place({0.5f, 0.f}, {0.f, 120.f}, {1400.f, 90.f});
    t.set_pivot({0.5f, 0.5f});
    o.set_active(false);
    auto& headline = scene.create("PlayerDeathHeadline").add<PlayerDeathHeadline>();
    // Looked up once, here, so the player must be in the scene already.
    headline.player = scene.find_object_of_type<PlayerMovemnt>();
    headline.headline = &o;
    headline.SourceDeadText = &source_text;
}

// Just a position with a faint ring: it has no collider, and its sorting order of 2 leaves it
// behind the enemies at 12.
Object& add_spawn_point(Scene& scene, const char* name, glm::vec2 at) {
    Object& o = scene.create(name);
    o.transform().set_position(at);
    auto& glow = o.add<Sprite>("ring");
    glow.set_size({2.6f, 2.6f});
    glow.set_color({0.75f, 0.55f, 1.f, 0.35f});
    glow.set_sorting_order(2);
    return o;
}

} // namespace

// Enemies pass through one another and through their own side's bullets. Call it before the first
// enemy appears, since the hit box depends on its layer being set apart here.
void set_enemy_layers(PhysicsWorld& world) {
    world.set_layers_collide(kEnemyLayer, kEnemyLayer, false);
    world.set_layers_collide(kEnemyBulletLayer, kEnemyLayer, false);
    // Goes through each layer and sets it outright: on for the player's bullet layer, off for the
    // rest, the hit box's own included. A layer added within kLayerCount is thus off until named
    // here.
    for (int layer = 0; layer < kLayerCount; ++layer)
        world.set_layers_collide(kEnemyHitBoxLayer, layer, layer == kBulletLayer);
}

// The strings are gun_pickup()'s own names and do not always match the fields: ImpAr takes "Ar+",
// Ak43 takes "Ak47" and Pump takes "pump" in small letters. Look here before renaming either side.
EnemyDrops enemy_drops() {
    EnemyDrops d;
    d.Ar = gun_pickup("Ar");
    d.Pump = gun_pickup("pump");
    d.Sniper = gun_pickup("sniper");
    d.ImpAr = gun_pickup("Ar+");
    d.GatlingGun = gun_pickup("GatlingGun");
    d.Heal = gun_pickup("Heal");
    d.Bazooka = gun_pickup("Bazooka");
    d.Ak43 = gun_pickup("Ak47");
    d.PumpShotgun = gun_pickup("PumpShotgun");
    d.Uzi = gun_pickup("Uzi");
    d.GrenadeLauncher = gun_pickup("GrenadeLauncher");
    d.Deagle = gun_pickup("Deagle");
    return d;
}

Template enemy_bullet(const EnemyDef& def) {
    // A copy, so that the recipe does not depend on `def` still being there when a shot is fired.
    const EnemyGunDef gun = def.gun;
    return {"EnemyBullet", [gun](Object& o) {
                o.set_tag(kEnemyBulletTag);
                o.set_layer(kEnemyBulletLayer);
                // Without gravity or drag the round flies straight at an even speed, and as a
                // trigger it reports what it touches without pushing it.
                o.add<Projectile>(ProjectileDef{.radius = gun.bullet_radius,
                                                .mass = gun.bullet_mass,
                                                .gravity_scale = 0.f,
                                                .drag = 0.f,
                                                .trigger = true});
                // Drawn the picture's size whatever the round's radius, so that every shot reads.
                auto& sprite = o.add<Sprite>("enemy_bullet");
                sprite.set_sorting_order(kEnemyBulletSortingOrder);
                o.add<EnemybulletExplosion>();
            }};
}

Template enemy_template(const EnemyDef& def, const EnemyDrops& drops) {
    // One copy of the drops is shared by the recipe, its copies and the enemies' building, so
    // copying a recipe does not copy twelve pickup templates with it. The definition itself is
    // captured by value.
    auto shared_drops = std::make_shared<const EnemyDrops>(drops);
    return {std::string(def.name), [def, shared_drops](Object& o) {
                Scene& scene = o.scene();
                o.set_tag(kEnemyTag);
                o.set_layer(kEnemyLayer);
                o.add<Rigidbody>(RigidbodyDef{.type = BodyType::Dynamic,
                                              .mass = def.mass,
                                              .gravity_scale = def.gravity_scale,
                                              .fixed_rotation = true});
                // No friction, so that a body pressed against a barricade is not held by it while
                // climbing; the fixed rotation above keeps the triangle upright.
                o.add<PolygonCollider>(outline(def, 1.f), ColliderDef{.friction = 0.f});
                auto& sprite = o.add<Sprite>(std::string(def.picture));
                sprite.set_size(def.size);
                sprite.set_sorting_order(kEnemySortingOrder);
                auto& death = o.add<AudioSource>();
                death.set_clip(scene.runtime().service<content::SoundLibrary>().get(def.death_clip));
                death.set_volume(def.death_volume);
                death.set_output_group("Master");
                death.set_placed(true);

                auto& ai = o.add<EnemyAI>();
                ai.EnemyMaxHealth = def.EnemyMaxHealth;
                ai.TriangleName = std::string(def.TriangleName);
                ai.Speed = def.Speed;
                ai.EnemyBulletDamage = def.EnemyBulletDamage;
                ai.SetTuning({.visualDisG = def.visualDisG});
                // A mask with the ground layer's bit set, not the layer's number.
                ai.groundLayer = layer_bit(kGroundLayer);
                ai.ParticleDead = death_burst(content::enemy_color(def.picture));
                auto& bar = o.add<EnemyHealthBar>();
                bar.AI = &ai;
                // Measured from the enemy's centre: a body 2 units tall has its bar at 1.3, just
                // under the drop point at 1.4.
                bar.lift = def.size.y * 0.5f + 0.3f;
                set_drops(ai, *shared_drops);

                // A second, larger outline on a child. It shares the enemy's tag but has its own
                // layer and takes projectiles only, so it catches bullets without widening the
                // solid body; EnemyHitCheck gets the enemy's AI through the pointer.
                Object& hit_box = scene.create("HitBox", &o);
                hit_box.set_tag(kEnemyTag);
                hit_box.set_layer(kEnemyHitBoxLayer);
                hit_box.add<PolygonCollider>(outline(def, kHitBoxGrowth),
                                             ColliderDef{.is_trigger = true, .projectiles_only = true});
                hit_box.add<EnemyHitCheck>().enemyScript = &ai;

                Object& award = scene.create("AwardPoint", &o);
                award.transform().set_local_position({0.f, def.size.y * 0.5f + kDropLift, 0.f});
                ai.AwardPoint = &award;

                // Comes after the AI is set up, since both branches store a pointer to it. An
                // enemy has either a gun or a bomb, not both.
                if (def.armed)
                    add_gun(o, def, ai);
                else
                    add_bomb(o, ai);
            }};
}

// Call once per arena, after the player, the live screen and the Source are made. `record` is kept
// by pointer in the Source's health and must live as long as that does.
EnemyWaves add_enemies_and_waves(Scene& scene, HighScore& record) {
    // Lives until the function returns, so all that is created below falls within the one batch.
    Scene::Batch batch(scene);
    EnemyWaves made;
    set_enemy_layers(scene.service<PhysicsWorld>());

    for (float side : {-1.f, 1.f})
        add_block(scene, side < 0.f ? "Barricade L" : "Barricade R", kGroundTag,
                  {side * kBarricadeX, kBarricadeSize.y * 0.5f}, kBarricadeSize, "wall");

    Object* hud = scene.find(kAliveScreen);
    // Made before the panel, the indicator and the announcement, which each take a reference to
    // it.
    auto& spawners = scene.create("Spawners").add<Spawners>();
    ui::Slider& source_bar = add_wave_panel(scene, hud, spawners);
    // The indicator is hidden most of the time, so it stands apart from the live screen's
    // pieces, which all show while the run lasts.
    add_fast_forward(scene, nullptr, spawners);
    made.dead_text = &add_dead_text(scene);
    add_player_headline(scene, *made.dead_text);
    add_wave_announcement(scene, spawners);

    // An arena without a Source still gets its waves; the bar then has no health behind it and
    // made.source is not set, so callers should check it.
    if (Object* source = scene.find_first_with_tag(kSourceTag)) {
        // Blasts reach only colliders on a body.
        if (!source->get<Rigidbody>())
            source->add<Rigidbody>(RigidbodyDef{.type = BodyType::Static});
        auto& health = source->add<SourceHealth>();
        health.slider = &source_bar;
        health.DeadText = made.dead_text;
        health.SaveScript = &record;
        made.source = &health;
        source->add<SourceMarker>().half_size = arena::kSourceSize * 0.5f;
    }

    made.spawn_right = &add_spawn_point(scene, "SpawnerR", arena::kRightSpawn);
    made.spawn_left = &add_spawn_point(scene, "SpawnerL", arena::kLeftSpawn);
    spawners.spawnerR = made.spawn_right;
    spawners.spawnerL = made.spawn_left;
    // Built once and handed to each of the five kinds, so all of them can drop the same pickups.
    const EnemyDrops drops = enemy_drops();
    // The kinds are picked by position, so the order of kEnemyKinds matters: bomb, plain, pump,
    // sniper, heavy. Reordering that table would still compile but put one kind in another's
    // place.
    spawners.BombEnemy = enemy_template(kEnemyKinds[0], drops);
    spawners.enemy = enemy_template(kEnemyKinds[1], drops);
    spawners.PumpEnemy = enemy_template(kEnemyKinds[2], drops);
    spawners.SniperEnemy = enemy_template(kEnemyKinds[3], drops);
    spawners.HeavyArEnemy = enemy_template(kEnemyKinds[4], drops);
    made.spawners = &spawners;
    return made;
}

} // namespace sk::game
