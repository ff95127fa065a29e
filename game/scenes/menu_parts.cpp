/*
 * Builds what the game's menus share: icons painted at run time, texts, buttons, panels with their
 * opening and closing animations, sound switches, and the arena's pause and end-of-run wiring. A
 * scene calls add_scene_flow first, which registers the icons and creates the controller that the
 * buttons' handlers call; add_transition_cover then gives that controller its animator. add_panel
 * returns the card to fill and hands out the hidden root, which focus_screen and the openers work
 * on. Handlers hold references and pointers to scene objects, so those objects have to live as
 * long as the buttons.
 */
#include "game/scenes/menu_parts.h"
#include "game/scenes/challenges.h"
#include "game/scenes/run_keeper.h"

#include <algorithm>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/button_binding.h"
#include "engine/render/painter.h"
#include "engine/render/texture_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/text.h"
#include "game/content/tags.h"
#include "game/input/bindings.h"
#include "game/progress/HighScore.h"
#include "game/scenes/hud_parts.h"
#include "game/ui/AudioManager.h"
#include "game/ui/BackButton.h"
#include "game/ui/ButtonLevelController.h"
#include "game/ui/ButtonSound.h"
#include "game/ui/Music.h"
#include "game/ui/PauseOnFocusLoss.h"
#include "game/ui/SwapSoundAndMusic.h"
#include "game/ui/SwitchIcon.h"
#include "game/ui/Transitions.h"

