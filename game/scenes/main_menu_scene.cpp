// Scene 0, the main menu: the title over a still of the arena, play, shop, settings, how to play
// (the rules, then the controls of every device), about and quit with its confirmation.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/tags.h"
#include "game/progress/BestScoreText.h"
#include "game/progress/CoinScript.h"
#include "game/progress/HighScore.h"
#include "game/progress/RestoredNotice.h"
#include "game/scenes/ad_parts.h"
#include "game/scenes/menu_parts.h"
#include "game/scenes/scene_parts.h"
#include "game/ui/ButtonLevelController.h"

namespace sk::game {

namespace {

using namespace menu;

// The arena as a backdrop on the right, clear of the menu column on the left.
void add_backdrop(Scene& scene) {
    // A picture of the backdrop in world units: at is its centre and y grows upward, while widget
    // offsets grow downward. face_left turns the enemies toward the Source and the player.
    struct Still {
        const char* name;
        const char* picture;
        glm::vec2 at;
        glm::vec2 size;
        bool face_left;
    };
    // Whatever stands has its centre half its height above its floor. The ground, 2 high and
    // centred at -1, has its top at y = 0, so the Heavy, 2.1 high, sits at 1.05. The platform's
    // top is 6.5 + 0.3 = 6.8, so the Sniper, 1.9 high, sits at 7.75. A changed size needs a
    // changed height.
    constexpr std::array<Still, 7> kStills{{
        {"Ground", "ground", {6.f, -1.f}, {60.f, 2.f}, false},
        {"Platform", "platform", {10.f, 6.5f}, {6.f, 0.6f}, false},
        {"Source", "source", {7.f, 1.6f}, {2.4f, 3.2f}, false},
        {"Player", "player", {3.2f, 0.75f}, {1.5f, 1.5f}, false},
        {"Walker", "enemy_walker", {12.5f, 0.8f}, {1.6f, 1.6f}, true},
        {"Heavy", "enemy_heavy", {15.2f, 1.05f}, {2.1f, 2.1f}, true},
        {"Sniper", "enemy_sniper", {10.8f, 7.75f}, {1.3f, 1.9f}, true},
    }};
    for (const Still& s : kStills) {
        Object& o = scene.create(s.name);
        o.transform().set_position(s.at);
        auto& sprite = o.add<Sprite>(s.picture);
        sprite.set_size(s.size);
        sprite.set_flip_x(s.face_left);
        // Comparing through std::string compares the letters; == on two const char pointers would
        // compare addresses. Renaming the entry in the table would drop the tiling without an
        // error.
        if (std::string(s.name) == "Ground")
            sprite.set_tile({2.f, 2.f});
    }
}

// Makes body text that wraps to the width of size and fills it from the top left; at is measured
// from the card's top left corner. Returned so that a caller can restyle it or keep a pointer to
// it.
ui::Text& paragraph(Scene& scene, Object& card, const std::string& name, std::string text, glm::vec2 at,
                    glm::vec2 size, float font_size = 34.f) {
    auto& t = add_text(scene, card, name, std::move(text), font_size, {0.92f, 0.92f, 1.f, 0.95f});
    t.set_wrap(true);
    t.set_alignment(ui::HAlign::Left, ui::VAlign::Top);
    t.place({0.f, 0.f}, at, size);
    return t;
}

// Builds the about card, hidden. add_panel stores the panel's root in controller.AboutMenuObject
// and focus_screen dereferences that field at the end, so the panel has to come first. CLOSE and
// the back action both call AboutMenuEnd, so both ways out are the same.
void add_about(Scene& scene, ButtonLevelController& controller) {
    Object& card = add_panel(scene, "AboutMenu", {1200.f, 760.f}, &controller.AboutMenuObject);
    add_text(scene, card, "Title", "ABOUT", 76.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 70.f}, {900.f, 96.f});
    paragraph(
        scene, card, "Story",
        "A side-view arena shooter. Every full minute a wave of triangles comes for the Source; keep it, "
        "and yourself, alive for as long as you can. Each kill is a point, and every point pays one and a "
        "half coins for upgrades and new guns in the shop.",
        {90.f, 190.f}, {1020.f, 260.f});
    paragraph(
        scene, card, "Credits",
        "Built on SDL2, Box2D and OpenAL Soft. Every picture and every sound is made by the game's own code "
        "when it starts.",
        {90.f, 470.f}, {1020.f, 140.f}, 30.f)
        .set_color(kCaption);
    auto& version =
        add_text(scene, card, "Version", std::string("Version ") + SK_VERSION, 30.f, kCaption, true);
    version.set_alignment(ui::HAlign::Left);
    version.place({0.f, 1.f}, {90.f, -88.f}, {320.f, 40.f});
    ui::Button& close =
        add_button(scene, card, "AboutClose", "CLOSE", kPurple, {0.5f, 1.f}, {0.f, -60.f}, {340.f, 96.f});
    close.place_compact({0.5f, 1.f}, {0.f, -40.f}, {340.f, kCompactControl});
    close.on_click().add([&controller] { controller.AboutMenuEnd(); });
    focus_screen(*controller.AboutMenuObject, &close, [&controller] { controller.AboutMenuEnd(); });
}

// Builds the rules card, one of two help screens that lead to each other: CONTROLS closes this
// card and opens the one of add_controls, whose RULES does the reverse. Back closes the help
// altogether.
void add_how_to_play(Scene& scene, ButtonLevelController& controller) {
    Object& card = add_panel(scene, "HowToPlayMenu", {1300.f, 900.f}, &controller.HowtoPlayMenu);
    add_text(scene, card, "Title", "HOW TO PLAY", 76.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 70.f}, {900.f, 96.f});
    constexpr std::array<const char*, 5> kRules = {
        "Enemies come at every full minute, from both sides, and every wave brings more of them.",
        "Your gun aims itself at the nearest enemy: hold FIRE and keep moving.",
        "Guard the Source: the run ends when it, or you, runs out of health.",
        "Fallen enemies drop guns and heals: stand on one and hold PICK UP.",
        "Tap DASH twice (a dash key once) to dash through trouble; the heal points on the low platforms mend "
        "you.",
    };
    for (std::size_t i = 0; i < kRules.size(); ++i) {
        // Rules are 106 apart and 96 high. The first starts at 170 and the fifth at 170 + 4 * 106
        // = 594, ending at 690 of the card's 900. A sixth would end at 796 and run into the
        // buttons, whose tops are at 900 - 60 - 96 = 744.
        const float y = 170.f + 106.f * static_cast<float>(i);
        auto& dot = add_text(scene, card, "Bullet" + std::to_string(i), "\u25C6", 30.f, kGold);
        dot.place({0.f, 0.f}, {90.f, y + 4.f}, {40.f, 40.f});
        paragraph(scene, card, "Rule" + std::to_string(i), kRules[i], {145.f, y}, {1080.f, 96.f});
    }
    ui::Button& controls = add_button(scene, card, "ShowControls", "CONTROLS", kBlue, {0.5f, 1.f},
                                      {-200.f, -60.f}, {340.f, 96.f});
    controls.place_compact({0.5f, 1.f}, {-200.f, -40.f}, {340.f, kCompactControl});
    controls.on_click().add([&controller] {
        controller.HowToPlayMenuEnd();
        controller.RealHowToPlayMenuOpen();
    });
    ui::Button& close = add_button(scene, card, "HowToPlayClose", "CLOSE", kPurple, {0.5f, 1.f},
                                   {200.f, -60.f}, {340.f, 96.f});
    close.place_compact({0.5f, 1.f}, {200.f, -40.f}, {340.f, kCompactControl});
    close.on_click().add([&controller] { controller.HowToPlayMenuEnd(); });
    focus_screen(*controller.HowtoPlayMenu, &close, [&controller] { controller.HowToPlayMenuEnd(); });
}

