/*
 * Holds one requested run between the game, which asks with play(), and the program, which
 * collects it with take(), and draws the label of such a run.
 */
#include "game/scenes/set_runs.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/scenes/menu_parts.h"

namespace sk::game {

bool SetRuns::play(SetRun run, Done done) {
    if (request_)
        return false;
    request_ = Request{std::move(run), std::move(done)};
    return true;
}

std::optional<SetRuns::Request> SetRuns::take() {
    // Moving from an optional leaves it engaged, so without the reset below asked() would stay
    // true and play() would refuse every later run.
    std::optional<Request> taken = std::move(request_);
    request_.reset();
    return taken;
}

void show_set_run_label(Scene& scene, const std::string& label) {
    if (label.empty())
        return;
    Object& root = scene.create("SetRunLabel");
    // Under the score, clear of the controls and of FAST FORWARD at the foot.
    auto& text = menu::add_text(scene, root, "Label", label, 28.f, menu::kGold, true);
    text.place({0.5f, 0.f}, {0.f, 150.f}, {1000.f, 40.f});
    text.set_raycast_target(false);
}

} // namespace sk::game
