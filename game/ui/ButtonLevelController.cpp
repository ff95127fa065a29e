/*
 * Carries out what the menu buttons ask: scene changes, pause, quit prompts, panels and the advert
 * screen. Retry, Shop and MainMenu differ only in the scene index they give RetryTransition, which
 * saves, may ask for an advert, covers the screen and loads. Panels open at once but close in two
 * steps, a closing animation and then a delayed call that deactivates the object. Pause and
 * PouseEnd share PreTimeScale, so they must be called in pairs.
 */
#include "game/ui/ButtonLevelController.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/ad_service.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsScreen.h"
#include "game/progress/HighScore.h"
#include "game/progress/SaveSystem.h"

namespace sk::game {

namespace {
// All three panels' controllers hold the same two states.
constexpr const char* kPanelOpen = "AboutScreenAnim";
constexpr const char* kPanelClose = "AboutScreenGoBack";

// A null object, or one without an Animator, is passed over silently.
void play_on(Object* o, const char* state) {
    if (o)
        if (Animator* anim = o->get<Animator>())
            anim->play(state);
}
} // namespace

void ButtonLevelController::on_created() {
    SaveScript = scene().find_object_of_type<HighScore>(true);
    if (!ADManager)
        ADManager = scene().find_object_of_type<AdManager>(true);
}

void ButtonLevelController::Retry() {
    start_sequence(RetryTransition(2));
}

void ButtonLevelController::Shop() {
    start_sequence(RetryTransition(1));
}

void ButtonLevelController::MainMenu() {
    start_sequence(RetryTransition(0));
}

// Every tap starts a sequence of its own; the first load ends the others with their scene.
Sequence ButtonLevelController::RetryTransition(int Index) {
    SaveSystem::SaveProgress(*SaveScript);
    // The draw comes before the ADManager test, so the run's generator advances by one draw
    // whether or not the scene has adverts.
    if (runtime().random().range(0, 6) == 2 && ADManager)
        ADManager->SkippableVideo();
    if (transition)
        transition->set_trigger("Trigger");
    // Counted in real seconds because Pause may have set the time scale to 0, where a game-time
    // wait would not end.
    co_await wait_realtime(1.f);
    // The next scene starts only once the advert the change asked for is over, so no game runs
    // under it (its Music would set game time going again).
    for (const AdService* ads = find_advertising(runtime()); ads && ads->is_showing();)
        co_await next_frame();
    runtime().load_scene(Index);
    co_await wait_realtime(0.5f);
}

void ButtonLevelController::Pause() {
    PauseMenu->set_active(true);
    Clock& clock = runtime().clock();
    // Kept so that a run at 0.5 resumes at 0.5 and not 1. A second Pause before PouseEnd would
    // store the 0 set below.
    PreTimeScale = clock.time_scale();
    clock.set_time_scale(0.f);
}

void ButtonLevelController::PouseEnd() {
    PauseMenu->set_active(false);
    runtime().clock().set_time_scale(PreTimeScale);
}

void ButtonLevelController::Quit() {
    runtime().quit();
}

void ButtonLevelController::QuitRequest() {
    QuitMenu->set_active(true);
}

void ButtonLevelController::QuitRequestEnd() {
    QuitMenu->set_active(false);
}

void ButtonLevelController::open_panel(Object* panel) {
    // Active first, so the Animator's object is on when the opening state is played.
    panel->set_active(true);
    play_on(panel, kPanelOpen);
}

// The delayed call is never cancelled: a panel reopened within the second still goes.
void ButtonLevelController::close_panel(Object* panel, const char* delayed_call,
                                        void (ButtonLevelController::*disable)()) {
    // The object stays active for one more second so the closing animation can be seen; the call
    // runs on game time and waits while that is stopped.
    play_on(panel, kPanelClose);
    invoke(delayed_call, 1.f, [this, disable] { (this->*disable)(); });
}

void ButtonLevelController::AboutMenu() {
    open_panel(AboutMenuObject);
}

void ButtonLevelController::AboutMenuEnd() {
    close_panel(AboutMenuObject, "Disableit", &ButtonLevelController::Disableit);
}

void ButtonLevelController::HowToPlayMenuOpen() {
    open_panel(HowtoPlayMenu);
}

void ButtonLevelController::HowToPlayMenuEnd() {
    close_panel(HowtoPlayMenu, "DisableIT", &ButtonLevelController::DisableIT);
}

void ButtonLevelController::RealHowToPlayMenuOpen() {
    open_panel(RealHowToPlay);
}

void ButtonLevelController::RealHowToPlayMenuEnd() {
    close_panel(RealHowToPlay, "RealDisableIT", &ButtonLevelController::RealDisableIT);
}

void ButtonLevelController::Disableit() {
    AboutMenuObject->set_active(false);
}

void ButtonLevelController::DisableIT() {
    HowtoPlayMenu->set_active(false);
}

void ButtonLevelController::RealDisableIT() {
    RealHowToPlay->set_active(false);
}

void ButtonLevelController::AdScreenStart() {
    play_on(ADScreen, "AdScreenFadeIn");
    ADScreen->get<AdsScreen>()->ScreenStart();
}

void ButtonLevelController::AdScreenEnd() {
    ADScreen->get<AdsScreen>()->Greetings();
}

void ButtonLevelController::NoAdEnd() {
    play_on(ADScreen, "AdScreenAnim");
}

} // namespace sk::game