// The controls of every device, as the binding table and the touch layout make them.
void add_controls(Scene& scene, ButtonLevelController& controller) {
    Object& card = add_panel(scene, "RealHowToPlay", {1640.f, 960.f}, &controller.RealHowToPlay);
    add_text(scene, card, "Title", "CONTROLS", 76.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 70.f}, {900.f, 96.f});
    constexpr std::array<const char*, 3> kDevices = {"TOUCH", "KEYBOARD", "GAMEPAD"};
    // One line of the table. how is read with the same index as kDevices, so its texts keep the
    // order touch, keyboard, gamepad.
    struct Row {
        const char* action;
        std::array<const char*, 3> how;
    };
    // One press of a dash key or button dashes: a key has no tap to double.
    constexpr std::array<Row, 7> kRows{{
        {"Run", {"the stick, lower left", "A / D or \u2190 / \u2192", "left stick or d-pad"}},
        {"Jump", {"JUMP", "Space, W or \u2191", "A"}},
        {"Fire", {"hold FIRE", "hold J or K", "hold right trigger"}},
        {"Dash", {"DASH, twice", "Shift or L", "B or X"}},
        {"Pick up", {"hold PICK UP", "hold E", "hold Y or left trigger"}},
        {"Pause", {"\u275A\u275A top right", "Esc", "Start"}},
        {"Menus", {"tap", "arrows, Enter, Esc", "d-pad, A, B to go back"}},
    }};
    // The device columns start at 80 + 260 + 420 * d, which gives 340, 760 and 1180; the last ends
    // at 1600 in a card 1640 wide, so a fourth would not fit.
    constexpr float kFirst = 80.f, kActionWidth = 260.f, kDeviceWidth = 420.f, kTop = 170.f,
                    kRowHeight = 78.f;
    for (std::size_t d = 0; d < kDevices.size(); ++d) {
        auto& head =
            add_text(scene, card, std::string("Device") + kDevices[d], kDevices[d], 34.f, kGold, true);
        head.set_alignment(ui::HAlign::Left);
        head.place({0.f, 0.f}, {kFirst + kActionWidth + kDeviceWidth * static_cast<float>(d), kTop},
                   {kDeviceWidth, 50.f});
    }
    for (std::size_t r = 0; r < kRows.size(); ++r) {
        // The first row starts at 240 and the seventh at 240 + 6 * 78 = 708; its band runs from
        // 700 to 778.
        const float y = kTop + 70.f + kRowHeight * static_cast<float>(r);
        // The band is made before the row's texts, so that they are drawn over it. It starts at 60
        // and is 260 + 3 * 420 + 20 = 1540 wide, so it ends at 1600 with the last column.
        Object& band = scene.create("Row" + std::to_string(r), &card);
        auto& shade = band.add<ui::Image>(glm::vec4(1.f, 1.f, 1.f, r % 2 == 0 ? 0.05f : 0.f));
        shade.set_corner_radius(14.f);
        shade.place({0.f, 0.f}, {kFirst - 20.f, y - 8.f},
                    {kActionWidth + 3.f * kDeviceWidth + 20.f, kRowHeight});
        auto& action = add_text(scene, card, std::string("Action") + kRows[r].action, kRows[r].action, 34.f,
                                kWhite, true);
        action.set_alignment(ui::HAlign::Left);
        action.place({0.f, 0.f}, {kFirst, y}, {kActionWidth, 70.f});
        for (std::size_t d = 0; d < kDevices.size(); ++d) {
            // The name joins device and action, as in TOUCHJump, so that the 21 cells have
            // different names.
            auto& how = add_text(scene, card, std::string(kDevices[d]) + kRows[r].action, kRows[r].how[d],
                                 32.f, {0.92f, 0.92f, 1.f, 0.95f});
            how.set_alignment(ui::HAlign::Left);
            how.place({0.f, 0.f}, {kFirst + kActionWidth + kDeviceWidth * static_cast<float>(d), y},
                      {kDeviceWidth - 20.f, 70.f});
        }
    }
    ui::Button& rules =
        add_button(scene, card, "ShowRules", "RULES", kBlue, {0.5f, 1.f}, {-200.f, -50.f}, {340.f, 96.f});
    rules.place_compact({0.5f, 1.f}, {-200.f, -30.f}, {340.f, kCompactControl});
    rules.on_click().add([&controller] {
        controller.RealHowToPlayMenuEnd();
        controller.HowToPlayMenuOpen();
    });
    ui::Button& close = add_button(scene, card, "ControlsClose", "CLOSE", kPurple, {0.5f, 1.f},
                                   {200.f, -50.f}, {340.f, 96.f});
    close.place_compact({0.5f, 1.f}, {200.f, -30.f}, {340.f, kCompactControl});
    close.on_click().add([&controller] { controller.RealHowToPlayMenuEnd(); });
    focus_screen(*controller.RealHowToPlay, &close, [&controller] { controller.RealHowToPlayMenuEnd(); });
}