namespace sk::game::menu {

namespace {

// Animators start in their first state; one that changes nothing waits for the cue.
void resting_state(Animator& anim) {
    anim.state("Idle");
    anim.set_default_state("Idle");
}

// --- Pictures: white on clear, tinted by the widget that shows them. ---

constexpr int kIconPixels = 128;

// Shapes are laid out in the 128 by 128 pixels of the icon, and a box takes its centre and half
// its size. The body's box spans 64 - 17 = 47 to 64 + 17 = 81 in height, the same as the cone's
// narrow end, so the two join without a step.
Shape speaker() {
    return shape::unite(shape::box({34.f, 64.f}, {14.f, 17.f}, 4.f),
                        shape::polygon({{40.f, 47.f}, {70.f, 24.f}, {70.f, 104.f}, {40.f, 81.f}}, 3.f));
}

// The right-hand part of a ring: a sound wave leaving the speaker.
Shape wave(float radius) {
    // The ring is centred on the icon, and the triangle, opening from (66, 64) to the right edge,
    // keeps about 42 degrees of it above and below the middle.
    return shape::intersect(shape::ring({64.f, 64.f}, radius, 9.f),
                            shape::polygon({{66.f, 64.f}, {128.f, 8.f}, {128.f, 120.f}}));
}

// Two heads, two stems and a slanted beam. Each stem runs from inside the beam down to the middle
// of its head: the left one covers y from 60 - 34 = 26 to 94, the right one from 16 to 84.
Shape note() {
    Shape heads =
        shape::unite(shape::ellipse({42.f, 94.f}, {15.f, 12.f}), shape::ellipse({92.f, 84.f}, {15.f, 12.f}));
    Shape stems =
        shape::unite(shape::box({53.f, 60.f}, {4.5f, 34.f}), shape::box({103.f, 50.f}, {4.5f, 34.f}));
    Shape beam = shape::polygon({{49.f, 22.f}, {107.f, 12.f}, {107.f, 28.f}, {49.f, 38.f}}, 1.f);
    return shape::unite(shape::unite(heads, stems), beam);
}

// A diagonal bar across the icon, with a clear gap around it so it reads on any picture.
Shape strike() {
    return shape::capsule({20.f, 20.f}, {108.f, 108.f}, 7.f);
}

// Fills the shapes in white on a fresh icon surface. With cut_by, each shape first loses that bar
// grown by 7, and the bar is then filled into the gap, which leaves 7 clear pixels on both its
// sides. If no surface can be made, the null pointer goes back to the caller.
SurfacePtr paint(const std::vector<Shape>& shapes, const Shape* cut_by = nullptr) {
    SurfacePtr s = make_surface(kIconPixels, kIconPixels);
    if (!s)
        return s;
    Painter p(s.get());
    for (const Shape& shape : shapes)
        p.fill(cut_by ? shape::cut(shape, shape::grow(*cut_by, 7.f)) : shape, kWhite);
    if (cut_by)
        p.fill(*cut_by, kWhite);
    return s;
}

// --- Widgets. ---

Animator& panel_animator(Object& panel) {
    // The fade runs on the panel's root and the scaling on the child named kCardObject, so the
    // shade behind the card fades without changing size. A panel whose card has another name would
    // not match the scaling's target.
    auto& anim = panel.add<Animator>();
    resting_state(anim);
    anim.state("AboutScreenAnim")
        .duration(0.35f)
        .ease(Ease::OutCubic)
        .fade(0.f, 1.f)
        .scale({0.9f, 0.9f}, {1.f, 1.f}, tween::on(std::string(kCardObject)));
    anim.state("AboutScreenGoBack")
        .duration(0.3f)
        .ease(Ease::InCubic)
        .fade(1.f, 0.f)
        .scale({1.f, 1.f}, {0.9f, 0.9f}, tween::on(std::string(kCardObject)));
    return anim;
}

// One switch: a round button whose picture is its icon.
ui::Button& switch_button(Scene& scene, Object& parent, std::string_view name, HighScore& record, bool music,
                          glm::vec2 anchor, glm::vec2 offset, float size) {
    Object& o = scene.create(std::string(name), &parent);
    auto& b = o.add<ui::Button>();
    b.set_color({0.85f, 0.88f, 1.f, 1.f});
    b.place(anchor, offset, {size, size});
    b.set_pivot({0.5f, 0.5f}); // offsets name the switch's centre
    // One flag chooses the pair of pictures here, the record's key below and the handler at the
    // end; all three have to speak of the same setting.
    const std::string on(music ? kMusicOn : kSoundOn), off(music ? kMusicOff : kSoundOff);
    b.set_picture(on);
    b.set_preserve_aspect(true);
    auto& icon = o.add<SwitchIcon>();
    icon.SaveScript = &record;
    icon.Flag = music ? "Music" : "Sound";
    icon.OpenPicture = on;
    icon.ClosePicture = off;
    auto& swap = o.add<SwapSoundAndMusic>();
    swap.OpenSound = std::string(kSoundOn);
    swap.CloseSound = std::string(kSoundOff);
    swap.OpenMusic = std::string(kMusicOn);
    swap.CloseMusic = std::string(kMusicOff);
    swap.SaveScript = &record;
    auto& tap = o.add<ButtonSound>();
    tap.SoundName = "ButtonTap";
    // The tap sound first: switching sound off still clicks, switching it on stays quiet.
    b.on_click().add([&tap] { tap.OnTap(); });
    if (music)
        b.on_click().add([&record, &swap] {
            // The record changes first and the picture follows. The key is the one given to
            // icon.Flag above.
            record.ModifySound("Music");
            swap.SwapTextureMusic();
        });
    else
        b.on_click().add([&record, &swap] {
            record.ModifySound("Sound");
            swap.SwapTextureSound();
        });
    return b;
}

} // namespace

// Paints the icons once for the whole runtime: the registry is a service, so a later scene finds
// them there and returns early. The pause icon is the one tested because it is added last; an icon
// added after it would not be covered by the test.
void register_menu_icons(Scene& scene) {
    auto& textures = scene.runtime().service<TextureRegistry>();
    if (textures.has(kPauseIcon))
        return;
    const Shape bar = strike();
    textures.add(std::string(kSoundOn), paint({speaker(), wave(30.f), wave(50.f)}));
    textures.add(std::string(kSoundOff), paint({speaker(), wave(30.f), wave(50.f)}, &bar));
    textures.add(std::string(kMusicOn), paint({note()}));
    textures.add(std::string(kMusicOff), paint({note()}, &bar));
    textures.add(std::string(kPauseIcon), paint({shape::box({44.f, 64.f}, {13.f, 40.f}, 5.f),
                                                 shape::box({84.f, 64.f}, {13.f, 40.f}, 5.f)}));
}

// Sets up what a scene's menus stand on. The music goes on the audio manager's object and takes
// its MusicClip now, so that clip has to be set before this call. The returned controller still
// lacks its transition and its panels, which the later builders fill in.
ButtonLevelController& add_scene_flow(Scene& scene, HighScore& record, AudioManager& audio) {
    register_menu_icons(scene);
    auto& music = audio.object().add<Music>();
    music.SongName = "Music";
    music.SaveSystem = &record;
    music.MusicClip = audio.MusicClip;
    return scene.create(std::string(kController)).add<ButtonLevelController>();
}

// Makes the full-screen cover of a scene change. It starts in Reveal, fading from opaque to clear
// in half a second, and the trigger named Trigger moves it from any state to Cover, which fades to
// opaque in 0.9. The controller gets the animator to set that trigger.
Animator& add_transition_cover(Scene& scene, ButtonLevelController& controller) {
    Object& o = scene.create(std::string(kTransition));
    auto& cover = o.add<ui::Image>(glm::vec4(0.02f, 0.01f, 0.06f, 1.f));
    cover.stretch();
    cover.set_fills_screen(true); // under a notch too
    // Over the on-screen controls too; it never takes a tap.
    cover.set_layer(ui::WidgetLayer::Controls);
    o.add<Transitions>();
    auto& anim = o.add<Animator>();
    anim.state("Reveal").realtime().duration(0.5f).ease(Ease::OutQuad).fade(1.f, 0.f);
    anim.state("Cover").realtime().duration(0.9f).ease(Ease::InOutQuad).fade_to(1.f);
    anim.set_default_state("Reveal");
    anim.any_state_on_trigger("Trigger", "Cover");
    controller.transition = &anim;
    return anim;
}

// The caption mark is decided here by comparing colours, so passing exactly kCaption sets it, and
// a colour given later by set_color has no say in it.
ui::Text& add_text(Scene& scene, Object& parent, std::string_view name, std::string line, float font_size,
                   glm::vec4 color, bool bold) {
    Object& o = scene.create(std::string(name), &parent);
    auto& t = o.add<ui::Text>(std::move(line), font_size);
    t.set_color(color);
    t.set_bold(bold);
    t.set_caption(color == kCaption);
    return t;
}

// Makes a labelled button with its tap sound already wired, ahead of whatever the caller adds to
// on_click. The corners follow the shorter side: 340 by 96 gives a radius of 96 * 0.3 = 28.8.
ui::Button& add_button(Scene& scene, Object& parent, std::string_view name, std::string label,
                       glm::vec4 color, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, float font_size) {
    Object& o = scene.create(std::string(name), &parent);
    auto& b = o.add<ui::Button>();
    b.set_color(color);
    b.set_corner_radius(std::min(size.x, size.y) * 0.3f);
    b.place(anchor, offset, size);
    ui::add_label(o, std::move(label), font_size).set_bold(true);
    auto& tap = o.add<ButtonSound>();
    tap.SoundName = "ButtonTap";
    b.on_click().add([&tap] { tap.OnTap(); });
    return b;
}

// Builds the shaded root with its animator and focus scope, and the card centred in it. The root
// is left inactive, so the caller fills the card while nothing shows. The root's address goes out
// through panel, which may be null; the card alone is returned.
Object& add_panel(Scene& scene, std::string_view name, glm::vec2 card_size, Object** panel) {
    Object& root = scene.create(std::string(name));
    auto& shade = root.add<ui::Panel>(glm::vec4(0.02f, 0.01f, 0.08f, 0.78f));
    shade.stretch();
    shade.set_fills_screen(true); // under a notch too; the card stays in the middle
    panel_animator(root);
    Object& card = scene.create(std::string(kCardObject), &root);
    auto& back = card.add<ui::Image>(kCard);
    back.set_corner_radius(40.f);
    back.place({0.5f, 0.5f}, {0.f, 0.f}, card_size);
    root.add<ui::FocusScope>();
    root.set_active(false);
    if (panel)
        *panel = &root;
    return card;
}

// Places the sound switch left of offset and the music switch right of it. For a size of 112 the
// gap is 39.2 and each centre lies (112 + 39.2) / 2 = 75.6 from the middle.
void add_sound_switches(Scene& scene, Object& parent, HighScore& record, glm::vec2 anchor, glm::vec2 offset,
                        float size, glm::vec2 compact_offset) {
    const float gap = size * 0.35f;
    const float dx = (size + gap) * 0.5f;
    const float compact_dx = (kCompactControl + kCompactGap * 2.f) * 0.5f;
    int side = -1;
    for (bool music : {false, true}) {
        ui::Button& b = switch_button(scene, parent, music ? kMusicSwitch : kSoundSwitch, record, music,
                                      anchor, offset + glm::vec2(dx * static_cast<float>(side), 0.f), size);
        b.place_compact(anchor, compact_offset + glm::vec2(compact_dx * static_cast<float>(side), 0.f),
                        glm::vec2(kCompactControl));
        // The compact placement has a pivot of its own, and its offsets name the switch's centre
        // too.
        b.set_compact_pivot({0.5f, 0.5f});
        side = 1;
    }
}

void add_arena_menus(Scene& scene, HighScore& record, AudioManager& audio, const Hud& hud, Object* controls) {
    ButtonLevelController& controller = add_scene_flow(scene, record, audio);

    // The pause button sits under the wave panel in the top right corner, on the live screen so
    // that it fades with it when the run ends.
    Object* alive = hud.alive_screen;
    Object& pause_object = scene.create(std::string(kPauseButton), alive);
    auto& pause = pause_object.add<ui::Button>();
    pause.set_color({0.07f, 0.05f, 0.2f, 0.6f});
    pause.set_corner_radius(26.f);
    pause.place({1.f, 0.f}, {-32.f, 176.f}, {112.f, 112.f});
    pause.place_compact({1.f, 0.f}, {-32.f, 176.f}, glm::vec2(kCompactControl));
    Object& icon_object = scene.create("Icon", &pause_object);
    auto& icon = icon_object.add<ui::Image>(kWhite);
    icon.set_picture(std::string(kPauseIcon));
    icon.stretch(24.f);
    // The button is built by hand for its icon, so its tap sound is wired by hand as well, further
    // down.
    pause_object.add<ButtonSound>().SoundName = "ButtonTap";

    Object* panel = nullptr;
    Object& card = add_panel(scene, kPauseMenu, {640.f, 660.f}, &panel);
    card.get<ui::Image>()->place_compact({0.5f, 0.5f}, {0.f, 0.f}, {640.f, 760.f});
    controller.PauseMenu = panel;
    add_text(scene, card, "Title", "PAUSED", 88.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 100.f}, {600.f, 110.f});
    ui::Button& resume = add_button(scene, card, "ResumeButton", "RESUME", kGreen, {0.5f, 0.f}, {0.f, 250.f},
                                    {440.f, 104.f}, 44.f);
    resume.place_compact({0.5f, 0.f}, {0.f, 230.f}, {440.f, kCompactControl});
    ui::Button& menu = add_button(scene, card, "MainMenuButton", "MAIN MENU", kPurple, {0.5f, 0.f},
                                  {0.f, 380.f}, {440.f, 96.f});
    // Compact rows step by kCompactControl + 1.5 * kCompactGap from 230. The switches below take
    // two steps and half a control more, because their offset names a centre and not a top edge.
    menu.place_compact({0.5f, 0.f}, {0.f, 230.f + kCompactControl + kCompactGap * 1.5f},
                       {440.f, kCompactControl});
    add_sound_switches(scene, card, record, {0.5f, 0.f}, {0.f, 565.f}, 112.f,
                       {0.f, 230.f + 2.f * (kCompactControl + kCompactGap * 1.5f) + kCompactControl * 0.5f});

