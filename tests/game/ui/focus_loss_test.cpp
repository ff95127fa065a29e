// The arena pauses and saves when the app loses focus, is hidden or goes to the background.
#include <SDL.h>

#include "engine/platform/event_sink.h"
#include "engine/ui/button.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/hud_parts.h"
#include "game/scenes/menu_parts.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {
namespace {

using FocusLoss = GameScenes;

SDL_Event window_event(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event focus_lost() {
    return window_event(SDL_WINDOWEVENT_FOCUS_LOST);
}

SDL_Event backgrounded() {
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    return e;
}

TEST_F(FocusLoss, OpensThePausePanelAndSavesAtOnce) {
    // A hidden (unmapped) or minimised window stops the run as a lost focus does.
    for (const SDL_Event& event : {focus_lost(), backgrounded(), window_event(SDL_WINDOWEVENT_HIDDEN),
                                   window_event(SDL_WINDOWEVENT_MINIMIZED)}) {
        load(kArenaScene);
        seconds(0.5);
        record().CurrentCoins = 77.f;
        runtime->service<EventSinks>().dispatch(event);
        EXPECT_FLOAT_EQ(saved().CoinCount, 77.f) << "saved before the app may be suspended";
        EXPECT_TRUE(object(kPauseMenu).active_self());
        EXPECT_EQ(time_scale(), 0.f);
        EXPECT_FALSE(object("OnScreenControls").active_self());
        in<ui::Button>("ResumeButton").click();
        EXPECT_EQ(time_scale(), 1.f) << "the run goes on when the player comes back and resumes";
    }
}

// A browser page flickers hidden as it loads: an event for a window that shows again by the time it
// is read stops nothing; one for a window still hidden does.
TEST_F(FocusLoss, AHiddenWindowPausesOnlyWhileItIsHidden) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 320, 180, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    load(kArenaScene);
    SDL_Event hidden = window_event(SDL_WINDOWEVENT_HIDDEN);
    hidden.window.windowID = SDL_GetWindowID(window);
    runtime->service<EventSinks>().dispatch(hidden);
    EXPECT_FALSE(object(kPauseMenu).active_self()) << "shown again already";
    SDL_HideWindow(window);
    runtime->service<EventSinks>().dispatch(hidden);
    EXPECT_TRUE(object(kPauseMenu).active_self());
    EXPECT_EQ(time_scale(), 0.f);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Losing focus again while paused must not store the stopped scale as the one to return to.
TEST_F(FocusLoss, ASecondLossWhilePausedKeepsTheRunResumable) {
    load(kArenaScene);
    runtime->service<EventSinks>().dispatch(focus_lost());
    runtime->service<EventSinks>().dispatch(backgrounded());
    frames(3);
    runtime->service<EventSinks>().dispatch(focus_lost());
    in<ui::Button>("ResumeButton").click();
    EXPECT_EQ(time_scale(), 1.f);
}

TEST_F(FocusLoss, AfterTheRunEndsOnlySaves) {
    load(kArenaScene);
    scene().find_object_of_type<PlayerMovemnt>()->Dead();
    frames(2);
    record().CurrentCoins = 12.f;
    runtime->service<EventSinks>().dispatch(focus_lost());
    EXPECT_FLOAT_EQ(saved().CoinCount, 12.f);
    EXPECT_FALSE(object(kPauseMenu).active_self()) << "the death screen stays in front";
}

// The listener goes with its scene: a later event reaches nothing of the old arena.
TEST_F(FocusLoss, TheMenuDoesNotListen) {
    load(kArenaScene);
    load(kMainMenuScene);
    runtime->service<EventSinks>().dispatch(focus_lost());
    EXPECT_EQ(time_scale(), 1.f);
    EXPECT_EQ(scene_index(), kMainMenuScene);
}

} // namespace
} // namespace sk::game::menus_test