// Builds the question that the QUIT button and the back key bring up through QuitRequest. STAY and
// back both call QuitRequestEnd; the red button alone calls Quit.
void add_quit(Scene& scene, ButtonLevelController& controller) {
    Object& card = add_panel(scene, "QuitMenu", {820.f, 440.f}, &controller.QuitMenu);
    add_text(scene, card, "Question", "Leave the game?", 64.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 90.f}, {760.f, 90.f});
    add_text(scene, card, "Note", "Your coins and upgrades are saved.", 32.f, kCaption)
        .place({0.5f, 0.f}, {0.f, 175.f}, {760.f, 50.f});
    ui::Button& yes =
        add_button(scene, card, "QuitYes", "QUIT", kRed, {0.5f, 1.f}, {-170.f, -60.f}, {300.f, 96.f});
    yes.place_compact({0.5f, 1.f}, {-170.f, -40.f}, {300.f, kCompactControl});
    yes.on_click().add([&controller] { controller.Quit(); });
    ui::Button& no =
        add_button(scene, card, "QuitNo", "STAY", kGreen, {0.5f, 1.f}, {170.f, -60.f}, {300.f, 96.f});
    no.place_compact({0.5f, 1.f}, {170.f, -40.f}, {300.f, kCompactControl});
    no.on_click().add([&controller] { controller.QuitRequestEnd(); });
    // Staying is what a stray press should do.
    focus_screen(*controller.QuitMenu, &no, [&controller] { controller.QuitRequestEnd(); });
}

