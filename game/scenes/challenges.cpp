/*
 * Sends a kept run out as a challenge, and plays a received one against its sender's result. On
 * the sending side, Challenges looks the run up in the history on disk and passes its record and
 * frame range to the program's ChallengeSender. On the playing side, ChallengeRun works at the end
 * of each frame: it follows the arena through a RunObserver and, once that reports the run over,
 * fixes this run's result and puts the results panel over the scene. The panel's MENU and a
 * departure from the arena both end in leave().
 */
#include "game/scenes/challenges.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/number_format.h"
#include "game/scenes/menu_parts.h"
#include "game/scenes/run_observer.h"

namespace sk::game {

Challenges::Challenges(Runtime& runtime, std::unique_ptr<ChallengeSender> sender)
    : runtime_(&runtime), sender_(std::move(sender)) {}

// Loads the history afresh at each call, so runs kept since the last call are found. `run` comes
// out of the local `history`, which has to stay alive until its frames have been read.
std::string Challenges::share(std::uint64_t id) const {
    const RunHistory history = RunHistory::load(runtime_->data_dir());
    const RunSummary* run = history.find(id);
    // A run's summary and its record are looked up apart: a run can still be listed when its
    // record is gone, and either one missing gives the same answer.
    const std::optional<std::string> record = run ? history.record(id) : std::nullopt;
    if (!run || !record)
        return "This run's record is no longer kept: it cannot be sent.";
    return sender_ ? sender_->share(*record, run->first_frame, run->last_frame, "Run-" + std::to_string(id))
                   : std::string("Challenges cannot be sent from here.");
}

std::string Challenges::share_record(const std::string& record, const std::string& name) const {
    return sender_ ? sender_->share(record, 0, kWholeRecord, name)
                   : std::string("Challenges cannot be sent from here.");
}

Challenges& install_challenges(Runtime& runtime, std::unique_ptr<ChallengeSender> sender) {
    return runtime.emplace_service<Challenges>(runtime, std::move(sender));
}

namespace {

/// Marks a scene the challenge has seen (a scene loaded again is another).
struct ChallengeScene final : SceneService {
    explicit ChallengeScene(Scene&) {}
};

} // namespace

ChallengeRun::ChallengeRun(Runtime& runtime, SenderResult sender, std::function<void()> on_menu)
    : runtime_(&runtime), sender_(sender), on_menu_(std::move(on_menu)) {}

// Defined here, where RunObserver is a complete type; the header only declares it, and the
// unique_ptr member needs the whole type to delete it.
ChallengeRun::~ChallengeRun() = default;

void ChallengeRun::end_frame() {
    Scene* scene = runtime_->scene();
    if (!scene || left_)
        return;
    // The marker lives in the scene itself, so a missing marker means a scene not met before, and
    // this block runs once for each scene.
    if (!scene->find_service<ChallengeScene>()) {
        scene->service<ChallengeScene>();
        // The arena left for another scene (the pause panel's MAIN MENU, back after the run): the
        // challenge is over; it is not played again from a run that is no longer its start.
        if (seen_scene_ && !scene->find_object_of_type<PlayerMovemnt>(true)) {
            leave();
            return;
        }
        // Still false for the first scene, so a runtime that opens on a scene without a player
        // does not count as having left the arena.
        seen_scene_ = true;
        // An arena loaded again gets a new observer and a new start time, so the time covers that
        // attempt alone.
        observer_.reset();
        if (scene->find_object_of_type<PlayerMovemnt>(true)) {
            observer_ = std::make_unique<RunObserver>(*runtime_);
            started_at_ = runtime_->clock().time();
        }
    }
    // Once mine_ is set the result stays fixed, and the panel is not added again on later frames.
    if (!observer_ || mine_)
        return;
    observer_->after_frame();
    if (!observer_->run_over())
        return;
    // The time is the game clock now less its value when the arena was first seen: 2.5 at the
    // start and 388.5 at the end give 386 seconds, shown as 6:26.
    SenderResult mine;
    mine.score = observer_->score();
    mine.waves = observer_->waves_started();
    mine.kills = static_cast<long long>(observer_->kills());
    mine.time = runtime_->clock().time() - started_at_;
    mine_ = mine;
    // The button's handler holds a bare `this`, so this service must outlive the panel.
    add_challenge_results(*scene, sender_, mine, [this] { leave(); });
}

void ChallengeRun::leave() {
    if (left_)
        return;
    // Set before the callback, so that a callback which leads back here returns at once.
    left_ = true;
    if (on_menu_)
        on_menu_();
}

std::string run_time_text(double seconds) {
    // Tested before rounding, because llround has no defined result for NaN or infinity; those and
    // negative times become 0:00. Part seconds are dropped: 59.9 reads 0:59.
    const long long s = std::isfinite(seconds) && seconds > 0.0 ? std::llround(std::floor(seconds)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

// Does nothing in a runtime without a ChallengeRun. The live screen has to be built first, since
// without it no text is added.
void add_score_to_beat(Scene& arena) {
    const ChallengeRun* run = arena.runtime().find_service<ChallengeRun>();
    if (!run)
        return;
    // On the live screen, so that it fades with it when the run ends.
    Object* alive = arena.find(kAliveScreen, true);
    if (!alive)
        return;
    menu::add_text(arena, *alive, "ScoreToBeat",
                   "TO BEAT  " + format_no_decimals(static_cast<float>(run->sender().score)), 32.f,
                   menu::kGold, true)
        .place({0.5f, 0.f}, {0.f, 196.f}, {600.f, 44.f}); // under the score and the set run's label
}

Object& add_challenge_results(Scene& scene, const SenderResult& sender, const SenderResult& mine,
                              std::function<void()> on_menu) {
    using namespace menu;
    Object* panel = nullptr;
    Object& card = add_panel(scene, "ChallengeResults", {1300.f, 860.f}, &panel);
    add_text(scene, card, "Title", "CHALLENGE", 76.f, kWhite, true)
        .place({0.5f, 0.f}, {0.f, 50.f}, {900.f, 96.f});
    // The score alone decides: against 70, a 71 beats it, a 70 is level and a 69 loses, whatever
    // the waves, kills or time.
    const bool beaten = mine.score > sender.score;
    const bool level = mine.score == sender.score;
    add_text(scene, card, "Verdict",
             beaten  ? "YOU BEAT IT"
             : level ? "LEVEL"
                     : "NOT THIS TIME",
             48.f,
             beaten  ? kGreen
             : level ? kGold
                     : kRed,
             true)
        .place({0.5f, 0.f}, {0.f, 160.f}, {900.f, 70.f});

    const std::array<const char*, 4> rows = {"SCORE", "WAVES", "KILLS", "TIME"};
    // One formatter fills both columns; its order must match `rows`, as the loop below pairs them
    // by index.
    const auto values = [](const SenderResult& r) {
        return std::array<std::string, 4>{format_no_decimals(static_cast<float>(r.score)),
                                          std::to_string(r.waves), std::to_string(r.kills),
                                          run_time_text(r.time)};
    };
    const auto theirs = values(sender), ours = values(mine);
    add_text(scene, card, "HeadTheirs", "THEIRS", 34.f, kCaption, true)
        .place({0.5f, 0.f}, {0.f, 260.f}, {360.f, 50.f});
    add_text(scene, card, "HeadYours", "YOURS", 34.f, kCaption, true)
        .place({0.5f, 0.f}, {380.f, 260.f}, {360.f, 50.f});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const float y = 330.f + 80.f * static_cast<float>(r);
        auto& label = add_text(scene, card, std::string("Row") + rows[r], rows[r], 36.f, kCaption, true);
        label.set_alignment(ui::HAlign::Left);
        label.place({0.5f, 0.f}, {-440.f, y}, {360.f, 60.f});
        add_text(scene, card, std::string("Theirs") + rows[r], theirs[r], 44.f, kWhite, true)
            .place({0.5f, 0.f}, {0.f, y}, {360.f, 60.f});
        add_text(scene, card, std::string("Yours") + rows[r], ours[r], 44.f, kGold, true)
            .place({0.5f, 0.f}, {380.f, y}, {360.f, 60.f});
    }
    auto& menu_button = add_button(scene, card, "ChallengeMenuButton", "MENU", kPurple, {0.5f, 1.f},
                                   {0.f, -50.f}, {380.f, 96.f});
    menu_button.on_click().add([on_menu] {
        if (on_menu)
            on_menu();
    });
    // Going back clicks MENU, so both ways out run the same handler.
    focus_screen(*panel, &menu_button, [&menu_button] { menu_button.click(); });
    // Shown as it is: game time stands still behind the death screen, and its opening moves in game time.
    panel->set_active(true);
    return *panel;
}

} // namespace sk::game
