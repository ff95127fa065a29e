/*
 * Creates a scene's AdManager and, for the arena, builds the offer button under the death screen's
 * card. The RewardedAdButton gets the manager, the button, its label and a caption function; a
 * click plays the tap sound and calls Watch.
 */
#include "game/scenes/ad_parts.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/AdManager.h"
#include "game/ads/RewardedAdButton.h"
#include "game/content/tags.h"
#include "game/progress/EarnedCoins.h"
#include "game/progress/HighScore.h"
#include "game/progress/Point.h"
#include "game/progress/number_format.h"
#include "game/scenes/hud_parts.h"
#include "game/ui/ButtonSound.h"

namespace sk::game {

namespace {

constexpr glm::vec4 kAdGold{1.f, 0.82f, 0.3f, 1.f};
constexpr glm::vec4 kAdInk{0.25f, 0.12f, 0.02f, 1.f};

// Looks at direct children only and returns null when none has the name.
Object* child_named(Object& parent, std::string_view name) {
    for (Object* c : parent.transform().children())
        if (c->name() == name)
            return c;
    return nullptr;
}

} // namespace

AdManager& add_ad_manager(Scene& scene, HighScore& record) {
    auto& manager = scene.create("AdManager").add<AdManager>();
    manager.SaveScript = &record;
    return manager;
}

// The death screen must already have kCardObject as a direct child, since the lookup's result is
// dereferenced unchecked.
AdManager& add_arena_adverts(Scene& scene, HighScore& record, const Hud& hud) {
    AdManager& manager = add_ad_manager(scene, record);
    // Under the card, clear of its retry / shop / menu row.
    Object& card = *child_named(*hud.dead_screen, kCardObject);
    Object& offer = scene.create("DoubleEarningsOffer", &card);
    auto& area = offer.add<ui::Image>(glm::vec4(0.f));
    area.place({0.5f, 1.f}, {0.f, 28.f}, {600.f, 100.f});
    area.set_pivot({0.5f, 0.f});
    Object& o = scene.create(std::string(kDoubleEarningsButton), &offer);
    auto& button = o.add<ui::Button>();
    button.set_color(kAdGold);
    button.set_corner_radius(30.f);
    button.stretch();
    ui::Text& label = ui::add_label(o, "", 36.f);
    label.set_bold(true);
    label.set_color(kAdInk);
    auto& tap = o.add<ButtonSound>();
    tap.SoundName = "ButtonTap";
    button.on_click().add([&tap] { tap.OnTap(); });

    auto& keeper = offer.add<RewardedAdButton>();
    keeper.Manager = &manager;
    keeper.Button = &button;
    keeper.Label = &label;
    keeper.Once = true;
    // The pointer is copied out so that the caption does not hold on to the caller's Hud; the
    // Point itself must outlive the button.
    const Point* points = hud.points;
    keeper.Caption = [points]() -> std::string {
        // The credit is worked out at each call, from the score at that moment. With nothing to
        // earn the caption is empty.
        const float more = EarnedCoins::AdvertCredit(points->point);
        if (more <= 0.f)
            return {};
        return "\u25B6  WATCH AD  +" + format_no_decimals(more) + " COINS";
    };
    button.on_click().add([&keeper] { keeper.Watch(); });
    return manager;
}

} // namespace sk::game