// Said once a session, after a damaged save file was replaced by its backup.
void add_restored_notice(Scene& scene) {
    // The component gets an object of its own, not the panel's root, because add_panel leaves that
    // root inactive.
    auto& notice = scene.create("RestoredNotice").add<RestoredNotice>();
    Object& card = add_panel(scene, "RestoredMenu", {1200.f, 520.f}, &notice.Panel);
    add_text(scene, card, "Title", "PROGRESS RESTORED", 64.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 70.f}, {1000.f, 90.f});
    notice.Line = &paragraph(scene, card, "Line", "", {90.f, 150.f}, {1020.f, 200.f});
    auto& ok = add_button(scene, card, "RestoredOk", "OK", kGreen, {0.5f, 1.f}, {0.f, -60.f}, {340.f, 96.f});
    // Copies the pointer, which add_panel has filled in by now. The panel is switched off at once,
    // without the closing animation.
    ok.on_click().add([panel = notice.Panel] { panel->set_active(false); });
    // Back clicks OK instead of hiding the panel itself, so it takes the same path, tap sound
    // included.
    focus_screen(*notice.Panel, &ok, [&ok] { ok.click(); });
}

// Carries three buttons to build_main_menu, which adds their handlers once their screens exist.
// The return in add_front and the structured binding that unpacks it both go by position, and the
// members share one type: swapping two would compile and open the wrong screens.
struct FrontButtons {
    ui::Button* settings;
    ui::Button* runs;
    ui::Button* daily;
};