    auto* tap = pause_object.get<ButtonSound>();
    pause.on_click().add([tap] { tap->OnTap(); });
    pause.on_click().add([&controller, controls] {
        controller.Pause();
        if (controls)
            controls->set_active(false);
    });
    // The controls come back unless the death screen is up. controls may be null, and dead is
    // copied into the lambda because it must not rely on hud after this call.
    resume.on_click().add([&controller, controls, dead = hud.dead_screen] {
        controller.PouseEnd();
        if (controls && !(dead && dead->active_self()))
            controls->set_active(true);
    });
    menu.on_click().add([&controller] { controller.MainMenu(); });
    // Back clicks RESUME, so it also sounds the tap and brings the controls back.
    focus_screen(*panel, &resume, [&resume] { resume.click(); });

    // The death screen's buttons leave the arena through the controller.
    hud.retry->on_click().add([&controller] { controller.Retry(); });
    hud.shop->on_click().add([&controller] { controller.Shop(); });
    hud.menu->on_click().add([&controller] { controller.MainMenu(); });
    focus_screen(*hud.dead_screen, hud.retry, [&controller] { controller.MainMenu(); });
    // WATCH the run just ended, where the program can play it: beside the card, level with the three.
    if (RunKeeper* keeper = scene.runtime().find_service<RunKeeper>(); keeper && keeper->can_watch()) {
        Object& card = *hud.retry->object().transform().parent();
        add_button(scene, card, "WatchRunButton", "WATCH", kBlue, {1.f, 0.f}, {250.f, 504.f}, {220.f, 80.f}, 34.f)
            .on_click()
            .add([keeper] {
                // The run is looked up at the press, not while the arena is built, since it has
                // yet to be played then. With no run kept, the press does nothing more.
                if (const auto id = keeper->last_kept())
                    keeper->watch(*id);
            });
    }
    // SHARE the run just ended as a challenge, above WATCH; a line says where it went.
    RunKeeper* keeper = scene.runtime().find_service<RunKeeper>();
    if (const Challenges* challenges = scene.runtime().find_service<Challenges>(); challenges && keeper) {
        Object& card = *hud.retry->object().transform().parent();
        // At the foot of the screen, clear of the card and of the advert's offer under it.
        ui::Text& where = add_text(scene, *hud.dead_screen, "SharedLine", "", 30.f, kGold);
        where.place({0.5f, 1.f}, {0.f, -40.f}, {1700.f, 50.f});
        ui::Button& share = add_button(scene, card, "ShareRunButton", "SHARE", kGreen, {1.f, 0.f},
                                       {250.f, 404.f}, {220.f, 80.f}, 34.f);
        share.place_compact({1.f, 0.f}, {260.f, 404.f}, {260.f, kCompactControl}); // thumb-sized on a phone
        share.on_click().add([keeper, challenges, &where] {
            if (const auto id = keeper->last_kept())
                where.set_text(challenges->share(*id));
        });
    }

