#pragma once
// The operations behind the menu buttons of every scene: scene changes through the transition
// (save, now and then a skippable advert, the cover, the load), pause and resume, quit, the about
// and how-to-play panels and the advert offer screen. The scene binds its buttons to them.
#include "engine/core/component.h"

namespace sk {
class Animator;
class Object;
} // namespace sk

namespace sk::game {

class AdManager;
class HighScore;

class ButtonLevelController final : public Component {
  public:
    // Scene data.
    Object* PauseMenu = nullptr;
    Object* QuitMenu = nullptr;
    /// The three panels carry an Animator with "AboutScreenAnim" and "AboutScreenGoBack".
    Object* AboutMenuObject = nullptr;
    Object* HowtoPlayMenu = nullptr;
    Object* RealHowToPlay = nullptr;
    /// Carries an Animator with "AdScreenFadeIn" and "AdScreenAnim" and an AdsScreen.
    Object* ADScreen = nullptr;
    /// Covers the screen on its trigger "Trigger"; its states run in real time.
    Animator* transition = nullptr;
    /// The scene's advert component; found by type when created if the scene left it empty.
    AdManager* ADManager = nullptr;

    /// Finds the scene's progress record (and its AdManager, unless the scene set one).
    void on_created() override;

    void Retry();
    void Shop();
    void MainMenu();

    void Pause();
    void PouseEnd();

    void Quit();
    void QuitRequest();
    void QuitRequestEnd();

    void AboutMenu();
    void AboutMenuEnd();
    void HowToPlayMenuOpen();
    void HowToPlayMenuEnd();
    void RealHowToPlayMenuOpen();
    void RealHowToPlayMenuEnd();

    void AdScreenStart();
    void AdScreenEnd();
    void NoAdEnd();

    /// The time scale the pause panel found; 0 until the first Pause.
    float pre_time_scale() const { return PreTimeScale; }

  private:
    /// Save, the one-in-six draw for an advert, the cover, 1 real second, the load, 0.5 real
    /// seconds. Real seconds, so it runs while game time is stopped.
    Sequence RetryTransition(int Index);

    // Reached only through delayed calls by name, 1 game second after a panel's close.
    void Disableit();
    void DisableIT();
    void RealDisableIT();

    void open_panel(Object* panel);
    void close_panel(Object* panel, const char* delayed_call, void (ButtonLevelController::*disable)());

    float PreTimeScale = 0.f;
    HighScore* SaveScript = nullptr;
};

} // namespace sk::game