// Returns the buttons whose screens are built after this screen, to be drawn over it.
FrontButtons add_front(Scene& scene, HighScore& record, ButtonLevelController& controller) {
    Object& front = scene.create("MainScreen");
    auto& title = add_text(scene, front, "Title", "SOURCEKEEPER", 124.f, kWhite, true);
    title.set_alignment(ui::HAlign::Left);
    title.place({0.f, 0.f}, {120.f, 90.f}, {1100.f, 150.f});
    auto& tagline = add_text(scene, front, "Tagline", "Hold the line. Keep the Source.", 40.f, kGold);
    tagline.set_alignment(ui::HAlign::Left);
    tagline.place({0.f, 0.f}, {126.f, 240.f}, {1000.f, 56.f});

    constexpr float kX = 126.f, kWidth = 520.f;
    auto& play = add_button(scene, front, "PlayButton", "PLAY", kGreen, {0.f, 0.f}, {kX, 340.f},
                            {kWidth, 124.f}, 56.f);
    play.on_click().add([&controller] { controller.Retry(); });
    // On a phone: two columns of thumb-sized buttons, PLAY first.
    const auto compact_slot = [](std::size_t i) {
        // Integer division picks the column and the remainder the row, four to a column: slot 3 is
        // column 0, row 3, and slot 4 is column 1, row 0. The casts must come after this
        // arithmetic.
        const float column = static_cast<float>(i / 4), row = static_cast<float>(i % 4);
        return glm::vec2(kX + (kWidth + 2.f * kCompactGap) * column,
                         330.f + (kCompactControl + 1.5f * kCompactGap) * row);
    };
    play.place_compact({0.f, 0.f}, compact_slot(0), {kWidth, kCompactControl});
    struct Entry {
        std::string_view name;
        const char* label;
        glm::vec4 color;
    };
    // The order sets each button's place, and the code below picks buttons by index: 1 SHOP, 4 HOW
    // TO PLAY, 5 ABOUT and 6 QUIT for the handlers, 2, 3 and 0 for the return. An entry put in the
    // middle shifts the ones after it.
    constexpr std::array<Entry, 7> kEntries{{
        {"DailyButton", "DAILY", {0.2f, 0.66f, 0.72f, 1.f}},
        {kShopButton, "SHOP", kBlue},
        {"SettingsButton", "SETTINGS", kPurple},
        {"RunsButton", "RUNS", kPurple},
        {"HowToPlayButton", "HOW TO PLAY", kPurple},
        {"AboutButton", "ABOUT", kPurple},
        {"QuitButton", "QUIT", {0.42f, 0.36f, 0.6f, 1.f}},
    }};
    std::array<ui::Button*, kEntries.size()> buttons{};
    // PLAY ends at 340 + 124 = 464. These start at 480 and step by 84 for a height of 76, so 8
    // stays free between them, and QUIT spans 984 to 1060.
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        buttons[i] = &add_button(scene, front, kEntries[i].name, kEntries[i].label, kEntries[i].color,
                                 {0.f, 0.f}, {kX, 480.f + 84.f * static_cast<float>(i)}, {kWidth, 76.f});
    // Slot 0 is PLAY's, hence i + 1: SETTINGS, index 2, ends the first column in slot 3 and RUNS
    // starts the second in slot 4.
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        buttons[i]->place_compact({0.f, 0.f}, compact_slot(i + 1), {kWidth, kCompactControl});
    buttons[1]->on_click().add([&controller] { controller.Shop(); });
    buttons[4]->on_click().add([&controller] { controller.HowToPlayMenuOpen(); });
    buttons[5]->on_click().add([&controller] { controller.AboutMenu(); });
    buttons[6]->on_click().add([&controller] { controller.QuitRequest(); });
#ifdef __EMSCRIPTEN__
    // A page cannot close itself: the browser closes it, and its own back leaves the page.
    buttons[6]->object().set_active(false);
    focus_screen(front, &play, [] {});
#else
    focus_screen(front, &play, [&controller] { controller.QuitRequest(); });
#endif

    // The balance, bottom right, over the backdrop's floor.
    Object& purse = scene.create("Purse", &front);
    auto& back = purse.add<ui::Image>(glm::vec4(0.07f, 0.05f, 0.2f, 0.6f));
    back.set_corner_radius(28.f);
    back.place({1.f, 1.f}, {-60.f, -50.f}, {420.f, 96.f});
    auto& coin = scene.create("CoinIcon", &purse).add<ui::Image>();
    coin.set_picture("coin");
    coin.place({0.f, 0.5f}, {28.f, 0.f}, {60.f, 60.f});
    auto& balance = add_text(scene, purse, "Balance", "Coins: 0", 40.f, kGold, true);
    balance.set_alignment(ui::HAlign::Left);
    balance.place({0.f, 0.5f}, {108.f, 0.f}, {300.f, 60.f});
    balance.object().add<CoinScript>().SaveScript = &record;

    // The best score, over the balance.
    Object& best_back = scene.create("Best", &front);
    auto& best_pill = best_back.add<ui::Image>(glm::vec4(0.07f, 0.05f, 0.2f, 0.6f));
    best_pill.set_corner_radius(28.f);
    // The balance reaches 50 + 96 = 146 up from the bottom edge, so 166 leaves 20 between the two
    // plates.
    best_pill.place({1.f, 1.f}, {-60.f, -166.f}, {420.f, 80.f});
    auto& best = add_text(scene, best_back, "BestScore", "Best score: 0", 36.f, kWhite, true);
    best.set_alignment(ui::HAlign::Left);
    best.place({0.f, 0.5f}, {32.f, 0.f}, {370.f, 56.f});
    best.set_pivot({0.f, 0.5f});
    best.object().add<BestScoreText>().SaveScript = &record;
    return {buttons[2], buttons[3], buttons[0]};
}

} // namespace

