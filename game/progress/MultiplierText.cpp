/*
 * Looks up the upgrade by its code each frame and rewrites the text only when the multiplier's
 * line has changed.
 */
#include "game/progress/MultiplierText.h"

#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/progress/HighScore.h"
#include "game/progress/number_format.h"
#include "game/progress/shop_goods.h"

namespace sk::game {

void MultiplierText::on_created() {
    text = object().get<ui::Text>();
}

void MultiplierText::on_update() {
    const UpgradeGood* upgrade = find_upgrade(BuyCode);
    // A code that matches no upgrade leaves the text as it was.
    if (!upgrade)
        return;
    std::string line = "x" + format_general(SaveScript->*upgrade->multiplier);
    if (line != text->text())
        text->set_text(std::move(line));
}

} // namespace sk::game
