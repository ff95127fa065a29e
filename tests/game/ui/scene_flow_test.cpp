// Moving between the scenes, pausing and the panels, on the game's own scenes.
#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/hud_parts.h"
#include "game/scenes/menu_parts.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {
namespace {

using SceneFlow = GameScenes;

TEST_F(SceneFlow, EveryMenuSceneHoldsItsPiecesInOrder) {
    for (int index : {kMainMenuScene, kArenaScene}) {
        load(index);
        EXPECT_NE(scene().objects().front()->get<HighScore>(), nullptr)
            << "the record first, scene " << index;
        Music* music = audio().object().get<Music>();
        ASSERT_NE(music, nullptr) << "music beside the catalogue, scene " << index;
        EXPECT_EQ(music->SongName, "Music");
        EXPECT_EQ(music->MusicClip, audio().MusicClip);
        frames(1);
        EXPECT_TRUE(source("Music").is_playing()) << "the track starts with the scene (its second frame)";
        EXPECT_NE(controller().transition, nullptr);
        // Compares addresses: the controller must hold this scene's own transition object, not
        // just some transition.
        EXPECT_EQ(&controller().transition->object(), &object(kTransition));
    }
}

// Each death screen button leaves the arena for its scene, also with game time stopped by the
// end of the run; the save comes first, the load 1 real second later, and the new scene's music
// starts game time again.
TEST_F(SceneFlow, TheDeathScreenButtonsChangeSceneWhileGameTimeIsStopped) {
    struct Case {
        std::string_view button;
        int target;
    };
    for (const Case& c : {Case{kRetryButton, kArenaScene}, Case{kShopButton, kShopScene},
                          Case{kMenuButton, kMainMenuScene}}) {
        load(kArenaScene);
        // The death is called directly, without a fight. Game time has stopped two frames later,
        // so the scene change that follows has to run on real time.
        scene().find_object_of_type<PlayerMovemnt>()->Dead();
        frames(2);
        ASSERT_EQ(time_scale(), 0.f);
        const float coins = record().CurrentCoins;
        // A value the file doesn't have yet. Finding it there after the click shows the change
        // saved, and finding it in the new scene's record shows it was read back.
        record().CurrentCoins = coins + 7.f; // unsaved until the change saves it
        in<ui::Button>(c.button).click();
        EXPECT_FLOAT_EQ(saved().CoinCount, coins + 7.f) << c.button << ": saved as the change starts";
        EXPECT_EQ(controller().transition->current_state(), "Cover") << c.button;

        // Stops two frames short of the real second to see the old arena still in place; the three
        // frames run afterwards pass the second by one.
        frames(frames_for(1.0) - 2);
        EXPECT_TRUE(object(kDeadScreen).active_self()) << c.button << ": still the arena that ended";
        EXPECT_EQ(time_scale(), 0.f);
        frames(3);
        EXPECT_EQ(scene_index(), c.target) << c.button;
        EXPECT_EQ(time_scale(), 1.f) << c.button << ": the new scene's music restarts game time";
        EXPECT_FLOAT_EQ(record().CurrentCoins, coins + 7.f) << c.button << ": the record carried by the file";
    }
}

TEST_F(SceneFlow, AChangeFromThePausePanelLoadsTheMenuRunning) {
    load(kArenaScene);
    in<ui::Button>(kPauseButton).click();
    ASSERT_EQ(time_scale(), 0.f);
    in<ui::Button>("MainMenuButton").click();
    // The change waits one real second, so 1.1 leaves a margin. The panel has stopped game time,
    // which therefore can't be what drives the wait.
    seconds(1.1);
    EXPECT_EQ(scene_index(), kMainMenuScene);
    EXPECT_EQ(time_scale(), 1.f);
}

// The stored scale starts at 0 and a second Pause stores the 0 of the first.
TEST_F(SceneFlow, PauseAndResumeRestoreTheScaleThePanelFound) {
    struct Case {
        const char* name;
        std::function<void(ButtonLevelController&)> calls;
        float scale_after;
        bool panel_after;
    };
    // Traced from a scale of 1.4: one Pause stores 1.4 and sets 0, and PouseEnd puts 1.4 back.
    // With two, the second stores the 0 it finds, so resuming leaves 0. Resuming first applies the
    // initial stored 0.
    const Case cases[] = {
        {"pause, resume", [](auto& c) { c.Pause(), c.PouseEnd(); }, 1.4f, false},
        {"pause twice, resume", [](auto& c) { c.Pause(), c.Pause(), c.PouseEnd(); }, 0.f, false},
        {"resume first", [](auto& c) { c.PouseEnd(); }, 0.f, false},
        {"pause", [](auto& c) { c.Pause(); }, 0.f, true},
    };
    for (const Case& c : cases) {
        // Each case needs a new controller, which is why the calls take it as an argument: a
        // stored scale left from the case before would spoil "resume first", which relies on the
        // initial 0.
        load(kArenaScene);
        runtime->clock().set_time_scale(1.4f); // fast-forward between waves
        c.calls(controller());
        EXPECT_FLOAT_EQ(time_scale(), c.scale_after) << c.name;
        EXPECT_EQ(object(kPauseMenu).active_self(), c.panel_after) << c.name;
    }
}

TEST_F(SceneFlow, ThePausePanelHidesTheControlsAndStopsTheRun) {
    load(kArenaScene);
    Object& controls = object("OnScreenControls");
    auto& move = *scene().find_object_of_type<PlayerMovemnt>();
    in<ui::Button>(kPauseButton).click();
    EXPECT_FALSE(controls.active_self());
    const glm::vec2 at(move.transform().position());
    // The axis stays held through the pause, so the same input that moves nothing behind the panel
    // must move the player to the right once resumed.
    runtime->service<InputState>().set_axis("Horizontal", 1.f);
    seconds(0.5);
    EXPECT_EQ(glm::vec2(move.transform().position()), at) << "nothing moves behind the panel";
    in<ui::Button>("ResumeButton").click();
    EXPECT_TRUE(controls.active_self());
    EXPECT_EQ(time_scale(), 1.f);
    seconds(0.5);
    EXPECT_GT(move.transform().position().x, at.x);
}

// Delayed calls by name are never cancelled: a panel reopened within the second still goes.
TEST_F(SceneFlow, APanelReopenedWithinASecondStillCloses) {
    // Member pointers let one loop drive three panels that share their animation states and
    // closing delay but have their own methods and fields.
    struct Panel {
        const char* name;
        void (ButtonLevelController::*open)();
        void (ButtonLevelController::*close)();
        Object* ButtonLevelController::*field;
    };
    const Panel panels[] = {
        {"AboutMenu", &ButtonLevelController::AboutMenu, &ButtonLevelController::AboutMenuEnd,
         &ButtonLevelController::AboutMenuObject},
        {"HowToPlayMenu", &ButtonLevelController::HowToPlayMenuOpen, &ButtonLevelController::HowToPlayMenuEnd,
         &ButtonLevelController::HowtoPlayMenu},
        {"RealHowToPlay", &ButtonLevelController::RealHowToPlayMenuOpen,
         &ButtonLevelController::RealHowToPlayMenuEnd, &ButtonLevelController::RealHowToPlay},
    };
    load(kMainMenuScene);
    // The timeline for each panel: open at 0, close at 0.5, reopen at 1.1, check at 1.6. The
    // close's delayed call is due at 1.5, so it hides the panel reopened 0.4 seconds earlier. That
    // leaves the panel inactive, and the next one can use the same scene.
    for (const Panel& p : panels) {
        ButtonLevelController& c = controller();
        Object& panel = *(c.*p.field);
        EXPECT_EQ(&panel, &object(p.name));
        (c.*p.open)();
        EXPECT_TRUE(panel.active_self()) << p.name;
        EXPECT_EQ(panel.get<Animator>()->current_state(), "AboutScreenAnim") << p.name;
        seconds(0.5);
        (c.*p.close)();
        EXPECT_EQ(panel.get<Animator>()->current_state(), "AboutScreenGoBack") << p.name;
        seconds(0.6);
        (c.*p.open)();
        EXPECT_TRUE(panel.active_self()) << p.name << ": reopened";
        seconds(0.5); // a second after the close
        EXPECT_FALSE(panel.active_self()) << p.name << ": the earlier close's call still came";
    }
}

// The delay behind AboutMenuEnd counts game time, unlike a scene change. Two real seconds at scale
// 0 are twice the delay and must not close the panel; 1.1 seconds at scale 1 then must.
TEST_F(SceneFlow, AClosedPanelWaitsForGameTime) {
    load(kMainMenuScene);
    ButtonLevelController& c = controller();
    c.AboutMenu();
    c.AboutMenuEnd();
    runtime->clock().set_time_scale(0.f);
    seconds(2.0);
    EXPECT_TRUE(c.AboutMenuObject->active_self()) << "game seconds, not real ones";
    runtime->clock().set_time_scale(1.f);
    seconds(1.1);
    EXPECT_FALSE(c.AboutMenuObject->active_self());
}

// Quitting only raises a request on the runtime, so the test can carry on and read it. The first
// round must leave it unset, and the second goes through with it.
TEST_F(SceneFlow, TheQuitConfirmationAndQuit) {
    load(kMainMenuScene);
    in<ui::Button>("QuitButton").click();
    frames(1);
    EXPECT_TRUE(controller().QuitMenu->active_self());
    // No frame runs between this click and the check: the confirmation closes within the click
    // itself, with no delay like the About panel's.
    in<ui::Button>("QuitNo").click();
    EXPECT_FALSE(controller().QuitMenu->active_self());
    EXPECT_FALSE(runtime->quit_requested());
    in<ui::Button>("QuitButton").click();
    in<ui::Button>("QuitYes").click();
    EXPECT_TRUE(runtime->quit_requested());
}

TEST_F(SceneFlow, TheMenuButtonsGoWhereTheySay) {
    struct Case {
        const char* button;
        int target;
    };
    // Each case loads the main menu again, since the one before has left it for another scene.
    for (const Case& c : {Case{"PlayButton", kArenaScene}, Case{"ShopButton", kShopScene}}) {
        load(kMainMenuScene);
        in<ui::Button>(c.button).click();
        seconds(1.1);
        EXPECT_EQ(scene_index(), c.target) << c.button;
    }
}

} // namespace
} // namespace sk::game::menus_test