// Builds the scene in the order its parts need each other: the record first, because sound,
// controller and front take it; then the audio manager, because add_scene_flow puts the music on
// its object; then the controller, which the buttons' handlers capture; then the front and the
// screens that cover it.
void build_main_menu(Scene& scene) {
    HighScore& record = add_high_score(scene);
    AudioManager& audio = add_sound_catalogue(scene, record, "MenuMusic");
    Object& camera = add_main_camera(scene, 10.f, {0.f, 5.f});
    camera.get<Camera>()->set_background_texture("background");
    add_backdrop(scene);

    ButtonLevelController& controller = add_scene_flow(scene, record, audio);
    add_ad_manager(scene, record);
    const auto [open_settings, open_runs, open_daily] = add_front(scene, record, controller);
    // Panels after the screen they cover, so they are drawn over it.
    Object& settings = add_settings_screen(scene, record, audio);
    // Capturing the reference by reference binds to the screen itself, not to a local of this
    // function, so the handler works as long as the scene keeps the screen. The Animator pointer
    // is not checked: the screen must carry one with the state AboutScreenAnim, as roots from
    // add_panel do. The runs and daily screens follow the same rule.
    open_settings->on_click().add([&settings] {
        settings.set_active(true);
        settings.get<Animator>()->play("AboutScreenAnim");
    });
    Object& runs = add_runs_screen(scene);
    open_runs->on_click().add([&runs] {
        runs.set_active(true);
        runs.get<Animator>()->play("AboutScreenAnim");
    });
    Object& daily = add_daily_screen(scene);
    open_daily->on_click().add([&daily] {
        daily.set_active(true);
        daily.get<Animator>()->play("AboutScreenAnim");
    });
    add_about(scene, controller);
    add_how_to_play(scene, controller);
    add_controls(scene, controller);
    add_quit(scene, controller);
    // Made after the other panels, so that it is drawn over them.
    add_restored_notice(scene);
    // Back asks to quit, and a second back closes the question.
    add_back_key(scene, [&controller] {
        // Reached only when the focus navigator has not used the press itself, as add_back_key
        // arranges. The question counts as open while its own root is active.
        if (controller.QuitMenu && controller.QuitMenu->active_self())
            controller.QuitRequestEnd();
        else
            controller.QuitRequest();
    });
    add_transition_cover(scene, controller);
    add_save_notice(scene);
}

} // namespace sk::game