    auto& focus = scene.create("PauseOnFocusLoss").add<PauseOnFocusLoss>();
    focus.Controller = &controller;
    focus.PauseButton = &pause;
    focus.SaveScript = &record;
    focus.DeadScreen = hud.dead_screen;

    // Back pauses the run, or resumes it from the pause panel; after the run it leaves for the menu.
    add_back_key(scene, [&controller, &pause, &resume, dead = hud.dead_screen] {
        // The death screen is tested first, so back leaves for the menu even if the pause panel is
        // active as well.
        if (dead && dead->active_self())
            controller.MainMenu();
        else if (controller.PauseMenu && controller.PauseMenu->active_self())
            resume.click();
        else
            pause.click();
    });
    // A gamepad's Start pauses and resumes (its B dashes in a run).
    scene.create("PauseBinding")
        .add<ButtonBinding>(std::string(input::kPause),
                            [&controller, &pause, &resume, dead = hud.dead_screen] {
                                if (dead && dead->active_self())
                                    return;
                                if (controller.PauseMenu && controller.PauseMenu->active_self())
                                    resume.click();
                                else
                                    pause.click();
                            });

    add_transition_cover(scene, controller);
}

// The focus navigator gets the press first; on_back runs only when its back() returns false, so an
// open screen can use the press before the scene does.
void add_back_key(Scene& scene, std::function<void()> on_back) {
    scene.create("BackKey").add<BackButton>().OnBack = [&scene, on_back = std::move(on_back)] {
        if (!scene.service<ui::FocusNavigator>().back())
            on_back();
    };
}

// Sets where focus starts on a screen and what back does there. A scope already present, as on
// panels from add_panel, is reused, and other screens get one. A second call replaces both
// settings.
ui::FocusScope& focus_screen(Object& screen, ui::Widget* first, std::function<void()> back) {
    ui::FocusScope* scope = screen.get<ui::FocusScope>();
    if (!scope)
        scope = &screen.add<ui::FocusScope>();
    scope->set_first(first);
    scope->on_back = std::move(back);
    return *scope;
}

} // namespace sk::game::menu
