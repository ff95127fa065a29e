#include "game/scenes/hud_parts.h"
#include "game/scenes/menu_parts.h"

#include <cmath>
#include <string>

#include <glm/vec4.hpp>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/content/art.h"
#include "game/content/layers.h"
#include "game/content/tags.h"
#include "game/player/HealPlayer.h"
#include "game/player/HealthBar.h"
#include "game/player/PlayerMovemnt.h"
#include "game/player/ShieldBar.h"
#include "game/progress/CoinScript.h"
#include "game/progress/EarnedCoins.h"
#include "game/progress/HighScore.h"
#include "game/progress/Point.h"
#include "game/scenes/arena_layout.h"
#include "game/weapons/GunNameLabel.h"
#include "game/weapons/Shooting.h"

namespace sk::game {

namespace {

constexpr glm::vec4 kHealthColor{1.f, 0.33f, 0.45f, 1.f};
constexpr glm::vec4 kShieldColor = content::kPlayerColor;
constexpr glm::vec4 kGold{1.f, 0.82f, 0.3f, 1.f};
constexpr glm::vec4 kInk{0.07f, 0.05f, 0.2f, 0.6f};
constexpr glm::vec4 kCaption{0.8f, 0.8f, 1.f, 0.75f};
// The object the touch controls are built under.

// Animators start in their first state; the screens' states wait for their cue, so each one
// starts in a state that changes nothing.
void resting_state(Animator& anim) {
    anim.state("Idle");
    anim.set_default_state("Idle");
}

// A widget at `offset` from a point of its parent, with its pivot at that same point.
template <class W> W& place(W& w, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    w.place(anchor, offset, size);
    return w;
}

ui::Text& text(Scene& scene, Object& parent, const std::string& name, std::string line, float font_size,
               glm::vec4 color, bool bold = false) {
    Object& o = scene.create(name, &parent);
    auto& t = o.add<ui::Text>(std::move(line), font_size);
    t.set_color(color);
    t.set_bold(bold);
    t.set_caption(color == kCaption);
    return t;
}

ui::Slider& bar(Scene& scene, Object& parent, const std::string& name, glm::vec4 color, glm::vec2 offset,
                glm::vec2 size) {
    Object& o = scene.create(name, &parent);
    auto& s = o.add<ui::Slider>();
    s.set_interactable(false);
    s.set_show_handle(false);
    s.set_color(color);
    s.set_track_color({0.f, 0.f, 0.f, 0.5f});
    place(s, {0.f, 0.f}, offset, size);
    return s;
}

ui::Button& button(Scene& scene, Object& parent, std::string_view name, const char* label, glm::vec4 color,
                   float x) {
    Object& o = scene.create(std::string(name), &parent);
    auto& b = o.add<ui::Button>();
    b.set_color(color);
    b.set_corner_radius(26.f);
    b.set_anchor({0.5f, 0.f});
    b.set_pivot({0.5f, 0.f});
    b.set_offset({x, 500.f});
    b.set_size({180.f, 88.f});
    // Thumb-sized on a phone, and far enough apart.
    b.place_compact({0.5f, 0.f}, {x * 1.1f, 484.f}, {190.f, menu::kCompactControl});
    b.set_compact_pivot({0.5f, 0.f});
    ui::add_label(o, label, 36.f).set_bold(true);
    return b;
}

// The counter's effect: a golden ring and a few sparks bursting from the score, gone in half a
// second. It joins the counter's screen, so that it fades with it and stays behind the death
// screen, and is placed at the counter wherever the counter is laid out.
Template point_sparkle(const ui::Widget& counter) {
    return {"PointParticle", [&counter](Object& root) {
                Scene& scene = root.scene();
                root.transform().set_parent(counter.object().transform().parent(), false);
                auto& ring = root.add<ui::Image>(glm::vec4(kGold.r, kGold.g, kGold.b, 0.8f));
                ring.set_picture("ring");
                ring.set_anchor({0.f, 0.f});
                ring.set_pivot({0.5f, 0.5f});
                ring.set_offset(counter.rect().center());
                ring.set_size({150.f, 150.f});
                auto& anim = root.add<Animator>();
                auto& state = anim.state("PointSpark").duration(0.45f).ease(Ease::OutQuad);
                state.scale({0.4f, 0.4f}, {1.5f, 1.5f}).fade(1.f, 0.f);
                for (int i = 0; i < 6; ++i) {
                    const std::string name = "Spark" + std::to_string(i);
                    auto& spark = scene.create(name, &root).add<ui::Image>(kGold);
                    spark.set_picture("particle");
                    spark.place({0.5f, 0.5f}, {0.f, 0.f}, {34.f, 34.f});
                    spark.set_pivot({0.5f, 0.5f});
                    const float a = 0.5236f * static_cast<float>(2 * i + 1);
                    state.move({0.f, 0.f}, {120.f * std::cos(a), 120.f * std::sin(a)}, tween::on(name));
                }
                scene.remove(root, 0.5f);
            }};
}

Object& add_alive_screen(Scene& scene, HighScore& record, PlayerMovemnt& player, Hud& hud) {
    Object& alive = scene.create(std::string(kAliveScreen));
    // A clear layer over the canvas, so that fading it fades everything on it.
    auto& layer = alive.add<ui::Image>(glm::vec4(0.f));
    layer.stretch();
    auto& fade = alive.add<Animator>();
    resting_state(fade);
    fade.state("UI Fade Away").realtime().duration(0.35f).fade(1.f, 0.f);

    Object& status = scene.create("Status", &alive);
    auto& panel = place(status.add<ui::Image>(kInk), {0.f, 0.f}, {32.f, 28.f}, {560.f, 124.f});
    panel.set_corner_radius(22.f);
    place(text(scene, status, "HealthIcon", "\u2665", 40.f, kHealthColor), {0.f, 0.f}, {20.f, 14.f},
          {48.f, 48.f});
    place(text(scene, status, "ShieldIcon", "\u25C6", 34.f, kShieldColor), {0.f, 0.f}, {20.f, 64.f},
          {48.f, 46.f});
    bar(scene, status, std::string(kHealthBar), kHealthColor, {78.f, 22.f}, {454.f, 34.f})
        .object()
        .add<HealthBar>()
        .PlayerScript = &player;
    bar(scene, status, "ShieldBar", kShieldColor, {78.f, 74.f}, {454.f, 26.f})
        .object()
        .add<ShieldBar>()
        .PlayerScript = &player;

    // Under the bars: the name of a gun just picked up.
    auto& gun_name = text(scene, alive, std::string(kGunName), "", 40.f, kShieldColor, true);
    place(gun_name, {0.f, 0.f}, {40.f, 164.f}, {560.f, 54.f}).set_alignment(ui::HAlign::Left);
    auto& gun_label = alive.add<GunNameLabel>();
    gun_label.text = &gun_name;
    if (const Shooting* weapon = scene.find_object_of_type<Shooting>())
        if (weapon->gun)
            gun_label.gun = weapon->gun->get<Sprite>();

    auto& score_caption = place(text(scene, alive, "ScoreCaption", "SCORE", 26.f, kCaption, true),
                                {0.5f, 0.f}, {0.f, 20.f}, {300.f, 30.f});
    // Higher on a phone, where it grows to its least size in points, clear of the counter.
    score_caption.place_compact({0.5f, 0.f}, {0.f, 10.f}, {300.f, 34.f});
    auto& counter = text(scene, alive, std::string(kPointText), "0", 80.f, {1.f, 1.f, 1.f, 1.f}, true);
    counter.set_anchor({0.5f, 0.f});
    counter.set_pivot({0.5f, 0.5f}); // the pop scales about the middle
    counter.set_offset({0.f, 98.f});
    counter.set_size({320.f, 90.f});
    Object& counter_object = counter.object();
    auto& pop = counter_object.add<Animator>();
    resting_state(pop);
    pop.state("PointAnim")
        .duration(0.3f)
        .scale({1.f, 1.f}, {1.35f, 1.35f}, tween::over(0.08f).eased(Ease::OutQuad))
        .scale({1.35f, 1.35f}, {1.f, 1.f}, tween::after(0.08f).eased(Ease::OutQuad))
        .tint(kGold, {1.f, 1.f, 1.f, 1.f});
    auto& point = counter_object.add<Point>();
    point.Particle = point_sparkle(counter);
    hud.points = &point;
    record.PointScript = &point;
    return alive;
}

Object& add_dead_screen(Scene& scene, HighScore& record, Hud& hud) {
    Object& dead = scene.create(std::string(kDeadScreen));
    auto& shade = dead.add<ui::Panel>(glm::vec4(0.02f, 0.01f, 0.08f, 0.72f));
    shade.stretch();
    shade.set_fills_screen(true); // under a notch too; the card stays in the middle
    auto& anim = dead.add<Animator>();
    resting_state(anim);
    // Game time is stopped behind the death screen: it moves in real time.
    anim.state("DeadScreen")
        .realtime()
        .duration(0.5f)
        .fade(0.f, 1.f, tween::over(0.3f))
        .scale({0.85f, 0.85f}, {1.f, 1.f},
               tween::on(std::string(kCardObject)).over(0.45f).eased(Ease::OutBack))
        .event(0.f, [&scene] {
            // Nothing to steer any more; the death screen's buttons take the taps.
            if (Object* controls = scene.find(kControlsRoot))
                controls->set_active(false);
            // Game time stands still now: FAST FORWARD no longer says what is going on.
            if (Object* fast = scene.find(kFastForwardIndicator))
                fast->set_active(false);
        });

    Object& card = scene.create(std::string(kCardObject), &dead);
    auto& back = card.add<ui::Image>(glm::vec4(0.11f, 0.08f, 0.26f, 0.95f));
    back.set_corner_radius(36.f);
    back.set_anchor({0.5f, 0.5f});
    back.set_pivot({0.5f, 0.5f});
    back.set_offset({0.f, -20.f});
    back.set_size({640.f, 640.f});
    back.place_compact({0.5f, 0.5f}, {0.f, -20.f}, {780.f, 680.f}); // room for thumb-sized buttons

    place(text(scene, card, "Title", "RUN OVER", 88.f, {1.f, 1.f, 1.f, 1.f}, true), {0.5f, 0.f}, {0.f, 40.f},
          {600.f, 100.f});
    place(text(scene, card, "EarnedCaption", "EARNED THIS RUN", 26.f, kCaption, true), {0.5f, 0.f},
          {0.f, 160.f}, {600.f, 34.f});
    Object& coin = scene.create("CoinIcon", &card);
    auto& coin_image = coin.add<ui::Image>();
    coin_image.set_picture("coin");
    coin_image.set_anchor({0.5f, 0.f});
    coin_image.set_pivot({0.5f, 0.5f});
    coin_image.set_offset({-150.f, 236.f});
    coin_image.set_size({64.f, 64.f});
    auto& earned = text(scene, card, "EarnedCoins", "Coins: 0", 60.f, kGold, true);
    earned.set_alignment(ui::HAlign::Left);
    earned.set_anchor({0.5f, 0.f});
    earned.set_pivot({0.f, 0.5f});
    earned.set_offset({-104.f, 236.f});
    earned.set_size({400.f, 72.f});
    auto& coins = earned.object().add<EarnedCoins>();
    coins.PointScript = record.PointScript;
    hud.earnings = &coins;
    record.CoinManager = &coins;

    auto& best = text(scene, card, "HighScoreText", "Highscore: 0", 44.f, {1.f, 1.f, 1.f, 0.95f});
    place(best, {0.5f, 0.f}, {0.f, 300.f}, {600.f, 56.f});
    record.HighScoreText = &best;

    // The new-best marker: a golden tag that pulses while the screen shows.
    Object& marker = scene.create("NewText", &card);
    auto& tag = marker.add<ui::Image>(kGold);
    tag.set_corner_radius(20.f);
    tag.set_anchor({0.5f, 0.f});
    tag.set_pivot({0.5f, 0.5f});
    tag.set_offset({0.f, 386.f});
    tag.set_size({250.f, 52.f});
    ui::add_label(marker, "NEW BEST!", 32.f).set_bold(true);
    marker.get_in_children<ui::Text>(true)->set_color({0.25f, 0.12f, 0.02f, 1.f});
    auto& marker_anim = marker.add<Animator>();
    resting_state(marker_anim);
    marker_anim.state("Newtext")
        .realtime()
        .looping()
        .duration(0.8f)
        .ease(Ease::InOutQuad)
        .scale({1.f, 1.f}, {1.12f, 1.12f}, tween::over(0.4f))
        .scale({1.12f, 1.12f}, {1.f, 1.f}, tween::after(0.4f));
    marker.set_active(false);
    record.NewText = &marker;
    record.NewAnimator = &marker_anim;

    place(text(scene, card, "BalanceCaption", "BALANCE", 26.f, kCaption, true), {0.5f, 0.f}, {-170.f, 436.f},
          {150.f, 40.f})
        .set_alignment(ui::HAlign::Right);
    auto& balance = text(scene, card, "Balance", "Coins: 0", 32.f, {1.f, 1.f, 1.f, 0.9f});
    place(balance, {0.5f, 0.f}, {-80.f, 436.f}, {380.f, 40.f}).set_alignment(ui::HAlign::Left);
    balance.set_pivot({0.f, 0.f});
    balance.object().add<CoinScript>().SaveScript = &record;

    hud.retry = &button(scene, card, kRetryButton, "RETRY", {0.24f, 0.82f, 0.5f, 1.f}, -200.f);
    hud.shop = &button(scene, card, kShopButton, "SHOP", {0.3f, 0.5f, 1.f, 1.f}, 0.f);
    hud.menu = &button(scene, card, kMenuButton, "MENU", {0.58f, 0.45f, 0.85f, 1.f}, 200.f);
    // The scene's ButtonLevelController binds the three (Retry, Shop, MainMenu).

    dead.set_active(false);
    return dead;
}

// Heal points stand on the two low platforms, one jump up from the floor at either side: off the
// enemies' path along the floor, and a short detour between fights.
void add_heal_points(Scene& scene, Hud& hud) {
    for (std::size_t i : {std::size_t{0}, std::size_t{1}}) {
        const arena::Platform& p = arena::kPlatforms[i];
        Object& o = scene.create("HealPoint " + std::to_string(i + 1));
        o.set_tag(kHealPointTag);
        o.set_layer(kPickupLayer);
        o.transform().set_position(glm::vec2(p.center.x, p.center.y + arena::kPlatformThickness * 0.5f));
        // The pad's column of light, standing on the platform.
        o.add<BoxCollider>(glm::vec2(1.4f, 1.6f), ColliderDef{.is_trigger = true, .offset = {0.f, 0.8f}});
        o.add<Sprite>("heal_point").set_sorting_order(5);
        o.add<HealPlayer>();
        hud.heal_points.push_back(&o);
    }
}

} // namespace

Hud add_hud(Scene& scene, HighScore& record, PlayerMovemnt& player) {
    Hud hud;
    hud.alive_screen = &add_alive_screen(scene, record, player, hud);
    hud.dead_screen = &add_dead_screen(scene, record, hud);
    add_heal_points(scene, hud);
    player.AliveScreen = hud.alive_screen;
    player.DeadScreen = hud.dead_screen;
    player.Coins = hud.earnings;
    return hud;
}

} // namespace sk::game
